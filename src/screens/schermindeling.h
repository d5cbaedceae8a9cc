// The layout kind of the main window, chosen from its size on every resize and read by the
// screens that lay themselves out by it (graph screens, current chart screen).
//
//   if (SchermIndeling() == siLandschap) ...;
//   fAbonnementen.Verbind(SchermIndelingAbonnementen(), MaakCallback<&TMijnScherm::PasIndelingToe>(this));
#pragma once
#include "core/svc_utilities.h"

namespace kelvaro {

enum TSchermIndeling : int {
  siPortret = 0,
  siKleinPortret = 1,
  siLandschap = 2,
  siKleinLandschap = 3,
};

// Landscape when the width is at least the larger of 700 and 1.3 × the height ("Landschap"
// above 358 wide, else "KleinLandschap"); otherwise "Portret" when wider than 358 and
// higher than 600, else "KleinPortret".
TSchermIndeling BepaalSchermIndeling(int breedte, int hoogte);
// "Portret", "KleinPortret", "Landschap", "KleinLandschap".
const char* SchermIndelingNaam(TSchermIndeling indeling);

// The program-wide value (siPortret until the main window sets it).
TSchermIndeling SchermIndeling();
// Sets it; the subscribers run (UI thread) when it changed.
void ZetSchermIndeling(TSchermIndeling indeling);
TAbonnementen& SchermIndelingAbonnementen();

}  // namespace kelvaro
