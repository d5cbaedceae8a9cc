// The program's start sequence, shared by the start screen and `kelvaro-cli sync`: the
// settings file is opened, the info file fetched (a worker) and checked with the fallback to
// the backup, the required data files fetched (a second worker), and the missing files named.
// The start screen runs the steps one by one between its screen updates; VoerStartReeksUit
// runs them all without a window.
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

// Who runs the start sequence.
enum class TStarter {
  Programma,  // the program: the previous run's crash report needs the old info file's
              // address, and the settings object records the context "Starting"
  Hulpmiddel  // a tool: the run status found in Settings.kvi belongs to the program and is
              // written back unchanged
};

// Opens an existing Settings.kvi before the downloads, so they find the date of the tide data
// it holds (LastTidalInfo) and record a new one. Nothing happens without the file (it comes
// with the required files).
void OpenSettingsVoorStart(TStarter starter);

// After the info job: the info file (new, or the old one the job restored) must pass
// AnalyzeInfoKvi; else the backup is copied back and checked once more. A usable info file is
// kept as the backup for the next start. False when neither is usable.
bool InfoBestandGereed();

struct TStartUitkomst {
  bool infoGehaald = false;    // a new info file was fetched and accepted
  bool infoGereed = false;     // InfoBestandGereed; when false nothing further ran
  std::vector<TStartStap> stappen;
  std::string ontbrekend;      // OntbrekendeBestanden() after the downloads
};

// The whole sequence without a window (call it off the worker threads it starts): the
// settings, the info job on a worker, the info check, the required-files job on a second
// worker, the missing-file check.
TStartUitkomst VoerStartReeksUit(TStarter starter);

}  // namespace kelvaro
