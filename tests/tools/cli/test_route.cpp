// kelvaro-cli route on a station with a regular 12-hour tide (HW +100 cm NAP at 00:00 and
// 12:00 UTC, LW -100 cm at 06:00 and 18:00) and waypoints due north of it, so that every leg
// is a whole number of nautical miles along a meridian. The windows are worked out from the
// cosine itself, minute by minute, and compared with the program's (to a minute or two: the
// program follows the 10-minute series of whole centimetres).
//
// With draught 150, keel clearance 0, mast 600 and mast clearance 50 (levels against NAP):
//   S1   6 NM north, depth 150: passable while the water stands above 0 (HW +-2:59)
//   S2  24 NM north, depth 100: above 50 (HW +-1:59)
//   SD   6 NM north, depth 150, tide one hour later than the station (time shift 60 min)
//   SX  12 NM north, no sounding: unknown
//   B1  12 NM north, clearance 740: passable while the water stands at or below 90
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/datetime.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"
#include "support_cli.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

struct TPunt {
  std::string id;
  double uurLater;  // the tide runs this much later than the station's
  int modus;        // -1 none, 0 shallow (above niveau), 1 bridge (at or below niveau), 2 unknown
  int niveau;
};

const std::map<std::string, TPunt> kPunten = {
    {"TSTA", {"TSTA", 0, -1, 0}}, {"S1", {"S1", 0, 0, 0}},    {"S2", {"S2", 0, 0, 50}},
    {"SD", {"SD", 1, 0, 0}},      {"SX", {"SX", 0, 2, 0}},    {"B1", {"B1", 0, 1, 90}}};

// The level of the cosine, whole cm, `uren` hours after 1 January 00:00 UTC.
int Stand(double uren) { return static_cast<int>(std::lround(100 * std::cos(2 * M_PI * uren / 12))); }

struct TVenster {
  int eerste, laatste, beste;  // minutes after the period's start
  std::string openBij, sluitBij;
  std::vector<int> marges;  // per constrained waypoint, in route order
};

struct TVerwacht {
  std::vector<TVenster> vensters;
  int ja = 0, nee = 0, onbekend = 0;
};

// Minute by minute from the formula. route: ids; uren: arrival of each after departure (h);
// van: the period's start in hours after 1 January 00:00 UTC.
TVerwacht Reken(const std::vector<std::string>& route, const std::vector<double>& uren, double van, int minuten) {
  TVerwacht v;
  auto staat = [&](std::size_t i, int k, int& marge) {
    const TPunt& p = kPunten.at(route[i]);
    marge = 1 << 30;
    if (p.modus < 0) return 0;
    if (p.modus == 2) return 2;
    const int w = Stand(van + k / 60.0 + uren[i] - p.uurLater);
    marge = p.modus == 0 ? w - p.niveau : p.niveau - w;
    return (p.modus == 0 ? w > p.niveau : w <= p.niveau) ? 0 : 1;
  };
  auto route1 = [&](int k, int* dicht) {
    int s = 0;
    for (std::size_t i = 0; i < route.size(); ++i) {
      int m;
      const int si = staat(i, k, m);
      if (si != 0 && dicht && *dicht < 0) *dicht = static_cast<int>(i);
      if (si == 1) s = 1;
      else if (si == 2 && s == 0) s = 2;
    }
    return s;
  };
  int begin = -1;
  for (int k = 0; k <= minuten; ++k) {
    const int s = k < minuten ? route1(k, nullptr) : 1;
    if (k < minuten) (s == 0 ? v.ja : s == 1 ? v.nee : v.onbekend)++;
    if (s == 0 && begin < 0) begin = k;
    if (s != 0 && begin >= 0) {
      TVenster w{begin, k - 1, begin, "", "", {}};
      int d = -1;
      if (begin > 0) route1(begin - 1, &d), w.openBij = d >= 0 ? route[static_cast<size_t>(d)] : "";
      d = -1;
      if (k < minuten) route1(k, &d), w.sluitBij = d >= 0 ? route[static_cast<size_t>(d)] : "";
      int beste = -(1 << 30);
      for (int j = begin; j < k; ++j) {
        int kleinste = 1 << 30, m;
        for (std::size_t i = 0; i < route.size(); ++i) staat(i, j, m), kleinste = std::min(kleinste, m);
        if (kleinste > beste) beste = kleinste, w.beste = j;
      }
      for (std::size_t i = 0; i < route.size(); ++i) {
        int m;
        staat(i, w.beste, m);
        if (kPunten.at(route[i]).modus >= 0) w.marges.push_back(m);
      }
      v.vensters.push_back(w);
      begin = -1;
    }
  }
  return v;
}

int MinutenNa(const std::string& iso, double vanUur) {
  // "2027-01-DDThh:mmZ"
  const int dag = std::stoi(iso.substr(8, 2)), uur = std::stoi(iso.substr(11, 2)), min = std::stoi(iso.substr(14, 2));
  return static_cast<int>(std::lround(((dag - 1) * 24 + uur) * 60 + min - vanUur * 60));
}

class CliRoute : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char sjabloon[] = "/tmp/kelvaro_cli_route_XXXXXX";
    sMap = ::mkdtemp(sjabloon);
    std::ofstream(sMap + "/Stations.kvi") << "[ID]\nFileType=Stations\n"
                                             "[TSTA]\nNaam=Teststation\nLat=53.0\nLon=5.0\nArea=NL\nAltRef=-200\nAltRefNaam=LAT\n";
    std::ofstream(sMap + "/Sublocaties.kvi") << "[ID]\nFileType=Sublocaties\n";
    std::ofstream(sMap + "/Ondieptes.kvi")
        << "[ID]\nFileType=Ondieptes\n"
           "[S1]\nNaam=Eerste drempel\nLat=53.1\nLon=5.0\nDiepte=150\nReflocatie=TSTA\n"
           "[S2]\nNaam=Tweede drempel\nLat=53.4\nLon=5.0\nDiepte=100\nReflocatie=TSTA\n"
           "[SD]\nNaam=Later gat\nLat=53.1\nLon=5.0\nDiepte=150\nReflocatie=TSTA\nAfleiding=TijdSchuif\n"
           "HW later=60\nLW later=60\n"
           "[SX]\nNaam=Onbekend gat\nLat=53.2\nLon=5.0\nReflocatie=TSTA\n"
           "[KAPOT]\nNaam=Kapot gat\nLat=53.2\nLon=5.0\nDiepte=100\nReflocatie=NERGENS\n";
    std::ofstream(sMap + "/Bruggen.kvi") << "[ID]\nFileType=Bruggen\n"
                                            "[B1]\nNaam=Klapbrug\nLat=53.2\nLon=5.0\nBrughoogte=740\nReflocatie=TSTA\n";
    ASSERT_TRUE(test::SchrijfCosinusStation(sMap));
  }
  static void TearDownTestSuite() { fs::remove_all(sMap); }
  static test::Uitvoer Voer(const std::vector<std::string>& args) {
    return test::VoerCli(" --data-dir " + test::Citeer(sMap) +
                             " --lang EN --datum nap --graph astro --draught 150 --keel 0 --mast 600 --mast-clearance 50",
                         args, sMap + "/../kelvaro_cli_route_stderr_" + std::to_string(::getpid()));
  }
  static std::string sMap;
};
std::string CliRoute::sMap;

struct TGeval {
  const char* naam;
  std::vector<std::string> route;
  std::vector<std::string> extra;  // further arguments
  std::vector<double> uren;        // arrival of each waypoint after departure (h), by hand
  const char* van;                 // period (UTC, on 2 January)
  const char* tot;
};

TEST_F(CliRoute, WindowsAsWorkedOutFromTheCosine) {
  const std::vector<TGeval> gevallen = {
      // One shallow an hour away: windows around HW - 1 h.
      {"one shallow", {"TSTA", "S1"}, {}, {0, 1}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // S1 an hour away wants HW +-3 h, S2 four hours away HW +-2 h: only 08:01-09:59 overlap
      // (opened by S1, closed by S2).
      {"two shallows", {"TSTA", "S1", "S2"}, {}, {0, 1, 4}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // The bridge two hours away is shut from 50 min before to 50 min after HW: it splits
      // each window of S1.
      {"bridge at HW", {"TSTA", "S1", "B1"}, {}, {0, 1, 2}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // Two hours at the station before leaving: S1 is reached three hours after departure.
      {"stay", {"TSTA", "S1"}, {"--stay", "Teststation=120"}, {0, 3}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // A period of 30 minutes for a route of four hours: one window over all of it.
      {"short period", {"TSTA", "S1", "S2"}, {}, {0, 1, 4}, "2027-01-02T08:30Z", "2027-01-02T09:00Z"},
      {"short period, closing", {"TSTA", "S1", "S2"}, {}, {0, 1, 4}, "2027-01-02T09:30Z", "2027-01-02T10:30Z"},
      // A leg given as 12 NM instead of the 6 NM of the chart: two hours.
      {"leg given", {"TSTA", "S1"}, {"--legs", "12"}, {0, 2}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // The derived shallow's tide runs an hour late: its windows an hour later than S1's.
      {"derived tide delay", {"TSTA", "SD"}, {}, {0, 1}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      // Unknown sounding: nothing is passable; where S1 is shut the route is shut.
      {"unknown sounding", {"TSTA", "SX"}, {}, {0, 2}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
      {"unknown and shut", {"TSTA", "S1", "SX"}, {}, {0, 1, 2}, "2027-01-02T00:00Z", "2027-01-03T00:00Z"},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    std::string lijst;
    for (const std::string& p : g.route) lijst += (lijst.empty() ? "" : ",") + p;
    std::vector<std::string> args = {"route", lijst, g.van, g.tot, "--speed", "6", "--format", "json"};
    args.insert(args.end(), g.extra.begin(), g.extra.end());
    const test::Uitvoer u = Voer(args);
    ASSERT_EQ(u.rc, 0) << u.fout;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(u.uit.c_str()).HasParseError()) << u.uit;
    const double vanUur = MinutenNa(g.van, 0) / 60.0;
    const int minuten = MinutenNa(g.tot, vanUur) + 1;
    const TVerwacht v = Reken(g.route, g.uren, vanUur, minuten);
    ASSERT_EQ(d["departures"].GetInt(), minuten);
    // The arrivals of the waypoints (legs from the positions, or given).
    for (std::size_t i = 0; i < g.route.size(); ++i)
      EXPECT_NEAR(d["waypoints"][static_cast<unsigned>(i)]["arrival_after_min"].GetDouble(), g.uren[i] * 60, 0.05) << i;
    EXPECT_NEAR(d["passable_minutes"].GetInt(), v.ja, 8) << u.uit;
    EXPECT_NEAR(d["not_passable_minutes"].GetInt(), v.nee, 8) << u.uit;
    EXPECT_EQ(d["unknown_minutes"].GetInt(), v.onbekend) << u.uit;
    const auto& w = d["windows"];
    ASSERT_EQ(w.Size(), v.vensters.size()) << u.uit;
    for (unsigned i = 0; i < w.Size(); ++i) {
      const TVenster& e = v.vensters[i];
      EXPECT_NEAR(MinutenNa(w[i]["first_departure"].GetString(), vanUur), e.eerste, 2) << u.uit;
      EXPECT_NEAR(MinutenNa(w[i]["last_departure"].GetString(), vanUur), e.laatste, 2) << u.uit;
      EXPECT_EQ(w[i]["start_closed_by"].IsNull() ? "" : w[i]["start_closed_by"].GetString(), e.openBij) << u.uit;
      EXPECT_EQ(w[i]["end_closed_by"].IsNull() ? "" : w[i]["end_closed_by"].GetString(), e.sluitBij) << u.uit;
      EXPECT_NEAR(MinutenNa(w[i]["best_departure"].GetString(), vanUur), e.beste, 3) << u.uit;
      std::size_t m = 0;
      for (const auto& p : w[i]["waypoints"].GetArray()) {
        if (p["margin_cm"].IsNull()) continue;
        ASSERT_LT(m, e.marges.size());
        EXPECT_NEAR(p["margin_cm"].GetInt(), e.marges[m++], 2) << u.uit;
      }
      EXPECT_EQ(m, e.marges.size());
    }
  }
}

TEST_F(CliRoute, HandWorkedFigures) {
  // Two shallows: the one window around the HW of 12:00 runs from 08:01 to 09:59.
  test::Uitvoer u = Voer({"route", "TSTA,S1,S2", "2027-01-02T06:00Z", "2027-01-02T12:00Z", "--speed", "6", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("\"first_departure\": \"2027-01-02T08:0"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"last_departure\": \"2027-01-02T09:5"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"start_closed_by\": \"S1\", \"end_closed_by\": \"S2\""), std::string::npos) << u.uit;
  // The computed legs: 6 and 18 NM along the meridian.
  EXPECT_NE(u.uit.find("\"leg_nm\": 6,"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("\"leg_nm\": 18,"), std::string::npos) << u.uit;
  // Text: the unknown depth is named, and the route is not called passable.
  u = Voer({"route", "TSTA,SX", "2027-01-02T06:00Z", "2027-01-02T12:00Z", "--speed", "6"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("depth unknown"), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("No departure window."), std::string::npos) << u.uit;
  EXPECT_NE(u.uit.find("passable 0 min"), std::string::npos) << u.uit;
}

TEST_F(CliRoute, BadInputIsOneLineAndExitTwo) {
  std::string vijftig = "TSTA";
  for (int i = 0; i < 50; ++i) vijftig += ",S1";
  const std::vector<std::pair<std::vector<std::string>, const char*>> gevallen = {
      {{"route", "TSTA,NERGENS", "2027-01-02", "2027-01-03", "--speed", "6"}, "unknown location in the route: NERGENS"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03", "--speed", "0"}, "speed must lie above 0"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03", "--speed", "-4"}, "speed must lie above 0"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03"}, "route needs --speed"},
      {{"route", "TSTA", "2027-01-02", "2027-01-03", "--speed", "6"}, "at least two waypoints"},
      {{"route", "TSTA,S1", "2027-01-03", "2027-01-02", "--speed", "6"}, "the end lies before the start"},
      {{"route", vijftig, "2027-01-02", "2027-01-03", "--speed", "6"}, "at most 50 waypoints (51 given)"},
      {{"route", "TSTA,S1,S2", "2027-01-02", "2027-01-03", "--speed", "6", "--legs", "3"}, "one leg length per leg"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03", "--speed", "6", "--legs", "x"}, "bad leg length: x"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03", "--speed", "6", "--stay", "S2=10"}, "--stay names no waypoint"},
      {{"route", "TSTA,S1", "2027-01-02", "2027-01-03", "--speed", "6", "--stay", "S1=-5"}, "bad value for --stay"},
  };
  // A waypoint whose reference reaches no station: not planned on the fallback's tide.
  const test::Uitvoer kapot = Voer({"route", "TSTA,KAPOT", "2027-01-02", "2027-01-03", "--speed", "6"});
  EXPECT_EQ(kapot.rc, 1) << kapot.fout;
  EXPECT_TRUE(kapot.uit.empty()) << kapot.uit;
  EXPECT_NE(kapot.fout.find("a waypoint of the route cannot be used"), std::string::npos) << kapot.fout;
  for (const auto& [args, tekst] : gevallen) {
    const test::Uitvoer u = Voer(args);
    EXPECT_EQ(u.rc, 2) << tekst;
    EXPECT_TRUE(u.uit.empty()) << u.uit;
    EXPECT_NE(u.fout.find(tekst), std::string::npos) << u.fout;
    EXPECT_EQ(u.fout.rfind("kelvaro-cli: ", 0), 0u) << u.fout;
  }
}

}  // namespace
