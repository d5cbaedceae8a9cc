#include "sync/svc_StartDownloads.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_DataSlot.h"
#include "sync/svc_FoutLog.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_Ondertekening.h"

namespace kelvaro {

void InstalleerInfoKoppeling() {
  ZetInfoGeaccepteerdHook([](const TInfoWaarden& w) {
    TInfoGlobals& g = InfoGlobals();
    g.ZetDataUrl(w.DataUrl);
    g.ZetLoggingUrl(w.LoggingUrl);
    g.ZetErrorLoggingUrl(w.ErrorLoggingUrl);
    g.ZetMeteoUrl(w.MeteoUrl);
    g.ZetNewProgVersion(w.NewProgVersion);
    g.ZetInfoMessage(w.InfoMessage);
    for (int soort = otStation; soort <= otActuals; ++soort)
      g.ZetFileDate(static_cast<TKvObjectType>(soort), w.FileDates[soort]);
    g.ZetMessagesDate(w.MessagesDate);
  });
}

namespace {
std::mutex gRedenLock;
std::string gInfoReden;
void ZetInfoReden(const std::string& reden) {
  std::lock_guard<std::mutex> l(gRedenLock);
  gInfoReden = reden;
}
}  // namespace

std::string InfoWeigerReden() {
  std::lock_guard<std::mutex> l(gRedenLock);
  return gInfoReden;
}

bool AccepteerInfoBestand(const std::string& pad, bool stil) {
  // Missing or too small: refused without a word, as AnalyzeInfoKvi does.
  if (!BestandBestaat(pad) || BestandsGrootte(pad) < 800) return false;
  const TInfoOordeel oordeel = ControleerInfoBestand(pad, VertrouwdeSleutels());
  if (!oordeel.Goed) {
    if (stil) return false;
    ZetInfoReden(oordeel.Fout);
    TLogger::Instance().LogStil(oordeel.Fout);
    // As for an info file of the wrong kind: an alternative address that serves it is dropped.
    VerwijderBestand(RedirectPad());
    ZetInfoUrl(StandaardInfoUrl());
    return false;
  }
  const bool gelezen = stil ? LeesInfoStil(pad) : AnalyzeInfoKvi(pad);
  if (!gelezen) return false;
  InfoGlobals().ZetBestandsLijst(oordeel.Lijst);
  if (!stil) ZetInfoReden("");  // a refusal before this one no longer stands
  return true;
}

namespace {

// Fetches the info file into `doel` with AccepteerInfoBestand as its check; *reden says why
// it failed.
bool HaalInfo(const std::string& doel, std::string* reden) {
  std::string fout;
  const bool gelukt = MetFoutLog([&] {
    TServerConnectie verbinding;
    std::string weigering;
    const bool ok = verbinding.FileRequest(InfoUrl(), doel, [&weigering](const std::string& f) {
      if (AccepteerInfoBestand(f)) return true;
      weigering = InfoWeigerReden();
      if (weigering.empty()) weigering = "kelvaro_info.kvi is not a usable info file";
      return false;
    });
    fout = !weigering.empty() ? weigering : verbinding.LaatsteFout();
    return ok;
  }, false);
  if (reden) *reden = gelukt ? "" : (fout.empty() ? "kelvaro_info.kvi could not be fetched" : fout);
  return gelukt;
}

}  // namespace

bool DownloadInfoBestand(std::string* reden) {
  if (IsMainThread()) return false;
  ZetInfoReden("");
  InstalleerInfoKoppeling();
  const std::string info = InfoBestandsPad();
  const std::string backup = InfoBackupPad();
  if (BestandBestaat(info)) {
    VerwijderBestand(backup);
    HernoemBestand(info, backup);
  }
  const bool gelukt = HaalInfo(info, reden);
  if (!gelukt && BestandBestaat(backup)) KopieerBestand(backup, info);
  return gelukt;
}

bool VernieuwInfoBestand(std::string* reden) {
  if (IsMainThread()) return false;
  const std::string nieuw = InfoBestandsPad() + ".nieuw";
  if (!HaalInfo(nieuw, reden)) {
    VerwijderBestand(nieuw);
    return false;
  }
  if (!VervangBestandAtomisch(nieuw, InfoBestandsPad())) {
    VerwijderBestand(nieuw);
    if (reden) *reden = "kelvaro_info.kvi cannot be replaced";
    return false;
  }
  KopieerBestand(InfoBestandsPad(), InfoBackupPad());
  return true;
}

bool GetijDataAanwezig() {
  const std::string eemshvn = DataPath() + "EEMSHVN.kvnt";
  return BestandBestaat(eemshvn) && BestandsGrootte(eemshvn) > 0;
}

std::vector<TStartStap> GlobalDataMaakBestanden() {
  std::vector<TStartStap> stappen;
  if (IsMainThread()) return stappen;
  InstalleerInfoKoppeling();
  KiesInfoUrl();
  TServerConnectie verbinding;
  auto stap = [&](const std::string& naam, bool ok) {
    std::string fout;
    if (!ok) fout = verbinding.LaatsteFout().empty() ? naam + " could not be fetched" : verbinding.LaatsteFout();
    stappen.push_back({naam, ok, fout});
    return ok;
  };
  stap("Kelvaro.kms", verbinding.DownloadMessagesIfNeeded());
  stap("Settings.kvi", verbinding.DownloadKviBestandenIfNeeded({otUnknown}));
  if (!stap("getijdata.kvz", verbinding.DownloadGetijBestandIfNeeded())) {
    const std::string reden = stappen.back().fout;
    if (!GetijDataAanwezig()) {
      MeldUitkomst({melding::Tekst, msTermination, VulMeldingIn(Teksten().GetijNietOpgehaald, reden, "", "")});
      return stappen;
    }
    // The tide data on disk stay usable: the start goes on with them, and the user learns
    // that (and why) they were not renewed.
    MeldUitkomst({melding::Tekst, msError, VulMeldingIn(Teksten().GetijUpdateMislukt, reden, "", "")});
  }
  stap("Stations.kvi, Sublocaties.kvi, Ondieptes.kvi, Bruggen.kvi",
       verbinding.DownloadKviBestandenIfNeeded({otStation, otSublocatie, otOndiepte, otBrug}));
  stap("map.png", verbinding.DownloadKaartIfNeeded());
  stap("actuals.json.zip", verbinding.DownloadActualsInfoIfNeeded(false));
  return stappen;
}

void OpenSettingsVoorStart(TStarter starter) {
  const std::string pad = DataPath() + "Settings.kvi";
  if (!BestandBestaat(pad)) return;
  if (starter == TStarter::Programma) {
    // Reading the settings reports a crash or hang of the previous run to the server's
    // error address: that address comes from the info file of the previous run (the new one
    // is fetched only after this). Without it the report would be dropped.
    AccepteerInfoBestand(InfoBestandsPad(), true);
    MaakUISettings()->PushProgramContext("Starting");
    return;
  }
  TIniBestand ini;
  if (ini.LaadBestand(pad)) ZetRunStatus(ini.ReadInteger("UserInfo", "RunStatus", 0));
  MaakUISettings();
}

int RuimRestenOp() {
  // Left by a run that was killed: the settings file's temporary copies and the backup of the
  // actual levels (no later run reads it: each makes a new one). The backup is put back when
  // it is all there is.
  // A temporary settings file younger than a minute may belong to a write in progress (the
  // settings are written outside the writer lock); older ones are leftovers.
  int verwijderd = 0;
  std::error_code ec;
  const auto grens = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const auto& e : std::filesystem::directory_iterator(DataDirectory(), ec)) {
    std::error_code e2;
    const std::string naam = e.path().filename().string();
    if (!PastOpMasker(naam, "Settings.kvi.*.tmp") || !e.is_regular_file(e2) || e.is_symlink(e2)) continue;
    if (e.last_write_time(e2) < grens && !e2 && VerwijderBestand(e.path().string())) ++verwijderd;
  }
  const std::string json = DataPath() + "actuals.json";
  const std::string backup = DataPath() + "actuals.json.backup";
  if (BestandBestaat(backup)) {
    if (!BestandBestaat(json)) {
      if (HernoemBestand(backup, json)) ++verwijderd;
    } else if (VerwijderBestand(backup)) {
      ++verwijderd;
    }
  }
  return verwijderd;
}

bool InfoBestandGereed() {
  const std::string info = InfoBestandsPad();
  const std::string backup = InfoBackupPad();
  if (!AccepteerInfoBestand(info)) {
    if (BestandBestaat(backup)) KopieerBestand(backup, info);
    if (!AccepteerInfoBestand(info)) return false;
  }
  KopieerBestand(info, backup);
  return true;
}

TStartUitkomst VoerStartReeksUit(TStarter starter) {
  TStartUitkomst u;
  InstalleerInfoKoppeling();
  // One writer per data directory: the whole sequence under the writer lock.
  TSchrijfSlot slot(TSchrijfSlot::kStartWacht);
  if (!slot.Genomen()) {
    u.slotFout = slot.Fout();
    return u;
  }
  RuimRestenOp();
  OpenSettingsVoorStart(starter);
  std::thread([&u] { u.infoGehaald = DownloadInfoBestand(&u.infoFout); }).join();
  u.infoGereed = InfoBestandGereed();
  if (!u.infoGereed) return u;
  std::thread([&u] { u.stappen = GlobalDataMaakBestanden(); }).join();
  u.ontbrekend = OntbrekendeBestanden();
  return u;
}

}  // namespace kelvaro
