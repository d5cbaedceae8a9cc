/*
 * Returns one fixed list of six area names, built once on the first call.
 */
#include "core/meteo_gebieden.h"

namespace kelvaro {

const std::vector<std::string>& MeteoGebieden() {
  static const std::vector<std::string> gebieden = {
      "Nederland", "Nederland-duitsland", "Noordzee", "Duitse-bocht", "Oostzee", "Engeland"};
  return gebieden;
}

}  // namespace kelvaro
