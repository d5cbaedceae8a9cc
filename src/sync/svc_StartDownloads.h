// The two download jobs of the program's start: the info file, then the required data
// files. Both run on worker threads (the start screen's, or the command line's).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

// Keeps the download layer's addresses and server dates in step with every accepted info
// file. Called once at start (the jobs below call it too).
void InstalleerInfoKoppeling();

// The info job: kelvaro_info.kvi is moved to kelvaro_info.Okvi, fetched anew from InfoUrl
// and checked with AnalyzeInfoKvi; when that fails the backup is copied back. Off the UI
// thread only (on the UI thread it does nothing and returns false). True when a new info
// file was fetched and accepted.
bool DownloadInfoBestand();

// One step of the required-files job and its outcome.
struct TStartStap {
  std::string naam;   // "Kelvaro.kms", "Settings.kvi", "getijdata.kvz", ...
  bool gelukt = false;
};

// The required-files job: chooses the info address, then fetches in this order the
// message catalogue, the default settings (when missing), the tide-data archive (its
// failure ends the program through message 2/0 "getijdata.kvz"), the four catalogues,
// the map and the actual levels. Off the UI thread only. Returns each step's outcome.
std::vector<TStartStap> GlobalDataMaakBestanden();

}  // namespace kelvaro
