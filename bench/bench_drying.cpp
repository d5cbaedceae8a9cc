// The drying-out analysis and graph on a derived location (HW/LW derivation) of a station
// with a mixed semidiurnal tide:
//
//   BM_DroogvalDuur              the duration mode: the bottom dry for three hours between
//                                the HWs around an instant, and its grounding instant
//   BM_DroogvalScene30Dagen      the drying-out graph's scene of a 30-day window at 1920 px
//                                from stored results (what a paint does)
//   BM_DroogvalBijwerken30Dagen  the update step over that window (analysis, the events of
//                                30 days, the local tide lines with a tide delay)
//   BM_DroogvalPanStap30Dagen    the update on a pan step of 4 pixels of that window: what
//                                the step did not change (the analysis, the events of the
//                                overlap) is reused; goal < 1 ms
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/svc_utilities.h"
#include "core/tijdelijke_datadir.h"
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "model/svc_DryingOut.h"
#include "support_noord.h"

namespace kelvaro {
namespace {

using bench::kBegin;
using bench::kDagen;
void DataMap() { bench::DataMap("kelvaro_bench_drying"); }

void BM_DroogvalDuur(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  loc.SetIsNAP(true);
  loc.SetLocatieID("HWLW");
  const TDroogvalContext c{loc, sgAstro, sgAstro, 70, 20 * kMinuut, kBegin + 50};
  TDroogvalUitkomst u;
  for (auto _ : state) {
    u = AnalyseVanDuur(c, kBegin + 50.3, 3.0 / 24);
    benchmark::DoNotOptimize(u.Bodem);
  }
  if (!u.Gelukt) state.SkipWithError("duration not reached");
}
BENCHMARK(BM_DroogvalDuur)->Unit(benchmark::kMillisecond);

struct TOpstelling {
  // The data directory before the location that reads from it (run alone, no benchmark
  // before this one has made it).
  bool data = (DataMap(), true);
  TLocatieInfo loc{false, true};
  TTimeScale ts;
  std::unique_ptr<TDryingOutGraph> graph;
  TGrafiekKeuzes k;
  TOpstelling() {
    loc.SetIsNAP(true);
    loc.SetLocatieID("HWLW");
    ts.SetMinDate(kBegin);
    ts.SetMaxDate(kBegin + kDagen);
    ts.SetMidScale(kBegin + 55);
    ts.SetTimeSpan(30);
    k.SoortGrafiek = sgAstro;
    graph = std::make_unique<TDryingOutGraph>(&loc, &ts, nullptr, nullptr);
    graph->SetKeuzes(k);
    graph->SetKlok([] { return kBegin + 50; });
    graph->SetGetijLater(20 * kMinuut);
    graph->SetAnalyseTime(kBegin + 50.3);
  }
};

void BM_DroogvalScene30Dagen(benchmark::State& state) {
  TOpstelling o;
  const TGrafiekInvoer in = VerzamelInvoer(o.loc, o.ts.StartTime(), o.ts.TimeSpan(), kBegin + 50, o.k, TGrafiekStijl{}, 1,
                                           o.graph->WaterLevelCm());
  const TVasteTekstMaat maat;
  for (auto _ : state) {
    TScene s = o.graph->Bouw(in, 1920, 600, maat);
    benchmark::DoNotOptimize(s.Lagen.size());
  }
  if (o.graph->Bouw(in, 1920, 600, maat).ZoekLaag("bars") == nullptr) state.SkipWithError("no bars");
}
BENCHMARK(BM_DroogvalScene30Dagen)->Unit(benchmark::kMillisecond);

void BM_DroogvalBijwerken30Dagen(benchmark::State& state) {
  TOpstelling o;
  int i = 0;
  for (auto _ : state) {
    o.graph->SetGetijLater((20 + (i++ % 2)) * kMinuut);
    benchmark::DoNotOptimize(o.graph->Gebeurtenissen().data());
  }
  if (o.graph->Gebeurtenissen().size() < 100) state.SkipWithError("too few events");
}
BENCHMARK(BM_DroogvalBijwerken30Dagen)->Unit(benchmark::kMillisecond);

void BM_DroogvalPanStap30Dagen(benchmark::State& state) {
  TOpstelling o;
  const TDateTime midden = o.ts.MidScale();
  const double stap = 4 * 30.0 / 1920;  // four pixels of a 1920-pixel window
  int i = 0;
  for (auto _ : state) {
    // Right in 50 steps, then back left in 50: every step is a pan.
    const int k = i % 100;
    o.ts.SetMidScale(midden + (k < 50 ? k : 100 - k) * stap);
    ++i;
    benchmark::DoNotOptimize(o.graph->Gebeurtenissen().data());
  }
  if (o.graph->Gebeurtenissen().size() < 100) state.SkipWithError("too few events");
}
BENCHMARK(BM_DroogvalPanStap30Dagen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
