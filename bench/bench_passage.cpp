// The bridge passing graph and the depth graph over 30 days at 1920 × 600 pixels, at a
// derived bridge and a derived shallow (HW/LW derivation from a station of 120 days):
//
//   BM_BrugScene30Dagen       building the bridge graph's scene from its snapshot
//   BM_DiepteScene30Dagen     building the depth graph's scene (bottom, bars, HW texts: the
//                             window is 7 days here, the widest that still shows them at
//                             1920 pixels, and 30 days without them)
//   BM_BrugVerzamel30Dagen    collecting the bridge's snapshot from the model
//   BM_DiepteVerzamel30Dagen  collecting the shallow's snapshot (with its high waters)
//
// The goal for a scene is under 3 ms; collecting and scene together stay well inside a
// 16 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/svc_utilities.h"
#include "core/tijdelijke_datadir.h"
#include "graphs/obj_BridgePassingGraph.h"
#include "graphs/obj_DepthGraph.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "render/qt_scene_painter.h"
#include "support_noord.h"

namespace kelvaro {
namespace {

using bench::kBegin;
using bench::Schrijf;

// A station of 120 days, a derived shallow and a derived bridge, written once.
void DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_passage");
  static const bool klaar = [] {
    static const std::string m = tijdelijk.Pad() + "/";
    bench::SchrijfNoord(m);
    Schrijf(m + "Sublocaties.kvi", "[ID]\nFileType=Sublocaties\n");
    const std::string afleiding =
        "Afleiding=Van HwLW\nReflocatie=NOORD\nHW later 2-14=30\nHW later 8-20=50\nLW later 2-14=40\n"
        "LW later 8-20=70\nHW spring hoger=15\nHW doodtij hoger=5\nLW spring hoger=-10\nLW doodtij hoger=-4\n";
    Schrijf(m + "Ondieptes.kvi",
            "[ID]\nFileType=Ondieptes\n[GAT]\nNaam=Gat\nLat=53.36\nLon=5.4\nDiepte=150\n" + afleiding);
    Schrijf(m + "Bruggen.kvi",
            "[ID]\nFileType=Bruggen\n[BRUG]\nNaam=Brug\nLat=53.2\nLon=5.3\nBrughoogte=1200\n" + afleiding);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(m, ec);
    });
    return true;
  }();
  (void)klaar;
}

// Boat choices that cross both passage levels about four times a day.
TGrafiekKeuzes Boot() {
  TGrafiekKeuzes k;
  k.SoortGrafiek = sgAstro;
  k.Draught = 150;
  k.KeelClearance = 30;
  k.MastHeight = 1100;
  k.MastClearance = 50;
  return k;
}

// The data folder first, then the location on it.
struct TOpzet {
  bool klaar = (DataMap(), true);
  TLocatieInfo loc{false, true};
  explicit TOpzet(const char* id) { loc.SetLocatieID(id); }
};

template <class TGrafiek>
void Scene(benchmark::State& state, const char* id, double span) {
  ZorgVoorQtGui();
  TOpzet o(id);
  TGrafiek g;
  const TGrafiekInvoer in = g.Verzamel(o.loc, kBegin + 40, span, kBegin + 41, Boot(), TGrafiekStijl{}, 1);
  if (in.Passage.Kruisingen.size() < 3 * span) {
    state.SkipWithError("passage level not crossed");
    return;
  }
  const TQtTekstMaat maat;
  for (auto _ : state) {
    TScene s = g.Bouw(in, 1920, 600, maat);
    benchmark::DoNotOptimize(s.Lagen.size());
  }
  state.counters["kruisingen"] = static_cast<double>(in.Passage.Kruisingen.size());
}

template <class TGrafiek>
void Verzamel(benchmark::State& state, const char* id) {
  TOpzet o(id);
  TGrafiek g;
  for (auto _ : state) {
    const TGrafiekInvoer in = g.Verzamel(o.loc, kBegin + 40, 30, kBegin + 41, Boot(), TGrafiekStijl{}, 1);
    benchmark::DoNotOptimize(in.Astro.data());
  }
}

void BM_BrugScene30Dagen(benchmark::State& state) { Scene<TBridgePassingGraph>(state, "BRUG", 30); }
void BM_DiepteScene30Dagen(benchmark::State& state) { Scene<TDepthGraph>(state, "GAT", 30); }
void BM_DiepteScene7DagenMetHw(benchmark::State& state) { Scene<TDepthGraph>(state, "GAT", 7.6); }
void BM_BrugVerzamel30Dagen(benchmark::State& state) { Verzamel<TBridgePassingGraph>(state, "BRUG"); }
void BM_DiepteVerzamel30Dagen(benchmark::State& state) { Verzamel<TDepthGraph>(state, "GAT"); }
BENCHMARK(BM_BrugScene30Dagen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiepteScene30Dagen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiepteScene7DagenMetHw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrugVerzamel30Dagen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiepteVerzamel30Dagen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
