// The tide information screen's two pictures of a derived location (HW/LW derivation):
//
//   BM_KrommeScene30Dagen      the tide curve over 30 days at 1920 × 600 pixels: the
//                              snapshot collected from the model and the scene built
//                              (goal: under 3 ms)
//   BM_KrommeBouw30Dagen       the scene alone, from a collected snapshot
//   BM_GetijTabelTweeJaar      the tide table's rows for two years of extremes (about
//                              2 800 extremes, each shifted to the location; goal: under 10 ms)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/svc_utilities.h"
#include "core/tijdelijke_datadir.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/obj_TidalStringGrid.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 731;

double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// A station with two years of levels and extremes and a derived location, written once.
void DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_curve");
  static const bool klaar = [] {
    static const std::string m = tijdelijk.Pad() + "/";
    std::vector<int16_t> standen(kDagen * 144);
    for (size_t i = 0; i < standen.size(); ++i) standen[i] = static_cast<int16_t>(std::lround(Getij(kBegin + i * 10 * kMinuut)));
    TWaterStanden::SchrijfKvnBestand(m + "NOORD.kvnt", kBegin, 10, standen);
    std::vector<TExtreemInfo> extrema;
    for (int i = 1; i + 1 < kDagen * 1440; ++i) {
      const double a = Getij(kBegin + (i - 1) * kMinuut), b = Getij(kBegin + i * kMinuut), c = Getij(kBegin + (i + 1) * kMinuut);
      const bool hw = b > a && b >= c, lw = b < a && b <= c;
      if ((hw || lw) && (extrema.empty() || extrema.back().SoortExtreem != (hw ? seHW : seLW)))
        extrema.push_back(TExtreemInfo{kBegin + i * kMinuut, hw ? seHW : seLW, static_cast<int32_t>(std::lround(b))});
    }
    TExtrema::SchrijfKvxtBestand(m + "NOORD.kvxt", extrema);
    Schrijf(m + "Stations.kvi", "[ID]\nFileType=Stations\n[NOORD]\nNaam=Noord\nLat=53.3\nLon=5.2\nAltRef=-180\nAltRefNaam=LAT\n");
    Schrijf(m + "Sublocaties.kvi",
            "[ID]\nFileType=Sublocaties\n"
            "[HWLW]\nNaam=HwLw\nLat=53.36\nLon=5.4\nAfleiding=Van HwLW\nReflocatie=NOORD\n"
            "HW later 2-14=30\nHW later 8-20=50\nLW later 2-14=40\nLW later 8-20=70\n"
            "HW spring hoger=15\nHW doodtij hoger=5\nLW spring hoger=-10\nLW doodtij hoger=-4\n");
    Schrijf(m + "Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n");
    Schrijf(m + "Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(m, ec);
    });
    return true;
  }();
  (void)klaar;
}

// The location reads its catalogues when it is made: DataMap() comes first.
bool Afgeleid(TLocatieInfo& loc, benchmark::State& state) {
  loc.SetLocatieID("HWLW");
  loc.SetIsNAP(true);
  if (loc.Afleidingsoort() == asVanHwLw) return true;
  state.SkipWithError("derived location not read");
  return false;
}

void BM_KrommeScene30Dagen(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  if (!Afgeleid(loc, state)) return;
  const TGrafiekKeuzes k{sgCombi};
  const TVasteTekstMaat maat;
  TTidalCurveGraph g;
  std::size_t kruisingen = 0;
  for (auto _ : state) {
    const TGrafiekInvoer in = VerzamelInvoer(loc, kBegin + 300, 30, kBegin + 310, k, TGrafiekStijl{}, 1, 60);
    TScene s = g.Bouw(in, 1920, 600, maat);
    kruisingen = in.NiveauKruisingen.size();
    benchmark::DoNotOptimize(s.Lagen.data());
  }
  if (kruisingen < 100) state.SkipWithError("too few crossings of the level line");
}
BENCHMARK(BM_KrommeScene30Dagen)->Unit(benchmark::kMillisecond);

void BM_KrommeBouw30Dagen(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  if (!Afgeleid(loc, state)) return;
  const TGrafiekInvoer in = VerzamelInvoer(loc, kBegin + 300, 30, kBegin + 310, TGrafiekKeuzes{sgCombi}, TGrafiekStijl{}, 1, 60);
  const TVasteTekstMaat maat;
  TTidalCurveGraph g;
  for (auto _ : state) {
    TScene s = g.Bouw(in, 1920, 600, maat);
    benchmark::DoNotOptimize(s.Lagen.data());
  }
}
BENCHMARK(BM_KrommeBouw30Dagen)->Unit(benchmark::kMillisecond);

void BM_GetijTabelTweeJaar(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  if (!Afgeleid(loc, state)) return;
  const TGrafiekKeuzes k{sgCombi};
  const TGrafiekStijl stijl;
  TTidalStringGrid tabel;
  for (auto _ : state) {
    tabel.FillInitial(loc, k, stijl);
    benchmark::DoNotOptimize(tabel.Rijen().data());
  }
  state.counters["rows"] = tabel.AantalRijen();
  if (tabel.AantalRijen() < 1400) state.SkipWithError("two years give about 1 410 rows");
}
BENCHMARK(BM_GetijTabelTweeJaar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
