// Routes.kvi, the user's saved routes: any bytes as the file, then every route name read,
// one saved again and one removed (the file is rewritten each time).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/tijdelijke_datadir.h"
#include "model/svc_RouteOpslag.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& map = HarnasDataDir("kelvaro_fuzz_routes", true);
  {
    std::ofstream uit(map + "/Routes.kvi", std::ios::binary | std::ios::trunc);
    uit.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::vector<std::string> namen = RouteNamen();
  for (const std::string& n : namen) {
    TOpgeslagenRoute r;
    if (LeesRoute(n, r) && (r.Punten.empty() || r.Legs.size() + 1 != r.Punten.size() ||
                            r.Verblijf.size() != r.Punten.size() || !(r.SnelheidKn > 0)))
      __builtin_trap();
  }
  if (!namen.empty()) {
    TOpgeslagenRoute r;
    if (LeesRoute(namen.front(), r)) BewaarRoute(namen.front(), r);
    VerwijderRoute(namen.back());
  }
  return 0;
}
