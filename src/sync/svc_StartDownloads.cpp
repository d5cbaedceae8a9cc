#include "sync/svc_StartDownloads.h"

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "sync/obj_WebSync.h"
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
  bool gelukt = false;
  try {
    TServerConnectie verbinding;
    gelukt = verbinding.FileRequest(InfoUrl(), info, [](const std::string& f) { return AnalyzeInfoKvi(f); });
  } catch (const std::exception& e) {
    try {
      TLogger::Instance().Log(std::string(e.what()) + " in DownloadInfoBestand");
    } catch (...) {
    }
    gelukt = false;
  }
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

}  // namespace kelvaro
