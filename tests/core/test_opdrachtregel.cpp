#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "tijdelijke_map.h"

using namespace kelvaro;

namespace {
class Opdrachtregel : public ::testing::Test {
 protected:
  void TearDown() override {
    ZetProgramParameters(std::vector<std::string>{});
    ZetDataDirectory("");
    ::unsetenv("KELVARO_DATA_DIR");
  }
};
}  // namespace

TEST_F(Opdrachtregel, ParamValue) {
  ZetProgramParameters(std::vector<std::string>{"/loc:KimsterGat", "/testing", "/POS:53.1:5.2", "",
                                                "/debug"});
  EXPECT_EQ(ParamValue("/LOC:"), "KimsterGat");    // own letter case kept
  EXPECT_EQ(ParamValue("/test"), "ja");            // a longer word starting with it
  EXPECT_EQ(ParamValue("/pos:"), "53.1:5.2");      // the rest after the first ":"
  EXPECT_EQ(ParamValue("/debug"), "");             // after the first empty parameter
  EXPECT_EQ(ParamValue("/xyz"), "");
  EXPECT_TRUE(IsTestMode());

  ZetProgramParameters(std::vector<std::string>{"/LOC:"});
  EXPECT_EQ(ParamValue("/LOC:"), "");
  EXPECT_FALSE(IsTestMode());

  std::string a0 = "kelvaro", a1 = "/DEBUG";
  char* argv[] = {a0.data(), a1.data(), nullptr};
  ZetProgramParameters(2, argv);  // the program itself is skipped
  EXPECT_TRUE(IsTestMode());
  EXPECT_EQ(ParamValue("kelvaro"), "");
}

TEST_F(Opdrachtregel, PlatformServiceStartParameters) {
  ZetProgramParameters(std::vector<std::string>{"/LOC:LAUWOG"});
  TVarnoxPlatformLinuxService s;
  EXPECT_EQ(s.GetParamValue(nullptr, "loc"), "LAUWOG");
  EXPECT_EQ(s.GetParamValue(nullptr, "pos"), "");
  EXPECT_EQ(s.GetOSName(), "Linux");
}

TEST_F(Opdrachtregel, DataDirectoryChoiceAndCreation) {
  test::TijdelijkeMap tmp;  // sets the override
  EXPECT_EQ(DataDirectory(), tmp.Pad());
  EXPECT_EQ(DataPath(), tmp.Pad() + "/");
  ZetDataDirectory("");

  const std::string viaParam = tmp.In("param/diep");
  ZetProgramParameters(std::vector<std::string>{"/data:" + viaParam + "/"});
  EXPECT_EQ(DataDirectory(), viaParam);
  EXPECT_TRUE(MapBestaat(viaParam));

  ZetProgramParameters(std::vector<std::string>{"--data-dir=" + tmp.In("lang")});
  EXPECT_EQ(DataDirectory(), tmp.In("lang"));

  ZetProgramParameters(std::vector<std::string>{"/test"});
  ::setenv("KELVARO_DATA_DIR", tmp.In("env").c_str(), 1);
  EXPECT_EQ(DataDirectory(), tmp.In("env"));
  ::unsetenv("KELVARO_DATA_DIR");
  EXPECT_EQ(DataDirectoryPad(), ProgramDirectory() + "/data");

  ZetProgramParameters(std::vector<std::string>{});
  const char* oud = std::getenv("XDG_DATA_HOME");
  std::string bewaard = oud ? oud : "";
  ::setenv("XDG_DATA_HOME", tmp.In("xdg").c_str(), 1);
  EXPECT_EQ(DataDirectoryPad(), tmp.In("xdg") + "/Varnox/KelvaroApp");
  if (oud) ::setenv("XDG_DATA_HOME", bewaard.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(Opdrachtregel, PathNames) {
  test::TijdelijkeMap tmp;
  const char* namen[] = {"", "Stations", "Sublocaties", "Ondieptes", "Bruggen", "GetijData", "Kaart", "Actuals"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ObjectTypeNaam(static_cast<TKvObjectType>(i)), namen[i]);
  EXPECT_EQ(ObjectBestandsNaam(otOndiepte), "Ondieptes.kvi");
  EXPECT_EQ(ObjectBestandsPad(otBrug), tmp.Pad() + "/Bruggen.kvi");
  EXPECT_EQ(MessageHtmlPad(), tmp.Pad() + "/message.html");
  EXPECT_EQ(AppNaam(), "Kelvaro");
  EXPECT_EQ(ProgramVersie(), "1.0.0");
  EXPECT_TRUE(MapBestaat(ProgramDirectory()));
}
