// The program-wide objects the main window lives with: the current location (and, once
// the graphs exist, the time scale). Created when the main window is created, freed when
// it closes.
#pragma once
#include <memory>

#include "model/obj_LocatieInfo.h"

namespace kelvaro {

// The current location; nullptr outside GlobalDataCreate .. GlobalDataDestroy.
TLocatieInfo* HuidigeLocatie();

// Pushes "in GlobalDataCreate" on the program context, runs the write test of the data
// directory, chooses the info address and creates the current location (update = true,
// warnings not suppressed); then pops the program context. UI thread.
void GlobalDataCreate();
// Frees the current location; run status 0; when the settings object exists its program
// context is cleared, "Closed" pushed (which writes the file) and the object freed.
void GlobalDataDestroy();

}  // namespace kelvaro
