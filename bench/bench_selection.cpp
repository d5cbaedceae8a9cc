// The selection screen with 10,000 catalogue entries (2,000 stations, 3,000 derived
// locations, 4,000 shallows, 1,000 bridges spread over the map area):
//
//   BM_MarkersPlaatsen        the map points of all entries (once per catalogue version)
//   BM_MarkersTekenen/<s>     one map frame at scale s/10: the visible markers placed in
//                             panel units and painted with the viewfinder onto a 1600 x 1000
//                             image (goal: under 16 ms)
//   BM_VizierBeweging         one pointer move of the viewfinder: the nearest entry within
//                             1000 / scale m (goal: under 2 ms)
//   BM_FilterToets            one key in the library filter: the three library lists
//                             filtered and handed to their list boxes (goal: under 10 ms)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/tijdelijke_datadir.h"
#include "graphs/selectie_kaart.h"
#include "model/obj_LocatieInfo.h"
#include "render/qt_scene_painter.h"
#include "screens/form_Selectie.h"

namespace kelvaro {
namespace {

TKaartGebied Gebied() {
  TKaartGebied g;
  g.LatMin = 51, g.LatMax = 55.5f, g.LonMin = 2.5f, g.LonMax = 10;
  g.PixelsWidth = 3600, g.PixelsHeight = 3610, g.ScaleMax = 4;
  return g;
}

const char* const kWoorden[] = {"Zand", "Diep", "Wad", "Plaat", "Geul", "Haven", "Brug", "Sluis", "Rak", "Gat",
                                "Über", "Süd", "Nord", "Kreek", "Drempel", "Vaart"};

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// A catalogue of n entries on a pseudo-random spread over the map area.
std::string Catalogus(const char* soort, const char* prefix, int n, unsigned zaad) {
  std::string s = std::string("[ID]\nFileType=") + soort + "\n";
  unsigned x = zaad;
  auto volgende = [&] {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) / double(1u << 24);
  };
  char regel[256];
  for (int i = 0; i < n; ++i) {
    const double lat = 51 + 4.5 * volgende(), lon = 2.5 + 7.5 * volgende();
    std::snprintf(regel, sizeof regel, "[%s%05d]\nNaam=%s %s %d\nLat=%.5f\nLon=%.5f\nReflocatie=%s00000\n", prefix, i,
                  kWoorden[i % 16], kWoorden[(i / 16) % 16], i, lat, lon, "S");
    s += regel;
  }
  return s;
}

struct TOmgeving {
  TTijdelijkeDataDir dir{"kelvaro_bench_selectie", true};
  std::unique_ptr<TLocatieInfo> loc;
  TOmgeving() {
    Platform::SetMessageDialog(std::make_shared<TStilleMessageDialog>());
    ZetUitkomstOntvanger(ToonUitkomst);
    const std::string m = dir.Pad() + "/";
    Schrijf(m + "Stations.kvi", Catalogus("Stations", "S", 2000, 1));
    Schrijf(m + "Sublocaties.kvi", Catalogus("Sublocaties", "A", 3000, 2));
    Schrijf(m + "Ondieptes.kvi", Catalogus("Ondieptes", "O", 4000, 3));
    Schrijf(m + "Bruggen.kvi", Catalogus("Bruggen", "B", 1000, 4));
    loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetLocatieID("S00000");
  }
};

TOmgeving& Omgeving() {
  static TOmgeving o;
  return o;
}

void BM_MarkersPlaatsen(benchmark::State& state) {
  TLocatieInfo& loc = *Omgeving().loc;
  TCatalogusPunten punten;
  for (auto _ : state) {
    punten.Bouw(loc, Gebied());
    benchmark::DoNotOptimize(punten.Punten().data());
  }
  state.counters["punten"] = static_cast<double>(punten.Punten().size());
}
BENCHMARK(BM_MarkersPlaatsen)->Unit(benchmark::kMillisecond);

void BM_MarkersTekenen(benchmark::State& state) {
  TLocatieInfo& loc = *Omgeving().loc;
  TCatalogusPunten punten;
  punten.Bouw(loc, Gebied());
  TKaartBeeld kaart(Gebied());
  kaart.ZetPaneel(1600, 1000);
  kaart.PasSchaalToe(static_cast<float>(state.range(0)) / 10);
  kaart.CentreerOp({53.2f, 6.2f});
  QImage beeld(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  const TQtTekstMaat maat;
  size_t items = 0;
  for (auto _ : state) {
    TScene scene;
    scene.Breedte = 1600, scene.Hoogte = 1000, scene.Achtergrond = 0xFFB4D2E6;
    BouwMarkers(punten, kaart, scene);
    BouwVizier({800, 500}, "Zand Diep 0", scene, maat);
    QPainter p(&beeld);
    TekenScene(p, scene);
    items = scene.AantalItems();
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["schaal"] = kaart.Schaal();
}
// 0.1 is the smallest scale (the whole map on the panel, all 9,000 markers); 10 = 1.
BENCHMARK(BM_MarkersTekenen)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_VizierBeweging(benchmark::State& state) {
  TLocatieInfo& loc = *Omgeving().loc;
  TCatalogusPunten punten;
  punten.Bouw(loc, Gebied());
  TKaartBeeld kaart(Gebied());
  kaart.ZetPaneel(1600, 1000);
  kaart.PasSchaalToe(1);
  float x = 100;
  for (auto _ : state) {
    x = x > 1500 ? 100 : x + 7;
    auto n = punten.Naaste(kaart.PaneelNaarPositie({x, 400}), 1000.0 / kaart.Schaal());
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_VizierBeweging)->Unit(benchmark::kMicrosecond);

void BM_FilterToets(benchmark::State& state) {
  TLocatieInfo& loc = *Omgeving().loc;
  TformSelectie form(nullptr, &loc);
  form.resize(800, 1000);
  form.Pages()->setCurrentIndex(3);
  const char* const toetsen[] = {"z", "za", "zan", "zand", "zan", "za", "z", ""};
  size_t i = 0;
  for (auto _ : state) {
    form.ZetFilter(toetsen[i++ % 8]);
  }
  state.counters["bibliotheek"] = 10000;
}
BENCHMARK(BM_FilterToets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
