/*
 * Exercises the command-line and data-directory services: a test installs a parameter list, then
 * reads it back through ParamValue, IsTestMode, the platform service and the directory functions.
 * Parameters, the data-directory override, the home-directory source and a few environment
 * variables are process-wide state. Each test therefore sets only what it needs, and TearDown
 * resets the shared settings afterwards. The directory tests walk through the sources: an explicit
 * override, a /data: or --data-dir= parameter, KELVARO_DATA_DIR, the program folder, and finally
 * XDG_DATA_HOME or the home directory.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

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
  // Parameters and the override outlive a test, so a /test or /data: left behind would change what
  // the next test sees.
  void TearDown() override {
    ZetProgramParameters(std::vector<std::string>{});
    ZetDataDirectory("");
    ::unsetenv("KELVARO_DATA_DIR");
  }
};
}  // namespace

TEST_F(Opdrachtregel, ParamValue) {
  // The empty fourth entry ends the search, so /debug after it is never found.
  ZetProgramParameters(std::vector<std::string>{"/loc:KimsterGat", "/testing", "/POS:53.1:5.2", "",
                                                "/debug"});
  EXPECT_EQ(ParamValue("/LOC:"), "KimsterGat");    // own letter case kept
  EXPECT_EQ(ParamValue("/test"), "ja");            // a longer word starting with it
  EXPECT_EQ(ParamValue("/pos:"), "53.1:5.2");      // the rest after the first ":"
  EXPECT_EQ(ParamValue("/debug"), "");             // after the first empty parameter
  EXPECT_EQ(ParamValue("/xyz"), "");
  // Test mode comes from the list above, where /testing is present.
  EXPECT_TRUE(IsTestMode());

  // A key with nothing after its colon gives an empty value.
  ZetProgramParameters(std::vector<std::string>{"/LOC:"});
  EXPECT_EQ(ParamValue("/LOC:"), "");
  EXPECT_FALSE(IsTestMode());

  std::string a0 = "kelvaro", a1 = "/DEBUG";
  char* argv[] = {a0.data(), a1.data(), nullptr};
  ZetProgramParameters(2, argv);  // the program itself is skipped
  // /DEBUG alone turns test mode on.
  EXPECT_TRUE(IsTestMode());
  EXPECT_EQ(ParamValue("kelvaro"), "");
}

TEST_F(Opdrachtregel, PlatformServiceStartParameters) {
  ZetProgramParameters(std::vector<std::string>{"/LOC:LAUWOG"});
  TVarnoxPlatformLinuxService s;
  // The service takes a bare key in lower case: "loc" finds the value of /LOC:LAUWOG.
  EXPECT_EQ(s.GetParamValue(nullptr, "loc"), "LAUWOG");
  EXPECT_EQ(s.GetParamValue(nullptr, "pos"), "");
  EXPECT_EQ(s.GetOSName(), "Linux");
}

TEST_F(Opdrachtregel, DataDirectoryChoiceAndCreation) {
  test::TijdelijkeMap tmp;  // sets the override
  EXPECT_EQ(DataDirectory(), tmp.Pad());
  EXPECT_EQ(DataPath(), tmp.Pad() + "/");
  // Clearing the override lets the later cases choose from parameters and the environment.
  ZetDataDirectory("");

  const std::string viaParam = tmp.In("param/diep");
  // The trailing slash is dropped from the result, and the folder, two levels deep, is created.
  ZetProgramParameters(std::vector<std::string>{"/data:" + viaParam + "/"});
  EXPECT_EQ(DataDirectory(), viaParam);
  EXPECT_TRUE(MapBestaat(viaParam));

  ZetProgramParameters(std::vector<std::string>{"--data-dir=" + tmp.In("lang")});
  EXPECT_EQ(DataDirectory(), tmp.In("lang"));

  // /test is passed here so that, once KELVARO_DATA_DIR is gone, the path falls back to the
  // program's own data folder.
  ZetProgramParameters(std::vector<std::string>{"/test"});
  ::setenv("KELVARO_DATA_DIR", tmp.In("env").c_str(), 1);
  EXPECT_EQ(DataDirectory(), tmp.In("env"));
  ::unsetenv("KELVARO_DATA_DIR");
  EXPECT_EQ(DataDirectoryPad(), ProgramDirectory() + "/data");

  ZetProgramParameters(std::vector<std::string>{});
  // XDG_DATA_HOME is saved so the test leaves the environment as it found it.
  const char* oud = std::getenv("XDG_DATA_HOME");
  std::string bewaard = oud ? oud : "";
  ::setenv("XDG_DATA_HOME", tmp.In("xdg").c_str(), 1);
  // With no parameters the path is built as XDG_DATA_HOME plus /Varnox/KelvaroApp.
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

// With HOME and XDG_DATA_HOME unset (or not absolute) the home directory comes from the
// password database; without one there is no data directory at all, never a shared folder.
TEST_F(Opdrachtregel, DataDirectoryWithoutHomeInTheEnvironment) {
  const char* namen[] = {"HOME", "XDG_DATA_HOME"};
  std::string bewaard[2];
  bool had[2];
  for (int i = 0; i < 2; ++i) {
    const char* w = std::getenv(namen[i]);
    had[i] = w != nullptr;
    bewaard[i] = w ? w : "";
  }
  struct Geval {
    const char* home;  // nullptr: unset
    const char* xdg;
    std::string wachtwoorden;  // what the password database gives
    std::string verwacht;
  } gevallen[] = {
      {nullptr, nullptr, "/home/schipper", "/home/schipper/.local/share/Varnox/KelvaroApp"},
      {"", "", "/home/schipper/", "/home/schipper/.local/share/Varnox/KelvaroApp"},
      {"relatief", "ook/relatief", "/home/schipper", "/home/schipper/.local/share/Varnox/KelvaroApp"},
      {"/home/eigen", nullptr, "/home/schipper", "/home/eigen/.local/share/Varnox/KelvaroApp"},
      {nullptr, nullptr, "", ""},
  };
  for (const Geval& g : gevallen) {
    // The trace names the database home, so a failing case can be told apart.
    SCOPED_TRACE(g.wachtwoorden);
    g.home ? ::setenv("HOME", g.home, 1) : ::unsetenv("HOME");
    g.xdg ? ::setenv("XDG_DATA_HOME", g.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    const std::string home = g.wachtwoorden;
    // The lambda replaces the real password-database lookup with this case's value.
    ZetThuismapBron([home] { return home; });
    EXPECT_EQ(DataDirectoryPad(), g.verwacht);
    // An empty database home gives no path, and the problem text then names HOME.
    if (g.verwacht.empty()) {
      EXPECT_EQ(DataDirectory(), "");  // nothing created anywhere
      EXPECT_NE(DataDirectoryProbleem().find("HOME"), std::string::npos);
    }
  }
  // nullptr restores the real lookup before the environment is put back.
  ZetThuismapBron(nullptr);
  for (int i = 0; i < 2; ++i) had[i] ? ::setenv(namen[i], bewaard[i].c_str(), 1) : ::unsetenv(namen[i]);

  // The real lookup agrees with the password database read another way.
  const passwd* pw = ::getpwuid(::getuid());
  // The comparison runs only when the account has an absolute home other than "/".
  if (pw && pw->pw_dir && pw->pw_dir[0] == '/' && std::string(pw->pw_dir) != "/") {
    EXPECT_EQ(ThuismapUitWachtwoorden(), pw->pw_dir);
  }
}
