// The tide model of one tide station: the station's astronomical and actual level series
// and extremes, and the answers the screens ask about the tide at an instant (level per
// kind of graph, HW/LW before and after, rising or falling, time relative to HW, range,
// days since spring tide), against the reference level the user chose (NAP or the
// station's chart datum).
//
// TGetijdestation is the base of TLocatieInfo (obj_LocatieInfo.h); the program creates
// it only as that base. Its non-virtual tide operations (ExtreemVoor, HwNa, Verval ...)
// always answer for the station; TLocatieInfo hides several of them with versions for
// the location. Waterstand is virtual: operations built on it here (Beschikbaar,
// IsStijgend, AfwijkingWaterstand, WaterstandRij, MatchWaterLevel) answer for the object's
// own kind.
//
// Every answer that depends on which level is shown takes that choice as an argument, a
// TSoortKeuze (kind of graph and surge); the forms without it answer for Keuze(), the
// settings' kind and surge. Asking never changes the object: two questions for different
// kinds, in any order, give the answers each gives alone. The series and extremes of both
// kinds stay loaded; which one answers follows from the kind asked for (ExtremaVoor).
//
// All members run on the UI thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/svc_utilities.h"
#include "core/types.h"
#include "model/obj_Extrema.h"
#include "model/obj_Station.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro {

// A time difference in days (as TDateTime).
using TTime = double;

// Cap of the minute-by-minute search of IsStijgend: one day.
constexpr int kIsStijgendMaxMinuten = 24 * 60;

// What an answer is for besides the instant: the kind of level and the surge (cm) that
// sgVerhoogd adds.
struct TSoortKeuze {
  TSoortGrafiek Soort = sgAstro;
  int16_t Verhoging = 0;
};

class TGetijdestation {
 public:
  // update: follow the user settings (only the program's current location does).
  explicit TGetijdestation(bool update);
  virtual ~TGetijdestation();
  TGetijdestation(const TGetijdestation&) = delete;
  TGetijdestation& operator=(const TGetijdestation&) = delete;

  // ---- The station in use ----------------------------------------------------------
  std::string GetijdestationID() const;
  // Selects a station and reads its files (nothing happens for the current ID, compared
  // with case). A station without level and extremes files gives outcome 2/0
  // (termination, MeldUitkomst) and "EEMSHVN" instead.
  void SetGetijdestationID(const std::string& value);
  std::string Getijdestation() const;               // the station's name
  void SetGetijdestation(const std::string& naam);  // select by name

  TStation& Station() { return *fStation; }
  const TStation& Station() const { return *fStation; }

  // ---- The kind the answers without a TSoortKeuze are for ----------------------------
  // The settings' kind and surge (the object follows them when made with update); a
  // program that has no settings object sets them here once. Readers that want another
  // kind pass a TSoortKeuze instead of changing these.
  TSoortGrafiek SoortGrafiek() const { return fSoortGrafiek; }
  void SetSoortGrafiek(TSoortGrafiek value) { fSoortGrafiek = value; }
  int16_t Verhoging() const { return fVerhoging; }
  void SetVerhoging(int16_t value) { fVerhoging = value; }
  TSoortKeuze Keuze() const { return {fSoortGrafiek, fVerhoging}; }
  // A kind with the object's own surge.
  TSoortKeuze Keuze(TSoortGrafiek sg) const { return {sg, fVerhoging}; }
  bool IsNAP() const { return fIsNAP; }
  void SetIsNAP(bool value) { fIsNAP = value; }
  TDateTime TijdBegin() const { return fTijdBegin; }
  TDateTime TijdEind() const { return fTijdEind; }

  TWaterStanden& AstroStanden() { return *fAstroStanden; }
  TWaterStanden& ActueleStanden() { return *fActueleStanden; }
  const TWaterStanden& ActueleStanden() const { return *fActueleStanden; }
  TExtrema& AstroExtrema() { return *fAstroExtrema; }
  const TExtrema& AstroExtrema() const { return *fAstroExtrema; }
  TExtrema& ActueleExtrema() { return *fActueleExtrema; }
  const TExtrema& ActueleExtrema() const { return *fActueleExtrema; }
  // The series and extremes a kind answers from: the actual pair for sgActueel and sgCombi
  // when actual levels are there, else the astro pair.
  const TWaterStanden& StandenVoor(TSoortGrafiek sg) const;
  const TExtrema& ExtremaVoor(TSoortGrafiek sg) const;
  // Those of the object's own kind.
  const TWaterStanden& CurrentStanden() const { return StandenVoor(fSoortGrafiek); }
  const TExtrema& CurrentExtrema() const { return ExtremaVoor(fSoortGrafiek); }

  TAbonnementen& Abonnementen() { return fAbonnementen; }
  void Abonneer(TCallbackProcedure cb) { fAbonnementen.Abonneer(cb); }
  void Opzeggen(TCallbackProcedure cb) { fAbonnementen.Opzeggen(cb); }
  // Calls every subscriber.
  void Refresh();
  // Re-reads the actual series of the station in use and its extremes; Refresh on the
  // UI thread.
  void Reload();
  // Called by the user settings' subscriber list (update = true only).
  void InstellingenGewijzigd();

  bool ExpectedAvailable() const;  // the station publishes actual levels
  // Modification time of <data>/<ID>.kvna, 0 when missing.
  TDateTime LastUpdate() const;

  // ---- Reference level ------------------------------------------------------------
  // Offset of the chosen reference: 0 for NAP, else the chart datum offset of the
  // location in use. Level against NAP minus this is the level against the reference.
  // Not TLocatieInfo::VerschilMetNap, which adds the location's HogerLWs for depths and
  // bridge heights.
  int32_t VerschilMetNAP() const { return fIsNAP ? 0 : fAltRefVerschilMetNAP; }
  // The station's own chart datum (its AltRef).
  int32_t AltRefVerschilMetNAP() const;
  std::string RefNiveauNaam() const;
  std::string AltRefNiveauNaam() const;

  // ---- Scale values (follow the user setting SoortGrafiek) -------------------------
  // The extremes of k's kind give the values; the user setting picks the rule.
  int32_t StandMax(const TSoortKeuze& k) const;
  int32_t StandMin(const TSoortKeuze& k) const;
  int16_t GemHW(const TSoortKeuze& k) const;
  int16_t GemLW(const TSoortKeuze& k) const;
  int32_t StandMax() const { return StandMax(Keuze()); }
  int32_t StandMin() const { return StandMin(Keuze()); }
  int16_t GemHW() const { return GemHW(Keuze()); }
  int16_t GemLW() const { return GemLW(Keuze()); }

  // ---- Station position -------------------------------------------------------------
  float PosLAT() const;
  float PosLON() const;
  void SetPosLAT(float v);
  void SetPosLON(float v);
  // Degrees and minutes without " N"; TKelvaroObject::PosLatS is the catalogue object's
  // own text with " N".
  std::string PosLatS() const;
  std::string PosLonS() const;  // without " E"

  // ---- Levels ---------------------------------------------------------------------
  // The level of k's kind (k's surge for sgVerhoogd).
  virtual int16_t Waterstand(TDateTime Tijdstip, const TSoortKeuze& k) const;
  // With the object's own surge. Called as TGetijdestation::Waterstand it gives the
  // station's level also for a location.
  virtual int16_t Waterstand(TDateTime Tijdstip, TSoortGrafiek Soortgrafiek) const {
    return TGetijdestation::Waterstand(Tijdstip, Keuze(Soortgrafiek));
  }
  // The instants of a series of the window Start .. Eind: Aantal of them from Eerste,
  // Interval apart, from max(Start, TijdBegin) until min(Eind, TijdEind) (the end itself
  // excluded). Aantal 0: none.
  struct TRijInstants {
    TDateTime Eerste = 0;
    int64_t Aantal = 0;
  };
  TRijInstants RijInstants(TDateTime Start, TDateTime Eind, TTime Interval) const;
  // Entries at the instants RijInstants gives, each the level at its instant minus
  // GetijLater (days).
  void WaterstandRij(TDateTime Start, TDateTime Eind, TTime Interval, const TSoortKeuze& k,
                     TWaterstandenRij& StandenRij, float GetijLater = 0) const;
  void WaterstandRij(TDateTime Start, TDateTime Eind, TTime Interval, TSoortGrafiek Soortgrafiek,
                     TWaterstandenRij& StandenRij, float GetijLater = 0) const {
    WaterstandRij(Start, Eind, Interval, Keuze(Soortgrafiek), StandenRij, GetijLater);
  }
  // Instants (ascending, to the minute) where the level crosses WaterLevel.
  TArrayOfDateTime MatchWaterLevel(TDateTime StartTime, TDateTime EndTime, int WaterLevel,
                                   const TSoortKeuze& k, float GetijLater = 0) const;
  TArrayOfDateTime MatchWaterLevel(TDateTime StartTime, TDateTime EndTime, int WaterLevel,
                                   TSoortGrafiek Soortgrafiek, float GetijLater = 0) const {
    return MatchWaterLevel(StartTime, EndTime, WaterLevel, Keuze(Soortgrafiek), GetijLater);
  }
  bool Beschikbaar(TDateTime Tijdstip, const TSoortKeuze& k) const;
  bool Beschikbaar(TDateTime Tijdstip) const { return Beschikbaar(Tijdstip, Keuze()); }
  int AfwijkingWaterstand(TDateTime Tijdstip) const;

  // ---- The station's extremes -------------------------------------------------------
  // From the extremes of k's kind (ExtremaVoor); levels with k's surge for sgVerhoogd.
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo HwVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo HwNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo LwVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo LwNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip) const { return ExtreemVoor(Tijdstip, Keuze()); }
  TExtreemInfo ExtreemNa(TDateTime Tijdstip) const { return ExtreemNa(Tijdstip, Keuze()); }
  TExtreemInfo HwVoor(TDateTime Tijdstip) const { return HwVoor(Tijdstip, Keuze()); }
  TExtreemInfo HwNa(TDateTime Tijdstip) const { return HwNa(Tijdstip, Keuze()); }
  TExtreemInfo LwVoor(TDateTime Tijdstip) const { return LwVoor(Tijdstip, Keuze()); }
  TExtreemInfo LwNa(TDateTime Tijdstip) const { return LwNa(Tijdstip, Keuze()); }
  bool NaarHW(TDateTime Tijdstip, const TSoortKeuze& k) const;
  bool NaarLW(TDateTime Tijdstip, const TSoortKeuze& k) const;
  bool NaarHW(TDateTime Tijdstip) const { return NaarHW(Tijdstip, Keuze()); }
  bool NaarLW(TDateTime Tijdstip) const { return NaarLW(Tijdstip, Keuze()); }
  // Searches at most one day ahead; a level that does not change in that day counts as
  // not rising.
  bool IsStijgend(TDateTime Tijdstip, const TSoortKeuze& k) const;
  bool IsDalend(TDateTime Tijdstip, const TSoortKeuze& k) const { return !IsStijgend(Tijdstip, k); }
  bool IsStijgend(TDateTime Tijdstip) const { return IsStijgend(Tijdstip, Keuze()); }
  bool IsDalend(TDateTime Tijdstip) const { return !IsStijgend(Tijdstip); }

  // Whether the tide state at the instant is known: the object's own extremes (the
  // station's here, the location's for a location) hold one at or before it and one after
  // it. Past the last extreme of the data (or before the first) the next (or last) HW and
  // LW, the range of the half tide and so the state of the tide are not known.
  virtual bool TijBekend(TDateTime Tijdstip, const TSoortKeuze& k) const;
  virtual bool TijBekend(TDateTime Tijdstip) const { return TGetijdestation::TijBekend(Tijdstip, Keuze()); }

  // Relative to the next HW (negative) while it is coming, else to the last one; an
  // instant on the HW (to within a second) is 0 after it. The texts give whole minutes;
  // they are empty when the tide state is not known (TijBekend).
  TTime TijdTovHoogwater(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TTime TijdTovLaagwater(TDateTime Tijdstip, const TSoortKeuze& k) const;
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip, const TSoortKeuze& k) const;  // "2:05h vóór HW"
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip, const TSoortKeuze& k) const;  // "LW - 2:05"
  TTime TijdTovHoogwater(TDateTime Tijdstip) const { return TijdTovHoogwater(Tijdstip, Keuze()); }
  TTime TijdTovLaagwater(TDateTime Tijdstip) const { return TijdTovLaagwater(Tijdstip, Keuze()); }
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip) const { return TijdTovHoogwaterStr(Tijdstip, Keuze()); }
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip) const { return TijdTovLaagwaterStr(Tijdstip, Keuze()); }

  // ---- Range and spring/neap -------------------------------------------------------
  // The station's range of the current half tide; kOnbekendNiveau when the station's
  // extremes do not enclose the instant (the station's TijBekend).
  int Verval(TDateTime Tijdstip, const TSoortKeuze& k) const;
  int Verval(TDateTime Tijdstip) const { return Verval(Tijdstip, Keuze()); }
  // Range against the astronomical range statistics, 0 ... 100 within them; 0 when the
  // statistics hold no spread (MaxVerval <= MinVerval); kOnbekendNiveau with the range.
  int RelVerval(TDateTime Tijdstip, const TSoortKeuze& k) const;
  int RelVerval(TDateTime Tijdstip) const { return RelVerval(Tijdstip, Keuze()); }
  // "*" ... "*****"; empty when not known.
  std::string RelVervalStr(TDateTime Tijdstip, const TSoortKeuze& k) const;
  std::string RelVervalStr(TDateTime Tijdstip) const { return RelVervalStr(Tijdstip, Keuze()); }
  // From the moon's phase, so known at any instant; a tide state shown as unknown
  // (TijBekend) leaves them out as well.
  int DagenNaSpringtij(TDateTime Tijdstip) const;
  int DagenNaDoodtij(TDateTime Tijdstip) const;
  std::string DagenNaSpringtijStr(TDateTime Tijdstip) const;
  std::string DagenNaDoodtijStr(TDateTime Tijdstip) const;

  // ---- Lists --------------------------------------------------------------------------
  // Both give the stations by name (copies; the caller owns them).
  void ObjectLijstOpAfstand(TObjectLijst& Objecten);
  void ObjectLijstAlphabetisch(TObjectLijst& Objecten);

  // ---- Pure helpers (public for the derived tides and for tests) -------------------
  // Days since spring tide for a delay of spring tide after new/full moon.
  static int DagenNaSpringtijVoor(TDateTime Tijdstip, double SpringNaMaan);
  // The text for d days after (or before, negative) the tide 'naam'; 'ander' for 7, -7
  // and anything outside -6 ... 6.
  static std::string DagenNaTekst(int d, const std::string& naam, const std::string& ander);
  // Formats |verschil| as "h:nn", rounded to whole minutes.
  static std::string UurMinuutTekst(TTime verschil);
  // "2:05h vóór HW" / "2:05h na HW" / "LW - 2:05" / "LW + 2:05".
  static std::string TovTekst(TSoortExtreem soort, bool komend, TTime verschil);

 protected:
  // The level of a series plus an offset, clamped to 16 bits.
  static int16_t Begrens16(int64_t v);
  TExtreemInfo PasAan(TExtreemInfo e, const TSoortKeuze& k) const;
  // The level of Waterstand before rounding (for sums that round once); NaN when unknown.
  double NiveauReeel(TDateTime t, const TSoortKeuze& k) const;  // level against the reference (and surge)
  const TExtrema& LijstVoor(TDateTime t, TSoortGrafiek sg) const;
  // The extreme of a kind that the time relative to it refers to: the next one when it
  // is coming (komend), else the last one at or before t. na / voor walk the extremes
  // (the station's or a location's): the first after an instant, the last before it, an
  // instant on an extreme skipping that one.
  template <class Na, class Voor>
  static TExtreemInfo ExtreemTovVan(TDateTime t, TSoortExtreem soort, Na na, Voor voor, bool& komend) {
    const TExtreemInfo volgend = na(t);
    komend = volgend.SoortExtreem == soort;
    if (komend) return volgend;
    TExtreemInfo vorig = voor(volgend.Tijdstip);
    if (vorig.SoortExtreem != soort) vorig = voor(vorig.Tijdstip);
    return vorig;
  }
  TExtreemInfo ExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend, const TSoortKeuze& k) const;
  // TijBekend on the extremes that na / voor walk (as for ExtreemTovVan).
  template <class Na, class Voor>
  static bool TijBekendVan(TDateTime t, Na na, Voor voor) {
    const TExtreemInfo volgend = na(t);
    if (!(volgend.Tijdstip > t)) return false;  // past the last extreme
    const TExtreemInfo vorig = voor(volgend.Tijdstip);
    return vorig.Tijdstip < volgend.Tijdstip && vorig.Tijdstip <= t + kSeconde;
  }
  // The next SetGetijdestationID reads the station's files also for the current ID.
  void VergeetStation() { fStationVergeten = true; }

  std::unique_ptr<TStation> fStation;
  int32_t fAltRefVerschilMetNAP = 0;
  TAbonnementen fAbonnementen;
  TDateTime fTijdBegin = 0;
  TDateTime fTijdEind = 0;
  TSoortGrafiek fSoortGrafiek = sgAstro;
  std::unique_ptr<TWaterStanden> fAstroStanden;
  std::unique_ptr<TWaterStanden> fActueleStanden;
  std::unique_ptr<TExtrema> fAstroExtrema;
  std::unique_ptr<TExtrema> fActueleExtrema;
  int16_t fVerhoging = 0;
  bool fIsNAP = false;
  bool fUpdate = false;
  bool fStationVergeten = false;
  // InstellingenGewijzigd on the preferences' list (update = true), ended with this object
  // (declared last: it ends first).
  TAbonnement fVoorkeurenAbonnement;
};

}  // namespace kelvaro
