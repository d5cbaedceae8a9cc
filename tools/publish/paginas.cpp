/*
 * Generates the demo HTML pages: an invented weather forecast per meteo area and three fixed
 * pages. Every page starts with HtmlKop's shared head, style and demo notice. The forecast draws
 * its values from a small pseudo-random generator seeded by the year, the day of the year and the
 * area name.
 */
#include "publish/paginas.h"

#include <algorithm>
#include <cstdio>

#include "publish/info.h"

namespace kelvaro::publish {

namespace {

// The title is inserted as given; the demo notice appears once as an HTML comment and once as a
// visible paragraph in three languages.
std::string HtmlKop(const std::string& titel) {
  return "<!DOCTYPE html>\n<html lang=\"nl\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + titel +
         "</title>\n<style>body{font-family:sans-serif;margin:12px;color:#123}"
         "table{border-collapse:collapse}td,th{border:1px solid #9ab;padding:3px 8px}"
         ".demo{background:#fee;border:1px solid #c66;padding:6px;margin:8px 0}</style>\n</head>\n<body>\n"
         "<!-- " +
         std::string(kDemoNotice) + " -->\n<p class=\"demo\">Demo data &mdash; illustrative, not for navigation. "
                                    "Demogegevens &mdash; niet voor navigatie. Demodaten &mdash; nicht zur Navigation.</p>\n";
}

}  // namespace

std::string MaakMeteoPagina(const std::string& gebied, std::time_t moment) {
  // A deterministic, plausible-looking forecast: the same area and day give the same page.
  struct tm lt {};
  localtime_r(&moment, &lt);
  // tm_yday is below 366, so year*400 + yday differs for every calendar day before mixing; the
  // local-time day picks the seed, not the UTC day.
  unsigned zaad = static_cast<unsigned>(lt.tm_year * 400 + lt.tm_yday) * 2654435761u;
  // Each byte of the area name is folded in, so the area also changes the seed.
  for (char c : gebied) zaad = zaad * 31 + static_cast<unsigned char>(c);
  auto volgende = [&zaad]() {
    // A shift-and-xor step: each call advances the state and returns it.
    zaad ^= zaad << 13, zaad ^= zaad >> 17, zaad ^= zaad << 5;
    return zaad;
  };
  static const char* richtingen[] = {"N", "NO", "O", "ZO", "Z", "ZW", "W", "NW"};
  static const char* weer[] = {"Zonnig", "Half bewolkt", "Bewolkt", "Buien", "Lichte regen", "Mist in de ochtend"};
  char datum[32];
  std::snprintf(datum, sizeof datum, "%02d-%02d-%04d", lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900);
  std::string s = HtmlKop("Weerbericht " + gebied);
  s += "<h2>Weerbericht " + gebied + "</h2>\n<p>Uitgegeven " + std::string(datum) + " (demo)</p>\n";
  s += "<table>\n<tr><th>Periode</th><th>Wind</th><th>Kracht (Bft)</th><th>Zicht</th><th>Weer</th></tr>\n";
  int r = static_cast<int>(volgende() % 8), kracht = 2 + static_cast<int>(volgende() % 4);
  const char* perioden[] = {"Vannacht", "Morgenochtend", "Morgenmiddag", "Morgenavond", "Overmorgen"};
  for (const char* per : perioden) {
    // Adds 7, 8 or 9 modulo 8, so the wind backs one point, holds, or veers one point; for
    // example, r=3 with a draw of 0 gives 2.
    r = (r + static_cast<int>(volgende() % 3) + 7) % 8;
    // The force moves by -1, 0 or +1 and stays within 1 to 7 Beaufort.
    kracht = std::clamp(kracht + static_cast<int>(volgende() % 3) - 1, 1, 7);
    const char* zicht = volgende() % 4 == 0 ? "matig, 2-5 km" : "goed, meer dan 10 km";
    s += std::string("<tr><td>") + per + "</td><td>" + richtingen[r] + "</td><td>" + std::to_string(kracht) + "</td><td>" +
         zicht + "</td><td>" + weer[volgende() % 6] + "</td></tr>\n";
  }
  s += "</table>\n<p>Gebied: " + gebied + ". Geen waarschuwingen van kracht (demo).</p>\n</body>\n</html>\n";
  return s;
}

// Any kind other than the two named ones gives the product page.
std::string MaakWebPagina(const std::string& soort) {
  if (soort == "handleiding") {
    return HtmlKop("Kelvaro handleiding") +
           "<h2>Kelvaro &ndash; handleiding</h2>\n<p>Kies een locatie op de kaart of in de lijsten, bekijk het getij, "
           "de passagetijden over ondieptes en onder bruggen, en de stroomkaarten.</p>\n</body>\n</html>\n";
  }
  if (soort == "melddiepte") {
    return HtmlKop("Diepte melden") +
           "<h2>Diepte melden</h2>\n<p>Op deze demo-server kunnen geen dieptes gemeld worden.</p>\n</body>\n</html>\n";
  }
  return HtmlKop("Kelvaro") +
         "<h2>Kelvaro</h2>\n<p>Getijden voor de Waddenzee, de Noordzeekust, de Schelde en de Duitse Bocht.</p>\n"
         "</body>\n</html>\n";
}

}  // namespace kelvaro::publish
