#include "core/svc_Logging.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "core/file_utils.h"
#include "core/svc_utilities.h"

extern char** environ;

namespace kelvaro {

// ---------------------------------------------------------------------------------------
// TLogger

TLogger& TLogger::Instance() {
  static TLogger* logger = new TLogger();  // lives until the program ends
  return *logger;
}

std::string TLogger::Pad() const { return DataPath() + "kelvaro_log.txt"; }

void TLogger::Log(const std::string& aText) {
  std::lock_guard<std::mutex> lock(FLock);
  FStrings.push_back(FormatDatumTijd("dd-mm-yyyy hh:nn:ss:zzz", NuLokaal()) + " " + aText);
  std::string inhoud;
  for (const auto& r : FStrings) {
    inhoud += r;
    inhoud += '\n';
  }
  const std::string pad = Pad();
  if (!SchrijfBestandAtomisch(pad, inhoud, false))
    throw std::runtime_error("Kan het logbestand niet schrijven: " + pad);
}

void TLogger::LogStil(const std::string& aText) noexcept {
  try {
    Log(aText);
  } catch (const std::exception&) {
    // The log is where failures are reported: one that cannot be written has nowhere to
    // go. Its line stays in memory and is written with the next line that can be.
  }
}

std::vector<std::string> TLogger::Regels() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FStrings;
}

void TLogger::WisVoorTest() {
  std::lock_guard<std::mutex> lock(FLock);
  FStrings.clear();
}

// ---------------------------------------------------------------------------------------
// Platform service

std::string DeviceTypeNaam(TDeviceClass klasse, int aLanguageID) {
  static const char* const namen[13][3] = {
      {"onbekend", "unknown", "unbekannt"},
      {"computer", "desktop", "Rechner"},
      {"telefoon", "phone", "Handy"},
      {"mediaspeler", "mediaplayer", ""},
      {"tablet", "tablet", "Tablet"},
      {"auto", "automotive", "Wagen"},
      {"industrieel", "industrial", "Industrie"},
      {"embedded", "embedded", "embedded"},
      {"horloge", "watch", "Uhr"},
      {"bril", "glasses", "Brille"},
      {"elf", "elf", "Elf"},
      {"dwerg", "dwarf", "-"},
      {"tovenaar", "wizard", "Zauberer"},
  };
  int k = static_cast<int>(klasse);
  if (k < 0 || k >= 13 || aLanguageID < 0 || aLanguageID > 2) return "";
  return namen[k][aLanguageID];
}

std::string TVarnoxPlatformGeneralService::GetModel() {
  // A generic platform reports no model of its own.
  return "";
}

std::string TVarnoxPlatformGeneralService::GetDeviceTypeName(int aLanguageID) {
  if (!fHeeftDeviceService) return "(unknown device)";
  return DeviceTypeNaam(fKlasse, aLanguageID);
}

std::string TVarnoxPlatformLinuxService::GetModel() {
  if (const char* c = std::getenv("COMPUTERNAME"); c && *c) return c;
  char naam[256] = {};
  if (::gethostname(naam, sizeof naam - 1) != 0) return "";
  return naam;
}

std::string TVarnoxPlatformLinuxService::GetOSName() { return "Linux"; }

std::string TVarnoxPlatformLinuxService::GetParamValue(void* /*aURLObject*/,
                                                       const std::string& aParamName) {
  return ParamValue("/" + NaarHoofdletters(aParamName) + ":");
}

namespace {
// Only web and mail addresses are handed to the desktop opener: a local file or another
// scheme could start a program.
bool IsOpenbaarAdres(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  std::string klein = NaarKleineLetters(url.substr(0, 8));
  return klein.rfind("http://", 0) == 0 || klein.rfind("https://", 0) == 0 ||
         klein.rfind("mailto:", 0) == 0;
}
}  // namespace

void TVarnoxPlatformLinuxService::LaunchBrowser(const std::string& aURL) {
  if (!IsOpenbaarAdres(aURL)) return;
  posix_spawn_file_actions_t acties;
  posix_spawn_file_actions_init(&acties);
  posix_spawn_file_actions_addopen(&acties, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acties, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acties, 2, "/dev/null", O_WRONLY, 0);
  std::string programma = "xdg-open";
  std::string adres = aURL;
  char* argv[] = {programma.data(), adres.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", &acties, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acties);
  if (rc != 0) return;
  // Reap the opener when it ends so that it leaves no zombie behind.
  std::thread([pid]() {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void RegistreerPlatformService() {
  Platform::SetService(std::make_shared<TVarnoxPlatformLinuxService>());
}

std::string OSNaam() {
  if (IVarnoxPlatformService* s = Platform::Service()) return s->GetOSName();
  return "(onbekend)";
}

}  // namespace kelvaro
