// kelvaro-cli drying and graph --kind drying on a station with a regular 12-hour tide
// (HW +100 cm NAP at 00:00 and 12:00 UTC, LW -100 cm at 06:00 and 18:00), checked against
// the crossings of the cosine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/datetime.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"
#include "support_cli.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

class CliDroog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char sjabloon[] = "/tmp/kelvaro_cli_droog_XXXXXX";
    sMap = ::mkdtemp(sjabloon);
    std::ofstream(sMap + "/Stations.kvi") << "[ID]\nFileType=Stations\n"
                                             "[TSTA]\nNaam=Teststation\nLat=53.40\nLon=6.20\nArea=NL\nAltRef=-200\nAltRefNaam=LAT\n";
    for (const char* c : {"Sublocaties", "Ondieptes", "Bruggen"})
      std::ofstream(sMap + "/" + c + ".kvi") << "[ID]\nFileType=" << c << "\n";
    ASSERT_TRUE(test::SchrijfCosinusStation(sMap));
  }
  static void TearDownTestSuite() { fs::remove_all(sMap); }
  static test::Uitvoer Voer(const std::vector<std::string>& args) {
    return test::VoerCli(" --data-dir " + test::Citeer(sMap) + " --lang EN --datum nap --graph astro", args,
                         sMap + "/../kelvaro_cli_droog_stderr_" + std::to_string(::getpid()));
  }
  // "hh:mm" UTC of a crossing `uren` hours after 2 January 00:00 UTC.
  static std::string Om(double uren) {
    const long m = static_cast<long>(std::floor(uren * 60));  // the last minute before the crossing
    char b[32];
    std::snprintf(b, sizeof b, "2027-01-02T%02ld:%02ldZ", m / 60, m % 60);
    return b;
  }
  // The event at the crossing (to the minute, whole-cm levels may move it by one).
  static bool HeeftGebeurtenis(const std::string& uit, double uren, const std::string& soort) {
    for (double d : {-1.0 / 60, 0.0, 1.0 / 60})
      if (uit.find("{\"time\": \"" + Om(uren + d) + "\", \"kind\": \"" + soort + "\"}") != std::string::npos) return true;
    return false;
  }
  static double Na(double niveau) { return std::acos(niveau / 100.0) / (2 * M_PI) * 12; }
  static std::string sMap;
};
std::string CliDroog::sMap;

TEST_F(CliDroog, FromAnInstantAndFromADuration) {
  // Grounding at 40 cm on the falling tide with 70 cm draught: bottom -30.
  test::Uitvoer u = Voer({"drying", "TSTA", "--at", Om(Na(40) + 1.0 / 60), "--draught", "70", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"tide\": \"falling\""), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"bottom_level\": -30"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"grounding_level\": 40"), std::string::npos) << u.uit;
  EXPECT_TRUE(HeeftGebeurtenis(u.uit, Na(-30), "dry")) << u.uit;
  EXPECT_TRUE(HeeftGebeurtenis(u.uit, 12 - Na(-30), "water-returns")) << u.uit;
  EXPECT_TRUE(HeeftGebeurtenis(u.uit, 12 - Na(40), "afloat")) << u.uit;
  // Three hours dry around 06:00: the lowest bottom that stays dry longer.
  u = Voer({"drying", "TSTA", "--at", "2027-01-02T06:00Z", "--duration", "180", "--draught", "70", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  int verwacht = -100;
  while (12 - 2 * Na(verwacht) <= 3) ++verwacht;
  const auto p = u.uit.find("\"bottom_level\": ");
  ASSERT_NE(p, std::string::npos) << u.uit;
  EXPECT_NEAR(std::stoi(u.uit.substr(p + 16)), verwacht, 2) << u.uit;
  // Not reachable: a message and a non-zero exit.
  u = Voer({"drying", "TSTA", "--at", "2027-01-02T06:00Z", "--duration", "715", "--format", "json"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.uit.find("\"message\": \"This dry time cannot be reached with this tide\""), std::string::npos) << u.uit;
  // With the tide an hour later everything moves an hour.
  u = Voer({"drying", "TSTA", "--at", Om(Na(40) + 1 + 1.0 / 60), "--tide-delay", "60", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_TRUE(HeeftGebeurtenis(u.uit, 1 + Na(-30), "dry")) << u.uit;
  EXPECT_TRUE(HeeftGebeurtenis(u.uit, 13 - Na(40), "afloat")) << u.uit;
  // Outside the data: a failure, not numbers.
  u = Voer({"drying", "TSTA", "--at", "2026-01-02T06:00Z"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.fout.find("No water level known"), std::string::npos) << u.fout;
}

TEST_F(CliDroog, GraphOfTheKindDrying) {
  const std::string pad = sMap + "/d.png";
  const test::Uitvoer u = Voer({"graph", "TSTA", "2027-01-02T00:00Z", "2027-01-03T00:00Z", "--kind", "drying", "--at",
                                "2027-01-02T02:30Z", "--size", "800x400", "--out", pad});
  ASSERT_EQ(u.rc, 0) << u.fout;
  const std::string inhoud = test::LeesAlles(pad);
  ASSERT_GE(inhoud.size(), 8u);
  EXPECT_EQ(inhoud.substr(0, 4), "\x89PNG");
  if (const char* map = std::getenv("KELVARO_SHOTS")) {
    fs::create_directories(map);
    fs::copy_file(pad, std::string(map) + "/cli_drying.png", fs::copy_options::overwrite_existing);
    Voer({"graph", "TSTA", "2027-01-01T00:00Z", "2027-01-08T00:00Z", "--kind", "drying", "--at", "2027-01-03T02:30Z",
          "--tide-delay", "30", "--size", "1920x600", "--out", std::string(map) + "/cli_drying_7d.png"});
  }
}

}  // namespace
