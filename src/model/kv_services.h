// The few services of the settings layer the level and extremes code needs, behind one
// small seam: the program context of the user settings and the date of the tide data in
// use. Each does nothing when the settings object does not exist.
#pragma once
#include <string>

namespace kelvaro {

// Pushes a text on the settings' program context; true when something was pushed (the
// caller then pops it again).
bool KvPushProgramContext(const std::string& tekst);
void KvPopProgramContext();
// Clears the settings' date of the tide data in use (LastTidalInfo), so that the next
// start fetches the tide data again.
void KvWisLastTidalInfo();

}  // namespace kelvaro
