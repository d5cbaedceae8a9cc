// The route of the route planner drawn on the selection screen's map: a line through the
// waypoints' positions with a numbered dot at each. The planner hands its waypoints over
// (ZetKaartRoute, UI thread); the map's paint only reads them.
#pragma once
#include <vector>

#include "core/types.h"
#include "graphs/scene.h"

namespace kelvaro {

class TKaartBeeld;

// The waypoints of the route to show (empty: none).
void ZetKaartRoute(std::vector<TLatLon> punten);
const std::vector<TLatLon>& KaartRoute();

// Adds the route's line and dots, in panel units, to the scene (nothing without a route).
void BouwKaartRoute(const TKaartBeeld& kaart, TScene& scene);

}  // namespace kelvaro
