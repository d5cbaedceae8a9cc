// Closing the main window while the background updater, the meteo worker and a chart task
// are each in the middle of a transfer that the data server (on loopback) holds back: the
// window closes at once, every worker has ended before the global data is freed, no worker
// step runs afterwards, and the data directory keeps every file as it was.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/qt_platform.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"
#include "dataserver.h"
#include "screens/form_Main.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "support_startup.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_Stroomkaarten.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_StartDownloads.h"
#include "texts/svc_MultiLangText.h"
#include "wacht_tot.h"

namespace kelvaro::startup {
namespace {

template <class F>
bool WachtOp(F voorwaarde, int maxMs) {
  return WachtTot(voorwaarde, maxMs, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  });
}

std::atomic<int> gKaartStappen{0};   // chart callbacks that reached the page
std::atomic<bool> gKaartWeg{false};  // the page has been freed

// A chart page as the real screen has it: it owns the chart areas and starts preparing one.
class TKaartPagina : public QWidget {
 public:
  explicit TKaartPagina(QWidget* parent) : QWidget(parent) {
    fKaarten.DownloadEnPrepareerKaart(
        0, [this](int) { Stap(); }, [this](int, const std::string&) { Stap(); });
  }
  ~TKaartPagina() override { gKaartWeg = true; }
  void Stap() {
    EXPECT_FALSE(gKaartWeg.load()) << "a chart step ran on a freed page";
    ++gKaartStappen;
  }
  TStroomkaarten fKaarten;
};

TEST(MainWindowClose, ClosingDuringTransfersEndsCleanlyAndLosesNothing) {
  static int argc = 1;
  static char naam[] = "app_test_main_close";
  static char* argv[] = {naam, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  InstalleerQtPlatform();
  InstalleerInfoKoppeling();
  auto dialoog = std::make_shared<TRecordingMessageDialog>();
  Platform::SetMessageDialog(dialoog);
  ZetUitkomstOntvanger(ToonUitkomst);

  std::string fout;
  const std::string pub = GepubliceerdeBoom(fout);
  if (pub.empty()) GTEST_SKIP() << fout;
  TMap served("kelvaro-close-served");
  ASSERT_TRUE(MaakServeerBoom(pub, served.Pad(), fout)) << fout;
  dataserver::Options o;
  o.root = served.Pad();
  o.port = 0;
  o.logFile = served.Pad() + ".log";
  dataserver::DataServer server(o);
  ASSERT_TRUE(server.Start());
  const std::string basis = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  SchrijfInfo(pub, served.Pad(), basis);
  const std::string info = basis + "kelvaro/3.1/kelvaro_info.php";

  // An up-to-date data directory.
  TMap data("kelvaro-close-data");
  ZetDataDirectory(data.Pad());
  ZetStandaardInfoUrl(info, basis);
  ZetInfoUrl(info);
  std::atomic<bool> klaar{false};
  std::thread t([&] {
    DownloadInfoBestand();
    GlobalDataMaakBestanden();
    klaar = true;
  });
  WachtOp([&] { return klaar.load(); }, 120000);
  t.join();
  ASSERT_EQ(OntbrekendeBestanden(), "");
  if (!UISettings()) MaakUISettings();
  UISettings()->SetBootBevestigd(true);
  UISettings()->SetUpdateSetting(0);
  UISettings()->SetWeerGebied(2);  // a meteo page not fetched yet: the meteo worker fetches it too
  const auto voor = Inhoud(data.Pad());

  // Every transfer the three workers start is held back for a minute.
  dataserver::Fault traag;
  traag.delayMs = 60000;
  server.SetFault(dataserver::kMeteoPath, traag);
  server.SetFault("/data/NL_Wad_O.zip", traag);
  TformMain::ZetPaginaMaker([](TPagina p, QWidget* parent) -> QWidget* {
    return p == TPagina::Stroomkaart ? new TKaartPagina(parent) : nullptr;
  });

  auto* venster = new TformMain(true, nullptr);
  bool gesloten = false;
  venster->OnGesloten = [&] { gesloten = true; };
  venster->show();
  venster->BackgroundThread()->DoeUpdatesEenmalig();
  ASSERT_TRUE(WachtOp([&] { return venster->BackgroundThread()->IsUpdating(); }, 20000));
  // The meteo worker fetches another area than the updater holds (one transfer per file).
  UISettings()->SetWeerGebied(3);
  venster->MenuKeuze(QStringLiteral("btnMeteo"));   // the meteo worker
  venster->MenuKeuze(QStringLiteral("btnStroom"));  // the chart task
  auto* kaart = static_cast<TKaartPagina*>(venster->PaginaWidget(TPagina::Stroomkaart));
  ASSERT_NE(kaart, nullptr);
  WachtOp([] { return false; }, 1000);  // the three transfers are under way and held back
  EXPECT_TRUE(venster->BackgroundThread()->IsUpdating());
  EXPECT_GE(AantalActieveWorkers(), 1) << "the meteo worker";
  EXPECT_TRUE(kaart->fKaarten.IsBezig(0)) << "the chart task";

  QElapsedTimer klok;
  klok.start();
  EXPECT_TRUE(venster->close());
  const qint64 duur = klok.elapsed();
  EXPECT_TRUE(gesloten);
  EXPECT_LT(duur, 5000) << "the close waited for a held-back transfer";
  std::printf("close with three transfers held back: %lld ms\n", static_cast<long long>(duur));
  EXPECT_TRUE(gKaartWeg.load());
  EXPECT_EQ(AantalActieveWorkers(), 0);
  EXPECT_EQ(HuidigeLocatie(), nullptr);
  EXPECT_EQ(UISettings(), nullptr);
  const int stappen = gKaartStappen.load();
  delete venster;
  WachtOp([] { return false; }, 300);
  EXPECT_EQ(gKaartStappen.load(), stappen) << "no chart step after the close";

  // Nothing lost: every file is still there with its content (only the settings file and
  // the log are written by the run), and no staging file is left.
  const auto na = Inhoud(data.Pad());
  for (const auto& [naam, inhoud] : voor) {
    if (naam == "Settings.kvi" || naam == "kelvaro_log.txt" || naam == "message.html") continue;
    auto it = na.find(naam);
    ASSERT_NE(it, na.end()) << naam << " is gone";
    EXPECT_EQ(it->second == inhoud, true) << naam << " changed";
  }
  EXPECT_TRUE(Restanten(data.Pad()).empty());
  EXPECT_NE(LeesAlles(data / "Settings.kvi").find("RunStatus=0"), std::string::npos);

  TformMain::ZetPaginaMaker(nullptr);
  server.ClearFaults();
  server.Stop();
  ZetDataDirectory("");
  Platform::SetMessageDialog(nullptr);
  ZetUitkomstOntvanger(nullptr);
  Platform::SetUiThread(nullptr);
}

}  // namespace
}  // namespace kelvaro::startup
