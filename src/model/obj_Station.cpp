/*
 * Reads the station-only values from the station's catalogue entry on top of the common object
 * info, and keeps the selected station across a reload of the catalogue.
 */
#include "model/obj_Station.h"

#include <cmath>

#include "core/svc_utilities.h"

namespace kelvaro {

TStation::TStation() : TKelvaroObject(otStation) {}

void TStation::ReloadObjectenBestand() {
  const std::string vorige = ID();
  TKelvaroObject::ReloadObjectenBestand();
  SetID(vorige);
}

void TStation::LeesObjectInfo(const std::string& id) {
  TKelvaroObject::LeesObjectInfo(id);
  if (!ObjectBestand()) return;
  fActualsAvailable = TKviBestand::KleineLetters(LeesTekst("Actuals", "")) == "ja";
  fSpringNaMaan = LeesDecimaal("Springtij-later", "2,5");
  // The negated comparison also catches NaN: 12 or NaN becomes 2.5, while -3 is kept.
  if (!(std::fabs(fSpringNaMaan) <= kMaxCatalogusDagen)) fSpringNaMaan = 2.5;  // beyond +-10 days: not given
}

bool TStation::ActualsReceived() const {
  // Without the empty-ID check the path would be just the data directory plus ".kvna".
  return fActualsAvailable && !ID().empty() && BestandBestaat(DataPath() + ID() + ".kvna");
}

}  // namespace kelvaro
