#include "model/svc_DryingOut.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr double kTienUur = 0.41666666666666663;
// A walk over HWs never needs more steps than the data holds HWs; this only guards
// against data that keeps answering without end.
constexpr int kMaxHwStappen = 100000;

bool BekendNiveau(int64_t v) { return v != kOnbekendNiveau && v != kOntbrekend && v != kNietOpgegeven; }

bool Past16(int64_t v) { return v > std::numeric_limits<int16_t>::min() && v < kOnbekendNiveau; }

// Rising at location time u, on the location's own levels of this kind: the first
// different level within a day decides; an unknown level counts as not rising.
bool Stijgend(const TLocatieInfo& loc, TDateTime u, TSoortGrafiek sg) {
  const int a = loc.Waterstand(u, sg);
  if (!BekendNiveau(a)) return false;
  for (int i = 1; i <= kIsStijgendMaxMinuten; ++i) {
    const int b = loc.Waterstand(u + i * kMinuut, sg);
    if (!BekendNiveau(b)) return false;
    if (b != a) return b > a;
  }
  return false;
}

// Crossings in boat time; those next to an unknown level are where the data ends, not
// where the water passes the level, and are left out.
TArrayOfDateTime Kruisingen(const TDroogvalContext& c, TDateTime van, TDateTime tot, int64_t niveau,
                            TSoortGrafiek sg) {
  TArrayOfDateTime uit;
  if (!Past16(niveau) || !(tot > van)) return uit;
  const TArrayOfDateTime ruw =
      c.Loc.MatchWaterLevel(van, tot, static_cast<int>(niveau), sg, static_cast<float>(c.GetijLater));
  for (TDateTime t : ruw) {
    const TDateTime u = t - c.GetijLater;
    if (c.Loc.Waterstand(u, sg) != kOnbekendNiveau && c.Loc.Waterstand(u + 2 * kMinuut, sg) != kOnbekendNiveau)
      uit.push_back(t);
  }
  return uit;
}

}  // namespace

TSoortGrafiek DroogvalSoort(TSoortGrafiek instelling, bool actueelHier) {
  return (instelling == sgActueel || instelling == sgCombi) && actueelHier ? sgCombi : sgAstro;
}

TSoortGrafiek DroogvalSoortVast(TSoortGrafiek instelling, bool actueelHier) {
  return instelling == sgActueel && actueelHier ? sgCombi : sgAstro;
}

TSoortGrafiek DroogvalSoortBalken(TSoortGrafiek instelling, bool actueelHier) {
  if (instelling == sgAstro || instelling == sgVerhoogd) return instelling;
  return actueelHier ? sgCombi : sgAstro;
}

int16_t DroogvalStand(const TDroogvalContext& c, TDateTime t, TSoortGrafiek soort) {
  return c.Loc.Waterstand(t - c.GetijLater, soort);
}

// Both searches work in location time and answer in boat time. A step that finds no HW
// on the right side of the instant, or one that does not move on, is the end of the data.
THwZoek HwBeforeAbove(const TDroogvalContext& c, TDateTime t, int32_t niveau) {
  const TSoortKeuze keuze = c.Loc.Keuze(c.Soort);
  TDateTime u = t - c.GetijLater;
  TDateTime vorige = std::numeric_limits<double>::infinity();
  for (int n = 0; n < kMaxHwStappen; ++n) {
    const TExtreemInfo h = c.Loc.HwVoor(u, keuze);
    if (!(h.Tijdstip < u) || !(h.Tijdstip < vorige)) break;
    if (BekendNiveau(h.Waterstand) && h.Waterstand > niveau) return {true, h.Tijdstip + c.GetijLater, h.Waterstand};
    vorige = h.Tijdstip;
    u = h.Tijdstip - kTienUur;
    if (u < c.Loc.TijdBegin()) break;
  }
  return {};
}

THwZoek HwAfterAbove(const TDroogvalContext& c, TDateTime t, int32_t niveau) {
  const TSoortKeuze keuze = c.Loc.Keuze(c.Soort);
  TDateTime u = t - c.GetijLater;
  TDateTime vorige = -std::numeric_limits<double>::infinity();
  for (int n = 0; n < kMaxHwStappen; ++n) {
    const TExtreemInfo h = c.Loc.HwNa(u, keuze);
    if (!(h.Tijdstip > u) || !(h.Tijdstip > vorige)) break;
    if (BekendNiveau(h.Waterstand) && h.Waterstand > niveau) return {true, h.Tijdstip + c.GetijLater, h.Waterstand};
    vorige = h.Tijdstip;
    u = h.Tijdstip + kTienUur;
    if (u > c.Loc.TijdEind()) break;
  }
  return {};
}

TDroogvalUitkomst AnalyseVanTijdstip(const TDroogvalContext& c, TDateTime tijdstip, int32_t G) {
  TDroogvalUitkomst r;
  r.Vastzetniveau = G;
  r.NieuweAnalyseTijd = tijdstip;
  const int64_t B = int64_t{G} - c.Diepgang;
  if (!BekendNiveau(G) || !Past16(B) || !BekendNiveau(DroogvalStand(c, tijdstip, c.Soort))) {
    r.Fout = dfGeenNiveau;
    return r;
  }
  r.Bodem = static_cast<int32_t>(B);
  r.Dalend = !Stijgend(c.Loc, tijdstip - c.GetijLater, c.Soort);
  const THwZoek hw = r.Dalend ? HwAfterAbove(c, tijdstip, G) : HwBeforeAbove(c, tijdstip, G);
  if (!hw.Gevonden) {
    r.Fout = dfGeenHw;
    return r;
  }
  r.StartTijd = r.Dalend ? tijdstip : hw.Tijdstip;
  r.EindTijd = r.Dalend ? hw.Tijdstip : tijdstip;
  const int16_t nu = DroogvalStand(c, c.Nu, c.Soort);
  if (BekendNiveau(nu)) r.ActueleDiepte = static_cast<int32_t>(int64_t{nu} - B);
  const TArrayOfDateTime k = Kruisingen(c, r.StartTijd, r.EindTijd, B, c.Soort);
  r.Duur = k.size() >= 2 ? k[1] - k[0] : 0;
  r.Gelukt = true;
  return r;
}

TDroogvalUitkomst AnalyseVanDuur(const TDroogvalContext& c, TDateTime tijdstip, double duur) {
  TDroogvalUitkomst r;
  r.NieuweAnalyseTijd = tijdstip;
  const TSoortKeuze keuze = c.Loc.Keuze(c.Soort);
  const TDateTime u = tijdstip - c.GetijLater;
  const TExtreemInfo a = c.Loc.HwVoor(u, keuze);
  const TExtreemInfo b = c.Loc.HwNa(u, keuze);
  if (!(a.Tijdstip < u) || !(b.Tijdstip > u) || !BekendNiveau(a.Waterstand) || !BekendNiveau(b.Waterstand)) {
    r.Fout = dfGeenHw;
    return r;
  }
  const TExtreemInfo lw = c.Loc.LwNa(a.Tijdstip, keuze);
  if (!(lw.Tijdstip > a.Tijdstip) || !(lw.Tijdstip < b.Tijdstip) || !BekendNiveau(lw.Waterstand)) {
    r.Fout = dfGeenHw;
    return r;
  }
  r.StartTijd = a.Tijdstip + c.GetijLater;
  r.EindTijd = b.Tijdstip + c.GetijLater;

  // The levels of the period minute by minute, once: a crossing of B lies at the last
  // minute before the side changes, as MatchWaterLevel finds it (an unknown level counts
  // as above, as there).
  const int n = static_cast<int>(std::floor((b.Tijdstip - a.Tijdstip) / kMinuut));
  std::vector<int> stand(static_cast<std::size_t>(std::max(n, 0)) + 1);
  for (int i = 0; i <= n; ++i) stand[i] = c.Loc.Waterstand(a.Tijdstip + i * kMinuut, c.Soort);
  auto droogDuur = [&](int32_t B, bool& twee) {
    int eerste = -1;
    bool boven = stand[0] >= B;
    for (int i = 1; i <= n; ++i) {
      const bool nu = stand[i] >= B;
      if (nu == boven) continue;
      boven = nu;
      if (eerste < 0) {
        eerste = i - 1;
        continue;
      }
      twee = true;
      return (i - 1 - eerste) * kMinuut;
    }
    twee = false;
    return 0.0;
  };

  const int32_t top = std::min(a.Waterstand, b.Waterstand);
  int32_t B = lw.Waterstand;
  bool gevonden = false;
  while (B < top) {
    ++B;
    bool twee = false;
    const double d = droogDuur(B, twee);
    if (twee && d > duur) {
      gevonden = true;
      r.Duur = d;
      break;
    }
  }
  r.Bodem = B;
  r.Vastzetniveau = static_cast<int32_t>(int64_t{B} + c.Diepgang);
  r.Gelukt = gevonden;
  r.Fout = gevonden ? dfGeen : dfDuurOnhaalbaar;

  // The grounding instant of that bottom nearest to the instant asked (a tie: the first).
  const TArrayOfDateTime k = Kruisingen(c, r.StartTijd, r.EindTijd, int64_t{B} + c.Diepgang, c.SoortVast);
  if (k.empty()) r.NieuweAnalyseTijd = c.Nu;
  else if (k.size() == 1) r.NieuweAnalyseTijd = k[0];
  else r.NieuweAnalyseTijd = std::fabs(k[1] - tijdstip) < std::fabs(k[0] - tijdstip) ? k[1] : k[0];
  return r;
}

std::vector<TDroogvalGebeurtenis> DroogvalGebeurtenissen(const TDroogvalContext& c, TSoortGrafiek soort,
                                                         TDateTime van, TDateTime tot, int32_t B) {
  std::vector<TDroogvalGebeurtenis> uit;
  if (!BekendNiveau(B)) return uit;
  const TArrayOfDateTime kb = Kruisingen(c, van, tot, B, soort);
  const TArrayOfDateTime kv = Kruisingen(c, van, tot, int64_t{B} + c.Diepgang, soort);
  uit.reserve(kb.size() + kv.size());
  // Merge by time; on equal instants the crossing of B + D (grounding, floating) first.
  std::size_t i = 0, j = 0;
  while (i < kb.size() || j < kv.size()) {
    const bool neemVast = j < kv.size() && (i >= kb.size() || kv[j] <= kb[i]);
    const TDateTime t = neemVast ? kv[j++] : kb[i++];
    const bool stijgt = Stijgend(c.Loc, t - c.GetijLater, soort);
    uit.push_back({t, neemVast ? (stijgt ? dsLos : dsVast) : (stijgt ? dsTerug : dsDroog)});
  }
  return uit;
}

TArrayOfDateTime KruisingenRondTijdstip(const TDroogvalContext& c, TDateTime t, int32_t niveau) {
  const TSoortKeuze keuze = c.Loc.Keuze(c.Soort);
  const TDateTime u = t - c.GetijLater;
  const TExtreemInfo a = c.Loc.HwVoor(u, keuze);
  const TExtreemInfo b = c.Loc.HwNa(u, keuze);
  if (!(a.Tijdstip < b.Tijdstip)) return {};
  return Kruisingen(c, a.Tijdstip + c.GetijLater, b.Tijdstip + c.GetijLater, niveau, c.Soort);
}

std::string DroogvalFoutTekst(TDroogvalFout fout, int taal) {
  const TTeksten& tk = TekstenInTaal(taal);
  switch (fout) {
    case dfGeenHw: return tk.DroogGeenHw;
    case dfGeenNiveau: return tk.DroogGeenNiveau;
    case dfDuurOnhaalbaar: return tk.DroogDuurOnhaalbaar;
    default: return "";
  }
}

}  // namespace kelvaro
