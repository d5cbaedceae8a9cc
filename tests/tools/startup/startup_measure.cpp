// startup_measure: times the program's start against the data server on loopback (a tool,
// not a test: it prints figures and asserts nothing).
//   QT_QPA_PLATFORM=offscreen TZ=Europe/Amsterdam build/tests/tools/startup/startup_measure [runs]
// 1. First start on an empty data directory until the main window is shown (the start
//    screen's 2-second minimum included, and once more with the minimum set to 0).
// 2. Start on an up-to-date data directory with the 2-second minimum set to 0: the work
//    besides that minimum.
// 3. The background run of such a start: the files it transfers (GET requests per path).
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/form_Start.h"
#include "app/qt_platform.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"
#include "dataserver.h"
#include "screens/form_Main.h"
#include "settings/obj_UISettings.h"
#include "support_startup.h"
#include "wacht_tot.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_StartDownloads.h"

using namespace kelvaro;
using namespace kelvaro::startup;

namespace {

template <class F>
bool WachtOp(F voorwaarde, int maxMs) {
  return WachtTot(voorwaarde, maxMs, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  });
}

bool AchtergrondKlaar(TFormStart& s) {
  auto* hoofd = dynamic_cast<TformMain*>(s.Hoofdvenster());
  TBackGroundThread* b = hoofd ? hoofd->BackgroundThread() : nullptr;
  return b && b->AantalRuns() >= 1 && !b->IsUpdating();
}

struct TMeting {
  double totShown = -1;  // ms from before the start screen to the main window shown
  double doorStart = -1; // HoofdvensterGetoondNa
};

// One start; waits for its background run and closes it again.
TMeting EenStart(int minimaleToonMs) {
  TFormStart::Opties o;
  o.MinimaleToonMs = minimaleToonMs;
  QElapsedTimer t;
  t.start();
  auto start = std::make_unique<TFormStart>(o);
  start->show();
  TMeting m;
  if (WachtOp([&] { return start->Hoofdvenster() && start->Hoofdvenster()->isVisible(); }, 120000)) {
    m.totShown = t.nsecsElapsed() / 1e6;
    m.doorStart = start->HoofdvensterGetoondNa();
  }
  WachtOp([&] { return AchtergrondKlaar(*start); }, 120000);
  start.reset();
  WachtOp([] { return AantalActieveWorkers() == 0; }, 60000);
  VernietigUISettings();
  return m;
}

void Druk(const char* naam, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return;
  std::printf("%-52s n=%zu  min %.1f  median %.1f  max %.1f ms\n", naam, v.size(), v.front(), v[v.size() / 2],
              v.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  InstalleerQtPlatform();
  Platform::SetMessageDialog(std::make_shared<TRecordingMessageDialog>());
  ZetUitkomstOntvanger(ToonUitkomst);
  InstalleerInfoKoppeling();
  ZetWisDataBestandenHook([] { WisDataBestanden(); });

  std::string fout;
  const std::string pub = GepubliceerdeBoom(fout);
  if (pub.empty()) {
    std::fprintf(stderr, "startup_measure: %s\n", fout.c_str());
    return 1;
  }
  TMap werk("kelvaro-startup-measure");
  const std::string served = werk / "served";
  if (!MaakServeerBoom(pub, served, fout)) {
    std::fprintf(stderr, "startup_measure: %s\n", fout.c_str());
    return 1;
  }
  dataserver::Options so;
  so.root = served;
  so.port = 0;
  so.logFile = werk / "server.log";
  dataserver::DataServer server(so);
  if (!server.Start()) return 1;
  const std::string basis = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  SchrijfInfo(pub, served, basis);
  ZetStandaardInfoUrl(basis + "kelvaro/3.1/kelvaro_info.php", basis);
  ZetInfoUrl(basis + "kelvaro/3.1/kelvaro_info.php");

  std::vector<double> eerste, eersteWerk, eersteZonderMinimum, actueel;
  std::string laatsteMap;
  std::vector<std::unique_ptr<TMap>> mappen;
  for (int i = 0; i < runs; ++i) {
    mappen.push_back(std::make_unique<TMap>("kelvaro-startup-measure-data"));
    ZetDataDirectory(mappen.back()->Pad());
    const TMeting m = EenStart(2000);
    eerste.push_back(m.totShown);
    eersteWerk.push_back(m.doorStart);
  }
  // The same without the 2-second minimum: the downloads and the main window themselves.
  for (int i = 0; i < runs; ++i) {
    mappen.push_back(std::make_unique<TMap>("kelvaro-startup-measure-data"));
    ZetDataDirectory(mappen.back()->Pad());
    eersteZonderMinimum.push_back(EenStart(0).totShown);
  }
  // Up-to-date directory (the last one): the work besides the 2-second minimum.
  for (int i = 0; i < runs; ++i) actueel.push_back(EenStart(0).totShown);

  // The background run of a start on the up-to-date directory (charts already fetched today).
  const size_t mark = LeesVerzoeken(so.logFile).size();
  EenStart(0);
  const auto verzoeken = LeesVerzoeken(so.logFile);

  Druk("first start, empty data directory, until shown", eerste);
  Druk("  (HoofdvensterGetoondNa)", eersteWerk);
  Druk("first start, empty data directory, minimum 0", eersteZonderMinimum);
  Druk("start on up-to-date directory, minimum 0, until shown", actueel);
  std::printf("requests of one start on an up-to-date directory (start-up + background run):\n");
  std::map<std::string, std::pair<int, int>> perPad;  // HEAD, GET
  for (size_t i = mark; i < verzoeken.size(); ++i)
    (verzoeken[i].methode == "GET" ? perPad[verzoeken[i].pad].second : perPad[verzoeken[i].pad].first)++;
  for (const auto& [pad, n] : perPad) std::printf("  %-40s HEAD %d  GET %d\n", pad.c_str(), n.first, n.second);
  server.Stop();
  ZetDataDirectory("");
  return 0;
}
