/*
 * Implements the station tide model declared in obj_GetijdestationInfo.h. Selecting a station
 * reads its astronomical extremes and levels, derives either one from the other when only one file
 * exists, and reads the actual levels, whose extremes are found from the series. Every answer
 * first picks a series or extremes pair from the kind in the TSoortKeuze (StandenVoor,
 * ExtremaVoor). It then subtracts VerschilMetNAP and, for sgVerhoogd, adds the surge. ExtreemVoor
 * and ExtreemNa walk the actual extremes where these cover the instant and go on with the
 * astronomical ones beyond them; HW/LW, time to HW, range and TijBekend are all built on those two
 * walks.
 */
#include "core/svc_utilities.h"
#include "model/obj_GetijdestationInfo.h"

#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "core/svc_uitkomst.h"
#include "model/kv_services.h"
#include "model/svc_ModelVoorkeuren.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// New moon of 29 November 2016 12:18 (UTC) and half a synodic month, in days.
constexpr double kNieuweMaanReferentie = 42703.5125;
constexpr double kHalveSynodischeMaand = 14.765294;


}  // namespace

// The four series and extremes objects are made in the initializer list, and fStation in the body.
// Only an object made with update subscribes to settings changes, through fVoorkeurenAbonnement.
TGetijdestation::TGetijdestation(bool update)
    : fAstroStanden(std::make_unique<TWaterStanden>(snAstro)),
      fActueleStanden(std::make_unique<TWaterStanden>(snActuals)),
      fAstroExtrema(std::make_unique<TExtrema>()),
      fActueleExtrema(std::make_unique<TExtrema>()),
      fUpdate(update) {
  // Without a settings object fIsNAP keeps false, so VerschilMetNAP uses the chart datum offset.
  if (auto s = ModelVoorkeuren()) fIsNAP = s->PreferenceNAP();
  fStation = std::make_unique<TStation>();
  if (fUpdate) {
    if (auto s = ModelVoorkeuren())
      fVoorkeurenAbonnement = s->Verbind(MaakCallback<&TGetijdestation::InstellingenGewijzigd>(this));
  }
}

TGetijdestation::~TGetijdestation() = default;

// ---------------------------------------------------------------------------------------
// Selecting a station

std::string TGetijdestation::GetijdestationID() const { return fStation->ID(); }

void TGetijdestation::SetGetijdestationID(const std::string& waarde) {
  std::string value = waarde;
  // An empty ID never returns here, so it always goes through the reads and, when they fail, the
  // fallback station.
  if (!value.empty() && value == fStation->ID() && !fStationVergeten) return;
  fStationVergeten = false;

  fStation->SetID(value);
  bool kvx = fAstroExtrema->LeesKvx(value);
  bool kvn = fAstroStanden->LeesKvn(value, snAstro);
  if (!kvx && !kvn) {
    // A station of the catalogue without its files means the tide data in use is
    // incomplete: forget its date so that the next start fetches it again instead of
    // stopping here at every start.
    if (fStation->IdExists(value)) KvWisLastTidalInfo();
    MeldUitkomst({melding::BestandOntbreekt, msTermination, value});
    // The fallback is read like any other station; when its files are missing too, both flags stay
    // false and neither derivation below runs.
    value = "EEMSHVN";
    fStation->SetID(value);
    kvx = fAstroExtrema->LeesKvx(value);
    kvn = fAstroStanden->LeesKvn(value, snAstro);
  }
  // With only one of the two files the other is derived: levels interpolated from the extremes, or
  // extremes found in the levels.
  if (!kvn && kvx) fAstroExtrema->MaakWaterstanden(*fAstroStanden);
  if (!kvx && kvn) fAstroExtrema->BepaalExtrema(*fAstroStanden);

  // The window that RijInstants, ExtreemVoor and ExtreemNa clamp to comes from the astronomical
  // series only, never from the actual one.
  fTijdBegin = fAstroStanden->BeginTijd();
  fTijdEind = fAstroStanden->EindTijd();

  // The actual series is read for the final ID, which may be the fallback station; on failure both
  // actual objects are emptied, so no earlier station's actual data remains.
  if (fActueleStanden->LeesKvn(value, snActuals)) {
    fActueleExtrema->BepaalExtrema(*fActueleStanden);
  } else {
    fActueleStanden->SetAantalstanden(0);
    fActueleExtrema->SetAantalExtrema(0);
  }
}

std::string TGetijdestation::Getijdestation() const { return fStation->Naam(); }

void TGetijdestation::SetGetijdestation(const std::string& naam) {
  // The catalogue turns the name into an ID; the early return for the current ID applies as usual.
  SetGetijdestationID(fStation->GetObjectID(naam));
}

namespace {
bool ActueelPaar(TSoortGrafiek sg, const TWaterStanden& actueel) {
  // Any other kind, or an actual series without levels, answers from the astronomical pair.
  return (sg == sgActueel || sg == sgCombi) && actueel.Beschikbaar();
}
}  // namespace

const TWaterStanden& TGetijdestation::StandenVoor(TSoortGrafiek sg) const {
  return ActueelPaar(sg, *fActueleStanden) ? *fActueleStanden : *fAstroStanden;
}

const TExtrema& TGetijdestation::ExtremaVoor(TSoortGrafiek sg) const {
  return ActueelPaar(sg, *fActueleStanden) ? *fActueleExtrema : *fAstroExtrema;
}

void TGetijdestation::Refresh() { fAbonnementen.Verzenden(); }

void TGetijdestation::Reload() {
  const std::string id = fStation->ID();
  if (fActueleStanden->LeesKvn(id, snActuals)) {
    fActueleExtrema->BepaalExtrema(*fActueleStanden);
  } else {
    // The series is empty after a failed read; its extremes must not outlive it.
    fActueleExtrema->SetAantalExtrema(0);
  }
  // Off the UI thread the data is re-read but no subscriber is called by this call.
  if (IsMainThread()) Refresh();
}

void TGetijdestation::InstellingenGewijzigd() {
  // The object file is reloaded on every settings change, before the settings are copied.
  fStation->ReloadObjectenBestand();
  if (auto s = ModelVoorkeuren()) {
    fIsNAP = s->PreferenceNAP();
    // The surge is clamped to 16 bits: a setting of 40000 becomes 32767.
    fVerhoging = Begrens16(s->IngesteldeVerhoging());
    fSoortGrafiek = s->SoortGrafiek();
  }
  if (IsMainThread()) Refresh();
}

bool TGetijdestation::ExpectedAvailable() const { return fStation->ActualsAvailable(); }

TDateTime TGetijdestation::LastUpdate() const {
  const std::string id = fStation->ID();
  // An empty ID gives 0 without looking at the file system.
  if (id.empty()) return 0;
  return BestandsDatum(DataPath() + id + ".kvna");
}

// ---------------------------------------------------------------------------------------
// Reference level and scale

int32_t TGetijdestation::AltRefVerschilMetNAP() const { return fStation->LatNapVerschil(); }

std::string TGetijdestation::RefNiveauNaam() const {
  return fIsNAP ? Teksten().NapNaam : AltRefNiveauNaam();
}

std::string TGetijdestation::AltRefNiveauNaam() const {
  const std::string& naam = fStation->AltRefNaam();
  // Both "LAT" and "ALAT" show the translated LAT name; any other name is shown as stored.
  if (naam == "LAT" || naam == "ALAT") return Teksten().LatNaam;
  return naam;
}

int16_t TGetijdestation::Begrens16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

namespace {
TSoortGrafiek SchaalSoort(TSoortGrafiek eigen) {
  // With a settings object the user's kind picks the scale rule; k's kind then only picks which
  // extremes list is used.
  if (auto s = ModelVoorkeuren()) return s->SoortGrafiek();
  return eigen;
}
}  // namespace

int32_t TGetijdestation::StandMax(const TSoortKeuze& k) const {
  const TExtrema& lijst = ExtremaVoor(k.Soort);
  int64_t m;
  switch (SchaalSoort(k.Soort)) {
    case sgAstro: m = lijst.MaxHW(); break;
    // Only a positive surge raises the maximum: MaxHW 250 with surge +30 gives 280, with surge -30
    // it stays 250.
    case sgVerhoogd: m = int64_t{lijst.MaxHW()} + std::max<int>(k.Verhoging, 0); break;
    default:
      // For the other kinds the scale spans both lists when actual levels are present.
      m = fActueleStanden->Beschikbaar()
              ? std::max(fAstroExtrema->MaxHW(), fActueleExtrema->MaxHW())
              : fAstroExtrema->MaxHW();
  }
  // Summed in 64 bits and clamped to 32, so subtracting the offset cannot overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(m - VerschilMetNAP(), INT32_MIN, INT32_MAX));
}

int32_t TGetijdestation::StandMin(const TSoortKeuze& k) const {
  const TExtrema& lijst = ExtremaVoor(k.Soort);
  int64_t m;
  switch (SchaalSoort(k.Soort)) {
    case sgAstro: m = lijst.MinLW(); break;
    // Only a negative surge lowers the minimum: MinLW -180 with surge -30 gives -210, with +30 it
    // stays -180.
    case sgVerhoogd: m = int64_t{lijst.MinLW()} + std::min<int>(k.Verhoging, 0); break;
    default:
      m = fActueleStanden->Beschikbaar()
              ? std::min(fAstroExtrema->MinLW(), fActueleExtrema->MinLW())
              : lijst.MinLW();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(m - VerschilMetNAP(), INT32_MIN, INT32_MAX));
}

int16_t TGetijdestation::GemHW(const TSoortKeuze& k) const {
  // The mean carries no surge, only the reference offset.
  return Begrens16(int64_t{ExtremaVoor(k.Soort).GemHW()} - VerschilMetNAP());
}

int16_t TGetijdestation::GemLW(const TSoortKeuze& k) const {
  return Begrens16(int64_t{ExtremaVoor(k.Soort).GemLW()} - VerschilMetNAP());
}

float TGetijdestation::PosLAT() const { return fStation->PosLat(); }
float TGetijdestation::PosLON() const { return fStation->PosLon(); }
void TGetijdestation::SetPosLAT(float v) { fStation->SetPosLat(v); }
void TGetijdestation::SetPosLON(float v) { fStation->SetPosLon(v); }
std::string TGetijdestation::PosLatS() const { return GradenMinuten(fStation->PosLat()); }
std::string TGetijdestation::PosLonS() const { return GradenMinuten(fStation->PosLon()); }

// ---------------------------------------------------------------------------------------
// Levels

int16_t TGetijdestation::Waterstand(TDateTime t, const TSoortKeuze& k) const {
  const TSoortGrafiek sg = k.Soort;
  const int64_t v = VerschilMetNAP();
  int16_t w;
  switch (sg) {
    case sgAstro:
    case sgVerhoogd:
      // sgVerhoogd reads the astronomical levels; its surge is added after the unknown check.
      w = fAstroStanden->Waterstand(t);
      break;
    case sgActueel:
    case sgCombi:
      // Actual where the actual series has a level, else astronomical: also at the very
      // end of the actual series, which it covers without a sample.
      w = fActueleStanden->Beschikbaar(t) ? fActueleStanden->Waterstand(t) : kOnbekendNiveau;
      if (w == kOnbekendNiveau) w = fAstroStanden->Waterstand(t);
      break;
    default:
      return kOnbekendNiveau;
  }
  // "No level" is no number: no surge or reference offset turns it into one.
  if (w == kOnbekendNiveau) return kOnbekendNiveau;
  // Surge before offset: level 120, surge 30, offset -200 gives 120 + 30 + 200 = 350.
  if (sg == sgVerhoogd) return Begrens16(int64_t{w} + k.Verhoging - v);
  return Begrens16(int64_t{w} - v);
}

double TGetijdestation::NiveauReeel(TDateTime t, const TSoortKeuze& k) const {
  const TSoortGrafiek sg = k.Soort;
  double w;
  switch (sg) {
    case sgAstro:
    case sgVerhoogd:
      w = fAstroStanden->WaterstandReeel(t);
      break;
    case sgActueel:
    case sgCombi:
      // Same fallback as Waterstand, with NaN in place of kOnbekendNiveau.
      w = fActueleStanden->Beschikbaar(t) ? fActueleStanden->WaterstandReeel(t) : std::nan("");
      if (std::isnan(w)) w = fAstroStanden->WaterstandReeel(t);
      break;
    default:
      return std::nan("");
  }
  if (sg == sgVerhoogd) w += k.Verhoging;
  // A NaN level stays NaN through the surge and offset, so unknown survives as in Waterstand.
  return w - VerschilMetNAP();
}

TGetijdestation::TRijInstants TGetijdestation::RijInstants(TDateTime Start, TDateTime Eind, TTime Interval) const {
  // The negated test also rejects a NaN interval, as well as zero and negative ones.
  if (!(Interval > 0)) return {};
  const TDateTime s = std::max(Start, fTijdBegin);
  const TDateTime e = std::min(Eind, fTijdEind);
  // A whole multiple of the interval must not lose its last step to rounding of the
  // instants: allow a millionth of an interval.
  const double q = (e - s) / Interval;
  // A window of one day at 10-minute steps gives q = 144, so 144 instants with the end excluded; a
  // q of 143.9999999 from rounding still gives 144.
  return {s, q > 0 ? static_cast<int64_t>(q + 1e-6) : 0};
}

void TGetijdestation::WaterstandRij(TDateTime Start, TDateTime Eind, TTime Interval,
                                    const TSoortKeuze& sg, TWaterstandenRij& rij, float GetijLater) const {
  const TRijInstants r = RijInstants(Start, Eind, Interval);
  rij.resize(static_cast<size_t>(r.Aantal));
  const double later = GetijLater;
  for (int64_t i = 0; i < r.Aantal; ++i) {
    TWaterstandInfo& w = rij[static_cast<size_t>(i)];
    // Each instant is computed from Eerste rather than by adding steps, so rounding does not build
    // up over the series.
    w.Tijdstip = r.Eerste + static_cast<double>(i) * Interval;
    // The level is taken GetijLater days earlier, which shifts the whole curve later by that much.
    w.Niveau = Waterstand(w.Tijdstip - later, sg);
  }
}

TArrayOfDateTime TGetijdestation::MatchWaterLevel(TDateTime StartTime, TDateTime EndTime,
                                                  int WaterLevel, const TSoortKeuze& sg,
                                                  float GetijLater) const {
  TArrayOfDateTime uit;
  const double later = GetijLater;
  TDateTime t = StartTime;
  // boven is the side of the level at the last instant checked; a crossing is any change of side.
  bool boven = Waterstand(t - later, sg) >= WaterLevel;
  bool grof = true;
  constexpr double kVijfMinuten = 5.0 / 1440.0;
  while (t < EndTime) {
    // Forward in 5-minute steps while searching, backward in 1-minute steps while pinning a
    // crossing.
    t = grof ? t + kVijfMinuten : t - kMinuut;
    if (t > EndTime) break;
    const bool nu = Waterstand(t - later, sg) >= WaterLevel;
    if (nu == boven) continue;
    if (grof) {
      // A crossing lies in the last five minutes: walk back minute by minute.
      boven = nu;
      grof = false;
    } else {
      // Back on the old side: this is the last minute before the crossing.
      uit.push_back(t);
      t += kMinuut;
      grof = true;
    }
  }
  return uit;
}

bool TGetijdestation::Beschikbaar(TDateTime t, const TSoortKeuze& k) const {
  return Waterstand(t, k) != kOnbekendNiveau;
}

int TGetijdestation::AfwijkingWaterstand(TDateTime t) const {
  if (!fActueleStanden->Beschikbaar(t)) return 0;
  // For this class's Waterstand both levels subtract the same reference offset, so the difference
  // does not depend on NAP or chart datum.
  return Waterstand(t, sgActueel) - Waterstand(t, sgAstro);
}

// ---------------------------------------------------------------------------------------
// Extremes of the station

const TExtrema& TGetijdestation::LijstVoor(TDateTime t, TSoortGrafiek sg) const {
  const TExtrema& lijst = ExtremaVoor(sg);
  // When the chosen list does not cover t, the astronomical list answers.
  return lijst.Beschikbaar(t) ? lijst : *fAstroExtrema;
}

TExtreemInfo TGetijdestation::PasAan(TExtreemInfo e, const TSoortKeuze& k) const {
  int64_t w = int64_t{e.Waterstand} - VerschilMetNAP();
  // The surge is added after the reference offset; the sum is clamped to 32 bits.
  if (k.Soort == sgVerhoogd) w += k.Verhoging;
  e.Waterstand = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  return e;
}

namespace {
// Same-kind extremes of one station lie about 12 hours apart: one within 6 hours of an
// extreme of the same kind is that extreme's twin in the other list.
constexpr double kTweelingAfstand = 0.25;
}  // namespace

// The extreme of the list before t (less than a second from t counts as at t: the one
// before that).
static TExtreemInfo VorigInLijst(const TExtrema& lijst, TDateTime t) {
  bool gevonden;
  TExtreemInfo e = lijst.VorigExtreem(t, &gevonden);
  // Far after the list VorigExtreem reports the first extreme; VolgendExtreem gives the last one,
  // the nearer end.
  if (!gevonden) e = lijst.VolgendExtreem(t);
  // Two hours before e lies between e and the extreme before it, provided extremes are more than
  // two hours apart, so this steps exactly one back.
  if (std::fabs(t - e.Tijdstip) < kSeconde) e = lijst.VorigExtreem(e.Tijdstip - 2 * kUur);
  return e;
}

static TExtreemInfo VolgendInLijst(const TExtrema& lijst, TDateTime t) {
  TExtreemInfo e = lijst.VolgendExtreem(t);
  // Mirror of VorigInLijst: an extreme within a second of t is skipped for the one after it.
  if (std::fabs(t - e.Tijdstip) < kSeconde) e = lijst.VolgendExtreem(e.Tijdstip + 2 * kUur);
  return e;
}

TExtreemInfo TGetijdestation::ExtreemVoor(TDateTime Tijdstip, const TSoortKeuze& k) const {
  // An instant past the series window asks for the last extreme before its end.
  const TDateTime t = std::min(Tijdstip, fTijdEind);
  const TExtrema& lijst = LijstVoor(t, k.Soort);
  TExtreemInfo e = VorigInLijst(lijst, t);
  // A result not at least one second before t means VorigInLijst fell back to the first actual
  // extreme, so t lies before the actual list.
  if (&lijst != fAstroExtrema.get() && !(e.Tijdstip <= t - kSeconde)) {
    // Before the first actual extreme: the walk goes on with the astronomical extremes,
    // without the astronomical twin of that first one.
    const TExtreemInfo eerste = lijst.Extrema().front();
    e = VorigInLijst(*fAstroExtrema, std::min(t, eerste.Tijdstip));
    if (e.SoortExtreem == eerste.SoortExtreem && eerste.Tijdstip - e.Tijdstip < kTweelingAfstand)
      e = VorigInLijst(*fAstroExtrema, e.Tijdstip);
  }
  return PasAan(e, k);
}

TExtreemInfo TGetijdestation::ExtreemNa(TDateTime Tijdstip, const TSoortKeuze& k) const {
  // Mirror of ExtreemVoor: the instant is raised to the window start, and the walk goes on after
  // the actual list.
  const TDateTime t = std::max(Tijdstip, fTijdBegin);
  const TExtrema& lijst = LijstVoor(t, k.Soort);
  TExtreemInfo e = VolgendInLijst(lijst, t);
  if (&lijst != fAstroExtrema.get() && !(e.Tijdstip >= t + kSeconde)) {
    // After the last actual extreme: the walk goes on with the astronomical extremes,
    // without the astronomical twin of that last one.
    const TExtreemInfo laatste = lijst.Extrema().back();
    e = VolgendInLijst(*fAstroExtrema, std::max(t, laatste.Tijdstip));
    if (e.SoortExtreem == laatste.SoortExtreem && e.Tijdstip - laatste.Tijdstip < kTweelingAfstand)
      e = VolgendInLijst(*fAstroExtrema, e.Tijdstip);
  }
  return PasAan(e, k);
}

TExtreemInfo TGetijdestation::HwVoor(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = ExtreemVoor(t, k);
  // Kinds alternate, so one step further back from an LW gives the HW. At e's own instant
  // VorigInLijst skips e by the within-a-second rule.
  if (e.SoortExtreem == seLW) e = ExtreemVoor(e.Tijdstip, k);
  return e;
}

TExtreemInfo TGetijdestation::HwNa(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = ExtreemNa(t, k);
  if (e.SoortExtreem == seLW) e = ExtreemNa(e.Tijdstip, k);
  return e;
}

TExtreemInfo TGetijdestation::LwVoor(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = ExtreemVoor(t, k);
  if (e.SoortExtreem == seHW) e = ExtreemVoor(e.Tijdstip, k);
  return e;
}

TExtreemInfo TGetijdestation::LwNa(TDateTime t, const TSoortKeuze& k) const {
  TExtreemInfo e = ExtreemNa(t, k);
  if (e.SoortExtreem == seHW) e = ExtreemNa(e.Tijdstip, k);
  return e;
}

bool TGetijdestation::NaarHW(TDateTime t, const TSoortKeuze& k) const { return ExtreemNa(t, k).SoortExtreem == seHW; }
bool TGetijdestation::NaarLW(TDateTime t, const TSoortKeuze& k) const { return ExtreemNa(t, k).SoortExtreem == seLW; }

bool TGetijdestation::IsStijgend(TDateTime t, const TSoortKeuze& k) const {
  // Levels are whole numbers, so equal minutes are skipped until the first change. For example
  // 150, 150, 151 answers rising at the third minute.
  const int a = Waterstand(t, k);
  for (int i = 1; i <= kIsStijgendMaxMinuten; ++i) {
    const int b = Waterstand(t + i * kMinuut, k);
    if (b != a) return b > a;
  }
  return false;
}

TTime TGetijdestation::TijdTovHoogwater(TDateTime t, const TSoortKeuze& k) const {
  bool komend;
  // Negative while the HW is coming: HW at 14:00 and t at 12:00 give -2 hours (-1/12 day).
  return t - ExtreemTov(t, seHW, komend, k).Tijdstip;
}

TTime TGetijdestation::TijdTovLaagwater(TDateTime t, const TSoortKeuze& k) const {
  bool komend;
  return t - ExtreemTov(t, seLW, komend, k).Tijdstip;
}

std::string TGetijdestation::UurMinuutTekst(TTime verschil) {
  // Whole minutes, as the tables show the extremes: the minute of HW itself reads 0:00.
  return FormatDatumTijd("h:nn", std::round(std::fabs(verschil) * 1440.0) / 1440.0);
}

std::string TGetijdestation::TovTekst(TSoortExtreem soort, bool komend, TTime verschil) {
  const TTeksten& tk = Teksten();
  if (soort == seHW) return UurMinuutTekst(verschil) + "h " + (komend ? tk.Voor : tk.Na) + " " + tk.HW;
  return tk.LW + (komend ? " - " : " + ") + UurMinuutTekst(verschil);
}

bool TGetijdestation::TijBekend(TDateTime t, const TSoortKeuze& k) const {
  // These walks are the station's non-virtual ExtreemNa and ExtreemVoor, so the answer is the
  // station's even when called for a location.
  return TijBekendVan(
      t, [&](TDateTime u) { return ExtreemNa(u, k); }, [&](TDateTime u) { return ExtreemVoor(u, k); });
}

std::string TGetijdestation::TijdTovHoogwaterStr(TDateTime t, const TSoortKeuze& k) const {
  // An unknown tide state gives an empty text instead of a time relative to a guessed extreme.
  if (!TijBekend(t, k)) return "";
  bool komend;
  const TExtreemInfo e = ExtreemTov(t, seHW, komend, k);
  return TovTekst(seHW, komend, t - e.Tijdstip);
}

std::string TGetijdestation::TijdTovLaagwaterStr(TDateTime t, const TSoortKeuze& k) const {
  if (!TijBekend(t, k)) return "";
  bool komend;
  const TExtreemInfo e = ExtreemTov(t, seLW, komend, k);
  return TovTekst(seLW, komend, t - e.Tijdstip);
}

TExtreemInfo TGetijdestation::ExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend, const TSoortKeuze& k) const {
  return ExtreemTovVan(
      t, soort, [&](TDateTime u) { return ExtreemNa(u, k); }, [&](TDateTime u) { return ExtreemVoor(u, k); },
      komend);
}

// ---------------------------------------------------------------------------------------
// Range and spring/neap

int TGetijdestation::Verval(TDateTime t, const TSoortKeuze& k) const {
  // The station's range, so the station's extremes must enclose t.
  if (!TGetijdestation::TijBekend(t, k)) return kOnbekendNiveau;
  // The current half tide: from the extreme at or before t to the next one (an instant on
  // an extreme belongs to the half tide it starts).
  const TExtreemInfo volgend = ExtreemNa(t, k);
  const TExtreemInfo vorig = ExtreemVoor(volgend.Tijdstip, k);
  // The order of subtraction makes both half tides positive: LW 80 followed by HW 310 gives 230,
  // and HW 310 followed by LW 80 gives 230 too.
  return volgend.SoortExtreem == seHW ? volgend.Waterstand - vorig.Waterstand
                                      : vorig.Waterstand - volgend.Waterstand;
}

int TGetijdestation::RelVerval(TDateTime t, const TSoortKeuze& k) const {
  const int maxV = fAstroExtrema->MaxVerval();
  const int minV = fAstroExtrema->MinVerval();
  // Without spread in the statistics (one tide, or none) there is nothing to compare.
  const int verval = Verval(t, k);
  // Unknown is checked before the spread, so an unknown range stays kOnbekendNiveau even without
  // statistics.
  if (verval == kOnbekendNiveau) return kOnbekendNiveau;
  if (maxV <= minV) return 0;
  // MaxVerval 400, MinVerval 200 and a range of 350 give 75. Integer division truncates, and a
  // range outside the statistics gives a value outside 0 ... 100.
  return (verval - minV) * 100 / (maxV - minV);
}

std::string TGetijdestation::RelVervalStr(TDateTime t, const TSoortKeuze& k) const {
  const int rel = RelVerval(t, k);
  if (rel == kOnbekendNiveau) return "";
  // 75 gives index 3, so "****"; 100 or more is clamped to "*****", and a negative value to "*".
  const int index = std::clamp(rel / 20, 0, 4);
  return std::string(static_cast<size_t>(index) + 1, '*');
}

int TGetijdestation::DagenNaSpringtijVoor(TDateTime t, double SpringNaMaan) {
  // Both steps are kept at single precision: the phase r, and the day count before it is
  // rounded (so that exactly half-way rounds to even).
  const float r = static_cast<float>((t - (kNieuweMaanReferentie + SpringNaMaan)) / kHalveSynodischeMaand);
  // The cast truncates toward zero, so x is the day count into the current half synodic month.
  const double heel = static_cast<double>(static_cast<int64_t>(r));  // trunc(r)
  const float x = static_cast<float>((static_cast<double>(r) - heel) * kHalveSynodischeMaand);
  int d = static_cast<int>(RondHalfEven(x));
  // Up to 14.77 days into the half month rounds to 14 or 15, which counts as the next spring tide,
  // 0.
  if (d >= 14) d = 0;
  // Past day 7 the count is told as days before the next spring tide: x = 9.6 rounds to 10 and
  // gives -4.
  if (d > 7) d -= 14;
  return d;
}

int TGetijdestation::DagenNaSpringtij(TDateTime t) const {
  return DagenNaSpringtijVoor(t, fStation->SpringNaMaan());
}

int TGetijdestation::DagenNaDoodtij(TDateTime t) const {
  const int d = DagenNaSpringtij(t);
  // The neap tide lies seven days from spring tide: 3 days after spring gives -4, 2 days before
  // spring gives 5, and spring itself gives 7.
  return d > 0 ? d - 7 : d + 7;
}

std::string TGetijdestation::DagenNaTekst(int d, const std::string& naam, const std::string& ander) {
  const TTeksten& tk = Teksten();
  // 7 and -7 fall through to ander. Spring tide therefore reads as the spring text in
  // DagenNaDoodtijStr, where it counts as 7 days from neap.
  if (d == 0) return naam;
  if (d == 1) return tk.EenDagNa + " " + naam;
  if (d >= 2 && d <= 6) return std::to_string(d) + " " + tk.DagenNa + " " + naam;
  if (d == -1) return tk.EenDagVoor + " " + naam;
  if (d >= -6 && d <= -2) return std::to_string(-d) + " " + tk.DagenVoor + " " + naam;
  return ander;
}

std::string TGetijdestation::DagenNaSpringtijStr(TDateTime t) const {
  const TTeksten& tk = Teksten();
  return DagenNaTekst(DagenNaSpringtij(t), tk.Springtij, tk.Doodtij);
}

std::string TGetijdestation::DagenNaDoodtijStr(TDateTime t) const {
  const TTeksten& tk = Teksten();
  return DagenNaTekst(DagenNaDoodtij(t), tk.Doodtij, tk.Springtij);
}

// ---------------------------------------------------------------------------------------
// Lists

void TGetijdestation::ObjectLijstOpAfstand(TObjectLijst& Objecten) {
  fStation->ObjectLijstAlphabetisch(Objecten);
}

void TGetijdestation::ObjectLijstAlphabetisch(TObjectLijst& Objecten) {
  fStation->ObjectLijstAlphabetisch(Objecten);
}

}  // namespace kelvaro
