// kelvaro-cli, run as a program on a small data directory written here with the model's
// writers: a station with a regular 12-hour tide (HW +100 cm NAP at 00:00 and 12:00 UTC,
// LW -100 cm at 06:00 and 18:00), a derived location one hour later, a shallow and a bridge.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "cli.h"
#include "core/datetime.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"
#include "support_cli.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

using test::Citeer;
using test::LeesAlles;
using test::Uitvoer;

class Cli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp needs a writable array whose name ends in six X characters. It replaces them in
    // place and returns that array, so the result must be copied into sMap before the array goes
    // out of scope.
    char sjabloon[] = "/tmp/kelvaro_cli_XXXXXX";
    sMap = ::mkdtemp(sjabloon);
    // AltRef=-200 puts chart datum 200 cm below NAP, so levels against chart read 200 higher: HW
    // 100 becomes 300. The Toelichting holds " // " and the Bron holds quotes, so their output
    // shows how such characters survive the catalogue and the JSON escaping.
    Schrijf("Stations.kvi",
            "[ID]\nFileType=Stations\n"
            "[TSTA]\nNaam=Teststation\nLat=53.40\nLon=6.20\nArea=NL\nAltRef=-200\nAltRefNaam=LAT\n"
            "Toelichting=Eerste regel // tweede regel\nBron=Test \"bron\"\n");
    // Both HW later and LW later are 60, so every extreme of the location falls exactly one hour
    // after TSTA's. The Waarschuwing text is expected in the info output, not on stderr.
    Schrijf("Sublocaties.kvi",
            "[ID]\nFileType=Sublocaties\n"
            "[TSUB]\nNaam=Later\nLat=53.50\nLon=6.30\nReflocatie=TSTA\nAfleiding=TijdSchuif\nHW later=60\n"
            "LW later=60\nWaarschuwing=Let op\n");
    // The depth of -50 against the reference enters the shallow's passage level as draught + keel
    // - depth. With draught 150 and keel 30 that gives 150 + 30 + 50 = 230.
    Schrijf("Ondieptes.kvi",
            "[ID]\nFileType=Ondieptes\n[TOND]\nNaam=Drempel\nLat=53.41\nLon=6.21\nReflocatie=TSTA\nDiepte=-50\n");
    // The bridge height of 1200 gives a passage level of 1200 - mast - mast clearance. With mast
    // 1050 and clearance 100 that is 50 cm.
    Schrijf("Bruggen.kvi",
            "[ID]\nFileType=Bruggen\n[TBRUG]\nNaam=Hoge brug\nLat=53.0\nLon=6.0\nReflocatie=TSTA\nBrughoogte=1200\n");
    // The boat's draught is stored here as 150. NeverWritesTheSettingsFile checks that no run of
    // the program alters this file, neither its bytes nor its time.
    Schrijf("Settings.kvi", "[UserInfo]\nRunStatus=0\n[Boat]\nDraught=150\n");
    // Levels every 10 minutes and the extremes, 1-1-2027 to 8-1-2027 (UTC).
    const TDateTime begin = EncodeDate(2027, 1, 1);
    // The samples run over i = 0 … 1008, that is 1009 levels, at 10-minute steps from 1-1 00:00
    // through 8-1 00:00 inclusive. One period is 72 samples = 720 minutes. For example, i = 3
    // (00:30) gives lround(100·cos(π/12)) = lround(96.59) = 97, as LevelsAndCrossings expects.
    std::vector<int16_t> standen;
    for (int i = 0; i <= 7 * 144; ++i)
      standen.push_back(static_cast<int16_t>(std::lround(100 * std::cos(2 * M_PI * i / 72.0))));
    // The arguments are the start instant, the step of 10 minutes and the samples.
    ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(sMap + "/TSTA.kvnt", begin, 10, standen));
    std::vector<TExtreemInfo> extrema;
    // k = 0 … 28 places 29 extremes every quarter day (6 hours) from 1-1 00:00 to 8-1 00:00. Even
    // k is HW +100 and odd k is LW -100, which matches the peaks and troughs of the cosine.
    for (int k = 0; k <= 28; ++k)
      extrema.push_back(TExtreemInfo{begin + k * 0.25, k % 2 ? seLW : seHW, k % 2 ? -100 : 100});
    ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(sMap + "/TSTA.kvxt", extrema));
  }
  // This removes the whole directory, including every entry that tests appended to the catalogues.
  static void TearDownTestSuite() { fs::remove_all(sMap); }
  // Without an append flag this replaces the file. The temporary stream flushes and closes at the
  // end of the statement, so the file is complete before the next line runs.
  static void Schrijf(const std::string& naam, const std::string& inhoud) {
    std::ofstream(sMap + "/" + naam, std::ios::binary) << inhoud;
  }

  // Runs the program with --data-dir and --lang NL before the given arguments.
  static Uitvoer Voer(const std::vector<std::string>& args, bool metDataMap = true) {
    // With metDataMap false the prefix is empty, so the case supplies its own --data-dir and no
    // --lang. Stderr goes to a file named after the process id, placed next to the data directory
    // rather than inside it.
    return test::VoerCli(metDataMap ? " --data-dir " + Citeer(sMap) + " --lang NL" : "", args,
                         sMap + "/../kelvaro_cli_stderr_" + std::to_string(::getpid()));
  }
  // This one directory is shared by every test of the suite. Entries appended by one test stay
  // there for the tests that run after it.
  static std::string sMap;

 public:
  // Pad is public so that the free function VoegFoutieveEntriesToe can reach the suite's
  // directory.
  static std::string Pad(const std::string& naam) { return sMap + "/" + naam; }
};
std::string Cli::sMap;

TEST_F(Cli, ExtremesAsJsonInUtcAgainstTheChosenDatum) {
  Uitvoer u = Voer({"extremes", "TSTA", "2027-01-02T00:00Z", "2027-01-02T23:59Z", "--datum", "nap", "--graph",
                    "astro", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // The four extremes of 2-1 each come out as one compact object per line. The levels equal the
  // stored ±100 because the datum is NAP.
  EXPECT_EQ(u.uit,
            "[\n  {\"time\":\"2027-01-02T00:00Z\",\"kind\":\"HW\",\"level\":100},\n"
            "  {\"time\":\"2027-01-02T06:00Z\",\"kind\":\"LW\",\"level\":-100},\n"
            "  {\"time\":\"2027-01-02T12:00Z\",\"kind\":\"HW\",\"level\":100},\n"
            "  {\"time\":\"2027-01-02T18:00Z\",\"kind\":\"LW\",\"level\":-100}\n]\n");
  // Chart datum (LAT 200 cm below NAP), an offset in the period, and the derived location an hour later.
  u = Voer({"extremes", "tsta", "2027-01-02T01:00+01:00", "2027-01-02T07:00+01:00", "--datum", "chart",
            "--format", "json"});
  // The period 01:00+01:00 to 07:00+01:00 is 00:00Z to 06:00Z. The lower-case id "tsta" still
  // finds TSTA, and the levels read 300 and 100 because chart datum adds 200.
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "[\n  {\"time\":\"2027-01-02T00:00Z\",\"kind\":\"HW\",\"level\":300},\n"
                   "  {\"time\":\"2027-01-02T06:00Z\",\"kind\":\"LW\",\"level\":100}\n]\n");
  // The location is named by its name "Later", not by its id. In the window 00:00Z–12:00Z only the
  // shifted 01:00 HW and 07:00 LW fall inside, since the next HW shifts to 13:00.
  u = Voer({"extremes", "Later", "2027-01-02T00:00Z", "2027-01-02T12:00Z", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "[\n  {\"time\":\"2027-01-02T01:00Z\",\"kind\":\"HW\",\"level\":100},\n"
                   "  {\"time\":\"2027-01-02T07:00Z\",\"kind\":\"LW\",\"level\":-100}\n]\n");
}

TEST_F(Cli, ExtremesAsTextInLocalTime) {
  const Uitvoer u = Voer({"extremes", "TSTA", "2027-01-02T00:00Z", "2027-01-02T06:00Z", "--datum", "nap"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // Without --format the program prints text in local time, where 00:00Z shows as 01:00. The date
  // is day-month-year and the level is right-aligned before the datum name.
  EXPECT_EQ(u.uit, "02-01-2027 01:00  HW   100 cm NAP\n02-01-2027 07:00  LW  -100 cm NAP\n");
}

TEST_F(Cli, LevelsAndCrossings) {
  // A step of 30 from 00:00 to 01:00 yields two rows, 00:00 and 00:30, and no row for the end
  // instant. The 00:30 level is 97, from the cosine sample.
  Uitvoer u = Voer({"levels", "TSTA", "2027-01-02T00:00Z", "2027-01-02T01:00Z", "--step", "30", "--datum", "nap",
                    "--graph", "astro", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "[\n  {\"time\":\"2027-01-02T00:00Z\",\"level\":100},\n"
                   "  {\"time\":\"2027-01-02T00:30Z\",\"level\":97}\n]\n");
  // The level is stored 100 at 00:00, plus 200 for chart datum and 30 surge, giving 330. Only that
  // row is checked.
  u = Voer({"levels", "TSTA", "2027-01-02T00:00Z", "2027-01-02T00:20Z", "--datum", "chart", "--surge", "30",
            "--graph", "verhoogd", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("{\"time\":\"2027-01-02T00:00Z\",\"level\":330}"), std::string::npos) << u.uit;

  // The cosine passes 0 a quarter period after and three quarters after the 00:00 HW. The expected
  // list holds 03:00 and 08:59.
  u = Voer({"crossings", "TSTA", "0", "2027-01-02T00:00Z", "2027-01-02T12:00Z", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "[\"2027-01-02T03:00Z\", \"2027-01-02T08:59Z\"]\n");
  // 500 cm lies above the highest level against NAP (100) and against chart (300), so the answer
  // is an empty array whatever the default datum.
  u = Voer({"crossings", "TSTA", "500", "2027-01-02T00:00Z", "2027-01-02T12:00Z", "--format", "json"});
  EXPECT_EQ(u.uit, "[]\n");
}

TEST_F(Cli, NowGivesTheModelsTexts) {
  // At 03:00Z the cosine is at 0, three hours after the 00:00 HW. The range between the stored HW
  // and LW is 100 - (-100) = 200. The two last keys are only checked for being present as strings.
  const Uitvoer u = Voer({"now", "TSTA", "--at", "2027-01-02T03:00Z", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"time\": \"2027-01-02T03:00Z\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"level\": 0,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"TijdTovHoogwaterStr\": \"3:00h na HW\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"Verval\": 200,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"RelVervalStr\": \""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"DagenNaSpringtijStr\": \""), std::string::npos) << u.uit;
}

TEST_F(Cli, InfoOfAShallowWithTheBoat) {
  // The minimum level is 150 + 30 - (-50) = 230. A shallow has no bridge clearance, so that field
  // is null. The latitude 53.40 becomes 53° plus 0.40·60 = 24.600 minutes, and data_from is the
  // first level sample.
  Uitvoer u = Voer({"info", "TOND", "--datum", "nap", "--draught", "150", "--keel", "30", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"kind\": \"ondiepte\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"depth_cm\": -50,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"min_level_to_pass_cm\": 230,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"bridge_clearance_cm\": null,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"station_id\": \"TSTA\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"lat_text\": \"53\xC2\xB0 24.600 N\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"data_from\": \"2027-01-01T00:00Z\""), std::string::npos) << u.uit;

  u = Voer({"info", "TSTA", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // The quotes of Bron are escaped inside the JSON string. chart_datum_nap_cm repeats AltRef.
  EXPECT_NE(u.uit.find("\"source\": \"Test \\\"bron\\\"\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"chart_datum_nap_cm\": -200,"), std::string::npos) << u.uit;

  // Without --format the output is text. It is in Dutch because Voer always adds --lang NL.
  u = Voer({"info", "TSUB"});  // text, Dutch
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("Later (TSUB)"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("HW circa 60 min. later"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("Let op"), std::string::npos) << u.uit;
  EXPECT_EQ(u.fout, "");  // the warning is data here, not a message
}

TEST_F(Cli, LocationsByNameNearAndFiltered) {
  Uitvoer u = Voer({"locations", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // The full object must start at the first place where TOND appears. Without --near, distance_m
  // is null.
  EXPECT_EQ(u.uit.find("{\"id\":\"TOND\",\"name\":\"Drempel\",\"kind\":\"ondiepte\",\"lat\":53.41,\"lon\":6.21,"
                       "\"area\":\"NL\",\"distance_m\":null}"),
            u.uit.find("{\"id\":\"TOND\"")) << u.uit;
  // The order of these finds shows that the default listing is sorted by name: Drempel, Hoge brug,
  // Later.
  EXPECT_LT(u.uit.find("Drempel"), u.uit.find("Hoge brug"));
  EXPECT_LT(u.uit.find("Hoge brug"), u.uit.find("Later"));
  // These are the shallow's own coordinates, so TOND must open the list with a distance of 0.
  u = Voer({"locations", "--near", "53.41,6.21", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit.rfind("[\n  {\"id\":\"TOND\"", 0), 0u) << u.uit;
  EXPECT_NE(u.uit.find("\"distance_m\":0}"), std::string::npos) << u.uit;
  u = Voer({"locations", "--kind", "brug", "--format", "json"});
  // The only entry is the bridge. Its Lat=53.0 and Lon=6.0 are printed as 53 and 6.
  EXPECT_EQ(u.uit, "[\n  {\"id\":\"TBRUG\",\"name\":\"Hoge brug\",\"kind\":\"brug\",\"lat\":53,\"lon\":6,"
                   "\"area\":\"NL\",\"distance_m\":null}\n]\n");
  // The upper-case filter still matches the name "Later", while Teststation is left out.
  u = Voer({"locations", "--filter", "LATER"});
  EXPECT_NE(u.uit.find("TSUB"), std::string::npos);
  EXPECT_EQ(u.uit.find("TSTA"), std::string::npos);
}

TEST_F(Cli, TableExports) {
  Uitvoer u = Voer({"table", "TSTA", "2027-01-02T00:00Z", "2027-01-02T23:59Z", "--datum", "nap", "--format", "csv"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // CSV uses a header row and CRLF line ends. Each row gives the local date and time, then the UTC
  // instant, the kind, the level and the datum.
  EXPECT_EQ(u.uit.rfind("date,time,utc,kind,level_cm,reference\r\n2027-01-02,01:00,2027-01-02T00:00Z,HW,100,NAP\r\n", 0),
            0u)
      << u.uit;

  u = Voer({"table", "TSTA", "2027-01-02T00:00Z", "2027-01-02T23:59Z", "--format", "ical"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  const std::string& ics = u.uit;
  // The calendar must begin with VCALENDAR and VERSION:2.0.
  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
  // "END:VCALENDAR\r\n" is exactly 15 octets, so the last 15 must be that line.
  EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
  size_t events = 0, pos = 0;
  while ((pos = ics.find("BEGIN:VEVENT\r\n", pos)) != std::string::npos) ++events, ++pos;
  EXPECT_EQ(events, 4u);
  EXPECT_NE(ics.find("DTSTART:20270102T000000Z\r\n"), std::string::npos);
  // The UID is built from the lower-case id, the kind and the UTC start.
  EXPECT_NE(ics.find("UID:tsta-hw-20270102T000000Z@kelvaro\r\n"), std::string::npos);
  EXPECT_NE(ics.find("DTSTAMP:"), std::string::npos);
  // Every line ends CRLF, none is longer than 75 octets, no bare LF.
  size_t begin = 0;
  // The loop walks the calendar line by line. eind - begin is the length without the CRLF; a line
  // without CRLF fails the ASSERT and ends the loop.
  while (begin < ics.size()) {
    const size_t eind = ics.find("\r\n", begin);
    ASSERT_NE(eind, std::string::npos);
    EXPECT_LE(eind - begin, 75u);
    EXPECT_EQ(ics.substr(begin, eind - begin).find('\n'), std::string::npos);
    begin = eind + 2;
  }

  u = Voer({"table", "TSTA", "2027-01-02T00:00Z", "2027-01-02T06:00Z", "--datum", "nap", "--format", "json"});
  // JSON tables add the local time with its +01:00 offset. The LW at the end instant 06:00Z is
  // included.
  EXPECT_EQ(u.uit, "[\n  {\"time\":\"2027-01-02T00:00Z\",\"local\":\"2027-01-02T01:00+01:00\",\"kind\":\"HW\",\"level\":100},\n"
                   "  {\"time\":\"2027-01-02T06:00Z\",\"local\":\"2027-01-02T07:00+01:00\",\"kind\":\"LW\",\"level\":-100}\n]\n");
  u = Voer({"table", "TSTA", "2027-01-02T00:00Z", "2027-01-02T06:00Z", "--datum", "nap"});
  // The text table opens with the name and datum. The date appears only on the first row of a day;
  // later rows are indented by twelve spaces.
  EXPECT_EQ(u.uit, "Teststation (NAP)\n02-01-2027  01:00  HW   100 cm\n            07:00  LW  -100 cm\n");
}

// One clear line on stderr and a non-zero exit, nothing on stdout.
// graph writes the picture; the PNG's header gives the asked size (the graph's header
// included), the SVG and PDF their signatures. The tide curve (the default kind) draws for every kind of location.
TEST_F(Cli, GraphWritesPngSvgAndPdf) {
  // Each case gives a location, an output file whose extension picks the format, and the bytes the
  // file must start with.
  struct Geval {
    const char* loc;
    std::string bestand, kop;
  };
  // The upper-case "g.PNG" is accepted as PNG. The four cases give each kind of location —
  // station, sublocation, shallow and bridge — one format.
  const Geval gevallen[] = {{"TSTA", "g.png", "\x89PNG\r\n\x1a\n"}, {"TSUB", "g.PNG", "\x89PNG\r\n\x1a\n"},
                            {"TOND", "g.svg", "<?xml"}, {"TBRUG", "g.pdf", "%PDF-"}};
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.bestand);
    const std::string pad = sMap + "/" + g.bestand;
    const Uitvoer u = Voer({"graph", g.loc, "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--size", "640x320", "--out", pad});
    ASSERT_EQ(u.rc, 0) << u.fout;
    // On success stdout holds only the path that was written.
    EXPECT_EQ(u.uit, pad + "\n");
    const std::string inhoud = LeesAlles(pad);
    // At least 24 bytes are needed so that the IHDR width and height at offsets 16–23 can be read.
    ASSERT_GE(inhoud.size(), 24u);
    EXPECT_EQ(inhoud.substr(0, g.kop.size()), g.kop);
    // A PNG starts with its 8-byte signature, then the chunk length (4 bytes) and the type IHDR at
    // offset 12. Width follows at 16 and height at 20.
    if (g.kop[0] == '\x89') {  // IHDR: width and height, big-endian
      auto be32 = [&](std::size_t i) {
        return (uint32_t(uint8_t(inhoud[i])) << 24) | (uint32_t(uint8_t(inhoud[i + 1])) << 16) |
               (uint32_t(uint8_t(inhoud[i + 2])) << 8) | uint32_t(uint8_t(inhoud[i + 3]));
      };
      EXPECT_EQ(inhoud.substr(12, 4), "IHDR");
      EXPECT_EQ(be32(16), 640u);
      EXPECT_EQ(be32(20), 320u);
    }
    if (g.kop == "<?xml") {
      EXPECT_NE(inhoud.find("<svg"), std::string::npos);
      // The header of a saved graph: the period in local time.
      EXPECT_NE(inhoud.find("2-1-2027 01:00"), std::string::npos);
    }
    fs::remove(pad);
  }
  struct Fout {
    std::vector<std::string> args;
    std::string tekst;
  };
  // Each of these is a usage error, exit 2, and the text names the option or limit at fault.
  // "station" is rejected as a graph kind and "curve" as a location kind, so graph kinds and
  // location kinds are separate word lists.
  const Fout fouten[] = {
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z"}, "--out"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--out", "x.bmp"}, ".png"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--out", "x.png", "--size", "10x10"}, "--size"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-03-03T00:00Z", "--out", "x.png"}, "30 days"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-02T00:00Z", "--out", "x.png"}, "after the start"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--out", "x.png", "--kind", "boat"}, "--kind"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--out", "x.png", "--kind", "station"}, "curve, drying"},
      {{"locations", "--kind", "curve"}, "station, sublocatie"},
  };
  for (const Fout& f : fouten) {
    const Uitvoer u = Voer(f.args);
    EXPECT_EQ(u.rc, 2) << f.tekst;
    EXPECT_NE(u.fout.find(f.tekst), std::string::npos) << u.fout;
  }
  const std::string kromme = sMap + "/kromme.png";
  // Giving --kind curve explicitly must work just like the default.
  const Uitvoer k = Voer({"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "curve", "--out", kromme});
  EXPECT_EQ(k.rc, 0) << k.fout;
  EXPECT_EQ(k.uit, kromme + "\n");
  // The directory "nope" does not exist, so writing fails. That is exit 1, not the usage exit 2.
  const Uitvoer u = Voer({"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--out", sMap + "/nope/g.png"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.fout.find("cannot write"), std::string::npos) << u.fout;
}

// graph --out FILE.json writes the laid-out scene: the picture's size, every text with its
// string and its box inside the picture, the tide lines' points.
TEST_F(Cli, GraphWritesTheLaidOutSceneAsJson) {
  for (const char* kind : {"curve", "depth"}) {
    SCOPED_TRACE(kind);
    const std::string pad = sMap + "/scene.json";
    // Both the tide curve and the depth graph of the shallow are written as a JSON scene to the
    // same file, which is removed after each kind.
    const Uitvoer u = Voer({"graph", "TOND", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--size", "640x320", "--kind", kind,
                            "--out", pad});
    ASSERT_EQ(u.rc, 0) << u.fout;
    rapidjson::Document d;
    d.Parse(LeesAlles(pad).c_str());
    ASSERT_FALSE(d.HasParseError());
    EXPECT_EQ(d["width"].GetDouble(), 640);
    EXPECT_EQ(d["height"].GetDouble(), 320);
    const auto& teksten = d["texts"].GetArray();
    ASSERT_GT(teksten.Size(), 5u);
    // Every text must be non-empty. Its box [x0, y0, x1, y1] must lie inside 640×320 with x0 < x1.
    for (const auto& t : teksten) {
      EXPECT_FALSE(std::string(t["text"].GetString()).empty());
      const auto& b = t["box"].GetArray();
      ASSERT_EQ(b.Size(), 4u);
      EXPECT_GE(b[0].GetDouble(), 0);
      EXPECT_GE(b[1].GetDouble(), 0);
      EXPECT_LE(b[2].GetDouble(), 640);
      EXPECT_LE(b[3].GetDouble(), 320);
      EXPECT_LT(b[0].GetDouble(), b[2].GetDouble());
    }
    ASSERT_GT(d["polylines"].GetArray().Size(), 0u);
    // The first polyline must carry more than 10 points over the day.
    EXPECT_GT(d["polylines"][0]["points"].GetArray().Size(), 10u);
    EXPECT_GT(d["lines"].GetArray().Size(), 0u);
    fs::remove(pad);
  }
}

TEST_F(Cli, ErrorsExitNonZero) {
  struct Geval {
    std::vector<std::string> args;
    bool metDataMap;
    int rc;
    std::string tekst;
  };
  // Exit 1 is used for data and lookup problems and exit 2 for usage mistakes. Month 13, a word
  // for a time, an end before the start, an unknown command, datum "lat", ical outside table and a
  // missing LOC are all usage errors.
  const std::vector<Geval> gevallen = {
      {{"info", "NERGENS"}, true, 1, "unknown location: NERGENS"},
      {{"extremes", "TSTA", "2027-13-01T00:00Z", "2027-01-02T00:00Z"}, true, 2, "bad time: 2027-13-01T00:00Z"},
      {{"extremes", "TSTA", "morgen", "2027-01-02T00:00Z"}, true, 2, "bad time: morgen"},
      {{"levels", "TSTA", "2027-01-03T00:00Z", "2027-01-02T00:00Z"}, true, 2, "the end lies before the start"},
      {{"--data-dir", "/nonexistent/kelvaro", "info", "TSTA"}, false, 1, "data directory not found: /nonexistent/kelvaro"},
      {{"--data-dir", "/tmp", "info", "TSTA"}, false, 1, "not a Kelvaro data directory"},
      {{"vertel"}, true, 2, "unknown command: vertel"},
      {{"info", "TSTA", "--datum", "lat"}, true, 2, "bad value for --datum: lat"},
      {{"info", "TSTA", "--format", "ical"}, true, 2, "--format csv and ical are for the table command"},
      {{"info"}, true, 2, "usage: kelvaro-cli info LOC"},
  };
  for (const Geval& g : gevallen) {
    const Uitvoer u = Voer(g.args, g.metDataMap);
    EXPECT_EQ(u.rc, g.rc) << g.tekst;
    EXPECT_EQ(u.uit, "") << g.tekst;
    // The message must start stderr right after the "kelvaro-cli: " prefix, and stdout must stay
    // empty.
    EXPECT_EQ(u.fout.rfind("kelvaro-cli: " + g.tekst, 0), 0u) << u.fout;
  }
}

// A station without tide files is a termination message of the model: the program ends
// with an error instead of answering for another station.
TEST_F(Cli, MissingTideDataIsAnError) {
  // This rewrites the file with its current content plus TLEEG, so entries appended earlier are
  // kept. TLEEG refers to GEENDATA, which no catalogue in this directory defines, and the addition
  // stays for later tests.
  Schrijf("Sublocaties.kvi", LeesAlles(sMap + "/Sublocaties.kvi") + "[TLEEG]\nNaam=Leeg\nReflocatie=GEENDATA\n"
                                                                       "Afleiding=TijdSchuif\nHW later=5\n");
  // The extremes call for TLEEG must fail with exit 1 and print nothing on stdout.
  const Uitvoer u = Voer({"extremes", "TLEEG", "2027-01-02T00:00Z", "2027-01-02T12:00Z"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_EQ(u.uit, "");
  EXPECT_NE(u.fout.find("kelvaro-cli: "), std::string::npos);
}

// Catalogue numbers beyond +-100,000 cm are not known: no passage level, never an overflowed sum.
// Entries of the cases below, added to the catalogues here (the cases above list them).
void VoegFoutieveEntriesToe() {
  // This runs at most once per process, so each section is appended a single time whichever of the
  // two calling tests runs first.
  static bool gedaan = false;
  if (gedaan) return;
  gedaan = true;
  auto voegToe = [](const std::string& naam, const std::string& extra) {
    std::ofstream(Cli::Pad(naam), std::ios::binary | std::ios::app) << extra;
  };
  // TDIEP has a depth near the 32-bit minimum. TBAD's reference contains a path, and TKRING refers
  // into the loop of LOOPA.
  voegToe("Ondieptes.kvi",
          "[TDIEP]\nNaam=Absurd diep\nReflocatie=TSTA\nDiepte=-2147483600\n"
          "[TBAD]\nNaam=Slechte verwijzing\nReflocatie=../TSTA\nDiepte=10\n"
          "[TKRING]\nNaam=Kring\nReflocatie=LOOPA\nDiepte=10\n");
  // LOOPA and LOOPB refer to each other, so following the chain never reaches a station.
  voegToe("Sublocaties.kvi",
          "[LOOPA]\nNaam=Kring A\nReflocatie=LOOPB\nAfleiding=TijdSchuif\nHW later=5\n"
          "[LOOPB]\nNaam=Kring B\nReflocatie=LOOPA\nAfleiding=TijdSchuif\nHW later=5\n");
  // The bridge height is the 32-bit minimum, -2147483648.
  voegToe("Bruggen.kvi", "[TLAAG]\nNaam=Absurde brug\nReflocatie=TSTA\nBrughoogte=-2147483648\n");
}

TEST_F(Cli, AbsurdCatalogueNumbersGiveNoPassageLevel) {
  VoegFoutieveEntriesToe();
  // With that height neither the clearance nor the maximum level to pass is given: both are null.
  Uitvoer u = Voer({"info", "TLAAG", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"bridge_clearance_cm\": null,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"max_level_to_pass_cm\": null,"), std::string::npos) << u.uit;
  // The near-minimum depth gives a null depth and no minimum level to pass.
  u = Voer({"info", "TDIEP", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"depth_cm\": null,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"min_level_to_pass_cm\": null,"), std::string::npos) << u.uit;
  u = Voer({"info", "TLAAG"});
  // The text form must not show any part of the raw number.
  EXPECT_EQ(u.uit.find("2147"), std::string::npos) << u.uit;
  // Without a passage level, "pass" ends with exit 1 and names the location.
  u = Voer({"crossings", "TLAAG", "pass", "2027-01-02T00:00Z", "2027-01-03T00:00Z"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.fout.find("no passage level known for TLAAG"), std::string::npos) << u.fout;
}

// "crossings LOC pass": the boat's passage level, as an independent sum gives it.
TEST_F(Cli, CrossingsAtThePassageLevel) {
  // Shallow: draught 30 + keel 20 - depth (-50 against NAP) = 100 cm NAP.
  Uitvoer pass = Voer({"crossings", "TOND", "pass", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--datum", "nap",
                       "--draught", "30", "--keel", "20", "--format", "json"});
  // The level 100 is worked out here, independently of the program. Both answers must be the same
  // JSON.
  Uitvoer vast = Voer({"crossings", "TOND", std::to_string(30 + 20 - (-50)), "2027-01-02T00:00Z",
                       "2027-01-03T00:00Z", "--datum", "nap", "--format", "json"});
  ASSERT_EQ(pass.rc, 0) << pass.fout;
  EXPECT_EQ(pass.uit, vast.uit);
  // Bridge: clearance 1200 - mast 1050 - clearance 100 = 50 cm NAP.
  pass = Voer({"crossings", "TBRUG", "pass", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--datum", "nap", "--mast",
               "1050", "--mast-clearance", "100", "--format", "json"});
  vast = Voer({"crossings", "TBRUG", "50", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--datum", "nap", "--format",
               "json"});
  ASSERT_EQ(pass.rc, 0) << pass.fout;
  EXPECT_EQ(pass.uit, vast.uit);
  // The non-empty check keeps the equality from passing with two empty lists.
  EXPECT_NE(pass.uit, "[]\n");
  // A station has no passage level, so "pass" fails with exit 1.
  EXPECT_EQ(Voer({"crossings", "TSTA", "pass", "2027-01-02T00:00Z", "2027-01-03T00:00Z"}).rc, 1);
}

// The crossings of the passage level lie where the station's cosine (100 cm, 12 hours, HW
// at 00:00 UTC) passes it: cos = 0.5 at 2, 10, 14 and 22 hours.
TEST_F(Cli, PassageCrossingsFollowTheCosine) {
  // Bridge 1200 − mast 1050 − clearance 100 = 50 cm NAP.
  const Uitvoer u = Voer({"crossings", "TBRUG", "pass", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--datum", "nap",
                          "--mast", "1050", "--mast-clearance", "100", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  // Minutes of the day of each "2027-01-02Thh:mmZ" in the answer.
  std::vector<int> gevonden;
  // After "2027-01-02T" the hour starts at offset 11 and the minute at 14. Instants on other
  // dates, such as 3-1, are not collected.
  for (std::size_t p = u.uit.find("2027-01-02T"); p != std::string::npos; p = u.uit.find("2027-01-02T", p + 1))
    gevonden.push_back(std::stoi(u.uit.substr(p + 11, 2)) * 60 + std::stoi(u.uit.substr(p + 14, 2)));
  // acos(0.5) = π/3, a sixth of the period, so t = 720/6 = 120 minutes after HW.
  const double t = std::acos(50.0 / 100) / (2 * M_PI) * 720;  // minutes after HW
  const double verwacht[] = {t, 720 - t, 720 + t, 1440 - t};
  ASSERT_EQ(gevonden.size(), 4u) << u.uit;
  // The crossings must be found to within one minute.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(gevonden[i], verwacht[i], 1.0) << u.uit;  // to the minute
}

// graph --kind bridge|depth draws the passage graphs; the kind must fit the location.
TEST_F(Cli, GraphKindBridgeAndDepth) {
  struct Geval {
    std::vector<std::string> args;
    int rc;
    std::string fout;
  };
  const std::string uit = sMap + "/soort.png";
  // Kinds that do not fit the location exit 1 and say what the kind needs. "brug" is no graph kind
  // and "depth" is no location kind, so both exit 2.
  const Geval gevallen[] = {
      {{"graph", "TBRUG", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "bridge", "--mast", "1050", "--out", uit},
       0, ""},
      {{"graph", "TOND", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "depth", "--draught", "30", "--out", uit},
       0, ""},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "bridge", "--out", uit}, 1,
       "needs a bridge"},
      {{"graph", "TBRUG", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "depth", "--out", uit}, 1,
       "needs a shallow"},
      {{"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "brug", "--out", uit}, 2, "--kind"},
      {{"locations", "--kind", "depth"}, 2, "--kind"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.args[1] + " " + g.args.back());
    // Removing the file first means the PNG check can only see a file written by this run.
    fs::remove(uit);
    const Uitvoer u = Voer(g.args);
    EXPECT_EQ(u.rc, g.rc) << u.fout;
    if (g.rc == 0) EXPECT_EQ(LeesAlles(uit).substr(0, 4), "\x89PNG");
    else EXPECT_NE(u.fout.find(g.fout), std::string::npos) << u.fout;
  }
}

// Outside the tide data nothing is made up; "--at=" is no time.
TEST_F(Cli, NowOutsideTheDataIsUnknown) {
  // 2030 lies past the last sample of 8-1-2027, so every value is null rather than extrapolated.
  Uitvoer u = Voer({"now", "TSTA", "--at", "2030-06-01T00:00Z", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "{\n  \"time\": \"2030-06-01T00:00Z\",\n  \"level\": null,\n  \"TijdTovHoogwaterStr\": null,\n"
                   "  \"Verval\": null,\n  \"RelVervalStr\": null,\n  \"DagenNaSpringtijStr\": null\n}\n");
  // 2026 lies before the first sample. The text shows "--" for the level and no HW state.
  u = Voer({"now", "TSTA", "--at", "2026-06-01T00:00Z"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit.find("HW"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("Waterstand: -- cm"), std::string::npos) << u.uit;
  // An empty value after "=" is refused as a usage error, exit 2.
  u = Voer({"now", "TSTA", "--at="});
  EXPECT_EQ(u.rc, 2);
  EXPECT_EQ(u.fout.rfind("kelvaro-cli: bad value for --at: ", 0), 0u) << u.fout;
}

// A reference chain that reaches no station names the loop or the bad reference and the
// entry, and the location is not answered for with another station's tide.
TEST_F(Cli, BrokenReferenceChainsAreNamed) {
  VoegFoutieveEntriesToe();
  struct Geval {
    const char* loc;
    std::vector<std::string> teksten;
  } gevallen[] = {
      {"LOOPA", {"LOOPA (Sublocaties.kvi)", "LOOPA -> LOOPB -> LOOPA"}},
      {"TKRING", {"TKRING (Ondieptes.kvi)", "TKRING -> LOOPA -> LOOPB -> LOOPA"}},
      {"TBAD", {"TBAD (Ondieptes.kvi)", "\"../TSTA\"", "Update now"}},
  };
  for (const auto& g : gevallen) {
    // --lang EN is given after Voer's own --lang NL.
    const Uitvoer u = Voer({"--lang", "EN", "info", g.loc});
    EXPECT_EQ(u.rc, 1) << g.loc;
    EXPECT_EQ(u.uit, "") << g.loc;
    for (const auto& t : g.teksten) EXPECT_NE(u.fout.find(t), std::string::npos) << g.loc << ": " << u.fout;
    // No "Missing file" message may appear for the entry or for the loop's members. The failure
    // must be named as a broken chain, not as absent tide files.
    EXPECT_EQ(u.fout.find("Missing file: " + std::string(g.loc)), std::string::npos) << u.fout;
    EXPECT_EQ(u.fout.find("Missing file: LOOP"), std::string::npos) << u.fout;
    EXPECT_NE(u.fout.find("kelvaro-cli: location cannot be used: " + std::string(g.loc)), std::string::npos);
  }
}

TEST_F(Cli, NeverWritesTheSettingsFile) {
  const std::string pad = sMap + "/Settings.kvi";
  const std::string voor = LeesAlles(pad);
  // Both the content and the write time are recorded, so even a rewrite with the same bytes would
  // be noticed.
  const auto tijd = fs::last_write_time(pad);
  // These options all carry values like those in the settings: graph, surge, draught, keel, mast,
  // clearance and language.
  Voer({"info", "TSTA", "--datum", "nap", "--graph", "astro", "--surge", "20", "--draught", "90", "--keel", "10",
        "--mast", "800", "--mast-clearance", "50", "--lang", "DE"});
  Voer({"now", "TSTA", "--at", "2027-01-03T00:00Z"});
  EXPECT_EQ(LeesAlles(pad), voor);
  EXPECT_EQ(fs::last_write_time(pad), tijd);
}

TEST(CliHelpers, IsoTimes) {
  ::setenv("TZ", "Europe/Amsterdam", 1);
  ::tzset();
  TDateTime t = 0;
  const TDateTime basis = EncodeDate(2027, 1, 1);
  struct Geval {
    const char* tekst;
    double minuten;  // from 1-1-2027 00:00 UTC
  };
  // "-0130" means UTC is 90 minutes later, so +90. Seconds count as fractions of a minute: 30 s is
  // 0.5. "+05" is an hours-only offset. Without an offset the time is local (+01:00 in January),
  // and a date alone is local midnight, 60 minutes before 00:00Z.
  for (const Geval& g : {Geval{"2027-01-01T00:00Z", 0}, Geval{"2027-01-01T01:00+01:00", 0},
                         Geval{"2027-01-01T00:00-0130", 90}, Geval{"2027-01-01T00:00:30Z", 0.5},
                         Geval{"2027-01-01T05:00+05", 0}, Geval{"2027-01-01T01:00", 0}, Geval{"2027-01-01", -60}}) {
    ASSERT_TRUE(cli::LeesIsoTijd(g.tekst, t)) << g.tekst;
    EXPECT_NEAR((t - basis) * 1440, g.minuten, 1e-6) << g.tekst;
  }
  // These are rejected: empty input, one-digit month and day, hour 24, 30 February, an unknown
  // zone letter, a one-digit offset, and an hour without minutes.
  for (const char* fout : {"", "2027-1-1T00:00Z", "2027-01-01T24:00Z", "2027-02-30T00:00Z", "2027-01-01T00:00Q",
                           "2027-01-01T00:00+1", "2027-01-01T00Z"})
    EXPECT_FALSE(cli::LeesIsoTijd(fout, t)) << fout;
}

TEST(CliHelpers, JsonAndIcalTexts) {
  EXPECT_EQ(cli::JsonTekst("a\"b\\c\n\x01\xC3\xA9\xFF"), "\"a\\\"b\\\\c\\n\\u0001\xC3\xA9\xEF\xBF\xBD\"");
  // Comma, semicolon, backslash and newline are escaped for iCalendar text.
  EXPECT_EQ(cli::IcalTekst("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
  // The line is 8 + 70 + 2 + 2 = 82 octets. It folds after 8 + 67 = 75 octets, and the rest
  // follows on a continuation line that starts with one space and ends with CRLF.
  const std::string lang = "SUMMARY:" + std::string(70, 'x') + "\xC3\xA9" + "yy";
  const std::string gevouwen = cli::IcalRegel(lang);
  EXPECT_EQ(gevouwen, "SUMMARY:" + std::string(67, 'x') + "\r\n " + std::string(3, 'x') + "\xC3\xA9" + "yy\r\n");
}

}  // namespace

// A station whose level data run on past its last extreme and start before its first one,
// as at the end (and start) of a year of tide data: HW +100 cm NAP at 00:00 and 12:00 UTC,
// LW -100 cm at 06:00 and 18:00, levels 1-1-2027 to 3-1-2027, extremes only from the LW of
// 1-1 06:00 to the LW of 3-1 06:00.
class CliDataRand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char sjabloon[] = "/tmp/kelvaro_cli_rand_XXXXXX";
    // Here mkdtemp returns the array in place, so its result must be copied into sMap before the
    // array goes out of scope.
    sMap = ::mkdtemp(sjabloon);
    // The other catalogues hold only their [ID] header, and the settings hold no boat section.
    const std::pair<const char*, const char*> bestanden[] = {
        {"Stations.kvi", "[ID]\nFileType=Stations\n[TRAND]\nNaam=Rand\nLat=53.40\nLon=6.20\nAltRef=-200\nAltRefNaam=LAT\n"},
        {"Sublocaties.kvi", "[ID]\nFileType=Sublocaties\n"},
        {"Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n"},
        {"Bruggen.kvi", "[ID]\nFileType=Bruggen\n"},
        {"Settings.kvi", "[UserInfo]\nRunStatus=0\n"},
    };
    for (const auto& [naam, inhoud] : bestanden) std::ofstream(sMap + "/" + naam, std::ios::binary) << inhoud;
    const TDateTime begin = EncodeDate(2027, 1, 1);
    std::vector<int16_t> standen;
    // This gives 3·144 = 432 samples, i = 0 … 431, the last at 3-1 23:50. So the levels run on
    // past the last extreme of 3-1 06:00.
    for (int i = 0; i < 3 * 144; ++i)
      standen.push_back(static_cast<int16_t>(std::lround(100 * std::cos(2 * M_PI * i / 72.0))));
    ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(sMap + "/TRAND.kvnt", begin, 10, standen));
    std::vector<TExtreemInfo> extrema;
    // k = 1 … 9 gives 9 extremes: from the LW at 1-1 06:00 to k = 9, 54 hours later, the LW at 3-1
    // 06:00. The HW of 1-1 00:00 is left out.
    for (int k = 1; k <= 9; ++k)
      extrema.push_back(TExtreemInfo{begin + k * 0.25, k % 2 ? seLW : seHW, k % 2 ? -100 : 100});
    ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(sMap + "/TRAND.kvxt", extrema));
  }
  static void TearDownTestSuite() { fs::remove_all(sMap); }
  static Uitvoer Voer(const std::vector<std::string>& args) {
    // A separate stderr file name keeps this suite apart from Cli.
    return test::VoerCli(" --data-dir " + Citeer(sMap) + " --lang NL", args,
                         sMap + "/../kelvaro_cli_rand_stderr_" + std::to_string(::getpid()));
  }
  static std::string sMap;
};
std::string CliDataRand::sMap;

// Where the data's extremes enclose the instant the tide state is given; past the last
// extreme (the next HW lies beyond the data) and before the first (the last HW lies before
// it) the level is known but the state is not.
TEST_F(CliDataRand, NowKnowsTheTideStateOnlyBetweenExtremes) {
  struct Geval {
    const char* at;
    const char* json;
  };
  // 03:00 on 1-1 lies before the first extreme, so the level 0 is known but the state is not. At
  // 07:00 the sample is 100·cos(7π/6) = -87, five hours before the 12:00 HW. On 3-1, 04:00 is
  // sample 312, 100·cos(2π/3) = -50, four hours after the 00:00 HW. 06:00 is the last extreme
  // itself and already gets no state. At 20:30 the sample is 411, 100·cos(4.45) = -26.
  const Geval gevallen[] = {
      {"2027-01-01T03:00Z", "\"level\": 0,\n  \"TijdTovHoogwaterStr\": null,\n  \"Verval\": null,\n"
                            "  \"RelVervalStr\": null,\n  \"DagenNaSpringtijStr\": null\n"},
      {"2027-01-01T07:00Z", "\"level\": -87,\n  \"TijdTovHoogwaterStr\": \"5:00h vóór HW\",\n  \"Verval\": 200,\n"},
      {"2027-01-03T04:00Z", "\"level\": -50,\n  \"TijdTovHoogwaterStr\": \"4:00h na HW\",\n  \"Verval\": 200,\n"},
      {"2027-01-03T06:00Z", "\"level\": -100,\n  \"TijdTovHoogwaterStr\": null,\n  \"Verval\": null,\n"},
      {"2027-01-03T20:30Z", "\"level\": -26,\n  \"TijdTovHoogwaterStr\": null,\n  \"Verval\": null,\n"
                            "  \"RelVervalStr\": null,\n  \"DagenNaSpringtijStr\": null\n"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.at);
    const Uitvoer u = Voer({"now", "TRAND", "--at", g.at, "--datum", "nap", "--format", "json"});
    ASSERT_EQ(u.rc, 0) << u.fout;
    EXPECT_NE(u.uit.find(g.json), std::string::npos) << u.uit;
  }
  // In text form an unknown state shows as "--" lines and as "Verval: -- cm".
  const Uitvoer u = Voer({"now", "TRAND", "--at", "2027-01-03T20:30Z", "--datum", "nap"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\nWaterstand: -26 cm NAP\n--\nVerval: -- cm\n--\n"), std::string::npos) << u.uit;
}
