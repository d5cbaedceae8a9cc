/*
 * Runs background jobs on detached threads and lets them hand single steps to the UI thread.
 * StartWorker counts each running thread in gActief under gLock and signals gCv when one ends,
 * which is what StopWorkers waits on. gStoppen is the abort flag handed to the server connections.
 * OpUiThread posts a step and blocks the worker until the step has run or the UI steps are closed,
 * sharing a TUiStap record with the queued call under gUiLock; SluitUiStappen closes them and
 * HervatWorkers reopens them.
 */
#include "sync/svc_BackgroundWeb.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/platform.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro {

namespace {

// Set by StopWorkers and cleared by HervatWorkers; connections read it through ZetAfbreekVlag to
// end a transfer early.
std::atomic<bool> gStoppen{false};
std::mutex gLock;
std::condition_variable gCv;
// Started workers that have not finished yet; read and written only under gLock.
int gActief = 0;

// Starts a detached worker that runs the job and then ends; exceptions are logged.
void StartWorker(const char* naam, std::function<void()> werk) {
  {
    std::lock_guard<std::mutex> l(gLock);
    // Counted before the thread exists, so StopWorkers and AantalActieveWorkers already see a
    // worker that has not been scheduled yet.
    ++gActief;
  }
  // naam is captured as a pointer and must outlive the thread; every caller here passes a string
  // literal.
  std::thread([naam, werk = std::move(werk)] {
    try {
      werk();
    } catch (const std::exception& e) {
      TLogger::Instance().LogStil(std::string(e.what()) + " in " + naam);
    } catch (...) {
      // The thread's outer boundary: an exception that left it would end the program.
      TLogger::Instance().LogStil(std::string("Onbekende fout in ") + naam);
    }
    // Reached after any exception has been caught, so a failing job still lowers the count and
    // wakes StopWorkers.
    std::lock_guard<std::mutex> l(gLock);
    --gActief;
    gCv.notify_all();
  }).detach();
}

}  // namespace

namespace {

// One UI step asked for by a worker; shared by the worker and the queued call.
struct TUiStap {
  std::function<void()> stap;
  bool gestart = false;    // the UI thread runs it
  bool klaar = false;      // it has run
  bool afgezegd = false;   // the worker went on without it: it never runs
};

std::mutex gUiLock;
std::condition_variable gUiCv;
bool gUiDicht = false;

}  // namespace

void OpUiThread(const std::function<void()>& stap) {
  if (!stap) return;
  IUiThread* ui = Platform::UiThread();
  // With no UI thread there is nothing to post to, and on the UI thread itself waiting for the
  // posted call would never end, so the step runs inline.
  if (!ui || ui->IsMainThread()) {
    stap();
    return;
  }
  // Shared by this waiter and the queued call, so the record lives until both are done, whichever
  // finishes first.
  auto s = std::make_shared<TUiStap>();
  s->stap = stap;
  {
    std::lock_guard<std::mutex> l(gUiLock);
    if (gUiDicht) return;
  }
  ui->Post([s] {
    {
      std::lock_guard<std::mutex> l(gUiLock);
      // A step queued before closing, or one its worker gave up on, is skipped when the UI thread
      // reaches it.
      if (gUiDicht || s->afgezegd) return;
      s->gestart = true;
    }
    // Sets klaar in a destructor, so the waiting worker is woken even when the step throws.
    struct TKlaar {
      std::shared_ptr<TUiStap> s;
      ~TKlaar() {
        {
          std::lock_guard<std::mutex> l(gUiLock);
          s->klaar = true;
        }
        gUiCv.notify_all();
      }
    } klaar{s};
    s->stap();
  });
  std::unique_lock<std::mutex> l(gUiLock);
  // Ends when the step has run, or when the steps are closed before the UI thread started it; a
  // step already started is waited for even after closing.
  gUiCv.wait(l, [&] { return s->klaar || (gUiDicht && !s->gestart); });
  // Still under gUiLock, so a queued call that runs later sees afgezegd and does not start the
  // step.
  if (!s->klaar) s->afgezegd = true;
}

void SluitUiStappen() {
  {
    std::lock_guard<std::mutex> l(gUiLock);
    gUiDicht = true;
  }
  gUiCv.notify_all();
}

bool UiStappenOpen() {
  std::lock_guard<std::mutex> l(gUiLock);
  return !gUiDicht;
}

void InstalleerReportErrorSender() {
  static std::once_flag once;
  // call_once installs the sender only on the first call, from whichever thread makes it.
  std::call_once(once, [] {
    ZetReportErrorSender([](const std::string& error, const std::string& context) {
      TReportError::Start(error, context);
    });
  });
}

void TReportError::Start(const std::string& error, const std::string& context) {
  StartWorker("TReportError", [error, context] {
    const std::string url = InfoGlobals().ErrorLoggingUrl();
    // Without an error-report URL or a settings object nothing is sent.
    if (url.empty() || !SyncOmgeving().SettingsBestaan()) return;
    TServerConnectie connectie;
    connectie.ZetAfbreekVlag(&gStoppen);
    connectie.StringRequest(MaakErrorReportUrl(url, error, context));
  });
}

void TDownloadKelvaroInfo::Start(std::function<void()> DownloadInfoBestand,
                                 std::function<void()> KelvaroInfoGeladen) {
  InstalleerReportErrorSender();
  StartWorker("TDownloadKelvaroInfo", [werk = std::move(DownloadInfoBestand),
                                       klaar = std::move(KelvaroInfoGeladen)] {
    if (werk) werk();
    // Runs only after the job returns; when the job throws, StartWorker catches it and this step
    // is not run.
    OpUiThread(klaar);
  });
}

void TDownloadBestanden::Start(std::function<void()> GlobalDataMaakBestanden,
                               std::function<void()> StartMainForm) {
  InstalleerReportErrorSender();
  StartWorker("TDownloadBestanden", [werk = std::move(GlobalDataMaakBestanden),
                                     klaar = std::move(StartMainForm)] {
    if (werk) werk();
    OpUiThread(klaar);
  });
}

void TDownloadMeteo::Start(std::function<void(const std::string& bestand)> ToonInBrowser) {
  InstalleerReportErrorSender();
  StartWorker("TDownloadMeteo", [toon = std::move(ToonInBrowser)] {
    const int gebied = SyncOmgeving().WeerGebied();
    TServerConnectie connectie;
    connectie.ZetAfbreekVlag(&gStoppen);
    if (connectie.DownloadMeteoIfNeeded(gebied, false) && toon) {
      const std::string pagina = DataPath() + MeteoBestandsNaam(gebied);
      OpUiThread([&toon, pagina] { toon(pagina); });
    }
  });
}

int AantalActieveWorkers() {
  std::lock_guard<std::mutex> l(gLock);
  return gActief;
}

bool StopWorkers(std::chrono::milliseconds maxWacht) {
  gStoppen.store(true);
  std::unique_lock<std::mutex> l(gLock);
  // wait_for with a predicate returns the predicate's last value, so true means gActief reached
  // zero within maxWacht.
  bool klaar = gCv.wait_for(l, maxWacht, [] { return gActief == 0; });
  l.unlock();
  return klaar;
}

void HervatWorkers() {
  // Only clears the flags; workers still running from before are not waited for.
  gStoppen.store(false);
  std::lock_guard<std::mutex> l(gUiLock);
  gUiDicht = false;
}

}  // namespace kelvaro
