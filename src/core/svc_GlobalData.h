// The program's data directory and the info file kelvaro_info.kvi: the values the info
// file carries, its checks, the redirect file, the list of required files, the wipe of
// the data files and the write test.
#pragma once
#include <array>
#include <functional>
#include <mutex>
#include <string>

#include "core/datetime.h"
#include "core/types.h"

namespace kelvaro {

// The values taken from an accepted info file (empty or 0 until one has been accepted).
struct TInfoWaarden {
  std::string InfoVersie;
  std::string NewProgVersion;   // [KelvaroApp] WindowsVersion
  std::string InfoMessage;      // [KelvaroApp] Message (cleared in test mode)
  std::string DataUrl;          // [Urls] Data, always ending with "/" when not empty
  std::string LoggingUrl, ErrorLoggingUrl, MeteoUrl, MeldDiepteUrl, KelvaroUrl, ManualUrl;
  float MapScaleMax = 0, MapPixelsHeight = 0, MapPixelsWidth = 0;
  // KaartGebied: the map image's bounds.
  float LonMin = 0, LatMax = 0, LonMax = 0, LatMin = 0;
  // Server dates indexed by TKvObjectType (otStation .. otActuals; otUnknown stays 0).
  std::array<TDateTime, 8> FileDates{};
  TDateTime MessagesDate = 0;   // [FileDates] Kelvaro.kms
  bool Demo = false;            // [ID] Demo=1: the data are the maker's demo data
};

// A copy of the info values in use (safe from any thread).
TInfoWaarden InfoWaarden();
void ZetInfoWaarden(const TInfoWaarden& w);
// Called after every accepted info file with the new values (the download layer keeps
// its own copy of the addresses and dates through this).
void ZetInfoGeaccepteerdHook(std::function<void(const TInfoWaarden&)> hook);

// The info address in use, and the defaults the build gives.
std::string InfoUrl();
void ZetInfoUrl(const std::string& url);
// The default info address and the base address of the local test server (test mode
// replaces the default's base by it). Set once by the program's entry.
void ZetStandaardInfoUrl(const std::string& url, const std::string& testServerBasis);
std::string StandaardInfoUrl();
// Test mode: the default address with its base replaced by the test server's; otherwise
// the redirect file's [Server] Redirect when that file exists (the default when the key
// is missing); otherwise the default.
void KiesInfoUrl();

std::string InfoBestandsPad();    // DataPath + "kelvaro_info.kvi"
std::string InfoBackupPad();      // DataPath + "kelvaro_info.Okvi"
std::string RedirectPad();        // DataPath + "redirect.kvi"
// Writes the redirect file with the given address (the settings screen's redirect).
bool SchrijfRedirect(const std::string& url);

// Checks an info file and, when it is accepted, loads its values. Refuses (false) a
// missing file or one under 800 bytes without a message; a wrong FileType or Version
// drops the redirect file, resets the info address and reports message 2/5 or 2/4.
// A read error is a refusal too.
bool AnalyzeInfoKvi(const std::string& FileName);
// The same checks without any effect when the file is refused (no message, the redirect file
// and the info address stay): loads the values of the last accepted info file at start, so
// the addresses (error reports among them) are known before the new one is fetched.
bool LeesInfoStil(const std::string& FileName);

// Server dates in the info file: "dd-mm-yyyy hh:nn:ss" (seconds and time optional).
// 0 when unreadable.
TDateTime LeesInfoDatum(const std::string& tekst);
std::string SchrijfInfoDatum(TDateTime t);

// The required files missing from the data directory, each followed by ", ". On a
// thread other than the UI thread: "--" (nothing checked).
std::string OntbrekendeBestanden();

// Deletes the downloaded data files (levels, extremes, catalogues, info file and backup,
// message catalogue, map, html pages, actual levels). The user's own files — the
// settings file, the user soundings MijnOndieptes.kvi and the log — always stay, and
// nothing but plain files directly in the data directory is touched.
void WisDataBestanden();
// The masks WisDataBestanden deletes, in order.
const std::array<const char*, 10>& WisMaskers();

// The factory reset's wipe: every plain file directly in the data directory matching
// FabrieksMaskers (the settings file included), except the user soundings
// MijnOndieptes.kvi and the log. Returns the number of files that could not be deleted.
int WisFabrieksBestanden();
const std::array<const char*, 9>& FabrieksMaskers();

// The write test of the data directory; the first failure ends the program through
// message 0/99 with its text. True when the directory can be written.
bool TestSchrijfbaarheid();

}  // namespace kelvaro
