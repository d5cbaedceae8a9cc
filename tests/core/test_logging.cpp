/*
 * Tests the TLogger singleton, which writes to a log file in the data directory. Each line starts
 * with a 24-character prefix: a 23-character "dd-mm-yyyy hh:nn:ss:zzz" stamp and a space.
 * WisVoorTest starts a new run, after which the next line rewrites the file. Each logger test ends
 * with WisVoorTest so the shared instance carries nothing into the next test. The last test checks
 * the device type names, the model, and the OS name via the installed platform service.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "tijdelijke_map.h"

using namespace kelvaro;

namespace {
// Splits the text into lines without their line ends.
std::vector<std::string> Regels(const std::string& inhoud) {
  std::vector<std::string> uit;
  std::istringstream in(inhoud);
  for (std::string r; std::getline(in, r);) uit.push_back(r);
  return uit;
}
}  // namespace

TEST(Logger, LineFormatAndRewriteOnNewRun) {
  test::TijdelijkeMap map;
  TLogger& log = TLogger::Instance();
  EXPECT_EQ(&log, &TLogger::Instance());
  // The text from an earlier run must be gone once the new run writes its first line.
  map.Schrijf("kelvaro_log.txt", "vorige run\n");
  log.WisVoorTest();  // a new run
  log.Log("starten");
  log.Log("tweede");
  auto r = Regels(map.Lees("kelvaro_log.txt"));
  ASSERT_EQ(r.size(), 2u);  // the previous run's log is gone
  std::regex patroon(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d:\d{3} starten)");
  EXPECT_TRUE(std::regex_match(r[0], patroon)) << r[0];
  // Skipping the 24-character prefix leaves only the message.
  EXPECT_EQ(r[1].substr(24), "tweede");
  log.WisVoorTest();
}

TEST(Logger, TwoThreadsGiveCompleteLinesInLockOrder) {
  test::TijdelijkeMap map;
  TLogger& log = TLogger::Instance();
  log.WisVoorTest();
  auto schrijf = [&](const std::string& wie) {
    for (int i = 0; i < 50; ++i) log.Log(wie + " regel " + std::to_string(i));
  };
  // Two threads each write 50 lines at the same time.
  std::thread a(schrijf, "a"), b(schrijf, "b");
  a.join();
  b.join();
  auto r = Regels(map.Lees("kelvaro_log.txt"));
  ASSERT_EQ(r.size(), 100u);
  // The file matches the logger's own line list, so the lines are written in the order they were
  // taken.
  EXPECT_EQ(r, log.Regels());
  int volgendeA = 0, volgendeB = 0;
  std::regex patroon(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d:\d{3} ([ab]) regel (\d+))");
  for (const auto& regel : r) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(regel, m, patroon)) << regel;
    int& volgende = m[1] == "a" ? volgendeA : volgendeB;
    // Within each thread the numbers keep rising, so neither thread's lines are reordered.
    EXPECT_EQ(std::stoi(m[2]), volgende++);
  }
  log.WisVoorTest();
}

TEST(Logger, UnwritableFileRaisesAndKeepsTheLine) {
  test::TijdelijkeMap map;
  TLogger& log = TLogger::Instance();
  log.WisVoorTest();
  ::chmod(map.Pad().c_str(), 0555);
  // Root ignores the permission, so the checks are skipped in that case.
  bool kanToch = ::access(map.Pad().c_str(), W_OK) == 0;  // running as root
  if (!kanToch) {
    // Log throws when the line cannot be written, while LogStil stays silent.
    EXPECT_THROW(log.Log("verloren?"), std::runtime_error);
    EXPECT_NO_THROW(log.LogStil("stil"));
    ::chmod(map.Pad().c_str(), 0755);
    // Once writing is possible again, the next line brings the two unwritten ones with it, oldest
    // first: 3 lines in all.
    log.Log("daarna");
    auto r = Regels(map.Lees("kelvaro_log.txt"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].substr(24), "verloren?");
  }
  ::chmod(map.Pad().c_str(), 0755);
  log.WisVoorTest();
}

TEST(PlatformService, DeviceTypeNamesModelAndOsName) {
  // The second argument is a language index. An entry with no name, or an index past the
  // languages, gives an empty text.
  EXPECT_EQ(DeviceTypeNaam(dcMediaPlayer, 2), "");
  EXPECT_EQ(DeviceTypeNaam(dcMediaPlayer, 1), "mediaplayer");
  EXPECT_EQ(DeviceTypeNaam(dcDesktop, 0), "computer");
  EXPECT_EQ(DeviceTypeNaam(dcDwarf, 2), "-");
  EXPECT_EQ(DeviceTypeNaam(dcWizard, 2), "Zauberer");
  EXPECT_EQ(DeviceTypeNaam(dcDesktop, 3), "");

  TVarnoxPlatformLinuxService s;
  EXPECT_EQ(s.GetDeviceTypeName(1), "desktop");
  ::setenv("COMPUTERNAME", "STUURHUT", 1);
  EXPECT_EQ(s.GetModel(), "STUURHUT");
  ::unsetenv("COMPUTERNAME");
  EXPECT_FALSE(s.GetModel().empty());  // the host name

  struct ZonderDeviceService : TVarnoxPlatformGeneralService {
    ZonderDeviceService() : TVarnoxPlatformGeneralService(dcUnknown, false) {}
    std::string GetOSName() override { return "?"; }
    std::string GetParamValue(void*, const std::string&) override { return ""; }
    void LaunchBrowser(const std::string&) override {}
  } z;
  // With dcUnknown the general service names the device "(unknown device)" and gives an empty
  // model.
  EXPECT_EQ(z.GetDeviceTypeName(0), "(unknown device)");
  EXPECT_EQ(z.GetModel(), "");

  // Without a service the OS name is "(onbekend)"; registering installs the Linux service.
  Platform::SetService(nullptr);
  EXPECT_EQ(OSNaam(), "(onbekend)");
  RegistreerPlatformService();
  EXPECT_EQ(OSNaam(), "Linux");
  Platform::SetService(nullptr);
}
