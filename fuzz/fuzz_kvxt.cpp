// Extremes files: the reader, the writer's round trip, and walking the list read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/kv_files.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<TExtreemInfo> extrema;
  // Only input the reader accepts in full goes on; any other bytes end the run here.
  if (LeesKvxtData(data, size, extrema) != TLeesUitkomst::Gelukt) return 0;
  std::string opnieuw;
  // When the writer accepts the list, reading its output back must give the same count and, entry
  // by entry, the same kind and level.
  if (MaakKvxtData(extrema, opnieuw)) {
    std::vector<TExtreemInfo> terug;
    if (LeesKvxtData(reinterpret_cast<const uint8_t*>(opnieuw.data()), opnieuw.size(), terug) !=
            TLeesUitkomst::Gelukt ||
        terug.size() != extrema.size()) {
      abort();
    }
    for (size_t i = 0; i < terug.size(); ++i) {
      if (terug[i].SoortExtreem != extrema[i].SoortExtreem || terug[i].Waterstand != extrema[i].Waterstand) abort();
    }
  }
  TExtrema x;
  x.SetExtrema(extrema);
  const double eerste = x.EersteTijdstip(), laatste = x.LaatsteTijdstip();
  // The probe times are both ends, the midpoint, 0.3 day before the first and after the last
  // extreme, and time zero.
  for (double t : {eerste, laatste, (eerste + laatste) / 2, eerste - 0.3, laatste + 0.3, 0.0}) {
    x.SetVolgendExtreem(t);
    x.SetVorigExtreem(t);
    x.SetExtreemNabij(t, seHW);
    x.WaterstandUitExtrema(t);
    TDateTime kaart = 0;
    std::string tekst;
    x.StroomkaartNr(t, kaart, tekst);
  }
  // A TDateTime counts days, so levels are rebuilt from the extremes only for lists spanning under
  // 400 days; fresh extremes are then derived from those levels and left unchecked.
  if (laatste - eerste < 400) {  // keep each run short
    TWaterStanden w(snAstro);
    x.MaakWaterstanden(w);
    TExtrema y;
    y.BepaalExtrema(w);
  }
  return 0;
}
