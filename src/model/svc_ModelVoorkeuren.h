// The few user preferences the tide model reads, behind a small interface of its own: the
// program installs one backed by its settings object (the settings library does that when
// the object is made), tests and the command line a plain TVasteVoorkeuren. Without one the
// model uses its own defaults (chart datum, the object's own graph kind, no surge).
#pragma once
#include <memory>
#include <string>

#include "core/svc_abonnementen.h"
#include "core/types.h"

namespace kelvaro {

class IModelVoorkeuren {
 public:
  virtual ~IModelVoorkeuren() = default;
  virtual bool PreferenceNAP() const = 0;
  virtual TSoortGrafiek SoortGrafiek() const = 0;
  virtual int IngesteldeVerhoging() const = 0;  // cm
  virtual std::string LastLocationID() const = 0;
  // Told after a change of the preferences above (UI thread), until the subscription ends.
  [[nodiscard]] virtual TAbonnement Verbind(TCallbackProcedure cb) = 0;
  // The crash-detection record of the settings: the program context and the date of the
  // last tide-data archive (cleared when the tide data is found damaged).
  virtual bool PushProgramContext(const std::string& tekst) = 0;
  virtual void PopProgramContext() = 0;
  virtual void WisLastTidalInfo() = 0;
};

// Fixed preferences, for tests and the command line.
struct TVasteVoorkeuren : IModelVoorkeuren {
  bool NAP = false;
  TSoortGrafiek Soort = sgCombi;
  int Verhoging = 0;
  std::string LaatsteLocatie = "LAUWOG";

  bool PreferenceNAP() const override { return NAP; }
  TSoortGrafiek SoortGrafiek() const override { return Soort; }
  int IngesteldeVerhoging() const override { return Verhoging; }
  std::string LastLocationID() const override { return LaatsteLocatie; }
  TAbonnement Verbind(TCallbackProcedure) override { return {}; }
  bool PushProgramContext(const std::string&) override { return false; }
  void PopProgramContext() override {}
  void WisLastTidalInfo() override {}
};

// The installed preferences; null when none are. Install before the model objects that
// should follow them are made. Any thread.
std::shared_ptr<IModelVoorkeuren> ModelVoorkeuren();
void ZetModelVoorkeuren(std::shared_ptr<IModelVoorkeuren> voorkeuren);

}  // namespace kelvaro
