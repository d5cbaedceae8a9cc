// The program's start with the real start screen, the real workers and the project's data
// server on loopback (in-process), serving a tree written by kelvaro-publish.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/form_Start.h"
#include "app/qt_platform.h"
#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"
#include "dataserver.h"
#include "screens/form_Main.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "support_startup.h"
#include "wacht_tot.h"
#include "sync/http_client.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_StartDownloads.h"

namespace kelvaro::startup {
namespace {

namespace fs = std::filesystem;

// The QApplication of this test program (gtest_main runs the tests).
class QtOmgeving : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char naam[] = "app_test_startup";
    static char* argv[] = {naam, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed when run on its own
    app = std::make_unique<QApplication>(argc, argv);
    InstalleerQtPlatform();
    InstalleerInfoKoppeling();
    ZetWisDataBestandenHook([] { WisDataBestanden(); });
  }
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    Platform::SetUiThread(nullptr);
    app.reset();
  }
  std::unique_ptr<QApplication> app;
};
[[maybe_unused]] ::testing::Environment* const gQt = ::testing::AddGlobalTestEnvironment(new QtOmgeving);

// Processes UI events until the condition holds or the time has passed.
template <class F>
bool WachtOp(F voorwaarde, int maxMs) {
  return WachtTot(voorwaarde, maxMs, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  });
}

std::string SchermafdrukMap() {
  const std::string m = std::string(KELVARO_BINARY_DIR) + "/screenshots";
  std::error_code ec;
  fs::create_directories(m, ec);
  return m;
}

class StartUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string fout;
    publicatie = GepubliceerdeBoom(fout);
    if (publicatie.empty()) {
      probleem = fout;
      return;
    }
    served = std::make_unique<TMap>("kelvaro-startup-served");
    if (!MaakServeerBoom(publicatie, served->Pad(), fout)) {
      probleem = fout;
      return;
    }
    logBestand = served->Pad() + ".log";
    dataserver::Options o;
    o.root = served->Pad();
    o.port = 0;
    o.logFile = logBestand;
    server = std::make_unique<dataserver::DataServer>(o);
    if (!server->Start()) {
      probleem = "the data server did not start";
      return;
    }
    basis = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    SchrijfInfo(publicatie, served->Pad(), basis);

    // A complete, current data directory, fetched once: the start of the failure tests.
    compleet = std::make_unique<TMap>("kelvaro-startup-compleet");
    ZetDataDirectory(compleet->Pad());
    ZetStandaardInfoUrl(InfoAdres(), basis);
    ZetInfoUrl(InfoAdres());
    Platform::SetMessageDialog(std::make_shared<TRecordingMessageDialog>());
    ZetUitkomstOntvanger(ToonUitkomst);
    std::atomic<bool> klaar{false};
    std::thread t([&] {
      DownloadInfoBestand();
      GlobalDataMaakBestanden();
      klaar = true;
    });
    WachtOp([&] { return klaar.load(); }, 120000);
    t.join();
    if (OntbrekendeBestanden() != "") probleem = "the first download left files missing: " + OntbrekendeBestanden();
    VernietigUISettings();
    ZetDataDirectory("");
  }
  static void TearDownTestSuite() {
    server.reset();
    compleet.reset();
    served.reset();
    std::error_code ec;
    fs::remove(logBestand, ec);
  }
  static std::string InfoAdres() { return basis + "kelvaro/3.1/kelvaro_info.php"; }

  void SetUp() override {
    if (!probleem.empty()) GTEST_SKIP() << probleem;
    data = std::make_unique<TMap>("kelvaro-startup-data");
    ZetDataDirectory(data->Pad());
    ZetProgramParameters(std::vector<std::string>{});
    ZetStandaardInfoUrl(InfoAdres(), basis);
    ZetInfoUrl(InfoAdres());
    ZetTaal("NL");  // a fresh program's language; an earlier settings file may have changed it
    dialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(dialoog);
    ZetUitkomstOntvanger(ToonUitkomst);
    server->ClearFaults();
  }
  void TearDown() override {
    if (!data) return;
    // Workers hand their last step to the UI thread: keep processing until they are gone.
    EXPECT_TRUE(WachtOp([] { return AantalActieveWorkers() == 0; }, 60000));
    start.reset();
    VernietigUISettings();
    ZetProgramParameters(std::vector<std::string>{});
    ZetDataDirectory("");
    ZetHttpInstellingen(THttpInstellingen{});
  }

  size_t LogRegels() const { return LeesVerzoeken(logBestand).size(); }
  // The main window's background updater has finished its first run.
  static bool AchtergrondKlaar(TFormStart& s) {
    auto* hoofd = dynamic_cast<TformMain*>(s.Hoofdvenster());
    TBackGroundThread* b = hoofd ? hoofd->BackgroundThread() : nullptr;
    return b && b->AantalRuns() >= 1 && !b->IsUpdating();
  }
  bool Getoond() const { return start && start->Hoofdvenster() && start->Hoofdvenster()->isVisible(); }
  std::string Settings() const { return LeesAlles(*data / "Settings.kvi"); }

  static inline std::string publicatie, probleem, basis, logBestand;
  static inline std::unique_ptr<TMap> served, compleet;
  static inline std::unique_ptr<dataserver::DataServer> server;

  std::unique_ptr<TMap> data;
  std::shared_ptr<TRecordingMessageDialog> dialoog;
  std::unique_ptr<TFormStart> start;
};

TEST_F(StartUp, FirstStartOnAnEmptyDataDirectoryFetchesEverythingAndShowsTheMainWindow) {
  start = std::make_unique<TFormStart>();
  start->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(start->LabelTekst().toStdString(), "Kelvaro wordt gereed gemaakt voor gebruik");
  EXPECT_FALSE(start->MaxWaitTimerActief()) << "the maximum wait is for test mode only";
  EXPECT_TRUE(start->grab().save(QString::fromStdString(SchermafdrukMap() + "/start_screen.png")));

  ASSERT_TRUE(WachtOp([&] { return Getoond(); }, 120000)) << "main window not shown";
  EXPECT_FALSE(start->isVisible()) << "the start screen hides once the main window is shown";
  EXPECT_GE(start->HoofdvensterGetoondNa(), 2000);
  EXPECT_EQ(OntbrekendeBestanden(), "");
  EXPECT_NE(Settings().find("RunStatus=1"), std::string::npos);
  EXPECT_EQ(LeesAlles(*data / "kelvaro_info.kvi"), LeesAlles(*data / "kelvaro_info.Okvi"));

  auto* hoofd = dynamic_cast<TformMain*>(start->Hoofdvenster());
  ASSERT_NE(hoofd, nullptr);
  ASSERT_NE(HuidigeLocatie(), nullptr);
  EXPECT_EQ(HuidigeLocatie()->LocatieID(), "LAUWOG");
  EXPECT_EQ(hoofd->LocatieTekst().toStdString(), HuidigeLocatie()->LocatieNaam());
  EXPECT_FALSE(hoofd->LocatieTekst().isEmpty());
  EXPECT_EQ(hoofd->HuidigePagina(), hoofd->BootStap() ? THoofdPagina::Settings : THoofdPagina::Informatie);
  EXPECT_TRUE(hoofd->grab().save(QString::fromStdString(SchermafdrukMap() + "/main_window.png")));
  // The info message of the server is shown once, and nothing ends the program.
  EXPECT_EQ(dialoog->AantalEindes(), 0);
  for (const auto& m : dialoog->Meldingen()) EXPECT_NE(m.ernst, msTermination) << m.tekst;
  ASSERT_TRUE(WachtOp([&] { return AchtergrondKlaar(*start); }, 120000));
  start.reset();
  EXPECT_NE(Settings().find("RunStatus=0"), std::string::npos) << "closing writes run status 0";

  // A second start on the now current data directory: the downloads are quick, the start
  // screen still stays two seconds; its background run fetches only what always comes.
  const size_t mark = LogRegels();
  start = std::make_unique<TFormStart>();
  start->show();
  ASSERT_TRUE(WachtOp([&] { return Getoond(); }, 60000));
  EXPECT_GE(start->HoofdvensterGetoondNa(), 2000);
  ASSERT_TRUE(WachtOp([&] { return AchtergrondKlaar(*start); }, 60000));
  const auto gets = Gets(LeesVerzoeken(logBestand), mark);
  for (const auto& [pad, n] : gets) {
    EXPECT_TRUE(pad == dataserver::kInfoPath || pad == dataserver::kMeteoPath || pad == "/data/actuals.json.zip" ||
                pad == dataserver::kLoggingPath)
        << "fetched again: " << pad;
    std::printf("second start: GET %s x%d\n", pad.c_str(), n);
  }
  EXPECT_EQ(gets.count(dataserver::kInfoPath), 1u) << "the info file comes once per start";
}

// Usable tide data on disk and a tide-data archive that cannot be used: the program starts
// with the data it has and says that the update failed, and why (not "missing file").
TEST_F(StartUp, AFailedTideArchiveWithTideDataOnDiskStartsAndSaysWhy) {
  KopieerMap(compleet->Pad(), data->Pad());
  struct THerstel {
    ~THerstel() { SchrijfInfo(publicatie, served->Pad(), basis); }
  } herstel;
  SchrijfInfo(publicatie, served->Pad(), basis, {{"getijdata.kvz", InfoDatumNu(3600)}});  // newer announced
  dataserver::Fault f;
  f.corrupt = true;
  server->SetFault("/data/getijdata.kvz", f);
  start = std::make_unique<TFormStart>();
  start->show();
  ASSERT_TRUE(WachtOp([&] { return Getoond(); }, 60000));
  EXPECT_EQ(dialoog->AantalEindes(), 0);
  int gezegd = 0;
  for (const auto& m : dialoog->Meldingen()) {
    if (m.tekst.find("De getijdata konden niet worden bijgewerkt") == std::string::npos) continue;
    ++gezegd;
    EXPECT_EQ(m.ernst, msError);
    EXPECT_NE(m.tekst.find("does not match the signed list"), std::string::npos) << m.tekst;
    EXPECT_EQ(m.tekst.find("internet"), std::string::npos) << m.tekst;
  }
  EXPECT_EQ(gezegd, 1);
  EXPECT_EQ(LeesAlles(*data / "EEMSHVN.kvnt"), LeesAlles(*compleet / "EEMSHVN.kvnt"));
  EXPECT_EQ(OntbrekendeBestanden(), "");
}

TEST_F(StartUp, RefusedInfoFileFallsBackToTheBackupAndTheStartGoesOn) {
  KopieerMap(compleet->Pad(), data->Pad());
  const std::string goed = LeesAlles(*data / "kelvaro_info.kvi");
  ASSERT_GT(goed.size(), 800u);
  dataserver::Fault f;
  f.corrupt = true;  // garbage of the right length: refused by the check of the download
  server->SetFault(dataserver::kInfoPath, f);
  start = std::make_unique<TFormStart>();
  start->show();
  ASSERT_TRUE(WachtOp([&] { return Getoond(); }, 60000));
  EXPECT_EQ(LeesAlles(*data / "kelvaro_info.kvi"), goed);
  EXPECT_EQ(LeesAlles(*data / "kelvaro_info.Okvi"), goed);
  EXPECT_EQ(OntbrekendeBestanden(), "");
  EXPECT_EQ(dialoog->AantalEindes(), 0);
  EXPECT_NE(Settings().find("RunStatus=1"), std::string::npos);
}

// The UI step after the info download, driven by hand: a refused file with a good backup,
// and one without.
TEST_F(StartUp, InfoStepUsesTheBackupOrEndsNamingTheInfoFile) {
  KopieerMap(compleet->Pad(), data->Pad());
  const std::string goed = LeesAlles(*data / "kelvaro_info.kvi");
  TFormStart::Opties o;
  o.StartWorkers = false;
  start = std::make_unique<TFormStart>(o);
  SchrijfAlles(*data / "kelvaro_info.Okvi", goed);
  SchrijfAlles(*data / "kelvaro_info.kvi", goed.substr(0, 799));  // too small
  start->KelvaroInfoGeladen();
  EXPECT_EQ(LeesAlles(*data / "kelvaro_info.kvi"), goed);
  EXPECT_EQ(dialoog->AantalEindes(), 0);

  SchrijfAlles(*data / "kelvaro_info.kvi", goed.substr(0, 799));
  fs::remove(*data / "kelvaro_info.Okvi");
  const std::string settings = Settings();
  start->KelvaroInfoGeladen();
  ASSERT_EQ(dialoog->Meldingen().size(), 1u);
  EXPECT_EQ(dialoog->Meldingen()[0].ernst, msTermination);
  EXPECT_NE(dialoog->Meldingen()[0].tekst.find("Ontbrekend bestand: Kelvaro_info.kvi"), std::string::npos)
      << dialoog->Meldingen()[0].tekst;
  EXPECT_EQ(dialoog->AantalEindes(), 1);
  // The downloaded data went, the user's settings stayed.
  EXPECT_FALSE(fs::exists(*data / "EEMSHVN.kvnt"));
  EXPECT_FALSE(fs::exists(*data / "Stations.kvi"));
  EXPECT_TRUE(fs::exists(*data / "Settings.kvi"));
  EXPECT_EQ(start->Hoofdvenster(), nullptr);
}

// A server that takes connections and never answers: the listen queue is never accepted.
class ZwartGat {
 public:
  ZwartGat() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 16) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      poort = ntohs(a.sin_port);
  }
  ~ZwartGat() { Sluit(); }
  // Closing resets the waiting connections: the clients fail at once.
  void Sluit() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd = -1;
  int poort = 0;
};

TEST_F(StartUp, TestModeWithAnUnreachableServerEndsAfterTheMaximumWaitNamingTheMissingFiles) {
  ZwartGat gat;
  ASSERT_GT(gat.poort, 0);
  const std::string basisGat = "http://127.0.0.1:" + std::to_string(gat.poort) + "/";
  ZetProgramParameters(std::vector<std::string>{"/test"});
  ASSERT_TRUE(IsTestMode());
  ZetStandaardInfoUrl(basisGat + "kelvaro/3.1/kelvaro_info.php", basisGat);
  ZetInfoUrl(basisGat + "kelvaro/3.1/kelvaro_info.php");
  THttpInstellingen h;
  h.ConnectTimeoutSec = 5;
  h.KortTimeoutSec = 20;
  ZetHttpInstellingen(h);

  start = std::make_unique<TFormStart>();
  start->show();
  EXPECT_TRUE(start->MaxWaitTimerActief()) << "test mode enables the maximum wait";
  WachtOp([] { return false; }, 300);  // the info worker now hangs on the silent server
  EXPECT_EQ(AantalActieveWorkers(), 1);
  EXPECT_TRUE(dialoog->Meldingen().empty());
  // What the timer does after 30 seconds:
  start->MaxWaitTimerEvent();
  EXPECT_FALSE(start->MaxWaitTimerActief());
  EXPECT_EQ(start->Hoofdvenster(), nullptr);
  ASSERT_EQ(dialoog->Meldingen().size(), 1u);
  EXPECT_EQ(dialoog->Meldingen()[0].ernst, msTermination);
  EXPECT_EQ(dialoog->Meldingen()[0].tekst,
            "Niet alle benodigde bestanden zijn aanwezig.\r\nOntbrekend bestand: Stations.kvi, Sublocaties.kvi, "
            "Ondieptes.kvi, Bruggen.kvi, EEMSHVN.kvnt, Settings.kvi, Kelvaro.kms, map.png,\r\nIs er wel "
            "internet-contact?");
  EXPECT_EQ(start->OntbrekendBestand,
            "Stations.kvi, Sublocaties.kvi, Ondieptes.kvi, Bruggen.kvi, EEMSHVN.kvnt, Settings.kvi, Kelvaro.kms, "
            "map.png, ");
  EXPECT_EQ(dialoog->AantalEindes(), 1);

  // The hanging info download then fails: no backup, so the info file is named.
  gat.Sluit();
  ASSERT_TRUE(WachtOp([] { return AantalActieveWorkers() == 0; }, 30000));
  ASSERT_EQ(dialoog->Meldingen().size(), 2u);
  EXPECT_NE(dialoog->Meldingen()[1].tekst.find("Kelvaro_info.kvi"), std::string::npos);
  EXPECT_EQ(start->Hoofdvenster(), nullptr);
}

}  // namespace
}  // namespace kelvaro::startup
