// Station records, the tide-data archive getijdata.kvz and the actual levels
// actuals.json.zip as the program will read them.
#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "core/svc_utilities.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"
#include "publish/tidedata.h"
#include "support_predictor.h"

using namespace kelvaro;
using namespace kelvaro::testhulp;
namespace fs = std::filesystem;

// Loads the station file through Stations() and checks three things: it has at least 30 stations,
// nine named stations have the expected source path, and every station follows the datum rules.
TEST(TideData, StationFileHoldsTheRequiredStations) {
  const auto& s = Stations();
  EXPECT_GE(s.size(), 30u);
  const struct {
    const char* id;
    const char* bron;
  } vereist[] = {{"EEMSHVN", "ticon/eemshaven-eemshvn-nld-rws"},
                 {"LAUWOG", "ticon/lauwersoog-lauwog-nld-rws"},
                 {"HOEKVHLD", "ticon/hoekvanhollandtg-hoe-nld-cmems"},
                 {"VLISSGN", "ticon/vlissingen-vlis-nld-rws"},
                 {"DELFZL", "ticon/delfzijltg-del-nld-cmems"},
                 {"HARLGN", "ticon/harlingentg-har-nld-cmems"},
                 {"DE__101P", "ticon/borkumfischerbalje-9340020-deu-wsv"},
                 {"DE__510P", "ticon/helgolandbinnenhafen-9510070-deu-wsv"},
                 {"DE__509A", "ticon/husum-9530020-deu-wsv"}};
  // Station(id) looks a station up by its ID. Each required station must carry exactly this source
  // string, so a renamed or reassigned source fails here.
  for (const auto& v : vereist) EXPECT_EQ(Station(v.id).Bron, v.bron);
  for (const auto& st : s) {
    SCOPED_TRACE(st.ID);
    EXPECT_FALSE(st.Attributie.empty());
    EXPECT_FALSE(st.Licentie.empty());
    // AltRef is the LAT level in cm against NAP, and the loop requires it to lie below MslCm.
    EXPECT_EQ(st.AltRefNaam, "LAT");
    // Mean sea level within half a metre of NAP, LAT below it: the datum shift is right.
    EXPECT_LT(std::fabs(st.MslCm), 50.0);
    EXPECT_LT(st.AltRef, st.MslCm);
    // German stations get a -500 cm datum correction and Dutch stations none, which turns
    // gauge-zero figures into NAP-like figures.
    EXPECT_EQ(st.DatumCorrectieCm, st.Land == "DE" ? -500.0 : 0.0);
  }
  // Borkum: MSL 5.098 m and LAT 3.156 m above gauge zero (NHN - 5 m).
  EXPECT_NEAR(Station("DE__101P").MslCm, 9.8, 1e-9);
  // LAT is 315.6 cm above gauge zero; minus 500 that gives -184.4 cm, held as the whole number
  // -184. MSL works the same way: 509.8 - 500 gives the 9.8 checked above.
  EXPECT_EQ(Station("DE__101P").AltRef, -184);
  EXPECT_NEAR(Station("EEMSHVN").MslCm, 12.0, 1e-9);
  // For Eemshaven the constituent list must start with M2, and its amplitude must be in
  // centimetres.
  EXPECT_EQ(Station("EEMSHVN").Componenten.front().Naam, "M2");
  EXPECT_NEAR(Station("EEMSHVN").Componenten.front().Amplitude, 119.2, 1e-9);  // cm
}

// For each malformed file, LeesStations must return an empty list and write a reason into fout.
// Only a fragment of that message is checked.
TEST(TideData, BadStationFilesAreRefused) {
  TijdelijkeMap map;
  const std::string goed =
      R"({"id":"X1","name":"X","lat":53,"lon":5,"country":"NL","datums":{"MSL":0.1,"LAT":-1.5},"hc":[["M2",1.0,10]]})";
  const struct {
    const char* naam;
    std::string tekst;
    const char* inFout;
  } gevallen[] = {
      {"not json", "{stations", "not a station data file"},
      {"no stations", R"({"x":1})", "not a station data file"},
      {"path in id", R"({"stations":[{"id":"../X","lat":1,"lon":1,"datums":{"MSL":0,"LAT":-1},"hc":[["M2",1,0]]}]})",
       "bad station id"},
      {"twice", "{\"stations\":[" + goed + "," + goed + "]}", "occurs twice"},
      {"unknown constituent",
       R"({"stations":[{"id":"X","lat":1,"lon":1,"datums":{"MSL":0,"LAT":-1},"hc":[["QQ7",1,0]]}]})",
       "unknown constituent QQ7"},
      {"no LAT", R"({"stations":[{"id":"X","lat":1,"lon":1,"datums":{"MSL":0},"hc":[["M2",1,0]]}]})", "LAT"},
      {"negative amplitude",
       R"({"stations":[{"id":"X","lat":1,"lon":1,"datums":{"MSL":0,"LAT":-1},"hc":[["M2",-1,0]]}]})",
       "bad constituent"},
  };
  for (const auto& g : gevallen) {
    SchrijfTekst(map / "s.json", g.tekst);
    std::string fout;
    // An empty result is the only sign of failure; fout carries the reason.
    EXPECT_TRUE(LeesStations(map / "s.json", &fout).empty()) << g.naam;
    EXPECT_NE(fout.find(g.inFout), std::string::npos) << g.naam << ": " << fout;
  }
  std::string fout;
  // A file that does not exist is reported as "cannot open" and is never parsed.
  EXPECT_TRUE(LeesStations(map / "missing.json", &fout).empty());
  EXPECT_NE(fout.find("cannot open"), std::string::npos);
  SchrijfTekst(map / "s.json", "{\"stations\":[" + goed + "]}");
  const auto een = LeesStations(map / "s.json", &fout);
  ASSERT_EQ(een.size(), 1u);
  // The datums in the file are in metres. LAT -1.5 m becomes AltRef -150 cm and MSL 0.1 m becomes
  // MslCm 10.0, with no correction because the country is NL.
  EXPECT_EQ(een[0].AltRef, -150);
  EXPECT_NEAR(een[0].MslCm, 10.0, 1e-9);
}

// Writes a full year for every station into one archive, then compares two stations entry by entry
// with the predictor's own output.
TEST(TideData, ArchiveHoldsLevelAndExtremesFilesOfEveryStation) {
  TijdelijkeMap map;
  const TDateTime van = EncodeDate(2027, 1, 1), tot = EncodeDate(2028, 1, 1);
  std::string fout;
  // SchrijfGetijdata returns false and fills fout on failure.
  ASSERT_TRUE(SchrijfGetijdata(map.Pad(), Stations(), van, tot, &fout)) << fout;
  const std::string kvz = map / "getijdata.kvz";
  EXPECT_GT(fs::file_size(kvz), 1000000u);
  // Only the archive is left in the folder.
  std::set<std::string> inhoud;
  // Any work or temporary file left in the folder would show up in this set.
  for (const auto& e : fs::directory_iterator(map.Pad())) inhoud.insert(e.path().filename().string());
  EXPECT_EQ(inhoud, std::set<std::string>{"getijdata.kvz"});

  {
    int err = 0;
    zip_t* za = zip_open(kvz.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    int lengte = 0;
    // The archive comment is read together with its length, because it need not end in a zero
    // byte. It must carry the not-for-navigation notice.
    const char* commentaar = zip_get_archive_comment(za, &lengte, 0);
    ASSERT_NE(commentaar, nullptr);
    EXPECT_NE(std::string(commentaar, static_cast<std::size_t>(lengte)).find("not for navigation"), std::string::npos);
    zip_close(za);
  }
  const auto namen = ZipEntryNamen(kvz);
  // There must be exactly two entries per station, a .kvnt level series and a .kvxt extremes list,
  // and nothing else.
  EXPECT_EQ(namen.size(), 2 * Stations().size());
  for (const auto& st : Stations()) {
    SCOPED_TRACE(st.ID);
    std::string kvnt, kvxt;
    ASSERT_TRUE(LeesZipEntry(kvz, st.ID + ".kvnt", kvnt));
    ASSERT_TRUE(LeesZipEntry(kvz, st.ID + ".kvxt", kvxt));
    if (st.ID != "EEMSHVN" && st.ID != "DE__509A") continue;  // read two in full
    // The program's readers take a file path, so each entry is written back to disk before it is
    // read.
    SchrijfTekst(map / "x.kvnt", kvnt);
    SchrijfTekst(map / "x.kvxt", kvxt);
    TDateTime begin = 0;
    int16_t interval = 0;
    std::vector<int16_t> standen;
    ASSERT_TRUE(TWaterStanden::LeesKvnBestand(map / "x.kvnt", begin, interval, standen));
    EXPECT_EQ(begin, van);
    EXPECT_EQ(interval, 10);
    // The year 2027 has 365 days of 144 ten-minute steps, which gives 52,560 levels.
    ASSERT_EQ(standen.size(), 365u * 144u);
    TGetijVoorspeller v;
    ASSERT_TRUE(MaakVoorspeller(st, v));
    // Levels are whole centimetres in int16_t. AfgerondeReeks gives the predictor's rounded series
    // for the same start and step, and it must match exactly.
    EXPECT_EQ(standen, v.AfgerondeReeks(van, 10, standen.size()));
    std::vector<TExtreemInfo> ex;
    ASSERT_TRUE(TExtrema::LeesKvxtBestand(map / "x.kvxt", ex));
    const auto verwacht = v.Extremen(van, tot);
    ASSERT_EQ(ex.size(), verwacht.size());
    for (std::size_t i = 0; i < ex.size(); ++i) {
      // Times may differ by up to 1e-6 day, under a tenth of a second, but the type and the level
      // of each extreme must be equal.
      EXPECT_NEAR(ex[i].Tijdstip, verwacht[i].Tijdstip, 1e-6) << i;
      EXPECT_EQ(ex[i].SoortExtreem, verwacht[i].SoortExtreem) << i;
      EXPECT_EQ(ex[i].Waterstand, verwacht[i].Waterstand) << i;
    }
  }
}

// A one-week, one-station archive is too small. The call must fail and name the limit, keep the
// old file and remove its work file.
TEST(TideData, TooSmallArchiveFailsAndKeepsTheOldOne) {
  TijdelijkeMap map;
  SchrijfTekst(map / "getijdata.kvz", "old");
  std::string fout;
  const std::vector<TStationRecord> een{Station("EEMSHVN")};
  EXPECT_FALSE(SchrijfGetijdata(map.Pad(), een, EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 8), &fout));
  EXPECT_NE(fout.find("1,000,000"), std::string::npos) << fout;
  // The three bytes of "old" are still there, so the old archive is only replaced after a write
  // that succeeds.
  EXPECT_EQ(fs::file_size(map / "getijdata.kvz"), 3u);
  EXPECT_FALSE(fs::exists(map / ".getijdata.werk"));
  // A period whose end lies before its start is refused, and so is an empty station list.
  EXPECT_FALSE(SchrijfGetijdata(map.Pad(), een, EncodeDate(2027, 1, 8), EncodeDate(2027, 1, 1), &fout));
  EXPECT_FALSE(SchrijfGetijdata(map.Pad(), {}, EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 8), &fout));
}

TEST(TideData, DutchLocalTime) {
  const struct {
    TDateTime utc;
    const char* tekst;
  } gevallen[] = {
      {EncodeDate(2027, 1, 5) + 13 * kUur + 20 * kMinuut, "2027-01-05T14:20:00+01:00"},
      {EncodeDate(2027, 7, 1) + 23 * kUur + 30 * kMinuut, "2027-07-02T01:30:00+02:00"},
      // Summer time from the last Sunday of March 01:00 UTC ...
      {EncodeDate(2027, 3, 28) + 50 * kMinuut, "2027-03-28T01:50:00+01:00"},
      {EncodeDate(2027, 3, 28) + 60 * kMinuut, "2027-03-28T03:00:00+02:00"},
      // ... to the last Sunday of October 01:00 UTC: 02:50 occurs twice.
      {EncodeDate(2027, 10, 31) + 50 * kMinuut, "2027-10-31T02:50:00+02:00"},
      {EncodeDate(2027, 10, 31) + 110 * kMinuut, "2027-10-31T02:50:00+01:00"},
      {EncodeDate(2028, 12, 31) + 23 * kUur + 59 * kMinuut + 59.9996 * kSeconde, "2029-01-01T01:00:00+01:00"},
  };
  for (const auto& g : gevallen) {
    // Output is rounded to whole seconds. In the last case, 59.9996 s before the end of 2028 UTC
    // rounds up to midnight UTC, which is 01:00 local time in 2029.
    EXPECT_EQ(NederlandseIsoTijd(g.utc), g.tekst);
    // What the program reads back from it.
    EXPECT_NEAR(IsoNaarUtc(g.tekst), std::nearbyint(g.utc * 86400) / 86400, 1e-9) << g.tekst;
  }
}

namespace {

// Reads actuals.json the way the program does: members in a fixed order, as a stream.
struct ActualsLezer : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ActualsLezer> {
  // diepte counts the objects that are open: 1 is the root, 2 a station, 3 its actual_levels
  // object and 4 one timed entry.
  int diepte = 0;
  std::vector<std::string> stations;
  // sleutels, waarden and soorten each get one inner vector per station, opened in StartObject
  // when depth 2 is reached.
  std::vector<std::vector<std::string>> sleutels;  // per station: its keys at depth 2
  // For each station, each integer "value" paired with the time key it sits under.
  std::vector<std::vector<std::pair<std::string, int>>> waarden;
  // For each station, each "value_type" string in file order.
  std::vector<std::vector<std::string>> soorten;
  // laatsteSleutel holds the latest key at any depth, so Int and String can tell which member they
  // are reading; tijd holds the latest key seen at depth 3.
  std::string laatsteSleutel, tijd;
  bool StartObject() {
    ++diepte;
    if (diepte == 2) {
      sleutels.emplace_back();
      waarden.emplace_back();
      soorten.emplace_back();
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    --diepte;
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    std::string k(s, n);
    // Keys at depth 1 are station IDs, kept in file order so the test can check that order.
    if (diepte == 1) stations.push_back(k);
    if (diepte == 2) sleutels.back().push_back(k);
    if (diepte == 3) tijd = k;
    laatsteSleutel = k;
    return true;
  }
  bool Int(int i) {
    // Only integer levels inside a timed entry are recorded; integers anywhere else are ignored.
    if (diepte == 4 && laatsteSleutel == "value") waarden.back().emplace_back(tijd, i);
    return true;
  }
  // rapidjson reports non-negative integers through Uint, so they are passed on to Int and
  // recorded the same way.
  bool Uint(unsigned u) { return Int(static_cast<int>(u)); }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (diepte == 4 && laatsteSleutel == "value_type") soorten.back().emplace_back(s, n);
    return true;
  }
  // rapidjson routes Null, Bool, Int64, Uint64, Double and StartArray to Default. Returning false
  // there makes Parse fail, and with it the ASSERT below.
  bool Default() { return false; }  // anything else (doubles, arrays) is not expected
};

}  // namespace

TEST(TideData, ActualLevelsFile) {
  TijdelijkeMap map;
  std::vector<TStationRecord> stations;
  for (const auto& s : Stations())
    if (s.Actuals) stations.push_back(s);
  ASSERT_GE(stations.size(), 10u);
  // Publication just after the October clock change: both offsets occur in the file.
  const TDateTime pub = EncodeDate(2027, 10, 31) + 9 * kUur + 7 * kMinuut + 13 * kSeconde;
  std::string fout;
  ASSERT_TRUE(SchrijfActuals(map.Pad(), pub, stations, &fout)) << fout;
  ASSERT_EQ(ZipEntryNamen(map / "actuals.json.zip"), std::vector<std::string>{"actuals.json"});
  std::string json;
  ASSERT_TRUE(LeesZipEntry(map / "actuals.json.zip", "actuals.json", json));

  // The entry's modification time is the publication time (zip stores 2 s steps).
  int err = 0;
  zip_t* za = zip_open((map / "actuals.json.zip").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  zip_stat_t zs;
  ASSERT_EQ(zip_stat(za, "actuals.json", 0, &zs), 0);
  // Zip keeps DOS times in 2-second steps, so the stored time may differ from pub by up to 2 s.
  EXPECT_NEAR(static_cast<double>(zs.mtime), DatumTijdNaarUnix(pub), 2.0);
  zip_close(za);

  ActualsLezer lezer;
  rapidjson::Reader reader;
  rapidjson::StringStream ss(json.c_str());
  ASSERT_TRUE(reader.Parse(ss, lezer));
  ASSERT_EQ(lezer.stations.size(), stations.size());
  const std::vector<std::string> volgorde{"resource type", "name", "source", "actual_levels"};
  // pub minus two days, rounded down to the ten-minute grid: 09:07:13 becomes 09:00.
  const TDateTime eerste = EncodeDate(2027, 10, 29) + 9 * kUur;  // 2 days before, whole 10 minutes
  for (std::size_t i = 0; i < stations.size(); ++i) {
    SCOPED_TRACE(stations[i].ID);
    EXPECT_EQ(lezer.stations[i], stations[i].ID);
    EXPECT_EQ(lezer.sleutels[i], volgorde);
    const auto& w = lezer.waarden[i];
    // The 576 ten-minute steps span four days, from 29 October 09:00 to 2 November 09:00 UTC,
    // which gives 577 entries.
    ASSERT_EQ(w.size(), 577u);
    ASSERT_EQ(lezer.soorten[i].size(), 577u);
    TGetijVoorspeller v;
    ASSERT_TRUE(MaakVoorspeller(stations[i], v));
    std::set<std::string> offsets;
    // vorige starts at the first value, so the first step difference is zero.
    int vorige = w[0].second;
    for (std::size_t k = 0; k < w.size(); ++k) {
      const TDateTime t = eerste + k * 10 * kMinuut;
      // Each time key must decode to its grid time within 1e-7 day, under 10 ms.
      ASSERT_NEAR(IsoNaarUtc(w[k].first), t, 1e-7) << w[k].first;
      // Everything from character 19 on is the UTC offset, which follows "YYYY-MM-DDTHH:MM:SS".
      offsets.insert(w[k].first.substr(19));
      // Entries at or before pub are marked measured, and later ones expected.
      EXPECT_EQ(lezer.soorten[i][k], t <= pub ? "measured" : "expected") << w[k].first;
      // Astronomical level plus a smooth surge of at most half a metre.
      const double opzet = w[k].second - v.Niveau(t);
      EXPECT_LT(std::fabs(opzet), 50.0);
      // SynthetischeOpzet is the surge the writer adds to the tide. The 0.5 cm allowance covers
      // rounding the sum to whole centimetres.
      EXPECT_NEAR(opzet, SynthetischeOpzet(stations[i].ID, t), 0.5 + 1e-9);
      EXPECT_LE(std::abs(w[k].second - vorige), 40);  // tide and surge move smoothly
      vorige = w[k].second;
    }
    // The window spans 01:00 UTC on 31 October, so both summer and winter offsets must appear.
    EXPECT_EQ(offsets, (std::set<std::string>{"+01:00", "+02:00"}));
  }
}

TEST(TideData, ActualLevelsConvertInTheProgram) {
  // The program turns actuals.json into one .kvna file per station.
  TijdelijkeMap map;
  const std::vector<TStationRecord> stations{Station("EEMSHVN"), Station("DE__509A")};
  const TDateTime pub = EncodeDate(2027, 2, 3) + 10 * kUur;
  // ActualsJson gives the JSON text itself, without the zip that SchrijfActuals writes.
  SchrijfTekst(map / "actuals.json", ActualsJson(pub, stations));
  // ConverteerActuals writes its .kvna files into the data directory set here.
  ZetDataDirectory(map.Pad());
  ASSERT_TRUE(TWaterStanden::ConverteerActuals(map / "actuals.json"));
  for (const auto& st : stations) {
    TDateTime begin = 0;
    int16_t interval = 0;
    std::vector<int16_t> standen;
    ASSERT_TRUE(TWaterStanden::LeesKvnBestand(map / (st.ID + ".kvna"), begin, interval, standen)) << st.ID;
    EXPECT_EQ(interval, 10);
    EXPECT_EQ(standen.size(), 577u);
    // begin is two days before pub in TDateTime day units. pub already lies on the ten-minute
    // grid, so no rounding applies.
    EXPECT_NEAR(begin, pub - 2, 1e-7);
    TGetijVoorspeller v;
    ASSERT_TRUE(MaakVoorspeller(st, v));
    // Index 288 is pub itself: 288 ten-minute steps after begin make two days.
    EXPECT_NEAR(standen[288], v.Niveau(pub) + SynthetischeOpzet(st.ID, pub), 0.5 + 1e-9);
  }
}
