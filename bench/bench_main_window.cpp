// The main window on the location fixture's data directory, offscreen:
//
//   BM_StartTotEersteVerf   creating the window (global data, location, screens), showing it
//                           and its first paint — the start's own work besides the start
//                           screen's 2-second minimum and the downloads (goal < 300 ms)
//   BM_Herindeling          a resize between a portrait and a landscape size with the relayout
//                           and repaint it causes (goal < 16 ms)
//   BM_Locatiewissel        with every information screen made, a change between two
//                           stations until the window has repainted (goal < 50 ms)
//
//   BM_GeheugenNaGebruik    (runs first, in a fresh process) resident memory after the
//                           start, with the selection map and three current-chart areas
//                           shown, and after a use like ten minutes of clicking: every
//                           chart hour of the three areas back and forth, page and tab
//                           changes, map zooms and location changes. On a data directory
//                           with a 3600 x 3600 map and 1000 x 1200 charts, as the real
//                           ones. Counters in MB (goal after use < 120 MB).
//
// After the runs it prints the resident memory of the process with a window open (goal
// < 150 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QTabWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_Main.h"
#include "screens/form_Selectie.h"
#include "screens/form_Stroomkaart.h"
#include "support_kaarten.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

// Paint events reaching the window.
class TVerfTeller : public QObject {
 public:
  int n = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n;
    return false;
  }
};

std::unique_ptr<testloc::TLocatieOmgeving> gOmgeving;

void Omgeving() {
  if (gOmgeving) return;
  gOmgeving = std::make_unique<testloc::TLocatieOmgeving>();
  gOmgeving->SchrijfStandaard();
  gOmgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=1\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\n");
}

void VerwerkTot(const std::function<bool()>& klaar) {
  QElapsedTimer t;
  t.start();
  while (!klaar() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Events for a while (pending paints and timers).
void Verwerk(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string regel;
  while (std::getline(in, regel))
    if (regel.rfind("VmRSS:", 0) == 0) return std::stol(regel.substr(6));
  return -1;
}

double ResidentMb() { return ResidentKb() / 1024.0; }

// The map and three chart areas (HW -6 .. +6 each) in the data directory, the map's
// bounds in the info values.
void KaartenInDataMap() {
  static bool klaar = false;
  if (klaar) return;
  klaar = true;
  const std::string map = gOmgeving->Map();
  bench::MaakSelectieKaart(map + "map.png", 3600, 3600);
  TInfoWaarden w = InfoWaarden();
  w.MapPixelsWidth = 3600;
  w.MapPixelsHeight = 3600;
  w.MapScaleMax = 3;
  w.LatMin = 51;
  w.LatMax = 55.5f;
  w.LonMin = 2.5f;
  w.LonMax = 10;
  ZetInfoWaarden(w);
  const std::pair<const char*, const char*> gebieden[] = {
      {"NL_Wad_O", "DELFZL"}, {"NL_Wad_W", "HARLGN"}, {"NL_Noordzee", "HOEKVHLD"}};
  std::vector<TExtreemInfo> ex;
  for (int i = 0; i < 4 * testloc::kDagen; ++i)
    ex.push_back(TExtreemInfo{testloc::Begin() + (2 + 6.2 * i) / 24.0, i % 2 == 0 ? seHW : seLW, i % 2 == 0 ? 100 : -100});
  for (const auto& [folder, station] : gebieden) {
    std::ofstream(map + folder + ".zip") << "archive";
    MaakMappen(map + folder);
    TExtrema::SchrijfKvxtBestand(map + station + ".kvxt", ex);
    for (int uur = -6; uur <= 6; ++uur) {
      const std::string tekst = uur == 0 ? "" : (uur > 0 ? "+" : "") + std::to_string(uur);
      bench::MaakKaart(map + folder + "/" + folder + tekst + ".png", uur, 1000, 1200);
    }
  }
}

void BM_GeheugenNaGebruik(benchmark::State& state) {
  Omgeving();
  KaartenInDataMap();
  for (auto _ : state) {
    MaakUISettings();
    auto* v = new TformMain(false, nullptr);
    v->resize(1280, 800);
    v->show();
    Verwerk(500);
    v->grab();
    state.counters["start_MB"] = ResidentMb();

    // The selection map, then three chart areas.
    v->MenuKeuze(QStringLiteral("btnLocaties"));
    QCoreApplication::processEvents();
    v->grab();
    v->MenuKeuze(QStringLiteral("btnStroom"));
    auto* stroom = qobject_cast<TformStroomkaart*>(v->PaginaWidget(TPagina::Stroomkaart));
    if (!stroom) {
      state.SkipWithError("no chart screen");
      break;
    }
    for (int gebied : {0, 1, 2}) {
      stroom->cbStroomGebied()->setCurrentIndex(gebied);
      stroom->ToonStroomkaart();
      v->grab();
    }
    if (stroom->GetoondBeeld().empty()) state.SkipWithError("no chart shown");
    state.counters["kaarten_MB"] = ResidentMb();

    // Use: every hour of each area forward and back, twice, with map zooms, the
    // information tabs and location changes in between.
    TTimeScale* ts = TijdSchaal();
    auto* tabs = v->findChild<QTabWidget*>(QStringLiteral("InformatiePages"));
    for (int ronde = 0; ronde < 2; ++ronde) {
      for (int gebied : {0, 1, 2}) {
        v->MenuKeuze(QStringLiteral("btnStroom"));
        stroom->cbStroomGebied()->setCurrentIndex(gebied);
        stroom->ToonStroomkaart();
        const TDateTime begin = testloc::Begin() + 2;
        for (int stap = 0; stap < 28; ++stap) {
          ts->SetMidScale(begin + (stap < 14 ? stap : 27 - stap) / 24.0);
          stroom->ImageViewer1()->repaint();
        }
      }
      v->MenuKeuze(QStringLiteral("btnLocaties"));
      if (auto* sel = qobject_cast<TformSelectie*>(v->PaginaWidget(TPagina::Selectie))) {
        for (int i = 0; i < 4; ++i) sel->ZoomIn(), v->grab();
        for (int i = 0; i < 4; ++i) sel->ZoomOut(), v->grab();
      }
      for (const char* id : {"BETA", "ONDIEP", "BRUG", "ALPHA"}) {
        HuidigeLocatie()->SetLocatieID(id);
        v->LocatieGekozen();
        if (tabs)
          for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            v->grab();
          }
      }
    }
    Verwerk(500);
    state.counters["gebruik_MB"] = ResidentMb();
    delete v;
  }
}
BENCHMARK(BM_GeheugenNaGebruik)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartTotEersteVerf(benchmark::State& state) {
  Omgeving();
  for (auto _ : state) {
    MaakUISettings();
    TVerfTeller teller;
    auto* v = new TformMain(false, nullptr);
    v->resize(420, 760);
    v->installEventFilter(&teller);
    v->show();
    VerwerkTot([&] { return teller.n > 0; });
    state.PauseTiming();
    delete v;  // closes: frees the global data and the settings object
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartTotEersteVerf)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Herindeling(benchmark::State& state) {
  Omgeving();
  MaakUISettings();
  auto* v = new TformMain(false, nullptr);
  v->resize(420, 760);
  v->show();
  QCoreApplication::processEvents();
  TVerfTeller teller;
  v->installEventFilter(&teller);
  bool breed = false;
  for (auto _ : state) {
    breed = !breed;
    const int voor = teller.n;
    v->resize(breed ? 1280 : 420, breed ? 760 : 760);
    VerwerkTot([&] { return teller.n > voor; });
  }
  delete v;
}
BENCHMARK(BM_Herindeling)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_Locatiewissel(benchmark::State& state) {
  Omgeving();
  MaakUISettings();
  auto* v = new TformMain(false, nullptr);
  v->resize(1280, 800);
  v->show();
  QCoreApplication::processEvents();
  // Every information screen made once (tide, drying-out, details), then the tide tab.
  if (auto* tabs = v->findChild<QTabWidget*>(QStringLiteral("InformatiePages"))) {
    for (int i = tabs->count() - 1; i >= 0; --i) {
      tabs->setCurrentIndex(i);
      QCoreApplication::processEvents();
    }
  }
  TVerfTeller teller;
  v->installEventFilter(&teller);
  bool beta = false;
  for (auto _ : state) {
    beta = !beta;
    const int voor = teller.n;
    HuidigeLocatie()->SetLocatieID(beta ? "BETA" : "ALPHA");
    v->LocatieGekozen();
    v->update();
    VerwerkTot([&] { return teller.n > voor; });
  }
  delete v;
}
BENCHMARK(BM_Locatiewissel)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace kelvaro

int main(int argc, char** argv) {
  using namespace kelvaro;
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ZetTaalIndexVoorTest(kTaalNL);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Memory with a window open and painted.
  Omgeving();
  MaakUISettings();
  auto* v = new TformMain(false, nullptr);
  v->resize(1280, 800);
  v->show();
  QCoreApplication::processEvents();
  v->grab();
  std::printf("resident memory with the main window open: %.1f MB\n", ResidentKb() / 1024.0);
  delete v;
  benchmark::Shutdown();
  TformMain::ZetPaginaMaker(nullptr);
  gOmgeving.reset();
  return 0;
}
