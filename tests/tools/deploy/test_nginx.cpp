// The data service on nginx: deploy/nginx/kelvaro.conf serves a published demo tree over
// HTTPS on loopback (nginx started here with a temporary prefix, a fresh self-signed
// certificate and free ports; nothing of the system's nginx is used), laid out as
// deploy/README.md says (a `current` link to a release). `kelvaro-cli sync` runs against it
// twice, then again after deploy/kelvaro-republish.sh; the program's own download code fetches
// every meteo page and current chart and sends a logging request and an error report.
// Skips only when nginx is not installed.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "support_startup.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_StartDownloads.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro::startup {
namespace {

namespace fs = std::filesystem;

// Returns the first candidate that this process may execute (access with X_OK), or an empty string
// when none can be run. SetUpTestSuite reads an empty result as "not installed".
std::string Zoek(const std::vector<std::string>& kandidaten) {
  for (const auto& k : kandidaten)
    if (::access(k.c_str(), X_OK) == 0) return k;
  return {};
}

// A free TCP port on loopback (the kernel's choice; closed again for nginx to take).
int VrijePoort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int poort = 0;
  // The port in `a` is still zero from the value initialisation, so bind lets the kernel pick a
  // free loopback port and getsockname reads it back. When either call fails the result stays 0.
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    poort = ntohs(a.sin_port);
  ::close(s);
  return poort;
}

// Serves as the readiness probe for nginx: true only when a TCP connect to the loopback port
// succeeds, meaning something accepts there. The socket is closed in either case.
bool Luistert(int poort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(poort));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Replaces every `van` by `naar`; false when `van` does not occur (the configuration changed).
bool Vervang(std::string& s, const std::string& van, const std::string& naar) {
  bool gezien = false;
  // The search resumes after the inserted text, so a replacement that itself contains `van` is not
  // replaced again and the loop cannot run forever.
  for (size_t p = 0; (p = s.find(van, p)) != std::string::npos; p += naar.size()) {
    s.replace(p, van.size(), naar);
    gezien = true;
  }
  return gezien;
}

// The file's modification time, formatted in UTC in the form HTTP uses for Last-Modified (weekday,
// day, month, year, time, "GMT"), so it can be compared with nginx's header as a string.
std::string HttpDatum(const std::string& pad) {
  struct stat st {};
  ::stat(pad.c_str(), &st);
  std::tm tm{};
  gmtime_r(&st.st_mtime, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

// One curl answer: status, headers (names in lower case) and the body.
struct TAntwoord {
  // Stays 0 when curl wrote no status line, for example when the connection failed.
  int status = 0;
  // Curl lower-cases the keys, so lookups use names such as "content-length". When a header
  // repeats, the last value wins.
  std::map<std::string, std::string> kop;
  std::string body;
};

// A suite-wide fixture: SetUpTestSuite builds the site, certificate and nginx once, and every test
// shares that static state. `overslaan` set means every test is skipped. A non-empty `probleem`
// makes every test fail in SetUp with its message.
class Nginx : public ::testing::Test {
 protected:
  // Order: find nginx, then the other tools, then the published tree, the site with its release
  // and `current` link, the certificate, nginx itself, and last the info file. Each early return
  // leaves a reason in `overslaan` or `probleem`. After `publicatie` comes back empty, that reason
  // is whatever GepubliceerdeBoom wrote into `probleem`.
  static void SetUpTestSuite() {
    nginxExe = Zoek({"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"});
    if (nginxExe.empty()) {
      overslaan = "nginx is not installed (Debian package nginx; scripts/install-deps.sh installs it)";
      return;
    }
    curlExe = Zoek({"/usr/bin/curl", "/usr/local/bin/curl"});
    opensslExe = Zoek({"/usr/bin/openssl", "/usr/local/bin/openssl"});
    if (curlExe.empty() || opensslExe.empty() || CliExe().empty() || PublishExe().empty()) {
      probleem = "curl, openssl, kelvaro-cli or kelvaro-publish missing";
      return;
    }
    publicatie = GepubliceerdeBoom(probleem);
    if (publicatie.empty()) return;
    werk = std::make_unique<TMap>("kelvaro-nginx");
    ::chmod(werk->Pad().c_str(), 0755);  // nginx's workers may run as another user
    site = *werk / "site";
    const std::string eerste = site + "/releases/eerste";
    fs::create_directories(eerste);
    // The link is relative, so it resolves inside `site` wherever the work directory lies. The
    // republish test replaces it with another release and checks that its canonical target
    // changes.
    fs::create_directory_symlink("releases/eerste", site + "/current");
    if (!MaakServeerBoom(publicatie, eerste, probleem)) return;

    // A certificate for 127.0.0.1, trusted by the program's downloads through KELVARO_CA_BUNDLE.
    const std::string tls = *werk / "tls";
    fs::create_directories(tls);
    TKind k = StartKind({opensslExe, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", tls + "/privkey.pem", "-out", tls + "/fullchain.pem", "-days", "2",
                         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                        werk->Pad());
    if (k.Wacht() != 0) {
      probleem = "openssl: " + k.Fout();
      return;
    }
    ::chmod((tls + "/privkey.pem").c_str(), 0600);
    ::setenv("KELVARO_CA_BUNDLE", (tls + "/fullchain.pem").c_str(), 1);

    // The loop body is empty: StartNginx does the work and picks fresh ports on each try, and the
    // loop stops at the first success. After three failures, `probleem` holds the last reason.
    for (int poging = 0; poging < 3 && !StartNginx(); ++poging) {
    }
    if (nginx.pid <= 0) return;
    // The trailing slash lets tests append relative addresses such as "data/map.png".
    basis = "https://127.0.0.1:" + std::to_string(tlsPoort) + "/";
    // The info file can only be written now, because the TLS port, and so the base URL it points
    // at, is known only after nginx came up.
    SchrijfInfo(publicatie, eerste, basis);
  }

  // Writes the configuration from deploy/nginx/kelvaro.conf with this run's paths and ports
  // and starts nginx in the foreground. False (and `probleem`) when it did not come up.
  static bool StartNginx() {
    // Cleared so that a message from an earlier failed attempt does not survive a retry that
    // succeeds.
    probleem.clear();
    const std::string prefix = *werk / "nginx";
    const std::string logs = *werk / "logs";
    // The prefix and its tmp directory; the *_temp_path lines below point into it, so nginx needs
    // no directory outside the work tree.
    for (const char* d : {"", "/tmp"}) fs::create_directories(prefix + d);
    fs::create_directories(logs);
    tlsPoort = VrijePoort();
    httpPoort = VrijePoort();
    // Starting from the shipped deploy configuration means the tests exercise its real locations,
    // headers and rules; only ports and paths are substituted.
    std::string conf = LeesAlles(std::string(KELVARO_SOURCE_DIR) + "/deploy/nginx/kelvaro.conf");
    // Only loopback, IPv4: the IPv6 lines go.
    std::istringstream in(conf);
    std::string regel, zonder6;
    while (std::getline(in, regel))
      if (regel.find("[::]") == std::string::npos) zonder6 += regel + "\n";
    conf = zonder6;
    // Each setting must occur at least once. If one is gone, the test stops with a message instead
    // of starting nginx on the production ports and paths.
    if (!Vervang(conf, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(tlsPoort) + " ssl;") ||
        !Vervang(conf, "listen 80;", "listen 127.0.0.1:" + std::to_string(httpPoort) + ";") ||
        !Vervang(conf, "/srv/kelvaro/current", site + "/current") || !Vervang(conf, "/var/log/nginx/", logs + "/") ||
        !Vervang(conf, "/etc/ssl/kelvaro/", *werk / "tls/")) {
      probleem = "deploy/nginx/kelvaro.conf no longer has the settings this test replaces";
      return false;
    }
    SchrijfAlles(prefix + "/kelvaro.conf", conf);
    // A hand-written main configuration. `daemon off` keeps nginx in the foreground as the started
    // child, so its pid is the master that SIGTERM and Wacht act on. The pid file and error log
    // stay inside the work tree.
    std::string hoofd = "daemon off;\nworker_processes 1;\npid " + prefix + "/nginx.pid;\nerror_log " + logs +
                        "/error.log;\nevents { worker_connections 64; }\nhttp {\n";
    // Temp paths for each of these modules under prefix/tmp, so nginx writes nothing to its
    // compiled-in default directories.
    for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      hoofd += std::string("  ") + t + "_temp_path " + prefix + "/tmp/" + t + ";\n";
    hoofd += "  include " + prefix + "/kelvaro.conf;\n}\n";
    SchrijfAlles(prefix + "/nginx.conf", hoofd);
    // The log names kelvaro.conf is expected to write in the substituted log directory. The tests
    // read requests from them by index marks.
    accessLog = logs + "/kelvaro-access.log";
    requestsLog = logs + "/kelvaro-requests.log";

    // -p sets the prefix and -c the configuration. -e sends errors to the work tree even before
    // the configuration has been read.
    nginx = StartKind({nginxExe, "-p", prefix + "/", "-c", prefix + "/nginx.conf", "-e", logs + "/error.log"},
                      werk->Pad());
    // Polls at most 500 times at 10 ms, about five seconds, until both ports accept. It stops
    // early once waitpid with WNOHANG reports that nginx has exited.
    for (int i = 0; i < 500; ++i) {
      if (Luistert(tlsPoort) && Luistert(httpPoort)) return true;
      int status = 0;
      if (::waitpid(nginx.pid, &status, WNOHANG) == nginx.pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Combines nginx's own stderr with its error log, since a configuration error can appear in
    // either.
    probleem = "nginx did not start: " + nginx.Fout() + LeesAlles(logs + "/error.log");
    StopNginx();
    return false;
  }
  // Sends SIGTERM and waits for the child, but only when a process was started.
  static void StopNginx() {
    if (nginx.pid > 0) {
      ::kill(nginx.pid, SIGTERM);
      nginx.Wacht();
    }
  }
  // nginx is stopped before `werk` is dropped, so its directory is removed only after nginx has
  // let go of it.
  static void TearDownTestSuite() {
    StopNginx();
    ::unsetenv("KELVARO_CA_BUNDLE");
    werk.reset();
  }
  // A missing nginx skips the test. Any other set-up failure fails the test with its reason.
  void SetUp() override {
    if (!overslaan.empty()) GTEST_SKIP() << overslaan;
    ASSERT_EQ(probleem, "");
  }

  // Goes through the `current` link, so after a republication it refers to the new release.
  static std::string Served(const std::string& rel) { return site + "/current/" + rel; }

  // Runs the CLI's sync against this run's info URL with JSON output and returns its exit code.
  // `uit`, when given, receives stdout followed by stderr.
  static int Sync(const std::string& map, std::string* uit = nullptr) {
    TKind k = StartKind({CliExe(), "sync", "--data-dir", map, "--info-url", basis + "kelvaro/3.1/kelvaro_info.php",
                         "--format", "json"},
                        werk->Pad());
    const int rc = k.Wacht();
    if (uit) *uit = k.Uit() + k.Fout();
    return rc;
  }

  // curl with this run's certificate; `args` before the address.
  static TAntwoord Curl(const std::string& adres, std::vector<std::string> args = {}) {
    // The counter gives each call its own header and body files, so an earlier answer is never
    // read back by mistake.
    static int n = 0;
    const std::string kopBestand = *werk / ("kop" + std::to_string(++n));
    const std::string bodyBestand = *werk / ("body" + std::to_string(n));
    // --path-as-is keeps "../" and "%2e%2e" in the request, so the traversal cases reach nginx
    // unchanged. -D dumps the headers and -o the body.
    std::vector<std::string> argv{curlExe, "-sS", "--path-as-is", "--cacert", *werk / "tls/fullchain.pem",
                                  "-D", kopBestand, "-o", bodyBestand};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(adres);
    TKind k = StartKind(argv, werk->Pad());
    k.Wacht();
    TAntwoord a;
    std::istringstream in(LeesAlles(kopBestand));
    std::string regel;
    while (std::getline(in, regel)) {
      if (!regel.empty() && regel.back() == '\r') regel.pop_back();
      // Each status line resets the headers, so when several responses arrive only the last one's
      // status and headers remain.
      if (regel.rfind("HTTP/", 0) == 0) {
        // The number after the first space, for example "HTTP/1.1 404 Not Found" gives 404.
        a.status = std::atoi(regel.substr(regel.find(' ') + 1).c_str());
        a.kop.clear();
      } else if (const auto p = regel.find(':'); p != std::string::npos) {
        std::string naam = regel.substr(0, p);
        for (auto& c : naam) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The value starts at the first non-space character after the colon.
        a.kop[naam] = regel.substr(regel.find_first_not_of(' ', p + 1));
      }
    }
    a.body = LeesAlles(bodyBestand);
    return a;
  }

  // Set in SetUpTestSuite, then read by every test.
  static inline std::string overslaan, probleem, nginxExe, curlExe, opensslExe, publicatie, site, basis, accessLog,
      requestsLog;
  static inline int tlsPoort = 0, httpPoort = 0;
  static inline TKind nginx;
  static inline std::unique_ptr<TMap> werk;
};

// Empty data directory: everything once. Again: only the info file. After a republication of
// the actual levels through the release swap: the info file and the actual levels only.
TEST_F(Nginx, SyncFetchesEverythingOnceThenOnlyWhatChanged) {
  TMap data("kelvaro-nginx-data");
  std::string uit;
  // The access log is shared by every test in the suite, so counts start from the entries already
  // there. Gets counts the GETs per path from index `mark` on.
  const size_t begin = LeesVerzoeken(accessLog).size();
  size_t mark = begin;
  ASSERT_EQ(Sync(data.Pad(), &uit), 0) << uit;
  // An empty "missing" in the JSON output means nothing was left to fetch.
  EXPECT_NE(uit.find("\"missing\":\"\""), std::string::npos) << uit;
  auto gets = Gets(LeesVerzoeken(accessLog), mark);
  for (const char* p : {"/kelvaro/3.1/kelvaro_info.php", "/data/Kelvaro.kms", "/data/Settings.kvi",
                        "/data/getijdata.kvz", "/data/Stations.kvi", "/data/Sublocaties.kvi", "/data/Ondieptes.kvi",
                        "/data/Bruggen.kvi", "/data/map.png", "/data/actuals.json.zip"})
    EXPECT_EQ(gets[p], 1) << p << " should be fetched exactly once";
  const auto verzoeken = LeesVerzoeken(accessLog);
  // Every request since this test began, not only the GETs counted above, must have been answered
  // with 200.
  for (size_t i = begin; i < verzoeken.size(); ++i)
    EXPECT_EQ(verzoeken[i].status, 200) << verzoeken[i].methode << " " << verzoeken[i].pad;
  for (const char* f : {"Stations.kvi", "map.png", "Kelvaro.kms"})
    EXPECT_EQ(LeesAlles(data / f), LeesAlles(Served(std::string("data/") + f))) << f;

  mark = LeesVerzoeken(accessLog).size();
  ASSERT_EQ(Sync(data.Pad(), &uit), 0) << uit;
  gets = Gets(LeesVerzoeken(accessLog), mark);
  // The second sync fetches nothing but the info file: every other file was already current.
  EXPECT_EQ(gets, (std::map<std::string, int>{{"/kelvaro/3.1/kelvaro_info.php", 1}}));

  // deploy/kelvaro-republish.sh: new actual levels (published for an instant an hour ahead, so
  // that they are newer whatever the time of the cached publication), swapped in whole.
  const std::string oudeActuals = LeesAlles(Served("data/actuals.json.zip"));
  const std::string oudeRelease = fs::canonical(site + "/current").string();
  // One hour ahead, in UTC and to the minute, as the republish script's --now value.
  const std::time_t straks = std::time(nullptr) + 3600;
  std::tm tm{};
  gmtime_r(&straks, &tm);
  char nu[32];
  std::strftime(nu, sizeof nu, "%Y-%m-%dT%H:%M", &tm);
  // The script gets the site, the base URL and the publisher through its environment and must exit
  // with 0.
  TKind k = StartKind({"/bin/sh", std::string(KELVARO_SOURCE_DIR) + "/deploy/kelvaro-republish.sh", "--now", nu},
                      werk->Pad(),
                      {"KELVARO_SITE=" + site, "KELVARO_BASE_URL=" + basis, "KELVARO_PUBLISH=" + PublishExe()});
  ASSERT_EQ(k.Wacht(), 0) << k.Fout();
  EXPECT_NE(fs::canonical(site + "/current").string(), oudeRelease);
  EXPECT_EQ(LeesAlles(oudeRelease + "/data/actuals.json.zip"), oudeActuals) << "the old release was changed";
  EXPECT_NE(LeesAlles(Served("data/actuals.json.zip")), oudeActuals);
  EXPECT_TRUE(Restanten(Served("data")).empty());

  mark = LeesVerzoeken(accessLog).size();
  ASSERT_EQ(Sync(data.Pad(), &uit), 0) << uit;
  gets = Gets(LeesVerzoeken(accessLog), mark);
  // After the swap, only the actual levels changed, so only they are fetched again, besides the
  // info file.
  EXPECT_EQ(gets, (std::map<std::string, int>{{"/kelvaro/3.1/kelvaro_info.php", 1}, {"/data/actuals.json.zip", 1}}));
  // The stored info file equals the kelvaro_info.kvi of the current release, which
  // kelvaro_info.php serves (see the HEAD test's table).
  EXPECT_EQ(LeesAlles(data / "kelvaro_info.kvi"), LeesAlles(Served("kelvaro/3.1/kelvaro_info.kvi")));
}

// The program's own download code (as the meteo worker and the background run use it): every
// meteo page and current chart, one download-logging request and one error report.
TEST_F(Nginx, MeteoPagesChartsAndLoggingThroughTheProgramsDownloads) {
  TMap data("kelvaro-nginx-meteo");
  std::string uit;
  ASSERT_EQ(Sync(data.Pad(), &uit), 0) << uit;
  ZetDataDirectory(data.Pad());
  ZetSyncOmgeving(nullptr);
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
  InstalleerInfoKoppeling();
  ASSERT_TRUE(AccepteerInfoBestand(InfoBestandsPad()));  // with its signed list
  // Marks in both logs; the checks below only consider lines added after them.
  const size_t mark = LeesVerzoeken(accessLog).size();
  auto regelsVan = [](const std::string& pad) {
    std::vector<std::string> r;
    std::istringstream in(LeesAlles(pad));
    for (std::string regel; std::getline(in, regel);) r.push_back(regel);
    return r;
  };
  const size_t logMark = regelsVan(requestsLog).size();
  std::vector<bool> meteo, kaarten;
  // The lambda captures `meteo` and `kaarten` by reference. They are read only after join, when
  // the thread has finished writing them.
  std::thread werker([&] {
    TServerConnectie c;
    for (size_t i = 0; i < MeteoGebieden().size(); ++i) meteo.push_back(c.DownloadMeteoIfNeeded(int(i), true));
    for (size_t i = 0; i < StroomkaartArchieven().size(); ++i) kaarten.push_back(c.DownloadStroomkaartIfNeeded(int(i)));
    c.DoeDownloadLogging();
    c.StringRequest(MaakErrorReportUrl(InfoGlobals().ErrorLoggingUrl(), "Error", "Corrupt KVI-file"));
  });
  werker.join();
  // The demo tree has six meteo areas.
  ASSERT_EQ(meteo.size(), 6u);
  for (size_t i = 0; i < meteo.size(); ++i) {
    const std::string naam = MeteoBestandsNaam(int(i));
    EXPECT_TRUE(meteo[i]) << naam;
    EXPECT_EQ(LeesAlles(data / naam), LeesAlles(Served("meteo/" + naam))) << naam;
  }
  for (size_t i = 0; i < kaarten.size(); ++i) {
    const std::string naam = StroomkaartArchieven()[i];
    EXPECT_TRUE(kaarten[i]) << naam;
    EXPECT_EQ(LeesAlles(data / naam), LeesAlles(Served("data/" + naam))) << naam;
  }
  const auto verzoeken = LeesVerzoeken(accessLog);
  const auto gets = Gets(verzoeken, mark);
  // One meteo.php GET per area.
  EXPECT_EQ(gets.at("/kelvaro/3.1/meteo.php"), 6);
  for (size_t i = mark; i < verzoeken.size(); ++i) {
    EXPECT_EQ(verzoeken[i].status, 200) << verzoeken[i].pad;
    // Logging requests must not show up in the access log; they go to the requests log only.
    EXPECT_EQ(verzoeken[i].pad.find("logging"), std::string::npos) << "logged in the access log: " << verzoeken[i].pad;
  }
  // Each once (a non-200 answer would make the program send it three times), with its query.
  auto regels = regelsVan(requestsLog);
  // Drops the lines that were there before this test.
  regels.erase(regels.begin(), regels.begin() + static_cast<std::ptrdiff_t>(logMark));
  ASSERT_EQ(regels.size(), 2u) << LeesAlles(requestsLog);
  EXPECT_NE(regels[0].find("GET /kelvaro/3.1/logging.php?os="), std::string::npos) << regels[0];
  EXPECT_NE(regels[1].find("GET /kelvaro/3.1/errorlogging.php?os="), std::string::npos) << regels[1];
  // The error context arrives URL-encoded, with its space as %20.
  EXPECT_NE(regels[1].find("errorcontext=Corrupt%20KVI-file"), std::string::npos) << regels[1];

  // Restores the global settings so later tests start from the defaults.
  Platform::SetUiThread(nullptr);
  ZetDataDirectory("");
}

// HEAD and GET of the files the program fetches: the file's length and date, and a cache
// lifetime only where the program accepts an older copy. Text goes compressed on request.
TEST_F(Nginx, HeadAndGetGiveLengthDateAndCacheLifetime) {
  // Address, the served file it maps to, and the expected Content-Type and Cache-Control.
  struct Geval {
    const char* adres;
    const char* bestand;
    const char* type;
    const char* cache;
  } gevallen[] = {
      {"kelvaro/3.1/kelvaro_info.php", "kelvaro/3.1/kelvaro_info.kvi", "text/plain", "no-cache"},
      {"data/Stations.kvi", "data/Stations.kvi", "text/plain", "no-cache"},
      {"data/getijdata.kvz", "data/getijdata.kvz", "application/octet-stream", "no-cache"},
      {"data/actuals.json.zip", "data/actuals.json.zip", "application/zip", "no-cache"},
      {"data/map.png", "data/map.png", "image/png", "no-cache"},
      {"data/NL_Wad_O.zip", "data/NL_Wad_O.zip", "application/zip", "public, max-age=43200"},
      {"kelvaro/3.1/meteo.php?area=Duitse-bocht", "meteo/Duitse-bocht.meteo.html", "text/html; charset=utf-8",
       "public, max-age=600"},
      {"pages/index.html", "pages/index.html", "text/html; charset=utf-8", "public, max-age=86400"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.adres);
    const std::string pad = Served(g.bestand);
    const std::string lengte = std::to_string(fs::file_size(pad));
    // HEAD (curl -I) must report the same length, date and headers as GET. Only the GET answer's
    // body is compared with the file.
    for (bool head : {true, false}) {
      TAntwoord a = Curl(basis + g.adres, head ? std::vector<std::string>{"-I"} : std::vector<std::string>{});
      EXPECT_EQ(a.status, 200);
      EXPECT_EQ(a.kop["content-length"], lengte) << (head ? "HEAD" : "GET");
      EXPECT_EQ(a.kop["last-modified"], HttpDatum(pad));
      EXPECT_EQ(a.kop["content-type"], g.type);
      EXPECT_EQ(a.kop["cache-control"], g.cache);
      if (!head) {
        EXPECT_TRUE(a.body == LeesAlles(pad));
      }
    }
  }
  // --compressed makes curl ask for gzip and decode it, so the body equals the file while
  // Content-Encoding says gzip.
  TAntwoord z = Curl(basis + "data/Stations.kvi", {"--compressed"});
  EXPECT_EQ(z.kop["content-encoding"], "gzip");
  EXPECT_TRUE(z.body == LeesAlles(Served("data/Stations.kvi")));
  // The plain-HTTP port answers with a redirect. The Location carries no port, so it points at the
  // standard HTTPS port rather than at tlsPoort.
  TAntwoord h = Curl("http://127.0.0.1:" + std::to_string(httpPoort) + "/data/map.png");
  EXPECT_EQ(h.status, 301);
  EXPECT_EQ(h.kop["location"], "https://127.0.0.1/data/map.png");
}

// Unknown or malformed meteo areas, paths out of the tree, links inside it, directories,
// hidden and half-written files, and writes: never a file.
TEST_F(Nginx, NothingOutsideTheTreeAndNoBadArea) {
  // Outside the site and readable by others (0644), so a refusal must come from nginx's
  // configuration, not from file permissions.
  const std::string geheim = *werk / "geheim.txt";
  SchrijfAlles(geheim, "secret\n");
  ::chmod(geheim.c_str(), 0644);
  // Link creation reports failures through `ec` instead of throwing.
  std::error_code ec;
  fs::create_symlink(geheim, Served("data/link.kvi"), ec);
  // A link inside the tree, from meteo back to data, to check that links are not followed even
  // within the served files.
  fs::create_symlink("../data", Served("meteo/data"), ec);
  SchrijfAlles(Served(".verborgen"), "hidden\n");
  SchrijfAlles(Served("data/Stations.kvi.tmp4242"), "half\n");
  struct Geval {
    const char* adres;
    int status;
    std::vector<std::string> args;
  } gevallen[] = {
      {"kelvaro/3.1/meteo.php?area=Atlantis", 404, {}},
      {"kelvaro/3.1/meteo.php?area=", 404, {}},
      {"kelvaro/3.1/meteo.php", 404, {}},
      {"kelvaro/3.1/meteo.php?area=../data/Stations", 404, {}},
      {"kelvaro/3.1/meteo.php?area=..%2Fdata%2FStations", 404, {}},
      {"kelvaro/3.1/meteo.php?area=Noord%20zee", 404, {}},
      {"kelvaro/3.1/meteo.php?area=data/Stations.kvi%00", 404, {}},
      {"../geheim.txt", 400, {}},
      {"data/../../geheim.txt", 400, {}},
      {"data/%2e%2e/%2e%2e/geheim.txt", 400, {}},
      {"data/link.kvi", 404, {}},
      {"meteo/data/Stations.kvi", 404, {}},
      {"data/", 404, {}},
      {".verborgen", 404, {}},
      {"data/Stations.kvi.tmp4242", 404, {}},
      {"data/Stations.kvi", 405, {"-X", "POST", "-d", "x"}},
      {"data/Stations.kvi", 405, {"-X", "PUT", "-d", "x"}},
      {"data/Stations.kvi", 405, {"-X", "DELETE"}},
  };
  // Besides the status, no body may contain the secret or "[ID]", text that the served
  // Stations.kvi contains.
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.adres);
    const TAntwoord a = Curl(basis + g.adres, g.args);
    EXPECT_EQ(a.status, g.status);
    EXPECT_EQ(a.body.find("secret"), std::string::npos);
    EXPECT_EQ(a.body.find("[ID]"), std::string::npos);
  }
  // Stations.kvi must still contain "[ID]" after the POST, PUT and DELETE attempts.
  EXPECT_NE(LeesAlles(Served("data/Stations.kvi")).find("[ID]"), std::string::npos) << "a write request changed a file";
  // Removes the planted files so the other tests see the release as it was published.
  for (const char* f : {"data/link.kvi", "meteo/data", ".verborgen", "data/Stations.kvi.tmp4242"}) fs::remove(Served(f), ec);
}

}  // namespace
}  // namespace kelvaro::startup
