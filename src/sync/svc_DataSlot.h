// One writer per data directory. Every process and thread that changes the downloaded data
// files (kelvaro-cli sync and chart, the program's start-up downloads, its background updater
// and its current-chart preparation) holds the writer lock of the data directory while it
// does: an advisory lock (flock) on the file "kelvaro.lock" in that directory. A second
// writer waits a bounded time, then gives up and says that another one is writing.
//
// The program also holds the program lock ("kelvaro.program.lock") for as long as it runs,
// so two programs never use one data directory (the single-instance rule is per user; two
// users, or one user with two data directories, may each run one).
#pragma once
#include <atomic>
#include <chrono>
#include <string>

namespace kelvaro {

class TSchrijfSlot {
 public:
  // Takes the writer lock of the current data directory, waiting at most `wacht` (in short
  // steps; *afbreken ends the wait early).
  explicit TSchrijfSlot(std::chrono::milliseconds wacht, const std::atomic<bool>* afbreken = nullptr);
  ~TSchrijfSlot();
  TSchrijfSlot(const TSchrijfSlot&) = delete;
  TSchrijfSlot& operator=(const TSchrijfSlot&) = delete;

  bool Genomen() const { return fFd >= 0; }
  // Why the lock was not taken: another writer, or the lock file cannot be made.
  const std::string& Fout() const { return fFout; }

  // How long the writers wait by default.
  static constexpr std::chrono::milliseconds kStartWacht{120000};   // start-up, kelvaro-cli
  static constexpr std::chrono::milliseconds kUpdaterWacht{2000};   // background updater run

 private:
  int fFd = -1;
  std::string fFout;
};

// The program lock of the current data directory, held until the process ends. False with
// the reason when another program holds it. (When the lock file cannot be made at all the
// answer is true: the program's write test reports an unwritable directory.)
// `wacht`: how long to wait for a program that is ending (one replaced by a start with
// "/LOC:" closes its window first).
bool NeemProgrammaSlot(std::string& fout, std::chrono::milliseconds wacht = std::chrono::milliseconds(0));

// The text that a writer gives when another one holds the lock.
std::string AndereSchrijverTekst();

}  // namespace kelvaro
