/*
 * Supplies the platform seams for a program without windows: a UI thread that takes steps from
 * workers through a mutex-guarded queue and one condition variable, message dialogs that print to
 * stderr or record into a list, and clocks whose zone offset comes from localtime_r. A worker's
 * RunOnUiThreadAndWait queues a task held on its own stack and sleeps until ProcessMessages, on
 * the constructing thread, runs it and sets its done flag. Post queues a heap task instead, which
 * ProcessMessages deletes after running. RegistreerConsolePlatform installs the console set with
 * Platform.
 */
#include "core/platform_console.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/svc_uitkomst.h"

namespace kelvaro {

// ---------------------------------------------------------------------------------------
// TConsoleUiThread

TConsoleUiThread::TConsoleUiThread(bool direct)
    : fUiThread(std::this_thread::get_id()), fDirect(direct) {}

TConsoleUiThread::~TConsoleUiThread() {
  // Posted steps that never ran (their workers went on without them).
  for (Opdracht* o : fWachtrij)
    if (o->eigen) delete o;
}

bool TConsoleUiThread::IsMainThread() const { return std::this_thread::get_id() == fUiThread; }

void TConsoleUiThread::RunOnUiThreadAndWait(const std::function<void()>& stap) {
  if (!stap) return;
  if (IsMainThread()) {
    stap();
    return;
  }
  // The recursive mutex lets a step that calls RunOnUiThreadAndWait again on the same thread
  // re-enter instead of deadlocking.
  if (fDirect) {
    std::lock_guard<std::recursive_mutex> lock(fDirectLock);
    stap();
    return;
  }
  std::exception_ptr fout;
  // Living on this stack frame is sound only because this call cannot return before
  // ProcessMessages has set klaar under fLock.
  Opdracht opdracht;
  opdracht.stap = [&stap, &fout]() {
    try {
      stap();
    } catch (...) {
      // Not handled here: whatever the step throws is carried to the waiting caller and
      // thrown there again, so every kind must be caught.
      fout = std::current_exception();
    }
  };
  {
    std::unique_lock<std::mutex> lock(fLock);
    fWachtrij.push_back(&opdracht);
    fCv.notify_all();
    // The predicate is needed because the one condition variable is notified both for new queue
    // entries and for every waiter's done flag, and wakeups can be spurious.
    fCv.wait(lock, [&] { return opdracht.klaar; });
  }
  // The step's exception reaches the caller on its own thread, after fLock is released.
  if (fout) std::rethrow_exception(fout);
}

void TConsoleUiThread::Post(std::function<void()> stap) {
  if (!stap) return;
  // On these paths the step runs before Post returns, and its exceptions reach the caller.
  if (fDirect || IsMainThread()) {
    RunOnUiThreadAndWait(stap);
    return;
  }
  auto* opdracht = new Opdracht;
  opdracht->eigen = true;
  // Exceptions are swallowed, because nobody waits to receive them.
  opdracht->stap = [stap = std::move(stap)] {
    try {
      stap();
    } catch (...) {
    }
  };
  std::lock_guard<std::mutex> lock(fLock);
  fWachtrij.push_back(opdracht);
  fCv.notify_all();
}

void TConsoleUiThread::ProcessMessages() {
  if (!IsMainThread()) return;
  for (;;) {
    Opdracht* o;
    {
      // fLock is held only while popping, so a running step can Post or queue further tasks
      // without deadlocking.
      std::lock_guard<std::mutex> lock(fLock);
      if (fWachtrij.empty()) return;
      o = fWachtrij.front();
      fWachtrij.pop_front();
    }
    o->stap();  // catches its own exceptions
    if (o->eigen) {
      delete o;
      continue;
    }
    {
      // klaar is set under fLock so the waiter cannot test its predicate and then sleep through
      // this notify.
      std::lock_guard<std::mutex> lock(fLock);
      o->klaar = true;
    }
    fCv.notify_all();
  }
}

void TConsoleUiThread::WachtEnVerwerk(int milliseconden) {
  if (!IsMainThread()) return;
  {
    std::unique_lock<std::mutex> lock(fLock);
    // Returns as soon as a task is queued; with nothing queued, 50 gives a sleep of at most 50 ms
    // before the queue is drained.
    fCv.wait_for(lock, std::chrono::milliseconds(milliseconden), [&] { return !fWachtrij.empty(); });
  }
  ProcessMessages();
}

// ---------------------------------------------------------------------------------------
// Message dialogs

namespace {
const char* SoortTekst(TMessageSeverity e) {
  switch (e) {
    case msInformative: return "informatie";
    case msWarning: return "waarschuwing";
    case msError: return "fout";
    case msTermination: return "afbreken";
  }
  // A severity outside the four cases gets the tag "melding".
  return "melding";
}
}  // namespace

bool TConsoleMessageDialog::ShowModal(const std::string& tekst, TMessageSeverity ernst) {
  std::fprintf(stderr, "[%s] %s\n", SoortTekst(ernst), tekst.c_str());
  std::fflush(stderr);
  // With nobody to answer, a modal message always counts as confirmed.
  return true;
}

void TConsoleMessageDialog::ShowNonModal(const std::string& tekst, TMessageSeverity ernst) {
  std::fprintf(stderr, "[%s] %s\n", SoortTekst(ernst), tekst.c_str());
  std::fflush(stderr);
}

void TConsoleMessageDialog::EndProgram() {
  std::fflush(nullptr);
  std::exit(1);
}

bool TRecordingMessageDialog::ShowModal(const std::string& tekst, TMessageSeverity ernst) {
  std::lock_guard<std::mutex> lock(fLock);
  fMeldingen.push_back({tekst, ernst, true});
  return true;
}

void TRecordingMessageDialog::ShowNonModal(const std::string& tekst, TMessageSeverity ernst) {
  std::lock_guard<std::mutex> lock(fLock);
  fMeldingen.push_back({tekst, ernst, false});
}

void TRecordingMessageDialog::EndProgram() {
  std::lock_guard<std::mutex> lock(fLock);
  // Counts instead of ending, so a test can check how often the program would have stopped.
  ++fEindes;
}

std::vector<TRecordingMessageDialog::Melding> TRecordingMessageDialog::Meldingen() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fMeldingen;
}

int TRecordingMessageDialog::AantalEindes() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fEindes;
}

void TRecordingMessageDialog::Wis() {
  std::lock_guard<std::mutex> lock(fLock);
  fMeldingen.clear();
  fEindes = 0;
}

// ---------------------------------------------------------------------------------------
// Clocks

int SysteemOffsetMinuten(TDateTime utc) {
  // NaN or infinity gives offset 0.
  if (!std::isfinite(utc)) return 0;
  // TDateTime counts days, hence 86 400 000 ms per day.
  double ms = std::round((utc - kUnixEpoch) * 86400000.0);
  // An instant too far out for the long long conversion gives offset 0.
  if (std::fabs(ms) > 1e17) return 0;
  // Whole seconds rounded down from the nearest millisecond, so that an instant computed
  // as a fraction of a day does not fall a hair before a transition.
  long long m = static_cast<long long>(ms);
  // Floor division: m = -1500 gives -((1500 + 999) / 1000) = -2, and m = 1500 gives 1.
  long long s = m >= 0 ? m / 1000 : -((-m + 999) / 1000);
  time_t t = static_cast<time_t>(s);
  ::tzset();
  struct tm lokaal{};
  if (!::localtime_r(&t, &lokaal)) return 0;
  // tm_gmtoff is in seconds east of UTC: 7200 gives 120.
  return static_cast<int>(lokaal.tm_gmtoff / 60);
}

TDateTime SysteemKlok::NuUtc() const {
  struct timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return UnixNaarDatumTijd(static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9);
}

int SysteemKlok::OffsetMinutenOpUtc(TDateTime utc) const { return SysteemOffsetMinuten(utc); }

void TVasteKlok::Zet(TDateTime nuUtc) {
  std::lock_guard<std::mutex> lock(fLock);
  fNu = nuUtc;
}

TDateTime TVasteKlok::NuUtc() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fNu;
}

int TVasteKlok::OffsetMinutenOpUtc(TDateTime utc) const { return SysteemOffsetMinuten(utc); }

void RegistreerConsolePlatform(bool directeUiThread) {
  // The object is built here, so the calling thread becomes the UI thread.
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(directeUiThread));
  Platform::SetMessageDialog(std::make_shared<TConsoleMessageDialog>());
  Platform::SetClock(std::make_shared<SysteemKlok>());
  ZetUitkomstOntvanger(ToonUitkomst);
}

}  // namespace kelvaro
