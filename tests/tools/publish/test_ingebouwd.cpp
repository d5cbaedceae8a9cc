// The built-in data source: the tree is published when missing or nearly run out, left alone
// while it holds enough, flagged for a background publication in between; its info file
// names only the data folder (file://), no meteo and no actual levels; chart archives are made
// when asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_tijden.h"
#include "publish/ingebouwde_bron.h"
#include "publish/stroomkaarten.h"
#include "sync/http_client.h"

#include "sync/svc_InfoGlobals.h"

#include "sync/svc_Ondertekening.h"

namespace kelvaro::publish {
namespace {

namespace fs = std::filesystem;

class IngebouwdeBron : public ::testing::Test {
 protected:
  void SetUp() override {
    ZorgVoorTekenomgeving();
    map = fs::temp_directory_path() / ("kelvaro-bron-" + std::to_string(::getpid()));
    fs::create_directories(map);
    ZetDataDirectory(map.string());
  }
  void TearDown() override {
    ZetDataDirectory("");
    std::error_code ec;
    fs::remove_all(map, ec);
  }
  // Lets the tree's tide data end `dagen` days from now (the fingerprint kept).
  void ZetEinde(double dagen) {
    std::ifstream in(BronMap() + "/bron.txt");
    std::string tot, afdruk;
    std::getline(in, tot);
    std::getline(in, afdruk);
    in.close();
    std::ofstream(BronMap() + "/bron.txt") << std::to_string(NuUtc() + dagen) << "\n" << afdruk << "\n";
  }
  fs::path map;
};

TEST_F(IngebouwdeBron, PublishedWhenMissingOrRunOutKeptOtherwise) {
  EXPECT_EQ(ResterendeDagen(NuUtc()), 0);
  std::vector<double> delen;
  bool vernieuwen = true;
  std::string fout;
  ASSERT_TRUE(ZorgVoorBron([&](double d, const std::string&) { delen.push_back(d); }, vernieuwen, fout)) << fout;
  EXPECT_FALSE(vernieuwen);
  ASSERT_FALSE(delen.empty());
  EXPECT_TRUE(std::is_sorted(delen.begin(), delen.end()));
  EXPECT_DOUBLE_EQ(delen.back(), 1.0);
  // A week back, kPeriodeDagen in all.
  EXPECT_NEAR(ResterendeDagen(NuUtc()), kPeriodeDagen - 7, 1.0);

  // The info file: the data folder as a file:// address, nothing that needs a server.
  TIniBestand ini;
  ASSERT_TRUE(ini.LaadBestand(BronMap() + "/kelvaro/3.1/kelvaro_info.kvi"));
  EXPECT_EQ(ini.ReadString("Urls", "Data", ""), BestandsUrl(BronMap() + "/data") + "/");
  for (const char* sleutel : {"Meteo", "Logging", "ErrorLogging"}) EXPECT_EQ(ini.ReadString("Urls", sleutel, "x"), "") << sleutel;
  EXPECT_EQ(ini.ReadString("FileDates", "actuals.json.zip", "x"), "");
  EXPECT_NE(ini.ReadString("FileDates", "getijdata.kvz", ""), "");
  EXPECT_FALSE(fs::exists(BronMap() + "/data/actuals.json.zip"));
  EXPECT_GT(fs::file_size(BronMap() + "/data/getijdata.kvz"), 1000000u);  // what the program requires

  struct Geval {
    double restDagen;
    bool gepubliceerd, vernieuwen;
  } gevallen[] = {
      {200, false, false},  // enough left
      {60, false, true},    // usable, published anew in the background
      {5, true, false},     // nearly run out: published before the start goes on
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.restDagen);
    ZetEinde(g.restDagen);
    bool gemeld = false;
    ASSERT_TRUE(ZorgVoorBron([&](double, const std::string&) { gemeld = true; }, vernieuwen, fout)) << fout;
    EXPECT_EQ(gemeld, g.gepubliceerd);
    EXPECT_EQ(vernieuwen, g.vernieuwen);
    EXPECT_NEAR(ResterendeDagen(NuUtc()), g.gepubliceerd ? kPeriodeDagen - 7 : g.restDagen, 1.0);
  }
  // Other sources (another program version or station file): the tree does not count.
  {
    std::ifstream in(BronMap() + "/bron.txt");
    std::string tot;
    in >> tot;
    std::ofstream(BronMap() + "/bron.txt") << tot << "\nanders\n";
  }
  EXPECT_EQ(ResterendeDagen(NuUtc()), 0);
}

TEST_F(IngebouwdeBron, ChartArchiveMadeWhenAskedFor) {
  std::string fout;
  ASSERT_TRUE(PubliceerBron(nullptr, nullptr, fout)) << fout;
  const fs::path zip = fs::path(BronMap()) / "data" / StroomGebieden()[3].Zipnaam;
  EXPECT_FALSE(fs::exists(zip));
  TBestandsVermelding vermelding;
  EXPECT_FALSE(InfoGlobals().LijstVermelding(StroomGebieden()[3].Zipnaam, vermelding));
  ASSERT_TRUE(MaakBronStroomkaart(3));
  EXPECT_GT(fs::file_size(zip), 100000u);
  // The tree's info file, signed anew, names the archive, and the downloads check against it.
  ASSERT_TRUE(InfoGlobals().LijstVermelding(StroomGebieden()[3].Zipnaam, vermelding));
  EXPECT_EQ(vermelding.Grootte, static_cast<int64_t>(fs::file_size(zip)));
  EXPECT_EQ(vermelding.Sha256, Sha256VanBestand(zip.string()));
  const auto tijd = fs::last_write_time(zip);
  ASSERT_TRUE(MaakBronStroomkaart(3));  // there already: left alone
  EXPECT_EQ(fs::last_write_time(zip), tijd);
  EXPECT_FALSE(MaakBronStroomkaart(10));
}

}  // namespace
}  // namespace kelvaro::publish
