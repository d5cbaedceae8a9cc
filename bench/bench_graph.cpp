// The tide graph over 30 days at 1920 × 600 pixels, the size of a full-screen window:
//
//   BM_BouwScene30Dagen        building the scene from a snapshot (tide and actual lines,
//                              axis, scale, legend, HW/LW list, passage bars of a shallow)
//   BM_TekenScene30Dagen       painting that scene into a QImage
//   BM_VerzamelInvoerAfgeleid  collecting the snapshot of a derived location (HW/LW
//                              derivation) over 30 days from the model
//
// Panning at 60 frames a second leaves about 16 ms per frame for all three. Goals: building
// under 1 ms, painting under 2 ms. The painter writes the tide lines and the grid lines into
// the image's pixels itself (src/render/raster_doel.h); the lines are about 400,000 pixels
// of a 30-day window, the bulk of a paint.
#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/svc_utilities.h"
#include "graphs/obj_Graph.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "render/qt_scene_painter.h"
#include "support_noord.h"

namespace kelvaro {
namespace {

using bench::Getij;
using bench::kBegin;

// A snapshot as the collection would give it: 10-minute lines, 120 extremes, a shallow's
// passage level crossed four times a day.
TGrafiekInvoer Snapshot() {
  TGrafiekInvoer in;
  in.Start = kBegin + 10;
  in.Span = 30;
  in.Nu = in.Start + 12;
  in.SoortGrafiek = sgCombi;
  for (int i = 0; i < 30 * 144; ++i) {
    const TDateTime t = in.Start + i * 10 * kMinuut;
    in.Astro.push_back(TWaterstandInfo{static_cast<int32_t>(std::lround(Getij(t))), t});
    in.Tweede.push_back(TWaterstandInfo{static_cast<int32_t>(std::lround(Getij(t) + 15)), t});
  }
  in.StandMax = 175;
  in.StandMin = -135;
  in.ActueelAangeboden = in.ActueelOntvangen = true;
  in.RefNiveauNaam = "LAT";
  in.KaartNulBekend = true;
  for (int i = 0; i < 116; ++i)
    in.Extremen.push_back(TExtreemInfo{in.Start + i * 0.2588, i % 2 ? seLW : seHW, i % 2 ? -100 : 150});
  in.Passage.Actief = true;
  in.Passage.Niveau = 30;
  in.Passage.StandBijStart = 100;
  for (const TWaterstandInfo& w : in.Astro)
    if (&w != &in.Astro.front() && ((&w - 1)->Niveau < 30) != (w.Niveau < 30)) in.Passage.Kruisingen.push_back(w.Tijdstip);
  in.Passage.EersteDalend = true;
  in.Bodem = -200;
  in.Passage.Tekst = "Water level for crossing LAT";
  return in;
}

void BM_BouwScene30Dagen(benchmark::State& state) {
  ZorgVoorQtGui();
  const TGrafiekInvoer in = Snapshot();
  const TQtTekstMaat maat;
  TGraph g;
  for (auto _ : state) {
    TScene s = g.BouwGetijGrafiek(in, 1920, 600, maat);
    benchmark::DoNotOptimize(s.Lagen.size());
  }
  if (g.BouwGetijGrafiek(in, 1920, 600, maat).ZoekLaag("bars") == nullptr) state.SkipWithError("no passage bars");
}
BENCHMARK(BM_BouwScene30Dagen)->Unit(benchmark::kMillisecond);

void BM_TekenScene30Dagen(benchmark::State& state) {
  ZorgVoorQtGui();
  const TQtTekstMaat maat;
  TGraph g;
  const TScene s = g.BouwGetijGrafiek(Snapshot(), 1920, 600, maat);
  QImage img(1920, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&img);
    TekenScene(p, s);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_TekenScene30Dagen)->Unit(benchmark::kMillisecond);

// One layer at a time (the others left out), to see where a paint's time goes.
void BM_TekenLaag(benchmark::State& state) {
  ZorgVoorQtGui();
  const TQtTekstMaat maat;
  TGraph g;
  TScene s = g.BouwGetijGrafiek(Snapshot(), 1920, 600, maat);
  const auto n = static_cast<std::size_t>(state.range(0));
  if (n >= s.Lagen.size()) {
    state.SkipWithError("no such layer");
    return;
  }
  TScene een = s;
  een.Lagen.clear();
  een.Lagen.push_back(s.Lagen[n]);
  state.SetLabel(s.Lagen[n].Naam + " (" + std::to_string(s.Lagen[n].Items.size()) + " items)");
  QImage img(1920, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&img);
    TekenScene(p, een);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_TekenLaag)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

void DataMap() { bench::DataMap("kelvaro_bench_graph"); }

void BM_VerzamelInvoerAfgeleid(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("HWLW");
  if (loc.Afleidingsoort() != asVanHwLw) {
    state.SkipWithError("derived location not read");
    return;
  }
  TGrafiekKeuzes k;
  k.SoortGrafiek = sgAstro;
  size_t punten = 0;
  for (auto _ : state) {
    const TGrafiekInvoer in = VerzamelInvoer(loc, kBegin + 40, 30, kBegin + 50, k, TGrafiekStijl{}, 1);
    punten = in.Astro.size();
    benchmark::DoNotOptimize(in.Astro.data());
  }
  if (punten != 30 * 144) state.SkipWithError("wrong series length");
}
BENCHMARK(BM_VerzamelInvoerAfgeleid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
