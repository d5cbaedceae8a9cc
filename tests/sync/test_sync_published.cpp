// End to end against a published data tree served by kelvaro-dataserver: the start-up
// downloads and one background run with the real readers and the real actual-level
// conversion. Runs only when KELVARO_TEST_INFO_URL names the served info file, e.g.
//   kelvaro-publish --out /tmp/pub --base-url http://127.0.0.1:8799/
//   kelvaro-dataserver --root /tmp/pub --port 8799 &
//   KELVARO_TEST_INFO_URL=http://127.0.0.1:8799/kelvaro/3.1/kelvaro_info.php sync_test_sync_published
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "support_sync.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_CommunicationMonitor.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_StartDownloads.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;

TEST(SyncPublished, StartUpDownloadsAndABackgroundRun) {
  const char* url = std::getenv("KELVARO_TEST_INFO_URL");
  if (!url || !*url) GTEST_SKIP() << "KELVARO_TEST_INFO_URL not set";
  TTempMap data;
  ZetDataDirectory(data.Pad());
  ZetSyncOmgeving(nullptr);  // the program's own environment: real conversion
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
  ZetInfoUrl(url);

  bool info = false;
  std::vector<TStartStap> stappen;
  std::thread start([&] {
    info = DownloadInfoBestand();
    stappen = GlobalDataMaakBestanden();
  });
  start.join();
  EXPECT_TRUE(info);
  ASSERT_FALSE(stappen.empty());
  for (const auto& s : stappen) EXPECT_TRUE(s.gelukt) << s.naam;
  EXPECT_EQ(OntbrekendeBestanden(), "");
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
  ZetDataDirectory("");
}

}  // namespace
}  // namespace kelvaro::test
