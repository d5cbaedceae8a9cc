/*
 * Holds process-wide settings behind an atomic and mutexes: the language index, the command-line
 * parameters, and a data-folder override with a replaceable home-folder source for tests.
 * Parameter lookup matches by case-insensitive prefix. The data folder is resolved from these, the
 * environment and the password database on every call, so later changes take effect at once. Paths
 * for the catalogue, object files and message page are built on DataPath.
 */
#include "core/svc_opdrachtregel.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/svc_getallen.h"

namespace kelvaro {

namespace {

// The program version. The build has no version resource; keep this in step with the
// project version in the top-level CMakeLists.txt.
constexpr const char* kProgramVersie = "1.0.0";

std::atomic<int> gTaal{0};

std::mutex gParamLock;
std::vector<std::string> gParameters;

std::mutex gDataLock;
std::string gDataOverride;
std::function<std::string()> gThuismapBron;  // tests: stands in for the password database

bool BegintMetZonderHoofdletters(std::string_view s, std::string_view begin) {
  if (s.size() < begin.size()) return false;
  return GelijkZonderHoofdletters(s.substr(0, begin.size()), begin);
}

int Taal() {
  int t = gTaal.load(std::memory_order_relaxed);
  // Any stored value outside 0..2 reads as 0, so callers can index three-entry tables with it.
  return (t >= 0 && t <= 2) ? t : 0;
}

}  // namespace

int HuidigeTaalIndex() { return Taal(); }

void ZetHuidigeTaalIndex(int taal) {
  gTaal.store((taal >= 0 && taal <= 2) ? taal : 0, std::memory_order_relaxed);
}

std::string HuidigeTaalCode() {
  static const char* const codes[] = {"NL", "EN", "DE"};
  return codes[Taal()];
}

// ---------------------------------------------------------------------------------------
// Command line

void ZetProgramParameters(int argc, char** argv) {
  std::vector<std::string> p;
  // argv[0] is skipped, and a null entry becomes an empty text, which ends every later parameter
  // search.
  for (int i = 1; i < argc && argv; ++i) p.emplace_back(argv[i] ? argv[i] : "");
  ZetProgramParameters(std::move(p));
}

void ZetProgramParameters(std::vector<std::string> parameters) {
  std::lock_guard<std::mutex> lock(gParamLock);
  gParameters = std::move(parameters);
}

namespace {
// The first parameter starting with the name (ignoring case), until the first empty one.
bool ZoekParameter(const std::string& naam, std::string& gevonden) {
  std::lock_guard<std::mutex> lock(gParamLock);
  for (const auto& p : gParameters) {
    if (p.empty()) break;
    // This is a prefix match, so "/testing" also counts as "/test".
    if (BegintMetZonderHoofdletters(p, naam)) {
      gevonden = p;
      return true;
    }
  }
  return false;
}
}  // namespace

std::string ParamValue(const std::string& Name) {
  std::string p;
  if (!ZoekParameter(Name, p)) return "";
  // For a name ending in ':', the value is what follows the parameter's first ':', so
  // "/DATA:/srv/k" gives "/srv/k"; other names give "ja" when present.
  if (!Name.empty() && Name.back() == ':') return p.substr(p.find(':') + 1);
  return "ja";
}

bool IsTestMode() { return ParamValue("/test") == "ja" || ParamValue("/debug") == "ja"; }

bool IsMainThread() {
  IUiThread* ui = Platform::UiThread();
  // Without a UI thread service, every thread counts as the main one.
  return ui ? ui->IsMainThread() : true;
}

void VerwerkBerichten() {
  IUiThread* ui = Platform::UiThread();
  if (ui && ui->IsMainThread()) ui->ProcessMessages();
}

std::string ProgramVersie() { return kProgramVersie; }

std::string AppNaam() { return "Kelvaro"; }

// ---------------------------------------------------------------------------------------
// Paths

std::string ProgramDirectory() {
  char buf[4096];
  // readlink adds no terminating zero, so only the n bytes returned are used; "/usr/bin/kelvaro"
  // gives "/usr/bin" and "/kelvaro" gives "/".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string pad(buf, static_cast<size_t>(n));
  auto p = pad.find_last_of('/');
  if (p == std::string::npos) return ".";
  if (p == 0) return "/";
  return pad.substr(0, p);
}

void ZetDataDirectory(const std::string& pad) {
  std::lock_guard<std::mutex> lock(gDataLock);
  // Trailing slashes are dropped, but a lone "/" is kept.
  gDataOverride = pad;
  while (gDataOverride.size() > 1 && gDataOverride.back() == '/') gDataOverride.pop_back();
}

std::string ThuismapUitWachtwoorden() {
  long grootte = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(static_cast<size_t>(grootte > 0 ? grootte : 16384));
  passwd pw{};
  passwd* gevonden = nullptr;
  for (;;) {
    const int fout = ::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &gevonden);
    // On ERANGE the buffer doubles and the lookup is retried, until the buffer reaches 1 MiB.
    if (fout == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    // Only an absolute home folder counts; the root folder alone is treated as none.
    if (fout != 0 || !gevonden || !pw.pw_dir || pw.pw_dir[0] != '/') return "";
    std::string home = pw.pw_dir;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home == "/" ? "" : home;
  }
}

void ZetThuismapBron(std::function<std::string()> bron) {
  std::lock_guard<std::mutex> lock(gDataLock);
  gThuismapBron = std::move(bron);
}

std::string DataDirectoryProbleem() {
  return "no data directory: HOME and XDG_DATA_HOME are not set and the password database gives no home "
         "directory for user " + std::to_string(::getuid()) +
         ". Set HOME, or name a data directory with --data-dir=DIR or KELVARO_DATA_DIR.";
}

namespace {
std::string ZonderSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string BerekenDataDirectory() {
  std::function<std::string()> thuismapBron;
  {
    std::lock_guard<std::mutex> lock(gDataLock);
    // The order is: the override, /DATA:, --data-dir=, KELVARO_DATA_DIR, the program folder in
    // test mode, then the user's data folder.
    if (!gDataOverride.empty()) return gDataOverride;
    // The home source is copied so that it runs without the lock.
    thuismapBron = gThuismapBron;
  }
  std::string v = ParamValue("/DATA:");
  if (!v.empty()) return ZonderSlash(v);
  std::string p;
  if (ZoekParameter("--data-dir=", p)) {
    v = p.substr(std::strlen("--data-dir="));
    if (!v.empty()) return ZonderSlash(v);
  }
  if (const char* e = std::getenv("KELVARO_DATA_DIR"); e && *e) return ZonderSlash(e);
  if (IsTestMode()) return ProgramDirectory() + "/data";
  std::string basis;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    basis = x;
  } else if (const char* h = std::getenv("HOME"); h && *h == '/') {
    basis = std::string(h) + "/.local/share";
  } else if (const std::string home = thuismapBron ? thuismapBron() : ThuismapUitWachtwoorden(); !home.empty()) {
    basis = ZonderSlash(home) + "/.local/share";
  } else {
    // Never a shared folder such as /tmp: another user could prepare files there.
    static std::once_flag gemeld;
    // The notice is printed once per process, but every such call still returns an empty path.
    std::call_once(gemeld, [] { std::fprintf(stderr, "Kelvaro: %s\n", DataDirectoryProbleem().c_str()); });
    return "";
  }
  return ZonderSlash(basis) + "/Varnox/KelvaroApp";
}
}  // namespace

std::string DataDirectoryPad() { return BerekenDataDirectory(); }

std::string DataDirectory() {
  std::string pad = BerekenDataDirectory();
  // Unlike DataDirectoryPad, this creates the folder when it is missing.
  if (!MapBestaat(pad)) MaakMappen(pad);
  return pad;
}

std::string DataPath() {
  std::string d = DataDirectory();
  if (!d.empty() && d.back() == '/') return d;
  return d + "/";
}

std::string ObjectTypeNaam(TKvObjectType soort) {
  static const char* const namen[] = {"",          "Stations", "Sublocaties", "Ondieptes",
                                      "Bruggen",   "GetijData", "Kaart",      "Actuals"};
  int i = static_cast<int>(soort);
  // Index 0 and values outside the table give "", and ObjectBestandsNaam then yields ".kvi".
  return (i >= 0 && i < 8) ? namen[i] : "";
}

std::string ObjectBestandsNaam(TKvObjectType soort) { return ObjectTypeNaam(soort) + ".kvi"; }

std::string ObjectBestandsPad(TKvObjectType soort) { return DataPath() + ObjectBestandsNaam(soort); }

std::string MessageHtmlPad() { return DataPath() + "message.html"; }

}  // namespace kelvaro
