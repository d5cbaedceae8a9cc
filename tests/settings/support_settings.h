// Shared fixture of the settings tests: a fresh data directory per test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ini_file.h"
#include "core/svc_utilities.h"

namespace kelvaro::test {

class DataMapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Pad(const std::string& naam) const { return (fMap / naam).string(); }
  std::string SettingsPad() const { return Pad("Settings.kvi"); }
  void Schrijf(const std::string& naam, const std::string& inhoud) const;
  std::string Lees(const std::string& naam) const;
  // Settings.kvi as it is on disk now.
  TIniBestand LeesSettings() const;

  std::filesystem::path fMap;
};

}  // namespace kelvaro::test
