/*
 * Turns station records and three semicolon-separated location lists into INI-style catalogue
 * texts for stations, sublocations, shallows and bridges. LeesBronLijst splits a list into rows of
 * column/value pairs, LeesEntries checks the common keys of each row and builds ordered key lists,
 * and MaakCatalogi checks the stations, resolves each reference chain and writes each catalogue
 * with Kop and Sectie. IDs (compared in capitals) and names must be unique across all four
 * catalogues, because one pair of sets is shared through the nieuweID check. Every check stops at
 * the first error and leaves its message, usually prefixed "file:line: ", in fout when fout is
 * given.
 */
#include "publish/catalogues.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "publish/info.h"

namespace kelvaro::publish {

namespace {

// Returns void, so callers write "return ZetFout(...), false" to set the message and fail in one
// statement.
void ZetFout(std::string* fout, const std::string& tekst) {
  if (fout) *fout = tekst;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Keeps empty fields, so the field count always equals separators plus one: "a; b;" gives "a", "b"
// and "".
std::vector<std::string> Splits(const std::string& s, char sep) {
  std::vector<std::string> uit;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      uit.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  uit.push_back(Trim(cur));
  return uit;
}

std::string Getal(double v, int decimalen) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimalen, v);
  return buf;
}

// Accepts the text only if strtod consumes all of it and the value is finite, so "1.5x", "nan" and
// "inf" are rejected.
bool LeesGetal(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* eind = nullptr;
  v = std::strtod(s.c_str(), &eind);
  return eind && *eind == '\0' && std::isfinite(v);
}

// Besides needing the whole text to be digits, limits the value to the open range -100000..100000.
bool LeesGeheel(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* eind = nullptr;
  v = std::strtol(s.c_str(), &eind, 10);
  return eind && *eind == '\0' && v > -100000 && v < 100000;
}

// IDs double as file names (stations) and INI section names: capitals, digits and "_" only.
bool GeldigID(const std::string& id) {
  // The check uses the current C locale, so only plain capitals count unless the locale is
  // changed.
  if (id.empty() || id.size() > 32) return false;
  for (unsigned char c : id)
    if (!(std::isupper(c) || std::isdigit(c) || c == '_')) return false;
  return true;
}

std::string Hoofdletters(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A text that goes into an INI value must stay on one line and must not open a section.
bool GeldigeTekst(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

// Service area in degrees, inclusive at both ends; stations and list positions outside it are
// refused.
constexpr double kLatMin = 50.5, kLatMax = 56.0, kLonMin = 1.5, kLonMax = 10.5;

const char* kBronHandmatig = "Kelvaro demo, handmatig samengesteld - niet voor navigatie";

const std::vector<std::string>& AfleidingNamen() {
  static const std::vector<std::string> n = {"Geen", "TijdSchuif", "Van HwLW", "Van niveaus"};
  return n;
}

// Whole-number columns of the derived-location keys.
const std::set<std::string>& GeheleKolommen() {
  static const std::set<std::string> k = {"HW later", "LW later", "HW later 2-14", "HW later 8-20", "LW later 2-14",
                                          "LW later 8-20", "HW spring hoger", "HW doodtij hoger", "LW spring hoger",
                                          "LW doodtij hoger", "Tij later", "Diepte", "Brughoogte", "Prefix",
                                          "ReferentiePeil"};
  return k;
}

// One catalogue section: ID becomes the section name, Bestand and Regel only feed error messages,
// and Sleutels is written in vector order.
struct TEntry {
  std::string ID, Naam, Ref, Bestand;
  int Regel = 0;
  std::vector<std::pair<std::string, std::string>> Sleutels;  // in output order
};

// Writes "[ID]" on its own line, preceded by a blank line, followed by one key=value line per key.
std::string Sectie(const TEntry& e) {
  std::string s = "\n[" + e.ID + "]\n";
  for (const auto& [k, v] : e.Sleutels) s += k + "=" + v + "\n";
  return s;
}

std::string Kop(const std::string& type) {
  return "[ID]\nFileType=" + type + "\nDemo=" + std::string(kDemoNotice) + "\n";
}

// Reads one hand-made list into entries; checks the common keys.
bool LeesEntries(const fs::path& pad, bool metAfleiding, std::vector<TEntry>& uit, std::string* fout) {
  std::vector<TBronRegel> regels;
  if (!LeesBronLijst(pad, regels, fout)) return false;
  const std::string naam = pad.filename().string();
  for (const auto& r : regels) {
    const std::string waar = naam + ":" + std::to_string(r.Regel) + ": ";
    TEntry e;
    e.ID = r.Waarde("ID");
    e.Naam = r.Waarde("Naam");
    e.Ref = r.Waarde("Reflocatie");
    e.Bestand = naam;
    e.Regel = r.Regel;
    if (!GeldigID(e.ID)) return ZetFout(fout, waar + "bad ID '" + e.ID + "'"), false;
    if (e.Naam.empty()) return ZetFout(fout, waar + "no name"), false;
    if (e.Ref.empty()) return ZetFout(fout, waar + "no Reflocatie"), false;
    double lat = 0, lon = 0;
    // Both coordinates must parse and lie inside the service area; the parsed values are reused
    // below to rewrite Lat and Lon.
    if (!LeesGetal(r.Waarde("Lat"), lat) || !LeesGetal(r.Waarde("Lon"), lon) || lat < kLatMin || lat > kLatMax ||
        lon < kLonMin || lon > kLonMax)
      return ZetFout(fout, waar + "position missing or outside the service area"), false;
    for (const auto& [k, v] : r.Velden) {
      // Empty cells are dropped entirely, so an empty column never produces a key, and ID is kept
      // out because it becomes the section name.
      if (v.empty() || k == "ID") continue;
      if (!GeldigeTekst(v)) return ZetFout(fout, waar + "line break in " + k), false;
      if (GeheleKolommen().count(k)) {
        long n = 0;
        if (!LeesGeheel(v, n)) return ZetFout(fout, waar + k + " is not a whole number: " + v), false;
        if (k == "Prefix" && n != 0 && n != 1) return ZetFout(fout, waar + "Prefix must be 0 or 1"), false;
        // Prefix 0 is left out of the output; only Prefix=1 is written.
        if (k == "Prefix" && n == 0) continue;
      }
      if (k == "Afleiding") {
        // Lists read without derivation drop the Afleiding key without checking it.
        if (!metAfleiding) continue;
        bool bekend = false;
        for (const auto& a : AfleidingNamen()) bekend = bekend || a == v;
        if (!bekend) return ZetFout(fout, waar + "unknown Afleiding '" + v + "'"), false;
      }
      if (k == "Lat" || k == "Lon") {
        // Coordinates are rewritten with four decimals, for example "53.4" becomes "53.4000".
        e.Sleutels.emplace_back(k, Getal(k == "Lat" ? lat : lon, 4));
        continue;
      }
      e.Sleutels.emplace_back(k, v);
    }
    // Adds a default Datum only when the list gave none; a non-empty Datum was already copied, so
    // the key never appears twice.
    if (r.Waarde("Datum").empty()) e.Sleutels.emplace_back("Datum", "2026");
    e.Sleutels.emplace_back("Bron", kBronHandmatig);
    uit.push_back(std::move(e));
  }
  return true;
}

std::string Sleutel(const TEntry& e, const std::string& k) {
  for (const auto& [kk, v] : e.Sleutels)
    if (kk == k) return v;
  return {};
}

// Replaces the first key with that name in place, keeping its position; a new key goes to the end.
void ZetSleutel(TEntry& e, const std::string& k, const std::string& v) {
  for (auto& [kk, vv] : e.Sleutels)
    if (kk == k) {
      vv = v;
      return;
    }
  e.Sleutels.emplace_back(k, v);
}

}  // namespace

std::string TBronRegel::Waarde(const std::string& kolom) const {
  for (const auto& [k, v] : Velden)
    if (k == kolom) return v;
  return {};
}

bool LeesBronLijst(const fs::path& pad, std::vector<TBronRegel>& regels, std::string* fout) {
  regels.clear();
  std::ifstream in(pad, std::ios::binary);
  if (!in) return ZetFout(fout, "cannot open " + pad.string()), false;
  std::string regel;
  std::vector<std::string> kolommen;
  int nr = 0;
  while (std::getline(in, regel)) {
    ++nr;
    // A three-byte prefix at the start of the first line is removed before trimming.
    if (nr == 1 && regel.rfind("\xEF\xBB\xBF", 0) == 0) regel.erase(0, 3);
    const std::string t = Trim(regel);
    if (t.empty() || t[0] == '#') continue;
    auto velden = Splits(t, ';');
    // The first non-empty, non-comment line is the column line; later lines are data rows that
    // must have exactly as many fields.
    if (kolommen.empty()) {
      kolommen = velden;
      std::set<std::string> gezien;
      for (const auto& k : kolommen)
        if (k.empty() || !gezien.insert(k).second)
          return ZetFout(fout, pad.string() + ":" + std::to_string(nr) + ": empty or repeated column name"), false;
      continue;
    }
    if (velden.size() != kolommen.size())
      return ZetFout(fout, pad.string() + ":" + std::to_string(nr) + ": " + std::to_string(velden.size()) +
                               " fields, expected " + std::to_string(kolommen.size())),
             false;
    TBronRegel r;
    r.Regel = nr;
    for (size_t i = 0; i < kolommen.size(); ++i) r.Velden.emplace_back(kolommen[i], velden[i]);
    regels.push_back(std::move(r));
  }
  // A file with only blank or comment lines fails here.
  if (kolommen.empty()) return ZetFout(fout, pad.string() + ": no column line"), false;
  return true;
}

double SpringNaMaan(const kelvaro::TStationRecord& station) {
  const kelvaro::THarmonischeComponent *m2 = nullptr, *s2 = nullptr;
  for (const auto& c : station.Componenten) {
    if (c.Naam == "M2") m2 = &c;
    if (c.Naam == "S2") s2 = &c;
  }
  // Without both M2 and S2 the fixed value 2.5 days is returned.
  if (!m2 || !s2) return 2.5;
  // The phase lag difference divided by the difference of the speeds (30 - 28.9841 deg/h).
  double verschil = std::fmod(s2->Fase - m2->Fase, 360.0);
  if (verschil < 0) verschil += 360.0;
  // Example: a phase difference of 30 degrees gives 30 / 1.0159 / 24, about 1.23 days; 300 degrees
  // gives about 12.30 days, which the next line turns into 12.30 - 14.765, about -2.46.
  const double dagen = verschil / (30.0 - 28.9841042) / 24.0;
  // More than half a spring-neap cycle: spring tide comes before the moon phase.
  return dagen > 7.38 ? dagen - 14.765 : dagen;
}

bool MaakCatalogi(const std::vector<kelvaro::TStationRecord>& stations, const fs::path& locatieMap, TCatalogi& uit,
                  std::string* fout) {
  // The output is reset first, so after a failure it holds only what was built before the error.
  uit = TCatalogi{};
  std::map<std::string, const kelvaro::TStationRecord*> stationPerID;
  std::set<std::string> ids, namen;
  auto nieuweID = [&](const std::string& id, const std::string& naam, const std::string& waar) {
    // IDs are compared in capitals, names exactly as written.
    if (!ids.insert(Hoofdletters(id)).second) return ZetFout(fout, waar + "ID " + id + " used twice"), false;
    if (!namen.insert(naam).second) return ZetFout(fout, waar + "name '" + naam + "' used twice"), false;
    return true;
  };

  // Stations.
  std::string s = Kop("Stations");
  for (const auto& st : stations) {
    if (!GeldigID(st.ID)) return ZetFout(fout, "station ID '" + st.ID + "' is not a plain name"), false;
    if (!GeldigeTekst(st.Naam) || st.Naam.empty()) return ZetFout(fout, "station " + st.ID + " has a bad name"), false;
    if (!nieuweID(st.ID, st.Naam, "stations: ")) return false;
    if (st.Lat < kLatMin || st.Lat > kLatMax || st.Lon < kLonMin || st.Lon > kLonMax)
      return ZetFout(fout, "station " + st.ID + " lies outside the service area"), false;
    // Points into the caller's station vector, which must not change while this function runs.
    stationPerID[st.ID] = &st;
    TEntry e;
    e.ID = st.ID;
    e.Sleutels = {{"Naam", st.Naam},
                  {"Lat", Getal(st.Lat, 5)},
                  {"Lon", Getal(st.Lon, 5)},
                  {"Area", st.Land.empty() ? "--" : st.Land},
                  {"Datum", "2026"},
                  {"Bron", "TICON-4 via Neaps tide database (CC BY 4.0), bewerkt - demo"},
                  {"Toelichting",
                   "Demogegevens, niet voor navigatie. Astronomisch getij berekend uit harmonische constanten "
                   "(Hart-Davis, Dettmering, Seitz 2025, TICON-4, doi 10.17882/109129)."},
                  {"AltRef", std::to_string(st.AltRef)},
                  {"AltRefNaam", st.AltRefNaam.empty() ? "LAT" : st.AltRefNaam},
                  {"Actuals", st.Actuals ? "JA" : "NEE"}};
    // Written with one decimal and a comma as separator, for example "1.2" becomes "1,2".
    std::string springtij = Getal(SpringNaMaan(st), 1);
    for (auto& c : springtij)
      if (c == '.') c = ',';
    e.Sleutels.emplace_back("Springtij-later", springtij);
    s += Sectie(e);
    ++uit.AantalStations;
  }
  uit.Stations = s;
  // Checked after the station catalogue is built, so on this error uit.Stations is already filled.
  if (!stationPerID.count("EEMSHVN") || !stationPerID.count("LAUWOG"))
    return ZetFout(fout, "the stations EEMSHVN and LAUWOG are required"), false;

  // Derived locations: every chain must end at a station.
  std::vector<TEntry> sub, ond, brug;
  if (!LeesEntries(locatieMap / "sublocaties.csv", true, sub, fout)) return false;
  if (!LeesEntries(locatieMap / "ondieptes.csv", true, ond, fout)) return false;
  if (!LeesEntries(locatieMap / "bruggen.csv", true, brug, fout)) return false;
  std::map<std::string, const TEntry*> subPerID;
  // All sublocation IDs are registered before any chain is followed, so a sublocation may refer to
  // one listed further down the file.
  for (const auto& e : sub) {
    if (!nieuweID(e.ID, e.Naam, e.Bestand + ":" + std::to_string(e.Regel) + ": ")) return false;
    subPerID[e.ID] = &e;
  }
  // The station a reference chain ends at; null on an unknown link or a loop.
  auto eindStation = [&](std::string ref, std::string& reden) -> const kelvaro::TStationRecord* {
    // Station IDs are looked up first on each step. Example: A refers to B and B refers to A; A
    // and B are stored as visited, and reaching A again reports the loop.
    std::set<std::string> bezocht;
    while (true) {
      if (auto it = stationPerID.find(ref); it != stationPerID.end()) return it->second;
      auto it = subPerID.find(ref);
      if (it == subPerID.end()) {
        reden = "unknown reference " + ref;
        return nullptr;
      }
      if (!bezocht.insert(ref).second) {
        reden = "reference loop through " + ref;
        return nullptr;
      }
      ref = it->second->Ref;
    }
  };
  // Each sublocation chain is resolved once so that an unknown reference or loop fails before any
  // output is written.
  for (const auto& e : sub) {
    std::string reden;
    if (!eindStation(e.Ref, reden)) return ZetFout(fout, e.Bestand + ":" + std::to_string(e.Regel) + ": " + reden), false;
  }
  auto controleer = [&](std::vector<TEntry>& lijst) {
    for (auto& e : lijst) {
      const std::string waar = e.Bestand + ":" + std::to_string(e.Regel) + ": ";
      // Shallows and bridges join the same ID and name sets, so they cannot reuse a station or
      // sublocation ID or name.
      if (!nieuweID(e.ID, e.Naam, waar)) return false;
      std::string reden;
      const auto* st = eindStation(e.Ref, reden);
      if (!st) return ZetFout(fout, waar + reden), false;
      // Shallows and bridges carry the area of the station their chain ends at.
      if (Sleutel(e, "Area").empty()) e.Sleutels.insert(e.Sleutels.begin() + 3, {"Area", st->Land});
    }
    return true;
  };
  if (!controleer(ond) || !controleer(brug)) return false;

  s = Kop("Sublocaties");
  for (const auto& e : sub) s += Sectie(e);
  uit.Sublocaties = s;
  uit.AantalSublocaties = sub.size();

  // Shallows: the program computes with depths below NAP. A depth sounded against LAT is
  // converted with the chart datum of the chain's station; the sounding itself stays in the note.
  s = Kop("Ondieptes");
  for (auto& e : ond) {
    // The datum column is compared in capitals and then removed, so it never reaches the output.
    const std::string datum = Hoofdletters(Sleutel(e, "Diepte t.o.v."));
    std::vector<std::pair<std::string, std::string>> sleutels;
    for (auto& kv : e.Sleutels)
      if (kv.first != "Diepte t.o.v.") sleutels.push_back(kv);
    e.Sleutels = sleutels;
    const std::string diepte = Sleutel(e, "Diepte");
    // Diepte was checked as a whole number in LeesEntries, so strtol below reads all of it.
    if (diepte.empty()) return ZetFout(fout, e.Bestand + ":" + std::to_string(e.Regel) + ": no Diepte"), false;
    // Example: a sounding of 250 cm below LAT at a chain station with AltRef 180 is written as
    // Diepte 70, and the 250 goes into the note.
    if (datum == "LAT") {
      std::string reden;
      const auto* st = eindStation(e.Ref, reden);
      const long d = std::strtol(diepte.c_str(), nullptr, 10);
      ZetSleutel(e, "Diepte", std::to_string(d - st->AltRef));
      // The note is written in German for stations with Land "DE" and in Dutch for all others, and
      // is appended after any existing Toelichting.
      const bool duits = st->Land == "DE";
      const std::string noot = duits ? "Gelotet " + std::to_string(d) + " cm unter LAT." :
                                       "Gelood " + std::to_string(d) + " cm onder LAT.";
      const std::string oud = Sleutel(e, "Toelichting");
      ZetSleutel(e, "Toelichting", oud.empty() ? noot : oud + " " + noot);
    } else if (!datum.empty() && datum != "NAP") {
      return ZetFout(fout, e.Bestand + ":" + std::to_string(e.Regel) + ": depth datum must be NAP or LAT"), false;
    }
    // Written for every shallow, whatever datum it was given, since only NAP and LAT pass.
    ZetSleutel(e, "Ref niveau diepte", "NAP");
    s += Sectie(e);
  }
  uit.Ondieptes = s;
  uit.AantalOndieptes = ond.size();

  s = Kop("Bruggen");
  for (auto& e : brug) {
    if (Sleutel(e, "Brughoogte").empty())
      return ZetFout(fout, e.Bestand + ":" + std::to_string(e.Regel) + ": no Brughoogte"), false;
    // An empty bridge datum is accepted and written as NAP; any other value than NAP fails.
    const std::string ref = Hoofdletters(Sleutel(e, "Ref niveau brug"));
    if (!ref.empty() && ref != "NAP")
      return ZetFout(fout, e.Bestand + ":" + std::to_string(e.Regel) + ": bridge heights must be against NAP"), false;
    ZetSleutel(e, "Ref niveau brug", "NAP");
    s += Sectie(e);
  }
  uit.Bruggen = s;
  uit.AantalBruggen = brug.size();
  return true;
}

}  // namespace kelvaro::publish
