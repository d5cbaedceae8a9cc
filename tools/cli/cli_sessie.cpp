#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "cli_intern.h"
#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/svc_ModelVoorkeuren.h"
#include "publish/ingebouwde_bron.h"

namespace kelvaro::cli {

namespace {

std::atomic<bool> gBeeindigd{false};
std::atomic<int> gFouten{0};  // error messages of the model (msError)

class TCliDialoog : public IMessageDialog {
 public:
  bool ShowModal(const std::string& tekst, TMessageSeverity ernst) override {
    Toon(tekst, ernst);
    if (ernst == msTermination) gBeeindigd = true;
    if (ernst == msError) ++gFouten;
    return true;
  }
  void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) override {
    Toon(tekst, ernst);
    if (ernst == msError) ++gFouten;
  }
  void EndProgram() override { gBeeindigd = true; }

 private:
  static void Toon(std::string tekst, TMessageSeverity ernst) {
    static const char* const soort[] = {"info", "warning", "error", "error"};
    for (char& c : tekst)
      if (c == '\r' || c == '\n') c = ' ';
    const int s = (ernst >= msInformative && ernst <= msTermination) ? ernst : 0;
    std::fprintf(stderr, "kelvaro-cli: %s: %s\n", soort[s], tekst.c_str());
    std::fflush(stderr);
  }
};

}  // namespace

void RegistreerCliPlatform() {
  gBeeindigd = false;
  RegistreerConsolePlatform(true);
  Platform::SetMessageDialog(std::make_shared<TCliDialoog>());
}

bool IsBeeindigd() { return gBeeindigd; }
int AantalFouten() { return gFouten; }

std::string ZetCliInfoUrl(const std::string& optie) {
  const char* env = std::getenv("KELVARO_INFO_URL");
  const std::string infoUrl = !optie.empty() ? optie : (env && *env ? env : KELVARO_DEFAULT_INFO_URL);
  ZetStandaardInfoUrl(infoUrl, "");
  ZetInfoUrl(infoUrl);
  return infoUrl;
}

std::string KiesCliBron(const std::string& optie, bool& ingebouwd, std::ostream& fout) {
  ingebouwd = false;
  std::string infoUrl = ZetCliInfoUrl(optie);
  if (infoUrl.empty()) {
    KiesInfoUrl();  // the redirect file, when there is one
    infoUrl = InfoUrl();
  }
  if (!infoUrl.empty()) return infoUrl;
  ingebouwd = true;
  publish::ZorgVoorTekenomgeving();
  int gemeld = -1;
  const publish::TVoortgang voortgang = [&](double deel, const std::string&) {
    const int procent = static_cast<int>(deel * 100);
    if (procent / 10 == gemeld / 10) return;
    gemeld = procent;
    fout << "kelvaro-cli: computing the tide data (no data server configured): " << procent << "%\n";
  };
  bool vernieuwen = false;
  std::string f;
  // No background here: a tree that runs low is published anew at once.
  if (!publish::ZorgVoorBron(voortgang, vernieuwen, f) || (vernieuwen && !publish::PubliceerBron(voortgang, nullptr, f))) {
    fout << "kelvaro-cli: the tide data cannot be computed: " << f << "\n";
    return "";
  }
  publish::GebruikIngebouwdeBron();
  return publish::BronInfoUrl();
}

TFout TSessie::Open() {
  if (!fOpties.dataMap.empty()) {
    if (!MapBestaat(fOpties.dataMap)) return {kFout, "data directory not found: " + fOpties.dataMap};
    ZetDataDirectory(fOpties.dataMap);
  } else if (!MapBestaat(DataDirectoryPad())) {  // not created: only looked at
    return {kFout, "data directory not found: " + DataDirectoryPad()};
  }
  if (!BestandBestaat(ObjectBestandsPad(otStation)))
    return {kFout, "not a Kelvaro data directory (no Stations.kvi): " + DataDirectory()};
  // The model reads the datum, graph kind and surge of the options, not a settings file.
  auto voorkeuren = std::make_shared<TVasteVoorkeuren>();
  voorkeuren->NAP = fOpties.isNAP;
  voorkeuren->Soort = fOpties.grafiek;
  voorkeuren->Verhoging = fOpties.verhoging;
  ZetModelVoorkeuren(voorkeuren);
  fLoc = std::make_unique<TLocatieInfo>(false, true);
  if (gBeeindigd) return {kFout, "the data directory cannot be used: " + DataDirectory()};
  // What a selection has to say goes to stderr as every other message of the tool.
  fLoc->SetMelder(ToonUitkomst);
  // The answers without a kind of their own are for the options' kind and surge.
  fLoc->SetIsNAP(fOpties.isNAP);
  fLoc->SetVerhoging(static_cast<int16_t>(fOpties.verhoging));
  fLoc->SetSoortGrafiek(fOpties.grafiek);
  return {kOk, ""};
}

TFout TSessie::Kies(const std::string& loc) {
  std::string id;
  for (TKelvaroObject* c : Catalogi())
    if (c->IdExists(loc)) {
      id = c->ZoekObjectInfo(loc)->ID;
      break;
    }
  if (id.empty())
    for (TKelvaroObject* c : Catalogi())
      if (c->Exists(loc)) {
        id = c->GetObjectID(loc);
        break;
      }
  if (id.empty()) return {kFout, "unknown location: " + loc};
  const int fouten = gFouten;
  fLoc->SetLocatieID(id);
  // A broken catalogue entry (its message is on stderr): the fallback station's tide
  // would be printed under this location's name.
  if (gFouten != fouten) return {kFout, "location cannot be used: " + loc};
  if (gBeeindigd) return {kFout, "no tide data for location: " + loc};
  return {kOk, ""};
}

}  // namespace kelvaro::cli
