#include "cli.h"
#include "cli_chart.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Doorvaart.h"
#include "model/svc_ModelVoorkeuren.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "sync/svc_StartDownloads.h"
#ifdef KELVARO_MET_GRAFIEK
#include "graphs/obj_Graph.h"
#include "render/qt_scene_painter.h"
#endif

namespace kelvaro::cli {

namespace {

// ---------------------------------------------------------------------------------------
// Messages of the model: printed on stderr; a termination is remembered, never an exit
// from inside library code.

std::atomic<bool> gBeeindigd{false};
std::atomic<int> gFouten{0};  // error messages of the model (msError)

class TCliDialoog : public IMessageDialog {
 public:
  bool ShowModal(const std::string& tekst, TMessageSeverity ernst) override {
    Toon(tekst, ernst);
    if (ernst == msTermination) gBeeindigd = true;
    if (ernst == msError) ++gFouten;
    return true;
  }
  void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) override {
    Toon(tekst, ernst);
    if (ernst == msError) ++gFouten;
  }
  void EndProgram() override { gBeeindigd = true; }

 private:
  static void Toon(std::string tekst, TMessageSeverity ernst) {
    static const char* const soort[] = {"info", "warning", "error", "error"};
    for (char& c : tekst)
      if (c == '\r' || c == '\n') c = ' ';
    const int s = (ernst >= msInformative && ernst <= msTermination) ? ernst : 0;
    std::fprintf(stderr, "kelvaro-cli: %s: %s\n", soort[s], tekst.c_str());
    std::fflush(stderr);
  }
};

struct TFout {
  int code;
  std::string tekst;
};

// ---------------------------------------------------------------------------------------
// Options

enum class TFormaat { Text, Json, Csv, Ical };

struct TOpties {
  std::string dataMap;
  std::string taal;  // empty: the system's
  bool isNAP = false;
  TSoortGrafiek grafiek = sgCombi;
  int verhoging = 0;
  int diepgang = 70, kielspeling = 0, masthoogte = 600, mastspeling = 100;
  TFormaat formaat = TFormaat::Text;
  std::string soort;  // locations --kind
  bool heeftNabij = false;
  TLatLon nabij;
  std::string filter;
  int stapMinuten = 10;
  std::string op;  // now --at
  std::string infoUrl;  // sync --info-url
  int breedte = 1200, hoogte = 500;  // graph --size
  std::string uitBestand;  // graph --out
  std::vector<std::string> posities;
};

const char* kGebruikTekst =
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
    "  graph LOC FROM TO --out FILE.png|.svg|.pdf [--size WxH]\n"
    "  chart AREA [--at TIME] [--info-url URL]   (AREA: 0-9 or a folder name such as NL_Wad_W)\n"
    "options: --data-dir DIR  --lang NL|EN|DE  --datum nap|chart\n"
    "         --graph astro|verhoogd|actueel|combi  --surge CM  --draught CM  --keel CM\n"
    "         --mast CM  --mast-clearance CM  --format text|json\n"
    "times: ISO 8601, e.g. 2027-01-01T00:00Z or 2027-01-01T01:00+01:00 (no offset: local time)\n";

bool LeesGeheel(const std::string& s, long min, long max, int& uit) {
  if (s.empty()) return false;
  char* eind = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &eind, 10);
  if (errno != 0 || *eind != '\0' || v < min || v > max) return false;
  uit = static_cast<int>(v);
  return true;
}

bool LeesDecimaal(const std::string& s, double& uit) {
  if (s.empty()) return false;
  char* eind = nullptr;
  const double v = std::strtod(s.c_str(), &eind);
  if (*eind != '\0' || !std::isfinite(v)) return false;
  uit = v;
  return true;
}

TFout LeesOpties(const std::vector<std::string>& args, TOpties& o) {
  static const char* const metWaarde[] = {"--data-dir", "--lang", "--datum", "--graph", "--surge", "--draught",
                                          "--keel", "--mast", "--mast-clearance", "--format", "--kind",
                                          "--near", "--filter", "--step", "--at", "--info-url",
                                          "--size", "--out"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a.size() < 2 || a.rfind("--", 0) != 0) {
      o.posities.push_back(a);
      continue;
    }
    if (a == "--") {
      for (++i; i < args.size(); ++i) o.posities.push_back(args[i]);
      break;
    }
    std::string waarde;
    bool heeftWaarde = false;
    if (const auto is = a.find('='); is != std::string::npos) {
      waarde = a.substr(is + 1);
      a = a.substr(0, is);
      heeftWaarde = true;
    }
    if (a == "--help") return {kGebruik, ""};
    if (std::find(std::begin(metWaarde), std::end(metWaarde), a) == std::end(metWaarde))
      return {kGebruik, "unknown option: " + a};
    if (!heeftWaarde) {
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
      if (waarde != "station" && waarde != "sublocatie" && waarde != "ondiepte" && waarde != "brug") return slecht();
      o.soort = waarde;
    } else if (a == "--near") {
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
      const auto x = waarde.find('x');
      if (x == std::string::npos || !LeesGeheel(waarde.substr(0, x), 100, 8000, o.breedte) ||
          !LeesGeheel(waarde.substr(x + 1), 100, 8000, o.hoogte))
        return slecht();
    } else if (a == "--out") {
      if (waarde.empty()) return slecht();
      o.uitBestand = waarde;
    }
  }
  return {kOk, ""};
}

// ---------------------------------------------------------------------------------------
// Texts

TDateTime OpMinuut(TDateTime t) { return std::round(t * 1440.0) / 1440.0; }

std::string IsoUtc(TDateTime t) { return UtcIsoTekst(OpMinuut(t)); }

// Local time with its offset: "2027-01-01T04:04+01:00".
std::string IsoLokaal(TDateTime utc) {
  utc = OpMinuut(utc);
  const int off = LokaleOffsetMinuten(utc);
  const TDateTime lok = utc + off * kMinuut;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60);
  return FormatDatumTijd("yyyy-mm-dd", lok) + "T" + FormatDatumTijd("hh:nn", lok) + buf;
}

std::string LokaleTekst(TDateTime utc) { return FormatDatumTijd("dd-mm-yyyy hh:nn", UtcNaarLokaal(OpMinuut(utc))); }

const char* SoortNaam(TKvObjectType s) {
  switch (s) {
    case otStation: return "station";
    case otSublocatie: return "sublocatie";
    case otOndiepte: return "ondiepte";
    case otBrug: return "brug";
    default: return "";
  }
}

std::string SoortTekst(TKvObjectType s) {
  switch (s) {
    case otStation: return KiesTekst("getijstation", "tide station", "Gezeitenstation");
    case otSublocatie: return KiesTekst("afgeleide locatie", "derived location", "abgeleiteter Ort");
    case otOndiepte: return KiesTekst("ondiepte", "shallow", "Untiefe");
    case otBrug: return KiesTekst("brug", "bridge", "Br\xC3\xBC""cke");
    default: return "";
  }
}

std::string JsonGetal(double v) {
  if (!std::isfinite(v)) return "null";
  std::ostringstream s;
  s << std::setprecision(7) << v;
  return s.str();
}

std::string JsonNiveau(int v) { return v == kOnbekendNiveau ? "null" : std::to_string(v); }
std::string TekstNiveau(int v) { return v == kOnbekendNiveau ? "--" : std::to_string(v); }

// A value in cm that may be not known (kNietOpgegeven): null / "--".
std::string JsonCm(int32_t v) { return v == kNietOpgegeven ? "null" : std::to_string(v); }
std::string TekstCm(int32_t v) { return v == kNietOpgegeven ? "--" : std::to_string(v); }

std::string Kleine(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// ---------------------------------------------------------------------------------------
// The model

class TSessie {
 public:
  explicit TSessie(const TOpties& o) : fOpties(o) {}

  TFout Open() {
    if (!fOpties.dataMap.empty()) {
      if (!MapBestaat(fOpties.dataMap)) return {kFout, "data directory not found: " + fOpties.dataMap};
      ZetDataDirectory(fOpties.dataMap);
    } else if (!MapBestaat(DataDirectoryPad())) {  // not created: only looked at
      return {kFout, "data directory not found: " + DataDirectoryPad()};
    }
    if (!BestandBestaat(ObjectBestandsPad(otStation)))
      return {kFout, "not a Kelvaro data directory (no Stations.kvi): " + DataDirectory()};
    // The model reads the datum, graph kind and surge of the options, not a settings file.
    auto voorkeuren = std::make_shared<TVasteVoorkeuren>();
    voorkeuren->NAP = fOpties.isNAP;
    voorkeuren->Soort = fOpties.grafiek;
    voorkeuren->Verhoging = fOpties.verhoging;
    ZetModelVoorkeuren(voorkeuren);
    fLoc = std::make_unique<TLocatieInfo>(false, true);
    if (gBeeindigd) return {kFout, "the data directory cannot be used: " + DataDirectory()};
    fLoc->SetIsNAP(fOpties.isNAP);
    fLoc->SetVerhoging(static_cast<int16_t>(fOpties.verhoging));
    return {kOk, ""};
  }

  TLocatieInfo& Loc() { return *fLoc; }

  std::vector<TKelvaroObject*> Catalogi() {
    return {&fLoc->Station(), &fLoc->SubLocatie(), &fLoc->Ondiepte(), &fLoc->Brug()};
  }

  // Selects LOC given as an ID (any case) or an exact name.
  TFout Kies(const std::string& loc) {
    std::string id;
    for (TKelvaroObject* c : Catalogi())
      if (c->IdExists(loc)) {
        id = c->ZoekObjectInfo(loc)->ID;
        break;
      }
    if (id.empty())
      for (TKelvaroObject* c : Catalogi())
        if (c->Exists(loc)) {
          id = c->GetObjectID(loc);
          break;
        }
    if (id.empty()) return {kFout, "unknown location: " + loc};
    const int fouten = gFouten;
    fLoc->SetLocatieID(id);
    // A broken catalogue entry (its message is on stderr): the fallback station's tide
    // would be printed under this location's name.
    if (gFouten != fouten) return {kFout, "location cannot be used: " + loc};
    if (gBeeindigd) return {kFout, "no tide data for location: " + loc};
    fLoc->SetSoortGrafiek(fOpties.grafiek);
    return {kOk, ""};
  }

 private:
  const TOpties& fOpties;
  std::unique_ptr<TLocatieInfo> fLoc;
};

TFout LeesTijd(const std::string& tekst, TDateTime& t) {
  if (!LeesIsoTijd(tekst, t)) return {kGebruik, "bad time: " + tekst + " (expected e.g. 2027-01-01T00:00Z)"};
  return {kOk, ""};
}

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
  if (o.posities.size() != n + 1) return {kGebruik, std::string("usage: kelvaro-cli ") + vorm};
  return {kOk, ""};
}

// The location's HW and LW from van to tot (both included), in time order.
std::vector<TExtreemInfo> Extremen(TLocatieInfo& loc, TDateTime van, TDateTime tot) {
  std::vector<TExtreemInfo> uit;
  TDateTime t = van - 2 * kSeconde;
  for (int n = 0; n < 200000; ++n) {
    const TExtreemInfo e = loc.ExtreemNa(t);
    if (!(e.Tijdstip > t) || e.Tijdstip > tot + 0.5 * kSeconde) break;
    if (e.Tijdstip >= van - 0.5 * kSeconde) uit.push_back(e);
    t = e.Tijdstip;
  }
  return uit;
}

// ---------------------------------------------------------------------------------------
// Commands

int Locaties(TSessie& s, const TOpties& o, std::ostream& uit) {
  TObjectLijst lijst;
  for (TKelvaroObject* c : s.Catalogi()) {
    if (!o.soort.empty() && o.soort != SoortNaam(c->KvObjectType())) continue;
    if (o.heeftNabij)
      c->ObjectLijstOpAfstand(o.nabij, lijst);
    else
      c->ObjectLijstAlphabetisch(lijst);
  }
  if (!o.filter.empty()) {
    const std::string f = Kleine(o.filter);
    lijst.erase(std::remove_if(lijst.begin(), lijst.end(),
                               [&](const TObjectInfo& e) {
                                 return Kleine(e.Naam).find(f) == std::string::npos &&
                                        Kleine(e.ID).find(f) == std::string::npos;
                               }),
                lijst.end());
  }
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    bool eerste = true;
    for (const TObjectInfo& e : lijst) {
      uit << (eerste ? "\n" : ",\n") << "  {\"id\":" << JsonTekst(e.ID) << ",\"name\":" << JsonTekst(e.Naam)
          << ",\"kind\":\"" << SoortNaam(e.ObjectType) << "\",\"lat\":" << JsonGetal(e.Position.PosLat)
          << ",\"lon\":" << JsonGetal(e.Position.PosLon) << ",\"area\":" << JsonTekst(e.Area)
          << ",\"distance_m\":" << (o.heeftNabij ? std::to_string(e.Afstand) : std::string("null")) << "}";
      eerste = false;
    }
    uit << (lijst.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  for (const TObjectInfo& e : lijst) {
    uit << std::left << std::setw(14) << e.ID << " " << (e.Prefixed ? "* " : "") << e.Naam << "  ("
        << SoortTekst(e.ObjectType) << ", " << e.Area;
    if (o.heeftNabij) uit << ", " << std::fixed << std::setprecision(1) << e.Afstand / 1000.0 << " km";
    uit << ")\n";
  }
  return kOk;
}

int Info(TSessie& s, const TOpties& o, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  TKelvaroObject& c = l.Locatie();
  const TKvObjectType soort = l.LocatieType();
  const int diepte = soort == otOndiepte ? l.DiepteLoding() : kNietOpgegeven;
  const int brug = soort == otBrug ? l.Brughoogte() : kNietOpgegeven;
  const bool heeftDiepte = diepte != kNietOpgegeven && c.DiepteLoding() != kNietOpgegeven;
  const bool heeftBrug = brug != kNietOpgegeven && c.BrugHoogte() != kNietOpgegeven;
  const int32_t minNiveau = MinimumNiveauOndiepte(diepte, o.diepgang, o.kielspeling);
  const int32_t maxNiveau = MaximumNiveauBrug(brug, o.masthoogte, o.mastspeling);
  const int minuten[] = {
      static_cast<int>(std::lround(l.LaterHW2() * 1440)), static_cast<int>(std::lround(l.LaterHW8() * 1440)),
      static_cast<int>(std::lround(l.LaterLW2() * 1440)), static_cast<int>(std::lround(l.LaterLW8() * 1440))};
  const int tijLater = static_cast<int>(std::lround(l.TijLater() * 1440));
  if (o.formaat == TFormaat::Json) {
    uit << "{\n";
    uit << "  \"id\": " << JsonTekst(l.LocatieID()) << ",\n";
    uit << "  \"name\": " << JsonTekst(l.LocatieNaam()) << ",\n";
    uit << "  \"kind\": \"" << SoortNaam(soort) << "\",\n";
    uit << "  \"lat\": " << JsonGetal(l.Position().PosLat) << ",\n";
    uit << "  \"lon\": " << JsonGetal(l.Position().PosLon) << ",\n";
    uit << "  \"lat_text\": " << JsonTekst(l.PosLatS()) << ",\n";
    uit << "  \"lon_text\": " << JsonTekst(l.PosLonS()) << ",\n";
    uit << "  \"area\": " << JsonTekst(c.Area()) << ",\n";
    uit << "  \"station_id\": " << JsonTekst(l.GetijdestationID()) << ",\n";
    uit << "  \"station_name\": " << JsonTekst(l.Getijdestation()) << ",\n";
    uit << "  \"reference_location\": " << JsonTekst(l.RefLocatie()) << ",\n";
    uit << "  \"reference_level\": " << JsonTekst(l.RefNiveauNaam()) << ",\n";
    uit << "  \"chart_datum_name\": " << JsonTekst(l.AltRefNiveauNaam()) << ",\n";
    uit << "  \"chart_datum_nap_cm\": "
        << (l.AltRefVerschilMetNAP() == kNietOpgegeven ? std::string("null") : std::to_string(l.AltRefVerschilMetNAP()))
        << ",\n";
    uit << "  \"level_offset_cm\": " << l.VerschilMetNAP() << ",\n";
    uit << "  \"derivation\": " << JsonTekst(AfleidingNaam(l.Afleidingsoort())) << ",\n";
    uit << "  \"derived\": " << (l.IsAfgeleid() ? "true" : "false") << ",\n";
    uit << "  \"hw_later_2_14_min\": " << minuten[0] << ",\n";
    uit << "  \"hw_later_8_20_min\": " << minuten[1] << ",\n";
    uit << "  \"lw_later_2_14_min\": " << minuten[2] << ",\n";
    uit << "  \"lw_later_8_20_min\": " << minuten[3] << ",\n";
    uit << "  \"hw_spring_higher_cm\": " << l.HogerHWs() << ",\n";
    uit << "  \"hw_neap_higher_cm\": " << l.HogerHWn() << ",\n";
    uit << "  \"lw_spring_higher_cm\": " << l.HogerLWs() << ",\n";
    uit << "  \"lw_neap_higher_cm\": " << l.HogerLWn() << ",\n";
    uit << "  \"tide_later_min\": " << tijLater << ",\n";
    uit << "  \"hw_text\": " << JsonTekst(l.TijLaterTekst(seHW)) << ",\n";
    uit << "  \"lw_text\": " << JsonTekst(l.TijLaterTekst(seLW)) << ",\n";
    uit << "  \"warning\": " << JsonTekst(l.Waarschuwing()) << ",\n";
    uit << "  \"note\": " << JsonTekst(l.Toelichting()) << ",\n";
    uit << "  \"date\": " << JsonTekst(l.ObjectDatum()) << ",\n";
    uit << "  \"source\": " << JsonTekst(l.ObjectBron()) << ",\n";
    uit << "  \"depth_cm\": " << (heeftDiepte ? std::to_string(diepte) : "null") << ",\n";
    uit << "  \"min_level_to_pass_cm\": " << JsonCm(heeftDiepte ? minNiveau : kNietOpgegeven) << ",\n";
    uit << "  \"bridge_clearance_cm\": " << (heeftBrug ? std::to_string(brug) : "null") << ",\n";
    uit << "  \"max_level_to_pass_cm\": " << JsonCm(heeftBrug ? maxNiveau : kNietOpgegeven) << ",\n";
    uit << "  \"actual_levels\": " << (l.ExpectedAvailable() ? "true" : "false") << ",\n";
    uit << "  \"data_from\": \"" << IsoUtc(l.TijdBegin()) << "\",\n";
    uit << "  \"data_to\": \"" << IsoUtc(l.TijdEind()) << "\"\n";
    uit << "}\n";
    return kOk;
  }
  auto regel = [&](const std::string& label, const std::string& waarde) {
    if (!waarde.empty()) uit << std::left << std::setw(22) << label << " " << waarde << "\n";
  };
  regel(KiesTekst("Locatie", "Location", "Ort"), l.LocatieNaam() + " (" + l.LocatieID() + ")");
  regel(KiesTekst("Soort", "Kind", "Art"), SoortTekst(soort) + ", " + l.SoortLocatie());
  regel(KiesTekst("Positie", "Position", "Position"), l.PositionStr());
  if (l.AltRefVerschilMetNAP() == kNietOpgegeven)
    regel(KiesTekst("Referentieniveau", "Reference level", "Bezugsniveau"), l.RefNiveauNaam());
  else
    regel(KiesTekst("Referentieniveau", "Reference level", "Bezugsniveau"),
          l.RefNiveauNaam() + " (" + l.AltRefNiveauNaam() + " = NAP " + TekstMetTeken(l.AltRefVerschilMetNAP(), "0") +
              " cm)");
  regel(KiesTekst("Afleiding", "Derivation", "Ableitung"), AfleidingNaam(l.Afleidingsoort()));
  if (!l.IsStation()) {
    regel("", l.TijLaterTekst(seHW));
    regel("", l.TijLaterTekst(seLW));
    std::ostringstream v;
    v << "HW " << TekstMetTeken(l.HogerHWs(), "0") << "/" << TekstMetTeken(l.HogerHWn(), "0") << " cm, LW "
      << TekstMetTeken(l.HogerLWs(), "0") << "/" << TekstMetTeken(l.HogerLWn(), "0") << " cm";
    regel(KiesTekst("Hoogteverschil (s/d)", "Height diff. (s/n)", "H\xC3\xB6henunterschied"), v.str());
  }
  regel(KiesTekst("Referentielocatie", "Reference location", "Bezugsort"), l.RefLocatie());
  regel(KiesTekst("Getijstation", "Tide station", "Gezeitenstation"), l.Getijdestation());
  if (heeftDiepte) {
    regel(KiesTekst("Diepte", "Depth", "Tiefe"), std::to_string(diepte) + " cm " + l.RefNiveauNaam());
    regel(KiesTekst("Doorvaart vanaf", "Passage from", "Durchfahrt ab"), TekstCm(minNiveau) + " cm " + l.RefNiveauNaam());
  }
  if (heeftBrug) {
    regel(KiesTekst("Brughoogte", "Bridge clearance", "Br\xC3\xBC""ckenh\xC3\xB6he"),
          std::to_string(brug) + " cm " + l.RefNiveauNaam());
    regel(KiesTekst("Doorvaart tot", "Passage up to", "Durchfahrt bis"), TekstCm(maxNiveau) + " cm " + l.RefNiveauNaam());
  }
  regel(KiesTekst("Waarschuwing", "Warning", "Warnung"), l.Waarschuwing());
  std::string noot = VervangScheidingen(l.Toelichting());
  noot.erase(std::remove(noot.begin(), noot.end(), '\r'), noot.end());
  for (std::size_t p = noot.find('\n'); p != std::string::npos; p = noot.find('\n', p + 24))
    noot.insert(p + 1, std::string(23, ' '));
  regel(KiesTekst("Toelichting", "Note", "Erl\xC3\xA4uterung"), noot);
  regel(KiesTekst("Datum", "Date", "Datum"), l.ObjectDatum());
  regel(KiesTekst("Bron", "Source", "Quelle"), l.ObjectBron());
  regel(KiesTekst("Getijgegevens", "Tide data", "Gezeitendaten"),
        LokaleTekst(l.TijdBegin()) + " - " + LokaleTekst(l.TijdEind()));
  return kOk;
}

int Extremes(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  const std::vector<TExtreemInfo> lijst = Extremen(s.Loc(), van, tot);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < lijst.size(); ++i)
      uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(lijst[i].Tijdstip) << "\",\"kind\":\""
          << (lijst[i].SoortExtreem == seHW ? "HW" : "LW") << "\",\"level\":" << JsonNiveau(lijst[i].Waterstand)
          << "}";
    uit << (lijst.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  for (const TExtreemInfo& e : lijst)
    uit << LokaleTekst(e.Tijdstip) << "  " << std::left << std::setw(2) << ExtreemNaam(e.SoortExtreem) << " "
        << std::right << std::setw(5) << TekstNiveau(e.Waterstand) << " cm " << s.Loc().RefNiveauNaam() << "\n";
  return kOk;
}

int Levels(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  TWaterstandenRij rij;
  s.Loc().WaterstandRij(van, tot, o.stapMinuten * kMinuut, o.grafiek, rij);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < rij.size(); ++i)
      uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(rij[i].Tijdstip) << "\",\"level\":"
          << JsonNiveau(rij[i].Niveau) << "}";
    uit << (rij.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  for (const TWaterstandInfo& w : rij)
    uit << LokaleTekst(w.Tijdstip) << "  " << std::setw(5) << TekstNiveau(w.Niveau) << " cm\n";
  return kOk;
}

// The passage level of the boat at a shallow (the lowest level to cross) or a bridge (the
// highest level to pass under); kNietOpgegeven for other locations or without a depth or height.
int32_t DoorvaartNiveau(TLocatieInfo& l, const TOpties& o) {
  if (l.LocatieType() == otOndiepte && l.Locatie().DiepteLoding() != kNietOpgegeven)
    return MinimumNiveauOndiepte(l.DiepteLoding(), o.diepgang, o.kielspeling);
  if (l.LocatieType() == otBrug && l.Locatie().BrugHoogte() != kNietOpgegeven)
    return MaximumNiveauBrug(l.Brughoogte(), o.masthoogte, o.mastspeling);
  return kNietOpgegeven;
}

int Crossings(TSessie& s, const TOpties& o, int niveau, TDateTime van, TDateTime tot, std::ostream& uit,
              std::ostream& fout) {
  if (o.posities[2] == "pass") {
    const int32_t n = DoorvaartNiveau(s.Loc(), o);
    if (n == kNietOpgegeven || n < -32768 || n >= kOnbekendNiveau) {
      fout << "kelvaro-cli: no passage level known for " << o.posities[1]
           << " (a shallow with a depth or a bridge with a clearance height)\n";
      return kFout;
    }
    niveau = n;
  }
  const TArrayOfDateTime x = s.Loc().MatchWaterLevel(van, tot, niveau, o.grafiek);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < x.size(); ++i) uit << (i ? ", " : "") << "\"" << IsoUtc(x[i]) << "\"";
    uit << "]\n";
    return kOk;
  }
  for (TDateTime t : x) uit << LokaleTekst(t) << "\n";
  return kOk;
}

// `now` at an instant the tide data does not cover: every value unknown.
int NuBuitenData(TLocatieInfo& l, const TOpties& o, TDateTime t, std::ostream& uit) {
  if (o.formaat == TFormaat::Json) {
    uit << "{\n  \"time\": \"" << IsoUtc(t) << "\",\n  \"level\": null,\n  \"TijdTovHoogwaterStr\": null,\n"
        << "  \"Verval\": null,\n  \"RelVervalStr\": null,\n  \"DagenNaSpringtijStr\": null\n}\n";
    return kOk;
  }
  uit << l.LocatieNaam() << "  " << LokaleTekst(t) << "\n";
  uit << KiesTekst("Waterstand", "Water level", "Wasserstand") << ": -- cm " << l.RefNiveauNaam() << "\n";
  uit << "--\n";
  uit << KiesTekst("Verval", "Range", "Tidenhub") << ": -- cm\n";
  uit << "--\n";
  return kOk;
}

int Nu(TSessie& s, const TOpties& o, TDateTime t, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  if (!(t >= l.TijdBegin() && t < l.TijdEind())) return NuBuitenData(l, o, t, uit);
  const int niveau = l.Waterstand(t, o.grafiek);
  const std::string rel = l.TijdTovHoogwaterStr(t);
  const int verval = l.Verval(t);
  const std::string relVerval = l.RelVervalStr(t);
  const std::string spring = l.DagenNaSpringtijStr(t);
  if (o.formaat == TFormaat::Json) {
    uit << "{\n  \"time\": \"" << IsoUtc(t) << "\",\n  \"level\": " << JsonNiveau(niveau)
        << ",\n  \"TijdTovHoogwaterStr\": " << JsonTekst(rel) << ",\n  \"Verval\": " << verval
        << ",\n  \"RelVervalStr\": " << JsonTekst(relVerval) << ",\n  \"DagenNaSpringtijStr\": " << JsonTekst(spring)
        << "\n}\n";
    return kOk;
  }
  uit << l.LocatieNaam() << "  " << LokaleTekst(t) << "\n";
  uit << KiesTekst("Waterstand", "Water level", "Wasserstand") << ": " << TekstNiveau(niveau) << " cm "
      << l.RefNiveauNaam() << "\n";
  uit << rel << "\n";
  uit << KiesTekst("Verval", "Range", "Tidenhub") << ": " << verval << " cm " << relVerval << "\n";
  uit << spring << "\n";
  return kOk;
}

std::string IcalTijd(TDateTime t) { return FormatDatumTijd("yyyymmdd", t) + "T" + FormatDatumTijd("hhnnss", t) + "Z"; }

int Tabel(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  const std::vector<TExtreemInfo> lijst = Extremen(l, van, tot);
  const std::string ref = l.RefNiveauNaam();
  switch (o.formaat) {
    case TFormaat::Csv: {
      uit << "date,time,utc,kind,level_cm,reference\r\n";
      for (const TExtreemInfo& e : lijst) {
        const TDateTime lok = UtcNaarLokaal(OpMinuut(e.Tijdstip));
        uit << FormatDatumTijd("yyyy-mm-dd", lok) << "," << FormatDatumTijd("hh:nn", lok) << "," << IsoUtc(e.Tijdstip)
            << "," << (e.SoortExtreem == seHW ? "HW" : "LW") << "," << JsonNiveau(e.Waterstand) << "," << ref
            << "\r\n";
      }
      return kOk;
    }
    case TFormaat::Ical: {
      std::string t;
      t += IcalRegel("BEGIN:VCALENDAR");
      t += IcalRegel("VERSION:2.0");
      t += IcalRegel("PRODID:-//Kelvaro//kelvaro-cli//" + TaalCode());
      t += IcalRegel("CALSCALE:GREGORIAN");
      t += IcalRegel("METHOD:PUBLISH");
      t += IcalRegel("X-WR-CALNAME:" + IcalTekst(l.LocatieNaam()));
      const std::string stempel = IcalTijd(OpMinuut(NuUtc()));
      for (const TExtreemInfo& e : lijst) {
        const TDateTime m = OpMinuut(e.Tijdstip);
        const std::string naam = ExtreemNaam(e.SoortExtreem);
        t += IcalRegel("BEGIN:VEVENT");
        t += IcalRegel("UID:" + Kleine(l.LocatieID()) + "-" + (e.SoortExtreem == seHW ? "hw" : "lw") + "-" +
                       IcalTijd(m) + "@kelvaro");
        t += IcalRegel("DTSTAMP:" + stempel);
        t += IcalRegel("DTSTART:" + IcalTijd(m));
        t += IcalRegel("SUMMARY:" + IcalTekst(naam + " " + TekstNiveau(e.Waterstand) + " cm " + ref + " " +
                                              l.LocatieNaam()));
        t += IcalRegel("DESCRIPTION:" + IcalTekst(l.LocatieNaam() + ": " + naam + " " + LokaleTekst(m) + ", " +
                                                  TekstNiveau(e.Waterstand) + " cm " + ref));
        t += IcalRegel("TRANSP:TRANSPARENT");
        t += IcalRegel("END:VEVENT");
      }
      t += IcalRegel("END:VCALENDAR");
      uit << t;
      return kOk;
    }
    case TFormaat::Json: {
      uit << "[";
      for (std::size_t i = 0; i < lijst.size(); ++i) {
        const TExtreemInfo& e = lijst[i];
        uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(e.Tijdstip) << "\",\"local\":\""
            << IsoLokaal(e.Tijdstip) << "\",\"kind\":\"" << (e.SoortExtreem == seHW ? "HW" : "LW")
            << "\",\"level\":" << JsonNiveau(e.Waterstand) << "}";
      }
      uit << (lijst.empty() ? "]\n" : "\n]\n");
      return kOk;
    }
    case TFormaat::Text: {
      uit << l.LocatieNaam() << " (" << ref << ")\n";
      std::string dag;
      for (const TExtreemInfo& e : lijst) {
        const TDateTime lok = UtcNaarLokaal(OpMinuut(e.Tijdstip));
        const std::string d = FormatDatumTijd("dd-mm-yyyy", lok);
        uit << (d == dag ? std::string(10, ' ') : d) << "  " << FormatDatumTijd("hh:nn", lok) << "  " << std::left
            << std::setw(2) << ExtreemNaam(e.SoortExtreem) << " " << std::right << std::setw(5)
            << TekstNiveau(e.Waterstand) << " cm\n";
        dag = d;
      }
      return kOk;
    }
  }
  return kOk;
}

}  // namespace

// ---------------------------------------------------------------------------------------

bool LeesIsoTijd(const std::string& s, TDateTime& utc) {
  auto cijfers = [&](std::size_t p, std::size_t n, int& v) {
    if (p + n > s.size()) return false;
    v = 0;
    for (std::size_t i = p; i < p + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  int j, m, d, u = 0, mi = 0, se = 0;
  if (!cijfers(0, 4, j) || s.size() < 10 || s[4] != '-' || !cijfers(5, 2, m) || s[7] != '-' || !cijfers(8, 2, d))
    return false;
  TDateTime datum;
  if (!TryEncodeDate(j, m, d, datum)) return false;
  std::size_t p = 10;
  if (p == s.size()) {
    utc = LokaalNaarUtc(datum);
    return true;
  }
  if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') return false;
  if (!cijfers(p + 1, 2, u) || p + 3 >= s.size() || s[p + 3] != ':' || !cijfers(p + 4, 2, mi)) return false;
  p += 6;
  if (p < s.size() && s[p] == ':') {
    if (!cijfers(p + 1, 2, se)) return false;
    p += 3;
  }
  if (u > 23 || mi > 59 || se > 59) return false;
  const TDateTime t = datum + EncodeTime(u, mi, se);
  if (p == s.size()) {
    utc = LokaalNaarUtc(t);
    return true;
  }
  if ((s[p] == 'Z' || s[p] == 'z') && p + 1 == s.size()) {
    utc = t;
    return true;
  }
  if (s[p] != '+' && s[p] != '-') return false;
  const int teken = s[p] == '-' ? -1 : 1;
  int oh = 0, om = 0;
  if (!cijfers(p + 1, 2, oh)) return false;
  std::size_t q = p + 3;
  if (q < s.size() && s[q] == ':') ++q;
  if (q < s.size()) {
    if (!cijfers(q, 2, om) || q + 2 != s.size()) return false;
  }
  if (oh > 18 || om > 59) return false;
  utc = t - teken * (oh * 60 + om) * kMinuut;
  return true;
}

std::string JsonTekst(const std::string& s) {
  std::string uit = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': uit += "\\\""; break;
        case '\\': uit += "\\\\"; break;
        case '\n': uit += "\\n"; break;
        case '\r': uit += "\\r"; break;
        case '\t': uit += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            uit += buf;
          } else {
            uit += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // Copy a valid UTF-8 sequence, replace anything else.
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    bool goed = n > 0 && i + n <= s.size() && c <= 0xF4;
    uint32_t cp = n ? (c & (0x7F >> n)) : 0;
    for (std::size_t k = 1; goed && k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      goed = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (goed && ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
      goed = false;
    if (goed) {
      uit.append(s, i, n);
      i += n;
    } else {
      uit += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return uit + "\"";
}

std::string IcalTekst(const std::string& s) {
  std::string uit;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\' || c == ';' || c == ',') {
      uit += '\\';
      uit += c;
    } else if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      uit += "\\n";
    } else if (c == '\n') {
      uit += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      uit += ' ';
    } else {
      uit += c;
    }
  }
  return uit;
}

std::string IcalRegel(const std::string& regel) {
  std::string uit;
  std::size_t lengte = 0;  // octets on the current physical line
  for (std::size_t i = 0; i < regel.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(regel[i]);
    if (c >= 0xC0) {
      while (i + n < regel.size() && (static_cast<unsigned char>(regel[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
    }
    if (lengte + n > 75) {
      uit += "\r\n ";
      lengte = 1;
    }
    uit.append(regel, i, n);
    lengte += n;
    i += n;
  }
  return uit + "\r\n";
}

// The start-up download sequence without a window: the info file, then the required
// files, each on a worker thread as in the program; then the check for missing files.
int Sync(const TOpties& o, std::ostream& uit, std::ostream& fout) {
  if (!o.dataMap.empty()) ZetDataDirectory(o.dataMap);
  if (!MaakMappen(DataDirectory())) {
    fout << "kelvaro-cli: the data directory cannot be used: " << DataDirectory() << "\n";
    return kFout;
  }
  const char* env = std::getenv("KELVARO_INFO_URL");
  const std::string infoUrl = !o.infoUrl.empty() ? o.infoUrl : (env && *env ? env : KELVARO_DEFAULT_INFO_URL);
  ZetStandaardInfoUrl(infoUrl, "");
  ZetInfoUrl(infoUrl);
  // Settings.kvi is opened as at the program's start; the run status found there belongs to
  // the program and is written back unchanged.
  struct TSluitSettings {
    ~TSluitSettings() { VernietigUISettings(); }
  } sluitSettings;
  const TStartUitkomst reeks = VoerStartReeksUit(TStarter::Hulpmiddel);
  if (!reeks.infoGereed) {
    fout << "kelvaro-cli: no usable info file from " << infoUrl << "\n";
    return kFout;
  }
  const bool infoGehaald = reeks.infoGehaald;
  const std::vector<TStartStap>& stappen = reeks.stappen;
  const std::string& ontbrekend = reeks.ontbrekend;

  const bool json = o.formaat == TFormaat::Json;
  if (json) {
    uit << "{\"info\":{\"url\":" << JsonTekst(infoUrl) << ",\"fetched\":" << (infoGehaald ? "true" : "false")
        << "},\n \"steps\":[";
    for (std::size_t i = 0; i < stappen.size(); ++i)
      uit << (i ? "," : "") << "\n  {\"file\":" << JsonTekst(stappen[i].naam)
          << ",\"ok\":" << (stappen[i].gelukt ? "true" : "false") << "}";
    uit << "],\n \"missing\":" << JsonTekst(ontbrekend) << ",\n \"data_dir\":" << JsonTekst(DataDirectory())
        << "}\n";
  } else {
    uit << "kelvaro_info.kvi: " << (infoGehaald ? "fetched" : "kept (not fetched)") << "\n";
    for (const auto& s : stappen) uit << s.naam << ": " << (s.gelukt ? "ok" : "FAILED") << "\n";
    uit << "data directory: " << DataDirectory() << "\n";
  }
  if (!ontbrekend.empty()) {
    fout << "kelvaro-cli: missing files: " << ontbrekend.substr(0, ontbrekend.size() - 2) << "\n";
    return kFout;
  }
  std::string mislukt;
  for (const auto& s : stappen)
    if (!s.gelukt) mislukt += (mislukt.empty() ? "" : ", ") + s.naam;
  if (!mislukt.empty()) {
    fout << "kelvaro-cli: failed: " << mislukt << "\n";
    return kFout;
  }
  return kOk;
}

// The tidal graph of the location over [van, tot] as a PNG, SVG or PDF file, painted by
// the program's own scene painter without a window.
TFout Grafiek(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
#ifdef KELVARO_MET_GRAFIEK
  TGrafiekKeuzes k;
  k.SoortGrafiek = o.grafiek;
  k.IngesteldeVerhoging = o.verhoging;
  k.Draught = o.diepgang;
  k.KeelClearance = o.kielspeling;
  k.MastHeight = o.masthoogte;
  k.MastClearance = o.mastspeling;
  const TGrafiekInvoer in = VerzamelInvoer(s.Loc(), van, tot - van, NuUtc(), k, TGrafiekStijl{}, TaalIndex());
  ZorgVoorQtGui();
  TQtTekstMaat maat;
  TGraph g;
  const TScene scene = g.BouwGetijGrafiek(in, static_cast<float>(o.breedte), static_cast<float>(o.hoogte), maat);
  std::string reden;
  if (!SchrijfScene(scene, o.uitBestand, &reden)) return {kFout, reden};
  if (o.formaat == TFormaat::Json)
    uit << "{\"file\": " << JsonTekst(o.uitBestand) << ", \"width\": " << o.breedte << ", \"height\": " << o.hoogte
        << "}\n";
  else
    uit << o.uitBestand << "\n";
  return {kOk, ""};
#else
  (void)s; (void)o; (void)van; (void)tot; (void)uit;
  return {kFout, "this kelvaro-cli was built without Qt Gui and Svg: no graph command"};
#endif
}

int Voer(const std::vector<std::string>& args, std::ostream& uit, std::ostream& fout) {
  TOpties o;
  TFout f = LeesOpties(args, o);
  if (f.code == kGebruik && f.tekst.empty()) {
    uit << kGebruikTekst;
    return kOk;
  }
  auto meld = [&](const TFout& e) {
    fout << "kelvaro-cli: " << e.tekst << "\n";
    if (e.code == kGebruik) fout << "run kelvaro-cli --help for the usage\n";
    return e.code;
  };
  if (f.code) return meld(f);
  if (o.posities.empty()) return meld({kGebruik, "no command given"});
  const std::string cmd = o.posities[0];
  const bool tabel = cmd == "table";
  if (!tabel && (o.formaat == TFormaat::Csv || o.formaat == TFormaat::Ical))
    return meld({kGebruik, "--format csv and ical are for the table command"});

  // Check the arguments before any file is read.
  TDateTime van = 0, tot = 0, op = 0;
  int niveau = 0;
  if (cmd == "locations") {
    if ((f = VerwachtArgumenten(o, 0, "locations [--kind K] [--near LAT,LON] [--filter TEXT]")).code) return meld(f);
  } else if (cmd == "info") {
    if ((f = VerwachtArgumenten(o, 1, "info LOC")).code) return meld(f);
  } else if (cmd == "extremes" || cmd == "levels" || tabel) {
    if ((f = VerwachtArgumenten(o, 3, (cmd + " LOC FROM TO").c_str())).code) return meld(f);
    if ((f = LeesPeriode(o.posities, 2, van, tot)).code) return meld(f);
  } else if (cmd == "crossings") {
    if ((f = VerwachtArgumenten(o, 4, "crossings LOC LEVEL FROM TO")).code) return meld(f);
    if (o.posities[2] != "pass" && !LeesGeheel(o.posities[2], -32768, 32767, niveau))
      return meld({kGebruik, "bad level: " + o.posities[2]});
    if ((f = LeesPeriode(o.posities, 3, van, tot)).code) return meld(f);
  } else if (cmd == "now") {
    if ((f = VerwachtArgumenten(o, 1, "now LOC [--at TIME]")).code) return meld(f);
    if (!o.op.empty()) {
      if ((f = LeesTijd(o.op, op)).code) return meld(f);
    }
  } else if (cmd == "sync") {
    if ((f = VerwachtArgumenten(o, 0, "sync [--info-url URL]")).code) return meld(f);
  } else if (cmd == "graph") {
    if ((f = VerwachtArgumenten(o, 3, "graph LOC FROM TO --out FILE [--size WxH]")).code) return meld(f);
    if ((f = LeesPeriode(o.posities, 2, van, tot)).code) return meld(f);
    if (!(tot > van)) return meld({kGebruik, "the end must lie after the start"});
    if (tot - van > 30 + 1e-9) return meld({kGebruik, "a graph shows at most 30 days"});
    if (o.uitBestand.empty()) return meld({kGebruik, "graph needs --out FILE (.png, .svg or .pdf)"});
    const std::string ext = Kleine(o.uitBestand.size() >= 4 ? o.uitBestand.substr(o.uitBestand.size() - 4) : "");
    if (ext != ".png" && ext != ".svg" && ext != ".pdf")
      return meld({kGebruik, "the file name must end in .png, .svg or .pdf: " + o.uitBestand});
  } else if (cmd == "chart") {
    if ((f = VerwachtArgumenten(o, 1, "chart AREA [--at TIME] [--info-url URL]")).code) return meld(f);
    if (LeesKaartGebied(o.posities[1]) < 0) return meld({kGebruik, "unknown chart area: " + o.posities[1]});
    if (!o.op.empty()) {
      if ((f = LeesTijd(o.op, op)).code) return meld(f);
    }
  } else {
    return meld({kGebruik, "unknown command: " + cmd});
  }

  // The platform: console UI thread (direct), messages on stderr without exits.
  gBeeindigd = false;
  RegistreerConsolePlatform(true);
  Platform::SetMessageDialog(std::make_shared<TCliDialoog>());
  if (!o.taal.empty()) ZetTaal(o.taal);
  if ((cmd == "now" || cmd == "chart") && o.op.empty()) op = NuUtc();

  if (cmd == "chart") {
    const int r = Stroomkaart({o.dataMap, o.infoUrl, LeesKaartGebied(o.posities[1]), op,
                               o.formaat == TFormaat::Json},
                              uit, fout);
    if (gBeeindigd && r == kOk) return meld({kFout, "stopped after an error"});
    return r;
  }
  if (cmd == "sync") {
    const int r = Sync(o, uit, fout);
    if (gBeeindigd && r == kOk) return meld({kFout, "stopped after an error"});
    return r;
  }

  TSessie sessie(o);
  if ((f = sessie.Open()).code) return meld(f);
  if (cmd == "locations") return Locaties(sessie, o, uit);
  if ((f = sessie.Kies(o.posities[1])).code) return meld(f);
  int r = kOk;
  if (cmd == "info") r = Info(sessie, o, uit);
  else if (cmd == "extremes") r = Extremes(sessie, o, van, tot, uit);
  else if (cmd == "levels") r = Levels(sessie, o, van, tot, uit);
  else if (cmd == "crossings") r = Crossings(sessie, o, niveau, van, tot, uit, fout);
  else if (cmd == "now") r = Nu(sessie, o, op, uit);
  else if (cmd == "graph") {
    if ((f = Grafiek(sessie, o, van, tot, uit)).code) return meld(f);
  } else r = Tabel(sessie, o, van, tot, uit);
  if (gBeeindigd) return meld({kFout, "stopped after an error in the tide data"});
  return r;
}

}  // namespace kelvaro::cli
