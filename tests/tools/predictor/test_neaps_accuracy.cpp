// Accuracy against an independent implementation: @neaps/tide-predictor, fed with exactly
// the constituents of data/ticon_stations.json, over a full year at five stations
// (a German one, and two with double low waters).
//
// Both sides are compared before any rounding: neaps gives the harmonic sum unrounded
// (metres, converted to cm by the script), and our levels are taken unrounded minus the
// station's mean level. Published values are rounded to the minute and the centimetre;
// comparing the exact values keeps rounding at a .5 boundary from showing as a 1-unit
// difference. The published (rounded) extremes are then checked against the exact ones
// within the rounding itself.
//
// neaps reports every extreme of the curve except those within 1 cm of a neighbour;
// for stations with a strong quarter-diurnal tide it keeps the small intermediate high
// waters. We therefore compare neaps's list with our complete list of extremes (before
// the one-low-water-per-tide reduction); the published list is a subset of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support_predictor.h"

using namespace kelvaro;
using namespace kelvaro::testhulp;
namespace fs = std::filesystem;

namespace {

// Installs @neaps/tide-predictor into <build>/neaps once; the module path, or empty.
std::string NeapsModule(std::string& waarom) {
  const fs::path prefix = fs::path(KELVARO_BINARY_DIR) / "neaps";
  const fs::path module = prefix / "node_modules/@neaps/tide-predictor/dist/index.js";
  if (fs::exists(module)) return module.string();
  if (std::system("command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1") != 0) {
    waarom = "node/npm not available";
    return {};
  }
  fs::create_directories(prefix);
  const std::string cmd = "npm install --silent --no-audit --no-fund --prefix '" + prefix.string() +
                          "' @neaps/tide-predictor@0.11.0 > '" + (prefix / "npm.log").string() + "' 2>&1";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(module)) {
    waarom = "npm install failed, see " + (prefix / "npm.log").string();
    return "!";
  }
  return module.string();
}

struct NeapsStation {
  std::vector<double> niveaus;  // cm, from the start every 10 minutes
  std::vector<TRuwExtreem> extremen;
};

std::map<std::string, NeapsStation> LeesNeaps(const std::string& pad) {
  std::map<std::string, NeapsStation> uit;
  std::ifstream in(pad);
  std::string regel;
  NeapsStation* huidig = nullptr;
  while (std::getline(in, regel)) {
    if (regel.size() < 3) continue;
    if (regel[0] == 'S') {
      huidig = &uit[regel.substr(2)];
    } else if (regel[0] == 'L' && huidig) {
      huidig->niveaus.push_back(std::strtod(regel.c_str() + 2, nullptr));
    } else if (regel[0] == 'E' && huidig) {
      long long ms = 0;
      char soort = 0;
      double niveau = 0;
      if (std::sscanf(regel.c_str() + 2, "%lld %c %lf", &ms, &soort, &niveau) == 3)
        huidig->extremen.push_back({UnixNaarDatumTijd(ms / 1000.0), soort == 'H', niveau});
    }
  }
  return uit;
}

const TRuwExtreem* Dichtstbij(const std::vector<TRuwExtreem>& lijst, TDateTime t, bool hoog) {
  const TRuwExtreem* beste = nullptr;
  for (const auto& e : lijst)
    if (e.Hoog == hoog && (!beste || std::fabs(e.Tijdstip - t) < std::fabs(beste->Tijdstip - t))) beste = &e;
  return beste;
}

}  // namespace

TEST(NeapsAccuracy, FullYearAtFiveStations) {
  std::string waarom;
  const std::string module = NeapsModule(waarom);
  if (module.empty()) GTEST_SKIP() << waarom;
  ASSERT_NE(module, "!") << waarom;

  const std::vector<std::string> ids{"EEMSHVN", "HOEKVHLD", "DORDT", "VLISSGN", "DE__509A"};
  std::string lijst;
  for (const auto& id : ids) lijst += (lijst.empty() ? "" : ",") + id;
  TijdelijkeMap map;
  const std::string uitvoer = map / "neaps.txt";
  const std::string cmd = "node '" + std::string(KELVARO_SOURCE_DIR) + "/tests/tools/predictor/neaps_predict.mjs' '" +
                          module + "' '" + KELVARO_SOURCE_DIR + "/data/ticon_stations.json' " +
                          "2027-01-01T00:00:00Z 2028-01-01T00:00:00Z " + lijst + " > '" + uitvoer + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const auto neaps = LeesNeaps(uitvoer);

  const TDateTime van = EncodeDate(2027, 1, 1), tot = EncodeDate(2028, 1, 1);
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    const auto& st = Station(id);
    ASSERT_TRUE(neaps.count(id));
    const NeapsStation& n = neaps.at(id);
    ASSERT_GE(n.niveaus.size(), 365u * 144u);
    TGetijVoorspeller v;
    ASSERT_TRUE(MaakVoorspeller(st, v));

    // Levels: every 10 minutes of the year.
    std::vector<double> eigen;
    v.Reeks(van, 10, n.niveaus.size(), eigen);
    double maxVerschil = 0;
    for (std::size_t k = 0; k < eigen.size(); ++k)
      maxVerschil = std::max(maxVerschil, std::fabs(eigen[k] - st.MslCm - n.niveaus[k]));
    EXPECT_LT(maxVerschil, 1.0) << "cm";
    RecordProperty(id + "_max_level_diff_cm", std::to_string(maxVerschil));

    // Extremes: every neaps extreme is one of ours within 1 minute and 1 cm ...
    const auto ruw = v.RuweExtremen(van, tot);
    ASSERT_GE(n.extremen.size(), 1400u);
    double maxDt = 0, maxDh = 0;
    for (const auto& e : n.extremen) {
      const TRuwExtreem* m = Dichtstbij(ruw, e.Tijdstip, e.Hoog);
      ASSERT_NE(m, nullptr);
      maxDt = std::max(maxDt, std::fabs(m->Tijdstip - e.Tijdstip) * 1440.0);
      maxDh = std::max(maxDh, std::fabs(m->Niveau - st.MslCm - e.Niveau));
    }
    EXPECT_LT(maxDt, 1.0) << "minutes";
    EXPECT_LT(maxDh, 1.0) << "cm";
    // ... and each of ours that neaps lacks lies within 1 cm of a neighbour (neaps's filter).
    for (std::size_t i = 0; i < ruw.size(); ++i) {
      const TRuwExtreem* m = Dichtstbij(n.extremen, ruw[i].Tijdstip, ruw[i].Hoog);
      if (m && std::fabs(m->Tijdstip - ruw[i].Tijdstip) * 1440.0 < 1.0) continue;
      double prominentie = 1e9;
      if (i > 0) prominentie = std::min(prominentie, std::fabs(ruw[i].Niveau - ruw[i - 1].Niveau));
      if (i + 1 < ruw.size()) prominentie = std::min(prominentie, std::fabs(ruw[i].Niveau - ruw[i + 1].Niveau));
      EXPECT_LT(prominentie, 1.5) << "extreme at " << UtcIsoTekst(ruw[i].Tijdstip) << " missing in neaps";
    }

    // The published extremes are ours, rounded: each within half a minute and half a
    // centimetre (plus float noise) of the exact one, and within 1 minute / 1 cm of
    // neaps's wherever neaps kept that extreme (it drops one of a double low water
    // whose two lows differ by less than 1 cm; that case is covered above).
    std::size_t inNeaps = 0;
    const auto gepubliceerd = v.Extremen(van, tot);
    for (const auto& e : gepubliceerd) {
      const TRuwExtreem* m = Dichtstbij(ruw, e.Tijdstip, e.SoortExtreem == seHW);
      ASSERT_NE(m, nullptr);
      EXPECT_LE(std::fabs(m->Tijdstip - e.Tijdstip) * 1440.0, 0.5 + 1e-6) << UtcIsoTekst(e.Tijdstip);
      EXPECT_LE(std::fabs(m->Niveau - e.Waterstand), 0.5 + 1e-6) << UtcIsoTekst(e.Tijdstip);
      const TRuwExtreem* x = Dichtstbij(n.extremen, e.Tijdstip, e.SoortExtreem == seHW);
      if (!x || std::fabs(x->Tijdstip - e.Tijdstip) * 1440.0 > 1.0) continue;
      ++inNeaps;
      EXPECT_LE(std::fabs(x->Niveau + st.MslCm - e.Waterstand), 1.0) << UtcIsoTekst(e.Tijdstip);
    }
    EXPECT_GE(inNeaps * 100, gepubliceerd.size() * 99);
    std::printf(
        "%-9s levels max |diff| %.4f cm; extremes max |dt| %.3f min, max |dh| %.4f cm (%zu neaps, %zu ours, "
        "%zu published, %zu of them in neaps)\n",
        id.c_str(), maxVerschil, maxDt, maxDh, n.extremen.size(), ruw.size(), gepubliceerd.size(), inNeaps);
  }
}
