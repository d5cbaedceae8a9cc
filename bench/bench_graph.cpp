// The tide graph over 30 days at 1920 × 600 pixels, the size of a full-screen window:
//
//   BM_BouwScene30Dagen        building the scene from a snapshot (tide and actual lines,
//                              axis, scale, legend, HW/LW list, passage bars of a shallow)
//   BM_TekenScene30Dagen       painting that scene into a QImage
//   BM_VerzamelInvoerAfgeleid  collecting the snapshot of a derived location (HW/LW
//                              derivation) over 30 days from the model
//
// Panning at 60 frames a second leaves about 16 ms per frame for all three.
#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "graphs/obj_Graph.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "render/qt_scene_painter.h"

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 120;

double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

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
  in.NiveauLijnTekst = "Water level for crossing LAT";
  return in;
}

void BM_BouwScene30Dagen(benchmark::State& state) {
  ZorgVoorQtGui();
  const TGrafiekInvoer in = Snapshot();
  const TQtTekstMaat maat;
  TGraph g;
  for (auto _ : state) {
    TScene s = g.BouwGetijGrafiek(in, 1920, 600, maat);
    benchmark::DoNotOptimize(s.Lagen.data());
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

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// A station of 120 days and a derived location, written once into a temporary folder.
void DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_graph");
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
