#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"

#include "core/svc_DataBron.h"
#include "model/svc_Passage.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/svc_Logging.h"
#include "model/kv_services.h"
#include "model/obj_Station.h"
#include "model/svc_ModelVoorkeuren.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// Pushes a text on the program context for the lifetime of the object.
class TContext {
 public:
  explicit TContext(const std::string& tekst) : fGepusht(KvPushProgramContext(tekst)) {}
  ~TContext() {
    if (fGepusht) KvPopProgramContext();
  }
  TContext(const TContext&) = delete;
  TContext& operator=(const TContext&) = delete;

 private:
  bool fGepusht;
};

// Whether the constructor's context was pushed (set while the base is made).
thread_local bool tMaakContextGepusht = false;

bool PushVoorBasis(bool update) {
  // The context must be on the stack while the base (and its station catalogue) is made.
  tMaakContextGepusht = KvPushProgramContext("Create LocatieInfo");
  return update;
}

int32_t Verzadig32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }


}  // namespace

TLocatieInfo::TLocatieInfo(bool update, bool OnderdrukWaarschuwing)
    : TGetijdestation(PushVoorBasis(update)), fOnderdrukWaarschuwing(OnderdrukWaarschuwing) {
  struct Pop {
    bool gepusht;
    ~Pop() {
      if (gepusht) KvPopProgramContext();
    }
  } pop{tMaakContextGepusht};
  fLocatie = fStation.get();
  fSubLocatie = std::make_unique<TKelvaroObject>(otSublocatie);
  fOndiepte = std::make_unique<TKelvaroObject>(otOndiepte);
  fBrug = std::make_unique<TKelvaroObject>(otBrug);
  SetArea(*fOndiepte);
  SetArea(*fBrug);
}

TLocatieInfo::~TLocatieInfo() = default;

// ---------------------------------------------------------------------------------------
// Selection

TKelvaroObject* TLocatieInfo::Catalogus(TKvObjectType soort) const {
  switch (soort) {
    case otStation: return fStation.get();
    case otSublocatie: return fSubLocatie.get();
    case otOndiepte: return fOndiepte.get();
    case otBrug: return fBrug.get();
    default: return nullptr;
  }
}

TKvObjectType TLocatieInfo::ZoekSoort(const std::string& id, std::string& gevonden) const {
  for (TKvObjectType soort : {otStation, otSublocatie, otOndiepte, otBrug}) {
    if (const TObjectInfo* info = Catalogus(soort)->ZoekObjectInfo(id)) {
      gevonden = info->ID;
      return soort;
    }
  }
  return otUnknown;
}

void TLocatieInfo::SetLocatieID(const std::string& waarde) {
  TContext context("SetLocatieID = " + waarde);
  fMeldingen.clear();

  // The ID as the catalogue spells it: it names the station's files, and file names are
  // case-sensitive here.
  std::string value;
  TKvObjectType soort = ZoekSoort(waarde, value);
  if (soort == otUnknown) {
    if (auto s = ModelVoorkeuren()) soort = ZoekSoort(s->LastLocationID(), value);
    if (soort == otUnknown) {
      value = "EEMSHVN";
      soort = otStation;
    }
  }
  if (value == fLocatieID) return;

  Selecteer(value, soort);

  if (!fOnderdrukWaarschuwing) {
    const std::string tekst = fLocatie->Waarschuwing();
    if (!tekst.empty() && !fWaarschuwingGegeven && tekst != fLaatsteWaarschuwing) {
      fWaarschuwingGegeven = true;
      fLaatsteWaarschuwing = tekst;
      Meld(melding::LetOpBij, msInformative, fLocatieNaam, tekst);
    }
  }
  if (IsMainThread()) Refresh();
}

void TLocatieInfo::Meld(TMelding m, TMessageSeverity ernst, const std::string& s1, const std::string& s2) {
  fMeldingen.push_back({m, ernst, s1, s2});
  if (fMelder) fMelder(fMeldingen.back());
}

void TLocatieInfo::Selecteer(const std::string& value, TKvObjectType soort) {
  fWaarschuwingGegeven = false;
  fLocatieID = value;
  fLocatieType = soort;
  if (soort == otStation) {
    SetGetijdestationID(value);
    fLocatie = fStation.get();
    fLocatieNaam = fStation->Naam();
    fPosition = fStation->Position();
    fAfleidingsoort = asGeenAfleiding;
    fLaterHW2 = fLaterHW8 = fLaterLW2 = fLaterLW8 = 0;
    fHogerHWs = fHogerHWn = fHogerLWs = fHogerLWn = 0;
    fAltRefVerschilMetNAP = fStation->LatNapVerschil();
    return;
  }
  TKelvaroObject* cat = Catalogus(soort);
  cat->SetID(value);
  fLocatie = cat;
  fPosition = cat->Position();
  VolgReferentieketen();
}

std::string TLocatieInfo::RuweReferentie(const TKelvaroObject& cat) {
  const TKviBestand* ini = cat.ObjectBestand();
  const std::string_view* w = ini ? ini->Waarde(cat.ID(), "Reflocatie") : nullptr;
  return w ? std::string(*w) : std::string();
}

std::string TLocatieInfo::KetenFoutTekst(KetenFout soort, const std::vector<std::string>& keten,
                                         const std::string& ref) const {
  std::string pijlen;
  for (const std::string& id : keten) pijlen += (pijlen.empty() ? "" : " -> ") + id;
  const std::string laatste = keten.empty() ? fLocatieID : keten.back();
  std::string reden;
  switch (soort) {
    case KetenFout::Kring:
      reden = KiesTekst("de verwijzingen vormen een kring (" + pijlen + ")",
                        "the references form a loop (" + pijlen + ")",
                        "die Verweise bilden einen Kreis (" + pijlen + ")");
      break;
    case KetenFout::Geweigerd:
      reden = KiesTekst("de verwijzing \"" + ref + "\" van " + laatste + " is geen geldige locatiecode",
                        "the reference \"" + ref + "\" of " + laatste + " is not a valid location id",
                        "der Verweis \"" + ref + "\" von " + laatste + " ist keine gültige Ortskennung");
      break;
    case KetenFout::Onbekend:
      reden = KiesTekst("de verwijzing \"" + ref + "\" van " + laatste + " is geen bekende locatie",
                        "the reference \"" + ref + "\" of " + laatste + " is no known location",
                        "der Verweis \"" + ref + "\" von " + laatste + " ist kein bekannter Ort");
      break;
    case KetenFout::Geen:
      reden = KiesTekst(laatste + " heeft geen referentielocatie", laatste + " has no reference location",
                        laatste + " hat keinen Bezugsort");
      break;
  }
  const std::string bestand = ObjectBestandsNaam(fLocatieType);
  return KiesTekst("Locatie " + fLocatieID + " (" + bestand + ") heeft geen getijstation: " + reden +
                       ". // Het getij van EEMSHVN wordt getoond. Haal de gegevens opnieuw op (Instellingen, "
                       "\"Nu bijwerken\") en kies de locatie opnieuw; blijft dit zo, meld het dan aan de maker.",
                   "Location " + fLocatieID + " (" + bestand + ") has no tide station: " + reden +
                       ". // The tide of EEMSHVN is shown instead. Fetch the data again (Settings, "
                       "\"Update now\") and choose the location again; if this stays, report it to the maker.",
                   "Ort " + fLocatieID + " (" + bestand + ") hat keine Gezeitenstation: " + reden +
                       ". // Die Gezeiten von EEMSHVN werden gezeigt. Laden Sie die Daten neu (Einstellungen, "
                       "\"Jetzt aktualisieren\") und wählen Sie den Ort erneut; bleibt es so, melden Sie es "
                       "dem Hersteller.");
}

void TLocatieInfo::VolgReferentieketen() {
  TKelvaroObject& cat = *fLocatie;
  fLocatieNaam = cat.Naam();
  fAfleidingsoort = cat.AfleidingSoort();

  fLaterHW2 = cat.LaterHW2() / 1440.0;
  fLaterHW8 = cat.LaterHW8() / 1440.0;
  fLaterLW2 = cat.LaterLW2() / 1440.0;
  fLaterLW8 = cat.LaterLW8() / 1440.0;
  fHogerHWs = cat.HogerHWs();
  fHogerHWn = cat.HogerHWn();
  fHogerLWs = cat.HogerLWs();
  fHogerLWn = cat.HogerLWn();
  fTijLater = (fLaterHW2 + fLaterHW8 + fLaterLW2 + fLaterLW8) / 4;

  // Walk the derived locations; a chain that comes back to an entry already visited ends
  // there, and the repeated ID is then handled as a reference that is no station.
  std::vector<std::string> bezocht;
  std::vector<std::string> keten{fLocatieID};  // the IDs walked, for the message
  std::string ketenFout;
  if (fLocatieType == otSublocatie) bezocht.push_back(NaarKleineLetters(fLocatieID));
  std::string ref = cat.RefLocatieID();
  std::string ruweRef = RuweReferentie(cat);
  while (const TObjectInfo* link = fSubLocatie->ZoekObjectInfo(ref)) {
    const std::string sleutel = NaarKleineLetters(link->ID);
    keten.push_back(link->ID);
    if (std::find(bezocht.begin(), bezocht.end(), sleutel) != bezocht.end()) {
      TLogger::Instance().LogStil("TLocatieInfo.VolgReferentieketen: kringverwijzing bij " + link->ID +
                                  " voor locatie " + fLocatieID);
      ketenFout = KetenFoutTekst(KetenFout::Kring, keten, "");
      break;
    }
    bezocht.push_back(sleutel);
    fSubLocatie->SetID(link->ID);
    // An entry without a derivation of its own (a shallow or bridge at a derived
    // location) follows the tide of the first link that has one; with the station's
    // curve its curve would lack the differences its table has.
    if (fAfleidingsoort == asGeenAfleiding) fAfleidingsoort = fSubLocatie->AfleidingSoort();
    fLaterHW2 += fSubLocatie->LaterHW2() / 1440.0;
    fLaterHW8 += fSubLocatie->LaterHW8() / 1440.0;
    fLaterLW2 += fSubLocatie->LaterLW2() / 1440.0;
    fLaterLW8 += fSubLocatie->LaterLW8() / 1440.0;
    fHogerHWs += fSubLocatie->HogerHWs();
    fHogerHWn += fSubLocatie->HogerHWn();
    fHogerLWs += fSubLocatie->HogerLWs();
    fHogerLWn += fSubLocatie->HogerLWn();
    ref = fSubLocatie->RefLocatieID();
    ruweRef = RuweReferentie(*fSubLocatie);
  }
  // The tide as a whole moves by the mean of the chain's four time differences; a link's
  // own "Tij later" entry (0 for a time-shift link) would leave shifts out.
  fTijLater = (fLaterHW2 + fLaterHW8 + fLaterLW2 + fLaterLW8) / 4;

  if (const TObjectInfo* station = fStation->ZoekObjectInfo(ref)) {
    ref = station->ID;
  } else if (ketenFout.empty()) {
    // The last link names no station: a reference refused as an ID, one to no known
    // location, or none at all.
    ketenFout = KetenFoutTekst(ruweRef != ref         ? KetenFout::Geweigerd
                               : ruweRef.empty()      ? KetenFout::Geen
                                                      : KetenFout::Onbekend,
                               keten, ruweRef);
  }
  if (!ketenFout.empty()) {
    // A catalogue error, not missing data: say what is wrong and show the fallback station.
    Meld(melding::Tekst, msError, ketenFout);
    ref = "EEMSHVN";
  }
  SetGetijdestationID(ref);
  fAltRefVerschilMetNAP = Verzadig32(int64_t{fStation->LatNapVerschil()} + fHogerLWs);

  if (fLaterHW2 == 0 && fLaterHW8 == 0 && fLaterLW2 == 0 && fLaterLW8 == 0 && fHogerHWs == 0 &&
      fHogerHWn == 0 && fHogerLWs == 0 && fHogerLWn == 0)
    fAfleidingsoort = asGeenAfleiding;

  // The walk reused the derived-location catalogue; select the location's own entry
  // again so that its warning, note, source and position texts are its own.
  if (fLocatieType == otSublocatie && fSubLocatie->ID() != fLocatieID) fSubLocatie->SetID(fLocatieID);
}

void TLocatieInfo::SetLocatieNaam(const std::string& value) {
  if (value.empty()) return;
  for (TKvObjectType soort : {otStation, otSublocatie, otOndiepte, otBrug}) {
    const std::string id = Catalogus(soort)->GetObjectID(value);
    if (!id.empty()) {
      SetLocatieID(id);
      return;
    }
  }
  fMeldingen.clear();
  Meld(melding::OnbekendeVersie, msTermination, value);
}

void TLocatieInfo::SetArea(TKelvaroObject& KvObjects) {
  const auto& lijst = KvObjects.ObjectenInfo();
  for (std::size_t i = 0; i < lijst.size(); ++i) {
    std::string area;
    if (const TObjectInfo* s = fStation->ZoekObjectInfo(lijst[i].RefId)) area = s->Area;
    if (area.empty()) {
      if (const TObjectInfo* d = fSubLocatie->ZoekObjectInfo(lijst[i].RefId)) area = d->Area;
    }
    KvObjects.ZetObjectArea(i, area);
  }
}

void TLocatieInfo::CombinedLijst(const TLatLon& p, TObjectLijst& lijst) const {
  fStation->ObjectLijstOpAfstand(p, lijst);
  fSubLocatie->ObjectLijstOpAfstand(p, lijst);
  fOndiepte->ObjectLijstOpAfstand(p, lijst);
}

void TLocatieInfo::SetNearPosition(const TLatLon& p) {
  TObjectLijst lijst;
  CombinedLijst(p, lijst);
  if (!lijst.empty()) SetLocatieID(lijst.front().ID);
}

void TLocatieInfo::SetNearPositionStr(const std::string& tekst) {
  const auto streep = tekst.find('-');
  if (streep == std::string::npos) return;
  std::string eerste = tekst.substr(0, streep);
  std::string tweede = tekst.substr(streep + 1);
  const auto volgende = tweede.find('-');
  if (volgende != std::string::npos) tweede.resize(volgende);

  eerste.erase(std::remove(eerste.begin(), eerste.end(), 'N'), eerste.end());
  const float lat = TekstNaarGetal(eerste);
  if (lat == 0) return;
  if (tweede.size() < 2) return;
  float lon;
  if (tweede.back() == 'E') lon = TekstNaarGetal(tweede.substr(0, tweede.size() - 1));
  else if (tweede.back() == 'W') lon = -TekstNaarGetal(tweede.substr(0, tweede.size() - 1));
  else lon = TekstNaarGetal(tweede);
  if (lon != 0) SetNearPosition(TLatLon{lat, lon});
}

std::unique_ptr<TLocatieInfo> TLocatieInfo::LocatieVlakbij(const TLatLon& p, float InRange) {
  TObjectLijst lijst;
  CombinedLijst(p, lijst);
  if (lijst.empty()) return nullptr;
  if (!(InRange > static_cast<float>(lijst.front().Afstand))) return nullptr;
  auto loc = std::make_unique<TLocatieInfo>(false, true);
  loc->SetMelder(fMelder);
  loc->SetLocatieID(lijst.front().ID);
  return loc;
}

std::string TLocatieInfo::LocatieInRechthoek(const TLatLon& lb, const TLatLon& ro) const {
  for (TKvObjectType soort : {otOndiepte, otSublocatie, otStation}) {
    for (const TObjectInfo& o : Catalogus(soort)->ObjectenInfo()) {
      if (!o.PositieBekend) continue;
      const TLatLon& p = o.Position;
      if (ro.PosLat <= p.PosLat && p.PosLat <= lb.PosLat && lb.PosLon <= p.PosLon && p.PosLon <= ro.PosLon)
        return o.Naam;
    }
  }
  return "";
}

void TLocatieInfo::ObjectLijstOpAfstand(TObjectLijst& lijst, TKvObjectType soort) {
  if (TKelvaroObject* cat = Catalogus(soort)) cat->ObjectLijstOpAfstand(fPosition, lijst);
}

void TLocatieInfo::ObjectLijstAlphabetisch(TObjectLijst& lijst, TKvObjectType soort) {
  if (TKelvaroObject* cat = Catalogus(soort)) cat->ObjectLijstAlphabetisch(lijst);
}

std::string TLocatieInfo::ObjectNaam(const std::string& id, TKvObjectType soort) const {
  if (TKelvaroObject* cat = Catalogus(soort)) {
    for (const TObjectInfo& o : cat->ObjectenInfo())
      if (o.ID == id) return o.Naam;
  }
  return "";
}

void TLocatieInfo::HerleesCatalogi() {
  std::lock_guard<std::recursive_mutex> slot(fLock);
  fStation->ReloadObjectenBestand();
  fSubLocatie->ReloadObjectenBestand();
  fOndiepte->ReloadObjectenBestand();
  fBrug->ReloadObjectenBestand();
  SetArea(*fOndiepte);
  SetArea(*fBrug);
  ++fCatalogusVersie;
  if (fLocatieID.empty()) return;
  const std::string id = fLocatieID;
  fLocatieID.clear();
  VergeetStation();
  SetLocatieID(id);
}

// ---------------------------------------------------------------------------------------
// Texts and values

double TLocatieInfo::SpringNaMaan() const { return fStation->SpringNaMaan(); }

std::string TLocatieInfo::Toelichting() const {
  std::string tekst = fLocatie->Toelichting();
  if (ZonderActueleDienst()) {
    if (!tekst.empty()) tekst += "//";
    tekst += Teksten().ActueelZonderServer;
  } else if (!ExpectedAvailable()) {
    if (!tekst.empty()) tekst += "//";
    tekst += Teksten().GeenVerwachtingen;
  }
  return tekst;
}

std::string TLocatieInfo::RefLocatie() const {
  const std::string& id = fLocatie->RefLocatieID();
  std::string naam = fStation->GetObjectNaam(id);
  if (naam.empty()) naam = fSubLocatie->GetObjectNaam(id);
  return naam;
}

std::string TLocatieInfo::SoortLocatie() const {
  if (fAfleidingsoort != asGeenAfleiding) return Teksten().AfgeleidVan + " " + Getijdestation();
  return Teksten().MetGetijdentabel;
}

std::string TLocatieInfo::TijLaterTekst(TSoortExtreem se) const {
  int m = 0;
  if (fAfleidingsoort == asTijdSchuif || fAfleidingsoort == asVanHwLw) {
    const int64_t som = se == seHW ? int64_t{fLocatie->LaterHW2()} + fLocatie->LaterHW8()
                                   : int64_t{fLocatie->LaterLW2()} + fLocatie->LaterLW8();
    m = static_cast<int>(som / 2);
  }
  const TTeksten& tk = Teksten();
  std::string tekst = (se == seHW ? tk.HW : tk.LW) + " ";
  if (m == 0) return tekst + tk.ValtGelijk;
  return tekst + VulMeldingIn(m > 0 ? tk.MinutenLater : tk.MinutenEerder, std::to_string(m < 0 ? -m : m), "", "");
}

bool TLocatieInfo::IsAfgeleid() const {
  if (fLocatieType == otSublocatie) return true;
  if (fLocatieType == otOndiepte || fLocatieType == otBrug)
    return fAfleidingsoort == asTijdSchuif || fAfleidingsoort == asVanHwLw;
  return false;
}

int32_t TLocatieInfo::VerschilMetNap() const { return Verzadig32(int64_t{VerschilMetNAP()} + fHogerLWs); }

int32_t TLocatieInfo::DiepteLoding() const {
  const int32_t d = fOndiepte->DiepteLoding();
  if (d == kNietOpgegeven) return kNietOpgegeven;
  return Verzadig32(int64_t{d} + VerschilMetNap());
}

int32_t TLocatieInfo::Brughoogte() const {
  const int32_t b = fBrug->BrugHoogte();
  if (b == kNietOpgegeven) return kNietOpgegeven;
  return Verzadig32(int64_t{b} - VerschilMetNap());
}

// An unknown level (outside the data) gives an unknown depth or clearance.
int32_t TLocatieInfo::ActueleDiepte(TDateTime t, const TSoortKeuze& k) const {
  return DiepteBijStand(DiepteLoding(), Waterstand(t, k));
}

int32_t TLocatieInfo::ActueleBrugHoogte(TDateTime t, const TSoortKeuze& k) const {
  return DoorvaartHoogteBijStand(Brughoogte(), Waterstand(t, k));
}

int16_t TLocatieInfo::StandMax(const TSoortKeuze& k) const {
  return Begrens16(int64_t{TGetijdestation::StandMax(k)} + fHogerHWs);
}
int16_t TLocatieInfo::StandMin(const TSoortKeuze& k) const {
  return Begrens16(int64_t{TGetijdestation::StandMin(k)} + fHogerLWs);
}
int16_t TLocatieInfo::GemHW(const TSoortKeuze& k) const {
  return Begrens16(int64_t{TGetijdestation::GemHW(k)} + (int64_t{fHogerHWs} + fHogerHWn) / 2);
}
int16_t TLocatieInfo::GemLW(const TSoortKeuze& k) const {
  return Begrens16(int64_t{TGetijdestation::GemLW(k)} + (int64_t{fHogerLWs} + fHogerLWn) / 2);
}
int16_t TLocatieInfo::MaxVerval(const TSoortKeuze& k) const { return Begrens16(int64_t{StandMax(k)} - StandMin(k)); }

// ---------------------------------------------------------------------------------------
// Derived tides

TDateTime TLocatieInfo::VerschuifTijdstip(TDateTime t, TTime X2, TTime X8) {
  // The clock time in quarters of a day counted from 02:00, at single precision.
  const double a = t - 1.0 / 12.0;
  // frac(a); the integer conversion truncates toward zero like trunc, without a call.
  float e = static_cast<float>((a - static_cast<double>(static_cast<int64_t>(a))) * 4);
  if (e > 2) e = e - 2.0f;
  const float f = 1.0f - std::fabs(e - 1.0f);
  return t + X2 + static_cast<double>(f) * (X8 - X2);
}

int32_t TLocatieInfo::HoogteVerschil(TDateTime t, int32_t h, int32_t S, int32_t N) const {
  if (S == 0 && N == 0) return h;
  const int d = std::abs(DagenNaSpringtij(t));
  return Verzadig32(int64_t{h} + S + (int64_t{N - S} * d) / 7);
}

TDateTime TLocatieInfo::VerschovenTijd(const TExtreemInfo& e) const {
  return e.SoortExtreem == seHW ? VerschuifTijdstip(e.Tijdstip, fLaterHW2, fLaterHW8)
                                : VerschuifTijdstip(e.Tijdstip, fLaterLW2, fLaterLW8);
}

TExtreemInfo TLocatieInfo::ExtreemSchuif(const TExtreemInfo& e) const {
  TExtreemInfo uit = e;
  uit.Tijdstip = VerschovenTijd(e);
  uit.Waterstand = e.SoortExtreem == seHW ? HoogteVerschil(e.Tijdstip, e.Waterstand, fHogerHWs, fHogerHWn)
                                          : HoogteVerschil(e.Tijdstip, e.Waterstand, fHogerLWs, fHogerLWn);
  return uit;
}

// The station extreme that is the location's first one after t: the station's extremes
// around t moved to the location (their order stays, the differences being far smaller
// than the time between two extremes). As for the station, one less than a second from t
// counts as at t, so not after it.
TExtreemInfo TLocatieInfo::StationExtreemNa(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = TGetijdestation::ExtreemVoor(t, k);
  for (int stap = 0; stap < 3 && VerschovenTijd(e) < t + kSeconde; ++stap) {
    const TExtreemInfo n = TGetijdestation::ExtreemNa(e.Tijdstip, k);
    if (!(n.Tijdstip > e.Tijdstip)) break;  // the end of the data
    e = n;
  }
  return e;
}

// The station extreme that is the location's last one before t.
TExtreemInfo TLocatieInfo::StationExtreemVoor(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = TGetijdestation::ExtreemNa(t, k);
  for (int stap = 0; stap < 3 && VerschovenTijd(e) > t - kSeconde; ++stap) {
    const TExtreemInfo v = TGetijdestation::ExtreemVoor(e.Tijdstip, k);
    if (!(v.Tijdstip < e.Tijdstip)) break;  // the start of the data
    e = v;
  }
  return e;
}

TExtreemInfo TLocatieInfo::ExtreemVoor(TDateTime t, const TSoortKeuze& k) const {
  return ExtreemSchuif(StationExtreemVoor(t, k));
}

TExtreemInfo TLocatieInfo::ExtreemNa(TDateTime t, const TSoortKeuze& k) const {
  return ExtreemSchuif(StationExtreemNa(t, k));
}

TExtreemInfo TLocatieInfo::ExtreemNabij(TDateTime t, const TSoortKeuze& k) const {
  const TExtreemInfo v = ExtreemVoor(t, k);
  const TExtreemInfo n = ExtreemNa(t, k);
  return n.Tijdstip - t > t - v.Tijdstip ? v : n;
}

// The location's HWs (or LWs) around t: the station's of that kind from the one before
// the one at or before t to the one after the next, each moved. The station's own search
// skips an extreme within a second of the instant asked, so it is asked two seconds away.
std::vector<TExtreemInfo> TLocatieInfo::LocatieExtremenRond(TDateTime t, bool hw, const TSoortKeuze& k) const {
  const TTime x2 = hw ? fLaterHW2 : fLaterLW2;
  const TTime x8 = hw ? fLaterHW8 : fLaterLW8;
  auto voor = [&](TDateTime u) { return hw ? TGetijdestation::HwVoor(u, k) : TGetijdestation::LwVoor(u, k); };
  auto na = [&](TDateTime u) { return hw ? TGetijdestation::HwNa(u, k) : TGetijdestation::LwNa(u, k); };
  std::vector<TExtreemInfo> rij;
  const TExtreemInfo h0 = voor(t + 2 * kSeconde);
  rij.push_back(voor(h0.Tijdstip));
  rij.push_back(h0);
  rij.push_back(na(h0.Tijdstip));
  rij.push_back(na(rij.back().Tijdstip));
  for (TExtreemInfo& e : rij) {
    const TDateTime tijd = VerschuifTijdstip(e.Tijdstip, x2, x8);
    e.Waterstand = hw ? HoogteVerschil(tijd, e.Waterstand, fHogerHWs, fHogerHWn)
                      : HoogteVerschil(tijd, e.Waterstand, fHogerLWs, fHogerLWn);
    e.Tijdstip = tijd;
  }
  return rij;
}

// The location's last HW (or LW) at least a minute before t.
TExtreemInfo TLocatieInfo::LocatieExtreemVoor(TDateTime t, bool hw, const TSoortKeuze& k) const {
  const std::vector<TExtreemInfo> rij = LocatieExtremenRond(t, hw, k);
  for (auto it = rij.rbegin(); it != rij.rend(); ++it)
    if (it->Tijdstip <= t - kMinuut) return *it;
  return rij.front();
}

// The location's first HW (or LW) at least a minute after t.
TExtreemInfo TLocatieInfo::LocatieExtreemNa(TDateTime t, bool hw, const TSoortKeuze& k) const {
  const std::vector<TExtreemInfo> rij = LocatieExtremenRond(t, hw, k);
  for (const TExtreemInfo& e : rij)
    if (e.Tijdstip >= t + kMinuut) return e;
  return rij.back();
}

TExtreemInfo TLocatieInfo::HwVoor(TDateTime t, const TSoortKeuze& k) const { return LocatieExtreemVoor(t, true, k); }
TExtreemInfo TLocatieInfo::HwNa(TDateTime t, const TSoortKeuze& k) const { return LocatieExtreemNa(t, true, k); }
TExtreemInfo TLocatieInfo::LwVoor(TDateTime t, const TSoortKeuze& k) const { return LocatieExtreemVoor(t, false, k); }
TExtreemInfo TLocatieInfo::LwNa(TDateTime t, const TSoortKeuze& k) const { return LocatieExtreemNa(t, false, k); }

std::vector<TExtreemInfo> TLocatieInfo::ExtremenTussen(TDateTime van, TDateTime tot, const TSoortKeuze& k) const {
  std::vector<TExtreemInfo> uit;
  // A day either side: a derived location's extremes lie up to hours from the station's.
  const TExtrema& actueel = ActueleExtrema();
  const bool metActueel = (k.Soort == sgActueel || k.Soort == sgCombi) && ActueleStanden().Beschikbaar();
  for (const TExtreemInfo& e : AstroExtrema().Tussen(van - 1, tot + 1)) {
    TExtreemInfo l = ExtreemSchuif(e);
    if (metActueel) {
      if (const TExtreemInfo* a = actueel.ExtreemNabij(e.Tijdstip, e.SoortExtreem)) l = ExtreemSchuif(*a);
    }
    if (l.Tijdstip >= van && l.Tijdstip <= tot) uit.push_back(l);
  }
  std::sort(uit.begin(), uit.end(), [](const TExtreemInfo& a, const TExtreemInfo& b) { return a.Tijdstip < b.Tijdstip; });
  return uit;
}

// Whether HW or LW comes next is decided on the location's own extremes: with a time
// difference the station's next extreme may already have passed at the location.
TExtreemInfo TLocatieInfo::LocatieExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend,
                                             const TSoortKeuze& k) const {
  return ExtreemTovVan(
      t, soort, [&](TDateTime u) { return ExtreemNa(u, k); }, [&](TDateTime u) { return ExtreemVoor(u, k); },
      komend);
}

bool TLocatieInfo::TijBekend(TDateTime t, const TSoortKeuze& k) const {
  return TijBekendVan(
      t, [&](TDateTime u) { return ExtreemNa(u, k); }, [&](TDateTime u) { return ExtreemVoor(u, k); });
}

TTime TLocatieInfo::TijdTovHoogwater(TDateTime t, const TSoortKeuze& k) const {
  bool komend;
  return t - LocatieExtreemTov(t, seHW, komend, k).Tijdstip;
}

TTime TLocatieInfo::TijdTovLaagwater(TDateTime t, const TSoortKeuze& k) const {
  bool komend;
  return t - LocatieExtreemTov(t, seLW, komend, k).Tijdstip;
}

std::string TLocatieInfo::TijdTovHoogwaterStr(TDateTime t, const TSoortKeuze& k) const {
  if (!TijBekend(t, k)) return "";
  bool komend;
  const TExtreemInfo e = LocatieExtreemTov(t, seHW, komend, k);
  return TovTekst(seHW, komend, t - e.Tijdstip);
}

std::string TLocatieInfo::TijdTovLaagwaterStr(TDateTime t, const TSoortKeuze& k) const {
  if (!TijBekend(t, k)) return "";
  bool komend;
  const TExtreemInfo e = LocatieExtreemTov(t, seLW, komend, k);
  return TovTekst(seLW, komend, t - e.Tijdstip);
}

int16_t TLocatieInfo::Waterstand(TDateTime t, const TSoortKeuze& k) const {
  switch (fAfleidingsoort) {
    case asGeenAfleiding: return TGetijdestation::Waterstand(t, k);
    case asTijdSchuif: return AfgeleideWaterstandTijdSchuif(t, k);
    case asVanHwLw: return AfgeleideWaterstandVanHwLw(t, k);
    case asVanNiveaus: return AfgeleideWaterstandVanNiveaus(t, k);
  }
  return kOnbekendNiveau;
}

int32_t TLocatieInfo::HoogteVerschilVan(const TExtreemInfo& e) const {
  return e.SoortExtreem == seHW ? HoogteVerschil(e.Tijdstip, 0, fHogerHWs, fHogerHWn)
                                : HoogteVerschil(e.Tijdstip, 0, fHogerLWs, fHogerLWn);
}

// The station's level w at station time u plus the height difference, which runs from
// that of station extreme a to that of b in step with the station's level: by the part
// (w - a's level) / (b's level - a's level) of the half tide's range that the station has
// covered. On each extreme it is the one its HW or LW gets in the table, and the curve is
// flat where the station's is, so it keeps its HW and LW where the station has them; and
// as the level is the station's times a positive factor (the location's range over the
// station's) plus a constant, it rises and falls where the station does, also where the
// station's curve stands nearly still at the turn of the tide. (Running along time
// instead, a change of height difference larger than the station's slow rise there would
// make the curve turn back.) Without a usable range between a and b (the edges of the data,
// a location range of the other sign) it runs along a half cosine of time instead.
int16_t TLocatieInfo::StationPlusHoogte(TDateTime u, const TExtreemInfo& a, const TExtreemInfo& b,
                                        const TSoortKeuze& k) const {
  const double w = NiveauReeel(u, k);
  if (std::isnan(w)) return kOnbekendNiveau;
  const int32_t ha = HoogteVerschilVan(a);
  const int32_t hb = HoogteVerschilVan(b);
  const double bereik = static_cast<double>(b.Waterstand) - a.Waterstand;
  double f;
  if (a.SoortExtreem != b.SoortExtreem && std::fabs(bereik) >= 1 && 1 + (hb - ha) / bereik > 0.05) {
    f = std::clamp((w - a.Waterstand) / bereik, 0.0, 1.0);
  } else {
    f = b.Tijdstip > a.Tijdstip ? (u - a.Tijdstip) / (b.Tijdstip - a.Tijdstip) : 0;
    f = 0.5 - 0.5 * std::cos(M_PI * std::clamp(f, 0.0, 1.0));
  }
  // Rounded once, so that the two parts do not add their rounding steps.
  return Begrens16(static_cast<int64_t>(std::clamp(RondHalfEven(w + ha + (hb - ha) * f), -1e6, 1e6)));
}

// The station's curve with each instant moved by the time difference of the station
// extremes around it: between station extremes a and b the difference runs from a's to
// b's along a half cosine of the station's time u (the height difference runs with the
// station's level, StationPlusHoogte). So the curve is the station's moved by a's
// difference near a and by b's near b: its HW and LW fall where the table puts them, with
// the table's levels, and between them it follows the station's curve, rising or falling
// as that does.
int16_t TLocatieInfo::AfgeleideWaterstandTijdSchuif(TDateTime t, const TSoortKeuze& k) const {
  const TExtreemInfo b = StationExtreemNa(t, k);
  TExtreemInfo a = TGetijdestation::ExtreemVoor(b.Tijdstip, k);
  // At the edges of the data there is no pair around t: the one extreme's difference holds.
  if (a.SoortExtreem == b.SoortExtreem || !(b.Tijdstip - a.Tijdstip > kSeconde)) a = b;
  return StationPlusHoogte(TijdSchuifStationTijd(t, a, b), a, b, k);
}

// Solves t = u + d(u) for u, d running from da at a to db at b along a half cosine (and
// da before a, db after b). The step u := t - d(u) shrinks each error by at most
// pi |db - da| / (2 span) (the steepest slope of d); where that is not below 1/2 (HW and
// LW differences about two hours or more apart) the difference runs linearly instead,
// which keeps u rising with t while (db - da) / span > -1.
TDateTime TLocatieInfo::TijdSchuifStationTijd(TDateTime t, const TExtreemInfo& a, const TExtreemInfo& b) const {
  const double da = VerschovenTijd(a) - a.Tijdstip;
  const double db = VerschovenTijd(b) - b.Tijdstip;
  const double span = b.Tijdstip - a.Tijdstip;
  if (!(span > kSeconde) || da == db) return t - da;
  auto d = [&](double u) {
    const double f = std::clamp((u - a.Tijdstip) / span, 0.0, 1.0);
    return da + (db - da) * (0.5 - 0.5 * std::cos(M_PI * f));
  };
  if (M_PI * std::fabs(db - da) / (2 * span) < 0.5) {
    double u = t - da;
    for (int stap = 0; stap < 40; ++stap) {
      const double volgend = t - d(u);
      const bool klaar = std::fabs(volgend - u) < 0.01 * kSeconde;
      u = volgend;
      if (klaar) break;
    }
    return u;
  }
  const double noemer = std::max(1 + (db - da) / span, 0.05);
  if (t <= a.Tijdstip + da) return t - da;
  if (t >= b.Tijdstip + db) return t - db;
  return a.Tijdstip + (t - a.Tijdstip - da) / noemer;
}

// A half cosine between the location's own extremes (which carry the time and height
// differences already).
int16_t TLocatieInfo::AfgeleideWaterstandVanHwLw(TDateTime t, const TSoortKeuze& k) const {
  const TExtreemInfo a = ExtreemVoor(t, k);
  const TExtreemInfo b = ExtreemNa(a.Tijdstip, k);
  // Outside the extremes no level is known.
  if (!(a.Tijdstip < b.Tijdstip - kSeconde) || t < a.Tijdstip - kSeconde || t > b.Tijdstip + kSeconde)
    return kOnbekendNiveau;
  const double f = std::clamp((t - a.Tijdstip) / (b.Tijdstip - a.Tijdstip), 0.0, 1.0);
  const double fase = 0.5 - 0.5 * std::cos(M_PI * f);
  return Begrens16(static_cast<int64_t>(RondHalfEven(a.Waterstand + (b.Waterstand - a.Waterstand) * fase)));
}

// The station's curve, moved in time and height: between two station extremes a and b
// the time difference runs linearly from a's to b's, and the height difference from a's
// to b's (StationPlusHoogte). Both run along the station's time u, so that u = a lands
// on a's place in the table (a + da, with a's level) and u = b on b's.
int16_t TLocatieInfo::AfgeleideWaterstandVanNiveaus(TDateTime t, const TSoortKeuze& k) const {
  int16_t uit = kOnbekendNiveau;
  try {
    const TExtreemInfo b = StationExtreemNa(t, k);
    const TExtreemInfo a = TGetijdestation::ExtreemVoor(b.Tijdstip, k);
    const double span = b.Tijdstip - a.Tijdstip;
    if (a.SoortExtreem != b.SoortExtreem && span > kSeconde) {
      const double da = VerschovenTijd(a) - a.Tijdstip;
      const double db = VerschovenTijd(b) - b.Tijdstip;
      // t = u + da + (db - da) (u - a) / span, solved for u.
      const double noemer = 1 + (db - da) / span;
      if (noemer > 0.05) {
        const TDateTime u = a.Tijdstip + (t - a.Tijdstip - da) / noemer;
        uit = StationPlusHoogte(u, a, b, k);
      }
    }
  } catch (const std::exception& e) {
    TLogger::Instance().LogStil(std::string("TLocatieInfo.AfgeleideWaterstandVanNiveaus Error ") + e.what());
  }
  return uit;
}

}  // namespace kelvaro
