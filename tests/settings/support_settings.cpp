/*
 * Gives each test a fresh temporary data directory, registered through ZetDataDirectory and
 * removed afterwards, plus byte-exact writes and reads there and a checked parse of Settings.kvi.
 */
#include "settings/support_settings.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kelvaro::test {

void DataMapTest::SetUp() {
  static std::atomic<int> teller{0};
  // Process id plus a counter that grows per fixture keeps names apart across parallel test
  // binaries and successive tests.
  fMap = std::filesystem::temp_directory_path() /
         ("kelvaro_settings_" + std::to_string(::getpid()) + "_" + std::to_string(teller++));
  std::filesystem::remove_all(fMap);
  std::filesystem::create_directories(fMap);
  ZetDataDirectory(fMap.string());
}

void DataMapTest::TearDown() {
  ZetDataDirectory("");
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  std::filesystem::remove_all(fMap, ec);
}

void DataMapTest::Schrijf(const std::string& naam, const std::string& inhoud) const {
  std::ofstream f(Pad(naam), std::ios::binary | std::ios::trunc);
  f << inhoud;
}

std::string DataMapTest::Lees(const std::string& naam) const {
  std::ifstream f(Pad(naam), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TIniBestand DataMapTest::LeesSettings() const {
  TIniBestand ini;
  EXPECT_TRUE(ini.LaadBestand(SettingsPad()));
  return ini;
}

}  // namespace kelvaro::test
