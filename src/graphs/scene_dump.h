// A scene as text: one line per primitive, coordinates rounded to 0.1 pixel. For
// debugging and for the golden files of the graph tests.
#pragma once
#include <string>

#include "graphs/scene.h"

namespace kelvaro {

std::string SceneDump(const TScene& scene);

// The laid-out scene as JSON, to check a layout outside the program: the picture's size,
// every text with its string and its box in pixels, lines and polylines with their
// coordinates, areas with their box (each with its layer and colour "#AARRGGBB").
std::string SceneJson(const TScene& scene);

}  // namespace kelvaro
