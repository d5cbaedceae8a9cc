/*
 * Provides the environment that the downloads reach the program through: a default made on first
 * use, bound to the settings object and the language table and a location koppeling, and
 * replaceable as a whole. One mutex guards both the installed environment and the koppeling. Each
 * call through the default copies the koppeling under that lock and runs its functions outside it,
 * so a koppeling replaced meanwhile does not disturb a call already under way. Without a settings
 * object, the two dates fall back to fields of the default object under that object's own lock.
 */
#include "sync/svc_SyncOmgeving.h"

#include <mutex>

#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

std::mutex gLock;
std::shared_ptr<ISyncOmgeving> gOmgeving;
TLocatieKoppeling gKoppeling;

// Returns a copy, so the caller's std::function objects stay alive even if ZetLocatieKoppeling
// replaces the global while they run.
TLocatieKoppeling Koppeling() {
  std::lock_guard<std::mutex> l(gLock);
  return gKoppeling;
}

// Bound to the program's settings object and current location. Without a settings object
// the dates live in memory only (command-line tools).
class TStandaardSyncOmgeving : public ISyncOmgeving {
 public:
  bool SettingsBestaan() override { return UISettings() != nullptr; }
  void MaakSettings() override { MaakUISettings(); }
  // The settings object wins when it exists; otherwise the in-memory field is used, which starts
  // at 0.
  TDateTime LastUpdate() override {
    if (auto* s = UISettings()) return s->LastUpdate();
    std::lock_guard<std::mutex> l(fLock);
    return fLastUpdate;
  }
  // Returning the void call writes to the settings object only, never to the memory field.
  void ZetLastUpdate(TDateTime waarde) override {
    if (auto* s = UISettings()) return s->SetLastUpdate(waarde);
    std::lock_guard<std::mutex> l(fLock);
    fLastUpdate = waarde;
  }
  TDateTime LastTidalInfo() override {
    if (auto* s = UISettings()) return s->LastTidalInfo();
    std::lock_guard<std::mutex> l(fLock);
    return fLastTidalInfo;
  }
  void ZetLastTidalInfo(TDateTime waarde) override {
    if (auto* s = UISettings()) return s->SetLastTidalInfo(waarde);
    std::lock_guard<std::mutex> l(fLock);
    fLastTidalInfo = waarde;
  }
  // 0 without a settings object, which the interface reads as no automatic updates.
  int UpdateSetting() override {
    auto* s = UISettings();
    return s ? s->UpdateSetting() : 0;
  }
  int WeerGebied() override {
    auto* s = UISettings();
    return s ? s->WeerGebied() : 0;
  }
  bool ConverteerActuals(const std::string& jsonPad) override {
    return TWaterStanden::ConverteerActuals(jsonPad);
  }
  // An unset function counts as no current location, giving otUnknown.
  TKvObjectType LocatieType() override {
    auto k = Koppeling();
    return k.LocatieType ? k.LocatieType() : otUnknown;
  }
  // datum is reset to 0 before the koppeling is asked, so a false result never leaves a stale date
  // behind.
  bool ObjectFileDate(TKvObjectType soort, TDateTime& datum) override {
    datum = 0;
    auto k = Koppeling();
    return k.ObjectFileDate ? k.ObjectFileDate(soort, datum) : false;
  }
  void ActiveerObjectInfo(TKvObjectType soort) override {
    auto k = Koppeling();
    if (k.ActiveerObjectInfo) k.ActiveerObjectInfo(soort);
  }
  std::string TekstVaarwegen() override { return Teksten().Vaarwegen; }
  std::string TekstBruggen() override { return Teksten().Bruggen; }
  std::string TekstWaterniveaus() override { return Teksten().Waterniveaus; }

 private:
  std::mutex fLock;
  TDateTime fLastUpdate = 0;
  TDateTime fLastTidalInfo = 0;
};

}  // namespace

void ZetLocatieKoppeling(TLocatieKoppeling koppeling) {
  std::lock_guard<std::mutex> l(gLock);
  gKoppeling = std::move(koppeling);
}

// An empty bron clears the koppeling. Otherwise each lambda keeps a copy of bron and calls it on
// every use, so it follows whichever location is current at that moment.
void KoppelHuidigeLocatie(std::function<TLocatieInfo*()> bron) {
  if (!bron) {
    ZetLocatieKoppeling({});
    return;
  }
  TLocatieKoppeling k;
  k.LocatieType = [bron] {
    TLocatieInfo* loc = bron();
    return loc ? loc->LocatieType() : otUnknown;
  };
  k.ObjectFileDate = [bron](TKvObjectType soort, TDateTime& datum) {
    datum = 0;
    TLocatieInfo* loc = bron();
    if (!loc) return false;
    // Asked on the updater's thread while the UI thread may be re-reading the catalogues.
    std::lock_guard<TLocatieInfo> lock(*loc);
    // Only the four catalogue kinds have a file date; any other kind returns false with datum 0.
    switch (soort) {
      case otStation: datum = loc->Station().FileDate(); return true;
      case otSublocatie: datum = loc->SubLocatie().FileDate(); return true;
      case otOndiepte: datum = loc->Ondiepte().FileDate(); return true;
      case otBrug: datum = loc->Brug().FileDate(); return true;
      default: return false;
    }
  };
  k.ActiveerObjectInfo = [bron](TKvObjectType) {
    // Every catalogue is reloaded, whichever one changed.
    if (TLocatieInfo* loc = bron()) loc->HerleesCatalogi();
  };
  ZetLocatieKoppeling(std::move(k));
}

// Made on first use, so the result is never null.
ISyncOmgeving& SyncOmgeving() {
  std::lock_guard<std::mutex> l(gLock);
  if (!gOmgeving) gOmgeving = std::make_shared<TStandaardSyncOmgeving>();
  return *gOmgeving;
}

// Passing null makes the next SyncOmgeving() build a fresh default, whose in-memory dates start at
// 0 again.
void ZetSyncOmgeving(std::shared_ptr<ISyncOmgeving> omgeving) {
  std::lock_guard<std::mutex> l(gLock);
  gOmgeving = std::move(omgeving);
}

}  // namespace kelvaro
