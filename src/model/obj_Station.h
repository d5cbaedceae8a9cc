// The catalogue of tide stations ("Stations.kvi"), with the two station-only values.
#pragma once
#include <string>

#include "model/obj_KelvaroObject.h"

namespace kelvaro {

class TStation : public TKelvaroObject {
 public:
  TStation();

  // Reloads the file, then selects the ID selected before again (its values are re-read).
  void ReloadObjectenBestand() override;

  int32_t LatNapVerschil() const { return AltRefNapVerschil(); }
  // "Actuals" = "JA" (any case): actual levels are published for the station.
  bool ActualsAvailable() const { return fActualsAvailable; }
  // ActualsAvailable and "<data directory><ID>.kvna" exists.
  bool ActualsReceived() const;
  // Days by which spring tide follows new or full moon ("Springtij-later", default 2.5).
  double SpringNaMaan() const { return fSpringNaMaan; }

 protected:
  void LeesObjectInfo(const std::string& id) override;

 private:
  bool fActualsAvailable = false;
  double fSpringNaMaan = 2.5;
};

}  // namespace kelvaro
