/*
 * Turns a route question into a passage plan. It checks the question, resolves each waypoint to a
 * catalogue ID, computes legs and arrival offsets, and for each constrained waypoint searches its
 * passage states over all departure minutes as runs. One sweep merges those runs into the route's
 * runs. Each passable route run becomes a window, whose best departure is picked first from the
 * 10-minute samples the search kept and then from exact levels minute by minute around the best
 * sample. PlanRoute and RouteMarges select each waypoint in turn in the given location object, so
 * what it holds changes.
 */
#include "model/svc_Route.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/datetime.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Passage.h"

namespace kelvaro {

namespace {

constexpr int32_t kGrof = 10;  // minutes between the samples of a waypoint's search

// A level is usable only when it is neither of the two "no level" markers; any other value counts
// as a real level for states and margins.
bool BekendNiveau(int32_t w) { return w != kOnbekendNiveau && w != kOntbrekend; }

// The state of a constrained waypoint at a level.
TPassage StaatBij(int modus, int32_t niveau, int32_t w) {
  if (!BekendNiveau(w) || niveau == kNietOpgegeven) return TPassage::Onbekend;
  // A shallow (modus 0) passes only when the water stands strictly above the level, a bridge when
  // it stands at or below it: with niveau 120 and w 120, a shallow gives Nee and a bridge gives
  // Ja.
  const bool door = modus == 0 ? w > niveau : w <= niveau;
  return door ? TPassage::Ja : TPassage::Nee;
}

// The margin at a level: water above the needed level (shallow), room below the highest
// level (bridge); "not known" without a level.
int32_t MargeBij(int modus, int32_t niveau, int32_t w) {
  if (modus < 0 || !BekendNiveau(w) || niveau == kNietOpgegeven) return kNietOpgegeven;
  // Worked: a shallow with w 150 and niveau 120 has margin 30; a bridge with w 100 and niveau 120
  // has margin 20. A negative result means not passable by that many cm.
  return modus == 0 ? w - niveau : niveau - w;
}

// Appends the run [k, k + aantal) in state s, or grows the last run when it has the same state and
// ends exactly at k, so contiguous appends of one state stay one run. Empty or negative runs are
// dropped.
void Voeg(std::vector<TLoop>& lopen, int32_t k, int32_t aantal, TPassage s) {
  if (aantal <= 0) return;
  if (!lopen.empty() && lopen.back().Staat == s && lopen.back().Van + lopen.back().Aantal == k) {
    lopen.back().Aantal += aantal;
    return;
  }
  lopen.push_back({k, aantal, s});
}

TPassage StaatIn(const std::vector<TLoop>& lopen, int32_t k) {
  // Binary search on runs sorted by Van: upper_bound finds the first run starting after k, and the
  // run before it is the candidate. A k before the first run or past that run's end is unknown.
  auto it = std::upper_bound(lopen.begin(), lopen.end(), k, [](int32_t x, const TLoop& l) { return x < l.Van; });
  if (it == lopen.begin()) return TPassage::Onbekend;
  --it;
  return k < it->Van + it->Aantal ? it->Staat : TPassage::Onbekend;
}

// The route's state from its waypoints' states.
TPassage Samen(TPassage a, TPassage b) {
  // Nee at any waypoint outranks unknown, and unknown outranks Ja; Ja is the neutral value, so
  // folding from Ja gives the route's state.
  if (a == TPassage::Nee || b == TPassage::Nee) return TPassage::Nee;
  if (a == TPassage::Onbekend || b == TPassage::Onbekend) return TPassage::Onbekend;
  return TPassage::Ja;
}

// The kind and surge a waypoint's passage follows.
TSoortKeuze PassageKeuze(const TRoutePuntUitkomst& u, const TRouteVraag& v) {
  // The surge is clamped to the int16 range before narrowing: 40000 cm becomes 32767 rather than
  // wrapping.
  return {u.PassageSoort, static_cast<int16_t>(std::clamp(v.Verhoging, -32768, 32767))};
}

// One constrained waypoint over the departures: its states, and its level at every
// kGrof-th departure (for the margins).
struct TZoeker {
  // The location must stay selected on this waypoint while Zoek runs, because Stand and Extremen
  // read from it directly.
  const TLocatieInfo& loc;
  TSoortKeuze soort;
  int modus;
  int32_t niveau;
  TDateTime t0;     // the arrival at the first departure
  int32_t minuten;  // departures

  // Departure index k means arrival k minutes after t0, so this is the level the boat meets at
  // that departure.
  int32_t Stand(int32_t k) { return loc.Waterstand(t0 + k * kMinuut, soort); }

  // The departure indices nearest to the location's extremes in the period: a window
  // open (or closed) for less than one sample step around a HW or LW is still found.
  std::vector<int32_t> Extremen() {
    std::vector<int32_t> uit;
    const TDateTime eind = t0 + (minuten - 1) * kMinuut;
    // Starting one minute early lets an extreme lying exactly at t0 count as later than t.
    TDateTime t = t0 - kMinuut;
    for (int n = 0; n < 100000; ++n) {
      const TExtreemInfo e = loc.ExtreemNa(t, soort);
      // Stops when no strictly later extreme comes back or it falls past the last departure; the
      // 100000 cap bounds the loop in any case.
      if (!(e.Tijdstip > t) || e.Tijdstip > eind) break;
      // Rounded to the nearest departure index: an extreme 12.6 minutes after t0 becomes index 13.
      uit.push_back(static_cast<int32_t>(std::lround((e.Tijdstip - t0) / kMinuut)));
      t = e.Tijdstip;
    }
    return uit;
  }

  // Fills lopen with runs covering indices 0 to minuten - 1, and grof with the level at every
  // kGrof-th index. An interval [ka, kb) is kept whole when its end states match and no extreme
  // strictly inside it has another state; otherwise every minute is evaluated. Cursor e consumes
  // the extremes in order, so each one is looked at once.
  void Zoek(std::vector<TLoop>& lopen, std::vector<int32_t>& grof) {
    const std::vector<int32_t> extremen = Extremen();
    std::size_t e = 0;
    // One entry per sampled index 0, 10, 20, and so on: minuten 61 gives 7 entries (0 to 60), and
    // so does minuten 65, whose last index 64 is not a multiple of kGrof.
    grof.assign(static_cast<size_t>((minuten - 1) / kGrof + 1), kOnbekendNiveau);
    int32_t wa = Stand(0);
    grof[0] = wa;
    TPassage sa = StaatBij(modus, niveau, wa);
    for (int32_t ka = 0; ka < minuten - 1;) {
      // The last interval is shortened to end at minuten - 1; its level sets the state but reaches
      // grof only when kb is a multiple of kGrof.
      const int32_t kb = std::min(ka + kGrof, minuten - 1);
      const int32_t wb = Stand(kb);
      if (kb % kGrof == 0) grof[static_cast<size_t>(kb / kGrof)] = wb;
      const TPassage sb = StaatBij(modus, niveau, wb);
      bool lopen1 = sa != sb;
      // Extremes at or before ka were handled by earlier intervals, and those at or after kb wait
      // for the next. After one differing state is found, the rest of this interval's extremes are
      // skipped.
      for (; e < extremen.size() && extremen[e] < kb; ++e)
        if (!lopen1 && extremen[e] > ka && StaatBij(modus, niveau, Stand(extremen[e])) != sa) lopen1 = true;
      if (!lopen1) {
        // A run covers [ka, kb); index kb itself is added by the next interval or by the final
        // Voeg.
        Voeg(lopen, ka, kb - ka, sa);
      } else {
        // The state of ka is already known as sa; only the minutes strictly between the samples
        // are read one by one.
        Voeg(lopen, ka, 1, sa);
        for (int32_t k = ka + 1; k < kb; ++k) Voeg(lopen, k, 1, StaatBij(modus, niveau, Stand(k)));
      }
      ka = kb;
      sa = sb;
    }
    // Closes the cover with the last index. With minuten 1 the loop never runs, so this is the
    // only run.
    Voeg(lopen, minuten - 1, 1, sa);
  }
};

}  // namespace

TPassage TRoutePlan::Staat(int32_t k) const { return StaatIn(Route, k); }

// punt must be a valid waypoint index; it is used unchecked.
TPassage TRoutePlan::Staat(int punt, int32_t k) const { return StaatIn(Punten[static_cast<size_t>(punt)].Lopen, k); }

// Sums the lengths of the route's runs in state s. For a plan that was made, the runs cover the
// period, so the three states add up to Minuten.
int32_t TRoutePlan::MinutenIn(TPassage s) const {
  int32_t n = 0;
  for (const TLoop& l : Route)
    if (l.Staat == s) n += l.Aantal;
  return n;
}

// Haversine formula on degrees: the central angle is converted back to degrees and times 60 gives
// minutes of arc, that is NM.
double GrootcirkelNm(const TLatLon& a, const TLatLon& b) {
  const double r = M_PI / 180.0;
  const double f1 = a.PosLat * r, f2 = b.PosLat * r;
  const double df = (static_cast<double>(b.PosLat) - a.PosLat) * r;
  const double dl = (static_cast<double>(b.PosLon) - a.PosLon) * r;
  const double h = std::sin(df / 2) * std::sin(df / 2) + std::cos(f1) * std::cos(f2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Clamping to 1 keeps asin in its domain when rounding lifts h just above 1, as for nearly
  // antipodal points.
  const double hoek = 2 * std::asin(std::min(1.0, std::sqrt(h)));
  return hoek / r * 60.0;
}

std::string ControleerRouteVraag(const TRouteVraag& v) {
  const std::size_t n = v.Punten.size();
  if (n < 2) return "a route needs at least two waypoints";
  if (n > static_cast<std::size_t>(kMaxRoutePunten))
    return "a route has at most " + std::to_string(kMaxRoutePunten) + " waypoints (" + std::to_string(n) + " given)";
  // Written as !(x > 0), so a NaN speed is refused as well.
  if (!(v.SnelheidKn > 0) || v.SnelheidKn > kMaxRouteSnelheid)
    return "the speed must lie above 0 and at most " + std::to_string(static_cast<int>(kMaxRouteSnelheid)) + " kn";
  if (!v.Legs.empty()) {
    if (v.Legs.size() != n - 1)
      return "give one leg length per leg: " + std::to_string(n - 1) + " for " + std::to_string(n) +
             " waypoints (" + std::to_string(v.Legs.size()) + " given)";
    for (double l : v.Legs)
      if (l > kMaxRouteLeg || std::isinf(l)) return "a leg is at most " + std::to_string(static_cast<int>(kMaxRouteLeg)) + " NM";
  }
  if (!v.Verblijf.empty()) {
    if (v.Verblijf.size() != n) return "one stay per waypoint expected";
    for (int m : v.Verblijf)
      if (m < 0 || m > kMaxRouteVerblijf) return "a stay lies between 0 and " + std::to_string(kMaxRouteVerblijf) + " minutes";
  }
  // The negated form also refuses a NaN bound.
  if (!(v.Tot >= v.Van)) return "the end of the period lies before its start";
  // The 1e-9 day tolerance lets a period of exactly kMaxRouteDagen through despite rounding in the
  // date arithmetic.
  if (v.Tot - v.Van > kMaxRouteDagen + 1e-9)
    return "the period of departures is at most " + std::to_string(static_cast<int>(kMaxRouteDagen)) + " days";
  return "";
}

std::string ZoekRouteLocatie(TLocatieInfo& loc, const std::string& idOfNaam) {
  // Lookups go in this category order, first by object info in every category and then by
  // existence in every category; the first hit wins, so when two categories match, the earlier one
  // decides.
  TKelvaroObject* cats[] = {&loc.Station(), &loc.SubLocatie(), &loc.Ondiepte(), &loc.Brug()};
  for (TKelvaroObject* c : cats)
    if (const TObjectInfo* o = c->ZoekObjectInfo(idOfNaam)) return o->ID;
  for (TKelvaroObject* c : cats)
    if (c->Exists(idOfNaam)) return c->GetObjectID(idOfNaam);
  return "";
}

TRoutePlan PlanRoute(TLocatieInfo& loc, const TRouteVraag& v) {
  TRoutePlan plan;
  plan.Fout = ControleerRouteVraag(v);
  if (!plan.Ok()) return plan;
  plan.Van = v.Van;
  plan.SnelheidKn = v.SnelheidKn;
  // Both ends are included, one departure a minute: Van to Van plus one hour gives 61. The 1e-6
  // stops floor from losing a whole minute when the quotient lands just below an integer.
  plan.Minuten = static_cast<int32_t>(std::floor((v.Tot - v.Van) / kMinuut + 1e-6)) + 1;
  const std::size_t n = v.Punten.size();

  // The waypoints, their legs and arrival times.
  std::vector<std::string> ids;
  // Every waypoint is resolved before any is selected in loc, so one unknown name ends the
  // planning with only the earlier fields and Fout set.
  for (const std::string& p : v.Punten) {
    const std::string id = ZoekRouteLocatie(loc, p);
    if (id.empty()) {
      plan.Fout = "unknown location: " + p;
      return plan;
    }
    ids.push_back(id);
  }
  // Each waypoint once, in route order: its leg, arrival time and states over the
  // departures.
  plan.Punten.resize(n);
  std::vector<std::vector<int32_t>> grof(n);
  for (std::size_t i = 0; i < n; ++i) {
    TRoutePuntUitkomst& u = plan.Punten[i];
    // The reads below and the search in Zoek depend on this selection; z finishes before the next
    // iteration reselects.
    loc.SetLocatieID(ids[i]);
    u.ID = loc.LocatieID();
    u.Naam = loc.LocatieNaam();
    u.Soort = loc.LocatieType();
    u.Positie = loc.Position();
    u.Verblijf = v.Verblijf.empty() ? 0 : v.Verblijf[i];
    if (i > 0) {
      // A leg of -1 (no Legs given), a negative leg or a NaN leg fails gegeven >= 0 and is
      // computed from the positions.
      const double gegeven = v.Legs.empty() ? -1 : v.Legs[i - 1];
      u.LegGegeven = gegeven >= 0;
      u.LegNm = u.LegGegeven ? gegeven : GrootcirkelNm(plan.Punten[i - 1].Positie, u.Positie);
      const TRoutePuntUitkomst& vorige = plan.Punten[i - 1];
      // The arrival offset in days adds the previous arrival, its stay and leg / speed hours
      // divided by 24: 10 NM at 5 kn adds 2 h, about 0.0833 day.
      u.AankomstNa = vorige.AankomstNa + vorige.Verblijf * kMinuut + u.LegNm / v.SnelheidKn / 24.0;
    }
    // Only shallows and bridges are constrained; any other kind keeps Modus -1.
    if (u.Soort == otOndiepte || u.Soort == otBrug) {
      u.PassageSoort = DoorvaartSoort(v.Soort, loc.ActueleStanden().Beschikbaar());
      if (u.Soort == otOndiepte) {
        u.Modus = 0;
        const int32_t diepte = loc.DiepteLoding();
        u.MaatOnbekend = diepte == kNietOpgegeven;
        u.Niveau = MinimumNiveauOndiepte(diepte, v.Boot.Diepgang, v.Boot.Kielspeling);
      } else {
        u.Modus = 1;
        const int32_t hoogte = loc.Brughoogte();
        u.MaatOnbekend = hoogte == kNietOpgegeven;
        u.Niveau = MaximumNiveauBrug(hoogte, v.Boot.Masthoogte, v.Boot.Mastspeling);
      }
    }
    // An unconstrained waypoint is one passable run, and a constrained one without a passage level
    // is one unknown run; otherwise the search uses the arrival for departure 0 as t0.
    if (u.Modus < 0) {
      u.Lopen = {{0, plan.Minuten, TPassage::Ja}};
    } else if (u.Niveau == kNietOpgegeven) {
      u.Lopen = {{0, plan.Minuten, TPassage::Onbekend}};
    } else {
      TZoeker z{loc, PassageKeuze(u, v), u.Modus, u.Niveau, v.Van + u.AankomstNa, plan.Minuten};
      z.Zoek(u.Lopen, grof[i]);
    }
  }

  // The route's states: a sweep over the boundaries of all runs.
  {
    // Every run start of every waypoint is a boundary, and no waypoint changes state between two
    // consecutive boundaries, so one state per interval suffices. Each waypoint's runs start at 0,
    // so the sweep covers the whole period.
    std::vector<int32_t> grenzen;
    for (const TRoutePuntUitkomst& u : plan.Punten)
      for (const TLoop& l : u.Lopen) grenzen.push_back(l.Van);
    std::sort(grenzen.begin(), grenzen.end());
    grenzen.erase(std::unique(grenzen.begin(), grenzen.end()), grenzen.end());
    std::vector<std::size_t> pos(n, 0);
    for (std::size_t g = 0; g < grenzen.size(); ++g) {
      const int32_t k = grenzen[g];
      const int32_t eind = g + 1 < grenzen.size() ? grenzen[g + 1] : plan.Minuten;
      TPassage s = TPassage::Ja;
      for (std::size_t i = 0; i < n; ++i) {
        const std::vector<TLoop>& l = plan.Punten[i].Lopen;
        while (pos[i] + 1 < l.size() && l[pos[i] + 1].Van <= k) ++pos[i];
        s = Samen(s, l[pos[i]].Staat);
      }
      // Voeg merges consecutive intervals with the same route state, for example Ja on both sides
      // of a change between Ja and unknown at another waypoint.
      Voeg(plan.Route, k, eind - k, s);
    }
  }

  // The windows and their closing waypoints; the best 10-minute sample of each.
  std::vector<std::vector<int32_t>> kandidaten;
  for (const TLoop& l : plan.Route) {
    if (l.Staat != TPassage::Ja) continue;
    TRouteVenster w;
    w.Eerste = l.Van;
    w.Laatste = l.Van + l.Aantal - 1;
    for (std::size_t i = 0; i < n; ++i) {
      // The closer at either end is the first waypoint, in route order, that is not Ja (Nee or
      // unknown) at the minute just outside the window; at the period's edge the field stays -1.
      if (w.SluitBegin < 0 && w.Eerste > 0 && plan.Staat(static_cast<int>(i), w.Eerste - 1) != TPassage::Ja)
        w.SluitBegin = static_cast<int>(i);
      if (w.SluitEind < 0 && w.Laatste + 1 < plan.Minuten &&
          plan.Staat(static_cast<int>(i), w.Laatste + 1) != TPassage::Ja)
        w.SluitEind = static_cast<int>(i);
    }
    int32_t beste = w.Eerste;
    int64_t besteMarge = std::numeric_limits<int64_t>::min();
    // Starts at the first sample index at or after Eerste: Eerste 23 gives k 30. A window such as
    // 23..27 holds no sample, so beste stays Eerste.
    for (int32_t k = (w.Eerste + kGrof - 1) / kGrof * kGrof; k <= w.Laatste; k += kGrof) {
      int64_t m = std::numeric_limits<int64_t>::max();
      for (std::size_t i = 0; i < n; ++i)
        if (plan.Punten[i].Modus >= 0)
          m = std::min<int64_t>(m, MargeBij(plan.Punten[i].Modus, plan.Punten[i].Niveau,
                                            grof[i][static_cast<size_t>(k / kGrof)]));
      // A strict > keeps the earliest of samples with equal smallest margins.
      if (m > besteMarge) besteMarge = m, beste = k;
    }
    // Minute by minute around the best sample, and both ends of the window.
    std::vector<int32_t> c;
    // Candidates are every minute within kGrof - 1 of the best sample, clipped to the window, plus
    // both ends: beste 30 in window 23..50 gives 23..39, and 50 is added. Sorting and unique drop
    // duplicates.
    for (int32_t k = std::max(w.Eerste, beste - kGrof + 1); k <= std::min(w.Laatste, beste + kGrof - 1); ++k)
      c.push_back(k);
    c.push_back(w.Eerste);
    c.push_back(w.Laatste);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    kandidaten.push_back(std::move(c));
    w.Marges.assign(n, kNietOpgegeven);
    plan.Vensters.push_back(std::move(w));
  }

  // The margins of the candidates, one waypoint at a time (each location selected once).
  std::vector<std::vector<std::vector<int32_t>>> marges(plan.Vensters.size());
  for (std::size_t w = 0; w < plan.Vensters.size(); ++w)
    marges[w].assign(kandidaten[w].size(), std::vector<int32_t>(n, kNietOpgegeven));
  // The loop runs over waypoints on the outside, so each location is selected once for all windows
  // and candidates. The margins come from exact levels at each candidate's arrival rather than
  // from the samples.
  for (std::size_t i = 0; i < n; ++i) {
    const TRoutePuntUitkomst& u = plan.Punten[i];
    if (u.Modus < 0 || plan.Vensters.empty()) continue;
    loc.SetLocatieID(u.ID);
    const TSoortKeuze keuze = PassageKeuze(u, v);
    for (std::size_t w = 0; w < plan.Vensters.size(); ++w)
      for (std::size_t c = 0; c < kandidaten[w].size(); ++c)
        marges[w][c][i] = MargeBij(u.Modus, u.Niveau,
                                   loc.Waterstand(plan.Aankomst(static_cast<int>(i), kandidaten[w][c]), keuze));
  }
  // The best departure: the largest smallest margin, the earliest of equal ones.
  for (std::size_t w = 0; w < plan.Vensters.size(); ++w) {
    int64_t besteMarge = std::numeric_limits<int64_t>::min();
    for (std::size_t c = 0; c < kandidaten[w].size(); ++c) {
      int64_t m = std::numeric_limits<int64_t>::max();
      for (std::size_t i = 0; i < n; ++i)
        if (plan.Punten[i].Modus >= 0) m = std::min<int64_t>(m, marges[w][c][i]);
      // The same rule as the sampled choice: the candidates are sorted, so a strict > keeps the
      // earliest of equal smallest margins.
      if (m > besteMarge) {
        besteMarge = m;
        plan.Vensters[w].Beste = kandidaten[w][c];
        plan.Vensters[w].Marges = marges[w][c];
      }
    }
  }
  return plan;
}

// Computes one departure's margins the way the window scoring does. An unmade plan or a k outside
// 0 to Minuten - 1 leaves every entry not known.
std::vector<int32_t> RouteMarges(TLocatieInfo& loc, const TRoutePlan& plan, const TRouteVraag& v, int32_t k) {
  std::vector<int32_t> uit(plan.Punten.size(), kNietOpgegeven);
  if (!plan.Ok() || k < 0 || k >= plan.Minuten) return uit;
  for (std::size_t i = 0; i < plan.Punten.size(); ++i) {
    const TRoutePuntUitkomst& u = plan.Punten[i];
    // MargeBij would give not known for these anyway; skipping them avoids selecting their
    // location.
    if (u.Modus < 0 || u.Niveau == kNietOpgegeven) continue;
    loc.SetLocatieID(u.ID);
    uit[i] = MargeBij(u.Modus, u.Niveau, loc.Waterstand(plan.Aankomst(static_cast<int>(i), k), PassageKeuze(u, v)));
  }
  return uit;
}

}  // namespace kelvaro
