// The user's saved routes: "Routes.kvi" in the data directory, INI text, one section per
// route name with the waypoints (catalogue IDs), the leg lengths (NM; 0: the great-circle
// distance), the stays (minutes) and the speed (kn). Every change rewrites the file
// atomically (temporary file, flush, rename), so it is the old or the new file, never half.
#pragma once
#include <string>
#include <vector>

namespace kelvaro {

struct TOpgeslagenRoute {
  std::vector<std::string> Punten;
  std::vector<double> Legs;    // per leg; 0 = computed
  std::vector<int> Verblijf;   // per waypoint, minutes
  double SnelheidKn = 5;
};

// A usable route name: trimmed, 1 to 60 characters, no brackets, "=" or control characters.
bool IsRouteNaam(const std::string& naam);
// The saved names in file order.
std::vector<std::string> RouteNamen();
// False when no route of that name is saved (or its waypoints are unusable).
bool LeesRoute(const std::string& naam, TOpgeslagenRoute& route);
// Saves (replaces) the route; false when the name is unusable or the file cannot be written.
bool BewaarRoute(const std::string& naam, const TOpgeslagenRoute& route);
bool VerwijderRoute(const std::string& naam);

}  // namespace kelvaro
