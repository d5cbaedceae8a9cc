// The program-wide objects the main window lives with: the current location and the
// time scale. Created when the main window is created, freed when
// it closes.
#pragma once
#include <memory>

#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro {

// The current location; nullptr outside GlobalDataCreate .. GlobalDataDestroy.
TLocatieInfo* HuidigeLocatie();
// The visible time window; nullptr outside GlobalDataCreate .. GlobalDataDestroy.
TTimeScale* TijdSchaal();

// Pushes "in GlobalDataCreate" on the program context, runs the write test of the data
// directory, chooses the info address creates the time scale and the current location (update = true,
// warnings not suppressed, its messages shown by ToonUitkomst); then pops the program context. UI thread.
void GlobalDataCreate();
// Frees the current location and the time scale; run status 0; when the settings object exists its program
// context is cleared, "Closed" pushed (which writes the file) and the object freed.
void GlobalDataDestroy();

}  // namespace kelvaro
