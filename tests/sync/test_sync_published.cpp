// End to end against the published demo tree (the one the start-up tests share) served by
// the data server in this process: the start sequence and one background run with the real
// readers and the real actual-level conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "dataserver.h"
#include "support_startup.h"
#include "support_sync.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_CommunicationMonitor.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_StartDownloads.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;

TEST(SyncPublished, StartUpDownloadsAndABackgroundRun) {
  std::string fout;
  const std::string publicatie = startup::GepubliceerdeBoom(fout);
  ASSERT_FALSE(publicatie.empty()) << fout;
  startup::TMap served("kelvaro-sync-published");
  ASSERT_TRUE(startup::MaakServeerBoom(publicatie, served.Pad(), fout)) << fout;
  dataserver::Options o;
  o.root = served.Pad();
  o.port = 0;
  dataserver::DataServer server(o);
  ASSERT_TRUE(server.Start());
  const std::string basis = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  ASSERT_TRUE(startup::SchrijfInfo(publicatie, served.Pad(), basis));
  const std::string url = basis + "kelvaro/3.1/kelvaro_info.php";

  TTempMap data;
  ZetDataDirectory(data.Pad());
  ZetSyncOmgeving(nullptr);  // the program's own environment: real conversion
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
  ZetStandaardInfoUrl(url, basis);
  ZetInfoUrl(url);

  const TStartUitkomst start = VoerStartReeksUit(TStarter::Hulpmiddel);
  EXPECT_TRUE(start.infoGehaald);
  EXPECT_TRUE(start.infoGereed);
  ASSERT_FALSE(start.stappen.empty());
  for (const auto& s : start.stappen) EXPECT_TRUE(s.gelukt) << s.naam;
  EXPECT_EQ(start.ontbrekend, "");
  int kvna = 0;
  for (const auto& e : fs::directory_iterator(data.Pad())) kvna += e.path().extension() == ".kvna";
  EXPECT_GT(kvna, 0);

  TBackGroundOpties opties;
  opties.Starten = false;
  TBackGroundThread thread(TBackgroundUi{}, opties);
  thread.DoeUpdatesEenmalig();
  bool run = false;
  std::thread achter([&] { run = thread.CheckForUpdates(); });
  achter.join();
  EXPECT_TRUE(run);
  EXPECT_FALSE(CommunicationMonitor().HasErrors());
  for (const auto& k : StroomkaartArchieven()) EXPECT_TRUE(BestandBestaat(data / k)) << k;
  EXPECT_TRUE(BestandBestaat(data / "Nederland.meteo.html"));

  Platform::SetUiThread(nullptr);
  VernietigUISettings();
  ZetDataDirectory("");
}

// The same tree on disk (a USB stick), read through "file://" addresses: the start sequence
// fills an empty data directory, and a chart archive comes from the tree as from a server.
TEST(SyncPublished, StartUpDownloadsFromATreeOnDisk) {
  std::string fout;
  const std::string publicatie = startup::GepubliceerdeBoom(fout);
  ASSERT_FALSE(publicatie.empty()) << fout;
  startup::TMap stick("kelvaro-sync-on-disk");
  const std::string boom = stick / "Kelvaro data #2";
  ASSERT_TRUE(startup::MaakServeerBoom(publicatie, boom, fout)) << fout;
  ASSERT_TRUE(startup::SchrijfInfo(publicatie, boom, BestandsUrl(boom) + "/"));
  const std::string url = BestandsUrl(boom + "/kelvaro/3.1/kelvaro_info.kvi");

  TTempMap data;
  ZetDataDirectory(data.Pad());
  ZetSyncOmgeving(nullptr);
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
  ZetStandaardInfoUrl(url, "");
  ZetInfoUrl(url);

  const TStartUitkomst start = VoerStartReeksUit(TStarter::Hulpmiddel);
  EXPECT_TRUE(start.infoGehaald);
  EXPECT_TRUE(start.infoGereed);
  ASSERT_FALSE(start.stappen.empty());
  for (const auto& s : start.stappen) EXPECT_TRUE(s.gelukt) << s.naam;
  EXPECT_EQ(start.ontbrekend, "");
  EXPECT_EQ(InfoGlobals().DataUrl(), BestandsUrl(boom) + "/data/");
  TServerConnectie c;
  EXPECT_TRUE(c.DownloadStroomkaartIfNeeded(0));
  EXPECT_TRUE(BestandBestaat(data / StroomkaartArchieven()[0]));

  Platform::SetUiThread(nullptr);
  VernietigUISettings();
  ZetDataDirectory("");
}

}  // namespace
}  // namespace kelvaro::test
