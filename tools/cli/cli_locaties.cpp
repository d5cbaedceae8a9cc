// The catalogue commands: locations and info.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/svc_Passage.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

// Passes one list to each catalogue whose kind is selected, in the order Catalogi returns them
// (station, sublocation, shallow, bridge), asking for distance order with --near and alphabetical
// order otherwise. No sort runs here afterwards, so entries keep the order those calls leave, and
// then the filter and one of two output forms are applied.
int Locaties(TSessie& s, const TOpties& o, std::ostream& uit) {
  TObjectLijst lijst;
  for (TKelvaroObject* c : s.Catalogi()) {
    // An empty --kind selects every catalogue. Otherwise the option text must equal SoortNaam of
    // the catalogue's own type; LeesOpties also lets graph kinds through, so this comparison is
    // what limits the choice.
    if (!o.soort.empty() && o.soort != SoortNaam(c->KvObjectType())) continue;
    if (o.heeftNabij)
      c->ObjectLijstOpAfstand(o.nabij, lijst);
    else
      c->ObjectLijstAlphabetisch(lijst);
  }
  // Keeps an entry when the filter, after Kleine, occurs as a substring of the name or of the ID
  // after Kleine. Entries matching neither are removed by erase-remove, which keeps the order of
  // the rest.
  if (!o.filter.empty()) {
    const std::string f = Kleine(o.filter);
    lijst.erase(std::remove_if(lijst.begin(), lijst.end(),
                               [&](const TObjectInfo& e) {
                                 return Kleine(e.Naam).find(f) == std::string::npos &&
                                        Kleine(e.ID).find(f) == std::string::npos;
                               }),
                lijst.end());
  }
  // JSON form: an array with one object per line, with the comma before every object but the
  // first. distance_m is the catalogue distance only with --near, and null otherwise.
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
    // An empty list prints "[]" on one line; otherwise the closing bracket goes on its own line.
    uit << (lijst.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  // The ID is padded to 14 columns, and setw holds for the next value only. "* " marks entries
  // flagged Prefixed. With --near the distance in metres is shown in km with one decimal, so 12345
  // becomes "12.3 km". fixed and the precision stay set on the stream after return.
  for (const TObjectInfo& e : lijst) {
    uit << std::left << std::setw(14) << e.ID << " " << (e.Prefixed ? "* " : "") << e.Naam << "  ("
        << SoortTekst(e.ObjectType) << ", " << e.Area;
    if (o.heeftNabij) uit << ", " << std::fixed << std::setprecision(1) << e.Afstand / 1000.0 << " km";
    uit << ")\n";
  }
  return kOk;
}

// Reports the location currently selected in the model, either as one JSON object or as labelled
// text lines in which empty values drop out.
int Info(TSessie& s, const TOpties& o, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  TKelvaroObject& c = l.Locatie();
  const TKvObjectType soort = l.LocatieType();
  // Depth applies only to a shallow, and clearance only to a bridge; for other kinds both stay
  // kNietOpgegeven. A value counts as present only when both the model's value and the catalogue
  // object's own value are given.
  const int diepte = soort == otOndiepte ? l.DiepteLoding() : kNietOpgegeven;
  const int brug = soort == otBrug ? l.Brughoogte() : kNietOpgegeven;
  const bool heeftDiepte = diepte != kNietOpgegeven && c.DiepteLoding() != kNietOpgegeven;
  const bool heeftBrug = brug != kNietOpgegeven && c.BrugHoogte() != kNietOpgegeven;
  // Both limits are computed from the boat options for every kind, but are printed only when the
  // matching presence flag holds; in JSON the other case becomes null through JsonCm.
  const int32_t minNiveau = MinimumNiveauOndiepte(diepte, o.diepgang, o.kielspeling);
  const int32_t maxNiveau = MaximumNiveauBrug(brug, o.masthoogte, o.mastspeling);
  // The Later values are fractions of a day rounded to whole minutes: 0.0125 day × 1440 gives 18.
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
  // Prints the label padded to 22 columns and then the value, and prints nothing when the value is
  // empty, so absent fields leave no line. An empty label leaves the column blank.
  auto regel = [&](const std::string& label, const std::string& waarde) {
    if (!waarde.empty()) uit << std::left << std::setw(22) << label << " " << waarde << "\n";
  };
  regel(KiesTekst("Locatie", "Location", "Ort"), l.LocatieNaam() + " (" + l.LocatieID() + ")");
  regel(KiesTekst("Soort", "Kind", "Art"), SoortTekst(soort) + ", " + l.SoortLocatie());
  regel(KiesTekst("Positie", "Position", "Position"), l.PositionStr());
  // The alternative datum and its signed offset to NAP are appended only when that offset is
  // given.
  if (l.AltRefVerschilMetNAP() == kNietOpgegeven)
    regel(KiesTekst("Referentieniveau", "Reference level", "Bezugsniveau"), l.RefNiveauNaam());
  else
    regel(KiesTekst("Referentieniveau", "Reference level", "Bezugsniveau"),
          l.RefNiveauNaam() + " (" + l.AltRefNiveauNaam() + " = NAP " + TekstMetTeken(l.AltRefVerschilMetNAP(), "0") +
              " cm)");
  regel(KiesTekst("Afleiding", "Derivation", "Ableitung"), AfleidingNaam(l.Afleidingsoort()));
  // Tide-later texts and spring/neap height differences are shown for every location that is not a
  // station.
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
  // Removes carriage returns, then indents each line after the first by 23 spaces so it sits under
  // the value column (22 label columns plus a space). A newline at index 10 gets spaces at 11..33,
  // and the next search starts at 34, past the inserted spaces.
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

}  // namespace kelvaro::cli
