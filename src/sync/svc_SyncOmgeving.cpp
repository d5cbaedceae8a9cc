#include "sync/svc_SyncOmgeving.h"

#include <mutex>

#include "core/svc_utilities.h"

namespace kelvaro {

namespace {

// The environment of a program without settings object or current location (tools):
// the settings live in memory only.
class TStandaardSyncOmgeving : public ISyncOmgeving {
 public:
  bool SettingsBestaan() override { return false; }
  void MaakSettings() override {}
  TDateTime LastUpdate() override {
    std::lock_guard<std::mutex> l(fLock);
    return fLastUpdate;
  }
  void ZetLastUpdate(TDateTime waarde) override {
    std::lock_guard<std::mutex> l(fLock);
    fLastUpdate = waarde;
  }
  TDateTime LastTidalInfo() override {
    std::lock_guard<std::mutex> l(fLock);
    return fLastTidalInfo;
  }
  void ZetLastTidalInfo(TDateTime waarde) override {
    std::lock_guard<std::mutex> l(fLock);
    fLastTidalInfo = waarde;
  }
  int UpdateSetting() override { return 0; }
  int WeerGebied() override { return 0; }
  bool ConverteerActuals(const std::string&) override { return false; }
  TKvObjectType LocatieType() override { return otUnknown; }
  bool ObjectFileDate(TKvObjectType, TDateTime& datum) override {
    datum = 0;
    return false;
  }
  void ActiveerObjectInfo(TKvObjectType) override {}
  std::string TekstVaarwegen() override { return Kies("Vaarwegen", "Fairways", "Fahrwege"); }
  std::string TekstBruggen() override { return Kies("Bruggen", "Bridges", "Brücken"); }
  std::string TekstWaterniveaus() override {
    return Kies("Waterniveaus", "Water levels", "Wasserpegel");
  }

 private:
  static std::string Kies(const char* nl, const char* en, const char* de) {
    switch (HuidigeTaalIndex()) {
      case 1: return en;
      case 2: return de;
      default: return nl;
    }
  }
  std::mutex fLock;
  TDateTime fLastUpdate = 0;
  TDateTime fLastTidalInfo = 0;
};

std::mutex gLock;
std::shared_ptr<ISyncOmgeving> gOmgeving;

}  // namespace

ISyncOmgeving& SyncOmgeving() {
  std::lock_guard<std::mutex> l(gLock);
  if (!gOmgeving) gOmgeving = std::make_shared<TStandaardSyncOmgeving>();
  return *gOmgeving;
}

void ZetSyncOmgeving(std::shared_ptr<ISyncOmgeving> omgeving) {
  std::lock_guard<std::mutex> l(gLock);
  gOmgeving = std::move(omgeving);
}

}  // namespace kelvaro
