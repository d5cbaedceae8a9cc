// The route command: departure windows for a route of waypoints (svc_Route).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "model/svc_Route.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

namespace {

// Splits at every separator and keeps empty pieces, so the result is never empty. "a,,b" gives
// {"a", "", "b"}, "" gives {""}, and a trailing separator gives a trailing empty piece.
std::vector<std::string> Splits(const std::string& s, char teken) {
  std::vector<std::string> uit;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = s.find(teken, b);
    uit.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return uit;
    b = e + 1;
  }
}

// The question as far as the command line gives it; waypoints as written (not resolved),
// stays still empty.
TFout LeesVraag(const TOpties& o, TRouteVraag& v, std::vector<std::pair<std::string, int>>& verblijven) {
  // posities[1] is the route argument after the command, so at least two positions are required.
  // An empty piece, as from "A,,B" or a trailing comma, is refused.
  v.Punten = Splits(o.posities[1], ',');
  for (const std::string& p : v.Punten)
    if (p.empty()) return {kGebruik, "empty waypoint in the route: " + o.posities[1]};
  // -1 is the TOpties default, meaning --speed was not given.
  if (o.snelheid == -1) return {kGebruik, "route needs --speed KN (the boat's speed through the water)"};
  v.SnelheidKn = o.snelheid;
  // Each --legs piece is a length of 0 NM or more, and an empty piece becomes -1, meaning
  // computed: "3.5,,2" gives {3.5, -1, 2}.
  if (!o.legs.empty()) {
    for (const std::string& l : Splits(o.legs, ',')) {
      if (l.empty()) {
        v.Legs.push_back(-1);  // computed
        continue;
      }
      char* eind = nullptr;
      const double nm = std::strtod(l.c_str(), &eind);
      if (*eind != '\0' || !std::isfinite(nm) || nm < 0) return {kGebruik, "bad leg length: " + l + " (NM, 0 or more)"};
      v.Legs.push_back(nm);
    }
  }
  for (const std::string& s : o.verblijven) {
    // Splits at the last '=', so a location containing '=' survives: "A=B=30" gives "A=B" and 30
    // minutes. is == 0 means an empty location. LeesOpties already required an '=', so npos cannot
    // occur here.
    const std::size_t is = s.rfind('=');
    int minuten = 0;
    if (is == 0 || !LeesGeheel(s.substr(is + 1), 0, kMaxRouteVerblijf, minuten))
      return {kGebruik, "bad value for --stay: " + s + " (LOC=MIN, 0 to " + std::to_string(kMaxRouteVerblijf) + " minutes)"};
    verblijven.emplace_back(s.substr(0, is), minuten);
  }
  // The remaining fields come from the options. ControleerRouteVraag then checks the whole
  // question, and any text it returns becomes a usage error.
  v.Boot = {o.diepgang, o.kielspeling, o.masthoogte, o.mastspeling};
  v.Soort = o.grafiek;
  v.Verhoging = o.verhoging;
  const std::string fout = ControleerRouteVraag(v);
  if (!fout.empty()) return {kGebruik, fout};
  return {kOk, ""};
}

// Shows days after departure as "+H:MM": 0.1 day is 144 minutes, printed "+2:24".
std::string Minuten(double dagen) {
  const long m = std::lround(dagen * 1440);
  char b[32];
  std::snprintf(b, sizeof b, "+%ld:%02ld", m / 60, m % 60);
  return b;
}

std::string Nm(double nm) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", nm);
  return b;
}

// Modus < 0 means the waypoint sets no passage condition. 0 means passing needs water above the
// level (a depth), and any other value means water up to the level (a bridge). An unknown measure
// or an unknown level is stated as such.
std::string StaatTekst(const TRoutePuntUitkomst& u, const std::string& ref) {
  if (u.Modus < 0) return "";
  if (u.MaatOnbekend)
    return u.Modus == 0 ? KiesTekst("diepte onbekend", "depth unknown", "Tiefe unbekannt")
                        : KiesTekst("brughoogte onbekend", "bridge height unknown", "Br\xC3\xBC""ckenh\xC3\xB6he unbekannt");
  if (u.Niveau == kNietOpgegeven) return "--";
  return (u.Modus == 0 ? KiesTekst("water boven ", "water above ", "Wasser \xC3\xBC""ber ")
                       : KiesTekst("water tot ", "water up to ", "Wasser bis ")) +
         std::to_string(u.Niveau) + " cm " + ref;
}

// The header sums the leg lengths. The departure range runs from Van to the departure at the last
// minute index, Minuten - 1, with the minutes spent in each passage state.
void Tekst(const TRoutePlan& p, const std::string& ref, std::ostream& uit) {
  const std::size_t n = p.Punten.size();
  double totaal = 0;
  for (const TRoutePuntUitkomst& u : p.Punten) totaal += u.LegNm;
  uit << "Route: " << n << " " << KiesTekst("punten", "waypoints", "Wegpunkte") << ", " << Nm(totaal) << " NM, "
      << JsonGetal(p.SnelheidKn) << " kn\n";
  for (std::size_t i = 0; i < n; ++i) {
    const TRoutePuntUitkomst& u = p.Punten[i];
    uit << "  " << i + 1 << "  " << u.Naam << " (" << u.ID << ", " << SoortTekst(u.Soort) << ")  " << Nm(u.LegNm)
        << " NM" << (u.LegGegeven ? KiesTekst(" (opgegeven)", " (given)", " (angegeben)") : "") << "  "
        << Minuten(u.AankomstNa);
    if (u.Verblijf) uit << "  " << KiesTekst("verblijf ", "stay ", "Aufenthalt ") << u.Verblijf << " min";
    const std::string s = StaatTekst(u, ref);
    if (!s.empty()) uit << "  " << s;
    uit << "\n";
  }
  uit << KiesTekst("Vertrek ", "Departures ", "Abfahrt ") << LokaleTekst(p.Van) << " - "
      << LokaleTekst(p.Vertrek(p.Minuten - 1)) << ": " << KiesTekst("doorvaarbaar ", "passable ", "passierbar ")
      << p.MinutenIn(TPassage::Ja) << " min, " << KiesTekst("niet ", "not ", "nicht ") << p.MinutenIn(TPassage::Nee)
      << " min, " << KiesTekst("onbekend ", "unknown ", "unbekannt ") << p.MinutenIn(TPassage::Onbekend) << " min\n";
  if (p.Vensters.empty()) uit << KiesTekst("Geen vertrekvenster.", "No departure window.", "Kein Abfahrtsfenster.") << "\n";
  int nr = 0;
  // For each window this prints the first and last departure, the waypoints (by index, -1 for
  // none) that opened and closed it, and the arrival at each waypoint when leaving at the best
  // departure, with the margin where it is known.
  for (const TRouteVenster& w : p.Vensters) {
    uit << KiesTekst("Venster ", "Window ", "Fenster ") << ++nr << ": " << LokaleTekst(p.Vertrek(w.Eerste)) << " - "
        << LokaleTekst(p.Vertrek(w.Laatste));
    if (w.SluitBegin >= 0) uit << "  " << KiesTekst("opent bij ", "opened by ", "ge\xC3\xB6""ffnet durch ") << p.Punten[static_cast<size_t>(w.SluitBegin)].Naam;
    if (w.SluitEind >= 0) uit << "  " << KiesTekst("sluit bij ", "closed by ", "geschlossen durch ") << p.Punten[static_cast<size_t>(w.SluitEind)].Naam;
    uit << "\n  " << KiesTekst("beste vertrek ", "best departure ", "beste Abfahrt ") << LokaleTekst(p.Vertrek(w.Beste)) << "\n";
    for (std::size_t i = 0; i < n; ++i) {
      uit << "    " << LokaleTekst(p.Aankomst(static_cast<int>(i), w.Beste)) << "  " << p.Punten[i].Naam;
      if (w.Marges[i] != kNietOpgegeven) uit << "  " << KiesTekst("marge ", "margin ", "Spielraum ") << w.Marges[i] << " cm";
      uit << "\n";
    }
  }
}

// Leg lengths are rounded to 0.001 NM and arrival offsets to 0.01 minute, so 0.05 day becomes 72.
// A waypoint without a condition gets null in both passage fields, and window closers at index -1
// become null.
void Json(const TRoutePlan& p, std::ostream& uit) {
  const std::size_t n = p.Punten.size();
  uit << "{\n  \"from\": \"" << IsoUtc(p.Van) << "\", \"to\": \"" << IsoUtc(p.Vertrek(p.Minuten - 1))
      << "\", \"speed_kn\": " << JsonGetal(p.SnelheidKn) << ", \"departures\": " << p.Minuten
      << ",\n  \"passable_minutes\": " << p.MinutenIn(TPassage::Ja)
      << ", \"not_passable_minutes\": " << p.MinutenIn(TPassage::Nee)
      << ", \"unknown_minutes\": " << p.MinutenIn(TPassage::Onbekend) << ",\n  \"waypoints\": [";
  for (std::size_t i = 0; i < n; ++i) {
    const TRoutePuntUitkomst& u = p.Punten[i];
    uit << (i ? "," : "") << "\n    {\"id\": " << JsonTekst(u.ID) << ", \"name\": " << JsonTekst(u.Naam)
        << ", \"kind\": \"" << SoortNaam(u.Soort) << "\", \"leg_nm\": " << JsonGetal(std::round(u.LegNm * 1000) / 1000)
        << ", \"leg_given\": " << (u.LegGegeven ? "true" : "false")
        << ", \"arrival_after_min\": " << JsonGetal(std::round(u.AankomstNa * 1440 * 100) / 100)
        << ", \"stay_min\": " << u.Verblijf << ", \"passable_when\": "
        << (u.Modus < 0 ? "null" : u.Modus == 0 ? "\"above\"" : "\"at_or_below\"")
        << ", \"passage_level_cm\": " << (u.Modus < 0 ? "null" : JsonCm(u.Niveau)) << "}";
  }
  uit << "\n  ],\n  \"windows\": [";
  for (std::size_t w = 0; w < p.Vensters.size(); ++w) {
    const TRouteVenster& v = p.Vensters[w];
    auto naam = [&](int i) { return i < 0 ? std::string("null") : JsonTekst(p.Punten[static_cast<size_t>(i)].ID); };
    uit << (w ? "," : "") << "\n    {\"first_departure\": \"" << IsoUtc(p.Vertrek(v.Eerste))
        << "\", \"last_departure\": \"" << IsoUtc(p.Vertrek(v.Laatste)) << "\", \"start_closed_by\": " << naam(v.SluitBegin)
        << ", \"end_closed_by\": " << naam(v.SluitEind) << ",\n     \"best_departure\": \"" << IsoUtc(p.Vertrek(v.Beste))
        << "\", \"waypoints\": [";
    for (std::size_t i = 0; i < n; ++i)
      uit << (i ? ", " : "") << "{\"id\": " << JsonTekst(p.Punten[i].ID) << ", \"arrival\": \""
          << IsoUtc(p.Aankomst(static_cast<int>(i), v.Beste)) << "\", \"margin_cm\": " << JsonCm(v.Marges[i]) << "}";
    uit << "]}";
  }
  // An empty window list closes as "[]" right after the opening bracket.
  uit << (p.Vensters.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace

// Runs the same parsing with discarded results, so usage errors in the question show up before any
// data are opened.
TFout RouteVooraf(const TOpties& o) {
  TRouteVraag v;
  std::vector<std::pair<std::string, int>> verblijven;
  return LeesVraag(o, v, verblijven);
}

// Parses the question again, then replaces each written waypoint with the ID that ZoekRouteLocatie
// finds for it, refusing any waypoint that resolves to nothing.
TFout Route(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  TRouteVraag v;
  std::vector<std::pair<std::string, int>> verblijven;
  TFout f = LeesVraag(o, v, verblijven);
  if (f.code) return f;
  v.Van = van;
  v.Tot = tot;
  for (std::string& p : v.Punten) {
    const std::string id = ZoekRouteLocatie(s.Loc(), p);
    if (id.empty()) return {kGebruik, "unknown location in the route: " + p};
    p = id;
  }
  // Each stay is resolved the same way and written to every waypoint with that ID, so a place
  // visited twice gets the stay at both. A later --stay for the same place overwrites an earlier
  // one, and a stay naming no waypoint is a usage error.
  v.Verblijf.assign(v.Punten.size(), 0);
  for (const auto& [loc, minuten] : verblijven) {
    const std::string id = ZoekRouteLocatie(s.Loc(), loc);
    bool gevonden = false;
    for (std::size_t i = 0; i < v.Punten.size(); ++i)
      if (!id.empty() && v.Punten[i] == id) v.Verblijf[i] = minuten, gevonden = true;
    if (!gevonden) return {kGebruik, "--stay names no waypoint of the route: " + loc};
  }
  // Counting errors before planning lets the check below see any messages raised while PlanRoute
  // runs.
  const int fouten = AantalFouten();
  const TRoutePlan plan = PlanRoute(s.Loc(), v);
  // Any planning error text is reported as a usage error.
  if (!plan.Ok()) return {kGebruik, plan.Fout};
  // A waypoint whose reference chain reaches no station (its message is on stderr) would be
  // planned on the fallback station's tide.
  if (AantalFouten() != fouten) return {kFout, "a waypoint of the route cannot be used (see the message above)"};
  if (o.formaat == TFormaat::Json) Json(plan, uit);
  else Tekst(plan, s.Loc().RefNiveauNaam(), uit);
  return {kOk, ""};
}

}  // namespace kelvaro::cli
