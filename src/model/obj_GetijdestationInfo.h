// The tide model of one tide station: the station's astronomical and actual level series
// and extremes, and the answers the screens ask about the tide at an instant (level per
// kind of graph, HW/LW before and after, rising or falling, time relative to HW, range,
// days since spring tide), against the reference level the user chose (NAP or the
// station's chart datum).
//
// TGetijdestation is the base of TLocatieInfo (obj_LocatieInfo.h); the program creates
// it only as that base. Its non-virtual tide operations (ExtreemVoor, HwNa, Verval ...)
// always answer for the station; TLocatieInfo hides several of them with versions for
// the location. Waterstand and WaterstandRij are virtual: operations built on them here
// (Beschikbaar, IsStijgend, AfwijkingWaterstand, MatchWaterLevel) answer for the object's
// own kind.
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

  // ---- State ----------------------------------------------------------------------
  TSoortGrafiek SoortGrafiek() const { return fSoortGrafiek; }
  // Also picks CurrentStanden/CurrentExtrema: the actual pair for sgActueel and sgCombi
  // when actual levels are there, else the astro pair.
  void SetSoortGrafiek(TSoortGrafiek value);
  int16_t Verhoging() const { return fVerhoging; }
  void SetVerhoging(int16_t value) { fVerhoging = value; }
  // The kind, the surge and the current pair as they are, to be put back exactly by
  // HerstelSoort: a computation for other choices (a graph's paint) leaves the shared
  // object as it found it.
  struct TSoortStand {
    TSoortGrafiek Soort;
    int16_t Verhoging;
    TWaterStanden* Standen;
    TExtrema* Extrema;
  };
  TSoortStand BewaarSoort() const { return {fSoortGrafiek, fVerhoging, fCurrentStanden, fCurrentExtrema}; }
  void HerstelSoort(const TSoortStand& s) {
    fSoortGrafiek = s.Soort;
    fVerhoging = s.Verhoging;
    fCurrentStanden = s.Standen;
    fCurrentExtrema = s.Extrema;
  }
  bool IsNAP() const { return fIsNAP; }
  void SetIsNAP(bool value) { fIsNAP = value; }
  TDateTime TijdBegin() const { return fTijdBegin; }
  TDateTime TijdEind() const { return fTijdEind; }

  TWaterStanden& AstroStanden() { return *fAstroStanden; }
  TWaterStanden& ActueleStanden() { return *fActueleStanden; }
  TExtrema& AstroExtrema() { return *fAstroExtrema; }
  TExtrema& ActueleExtrema() { return *fActueleExtrema; }
  TWaterStanden& CurrentStanden() { return *fCurrentStanden; }
  TExtrema& CurrentExtrema() { return *fCurrentExtrema; }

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
  int32_t StandMax() const;
  int32_t StandMin() const;
  int16_t GemHW() const;
  int16_t GemLW() const;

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
  virtual int16_t Waterstand(TDateTime Tijdstip, TSoortGrafiek Soortgrafiek);
  // Entries from max(Start, TijdBegin) every Interval until min(Eind, TijdEind) (the end
  // itself excluded), each the level at its instant minus GetijLater (days).
  virtual void WaterstandRij(TDateTime Start, TDateTime Eind, TTime Interval,
                             TSoortGrafiek Soortgrafiek, TWaterstandenRij& StandenRij,
                             float GetijLater = 0);
  // Instants (ascending, to the minute) where the level crosses WaterLevel.
  TArrayOfDateTime MatchWaterLevel(TDateTime StartTime, TDateTime EndTime, int WaterLevel,
                                   TSoortGrafiek Soortgrafiek, float GetijLater = 0);
  bool Beschikbaar(TDateTime Tijdstip);
  int AfwijkingWaterstand(TDateTime Tijdstip);

  // ---- The station's extremes -------------------------------------------------------
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip);
  TExtreemInfo ExtreemNa(TDateTime Tijdstip);
  TExtreemInfo HwVoor(TDateTime Tijdstip);
  TExtreemInfo HwNa(TDateTime Tijdstip);
  TExtreemInfo LwVoor(TDateTime Tijdstip);
  TExtreemInfo LwNa(TDateTime Tijdstip);
  bool NaarHW(TDateTime Tijdstip);
  bool NaarLW(TDateTime Tijdstip);
  // Searches at most one day ahead; a level that does not change in that day counts as
  // not rising.
  bool IsStijgend(TDateTime Tijdstip);
  bool IsDalend(TDateTime Tijdstip) { return !IsStijgend(Tijdstip); }

  // Whether the tide state at the instant is known: the object's own extremes (the
  // station's here, the location's for a location) hold one at or before it and one after
  // it. Past the last extreme of the data (or before the first) the next (or last) HW and
  // LW, the range of the half tide and so the state of the tide are not known.
  virtual bool TijBekend(TDateTime Tijdstip);

  // Relative to the next HW (negative) while it is coming, else to the last one; an
  // instant on the HW (to within a second) is 0 after it. The texts give whole minutes;
  // they are empty when the tide state is not known (TijBekend).
  TTime TijdTovHoogwater(TDateTime Tijdstip);
  TTime TijdTovLaagwater(TDateTime Tijdstip);
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip);  // "2:05h vóór HW"
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip);  // "LW - 2:05"

  // ---- Range and spring/neap -------------------------------------------------------
  // The station's range of the current half tide; kOnbekendNiveau when the station's
  // extremes do not enclose the instant (the station's TijBekend).
  int Verval(TDateTime Tijdstip);
  // Range against the astronomical range statistics, 0 ... 100 within them; 0 when the
  // statistics hold no spread (MaxVerval <= MinVerval); kOnbekendNiveau with the range.
  int RelVerval(TDateTime Tijdstip);
  std::string RelVervalStr(TDateTime Tijdstip);  // "*" ... "*****"; empty when not known
  // From the moon's phase, so known at any instant; a tide state shown as unknown
  // (TijBekend) leaves them out as well.
  int DagenNaSpringtij(TDateTime Tijdstip);
  int DagenNaDoodtij(TDateTime Tijdstip);
  std::string DagenNaSpringtijStr(TDateTime Tijdstip);
  std::string DagenNaDoodtijStr(TDateTime Tijdstip);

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
  TExtreemInfo PasAan(TExtreemInfo e) const;
  // The level of Waterstand before rounding (for sums that round once); NaN when unknown.
  double NiveauReeel(TDateTime t, TSoortGrafiek sg);  // level against the reference (and surge)
  TExtrema& LijstVoor(TDateTime t);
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
  TExtreemInfo ExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend);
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
  TWaterStanden* fCurrentStanden = nullptr;
  TExtrema* fCurrentExtrema = nullptr;
  int16_t fVerhoging = 0;
  bool fIsNAP = false;
  bool fUpdate = false;
  bool fStationVergeten = false;
  // InstellingenGewijzigd on the preferences' list (update = true), ended with this object
  // (declared last: it ends first).
  TAbonnement fVoorkeurenAbonnement;
};

}  // namespace kelvaro
