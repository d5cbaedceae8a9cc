// The meteo pages and the small web pages the info file points at.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "core/meteo_gebieden.h"

namespace kelvaro::publish {

// The six meteo areas in `WeerGebied` order: the one list the client reads them from too.
using ::kelvaro::MeteoGebieden;
// The page of one area (file area + ".meteo.html").
std::string MaakMeteoPagina(const std::string& gebied, std::time_t moment);

// Product page, manual and depth-report page ("index", "handleiding", "melddiepte").
std::string MaakWebPagina(const std::string& soort);

}  // namespace kelvaro::publish
