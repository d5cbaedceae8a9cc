// The check shared by the derived-tide tests: a location's level curve against its own
// HW/LW table, from van to tot (astronomical levels, the location selected).
//
// For each HW and LW of the table (ExtreemNa walked forward) the curve must
//  - pass through the table's level at the table's instant (within 1 cm), and have no
//    point beyond that level (by more than 1 cm) within 20 minutes of it, so that it is
//    the curve's HW or LW;
//  - for the kinds that move the station's curve without stretching it near an extreme
//    (a station, "TijdSchuif"): around the extreme be the station's curve around its
//    extreme, moved to the table's instant. The shift that best lays the station's curve
//    (one-minute steps, an hour around the extreme, lifted by the extreme's height
//    difference) over the location's is the minute mismatch: at most 1;
//  - for the half-cosine kind ("Van HwLW"): rise (for a HW) minute by minute up to the
//    table's minute and fall after it;
//  - between two extremes rise (or fall) all the way: no minute more than 1 cm back below
//    the highest level reached since the LW (above the lowest since the HW), unless the
//    station's own curve turns back between its two extremes (a double low water, which
//    the station's table lists once).
// The worst mismatches come back for the caller's report.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/datetime.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro::testkromme {

struct TUitkomst {
  int extremen = 0;
  int fouten = 0;
  int ergsteMinuten = 0;  // the largest minute mismatch (shift kinds)
  int ergsteCm = 0;       // the largest level mismatch at or near an extreme
  int kleinsteVerval = 0, grootsteVerval = 0;  // range of the table's half tides, cm
};

// The shift (minutes, smallest first on a tie) that best lays the station's curve around
// station extreme s, lifted by h cm, over the location's curve around its extreme at t.
inline int BesteVerschuiving(TLocatieInfo& loc, const TExtreemInfo& s, TDateTime t, int h) {
  constexpr int kVenster = 30, kZoek = 45;
  std::vector<int> station;
  for (int m = -kVenster - kZoek; m <= kVenster + kZoek; ++m)
    station.push_back(loc.TGetijdestation::Waterstand(s.Tijdstip + m * kMinuut, sgAstro));
  std::vector<int> locatie;
  for (int m = -kVenster; m <= kVenster; ++m) locatie.push_back(loc.Waterstand(t + m * kMinuut, sgAstro));
  int beste = 0;
  long besteSom = -1;
  for (int k : [] {
         std::vector<int> v{0};
         for (int i = 1; i <= kZoek; ++i) v.insert(v.end(), {-i, i});
         return v;
       }()) {
    long som = 0;
    for (int m = -kVenster; m <= kVenster; ++m) {
      const int a = locatie[static_cast<size_t>(m + kVenster)];
      const int b = station[static_cast<size_t>(m + k + kVenster + kZoek)];
      som += (a == kOnbekendNiveau || b == kOnbekendNiveau) ? 1000 : std::abs(a - h - b);
    }
    if (besteSom < 0 || som < besteSom) {
      besteSom = som;
      beste = k;
    }
  }
  return beste;
}

// The first minute from van to tot (in one-minute steps) where the level f runs back more
// than 1 cm against the direction teken (1 rising, -1 falling); 0 when none.
template <class F>
TDateTime DraaitTerug(F f, TDateTime van, TDateTime tot, int teken) {
  int bereikt = f(van);
  for (TDateTime t = van + kMinuut; t < tot - 0.5 * kMinuut; t += kMinuut) {
    const int w = f(t);
    if (w == kOnbekendNiveau || bereikt == kOnbekendNiveau) continue;
    if (teken * (bereikt - w) > 1) return t;
    if (teken * (w - bereikt) > 0) bereikt = w;
  }
  return 0;
}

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
  const bool schuift = soort == asGeenAfleiding || soort == asTijdSchuif;
  // The station's extremes, and the one that a table extreme is moved from: the one of its
  // kind moved nearest to it.
  std::vector<TExtreemInfo> station;
  for (TDateTime t = van - 0.5; station.size() < 400;) {
    const TExtreemInfo e = loc.TGetijdestation::ExtreemNa(t);
    if (!(e.Tijdstip > t) || e.Tijdstip > tot + 0.5) break;
    station.push_back(e);
    t = e.Tijdstip;
  }
  auto stationBij = [&](const TExtreemInfo& e) {
    const TExtreemInfo* s = nullptr;
    for (const TExtreemInfo& x : station)
      if (x.SoortExtreem == e.SoortExtreem &&
          (!s || std::fabs(loc.ExtreemSchuif(x).Tijdstip - e.Tijdstip) <
                     std::fabs(loc.ExtreemSchuif(*s).Tijdstip - e.Tijdstip)))
        s = &x;
    return s;
  };
  auto stationNiveau = [&](TDateTime t) { return static_cast<int>(loc.TGetijdestation::Waterstand(t, sgAstro)); };
  TExtreemInfo vorig{};
  bool heeftVorig = false;
  for (TDateTime t = van;;) {
    const TExtreemInfo e = loc.ExtreemNa(t);
    if (!(e.Tijdstip > t) || e.Tijdstip > tot) break;
    t = e.Tijdstip;
    ++uit.extremen;
    const int teken = e.SoortExtreem == seHW ? 1 : -1;
    const int opPlek = niveau(e.Tijdstip);
    // The highest (for a HW) point within 20 minutes of the table's instant.
    int uiterste = opPlek;
    for (int m = -20; m <= 20; ++m) {
      const int w = niveau(e.Tijdstip + m * kMinuut);
      if (w != kOnbekendNiveau && teken * (w - uiterste) > 0) uiterste = w;
    }
    const int cm = std::max(std::abs(opPlek - e.Waterstand), teken * (uiterste - e.Waterstand));
    uit.ergsteCm = std::max(uit.ergsteCm, cm);
    bool goed = cm <= 1;
    std::string waarom;
    const TExtreemInfo* s = stationBij(e);
    if (schuift) {
      const int k = s ? BesteVerschuiving(loc, *s, e.Tijdstip, e.Waterstand - s->Waterstand) : 999;
      uit.ergsteMinuten = std::max(uit.ergsteMinuten, std::abs(k));
      if (std::abs(k) > 1) {
        goed = false;
        waarom += ", the station's curve fits " + std::to_string(k) + " min off";
      }
    }
    if (soort == asVanHwLw) {
      // The curve rises (for a HW) minute by minute up to the table's minute and falls
      // after it, for an hour on either side.
      const TDateTime minuut = std::round(e.Tijdstip / kMinuut) * kMinuut;
      bool top = true;
      for (int m = 1; m <= 60 && top; ++m) {
        top = teken * (niveau(minuut - m * kMinuut) - niveau(minuut - (m - 1) * kMinuut)) <= 0 &&
              teken * (niveau(minuut + m * kMinuut) - niveau(minuut + (m - 1) * kMinuut)) <= 0;
      }
      if (!top) {
        goed = false;
        waarom += ", not rising and falling around it";
      }
    }
    if (heeftVorig) {
      const int verval = std::abs(e.Waterstand - vorig.Waterstand);
      uit.kleinsteVerval = uit.extremen == 2 ? verval : std::min(uit.kleinsteVerval, verval);
      uit.grootsteVerval = std::max(uit.grootsteVerval, verval);
      // From the last extreme to this one the curve runs one way, as the station's does.
      const TExtreemInfo* sv = stationBij(vorig);
      const bool stationEenRichting = s && sv && sv->Tijdstip < s->Tijdstip &&
                                      DraaitTerug(stationNiveau, sv->Tijdstip, s->Tijdstip, teken) == 0;
      const TDateTime terug = DraaitTerug(niveau, vorig.Tijdstip, e.Tijdstip, teken);
      if (stationEenRichting && terug != 0) {
        goed = false;
        waarom += ", turns back at " + UtcIsoTekst(terug);
      }
    }
    vorig = e;
    heeftVorig = true;
    if (!goed) {
      ++uit.fouten;
      ADD_FAILURE() << loc.LocatieID() << " (" << static_cast<int>(soort) << ") "
                    << (e.SoortExtreem == seHW ? "HW " : "LW ") << UtcIsoTekst(e.Tijdstip) << " " << e.Waterstand
                    << " cm: curve " << opPlek << " cm there, top " << uiterste << " cm within 20 min" << waarom;
    }
  }
  return uit;
}

}  // namespace kelvaro::testkromme
