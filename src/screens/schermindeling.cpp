/*
 * Picks a layout kind from the window size and keeps it in one program-wide value whose changes
 * are sent to subscribers.
 */
#include "screens/schermindeling.h"

#include <algorithm>

namespace kelvaro {

namespace {
TSchermIndeling gIndeling = siPortret;
}

TSchermIndeling BepaalSchermIndeling(int w, int h) {
  // For 800 × 500, max(700, 650) is 700, so the result is landscape; 400 × 900 needs 1170 and
  // falls to the portrait test, which gives siPortret.
  if (w >= std::max(700.0, 1.3 * h)) return w > 358 ? siLandschap : siKleinLandschap;
  return w > 358 && h > 600 ? siPortret : siKleinPortret;
}

const char* SchermIndelingNaam(TSchermIndeling indeling) {
  switch (indeling) {
    case siPortret: return "Portret";
    case siKleinPortret: return "KleinPortret";
    case siLandschap: return "Landschap";
    case siKleinLandschap: return "KleinLandschap";
  }
  return "Portret";
}

TSchermIndeling SchermIndeling() { return gIndeling; }

void ZetSchermIndeling(TSchermIndeling indeling) {
  // Setting the same kind again sends nothing.
  if (indeling == gIndeling) return;
  gIndeling = indeling;
  SchermIndelingAbonnementen().Verzenden();
}

TAbonnementen& SchermIndelingAbonnementen() {
  static TAbonnementen lijst;
  return lijst;
}

}  // namespace kelvaro
