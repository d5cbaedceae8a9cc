// Console implementations of the platform seams, for command-line tools and tests.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform.h"

namespace kelvaro {

// The UI thread of a program without a window: the thread that constructed the object.
// RunOnUiThreadAndWait from another thread:
//  - queued mode (default): the step is queued and the caller waits until the UI thread
//    runs it in ProcessMessages (the UI thread must call ProcessMessages while workers
//    may hand it steps, for example in its waiting loops);
//  - direct mode (command-line tools without an event loop): the step runs at once on the
//    calling thread, one step at a time under a mutex.
class TConsoleUiThread : public IUiThread {
 public:
  explicit TConsoleUiThread(bool direct = false);
  ~TConsoleUiThread() override;
  bool IsMainThread() const override;
  void RunOnUiThreadAndWait(const std::function<void()>& stap) override;
  // Queues the step for the next ProcessMessages and returns (direct: runs it at once).
  void Post(std::function<void()> stap) override;
  // On the UI thread: runs every queued step. Elsewhere: nothing.
  void ProcessMessages() override;
  // Waits until a step is queued or the time has passed, then processes (UI thread only).
  void WachtEnVerwerk(int milliseconden);

 private:
  struct Opdracht {
    std::function<void()> stap;
    bool klaar = false;
    bool eigen = false;  // posted: freed once run, nobody waits
  };
  std::thread::id fUiThread;
  bool fDirect;
  std::mutex fLock;
  std::recursive_mutex fDirectLock;
  std::condition_variable fCv;
  std::deque<Opdracht*> fWachtrij;
};

// Message dialog on stderr. EndProgram ends the process with status 1.
class TConsoleMessageDialog : public IMessageDialog {
 public:
  bool ShowModal(const std::string& tekst, TMessageSeverity ernst) override;
  void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) override;
  void EndProgram() override;
};

// Message dialog for tests: records what was shown and does not end the program.
class TRecordingMessageDialog : public IMessageDialog {
 public:
  struct Melding {
    std::string tekst;
    TMessageSeverity ernst;
    bool modaal;
  };
  bool ShowModal(const std::string& tekst, TMessageSeverity ernst) override;
  void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) override;
  void EndProgram() override;

  std::vector<Melding> Meldingen() const;
  int AantalEindes() const;
  void Wis();

 private:
  mutable std::mutex fLock;
  std::vector<Melding> fMeldingen;
  int fEindes = 0;
};

// The system clock and the system's time zone (TZ / localtime_r).
class SysteemKlok : public IClock {
 public:
  TDateTime NuUtc() const override;
  int OffsetMinutenOpUtc(TDateTime utc) const override;
};

// A clock standing still at a chosen UTC instant (tests), with the system's time zone.
class TVasteKlok : public IClock {
 public:
  explicit TVasteKlok(TDateTime nuUtc) : fNu(nuUtc) {}
  void Zet(TDateTime nuUtc);
  TDateTime NuUtc() const override;
  int OffsetMinutenOpUtc(TDateTime utc) const override;

 private:
  mutable std::mutex fLock;
  TDateTime fNu;
};

// The system's local offset (minutes, local minus UTC) at a UTC instant.
int SysteemOffsetMinuten(TDateTime utc);

// Registers the console UI thread (this thread), the console message dialog, the system
// clock and ToonUitkomst as the receiver of outcomes: the usual set-up of a command-line tool.
void RegistreerConsolePlatform(bool directeUiThread = true);

}  // namespace kelvaro
