// The drying-out analysis and graph on a derived location (HW/LW derivation) of a station
// with a mixed semidiurnal tide:
//
//   BM_DroogvalDuur              the duration mode: the bottom dry for three hours between
//                                the HWs around an instant, and its grounding instant
//   BM_DroogvalScene30Dagen      the drying-out graph's scene of a 30-day window at 1920 px
//                                from stored results (what a paint does)
//   BM_DroogvalBijwerken30Dagen  the update step over that window (analysis, the events of
//                                30 days, the local tide lines with a tide delay)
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
#include "model/svc_Droogvallen.h"

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 120;

double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

void DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_drying");
  static const bool klaar = [] {
    const std::string m = tijdelijk.Pad() + "/";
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
    return true;
  }();
  (void)klaar;
}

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
  TLocatieInfo loc{false, true};
  TTimeScale ts;
  std::unique_ptr<TDryingOutGraph> graph;
  TGrafiekKeuzes k;
  TOpstelling() {
    DataMap();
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
    benchmark::DoNotOptimize(s.Lagen.data());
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

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
