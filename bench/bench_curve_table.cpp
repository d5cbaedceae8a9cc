// The tide information screen's two pictures of a derived location (HW/LW derivation):
//
//   BM_KrommeScene30Dagen      the tide curve over 30 days at 1920 × 600 pixels: the
//                              snapshot collected from the model and the scene built
//                              (goal: under 3 ms)
//   BM_KrommeBouw30Dagen       the scene alone, from a collected snapshot
//   BM_GetijTabelTweeJaar      the tide table's rows for two years of extremes (about
//                              2 800 extremes, each shifted to the location; goal: under 10 ms)
#include <benchmark/benchmark.h>

#include "support_noord.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/obj_TidalStringGrid.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro {
namespace {

using bench::kBegin;
constexpr int kDagen = 731;

void DataMap() { bench::DataMap("kelvaro_bench_curve", kDagen); }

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
    benchmark::DoNotOptimize(s.Lagen.size());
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
    benchmark::DoNotOptimize(s.Lagen.size());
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
