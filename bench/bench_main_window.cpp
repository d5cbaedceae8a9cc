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
// After the runs it prints the resident memory of the process with a window open (goal
// < 150 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "model/support_locations_fixture.h"
#include "screens/form_Main.h"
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

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string regel;
  while (std::getline(in, regel))
    if (regel.rfind("VmRSS:", 0) == 0) return std::stol(regel.substr(6));
  return -1;
}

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
