// What the data source of the accepted info file offers. A source without a data server (the
// program's own, a tree on disk) names no meteo address and no date for actual levels; the
// screens say so in words instead of waiting for them. Before any info file has been accepted
// nothing is known to be missing.
#pragma once
#include "core/svc_GlobalData.h"

namespace kelvaro {

inline bool ZonderMeteoDienst() {
  const TInfoWaarden w = InfoWaarden();
  return !w.InfoVersie.empty() && w.MeteoUrl.empty();
}

inline bool ZonderActueleDienst() {
  const TInfoWaarden w = InfoWaarden();
  return !w.InfoVersie.empty() && w.FileDates[otActuals] == 0;
}

}  // namespace kelvaro
