// What the downloads and the background updater take from the rest of the program: the
// user settings, the conversion of the actual levels, the current location and the texts.
// The default implementation is bound to the program's globals: the settings object
// (UISettings), the actual-level conversion (TWaterStanden::ConverteerActuals), the language
// table, and the current location through ZetLocatieKoppeling. Tests install their own
// with ZetSyncOmgeving.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/datetime.h"
#include "core/types.h"

namespace kelvaro {

class ISyncOmgeving {
 public:
  virtual ~ISyncOmgeving() = default;

  // User settings.
  virtual bool SettingsBestaan() = 0;
  // Creates the settings object (after Settings.kvi has been fetched) when it is missing.
  virtual void MaakSettings() = 0;
  virtual TDateTime LastUpdate() = 0;
  virtual void ZetLastUpdate(TDateTime waarde) = 0;
  virtual TDateTime LastTidalInfo() = 0;
  virtual void ZetLastTidalInfo(TDateTime waarde) = 0;
  virtual int UpdateSetting() = 0;  // 0 none, else every four hours
  virtual int WeerGebied() = 0;     // meteo area 0..5

  // Converts actuals.json into the actual-level files; false when that fails.
  virtual bool ConverteerActuals(const std::string& jsonPad) = 0;

  // The current location: its kind, and the file date of the catalogue object of a kind
  // it holds (false when there is no current location).
  virtual TKvObjectType LocatieType() = 0;
  virtual bool ObjectFileDate(TKvObjectType soort, TDateTime& datum) = 0;
  // Makes the current location re-read its catalogues (UI thread; takes its lock).
  virtual void ActiveerObjectInfo(TKvObjectType soort) = 0;

  // Language texts of the current language: "Vaarwegen", "Bruggen", "Waterniveaus".
  virtual std::string TekstVaarwegen() = 0;
  virtual std::string TekstBruggen() = 0;
  virtual std::string TekstWaterniveaus() = 0;
};

// How the default environment reaches the current location. The owner of the current
// location (the global data) installs it; without it there is no current location.
struct TLocatieKoppeling {
  std::function<TKvObjectType()> LocatieType;
  // The file date of the catalogue object of a kind; false when there is none.
  std::function<bool(TKvObjectType, TDateTime&)> ObjectFileDate;
  // Makes the location re-read its catalogues (called on the UI thread).
  std::function<void(TKvObjectType)> ActiveerObjectInfo;
};
void ZetLocatieKoppeling(TLocatieKoppeling koppeling);

class TLocatieInfo;
// The usual koppeling: bron gives the program's current location (nullptr when there is
// none, e.g. HuidigeLocatie). The catalogue objects are its station, sub-location, shallow
// and bridge catalogues; re-reading is TLocatieInfo::HerleesCatalogi, which holds the
// location's lock while it reloads the catalogues and selects the location again.
void KoppelHuidigeLocatie(std::function<TLocatieInfo*()> bron);

// The environment in use; never null. Install a replacement before worker threads run.
ISyncOmgeving& SyncOmgeving();
// Installs an environment (null: back to the default one).
void ZetSyncOmgeving(std::shared_ptr<ISyncOmgeving> omgeving);

}  // namespace kelvaro
