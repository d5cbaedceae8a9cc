/*
 * Turns the argument list into TOpties, checks each value, and reads the times that commands need.
 * LeesOpties walks the arguments once. Text that does not start with "--" is a position: the
 * command first, then its arguments. Apart from --help, every option must be a known one that
 * takes a value, given after '=' or as the next argument, and the value is checked against a range
 * or a fixed set before it is stored. Commands then check their argument count with
 * VerwachtArgumenten and read FROM and TO with LeesPeriode, which builds on LeesTijd.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>

#include "cli_intern.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

const char* const kGebruikTekst =
    "usage: kelvaro-cli [options] COMMAND ...\n"
    "commands:\n"
    "  locations [--kind station|sublocatie|ondiepte|brug] [--near LAT,LON] [--filter TEXT]\n"
    "  info LOC\n"
    "  extremes LOC FROM TO\n"
    "  levels LOC FROM TO [--step MIN]\n"
    "  crossings LOC LEVEL|pass FROM TO\n"
    "  now LOC [--at TIME]\n"
    "  table LOC FROM TO [--format csv|ical|text|json]\n"
    "  sync [--info-url URL]\n"
    "  graph LOC FROM TO --out FILE.png|.svg|.pdf|.json [--size WxH] [--kind curve|drying|bridge|depth]\n"
    "        [--at TIME] [--tide-delay MIN]   (--kind drying)\n"
    "  drying LOC [--at TIME] [--duration MIN] [--tide-delay MIN]\n"
    "  chart AREA [--at TIME] [--info-url URL]   (AREA: 0-9 or a folder name such as NL_Wad_W)\n"
    "  route LOC1,LOC2,... FROM TO --speed KN [--legs NM,NM,...] [--stay LOC=MIN]\n"
    "options: --data-dir DIR  --lang NL|EN|DE  --datum nap|chart\n"
    "         --graph astro|verhoogd|actueel|combi  --surge CM  --draught CM  --keel CM\n"
    "         --mast CM  --mast-clearance CM  --format text|json\n"
    "times: ISO 8601, e.g. 2027-01-01T00:00Z or 2027-01-01T01:00+01:00 (no offset: local time)\n";

bool IsLocatieSoort(const std::string& s) {
  return s == "station" || s == "sublocatie" || s == "ondiepte" || s == "brug";
}

bool IsGrafiekSoort(const std::string& s) { return s == "curve" || s == "drying" || s == "bridge" || s == "depth"; }

// Parses a base-10 integer that must fill the whole string and lie within [min, max]; strtol still
// skips leading blanks. errno catches values beyond the range of long. On failure uit is
// untouched, so the field keeps its default: "12a" fails, and so does "-5" when min is 0.
bool LeesGeheel(const std::string& s, long min, long max, int& uit) {
  if (s.empty()) return false;
  char* eind = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &eind, 10);
  if (errno != 0 || *eind != '\0' || v < min || v > max) return false;
  uit = static_cast<int>(v);
  return true;
}

namespace {

// Works like LeesGeheel but for decimals and with no range. Overflow makes strtod return an
// infinite value, and isfinite refuses it, just as it refuses the texts "inf" and "nan".
bool LeesDecimaal(const std::string& s, double& uit) {
  if (s.empty()) return false;
  char* eind = nullptr;
  const double v = std::strtod(s.c_str(), &eind);
  if (*eind != '\0' || !std::isfinite(v)) return false;
  uit = v;
  return true;
}

}  // namespace

// Options are applied in argument order. A repeated option overwrites the earlier value, except
// --stay, which collects every value.
TFout LeesOpties(const std::vector<std::string>& args, TOpties& o) {
  static const char* const metWaarde[] = {"--data-dir", "--lang", "--datum", "--graph", "--surge", "--draught",
                                          "--keel", "--mast", "--mast-clearance", "--format", "--kind",
                                          "--near", "--filter", "--step", "--at", "--info-url",
                                          "--size", "--out", "--duration", "--tide-delay",
                                          "--speed", "--legs", "--stay"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Anything shorter than two characters or not starting with "--" is a position, so "-5" and
    // "-h" both land in posities.
    if (a.size() < 2 || a.rfind("--", 0) != 0) {
      o.posities.push_back(a);
      continue;
    }
    // A bare "--" ends option parsing: every remaining argument becomes a position, even one that
    // starts with "--".
    if (a == "--") {
      for (++i; i < args.size(); ++i) o.posities.push_back(args[i]);
      break;
    }
    std::string waarde;
    bool heeftWaarde = false;
    // Splits at the first '=', so "--stay=A=30" keeps "A=30" as its value, and "--filter=" gives
    // an empty value.
    if (const auto is = a.find('='); is != std::string::npos) {
      waarde = a.substr(is + 1);
      a = a.substr(0, is);
      heeftWaarde = true;
    }
    // --help stops the scan with the usage code and no message; options read before it are already
    // stored.
    if (a == "--help") return {kGebruik, ""};
    if (std::find(std::begin(metWaarde), std::end(metWaarde), a) == std::end(metWaarde))
      return {kGebruik, "unknown option: " + a};
    if (!heeftWaarde) {
      // The next argument is taken as the value whatever it looks like, so "--filter --x" sets the
      // filter to "--x".
      if (i + 1 >= args.size()) return {kGebruik, "option " + a + " needs a value"};
      waarde = args[++i];
    }
    auto slecht = [&]() { return TFout{kGebruik, "bad value for " + a + ": " + waarde}; };
    if (a == "--data-dir") {
      if (waarde.empty()) return slecht();
      o.dataMap = waarde;
    } else if (a == "--info-url") {
      if (waarde.rfind("http://", 0) != 0 && waarde.rfind("https://", 0) != 0) return slecht();
      o.infoUrl = waarde;
    } else if (a == "--lang") {
      if (TaalIndexVanCode(waarde) < 0) return slecht();
      o.taal = waarde;
    } else if (a == "--datum") {
      if (waarde == "nap") o.isNAP = true;
      else if (waarde == "chart") o.isNAP = false;
      else return slecht();
    } else if (a == "--graph") {
      static const std::map<std::string, TSoortGrafiek> g = {
          {"astro", sgAstro}, {"verhoogd", sgVerhoogd}, {"actueel", sgActueel}, {"combi", sgCombi}};
      const auto it = g.find(waarde);
      if (it == g.end()) return slecht();
      o.grafiek = it->second;
    } else if (a == "--surge") {
      // Boat measures are whole centimetres from 0 to 10000; only the surge may be negative
      // (-1000..1000).
      if (!LeesGeheel(waarde, -1000, 1000, o.verhoging)) return slecht();
    } else if (a == "--draught") {
      if (!LeesGeheel(waarde, 0, 10000, o.diepgang)) return slecht();
    } else if (a == "--keel") {
      if (!LeesGeheel(waarde, 0, 10000, o.kielspeling)) return slecht();
    } else if (a == "--mast") {
      if (!LeesGeheel(waarde, 0, 10000, o.masthoogte)) return slecht();
    } else if (a == "--mast-clearance") {
      if (!LeesGeheel(waarde, 0, 10000, o.mastspeling)) return slecht();
    } else if (a == "--format") {
      static const std::map<std::string, TFormaat> f = {
          {"text", TFormaat::Text}, {"json", TFormaat::Json}, {"csv", TFormaat::Csv}, {"ical", TFormaat::Ical}};
      const auto it = f.find(waarde);
      if (it == f.end()) return slecht();
      o.formaat = it->second;
    } else if (a == "--kind") {
      // Kinds of locations (locations) and kinds of graphs (graph); each command checks its own.
      if (!IsLocatieSoort(waarde) && !IsGrafiekSoort(waarde)) return slecht();
      o.soort = waarde;
    } else if (a == "--near") {
      // Expects LAT,LON split at the first comma, each part a finite decimal, with latitude within
      // ±90 and longitude within ±180. Both are stored as floats.
      const auto komma = waarde.find(',');
      double lat = 0, lon = 0;
      if (komma == std::string::npos || !LeesDecimaal(waarde.substr(0, komma), lat) ||
          !LeesDecimaal(waarde.substr(komma + 1), lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return slecht();
      o.heeftNabij = true;
      o.nabij = TLatLon{static_cast<float>(lat), static_cast<float>(lon)};
    } else if (a == "--filter") {
      o.filter = waarde;
    } else if (a == "--step") {
      if (!LeesGeheel(waarde, 1, 1440, o.stapMinuten)) return slecht();
    } else if (a == "--at") {
      if (waarde.empty()) return slecht();  // "--at=" is no time, not "now"
      o.op = waarde;
    } else if (a == "--size") {
      // Expects WxH with a lower-case x, each side from 100 to 8000, for example "1600x600".
      const auto x = waarde.find('x');
      if (x == std::string::npos || !LeesGeheel(waarde.substr(0, x), 100, 8000, o.breedte) ||
          !LeesGeheel(waarde.substr(x + 1), 100, 8000, o.hoogte))
        return slecht();
    } else if (a == "--duration") {
      // Only 0 to 1439 minutes can be given, so the default -1 (time mode) cannot be written.
      if (!LeesGeheel(waarde, 0, 1439, o.droogDuur)) return slecht();
    } else if (a == "--tide-delay") {
      if (!LeesGeheel(waarde, -720, 720, o.getijLater)) return slecht();
    } else if (a == "--speed") {
      if (!LeesDecimaal(waarde, o.snelheid)) return slecht();
    } else if (a == "--legs") {
      o.legs = waarde;
    } else if (a == "--stay") {
      // Only the presence of '=' is checked here; the route command splits and checks LOC and MIN
      // later.
      if (waarde.find('=') == std::string::npos) return slecht();
      o.verblijven.push_back(waarde);
    } else if (a == "--out") {
      if (waarde.empty()) return slecht();
      o.uitBestand = waarde;
    }
  }
  return {kOk, ""};
}

TFout LeesTijd(const std::string& tekst, TDateTime& t) {
  if (!LeesIsoTijd(tekst, t)) return {kGebruik, "bad time: " + tekst + " (expected e.g. 2027-01-01T00:00Z)"};
  return {kOk, ""};
}

// Requires p[i] and p[i + 1] to exist. TDateTime differences count days, so 3660 is the ten-year
// bound. An end equal to the start passes.
TFout LeesPeriode(const std::vector<std::string>& p, std::size_t i, TDateTime& van, TDateTime& tot) {
  TFout f = LeesTijd(p[i], van);
  if (f.code) return f;
  f = LeesTijd(p[i + 1], tot);
  if (f.code) return f;
  if (tot < van) return {kGebruik, "the end lies before the start: " + p[i + 1]};
  if (tot - van > 3660) return {kGebruik, "period longer than ten years"};
  return {kOk, ""};
}

TFout VerwachtArgumenten(const TOpties& o, std::size_t n, const char* vorm) {
  // posities also holds the command, so n arguments mean n + 1 positions: "info LOC" needs n = 1
  // and two positions.
  if (o.posities.size() != n + 1) return {kGebruik, std::string("usage: kelvaro-cli ") + vorm};
  return {kOk, ""};
}

}  // namespace kelvaro::cli
