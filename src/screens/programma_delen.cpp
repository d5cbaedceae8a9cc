/*
 * Builds and tears down the parts beside the screens: the global data, the workers and the
 * optional updater. Stop closes the UI steps, asks the updater to end, waits for the workers, then
 * stops the updater. The destructor runs the same Stop before the members are freed.
 */
#include "screens/programma_delen.h"

#include <chrono>

#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "screens/svc_GlobalDataObjects.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro {

TProgrammaDelen::TGlobaleData::TGlobaleData() {
  GlobalDataCreate();
  KoppelHuidigeLocatie([] { return HuidigeLocatie(); });
}

TProgrammaDelen::TGlobaleData::~TGlobaleData() { GlobalDataDestroy(); }

TProgrammaDelen::TWerkers::TWerkers() { HervatWorkers(); }

TProgrammaDelen::TWerkers::~TWerkers() { Stop(); }

void TProgrammaDelen::TWerkers::Stop() {
  SluitUiStappen();
  // A transfer ends within a moment of being aborted; the wait is bounded so a stuck one
  // cannot keep the program from ending.
  if (!StopWorkers(std::chrono::seconds(10))) TLogger::Instance().LogStil("Afsluiten: een worker stopte niet op tijd");
}

TProgrammaDelen::TProgrammaDelen(bool metUpdater, TBackgroundUi ui) {
  if (metUpdater) {
    TBackGroundOpties opties;
    // The updater is made stopped; StartUpdater starts it, and only before Stop.
    opties.Starten = false;
    fUpdater = std::make_unique<TBackGroundThread>(std::move(ui), opties);
  }
}

TProgrammaDelen::~TProgrammaDelen() { Stop(); }

void TProgrammaDelen::StartUpdater() {
  if (fUpdater && !fGestopt) fUpdater->Start();
}

void TProgrammaDelen::Stop() {
  // Later calls, including the one from the destructor, return here, but freeing fWerkers still
  // runs its own Stop once more.
  if (fGestopt) return;
  fGestopt = true;
  SluitUiStappen();
  if (fUpdater) fUpdater->Terminate();
  fWerkers.Stop();
  if (fUpdater) fUpdater->Stop();
}

}  // namespace kelvaro
