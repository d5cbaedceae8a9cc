// kelvaro-cli chart: prepares a current chart area as the chart screen does and prints the
// chart of an instant. See README.md.
#pragma once
#include <iosfwd>
#include <string>

#include "core/datetime.h"

namespace kelvaro::cli {

struct TKaartOpdracht {
  std::string dataMap;  // --data-dir ("" = the program's)
  std::string infoUrl;  // --info-url ("" = KELVARO_INFO_URL, else the build's default)
  int gebied = 0;       // area 0 .. 9
  TDateTime op = 0;     // the instant (UTC)
  bool json = false;
};

// The area of the command line: its number 0-9 or its folder name (any case); -1 otherwise.
int LeesKaartGebied(const std::string& tekst);

// Runs the command after the platform is registered. Exit code as the other commands.
int Stroomkaart(const TKaartOpdracht& o, std::ostream& uit, std::ostream& fout);

}  // namespace kelvaro::cli
