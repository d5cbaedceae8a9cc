#include <ostream>

#include "cli_intern.h"
#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "settings/obj_UISettings.h"
#include "sync/svc_StartDownloads.h"

namespace kelvaro::cli {

// The start-up download sequence without a window: the info file, then the required
// files, each on a worker thread as in the program; then the check for missing files.
int Sync(const TOpties& o, std::ostream& uit, std::ostream& fout) {
  if (!o.dataMap.empty()) ZetDataDirectory(o.dataMap);
  if (!MaakMappen(DataDirectory())) {
    fout << "kelvaro-cli: the data directory cannot be used: " << DataDirectory() << "\n";
    return kFout;
  }
  bool ingebouwd = false;
  const std::string infoUrl = KiesCliBron(o.infoUrl, ingebouwd, fout);
  if (infoUrl.empty()) return kFout;
  const char* bron = ingebouwd ? "built-in" : "server";
  // Settings.kvi is opened as at the program's start; the run status found there belongs to
  // the program and is written back unchanged.
  struct TSluitSettings {
    ~TSluitSettings() { VernietigUISettings(); }
  } sluitSettings;
  const TStartUitkomst reeks = VoerStartReeksUit(TStarter::Hulpmiddel);
  if (!reeks.slotFout.empty()) {
    fout << "kelvaro-cli: " << reeks.slotFout << "\n";
    return kFout;
  }
  if (!reeks.infoGereed) {
    fout << "kelvaro-cli: no usable info file from " << infoUrl
         << (reeks.infoFout.empty() ? "" : " (" + reeks.infoFout + ")") << "\n";
    return kFout;
  }
  const std::vector<TStartStap>& stappen = reeks.stappen;
  const std::string& ontbrekend = reeks.ontbrekend;
  // Every step that did not do its work fails the run, the info file's among them: the data
  // directory may then hold files older than the server's.
  std::string mislukt = reeks.infoGehaald ? "" : "kelvaro_info.kvi (" + reeks.infoFout + ")";
  for (const auto& s : stappen)
    if (!s.gelukt) mislukt += (mislukt.empty() ? "" : ", ") + s.naam + (s.fout.empty() ? "" : " (" + s.fout + ")");
  const bool ok = mislukt.empty() && ontbrekend.empty();

  const bool json = o.formaat == TFormaat::Json;
  if (json) {
    uit << "{\"ok\":" << (ok ? "true" : "false") << ",\"source\":\"" << bron << "\",\n \"info\":{\"url\":" << JsonTekst(infoUrl)
        << ",\"fetched\":" << (reeks.infoGehaald ? "true" : "false");
    if (!reeks.infoGehaald) uit << ",\"error\":" << JsonTekst(reeks.infoFout);
    uit << "},\n \"steps\":[";
    for (std::size_t i = 0; i < stappen.size(); ++i) {
      uit << (i ? "," : "") << "\n  {\"file\":" << JsonTekst(stappen[i].naam)
          << ",\"ok\":" << (stappen[i].gelukt ? "true" : "false");
      if (!stappen[i].gelukt) uit << ",\"error\":" << JsonTekst(stappen[i].fout);
      uit << "}";
    }
    uit << "],\n \"missing\":" << JsonTekst(ontbrekend) << ",\n \"data_dir\":" << JsonTekst(DataDirectory())
        << "}\n";
  } else {
    uit << "source: "
        << (ingebouwd ? "built-in (computed here; no data server configured, so no actual levels or meteo)"
                      : "data server " + infoUrl)
        << "\n";
    uit << "kelvaro_info.kvi: "
        << (reeks.infoGehaald ? "fetched" : "FAILED (" + reeks.infoFout + "); the info file kept is used") << "\n";
    for (const auto& s : stappen)
      uit << s.naam << ": " << (s.gelukt ? "ok" : "FAILED" + (s.fout.empty() ? "" : " (" + s.fout + ")")) << "\n";
    uit << "data directory: " << DataDirectory() << "\n";
  }
  if (!ontbrekend.empty())
    fout << "kelvaro-cli: missing files: " << ontbrekend.substr(0, ontbrekend.size() - 2) << "\n";
  if (!mislukt.empty()) fout << "kelvaro-cli: failed: " << mislukt << "\n";
  return ok ? kOk : kFout;
}

}  // namespace kelvaro::cli
