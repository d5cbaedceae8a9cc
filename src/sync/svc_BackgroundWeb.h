// Short-lived worker threads, each running one job off the UI thread and ending by itself:
// the error report, the two start-up jobs (info file, then required files) and the meteo
// page. A worker reaches the screens only through Platform::UiThread()->RunOnUiThreadAndWait.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace kelvaro {

// Makes core's StartReportError start a TReportError worker. Safe to call more than once;
// the updater and the starters below call it too.
void InstalleerReportErrorSender();

// Sends MaakErrorReportUrl(error-report URL, error, context) and ignores the answer; only
// when the error-report URL is known and the settings object exists. Normally started
// through StartReportError (which does nothing in test mode).
class TReportError {
 public:
  static void Start(const std::string& error, const std::string& context);
};

// The info-file job: runs DownloadInfoBestand, then KelvaroInfoGeladen on the UI thread.
class TDownloadKelvaroInfo {
 public:
  static void Start(std::function<void()> DownloadInfoBestand,
                    std::function<void()> KelvaroInfoGeladen);
};

// The required-files job: runs GlobalDataMaakBestanden, then StartMainForm on the UI thread.
class TDownloadBestanden {
 public:
  static void Start(std::function<void()> GlobalDataMaakBestanden,
                    std::function<void()> StartMainForm);
};

// The meteo job: DownloadMeteoIfNeeded(WeerGebied, false) with its own connection; when that
// gives true, ToonInBrowser(page file) on the UI thread.
class TDownloadMeteo {
 public:
  static void Start(std::function<void(const std::string& bestand)> ToonInBrowser);
};

// Runs the step on the UI thread and waits (directly when no UI thread is registered, or
// when called there). Once the UI steps are closed (SluitUiStappen) a step is no longer run
// and a worker waiting for one goes on at once, so the UI thread can join every worker
// without running events meanwhile.
void OpUiThread(const std::function<void()>& stap);
void SluitUiStappen();
bool UiStappenOpen();

// Workers still running.
int AantalActieveWorkers();
// Program end: asks every worker to stop its transfer and waits at most the given time for
// them to end. True when none is left.
bool StopWorkers(std::chrono::milliseconds maxWacht);
// Lets workers run their transfers and UI steps again after StopWorkers and SluitUiStappen
// (a new main window in the same process, as in the tests).
void HervatWorkers();

}  // namespace kelvaro
