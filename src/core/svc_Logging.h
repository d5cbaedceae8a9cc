// The run log and the platform service.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "core/platform.h"

namespace kelvaro {

// The log of the current run: DataPath + "kelvaro_log.txt", one line per Log call
// ("dd-mm-yyyy hh:nn:ss:zzz text", local time), the file rewritten whole on every call.
class TLogger {
 public:
  static TLogger& Instance();

  // Appends one line and saves the file. Throws std::runtime_error when the file cannot
  // be written; the line stays in memory and is written with the next successful save.
  void Log(const std::string& aText);
  // Log that never throws (for places that must not fail because of the log).
  void LogStil(const std::string& aText) noexcept;

  std::vector<std::string> Regels() const;
  std::string Pad() const;  // DataPath + "kelvaro_log.txt"
  // Forgets the lines of this run (tests: simulates a new run).
  void WisVoorTest();

 private:
  TLogger() = default;
  mutable std::mutex FLock;
  std::vector<std::string> FStrings;
};

// The platform's device classes, in the platform's order.
enum TDeviceClass {
  dcUnknown, dcDesktop, dcPhone, dcMediaPlayer, dcTablet, dcAutomotive, dcIndustrial,
  dcEmbedded, dcWatch, dcGlasses, dcElf, dcDwarf, dcWizard
};
// The device type name in the language (0 NL, 1 EN, 2 DE); "" for an unknown class or
// language.
std::string DeviceTypeNaam(TDeviceClass klasse, int aLanguageID);

// The platform-neutral part of the service. heeftDeviceService = false models a platform
// without a device service.
class TVarnoxPlatformGeneralService : public IVarnoxPlatformService {
 public:
  explicit TVarnoxPlatformGeneralService(TDeviceClass klasse = dcDesktop,
                                         bool heeftDeviceService = true)
      : fKlasse(klasse), fHeeftDeviceService(heeftDeviceService) {}
  // "" when the platform has no device service.
  std::string GetModel() override;
  // "(unknown device)" when the platform has no device service.
  std::string GetDeviceTypeName(int aLanguageID) override;

 protected:
  TDeviceClass fKlasse;
  bool fHeeftDeviceService;
};

// The desktop service on Linux.
class TVarnoxPlatformLinuxService : public TVarnoxPlatformGeneralService {
 public:
  TVarnoxPlatformLinuxService() : TVarnoxPlatformGeneralService(dcDesktop, true) {}
  // The environment variable COMPUTERNAME when set, else the host name.
  std::string GetModel() override;
  std::string GetOSName() override;  // "Linux"
  // ParamValue("/" + NAME + ":"); the address object is ignored on the desktop.
  std::string GetParamValue(void* aURLObject, const std::string& aParamName) override;
  // Opens an http, https or mailto address with xdg-open (no shell involved).
  void LaunchBrowser(const std::string& aURL) override;
};

// Registers one TVarnoxPlatformLinuxService with Platform (at program start).
void RegistreerPlatformService();
// GetOSName of the registered service, "(onbekend)" when none is registered.
std::string OSNaam();

}  // namespace kelvaro
