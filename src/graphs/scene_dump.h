// A scene as text: one line per primitive, coordinates rounded to 0.1 pixel. For
// debugging and for the golden files of the graph tests.
#pragma once
#include <string>

#include "graphs/scene.h"

namespace kelvaro {

std::string SceneDump(const TScene& scene);

}  // namespace kelvaro
