// Selecting a location and computing one 30-day graph, on a generated data set of two
// years at 10 minutes per station (written with the level and extremes writers into a
// temporary data directory).
//
//   BM_SelecteerStation          SetLocatieID of a station: catalogue lookup, .kvxt,
//                                .kvnt, .kvna and the actual extremes
//   BM_Grafiek30Dagen/<kind>     WaterstandRij at 10 minutes plus MatchWaterLevel over
//                                30 days, for a station and each derivation kind
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 730;

// Two constituents: the principal lunar (12.42 h) and solar (12 h) semi-diurnal tides,
// which give a spring-neap cycle of about 14.8 days.
double Getij(TDateTime t, double fase) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206 + fase) + 35 * std::cos(2 * M_PI * uren / 12.0 + fase);
}

void SchrijfStation(const std::string& map, const std::string& id, double fase) {
  std::vector<int16_t> standen(kDagen * 144);
  for (size_t i = 0; i < standen.size(); ++i)
    standen[i] = static_cast<int16_t>(std::lround(Getij(kBegin + i * 10 * kMinuut, fase)));
  TWaterStanden::SchrijfKvnBestand(map + id + ".kvnt", kBegin, 10, standen);

  std::vector<TExtreemInfo> extrema;
  const int minuten = kDagen * 1440;
  auto w = [&](int i) { return Getij(kBegin + i * kMinuut, fase); };
  double vorige = w(0), huidige = w(1);
  for (int i = 1; i + 1 < minuten; ++i) {
    const double volgende = w(i + 1);
    const bool hw = huidige > vorige && huidige >= volgende;
    const bool lw = huidige < vorige && huidige <= volgende;
    if ((hw || lw) && (extrema.empty() || extrema.back().SoortExtreem != (hw ? seHW : seLW))) {
      extrema.push_back(TExtreemInfo{kBegin + i * kMinuut, hw ? seHW : seLW, static_cast<int32_t>(std::lround(huidige))});
    }
    vorige = huidige;
    huidige = volgende;
  }
  TExtrema::SchrijfKvxtBestand(map + id + ".kvxt", extrema);

  // Actual levels of the last 30 days of the first year.
  std::vector<int16_t> actueel(30 * 144);
  const TDateTime van = kBegin + 335;
  for (size_t i = 0; i < actueel.size(); ++i)
    actueel[i] = static_cast<int16_t>(std::lround(Getij(van + i * 10 * kMinuut, fase) + 15));
  TWaterStanden::SchrijfKvnBestand(map + id + ".kvna", van, 10, actueel);
}

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// The data directory, made once for all benchmarks and removed at exit.
const std::string& DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_locaties");
  static const std::string map = [] {
    const std::string m = tijdelijk.Pad() + "/";
    SchrijfStation(m, "EEMSHVN", 0.0);
    SchrijfStation(m, "NOORD", 0.7);
    SchrijfStation(m, "ZUID", 1.9);
    Schrijf(m + "Stations.kvi",
            "[ID]\nFileType=Stations\n"
            "[EEMSHVN]\nNaam=Eemshaven\nLat=53.45\nLon=6.83\nAltRef=-200\nAltRefNaam=LAT\nActuals=JA\n"
            "[NOORD]\nNaam=Noord\nLat=53.3\nLon=5.2\nAltRef=-180\nAltRefNaam=LAT\nActuals=JA\n"
            "[ZUID]\nNaam=Zuid\nLat=51.9\nLon=4.1\nAltRef=-150\nAltRefNaam=LAT\nActuals=JA\n");
    Schrijf(m + "Sublocaties.kvi",
            "[ID]\nFileType=Sublocaties\n"
            "[SCHUIF]\nNaam=Schuif\nLat=53.35\nLon=5.3\nAfleiding=TijdSchuif\nReflocatie=NOORD\nHW later=25\nLW later=35\n"
            "[HWLW]\nNaam=HwLw\nLat=53.36\nLon=5.4\nAfleiding=Van HwLW\nReflocatie=NOORD\n"
            "HW later 2-14=30\nHW later 8-20=50\nLW later 2-14=40\nLW later 8-20=70\n"
            "HW spring hoger=15\nHW doodtij hoger=5\nLW spring hoger=-10\nLW doodtij hoger=-4\nTij later=5\n"
            "[NIVEAUS]\nNaam=Niveaus\nLat=53.37\nLon=5.5\nAfleiding=Van niveaus\nReflocatie=NOORD\n"
            "HW later 2-14=20\nHW later 8-20=45\nLW later 2-14=30\nLW later 8-20=60\n"
            "HW spring hoger=12\nHW doodtij hoger=6\nLW spring hoger=-8\nLW doodtij hoger=-2\n");
    Schrijf(m + "Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n");
    Schrijf(m + "Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(map, ec);
    });
    return m;
  }();
  return map;
}

void BM_SelecteerStation(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("NOORD");
  bool zuid = true;
  for (auto _ : state) {
    loc.SetLocatieID(zuid ? "ZUID" : "NOORD");
    zuid = !zuid;
    benchmark::DoNotOptimize(loc.TijdEind());
  }
  if (loc.AstroExtrema().AantalExtrema() < 1000 || loc.ActueleExtrema().AantalExtrema() < 10)
    state.SkipWithError("data set not read");
}
BENCHMARK(BM_SelecteerStation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Grafiek30Dagen(benchmark::State& state) {
  DataMap();
  static const char* kIds[] = {"NOORD", "SCHUIF", "HWLW", "NIVEAUS"};
  TLocatieInfo loc(false, true);
  loc.SetIsNAP(true);
  loc.SetLocatieID(kIds[state.range(0)]);
  if (loc.Afleidingsoort() != static_cast<TAfleidingSoort>(state.range(0))) {
    state.SkipWithError("wrong derivation kind");
    return;
  }
  state.SetLabel(kIds[state.range(0)]);
  // A 30-day window around the end of the actual levels.
  const TDateTime van = kBegin + 350;
  const TDateTime tot = van + 30;
  TWaterstandenRij rij;
  size_t kruisingen = 0;
  for (auto _ : state) {
    loc.WaterstandRij(van, tot, 10 * kMinuut, sgCombi, rij);
    const TArrayOfDateTime x = loc.MatchWaterLevel(van, tot, 60, sgCombi);
    kruisingen = x.size();
    benchmark::DoNotOptimize(rij.data());
  }
  if (rij.size() != 30 * 144 || kruisingen < 50)
    state.SkipWithError(("unexpected graph data: " + std::to_string(rij.size()) + " samples, " +
                         std::to_string(kruisingen) + " crossings").c_str());
  state.counters["kruisingen"] = static_cast<double>(kruisingen);
}
BENCHMARK(BM_Grafiek30Dagen)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
