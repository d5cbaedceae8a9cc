// The background updater: refreshes the data files every four hours when the user wants
// periodic updates, and at once when a one-off update is asked for. It drives the downloads
// in a fixed order, records their outcome in the communication monitor, reports to the
// screens only through steps run on the UI thread, and sets LastUpdate after a good run.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/types.h"
#include "sync/obj_WebSync.h"

namespace kelvaro {

// What an update run reports, in the order it happens: it begins (reported by the screen
// that asked for it), steps through its parts, may meet an error, and ends completed or
// not. The texts are the ones the user sees.
struct TUpdateStatus {
  enum class TFase { Begonnen, Bezig, Fout, Voltooid, Gestopt };
  TFase Fase = TFase::Begonnen;
  std::string Onderdeel;  // Bezig: the part being fetched ("Vaarwegen")
  int Stap = 0;           // Bezig: 1 .. Stappen
  int Stappen = 0;
  std::string Fout;       // Fout: what went wrong

  static TUpdateStatus Begonnen() { return {}; }
  static TUpdateStatus Bezig(std::string onderdeel, int stap, int stappen) {
    return {TFase::Bezig, std::move(onderdeel), stap, stappen, {}};
  }
  static TUpdateStatus Mislukt(std::string fout) { return {TFase::Fout, {}, 0, 0, std::move(fout)}; }
  static TUpdateStatus Voltooid() { return {TFase::Voltooid, {}, 0, 0, {}}; }
  static TUpdateStatus Gestopt() { return {TFase::Gestopt, {}, 0, 0, {}}; }
  bool Beeindigd() const { return Fase == TFase::Voltooid || Fase == TFase::Gestopt; }
};

// What the updater shows or asks on the screens; each step runs on the UI thread (the
// updater waits). Any of them may be empty.
struct TBackgroundUi {
  std::function<void(const TUpdateStatus& status)> UpdateStatus;  // main window's UpdateStatus
  std::function<void(const std::string& bestand)> ToonInBrowser;  // main window's ToonInBrowser
  std::function<bool()> MeteoZichtbaar;  // is the main window's meteo panel visible?
  std::function<void()> SetUpdateTime;   // the fSetUpdateTime callback
};

// The clock of the waits (tests replace it to run hours in milliseconds).
class IWachtKlok {
 public:
  virtual ~IWachtKlok() = default;
  virtual std::chrono::steady_clock::time_point Nu() = 0;
  virtual void Slaap(std::chrono::milliseconds duur) = 0;
};

struct TBackGroundOpties {
  std::shared_ptr<IWachtKlok> Klok;  // null: the steady clock and real sleeps
  // The body of one run; null: CheckForDataUpdates. Tests give their own.
  std::function<bool()> DataRun;
  bool Starten = true;  // start the thread in the constructor
};

class TBackGroundThread {
 public:
  static constexpr std::chrono::milliseconds kPoll{100};
  static constexpr std::chrono::milliseconds kInterval{14400000};  // four hours
  // A failed run is retried after kEersteHerhaling, doubled after each further failure up
  // to kMaxHerhaling; a new one-off request ends the wait within kPoll.
  static constexpr std::chrono::milliseconds kEersteHerhaling{10000};
  static constexpr std::chrono::milliseconds kMaxHerhaling{900000};

  explicit TBackGroundThread(TBackgroundUi ui, TBackGroundOpties opties = {});
  // Asks the thread to end, stops a transfer in progress and waits for the thread, running
  // the UI steps it hands over meanwhile. Destroy it before what its UI steps touch.
  ~TBackGroundThread();
  TBackGroundThread(const TBackGroundThread&) = delete;
  TBackGroundThread& operator=(const TBackGroundThread&) = delete;

  void Start();
  // Asks the thread to end (not waited for).
  void Terminate();
  // Asks the thread to end, stops a transfer in progress and waits for the thread, running
  // the UI steps it hands over meanwhile (the factory reset; the destructor). Idempotent.
  void Stop();
  bool Terminated() const { return fTerminated.load(); }

  // A one-off update; called on the UI thread.
  void DoeUpdatesEenmalig();
  bool UpdatesEenmaligGevraagd() const { return fDoeUpdatesEenmalig.load(); }
  bool IsUpdating() const { return fIsUpdating.load(); }

  // One run (no run when neither a one-off request nor periodic updating): true when the
  // data run completed.
  bool CheckForUpdates();
  // The fixed order of the downloads of one run.
  bool CheckForDataUpdates();

  // Number of runs that did start (tests).
  int AantalRuns() const { return fAantalRuns.load(); }

 private:
  void Execute();
  // Sleeps in steps of kPoll until the time has passed, the thread is terminated or stop()
  // answers true.
  void Wacht(std::chrono::milliseconds limiet, const std::function<bool()>& stop);
  void OpUi(const std::function<void()>& stap);
  void Status(const TUpdateStatus& status);

  TBackgroundUi fUi;
  TBackGroundOpties fOpties;
  std::shared_ptr<IWachtKlok> fKlok;
  std::thread fThread;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fKlaar{false};
  std::atomic<bool> fIsUpdating{false};
  std::atomic<bool> fDoeUpdatesEenmalig{false};
  std::atomic<unsigned> fVerzoeken{0};  // counts one-off requests
  std::atomic<int> fAantalRuns{0};
  TServerConnectie* fConnectie = nullptr;  // of the run in progress (background thread only)
};

}  // namespace kelvaro
