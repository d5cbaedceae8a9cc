// The meteo areas, one list for the program (which page to fetch) and the publisher (which
// pages to write).
#pragma once
#include <string>
#include <vector>

namespace kelvaro {

// The six meteo areas, indexed by the WeerGebied setting; the server's page of an area is
// named area + ".meteo.html".
const std::vector<std::string>& MeteoGebieden();

}  // namespace kelvaro
