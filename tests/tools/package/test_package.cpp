// The Debian package: CPack builds it from this build tree, it is unpacked into a temporary
// root with `dpkg-deb -x`, and the installed programs run from there: kelvaro-cli --help, sync
// against kelvaro-dataserver serving a published demo tree, and both programs on an empty
// data directory without any data server (the built-in source).
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <set>
#include <sstream>

#include "support_startup.h"

namespace kelvaro::startup {
namespace {

namespace fs = std::filesystem;

struct TUit {
  int rc = -1;
  std::string uit, fout;
};

TUit Voer(const std::vector<std::string>& argv, const std::string& werk) {
  TKind k = StartKind(argv, werk);
  TUit r;
  r.rc = k.Wacht();
  r.uit = k.Uit();
  r.fout = k.Fout();
  return r;
}

std::string Programma(const std::string& naam) {
  for (const char* map : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (::access((map + naam).c_str(), X_OK) == 0) return map + naam;
  return {};
}

// The package names of a Depends field ("a (>= 1), b | c" -> a, b, c).
std::vector<std::string> PakketNamen(const std::string& veld) {
  std::vector<std::string> namen;
  std::string woord;
  bool inHaakjes = false;
  auto klaar = [&] {
    if (!woord.empty()) namen.push_back(woord.substr(0, woord.find(':')));
    woord.clear();
  };
  for (char c : veld) {
    if (c == '(') inHaakjes = true;
    if (!inHaakjes && (c == ',' || c == '|' || c == ' ')) klaar();
    else if (!inHaakjes) woord += c;
    if (c == ')') inHaakjes = false;
  }
  klaar();
  return namen;
}

class DebPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    werk = std::make_unique<TMap>("kelvaro-package");
    const TUit r = Voer({KELVARO_CPACK, "-G", "DEB", "-B", werk->Pad(), "--config",
                         std::string(KELVARO_BINARY_DIR) + "/CPackConfig.cmake"},
                        werk->Pad());
    for (const auto& e : fs::directory_iterator(werk->Pad()))
      if (e.path().extension() == ".deb") deb = e.path().string();
    if (r.rc != 0 || deb.empty()) {
      probleem = "cpack failed (" + std::to_string(r.rc) + "): " + r.uit + r.fout;
      return;
    }
    root = *werk / "root";
    const TUit x = Voer({Programma("dpkg-deb"), "-x", deb, root}, werk->Pad());
    if (x.rc != 0) probleem = "dpkg-deb -x failed: " + x.fout;
  }
  static void TearDownTestSuite() { werk.reset(); }
  void SetUp() override { ASSERT_EQ(probleem, ""); }

  static std::string Veld(const std::string& naam) {
    std::string v = Voer({Programma("dpkg-deb"), "-f", deb, naam}, werk->Pad()).uit;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }

  static inline std::string probleem, deb, root;
  static inline std::unique_ptr<TMap> werk;
};

// Only the programs, their desktop files and the sources of the built-in data source, in the
// standard places; both desktop files validate.
TEST_F(DebPackage, HoldsTheProgramsAndDesktopFilesInTheStandardPlaces) {
  std::set<std::string> bestanden;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) bestanden.insert(fs::relative(e.path(), root).string());
  std::set<std::string> verwacht{"usr/bin/kelvaro-cli",
                                 "usr/share/kelvaro/ticon_stations.json",
                                 "usr/share/kelvaro/coastline.txt",
                                 "usr/share/kelvaro/NOTICE",
                                 "usr/share/kelvaro/locations/sublocaties.csv",
                                 "usr/share/kelvaro/locations/ondieptes.csv",
                                 "usr/share/kelvaro/locations/bruggen.csv"};
  if (KELVARO_GUI_BUILT)
    verwacht.insert({"usr/bin/kelvaro", "usr/share/applications/kelvaro.desktop",
                     "usr/share/icons/hicolor/scalable/apps/kelvaro.svg", "usr/share/metainfo/kelvaro.metainfo.xml"});
  EXPECT_EQ(bestanden, verwacht);
  for (const char* exe : {"usr/bin/kelvaro-cli", "usr/bin/kelvaro"}) {
    if (!bestanden.count(exe)) continue;
    const auto p = fs::status(root + "/" + exe).permissions();
    EXPECT_NE(p & fs::perms::others_exec, fs::perms::none) << exe;
  }
  if (!KELVARO_GUI_BUILT) return;
  const std::string svg = LeesAlles(root + "/usr/share/icons/hicolor/scalable/apps/kelvaro.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 128 128\""), std::string::npos);
  if (const std::string v = Programma("desktop-file-validate"); !v.empty()) {
    const TUit r = Voer({v, root + "/usr/share/applications/kelvaro.desktop"}, werk->Pad());
    EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  } else {
    ADD_FAILURE() << "desktop-file-validate missing (Debian package desktop-file-utils)";
  }
  if (const std::string v = Programma("appstreamcli"); !v.empty()) {
    // The application id is "kelvaro", not a reverse-DNS name; everything else must pass.
    const TUit r = Voer({v, "validate", "--no-net", "--override=cid-desktopapp-is-not-rdns=info",
                         root + "/usr/share/metainfo/kelvaro.metainfo.xml"},
                        werk->Pad());
    EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  } else {
    ADD_FAILURE() << "appstreamcli missing (Debian package appstream)";
  }
}

// The control fields: the dependencies come from the linked libraries (each a Debian package
// known here) plus the run-time ones that are not linked.
TEST_F(DebPackage, DependsOnThePackagesOfTheLinkedLibraries) {
  EXPECT_EQ(Veld("Package"), "kelvaro");
  EXPECT_EQ(Veld("Version"), KELVARO_VERSION);
  const std::string arch = Voer({Programma("dpkg"), "--print-architecture"}, werk->Pad()).uit;
  EXPECT_EQ(Veld("Architecture") + "\n", arch);
  const std::string depends = Veld("Depends");
  const auto namen = PakketNamen(depends);
  std::set<std::string> set(namen.begin(), namen.end());
  std::vector<std::string> verwacht{"libc6", "libstdc++6", "libcurl4", "libzip4", "ca-certificates"};
  if (KELVARO_GUI_BUILT) verwacht.insert(verwacht.end(), {"libqt6core6", "libqt6widgets6", "qt6-qpa-plugins"});
  for (const auto& n : verwacht) EXPECT_TRUE(set.count(n)) << n << " missing in Depends: " << depends;
  for (const auto& n : namen) {
    const TUit r = Voer({Programma("dpkg-query"), "-W", "-f", "${Status}", n}, werk->Pad());
    EXPECT_NE(r.uit.find("install ok installed"), std::string::npos) << n << " is no installed Debian package";
  }
  for (const char* n : {"libgtest", "libbenchmark", "libcpp-httplib", "-dev"})
    EXPECT_EQ(depends.find(n), std::string::npos) << n << " is no run-time dependency: " << depends;
}

// The installed kelvaro-cli: its usage, and the start-up downloads against the local data server.
TEST_F(DebPackage, InstalledCliShowsItsUsageAndSyncs) {
  const std::string cli = root + "/usr/bin/kelvaro-cli";
  const TUit hulp = Voer({cli, "--help"}, werk->Pad());
  EXPECT_EQ(hulp.rc, 0) << hulp.fout;
  EXPECT_NE(hulp.uit.find("sync"), std::string::npos) << hulp.uit;

  std::string fout;
  const std::string publicatie = GepubliceerdeBoom(fout);
  ASSERT_FALSE(publicatie.empty()) << fout;
  const std::string served = *werk / "served";
  ASSERT_TRUE(MaakServeerBoom(publicatie, served, fout)) << fout;
  TServerProces server;
  ASSERT_TRUE(server.Start(served, *werk / "server.log", fout)) << fout;
  SchrijfInfo(publicatie, served, server.Basis());
  TMap data("kelvaro-package-data");
  const TUit r = Voer({cli, "sync", "--data-dir", data.Pad(), "--info-url", server.InfoUrl(), "--format", "json"},
                      werk->Pad());
  EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  EXPECT_NE(r.uit.find("\"missing\":\"\""), std::string::npos) << r.uit;
  EXPECT_EQ(r.uit.find("\"ok\":false"), std::string::npos) << r.uit;
  const TUit l = Voer({cli, "--data-dir", data.Pad(), "--format", "json", "locations", "--kind", "station"},
                      werk->Pad());
  EXPECT_EQ(l.rc, 0) << l.fout;
  EXPECT_NE(l.uit.find("EEMSHVN"), std::string::npos);
}

// No data server anywhere: the build's default is empty and KELVARO_INFO_URL is not set.
std::vector<std::string> ZonderServer(const std::string& data, const std::string& runtime) {
  return {"KELVARO_INFO_URL=", "KELVARO_SHARE_DIR=", "KELVARO_DATA_DIR=" + data, "XDG_RUNTIME_DIR=" + runtime,
          "QT_QPA_PLATFORM=offscreen", "TZ=Europe/Amsterdam"};
}

std::string Vandaag(int plusDagen) {
  const std::time_t t = std::time(nullptr) + plusDagen * 86400;
  struct tm u {};
  gmtime_r(&t, &u);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &u);
  return buf;
}

// The installed kelvaro-cli on an empty data directory: sync computes the data itself and says
// so; then HW/LW of a station and the passage windows of a bridge come from that data.
TEST_F(DebPackage, InstalledCliWorksWithoutADataServer) {
  const std::string cli = root + "/usr/bin/kelvaro-cli";
  TMap data("kelvaro-package-zonder");
  const auto omgeving = ZonderServer(data.Pad(), werk->Pad());
  auto voer = [&](const std::vector<std::string>& argv) {
    TKind k = StartKind(argv, werk->Pad(), omgeving);
    TUit r;
    r.rc = k.Wacht();
    r.uit = k.Uit();
    r.fout = k.Fout();
    return r;
  };
  const TUit s = voer({cli, "sync", "--data-dir", data.Pad(), "--format", "json"});
  ASSERT_EQ(s.rc, 0) << s.uit << s.fout;
  EXPECT_NE(s.uit.find("\"source\":\"built-in\""), std::string::npos) << s.uit;
  EXPECT_NE(s.uit.find("\"missing\":\"\""), std::string::npos) << s.uit;
  EXPECT_EQ(s.uit.find("\"ok\":false"), std::string::npos) << s.uit;
  const TUit tekst = voer({cli, "sync", "--data-dir", data.Pad()});
  EXPECT_EQ(tekst.rc, 0) << tekst.fout;
  EXPECT_NE(tekst.uit.find("source: built-in"), std::string::npos) << tekst.uit;

  // Two days of HW/LW at a station: HW and LW alternate, about four a day, 12.4 h apart.
  const TUit e = voer({cli, "--data-dir", data.Pad(), "--format", "json", "extremes", "HARLGN", Vandaag(0),
                       Vandaag(2)});
  ASSERT_EQ(e.rc, 0) << e.fout;
  std::vector<std::string> soorten;
  const std::regex extreem("\"kind\":\"(HW|LW)\"");
  for (auto it = std::sregex_iterator(e.uit.begin(), e.uit.end(), extreem); it != std::sregex_iterator(); ++it)
    soorten.push_back((*it)[1]);
  EXPECT_GE(soorten.size(), 7u) << e.uit;
  EXPECT_LE(soorten.size(), 9u) << e.uit;
  for (size_t i = 1; i < soorten.size(); ++i) EXPECT_NE(soorten[i], soorten[i - 1]) << e.uit;

  // A bridge's passage windows: the instants at which the level crosses the highest level
  // to pass, at least one a tide over three days.
  const TUit b = voer({cli, "--data-dir", data.Pad(), "--format", "json", "crossings", "ALGERABRUG",
                       "pass", Vandaag(0), Vandaag(3)});
  ASSERT_EQ(b.rc, 0) << b.fout;
  const auto kruisingen = std::count(b.uit.begin(), b.uit.end(), 'Z');
  EXPECT_GE(kruisingen, 4) << b.uit;
}

// The installed program on an empty data directory without a data server reaches its main
// window (the time to it is printed); once the boat step is confirmed, as the user does on
// that first window, the next start shows the tide curve.
TEST_F(DebPackage, InstalledProgramStartsWithoutADataServer) {
  if (!KELVARO_GUI_BUILT) GTEST_SKIP() << "the program is not built";
  TMap map("kelvaro-package-programma");
  const std::string runtime = map / "runtime";
  const std::string data = map / "data";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // Starts the program, waits for the screenshot of its main window and stops it.
  auto start = [&](const std::string& afdruk) {
    auto omgeving = ZonderServer(data, runtime);
    omgeving.push_back("KELVARO_SCREENSHOT=" + afdruk);
    const auto begin = std::chrono::steady_clock::now();
    TKind k = StartKind({root + "/usr/bin/kelvaro"}, werk->Pad(), omgeving);
    bool gezien = false;
    while (!gezien && std::chrono::steady_clock::now() - begin < std::chrono::seconds(180)) {
      gezien = fs::exists(afdruk);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(k.pid, SIGTERM);
    const int rc = k.Wacht();
    EXPECT_TRUE(gezien) << "no main window: " << k.Fout();
    EXPECT_EQ(rc, 0) << k.Fout();
    return gezien;
  };
  ASSERT_TRUE(start(map / "eerste.png"));
  const std::string log = LeesAlles(data + "/kelvaro_log.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("hoofdvenster getoond na ([0-9]+) ms"))) << log;
  std::cout << "first start without a data server: main window after " << m[1] << " ms\n";
  for (const char* f : {"EEMSHVN.kvnt", "Stations.kvi", "map.png", "Kelvaro.kms", "kelvaro_info.Okvi"})
    EXPECT_TRUE(fs::exists(data + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(data + "/actuals.json")) << "actual levels come only from a server";

  // The boat step confirmed: the main window opens on the tide curve of the last location.
  std::string settings = LeesAlles(data + "/Settings.kvi");
  const auto pos = settings.find("Bevestigd=0");
  ASSERT_NE(pos, std::string::npos) << settings;
  settings.replace(pos, 11, "Bevestigd=1");
  SchrijfAlles(data + "/Settings.kvi", settings);
  const std::string afdruk = map / "curve.png";
  ASSERT_TRUE(start(afdruk));
  EXPECT_GT(fs::file_size(afdruk), 20000u) << "a window with a curve, not an empty one";
  // The data of the first start were used as they were: no new publication.
  EXPECT_EQ(LeesAlles(data + "/kelvaro_log.txt").find("Eigen bron gepubliceerd"), std::string::npos);
}

}  // namespace
}  // namespace kelvaro::startup
