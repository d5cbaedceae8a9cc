// The hourly current chart that belongs to an instant: the chart hour counted from high
// water (-6 .. +6), the HW it counts from and the chart's own instant, and the caption texts.
//
// The rule: take the first HW after the instant; the hour is the distance from it in whole
// hours (rounded, an exact half to the even neighbour; negative before HW). When that hour
// is below -6 the HW before the instant is taken instead, and the hour is capped at +6.
// Only HWs count: a LW at either end of the list is never taken for one.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

struct TKaartUur {
  // False when no chart can be given: no HW after the instant, or an instant 7 h 30 min or
  // more before the first HW with none before it (which HW the chart would count from is
  // not known; up to then the hour is clamped to -6).
  bool HeeftHW = false;
  int Uur = 0;             // -6 .. +6; 0 without a HW
  TDateTime HW = 0;        // the HW the hour counts from (UTC)
  TDateTime KaartTijd = 0; // HW + Uur hours (UTC)
};

// The chart for instant t (UTC) from extremes in time order.
TKaartUur BepaalKaartUur(const std::vector<TExtreemInfo>& extrema, TDateTime t);

// The hour text of the caption in a language (0 NL, 1 EN, 2 DE): "2 uur voor", "1 uur na",
// empty for 0.
std::string KaartUurTekst(int uur, int taal);

// The caption: hour text + " HW " + station name, or "Geen HW bekend voor " + station name.
std::string KaartOnderschrift(const TKaartUur& k, const std::string& stationNaam, int taal);

// The caption with the chart's local time: caption + "  (hh:nn uur)"; without a HW the
// caption alone (there is no chart time to show).
std::string KaartLabel(const TKaartUur& k, const std::string& stationNaam, int taal);

}  // namespace kelvaro
