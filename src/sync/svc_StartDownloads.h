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

// Accepts an info file only when its signature verifies with a trusted key and it lists the
// size and SHA-256 of every file it dates; then reads it with AnalyzeInfoKvi (stil:
// LeesInfoStil, no effect when refused) and installs its signed list for the downloads. A
// refusal for the signature or the list is logged, kept for InfoWeigerReden, and drops the
// redirect file as a refused info file does.
bool AccepteerInfoBestand(const std::string& pad, bool stil = false);
// Why the last info file was refused for its signature or its list; empty once an info file
// has been accepted since.
std::string InfoWeigerReden();

// The info job: kelvaro_info.kvi is moved to kelvaro_info.Okvi, fetched anew from InfoUrl
// and checked with AnalyzeInfoKvi; when that fails the backup is copied back. Off the UI
// thread only (on the UI thread it does nothing and returns false). True when a new info
// file was fetched and accepted; otherwise *reden says why (an HTTP status, a transport
// error, a refused signature).
bool DownloadInfoBestand(std::string* reden = nullptr);
// The info file fetched again while the program runs (the background updater): the new file
// replaces kelvaro_info.kvi (and its backup) only once accepted, so the file in place never
// goes missing. Off the UI thread only.
bool VernieuwInfoBestand(std::string* reden = nullptr);

// One step of the required-files job and its outcome.
struct TStartStap {
  std::string naam;   // "Kelvaro.kms", "Settings.kvi", "getijdata.kvz", ...
  bool gelukt = false;
  std::string fout;   // why it failed (an HTTP status, "No space left on device", a refused file)
};

// Usable tide data are on disk (the levels of the fixed station EEMSHVN).
bool GetijDataAanwezig();

// The required-files job: chooses the info address, then fetches in this order the
// message catalogue, the default settings (when missing), the tide-data archive, the four
// catalogues, the map and the actual levels. A failed tide-data archive ends the program
// with its reason when no tide data are on disk; with tide data on disk the start goes on
// and the user is told (an error message) that the update failed and why. Off the UI thread
// only. Returns each step's outcome.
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
// AccepteerInfoBestand; else the backup is copied back and checked once more. A usable info file is
// kept as the backup for the next start. False when neither is usable.
bool InfoBestandGereed();

// Removes what a killed run leaves behind ("Settings.kvi.*.tmp" older than a minute;
// "actuals.json.backup", put back when actuals.json is gone). Call it under the writer
// lock. The number of files removed or put back.
int RuimRestenOp();

struct TStartUitkomst {
  std::string slotFout;        // the writer lock was not had (another writer): nothing ran
  bool infoGehaald = false;    // a new info file was fetched and accepted
  std::string infoFout;        // why not
  bool infoGereed = false;     // InfoBestandGereed; when false nothing further ran
  std::vector<TStartStap> stappen;
  std::string ontbrekend;      // OntbrekendeBestanden() after the downloads
};

// The whole sequence without a window (call it off the worker threads it starts), under the
// writer lock of the data directory (waiting at most TSchrijfSlot::kStartWacht): the leftovers
// of a killed run, the settings, the info job on a worker, the info check, the required-files job on a second
// worker, the missing-file check.
TStartUitkomst VoerStartReeksUit(TStarter starter);

}  // namespace kelvaro
