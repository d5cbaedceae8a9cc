// The check shared by the derived-tide tests: a location's level curve against its own
// HW/LW table, from van to tot (astronomical levels, the location selected).
//
// For each HW and LW of the table (ExtreemNa walked forward) the curve (WaterstandRij,
// one-minute steps) must
//  - pass through the table's level at the point where its HW or LW belongs: the table's
//    instant, or for a time-shift location the station's instant moved by the mean time
//    difference of the chain (the table uses the difference for the extreme's own kind
//    and clock time, the curve one difference for the whole tide), and
//  - have no point beyond that level within 20 minutes of it, so that it is the curve's
//    HW or LW; for the half-cosine kind ("Van HwLW") the curve rises (for a HW) minute by
//    minute up to the table's minute and falls after it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/datetime.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro::testkromme {

struct TUitkomst {
  int extremen = 0;
  int fouten = 0;
};

// Checks one location; failures name the location and the extreme.
inline TUitkomst ControleerLocatie(TLocatieInfo& loc, TDateTime van, TDateTime tot) {
  TUitkomst uit;
  TWaterstandenRij rij;
  loc.WaterstandRij(van - 0.25, tot + 0.25, kMinuut, sgAstro, rij);
  auto niveau = [&](TDateTime t) {
    const long i = std::lround((t - rij.front().Tijdstip) / kMinuut);
    if (i < 0 || i >= static_cast<long>(rij.size())) return static_cast<int>(kOnbekendNiveau);
    return static_cast<int>(rij[static_cast<size_t>(i)].Niveau);
  };
  const TAfleidingSoort soort = loc.Afleidingsoort();
  // The station's extremes in the same order as the location's (for the time shift).
  std::vector<TExtreemInfo> station;
  for (TDateTime t = van - 0.5; station.size() < 200;) {
    const TExtreemInfo e = loc.TGetijdestation::ExtreemNa(t);
    if (!(e.Tijdstip > t)) break;
    station.push_back(e);
    t = e.Tijdstip;
  }
  for (TDateTime t = van;;) {
    const TExtreemInfo e = loc.ExtreemNa(t);
    if (!(e.Tijdstip > t) || e.Tijdstip > tot) break;
    t = e.Tijdstip;
    ++uit.extremen;
    const int teken = e.SoortExtreem == seHW ? 1 : -1;
    TDateTime plek = e.Tijdstip;
    if (soort == asTijdSchuif) {
      // The station extreme of this one: the one whose moved instant is nearest.
      TDateTime best = 1e9;
      for (const TExtreemInfo& s : station)
        if (s.SoortExtreem == e.SoortExtreem && std::fabs(s.Tijdstip + loc.TijLater() - e.Tijdstip) < std::fabs(best - e.Tijdstip))
          best = s.Tijdstip + loc.TijLater();
      plek = best;
    }
    const int opPlek = niveau(plek);
    // The highest (for a HW) point within 20 minutes of its place.
    int uiterste = opPlek;
    TDateTime eerste = plek, laatste = plek;
    for (int m = -20; m <= 20; ++m) {
      const int w = niveau(plek + m * kMinuut);
      if (w == kOnbekendNiveau) continue;
      if (teken * (w - uiterste) > 0) {
        uiterste = w;
        eerste = laatste = plek + m * kMinuut;
      } else if (w == uiterste) {
        laatste = std::max(laatste, plek + m * kMinuut);
        eerste = std::min(eerste, plek + m * kMinuut);
      }
    }
    bool goed = std::abs(opPlek - e.Waterstand) <= 1 && teken * (uiterste - e.Waterstand) <= 1;
    if (soort == asVanHwLw) {
      // The curve rises (for a HW) minute by minute up to the table's minute and falls
      // after it, for an hour on either side.
      const TDateTime minuut = std::round(e.Tijdstip / kMinuut) * kMinuut;
      for (int m = 1; m <= 60 && goed; ++m) {
        goed = teken * (niveau(minuut - m * kMinuut) - niveau(minuut - (m - 1) * kMinuut)) <= 0 &&
               teken * (niveau(minuut + m * kMinuut) - niveau(minuut + (m - 1) * kMinuut)) <= 0;
      }
    }
    if (!goed) {
      ++uit.fouten;
      ADD_FAILURE() << loc.LocatieID() << " (" << static_cast<int>(soort) << ") "
                    << (e.SoortExtreem == seHW ? "HW " : "LW ") << UtcIsoTekst(e.Tijdstip) << " " << e.Waterstand
                    << " cm: curve " << opPlek << " cm at " << UtcIsoTekst(plek) << ", top " << uiterste << " cm "
                    << UtcIsoTekst(eerste) << " .. " << UtcIsoTekst(laatste);
    }
  }
  return uit;
}

}  // namespace kelvaro::testkromme
