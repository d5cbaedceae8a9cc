// Level series: the level file, interpolation, the received actual levels.
#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/file_utils.h"
#include "core/svc_utilities.h"
#include "model/kv_files.h"
#include "model/obj_Waterstanden.h"
#include "model/test_waterstanden_fixture.h"
#include "settings/obj_UISettings.h"

namespace kelvaro {
namespace {

using testseries::SeriesTest;

const TDateTime kBegin = EncodeDate(2027, 3, 1);  // 1 March 2027 00:00 UTC

// Adds report capture to the shared fixture. Each report from the level series is stored as
// "<first argument>|<second argument>", so a test can count the reports and compare their exact
// text.
class WaterstandenTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    // The report function is set through a static member and the lambda captures this. TearDown
    // clears it first, so a later test cannot call into a fixture that has already been destroyed.
    TWaterStanden::ZetReportFunctie([this](const std::string& e, const std::string& c) {
      fReports.push_back(e + "|" + c);
    });
  }
  void TearDown() override {
    TWaterStanden::ZetReportFunctie({});
    SeriesTest::TearDown();
  }
  std::vector<std::string> fReports;
};

// "yyyy-mm-ddThh:nn:00+hh:00" for a UTC instant shown at an offset of whole hours.
std::string IsoTekst(TDateTime utc, int offsetUren = 1) {
  // Adding offsetUren / 24.0 turns the UTC instant into the local wall time that the text shows.
  // With kBegin and the default offset of 1, the result is "2027-03-01T01:00:00+01:00". The format
  // "%+03d" writes the offset as "+01".
  DatumTijd d = DecodeDateTime(utc + offsetUren / 24.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00%+03d:00", d.jaar, d.maand, d.dag, d.uur,
                d.minuut, offsetUren);
  return buf;
}

// Builds one "time=level" line per sample, stapMinuten apart, all at +01:00. Sample i lies i *
// stapMinuten / 1440 days after begin. For example, i = 3 with a 10-minute step is 30/1440 day.
std::vector<std::string> Regels(TDateTime begin, int stapMinuten, const std::vector<int>& standen) {
  std::vector<std::string> uit;
  for (size_t i = 0; i < standen.size(); ++i) {
    uit.push_back(IsoTekst(begin + i * stapMinuten / 1440.0) + "=" + std::to_string(standen[i]));
  }
  return uit;
}

// ---------------------------------------------------------------------------------------
// The level file

TEST_F(WaterstandenTest, SchrijverEnLezerZijnElkaarsInverse) {
  // Both int16 extremes are included, so the round trip must keep the full 16-bit range, including
  // the value that other tests use for a missing sample.
  const std::vector<int16_t> standen = {-32768, -5, 0, 7, 32767, 120, -118};
  ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(Pad("HOEKVHLD.kvnt"), kBegin, 10, standen));

  // One entry "2.0", Deflate, 14 + 2 x count bytes.
  int fout = 0;
  zip_t* za = zip_open(Pad("HOEKVHLD.kvnt").c_str(), ZIP_RDONLY, &fout);
  ASSERT_NE(za, nullptr);
  ASSERT_EQ(zip_get_num_entries(za, 0), 1);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
  EXPECT_STREQ(st.name, "2.0");
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  // The entry is a 14-byte header followed by two bytes per sample: 14 + 2 x 7 = 28 bytes here.
  EXPECT_EQ(st.size, 14u + 2u * standen.size());
  zip_close(za);

  TWaterStanden w(snAstro);
  ASSERT_TRUE(w.LeesKvn("HOEKVHLD", snAstro));
  EXPECT_EQ(w.StationID(), "HOEKVHLD");
  EXPECT_EQ(w.BeginTijd(), kBegin);
  EXPECT_EQ(w.Interval(), 10);
  EXPECT_EQ(w.Waterstanden(), standen);
  // After a read, EindTijd lies one interval past the last sample. For 7 samples at 10 minutes,
  // that is 70 minutes after begin, not 60.
  EXPECT_DOUBLE_EQ(w.EindTijd(), kBegin + 7 * 10 / 1440.0);
  EXPECT_TRUE(Meldingen().empty());

  // The path-based reader gives the same without the data directory.
  TDateTime b = 0;
  int16_t iv = 0;
  std::vector<int16_t> s;
  ASSERT_TRUE(TWaterStanden::LeesKvnBestand(Pad("HOEKVHLD.kvnt"), b, iv, s));
  EXPECT_EQ(b, kBegin);
  EXPECT_EQ(iv, 10);
  EXPECT_EQ(s, standen);
}

// A missing file is not damage. The read fails without a message, and no file is removed.
TEST_F(WaterstandenTest, OntbrekendBestandGeeftStilFalse) {
  TWaterStanden w(snActuals);
  EXPECT_FALSE(w.LeesKvn("NERGENS", snActuals));
  EXPECT_FALSE(w.Beschikbaar());
  EXPECT_TRUE(Meldingen().empty());
}

// An empty series still carries a begin time and an interval, so it counts as available. Yet every
// instant gives the unknown level, because there is no sample to interpolate.
TEST_F(WaterstandenTest, LegeReeksIsBeschikbaarMaarKentGeenStand) {
  ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(Pad("LEEG.kvnt"), kBegin, 10, {}));
  TWaterStanden w(snAstro);
  ASSERT_TRUE(w.LeesKvn("LEEG", snAstro));
  EXPECT_TRUE(w.Beschikbaar());
  EXPECT_EQ(w.BeginTijd(), kBegin);
  EXPECT_EQ(w.Interval(), 10);
  EXPECT_EQ(w.Waterstand(kBegin), kOnbekendNiveau);
  EXPECT_EQ(w.Waterstand(kBegin + 0.5), kOnbekendNiveau);
  EXPECT_TRUE(fReports.empty());  // Interval is set: no "no levels" report
}

// Damaged files: the message by kind of damage, and the file is removed so that the next
// start does not meet it again.
TEST_F(WaterstandenTest, BeschadigdeBestandenWordenGemeldEnVerwijderd) {
  // A valid entry with five samples. The copies below damage its header in place. The interval
  // sits in bytes 8–9 and the count in bytes 10–13, little-endian.
  const std::string goed = MaakKvnEntry(kBegin, 10, std::vector<int16_t>{1, 2, 3, 4, 5}.data(), 5);
  std::string telTeGroot = goed;
  telTeGroot[10] = 6;  // count 6, 5 samples present
  std::string telTeKlein = goed;
  telTeKlein[10] = 4;  // count 4, 5 samples present
  // Bytes 10–13 are replaced with a count of 0x7fffffff, far beyond the data present. The next
  // line uses all 0xff bytes, which is a count of -1.
  std::string reuze = goed.substr(0, 10) + std::string("\xff\xff\xff\x7f", 4) + goed.substr(14);
  std::string negatief = goed.substr(0, 10) + std::string("\xff\xff\xff\xff", 4) + goed.substr(14);
  std::string intervalNeg = goed;
  // 0xf6 0xff is the little-endian int16 for -10, so the interval becomes negative while the count
  // stays correct.
  intervalNeg[8] = '\xf6';
  intervalNeg[9] = '\xff';  // -10 minutes
  // A complete archive that is later cut in half, giving a file that is a damaged zip rather than
  // a damaged entry.
  const std::string heelArchief = MaakZip({{"2.0", goed}});
  struct Geval {
    const char* naam;
    std::string bestand;
    int code;
  } gevallen[] = {
      {"zonder 2.0", MaakZip({{"3.0", goed}}), 3},
      {"korte entry", MaakZip({{"2.0", telTeGroot}}), 3},
      {"kop alleen", MaakZip({{"2.0", goed.substr(0, 12)}}), 3},
      {"reuze aantal", MaakZip({{"2.0", reuze}}), 3},
      {"negatief aantal", MaakZip({{"2.0", negatief}}), 3},
      {"negatief interval", MaakZip({{"2.0", intervalNeg}}), 3},
      {"geen zip", std::string("dit is geen archief, alleen tekst"), 1},
      {"leeg bestand", std::string(), 1},
      {"afgekapt archief", heelArchief.substr(0, heelArchief.size() / 2), 1},
  };
  // Each damage case is tried for both kinds of series. Code 3 marks a bad or missing "2.0" entry,
  // and code 1 a file that does not open as an archive. Each case expects exactly one termination
  // message naming the full path, and expects the file to be gone afterwards.
  for (const auto& g : gevallen) {
    for (TSoortNiveau soort : {snActuals, snAstro}) {
      SCOPED_TRACE(std::string(g.naam) + (soort == snAstro ? " kvnt" : " kvna"));
      // Clearing the recorded messages per case keeps EenMelding's exactly-one check true for each
      // case on its own.
      fDialoog->Wis();
      const std::string naam = TWaterStanden::KvnBestandsNaam("STAT", soort);
      Schrijf(naam, g.bestand);
      TWaterStanden w(soort);
      EXPECT_FALSE(w.LeesKvn("STAT", soort));
      EXPECT_FALSE(w.Beschikbaar());
      EXPECT_TRUE(EenMelding("M2/" + std::to_string(g.code) + " " + Pad(naam), msTermination))
          << (Meldingen().empty() ? "geen melding" : Meldingen()[0].tekst);
      EXPECT_FALSE(Bestaat(naam));
    }
  }
}

// An entry longer than its count says: the count's samples are read, the rest ignored.
TEST_F(WaterstandenTest, LangereEntryLeestHetAantalStanden) {
  // The count is lowered to 4 while 5 samples stay, and "extra" bytes are appended too. Neither
  // surplus counts as damage: only the four counted samples are read, and the file is kept.
  std::string entry = MaakKvnEntry(kBegin, 10, std::vector<int16_t>{1, 2, 3, 4, 5}.data(), 5);
  entry[10] = 4;  // count 4, 5 samples present
  for (TSoortNiveau soort : {snActuals, snAstro}) {
    fDialoog->Wis();
    const std::string naam = TWaterStanden::KvnBestandsNaam("LANG", soort);
    Schrijf(naam, MaakZip({{"2.0", entry + "extra"}}));
    TWaterStanden w(soort);
    EXPECT_TRUE(w.LeesKvn("LANG", soort));
    EXPECT_EQ(w.Waterstanden(), (std::vector<int16_t>{1, 2, 3, 4}));
    // EindTijd is four intervals past begin, so it is derived from the count, not from the entry's
    // length.
    EXPECT_NEAR(kBegin + 4 * 10 / 1440.0, w.EindTijd(), 1e-9);
    EXPECT_TRUE(Meldingen().empty());
    EXPECT_TRUE(Bestaat(naam));
  }
}

// A valid file exists at sub/X.kvnt, yet an id containing a slash, or an empty id, is refused
// without any message. The path is never built from such an id.
TEST_F(WaterstandenTest, OnveiligeIdWordtNietGelezen) {
  std::filesystem::create_directories(Pad("sub"));
  ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(Pad("sub/X.kvnt"), kBegin, 10, {1, 2}));
  TWaterStanden w(snAstro);
  EXPECT_FALSE(w.LeesKvn("sub/X", snAstro));
  EXPECT_FALSE(w.LeesKvn("", snAstro));
  EXPECT_TRUE(Meldingen().empty());
}

// Ten samples 0..90, one per 10-minute interval. The window runs from 2 to 5.4 intervals, so only
// the samples at instants 2, 3, 4 and 5 fall inside it: 20, 30, 40 and 50.
TEST_F(WaterstandenTest, SchrijfKvnSchrijftHetVensterEnZetDeDatum) {
  TWaterStanden w(snActuals);
  w.SetStationID("VLIS");
  w.SetInterval(10);
  w.SetBeginTijd(kBegin);
  w.SetWaterstanden({0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
  w.SetEindTijd(kBegin + 10 * w.IntervalT());
  // The given date, 2 January 2026 at 03:30, becomes the file's modification time, checked to
  // within one second.
  const TDateTime datum = EncodeDate(2026, 1, 2) + 3.5 / 24;
  ASSERT_TRUE(w.SchrijfKvn(snActuals, kBegin + 2 * w.IntervalT(), kBegin + 5.4 * w.IntervalT(), datum));
  EXPECT_NEAR(BestandsDatum(Pad("VLIS.kvna")), datum, 1.0 / 86400);

  TWaterStanden r(snActuals);
  ASSERT_TRUE(r.LeesKvn("VLIS", snActuals));
  EXPECT_DOUBLE_EQ(r.BeginTijd(), kBegin + 2 * w.IntervalT());
  EXPECT_EQ(r.Waterstanden(), (std::vector<int16_t>{20, 30, 40, 50}));

  // A window past the end gives an empty series, never a negative count.
  ASSERT_TRUE(w.SchrijfKvn(snActuals, kBegin + 1, kBegin + 2, 0));
  ASSERT_TRUE(r.LeesKvn("VLIS", snActuals));
  EXPECT_EQ(r.Aantalstanden(), 0);

  TWaterStanden leeg(snActuals);
  // A series that was never filled has nothing to write, so the write fails.
  EXPECT_FALSE(leeg.SchrijfKvn(snActuals, 0, 1e6, 0));
}

// ---------------------------------------------------------------------------------------
// The level at an instant

TEST_F(WaterstandenTest, WaterstandInterpoleertEnRondtNaarEven) {
  // 45 minutes is 1/32 day: every instant below is exact, so the halves are true ties.
  TWaterStanden w(snAstro);
  // Interval 45 minutes. Expectations: between 102 and 100 at 1.75, 102 - 0.75 x 2 = 100.5 rounds
  // to 100. Between 103 and -32768 at 3.5, the mean -16332.5 rounds to -16332. Half an interval
  // before the first sample, 101 - 0.5 = 100.5 rounds to 100. From one whole interval early, and
  // at or past one interval after the last sample, the answer is 32767, the same unknown level
  // checked further down.
  w.SetInterval(45);
  w.SetBeginTijd(kBegin);
  w.SetWaterstanden({101, 102, 100, 103, -32768, 200});
  const double iv = 1.0 / 32;
  ASSERT_EQ(w.IntervalT(), iv);
  struct Geval {
    double pos;
    int verwacht;
  } gevallen[] = {
      {0, 101},      {0.5, 102},      // 101.5 -> 102
      {1.5, 101},    {1.25, 102},     // 101.5 -> 102
      {1.75, 100},                    // 100.5 -> 100
      {2.5, 102},    {2.25, 101},     // 101.5 -> 102; 100.75 -> 101
      {3.5, -16332},                  // a missing sample takes part: -16332.5 -> -16332
      {5, 200},                       // the last sample
      {-0.5, 100},                    // less than an interval early: extrapolated, 100.5 -> 100
      {6, 32767},    {-1, 32767},     {-7, 32767},  {1e9, 32767},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.pos);
    EXPECT_EQ(w.Waterstand(kBegin + g.pos * iv), g.verwacht);
  }
  // One interval past the last sample lies within EindTijd after a read, yet has no level.
  w.SetEindTijd(kBegin + 6 * iv);
  EXPECT_TRUE(w.Beschikbaar(kBegin + 6 * iv));
  EXPECT_EQ(w.Waterstand(kBegin + 6 * iv), kOnbekendNiveau);
  EXPECT_TRUE(fReports.empty());
}

// The read fails because no file exists, leaving an empty series. Fifty queries produce a single
// report, and the station part of its text is empty because no id was read.
TEST_F(WaterstandenTest, LegeReeksMeldtEenmaalPerLading) {
  TWaterStanden w(snActuals);
  EXPECT_FALSE(w.LeesKvn("DELFZL", snActuals));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w.Waterstand(kBegin + i), kOnbekendNiveau);
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0], "WATERSTAND|Geen waterstanden in snActuals van station ");
  // A new load of the series may report again, once.
  EXPECT_FALSE(w.LeesKvn("DELFZL", snActuals));
  w.Waterstand(kBegin);
  w.Waterstand(kBegin);
  EXPECT_EQ(fReports.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Received actual levels

TEST_F(WaterstandenTest, MaakKvnaBouwtDeReeks) {
  // Built from received lines, EindTijd is the last sample (50 minutes). After reading the written
  // file back, it is one interval past, at 60 minutes.
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("DENHDR", Regels(kBegin, 10, {5, 6, 7, 8, 9, 10})));
  EXPECT_EQ(w.Interval(), 10);
  EXPECT_EQ(w.Waterstanden(), (std::vector<int16_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_NEAR(w.BeginTijd(), kBegin, 1e-9);
  EXPECT_NEAR(w.EindTijd(), kBegin + 50 / 1440.0, 1e-9);  // the last sample
  // Less than 3 days: the file looks 3 hours older than it is.
  EXPECT_NEAR(BestandsDatum(Pad("DENHDR.kvna")), NuLokaal() - 3.0 / 24, 60.0 / 86400);

  TWaterStanden r(snActuals);
  ASSERT_TRUE(r.LeesKvn("DENHDR", snActuals));
  EXPECT_EQ(r.Waterstanden(), w.Waterstanden());
  EXPECT_NEAR(r.EindTijd(), kBegin + 60 / 1440.0, 1e-9);  // one interval past the last
  EXPECT_TRUE(Meldingen().empty());
}

// 432 ten-minute samples cover three days and keep the current time as the file date. 288 samples
// cover two days, so that file is dated three hours back.
TEST_F(WaterstandenTest, MaakKvnaDrieDagenHoudtDeDatum) {
  std::vector<int> standen(432, 50);
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("LANGE", Regels(kBegin, 10, standen)));
  EXPECT_NEAR(BestandsDatum(Pad("LANGE.kvna")), NuLokaal(), 120.0 / 86400);
  std::vector<int> kort(288, 50);
  ASSERT_TRUE(w.MaakKvnaBestanden("KORT", Regels(kBegin, 10, kort)));
  EXPECT_NEAR(BestandsDatum(Pad("KORT.kvna")), NuLokaal() - 3.0 / 24, 120.0 / 86400);
}

// M means no line at all for that instant. Sign cases: -118 between 120 and 110 gets its sign
// restored, while -4 between 5 and 3 stays as it is. Gaps of up to four samples are filled
// linearly; 100 to 150 over a gap of four gives steps of 10. A gap of five drops everything before
// it.
TEST_F(WaterstandenTest, MaakKvnaZetVerlorenTekenTerugEnVultKorteGaten) {
  const int M = -32768;
  struct Geval {
    const char* naam;
    std::vector<int> in;  // M: no line for that time
    std::vector<int16_t> uit;
  } gevallen[] = {
      {"teken", {120, -118, 110, 40}, {120, 118, 110, 40}},
      {"klein verschil blijft", {5, -4, 3}, {5, -4, 3}},
      {"gat van 4", {90, 100, M, M, M, M, 150, 160}, {90, 100, 110, 120, 130, 140, 150, 160}},
      {"gat van 1, half naar even omlaag", {10, 21, M, 22, 30}, {10, 21, 21, 22, 30}},
      {"gat van 1, half naar even omhoog", {10, 21, M, 24, 30}, {10, 21, 23, 24, 30}},
      {"gat van 5 knipt", {90, 100, M, M, M, M, M, 150, 160}, {150, 160}},
      {"twee gaten, het oudste lang", {90, 100, M, M, M, M, M, 150, M, 170}, {150, 160, 170}},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    std::vector<std::string> regels;
    for (size_t i = 0; i < g.in.size(); ++i) {
      if (g.in[i] != M) regels.push_back(IsoTekst(kBegin + i * 10 / 1440.0) + "=" + std::to_string(g.in[i]));
    }
    // The file is removed before each case, because MaakKvnaBestanden merges with an existing
    // series of the same id and an earlier case would leak in.
    std::filesystem::remove(Pad("GAT.kvna"));
    TWaterStanden w(snActuals);
    ASSERT_TRUE(w.MaakKvnaBestanden("GAT", regels));
    EXPECT_EQ(w.Waterstanden(), g.uit);
    // EindTijd is always the last input instant, even when a long gap cut off the start. BeginTijd
    // counts back from it. For "gat van 5 knipt": 9 inputs put the end at 80 minutes, and 2
    // outputs put the begin at 70 minutes.
    EXPECT_NEAR(w.EindTijd(), kBegin + (g.in.size() - 1) * 10 / 1440.0, 1e-9);
    EXPECT_NEAR(w.BeginTijd(), w.EindTijd() - (g.uit.size() - 1) * 10 / 1440.0, 1e-9);
  }
}

// Sorting must use the UTC instants: "02:00+02:00" is kBegin itself, so the lowest value starts
// the series.
TEST_F(WaterstandenTest, MaakKvnaRekentMetDeOffsetEnSorteert) {
  // Lines arrive unsorted, at UTC+2: 02:10 local is 00:10 UTC.
  std::vector<std::string> regels = {
      "2027-03-01T02:20:00+02:00=3",
      "2027-03-01T02:00:00+02:00=1",
      "2027-03-01T02:10:00+02:00=2",
  };
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("OFFS", regels));
  EXPECT_EQ(w.Waterstanden(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_NEAR(w.BeginTijd(), kBegin, 1e-9);
}

// Every ISO 8601 form of a received time keeps its offset: with fractional seconds,
// without seconds, with "Z".
TEST_F(WaterstandenTest, MaakKvnaLeestElkeIsoTijd) {
  // Four time forms that must all work: fractional seconds with a dot, no seconds, "Z" (00:20Z is
  // 01:20+01:00), and a comma fraction with an offset written without a colon. All four land ten
  // minutes apart from kBegin.
  std::vector<std::string> regels = {
      "2027-03-01T01:00:00.000+01:00=1",
      "2027-03-01T01:10+01:00=2",
      "2027-03-01T00:20:00Z=3",
      "2027-03-01T01:30:00,5+0100=4",
  };
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("ISO", regels));
  EXPECT_EQ(w.Waterstanden(), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_NEAR(w.BeginTijd(), kBegin, 1e-9);
}

// When summer time ends, 02:00-03:00 local occurs twice (+02:00, then +01:00). Sorted as
// text the two hours interleave; on the UTC instants the series is in order, the sign
// repair compares neighbours, and data starting inside that hour is taken.
TEST_F(WaterstandenTest, MaakKvnaInHetDubbeleHerfstuur) {
  // 02:00+02:00 on 31 October 2027 is 00:00 UTC. The second 02:00 hour, at +01:00, starts one hour
  // later, at 01:00 UTC.
  const TDateTime nulUtc = EncodeDate(2027, 10, 31);  // 02:00+02:00
  std::vector<std::string> regels = {
      "2027-10-31T02:00:00+02:00=150", "2027-10-31T02:20:00+02:00=152", "2027-10-31T02:10:00+02:00=151",
      "2027-10-31T02:30:00+02:00=153", "2027-10-31T02:40:00+02:00=154", "2027-10-31T02:50:00+02:00=155",
      "2027-10-31T02:00:00+01:00=-156",  // 01:00Z: its sign was lost, its neighbour is 155
      "2027-10-31T02:10:00+01:00=157",
  };
  const std::vector<int16_t> gesorteerd = {150, 151, 152, 153, 154, 155, 156, 157};
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("HERFST", regels));
  EXPECT_EQ(w.Waterstanden(), gesorteerd);
  EXPECT_NEAR(w.BeginTijd(), nulUtc, 1e-9);
  // The last line, 02:10+01:00, is 01:10 UTC, which is 70 minutes after nulUtc.
  EXPECT_NEAR(w.EindTijd(), nulUtc + 70 * kMinuut, 1e-9);

  // Data that starts in the second 02:00 hour.
  TWaterStanden tweede(snActuals);
  ASSERT_TRUE(tweede.MaakKvnaBestanden("HERFST2", {"2027-10-31T02:10:00+01:00=10", "2027-10-31T02:00:00+01:00=9",
                                                   "2027-10-31T02:20:00+01:00=11"}));
  EXPECT_EQ(tweede.Waterstanden(), (std::vector<int16_t>{9, 10, 11}));
  EXPECT_NEAR(tweede.BeginTijd(), nulUtc + kUur, 1e-9);
}

// The existing samples lie at 0–30 minutes. The new ones start at 30 minutes, so the new 40
// replaces the old 4 and the series grows to six samples.
TEST_F(WaterstandenTest, MaakKvnaVoegtSamenMetBestaandeReeks) {
  TWaterStanden w(snActuals);
  ASSERT_TRUE(w.MaakKvnaBestanden("SAMEN", Regels(kBegin, 10, {1, 2, 3, 4})));
  // New data overlapping the end and going beyond it.
  ASSERT_TRUE(w.MaakKvnaBestanden("SAMEN", Regels(kBegin + 30 / 1440.0, 10, {40, 50, 60})));
  EXPECT_EQ(w.Waterstanden(), (std::vector<int16_t>{1, 2, 3, 40, 50, 60}));
  EXPECT_NEAR(w.BeginTijd(), kBegin, 1e-9);
  // Another step than the existing series: refused, the file stays as it was.
  const std::string voor = Lees("SAMEN.kvna");
  // A 20-minute step cannot merge into a 10-minute series. The call fails, and the stored bytes
  // stay identical.
  EXPECT_FALSE(w.MaakKvnaBestanden("SAMEN", Regels(kBegin + 1, 20, {7, 8, 9})));
  EXPECT_EQ(Lees("SAMEN.kvna"), voor);
}

// melding says whether one informative "M4/0" message is expected. An empty input and two lines at
// the same instant are refused silently, while the other cases are reported.
TEST_F(WaterstandenTest, MaakKvnaWeigertOnbruikbareData) {
  struct Geval {
    const char* naam;
    std::vector<std::string> regels;
    bool melding;  // 4/0 "unusable"
  } gevallen[] = {
      {"leeg", {}, false},
      {"een regel", {"2027-03-01T01:00:00+01:00=5"}, true},
      {"geen getal", {"2027-03-01T01:00:00+01:00=5", "2027-03-01T01:10:00+01:00=abc"}, true},
      {"kommagetal", {"2027-03-01T01:00:00+01:00=5", "2027-03-01T01:10:00+01:00=5.5"}, true},
      {"buiten 32 bits", {"2027-03-01T01:00:00+01:00=5", "2027-03-01T01:10:00+01:00=99999999999"}, true},
      {"rare tijd", {"2027-03-01T01:00:00+01:00=5", "gisteren=6"}, true},
      {"zelfde tijd", {"2027-03-01T01:00:00+01:00=5", "2027-03-01T01:00:00+01:00=6"}, false},
      {"eeuwen", {"1900-01-01T00:00:00+00:00=5", "1900-01-01T00:01:00+00:00=5",
                  "2900-01-01T00:00:00+00:00=6"}, true},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    fDialoog->Wis();
    TWaterStanden w(snActuals);
    EXPECT_FALSE(w.MaakKvnaBestanden("SLECHT", g.regels));
    // No case may leave a file behind, whether it was reported or not.
    EXPECT_FALSE(Bestaat("SLECHT.kvna"));
    if (g.melding) {
      EXPECT_TRUE(EenMelding("M4/0 SLECHT.kvna", msInformative));
    } else {
      EXPECT_TRUE(Meldingen().empty());
    }
  }
}

TEST_F(WaterstandenTest, OnveiligeIdWordtGeenBestand) {
  const auto regels = Regels(kBegin, 10, {1, 2, 3});
  // Ids with a separator, a parent reference, no text, or a control character are all refused.
  for (const std::string& id : std::vector<std::string>{"../UIT", "a/b", "a\\b", "..", "", "A\x01", "A\nB"}) {
    SCOPED_TRACE(id);
    TWaterStanden w(snActuals);
    EXPECT_FALSE(w.MaakKvnaBestanden(id, regels));
  }
  // Nothing escaped to the parent directory, and the loop below confirms that no .kvna file was
  // made inside the data directory either.
  EXPECT_FALSE(std::filesystem::exists(fMap + "/../UIT.kvna"));
  size_t aantal = 0;
  for (const auto& e : std::filesystem::directory_iterator(fMap)) aantal += e.path().extension() == ".kvna";
  EXPECT_EQ(aantal, 0u);
  // An ordinary id with a single dot is fine.
  TWaterStanden w(snActuals);
  EXPECT_TRUE(w.MaakKvnaBestanden("ST.2", regels));
}

// ---------------------------------------------------------------------------------------
// actuals.json

std::string Station(const std::string& levels) {
  // A station object whose keys come in exactly this order. The "VOLGORDE" case below shows that
  // the same keys in another order are not converted.
  return R"({"resource type":"station","name":"N","source":"S","actual_levels":)" + levels + "}";
}
std::string Monster(const std::string& tijd, const std::string& waarde) {
  // One sample: the instant as key, with an integer value and a value type.
  return "\"" + tijd + R"(":{"value":)" + waarde + R"(,"value_type":"measured"})";
}

// Entries that are not station objects are skipped, and so are stations with an empty list or keys
// in another order. "HALF" keeps its samples only up to the first non-integer value. "EXTRA",
// whose second sample has an extra key, leaves no file. An unsafe key writes nothing, yet
// "LAATSTE" after it is still converted, and the call succeeds as a whole.
TEST_F(WaterstandenTest, ConverteerActualsVolgtDeTokenvolgorde) {
  const std::string a = Monster("2027-03-01T01:00:00+01:00", "10") + "," +
                        Monster("2027-03-01T01:10:00+01:00", "11") + "," +
                        Monster("2027-03-01T01:20:00+01:00", "12");
  const std::string json = "{"
      "\"GOED\":" + Station("{" + a + "}") + ","
      "\"GETAL\":42,\"LIJST\":[{\"a\":1},[2]],\"NUL\":null,"
      "\"LEEG\":" + Station("[]") + ","
      "\"VOLGORDE\":{\"name\":\"N\",\"resource type\":\"r\",\"source\":\"S\",\"actual_levels\":{" + a + "}},"
      // The third sample's value is not an integer: reading stops, the first two count.
      "\"HALF\":" + Station("{" + Monster("2027-03-01T01:00:00+01:00", "1") + "," +
                             Monster("2027-03-01T01:10:00+01:00", "2") + "," +
                             Monster("2027-03-01T01:20:00+01:00", "3.0") + "," +
                             Monster("2027-03-01T01:30:00+01:00", "4") + "}") + ","
      "\"EXTRA\":" + Station("{" + Monster("2027-03-01T01:00:00+01:00", "1") + "," +
                              "\"2027-03-01T01:10:00+01:00\":{\"value\":2,\"value_type\":\"m\",\"x\":1}" +
                              "}") + ","
      "\"../BUITEN\":" + Station("{" + a + "}") + ","
      "\"LAATSTE\":" + Station("{" + a + "}") +
      "}";
  Schrijf("actuals.json", json);
  ASSERT_TRUE(TWaterStanden::ConverteerActuals(Pad("actuals.json")));
  TWaterStanden r(snActuals);
  ASSERT_TRUE(r.LeesKvn("GOED", snActuals));
  EXPECT_EQ(r.Waterstanden(), (std::vector<int16_t>{10, 11, 12}));
  ASSERT_TRUE(r.LeesKvn("HALF", snActuals));
  EXPECT_EQ(r.Waterstanden(), (std::vector<int16_t>{1, 2}));
  ASSERT_TRUE(r.LeesKvn("LAATSTE", snActuals));
  for (const char* niet : {"GETAL", "LIJST", "NUL", "LEEG", "VOLGORDE", "EXTRA"}) {
    EXPECT_FALSE(Bestaat(std::string(niet) + ".kvna")) << niet;
  }
  EXPECT_FALSE(std::filesystem::exists(fMap + "/../BUITEN.kvna"));
}

TEST_F(WaterstandenTest, ConverteerActualsWeigertSlechteJson) {
  const std::string goed = "{\"A\":" + Station("{" + Monster("2027-03-01T01:00:00+01:00", "1") + "," +
                                                Monster("2027-03-01T01:10:00+01:00", "2") + "}") + "}";
  // Cases: a truncated document, a top-level array, empty input, trailing garbage, a bare string,
  // two concatenated documents, and an embedded NUL byte. Each makes the whole call fail before
  // any station file is written.
  for (const std::string& json : std::vector<std::string>{goed.substr(0, goed.size() - 1), std::string("[") + goed + "]",
                                 std::string(""), goed + "x", std::string("\"tekst\""), goed + goed,
                                 goed.substr(0, 5) + std::string(1, '\0') + goed.substr(5)}) {
    SCOPED_TRACE(json);
    Schrijf("actuals.json", json);
    EXPECT_FALSE(TWaterStanden::ConverteerActuals(Pad("actuals.json")));
    EXPECT_FALSE(Bestaat("A.kvna"));
  }
  EXPECT_FALSE(TWaterStanden::ConverteerActuals(Pad("bestaat-niet.json")));
  // With a byte order mark and surrounding white space it is fine.
  Schrijf("actuals.json", "\xEF\xBB\xBF \n" + goed + "\n");
  EXPECT_TRUE(TWaterStanden::ConverteerActuals(Pad("actuals.json")));
  EXPECT_TRUE(Bestaat("A.kvna"));
}

TEST_F(WaterstandenTest, ConverteerActualsTweemaalDezelfdeStationVoegtSamen) {
  const std::string a = Station("{" + Monster("2027-03-01T01:00:00+01:00", "1") + "," +
                                Monster("2027-03-01T01:10:00+01:00", "2") + "}");
  const std::string b = Station("{" + Monster("2027-03-01T01:20:00+01:00", "3") + "," +
                                Monster("2027-03-01T01:30:00+01:00", "4") + "}");
  // The same station key twice: the second list merges into the first, giving 1..4.
  Schrijf("actuals.json", "{\"A\":" + a + ",\"A\":" + b + "}");
  // A leftover ".nieuw" file from an earlier run. After a conversion, the loop below finds no file
  // with that extension in the data directory.
  Schrijf("OUD.kvna.nieuw", "rest van een afgebroken conversie");
  ASSERT_TRUE(TWaterStanden::ConverteerActuals(Pad("actuals.json")));
  TWaterStanden r(snActuals);
  ASSERT_TRUE(r.LeesKvn("A", snActuals));
  EXPECT_EQ(r.Waterstanden(), (std::vector<int16_t>{1, 2, 3, 4}));
  for (const auto& e : std::filesystem::directory_iterator(fMap)) {
    EXPECT_NE(e.path().extension(), ".nieuw") << e.path();
  }
}

TEST_F(WaterstandenTest, ConverteerActualsStoptOpVerzoek) {
  const std::string s = Station("{" + Monster("2027-03-01T01:00:00+01:00", "1") + "," +
                                Monster("2027-03-01T01:10:00+01:00", "2") + "}");
  Schrijf("actuals.json", "{\"A\":" + s + ",\"B\":" + s + "}");
  int gevraagd = 0;
  // The callback returns false on its first call and true from its second call on. With these two
  // stations, A is written and B is not, and the call still reports success.
  EXPECT_TRUE(TWaterStanden::ConverteerActuals(Pad("actuals.json"), [&] { return ++gevraagd > 1; }));
  EXPECT_TRUE(Bestaat("A.kvna"));
  EXPECT_FALSE(Bestaat("B.kvna"));
}

// A damaged astronomical file must not lock the user out: it is removed and the date of
// the tide data in use is cleared, so that the next start fetches the tide data again.
TEST_F(WaterstandenTest, BeschadigdAstroBestandLaatDeGetijdataOpnieuwHalen) {
  // Settings start with a date for the tide data, so the test can see it cleared.
  Schrijf("Settings.kvi", "[Updates]\nLast TidalInfo=01-03-2027 10:00:00\n");
  TUISettings* s = MaakUISettings();
  ASSERT_NE(s, nullptr);
  s->SetLastTidalInfo(EncodeDate(2027, 3, 1));
  ASSERT_NE(s->LastTidalInfo(), 0);

  // An entry of four bytes is shorter than the 14-byte header, which counts as damage.
  Schrijf("EEMSHVN.kvnt", MaakZip({{"2.0", "kort"}}));
  TWaterStanden w(snAstro);
  EXPECT_FALSE(w.LeesKvn("EEMSHVN", snAstro));
  EXPECT_FALSE(Bestaat("EEMSHVN.kvnt"));
  // Clearing the date, next to removing the file, is what makes the next start fetch the tide data
  // again.
  EXPECT_EQ(s->LastTidalInfo(), 0);
  ASSERT_EQ(Meldingen().size(), 1u);
  EXPECT_EQ(Meldingen()[0].ernst, msTermination);

  // The program context pushed around a conversion is popped on every way out.
  const auto contextVoor = s->ProgramContext();
  TWaterStanden a(snActuals);
  EXPECT_TRUE(a.MaakKvnaBestanden("CTX", Regels(kBegin, 10, {1, 2, 3})));
  EXPECT_FALSE(a.MaakKvnaBestanden("CTX", Regels(kBegin, 20, {1, 2, 3})));
  EXPECT_FALSE(a.MaakKvnaBestanden("CTX", {"x=1", "y=2"}));
  EXPECT_EQ(s->ProgramContext(), contextVoor);
  // The settings made above are destroyed here, so that the next test does not see them.
  VernietigUISettings();
}

}  // namespace
}  // namespace kelvaro
