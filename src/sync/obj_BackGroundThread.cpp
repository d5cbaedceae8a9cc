#include "sync/obj_BackGroundThread.h"

#include <algorithm>
#include <exception>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "sync/obj_Stroomkaarten.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_DataSlot.h"
#include "sync/svc_StartDownloads.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro {

namespace {

class TSteadyKlok : public IWachtKlok {
 public:
  std::chrono::steady_clock::time_point Nu() override { return std::chrono::steady_clock::now(); }
  void Slaap(std::chrono::milliseconds duur) override { std::this_thread::sleep_for(duur); }
};

}  // namespace

TBackGroundThread::TBackGroundThread(TBackgroundUi ui, TBackGroundOpties opties)
    : fUi(std::move(ui)), fOpties(std::move(opties)) {
  fKlok = fOpties.Klok ? fOpties.Klok : std::make_shared<TSteadyKlok>();
  InstalleerReportErrorSender();
  if (fOpties.Starten) Start();
}

TBackGroundThread::~TBackGroundThread() { Stop(); }

void TBackGroundThread::Stop() {
  Terminate();
  if (!fThread.joinable()) return;
  // The thread may be waiting for a UI step: keep running those until it has ended (once
  // the UI steps are closed, at the program's end, no step waits).
  IUiThread* ui = Platform::UiThread();
  if (ui && ui->IsMainThread() && UiStappenOpen()) {
    while (!fKlaar.load()) {
      ui->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  fThread.join();
}

void TBackGroundThread::Start() {
  if (fThread.joinable()) return;
  fThread = std::thread([this] { Execute(); });
}

void TBackGroundThread::Terminate() { fTerminated.store(true); }

void TBackGroundThread::DoeUpdatesEenmalig() {
  fVerzoeken.fetch_add(1);
  fDoeUpdatesEenmalig.store(true);
}

void TBackGroundThread::OpUi(const std::function<void()>& stap) { OpUiThread(stap); }

void TBackGroundThread::Status(const TUpdateStatus& status) {
  if (fUi.UpdateStatus) OpUi([this, &status] { fUi.UpdateStatus(status); });
}

void TBackGroundThread::Wacht(std::chrono::milliseconds limiet, const std::function<bool()>& stop) {
  const auto begin = fKlok->Nu();
  for (;;) {
    fKlok->Slaap(kPoll);
    if (fTerminated.load() || stop()) return;
    if (fKlok->Nu() - begin > limiet) return;
  }
}

void TBackGroundThread::Execute() {
  std::chrono::milliseconds herhaling = kEersteHerhaling;
  while (!fTerminated.load()) {
    const unsigned verzoekenVoor = fVerzoeken.load();
    const bool eenmalig = fDoeUpdatesEenmalig.load();
    const bool periodiek = SyncOmgeving().UpdateSetting() != 0;
    if (!eenmalig && !periodiek) {
      // Nothing to do: look again after one poll, so a request (or periodic updating
      // switched on) is picked up within 100 ms.
      Wacht(kPoll, [] { return true; });
      continue;
    }
    if (CheckForUpdates()) {
      fDoeUpdatesEenmalig.store(false);
      herhaling = kEersteHerhaling;
      const unsigned verzoeken = fVerzoeken.load();
      const bool zonderPeriodiek = SyncOmgeving().UpdateSetting() == 0;
      Wacht(kInterval, [this, verzoeken, zonderPeriodiek] {
        return fVerzoeken.load() != verzoeken ||
               (zonderPeriodiek && SyncOmgeving().UpdateSetting() != 0);
      });
    } else {
      // A failed run is not repeated at once: wait, doubling the wait after each further
      // failure, but take up a new one-off request at once.
      Wacht(herhaling, [this, verzoekenVoor] { return fVerzoeken.load() != verzoekenVoor; });
      herhaling = std::min(herhaling * 2, kMaxHerhaling);
      if (fVerzoeken.load() != verzoekenVoor) herhaling = kEersteHerhaling;
    }
  }
  fKlaar.store(true);
}

bool TBackGroundThread::CheckForUpdates() {
  bool result = false;
  if (!fDoeUpdatesEenmalig.load() && SyncOmgeving().UpdateSetting() == 0) return false;
  fAantalRuns.fetch_add(1);

  // One writer per data directory: while kelvaro-cli sync (or a chart preparation) writes,
  // this run waits briefly and otherwise fails, to be retried.
  TSchrijfSlot slot(TSchrijfSlot::kUpdaterWacht, &fTerminated);
  if (!slot.Genomen()) {
    TLogger::Instance().LogStil(slot.Fout() + " in TBackGroundThread.CheckForUpdates");
    Status(TUpdateStatus::Mislukt(slot.Fout()));
    Status(TUpdateStatus::Gestopt());
    return false;
  }

  CommunicationMonitor().Start();
  try {
    TServerConnectie connectie;
    connectie.ZetAfbreekVlag(&fTerminated);
    fConnectie = &connectie;
    fIsUpdating.store(true);
    try {
      if (!fTerminated.load()) {
        result = fOpties.DataRun ? fOpties.DataRun() : CheckForDataUpdates();
        if (result) connectie.DoeDownloadLogging();
      }
    } catch (const std::exception& e) {
      TLogger::Instance().LogStil(std::string(e.what()) + " in TBackGroundThread.CheckForUpdates");
    } catch (...) {
      // The boundary of the update run (a caller's DataRun included) on the updater thread.
      TLogger::Instance().LogStil("Onbekende fout in TBackGroundThread.CheckForUpdates");
    }
    fConnectie = nullptr;
  } catch (const std::exception& e) {
    // Making the connection failed (no memory, no HTTP client).
    TLogger::Instance().LogStil(std::string(e.what()) + " in TBackGroundThread.CheckForUpdates");
    fConnectie = nullptr;
  }
  fIsUpdating.store(false);
  CommunicationMonitor().Stop();

  const bool afgebroken = fTerminated.load();
  if (CommunicationMonitor().HasErrors()) {
    Status(TUpdateStatus::Mislukt(MeldingTekst(
        CommunicationMonitor().HasErrorsOfType(ciHTTPError) ? melding::ServerFout : melding::GeenVerbinding)));
    Status(TUpdateStatus::Gestopt());
  } else if (!result && !afgebroken) {
    // A run that stopped at a failed step is not a good run, even when that step had no
    // item to mark (the meteo page).
    Status(TUpdateStatus::Mislukt(MeldingTekst(melding::GeenVerbinding)));
    Status(TUpdateStatus::Gestopt());
  } else if (!result) {
    // Ended from outside before the run completed: the screens must not wait for its end.
    Status(TUpdateStatus::Gestopt());
  } else {
    SyncOmgeving().ZetLastUpdate(NuLokaal());
    Status(TUpdateStatus::Voltooid());
    if (fUi.SetUpdateTime) OpUi(fUi.SetUpdateTime);
  }
  return result;
}

bool TBackGroundThread::CheckForDataUpdates() {
  TServerConnectie eigen;
  TServerConnectie& c = fConnectie ? *fConnectie : eigen;
  if (!fConnectie) c.ZetAfbreekVlag(&fTerminated);
  ISyncOmgeving& omgeving = SyncOmgeving();
  const bool eenmalig = fDoeUpdatesEenmalig.load();
  // The meteo area of this run is the one chosen when it began.
  const int gebied = omgeving.WeerGebied();

  // The signed list of the info file names the size and hash of every file the server
  // publishes now: a run renews the info file the program started with, so files published
  // since then (the actual levels, every few minutes) match it. When that fails the list in
  // use stays and files changed since then fail their check.
  if (BestandBestaat(InfoBestandsPad())) {
    std::string reden;
    if (!VernieuwInfoBestand(&reden)) TLogger::Instance().LogStil("Infobestand niet vernieuwd: " + reden);
  }
  if (fTerminated.load()) return false;

  // 1-2. The meteo page, on every run.
  if (!c.DownloadMeteoIfNeeded(gebied, true)) return false;
  if (fUi.ToonInBrowser) {
    const std::string pagina = DataPath() + MeteoBestandsNaam(gebied);
    OpUi([this, pagina] {
      if (fUi.MeteoZichtbaar && fUi.MeteoZichtbaar()) fUi.ToonInBrowser(pagina);
    });
  }
  // 3. The current charts (results not used).
  if (fTerminated.load()) return false;
  // Each under its area's slot, so an archive is never replaced while a chart preparation
  // unpacks it.
  for (int i = 0; i < static_cast<int>(StroomkaartArchieven().size()) && !fTerminated.load(); ++i) {
    TStroomkaartSlot slot(i, &fTerminated);
    if (slot.Genomen()) c.DownloadStroomkaartIfNeeded(i);
  }
  // 4. The message catalogue (result not used).
  if (fTerminated.load()) return false;
  c.DownloadMessagesIfNeeded();

  // 5-8. The catalogues of the current location's objects.
  auto catalogus = [&](TKvObjectType soort, bool always) {
    TDateTime fileDate = 0;
    omgeving.ObjectFileDate(soort, fileDate);
    if (!c.DownloadObjectInfo(soort, fileDate, always)) return false;
    if (eenmalig && omgeving.LocatieType() == soort) {
      OpUi([soort] { TServerConnectie::ActiveerObjectInfo(soort); });
    }
    return true;
  };
  if (fTerminated.load()) return false;
  if (!catalogus(otStation, false)) return false;
  if (fTerminated.load()) return false;
  if (!catalogus(otSublocatie, false)) return false;
  if (fTerminated.load()) return false;
  Status(TUpdateStatus::Bezig(omgeving.TekstVaarwegen(), 1, 4));
  if (!catalogus(otOndiepte, eenmalig)) return false;
  if (fTerminated.load()) return false;
  Status(TUpdateStatus::Bezig(omgeving.TekstBruggen(), 2, 4));
  if (!catalogus(otBrug, false)) return false;

  // 9. The astronomical levels.
  if (fTerminated.load()) return false;
  Status(TUpdateStatus::Bezig(omgeving.TekstWaterniveaus(), 3, 4));
  if (InfoGlobals().FileDate(otGetijData) > omgeving.LastTidalInfo()) {
    if (!c.DownloadGetijBestandIfNeeded()) return false;
  }
  // 10. The actual levels.
  if (fTerminated.load()) return false;
  Status(TUpdateStatus::Bezig(omgeving.TekstWaterniveaus(), 4, 4));
  return c.DownloadActualsInfoIfNeeded(true);
}

}  // namespace kelvaro
