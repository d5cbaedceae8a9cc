/*
 * Keeps the user's routes as sections of an INI file in the data directory; every call reads the
 * whole file, and every change writes it back whole. Reading tolerates bad values: legs, stays and
 * speed that fail to parse or fall outside the route limits become 0, 0 and 5. A missing or empty
 * waypoint refuses the whole route. Saving writes comma-separated lists that LeesRoute splits
 * again.
 */
#include "model/svc_RouteOpslag.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ini_file.h"
#include "core/svc_opdrachtregel.h"
#include "model/svc_Route.h"

namespace kelvaro {

namespace {

constexpr const char* kBestand = "Routes.kvi";

std::string Pad() { return DataPath() + kBestand; }

TIniBestand Lees() {
  TIniBestand ini;
  ini.LaadBestand(Pad(), nullptr, false);
  return ini;
}

// Splits on every comma and keeps empty fields: "a,,b" gives three parts and "" gives none.
std::vector<std::string> Splits(const std::string& s) {
  std::vector<std::string> uit;
  if (s.empty()) return uit;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = s.find(',', b);
    uit.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return uit;
    b = e + 1;
  }
}

// Three decimals with trailing zeros and a bare dot removed: 12.5 becomes "12.5" and 5 becomes
// "5".
std::string Getal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  std::string s = b;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

double LeesGetal(const std::string& s, double standaard) {
  char* eind = nullptr;
  const double v = std::strtod(s.c_str(), &eind);
  // The whole string must parse to a finite number; "3.5x", "" and "inf" all give the default.
  return (s.empty() || *eind != '\0' || !std::isfinite(v)) ? standaard : v;
}

}  // namespace

bool IsRouteNaam(const std::string& naam) {
  if (naam.empty() || naam.size() > 60 || naam.front() == ' ' || naam.back() == ' ') return false;
  // Bytes are compared unsigned, so UTF-8 characters above 0x7F are allowed in a name.
  for (unsigned char c : naam)
    if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=' || c == ';') return false;
  return true;
}

std::vector<std::string> RouteNamen() {
  std::vector<std::string> uit;
  const TIniBestand ini = Lees();
  for (const std::string& s : ini.ReadSections())
    if (IsRouteNaam(s)) uit.push_back(s);
  return uit;
}

bool LeesRoute(const std::string& naam, TOpgeslagenRoute& route) {
  const TIniBestand ini = Lees();
  if (!IsRouteNaam(naam) || !ini.SectionExists(naam)) return false;
  TOpgeslagenRoute r;
  r.Punten = Splits(ini.ReadString(naam, "Punten", ""));
  // No waypoints, more than kMaxRoutePunten of them, or an empty field such as the middle of
  // "a,,b" refuses the route.
  if (r.Punten.empty() || r.Punten.size() > static_cast<std::size_t>(kMaxRoutePunten)) return false;
  for (const std::string& p : r.Punten)
    if (p.empty()) return false;
  const std::vector<std::string> legs = Splits(ini.ReadString(naam, "Legs", ""));
  const std::vector<std::string> verblijf = Splits(ini.ReadString(naam, "Verblijf", ""));
  // Always exactly one leg per pair of waypoints, whatever the file holds; a missing, unparsable
  // or out-of-range leg becomes 0, which means computed.
  for (std::size_t i = 0; i + 1 < r.Punten.size(); ++i) {
    const double l = i < legs.size() ? LeesGetal(legs[i], 0) : 0;
    r.Legs.push_back(l > 0 && l <= kMaxRouteLeg ? l : 0);
  }
  for (std::size_t i = 0; i < r.Punten.size(); ++i) {
    const double m = i < verblijf.size() ? LeesGetal(verblijf[i], 0) : 0;
    // A stay outside the range becomes 0, and a fractional stay is truncated: "2.7" gives 2.
    r.Verblijf.push_back(m >= 0 && m <= kMaxRouteVerblijf ? static_cast<int>(m) : 0);
  }
  const double v = ini.ReadFloat(naam, "Snelheid", 5);
  r.SnelheidKn = v > 0 && v <= kMaxRouteSnelheid ? v : 5;
  route = std::move(r);
  return true;
}

bool BewaarRoute(const std::string& naam, const TOpgeslagenRoute& route) {
  if (!IsRouteNaam(naam) || route.Punten.empty()) return false;
  TIniBestand ini = Lees();
  // The old section is erased first, so keys it held that are not written now do not survive.
  ini.EraseSection(naam);
  std::string punten, legs, verblijf;
  for (std::size_t i = 0; i < route.Punten.size(); ++i) {
    punten += (i ? "," : "") + route.Punten[i];
    verblijf += (i ? "," : "") + std::to_string(i < route.Verblijf.size() ? route.Verblijf[i] : 0);
    // A route with fewer Legs or Verblijf entries than needed is padded with 0, so the file always
    // holds full lists.
    if (i + 1 < route.Punten.size()) legs += (i ? "," : "") + Getal(i < route.Legs.size() ? route.Legs[i] : 0);
  }
  ini.WriteString(naam, "Punten", punten);
  ini.WriteString(naam, "Legs", legs);
  ini.WriteString(naam, "Verblijf", verblijf);
  ini.WriteString(naam, "Snelheid", Getal(route.SnelheidKn));
  return ini.SaveToFile(Pad());
}

bool VerwijderRoute(const std::string& naam) {
  TIniBestand ini = Lees();
  // The name is not checked here, so any existing section can be removed.
  if (!ini.SectionExists(naam)) return false;
  ini.EraseSection(naam);
  return ini.SaveToFile(Pad());
}

}  // namespace kelvaro
