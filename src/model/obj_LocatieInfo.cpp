#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Doorvaart.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/svc_Logging.h"
#include "model/kv_services.h"
#include "model/obj_Station.h"
#include "settings/obj_UISettings.h"
#include "settings/svc_MultiLangText.h"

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

  // The ID as the catalogue spells it: it names the station's files, and file names are
  // case-sensitive here.
  std::string value;
  TKvObjectType soort = ZoekSoort(waarde, value);
  if (soort == otUnknown) {
    if (TUISettings* s = UISettings()) soort = ZoekSoort(s->LastLocationID(), value);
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
      GiveMessage(4, 10, msInformative, fLocatieNaam, tekst);
    }
  }
  if (IsMainThread()) Refresh();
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
    fLaterHW2 += fSubLocatie->LaterHW2() / 1440.0;
    fLaterHW8 += fSubLocatie->LaterHW8() / 1440.0;
    fLaterLW2 += fSubLocatie->LaterLW2() / 1440.0;
    fLaterLW8 += fSubLocatie->LaterLW8() / 1440.0;
    fHogerHWs += fSubLocatie->HogerHWs();
    fHogerHWn += fSubLocatie->HogerHWn();
    fHogerLWs += fSubLocatie->HogerLWs();
    fHogerLWn += fSubLocatie->HogerLWn();
    fTijLater += fSubLocatie->TijLater() / 1440.0;
    ref = fSubLocatie->RefLocatieID();
    ruweRef = RuweReferentie(*fSubLocatie);
  }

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
    GiveMessage(0, 0, msError, ketenFout);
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
  GiveMessage(2, 4, msTermination, value);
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
  loc->SetLocatieID(lijst.front().ID);
  return loc;
}

std::string TLocatieInfo::LocatieInRechthoek(const TLatLon& lb, const TLatLon& ro) const {
  for (TKvObjectType soort : {otOndiepte, otSublocatie, otStation}) {
    for (const TObjectInfo& o : Catalogus(soort)->ObjectenInfo()) {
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
  if (!ExpectedAvailable()) {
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
int32_t TLocatieInfo::ActueleDiepte(TDateTime t) { return DiepteBijStand(DiepteLoding(), Waterstand(t, fSoortGrafiek)); }

int32_t TLocatieInfo::ActueleBrugHoogte(TDateTime t) {
  return DoorvaartHoogteBijStand(Brughoogte(), Waterstand(t, fSoortGrafiek));
}

int16_t TLocatieInfo::StandMax() const { return Begrens16(int64_t{TGetijdestation::StandMax()} + fHogerHWs); }
int16_t TLocatieInfo::StandMin() const { return Begrens16(int64_t{TGetijdestation::StandMin()} + fHogerLWs); }
int16_t TLocatieInfo::GemHW() const {
  return Begrens16(int64_t{TGetijdestation::GemHW()} + (int64_t{fHogerHWs} + fHogerHWn) / 2);
}
int16_t TLocatieInfo::GemLW() const {
  return Begrens16(int64_t{TGetijdestation::GemLW()} + (int64_t{fHogerLWs} + fHogerLWn) / 2);
}
int16_t TLocatieInfo::MaxVerval() const { return Begrens16(int64_t{StandMax()} - StandMin()); }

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

int32_t TLocatieInfo::HoogteVerschil(TDateTime t, int32_t h, int32_t S, int32_t N) {
  if (S == 0 && N == 0) return h;
  const int d = std::abs(DagenNaSpringtij(t));
  return Verzadig32(int64_t{h} + S + (int64_t{N - S} * d) / 7);
}

TDateTime TLocatieInfo::VerschovenTijd(const TExtreemInfo& e) const {
  return e.SoortExtreem == seHW ? VerschuifTijdstip(e.Tijdstip, fLaterHW2, fLaterHW8)
                                : VerschuifTijdstip(e.Tijdstip, fLaterLW2, fLaterLW8);
}

TExtreemInfo TLocatieInfo::ExtreemSchuif(const TExtreemInfo& e) {
  TExtreemInfo uit = e;
  uit.Tijdstip = VerschovenTijd(e);
  uit.Waterstand = e.SoortExtreem == seHW ? HoogteVerschil(e.Tijdstip, e.Waterstand, fHogerHWs, fHogerHWn)
                                          : HoogteVerschil(e.Tijdstip, e.Waterstand, fHogerLWs, fHogerLWn);
  return uit;
}

TExtreemInfo TLocatieInfo::ExtreemVoor(TDateTime t) {
  TExtreemInfo e = TGetijdestation::ExtreemNa(t);
  if (VerschovenTijd(e) >= t) {
    e = TGetijdestation::ExtreemVoor(e.Tijdstip);
    if (VerschovenTijd(e) >= t) e = TGetijdestation::ExtreemVoor(e.Tijdstip);
  }
  return ExtreemSchuif(e);
}

TExtreemInfo TLocatieInfo::ExtreemNa(TDateTime t) {
  TExtreemInfo e = TGetijdestation::ExtreemVoor(t);
  if (VerschovenTijd(e) <= t) {
    e = TGetijdestation::ExtreemNa(e.Tijdstip);
    if (VerschovenTijd(e) <= t) e = TGetijdestation::ExtreemNa(e.Tijdstip);
  }
  return ExtreemSchuif(e);
}

TExtreemInfo TLocatieInfo::ExtreemNabij(TDateTime t) {
  const TExtreemInfo v = ExtreemVoor(t);
  const TExtreemInfo n = ExtreemNa(t);
  return n.Tijdstip - t > t - v.Tijdstip ? v : n;
}

// The location's last HW (or LW) at least a minute before t. The station's HW before t
// moves to the location; when that lands within the last minute or later, the one before
// it is taken. With a negative time difference the station's next HW can land before t
// as well: it is then the location's last one.
TExtreemInfo TLocatieInfo::LocatieExtreemVoor(TDateTime t, bool hw) {
  const TTime x2 = hw ? fLaterHW2 : fLaterLW2;
  const TTime x8 = hw ? fLaterHW8 : fLaterLW8;
  auto stationVoor = [&](TDateTime u) { return hw ? TGetijdestation::HwVoor(u) : TGetijdestation::LwVoor(u); };
  TExtreemInfo e = stationVoor(t);
  TDateTime tijd = VerschuifTijdstip(e.Tijdstip, x2, x8);
  if (tijd > t - kMinuut) {
    e = stationVoor(e.Tijdstip);
    tijd = VerschuifTijdstip(e.Tijdstip, x2, x8);
  } else {
    const TExtreemInfo n = hw ? TGetijdestation::HwNa(t) : TGetijdestation::LwNa(t);
    const TDateTime tijdN = VerschuifTijdstip(n.Tijdstip, x2, x8);
    if (tijdN <= t - kMinuut && tijdN > tijd) {
      e = n;
      tijd = tijdN;
    }
  }
  e.Waterstand = hw ? HoogteVerschil(tijd, e.Waterstand, fHogerHWs, fHogerHWn)
                    : HoogteVerschil(tijd, e.Waterstand, fHogerLWs, fHogerLWn);
  e.Tijdstip = tijd;
  return e;
}

// The location's first HW (or LW) at least a minute after t; the mirror image: with a
// positive time difference the station's HW before t can still lie ahead at the location.
TExtreemInfo TLocatieInfo::LocatieExtreemNa(TDateTime t, bool hw) {
  const TTime x2 = hw ? fLaterHW2 : fLaterLW2;
  const TTime x8 = hw ? fLaterHW8 : fLaterLW8;
  auto stationNa = [&](TDateTime u) { return hw ? TGetijdestation::HwNa(u) : TGetijdestation::LwNa(u); };
  TExtreemInfo e = stationNa(t);
  TDateTime tijd = VerschuifTijdstip(e.Tijdstip, x2, x8);
  if (tijd < t + kMinuut) {
    e = stationNa(e.Tijdstip);
    tijd = VerschuifTijdstip(e.Tijdstip, x2, x8);
  } else {
    const TExtreemInfo v = hw ? TGetijdestation::HwVoor(t) : TGetijdestation::LwVoor(t);
    const TDateTime tijdV = VerschuifTijdstip(v.Tijdstip, x2, x8);
    if (tijdV >= t + kMinuut && tijdV < tijd) {
      e = v;
      tijd = tijdV;
    }
  }
  e.Waterstand = hw ? HoogteVerschil(tijd, e.Waterstand, fHogerHWs, fHogerHWn)
                    : HoogteVerschil(tijd, e.Waterstand, fHogerLWs, fHogerLWn);
  e.Tijdstip = tijd;
  return e;
}

TExtreemInfo TLocatieInfo::HwVoor(TDateTime t) { return LocatieExtreemVoor(t, true); }
TExtreemInfo TLocatieInfo::HwNa(TDateTime t) { return LocatieExtreemNa(t, true); }
TExtreemInfo TLocatieInfo::LwVoor(TDateTime t) { return LocatieExtreemVoor(t, false); }
TExtreemInfo TLocatieInfo::LwNa(TDateTime t) { return LocatieExtreemNa(t, false); }

// Whether HW or LW comes next is decided on the location's own extremes: with a time
// difference the station's next extreme may already have passed at the location.
bool TLocatieInfo::LocatieNaarHW(TDateTime t) { return ExtreemNa(t).SoortExtreem == seHW; }

TTime TLocatieInfo::TijdTovHoogwater(TDateTime t) {
  const TExtreemInfo h = LocatieNaarHW(t) ? HwNa(t) : HwVoor(t);
  return t - h.Tijdstip;
}

TTime TLocatieInfo::TijdTovLaagwater(TDateTime t) {
  const TExtreemInfo l = !LocatieNaarHW(t) ? LwNa(t) : LwVoor(t);
  return t - l.Tijdstip;
}

std::string TLocatieInfo::TijdTovHoogwaterStr(TDateTime t) {
  const TTeksten& tk = Teksten();
  if (LocatieNaarHW(t)) return UurMinuutTekst(HwNa(t).Tijdstip - t) + "h " + tk.Voor + " " + tk.HW;
  return UurMinuutTekst(t - HwVoor(t).Tijdstip) + "h " + tk.Na + " " + tk.HW;
}

std::string TLocatieInfo::TijdTovLaagwaterStr(TDateTime t) {
  const TTeksten& tk = Teksten();
  if (!LocatieNaarHW(t)) return tk.LW + " - " + UurMinuutTekst(LwNa(t).Tijdstip - t);
  return tk.LW + " + " + UurMinuutTekst(t - LwVoor(t).Tijdstip);
}

int16_t TLocatieInfo::Waterstand(TDateTime t, TSoortGrafiek sg) {
  switch (fAfleidingsoort) {
    case asGeenAfleiding: return TGetijdestation::Waterstand(t, sg);
    case asTijdSchuif: return TGetijdestation::Waterstand(t - fTijLater, sg);
    case asVanHwLw: return AfgeleideWaterstandVanHwLw(t - fTijLater, sg);
    case asVanNiveaus: return AfgeleideWaterstandVanNiveaus(t, sg);
  }
  return kOnbekendNiveau;
}

int16_t TLocatieInfo::AfgeleideWaterstandVanHwLw(TDateTime t, TSoortGrafiek sg) {
  const TSoortGrafiek oud = fSoortGrafiek;
  SetSoortGrafiek(sg);
  const TExtreemInfo a = ExtreemVoor(t);
  const TExtreemInfo b = ExtreemNa(a.Tijdstip);
  double niveau = a.Waterstand;
  if (a.Tijdstip < b.Tijdstip - kSeconde) {
    const double fase = 0.5 - 0.5 * std::cos(M_PI * (t - a.Tijdstip) / (b.Tijdstip - a.Tijdstip));
    niveau = RondHalfEven(a.Waterstand + (b.Waterstand - a.Waterstand) * fase);
  }
  SetSoortGrafiek(oud);
  return Begrens16(static_cast<int64_t>(niveau));
}

int16_t TLocatieInfo::AfgeleideWaterstandVanNiveaus(TDateTime t, TSoortGrafiek sg) {
  const TSoortGrafiek oud = fSoortGrafiek;
  int16_t uit = 0;
  try {
    const TExtreemInfo a = TGetijdestation::ExtreemVoor(t);
    TExtreemInfo b = TGetijdestation::ExtreemNa(a.Tijdstip);
    if (a.SoortExtreem == b.SoortExtreem) b = TGetijdestation::ExtreemNa(t);
    if (a.SoortExtreem != b.SoortExtreem) {
      auto verschil = [this](const TExtreemInfo& e) { return VerschovenTijd(e) - e.Tijdstip; };
      const double da = verschil(a);
      const double db = verschil(b);
      const double span = b.Tijdstip - a.Tijdstip;
      const double d = span != 0 ? da + (db - da) * (t - a.Tijdstip) / span : da;
      const int32_t dh =
          (HoogteVerschil(a.Tijdstip, 0, fHogerHWs, fHogerHWn) + HoogteVerschil(b.Tijdstip, 0, fHogerLWs, fHogerLWn)) / 2;
      const int16_t w = TGetijdestation::Waterstand(t - d, sg);
      // "No level known" stays so: a height difference must not turn it into a level.
      uit = w == kOnbekendNiveau ? kOnbekendNiveau : Begrens16(int64_t{dh} + w);
    }
  } catch (const std::exception& e) {
    TLogger::Instance().LogStil(std::string("TLocatieInfo.AfgeleideWaterstandVanNiveaus Error ") + e.what());
  }
  SetSoortGrafiek(oud);
  return uit;
}

}  // namespace kelvaro
