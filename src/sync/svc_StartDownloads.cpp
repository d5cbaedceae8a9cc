#include "sync/svc_StartDownloads.h"

#include <thread>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_FoutLog.h"
#include "sync/svc_InfoGlobals.h"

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

bool DownloadInfoBestand() {
  if (IsMainThread()) return false;
  InstalleerInfoKoppeling();
  const std::string info = InfoBestandsPad();
  const std::string backup = InfoBackupPad();
  if (BestandBestaat(info)) {
    VerwijderBestand(backup);
    HernoemBestand(info, backup);
  }
  const bool gelukt = MetFoutLog([&] {
    TServerConnectie verbinding;
    return verbinding.FileRequest(InfoUrl(), info, [](const std::string& f) { return AnalyzeInfoKvi(f); });
  }, false);
  if (!gelukt && BestandBestaat(backup)) KopieerBestand(backup, info);
  return gelukt;
}

std::vector<TStartStap> GlobalDataMaakBestanden() {
  std::vector<TStartStap> stappen;
  if (IsMainThread()) return stappen;
  InstalleerInfoKoppeling();
  KiesInfoUrl();
  TServerConnectie verbinding;
  stappen.push_back({"Kelvaro.kms", verbinding.DownloadMessagesIfNeeded()});
  stappen.push_back({"Settings.kvi", verbinding.DownloadKviBestandenIfNeeded({otUnknown})});
  const bool getij = verbinding.DownloadGetijBestandIfNeeded();
  stappen.push_back({"getijdata.kvz", getij});
  if (!getij) {
    GiveMessage(melding::BestandOntbreekt, msTermination, "getijdata.kvz");
    return stappen;
  }
  stappen.push_back({"Stations.kvi, Sublocaties.kvi, Ondieptes.kvi, Bruggen.kvi",
                     verbinding.DownloadKviBestandenIfNeeded({otStation, otSublocatie, otOndiepte, otBrug})});
  stappen.push_back({"map.png", verbinding.DownloadKaartIfNeeded()});
  stappen.push_back({"actuals.json.zip", verbinding.DownloadActualsInfoIfNeeded(false)});
  return stappen;
}

void OpenSettingsVoorStart(TStarter starter) {
  const std::string pad = DataPath() + "Settings.kvi";
  if (!BestandBestaat(pad)) return;
  if (starter == TStarter::Programma) {
    // Reading the settings reports a crash or hang of the previous run to the server's
    // error address: that address comes from the info file of the previous run (the new one
    // is fetched only after this). Without it the report would be dropped.
    LeesInfoStil(InfoBestandsPad());
    MaakUISettings()->PushProgramContext("Starting");
    return;
  }
  TIniBestand ini;
  if (ini.LaadBestand(pad)) ZetRunStatus(ini.ReadInteger("UserInfo", "RunStatus", 0));
  MaakUISettings();
}

bool InfoBestandGereed() {
  const std::string info = InfoBestandsPad();
  const std::string backup = InfoBackupPad();
  if (!AnalyzeInfoKvi(info)) {
    if (BestandBestaat(backup)) KopieerBestand(backup, info);
    if (!AnalyzeInfoKvi(info)) return false;
  }
  KopieerBestand(info, backup);
  return true;
}

TStartUitkomst VoerStartReeksUit(TStarter starter) {
  TStartUitkomst u;
  InstalleerInfoKoppeling();
  OpenSettingsVoorStart(starter);
  std::thread([&u] { u.infoGehaald = DownloadInfoBestand(); }).join();
  u.infoGereed = InfoBestandGereed();
  if (!u.infoGereed) return u;
  std::thread([&u] { u.stappen = GlobalDataMaakBestanden(); }).join();
  u.ontbrekend = OntbrekendeBestanden();
  return u;
}

}  // namespace kelvaro
