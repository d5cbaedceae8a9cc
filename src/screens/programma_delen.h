// What runs beside the main window's screens, with one owner: the global data (current
// location, time scale), the background updater and the short-lived workers (meteo page,
// error report). The members are declared in the order of making, so they are freed in the
// order of the shutdown: the updater first, then the workers, the global data last.
//
//   TProgrammaDelen delen;            // the global data exist, workers may run
//   delen.StartUpdater();             // after the first location is chosen
//   ...
//   delen.Stop();                     // closing: every thread stopped and joined
//   // free the screens, then delen (the global data go)
#pragma once
#include <memory>

#include "sync/obj_BackGroundThread.h"

namespace kelvaro {

class TProgrammaDelen {
 public:
  // Makes the global data. With metUpdater the updater is made (not started yet).
  TProgrammaDelen(bool metUpdater, TBackgroundUi ui);
  ~TProgrammaDelen();
  TProgrammaDelen(const TProgrammaDelen&) = delete;
  TProgrammaDelen& operator=(const TProgrammaDelen&) = delete;

  void StartUpdater();
  TBackGroundThread* Updater() const { return fUpdater.get(); }

  // Ends every thread beside the UI thread and joins it: UI steps are closed (a waiting
  // worker goes on without its step), the updater and every worker are asked to end,
  // their transfers aborted, and waited for. The global data stay until the destructor.
  // Idempotent.
  void Stop();

 private:
  // The global data: made first, freed last.
  struct TGlobaleData {
    TGlobaleData();
    ~TGlobaleData();
  } fGlobaleData;
  // The short-lived workers: stopped and waited for when freed.
  struct TWerkers {
    TWerkers();
    ~TWerkers();
    void Stop();
  } fWerkers;
  std::unique_ptr<TBackGroundThread> fUpdater;  // freed first
  bool fGestopt = false;
};

}  // namespace kelvaro
