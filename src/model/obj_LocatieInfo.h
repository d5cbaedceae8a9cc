// The location the user looks at: a tide station, a derived location, a shallow or a
// bridge. It extends the tide station (obj_GetijdestationInfo.h) with the catalogues of
// derived locations, shallows and bridges; for anything that is not a station it follows
// the chain of reference locations down to a tide station, sums the time and height
// differences found on the way, and turns the station's tide into the location's tide
// (the derived tides below).
//
// Typical use (a screen or a command-line tool; UI thread):
//
//   TLocatieInfo loc(/*update=*/false, /*OnderdrukWaarschuwing=*/true);
//   loc.SetLocatieID("KIMSTERGAT");           // or SetLocatieNaam / SetNearPositionStr
//   for (const TUitkomst& m : loc.Meldingen()) ...  // what the selection has to say
//   const TSoortKeuze k{sgCombi, 0};            // which level the answers are for
//   int16_t nu = loc.Waterstand(NuUtc(), k);
//   TExtreemInfo hw = loc.HwNa(NuUtc(), k);     // the location's next HW (UTC, cm)
//   TWaterstandenRij rij;
//   loc.WaterstandRij(van, tot, 10 * kMinuut, k, rij);       // curve, 10 minutes
//   TArrayOfDateTime x = loc.MatchWaterLevel(van, tot, 120, k); // crossings of 120 cm
//   std::string rel = loc.TijdTovHoogwaterStr(NuUtc(), k);   // "2:05h vóór HW"
//
// Questions never change the object (see obj_GetijdestationInfo.h); without a TSoortKeuze
// they answer for the settings' kind and surge (Keuze()).
//
// The selection speaks to the user through its outcome, not by itself: SetLocatieID,
// SetLocatieNaam and the rest keep what the user must be told (a warning of the location, a
// reference chain without a station, an unknown name) in Meldingen(), and hand each one
// to the Melder when the owner installed one (the program's edge shows it as a message).
//
// Levels are whole centimetres against the reference level in use (NAP or chart datum,
// IsNAP); 32767 means no level is known. Instants are UTC date-times.
//
// The object's lock (lock/unlock, usable with std::lock_guard) guards the four catalogues
// between threads: HerleesCatalogi holds it while it reloads them (on the UI thread, after a
// catalogue download) and the updater's thread holds it while it reads their file dates.
// Everything else of the object is used on the UI thread only and needs no lock.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/svc_meldingen.h"
#include "core/svc_uitkomst.h"
#include "model/obj_GetijdestationInfo.h"
#include "model/obj_KelvaroObject.h"

namespace kelvaro {

class TLocatieInfo : public TGetijdestation {
 public:
  TLocatieInfo(bool update, bool OnderdrukWaarschuwing);
  ~TLocatieInfo() override;

  // ---- Selection ----------------------------------------------------------------------
  const std::string& LocatieID() const { return fLocatieID; }
  // Selects a location by ID (any case). An unknown ID selects the user's last location,
  // else "EEMSHVN". Re-selecting the current ID (with case) does nothing. The messages of
  // the selection are in Meldingen() afterwards (a warning 4/10 once per warning text; a
  // reference chain without a station: an error naming what is wrong).
  void SetLocatieID(const std::string& value);
  const std::string& LocatieNaam() const { return fLocatieNaam; }
  // The first catalogue (stations, derived, shallows, bridges) with exactly this name;
  // none: message 2/4 (termination) in Meldingen(). An empty name does nothing.
  void SetLocatieNaam(const std::string& value);

  // The messages of the last selection (SetLocatieID, SetLocatieNaam, SetNearPosition...,
  // HerleesCatalogi), in order; empty when it had nothing to say.
  const std::vector<TUitkomst>& Meldingen() const { return fMeldingen; }
  // Called with every message as the selection finds it, as an outcome (the owner shows it,
  // usually with ToonUitkomst); none: the messages are only kept in Meldingen().
  using TMelder = TUitkomstOntvanger;
  void SetMelder(TMelder melder) { fMelder = std::move(melder); }
  const TMelder& Melder() const { return fMelder; }
  TKvObjectType LocatieType() const { return fLocatieType; }
  TLatLon Position() const { return fPosition; }
  void SetPosition(const TLatLon& p) { fPosition = p; }
  // Select the nearest station, derived location or shallow.
  void SetNearPosition(const TLatLon& p);
  // "53.1N-4.9E" / "53.1N-4.9W" (as on the command line); a text without "-" does nothing.
  void SetNearPositionStr(const std::string& tekst);
  // A new location (update false, warnings suppressed) for the nearest location within
  // InRange metres; nullptr when none.
  std::unique_ptr<TLocatieInfo> LocatieVlakbij(const TLatLon& p, float InRange);
  // Name of the first entry (shallows, derived locations, stations) inside the rectangle.
  std::string LocatieInRechthoek(const TLatLon& LinksBoven, const TLatLon& RechtsOnder) const;
  // Gives the entries of the catalogue the Area of their reference location.
  void SetArea(TKelvaroObject& KvObjects);

  // ---- Catalogues -------------------------------------------------------------------
  TKelvaroObject& SubLocatie() { return *fSubLocatie; }
  TKelvaroObject& Ondiepte() { return *fOndiepte; }
  TKelvaroObject& Brug() { return *fBrug; }
  // The catalogue whose selected entry is the location.
  TKelvaroObject& Locatie() { return *fLocatie; }
  const TKelvaroObject& Locatie() const { return *fLocatie; }
  // Entries of the catalogue of a kind, by distance from Position or by name.
  void ObjectLijstOpAfstand(TObjectLijst& ObjectList, TKvObjectType SoortObject);
  void ObjectLijstAlphabetisch(TObjectLijst& ObjectList, TKvObjectType SoortObject);
  // Name of the entry with exactly this ID in the catalogue of that kind; "" when none.
  std::string ObjectNaam(const std::string& ObjectID, TKvObjectType SoortObject) const;

  // Reloads all four catalogue files and selects the current location again, holding
  // the lock; the subscribers are told once. For the updater after a catalogue download.
  void HerleesCatalogi();
  // Counts the reloads of HerleesCatalogi: lists built from the catalogues compare it to
  // know when they are stale.
  unsigned CatalogusVersie() const { return fCatalogusVersie; }

  // The lock (BasicLockable).
  void lock() { fLock.lock(); }
  void unlock() { fLock.unlock(); }
  bool try_lock() { return fLock.try_lock(); }

  // ---- Differences --------------------------------------------------------------------
  TAfleidingSoort Afleidingsoort() const { return fAfleidingsoort; }
  TTime LaterHW2() const { return fLaterHW2; }
  TTime LaterHW8() const { return fLaterHW8; }
  TTime LaterLW2() const { return fLaterLW2; }
  TTime LaterLW8() const { return fLaterLW8; }
  int32_t HogerHWs() const { return fHogerHWs; }
  int32_t HogerHWn() const { return fHogerHWn; }
  int32_t HogerLWs() const { return fHogerLWs; }
  int32_t HogerLWn() const { return fHogerLWn; }
  TTime TijLater() const { return fTijLater; }
  double SpringNaMaan() const;

  // ---- Warnings -----------------------------------------------------------------------
  bool OnderdrukWaarschuwing() const { return fOnderdrukWaarschuwing; }
  bool WaarschuwingGegeven() const { return fWaarschuwingGegeven; }
  void SetWaarschuwingGegeven(bool v) { fWaarschuwingGegeven = v; }
  const std::string& LaatsteWaarschuwing() const { return fLaatsteWaarschuwing; }

  // ---- Texts --------------------------------------------------------------------------
  std::string ObjectDatum() const { return fLocatie->Datum(); }
  std::string ObjectBron() const { return fLocatie->Bron(); }
  std::string Waarschuwing() const { return fLocatie->Waarschuwing(); }
  // The note, with "//" and the no-forecast text when the station has no actual levels.
  std::string Toelichting() const;
  // Name of the reference location (station catalogue, else derived locations).
  std::string RefLocatie() const;
  std::string PosLatS() const { return fLocatie->PosLatS(); }  // with " N"
  std::string PosLonS() const { return fLocatie->PosLonS(); }  // with " E"
  std::string PositionStr() const { return PosLatS() + " -- " + PosLonS(); }
  // "Afgeleid van <station>" or "met getijdentabel".
  std::string SoortLocatie() const;
  // "HW circa 12 min. later", "LW valt gelijk", ...
  std::string TijLaterTekst(TSoortExtreem se) const;
  bool IsStation() const { return fAfleidingsoort == asGeenAfleiding; }
  bool IsAfgeleid() const;

  // ---- Depths and bridges (cm against the reference in use) ---------------------------
  // Offset for depths and bridge heights: the base offset plus HogerLWs. Not the
  // station's VerschilMetNAP (levels), which leaves HogerLWs out.
  int32_t VerschilMetNap() const;
  // 2147483647 when the catalogue gives no depth / height.
  int32_t DiepteLoding() const;
  int32_t Brughoogte() const;
  int32_t ActueleDiepte(TDateTime Tijdstip, const TSoortKeuze& k) const;
  int32_t ActueleBrugHoogte(TDateTime Tijdstip, const TSoortKeuze& k) const;
  int32_t ActueleDiepte(TDateTime Tijdstip) const { return ActueleDiepte(Tijdstip, Keuze()); }
  int32_t ActueleBrugHoogte(TDateTime Tijdstip) const { return ActueleBrugHoogte(Tijdstip, Keuze()); }
  int32_t HwBeperking() const { return 2147483647; }
  int32_t LwBeperking() const { return 2147483647; }

  // ---- Scale values -----------------------------------------------------------------
  int16_t StandMax(const TSoortKeuze& k) const;
  int16_t StandMin(const TSoortKeuze& k) const;
  int16_t GemHW(const TSoortKeuze& k) const;
  int16_t GemLW(const TSoortKeuze& k) const;
  int16_t MaxVerval(const TSoortKeuze& k) const;
  int16_t StandMax() const { return StandMax(Keuze()); }
  int16_t StandMin() const { return StandMin(Keuze()); }
  int16_t GemHW() const { return GemHW(Keuze()); }
  int16_t GemLW() const { return GemLW(Keuze()); }
  int16_t MaxVerval() const { return MaxVerval(Keuze()); }

  // ---- The location's tide ----------------------------------------------------------
  // By the derivation kind. WaterstandRij and MatchWaterLevel (of the base) build on it,
  // so they give the location's levels as well.
  int16_t Waterstand(TDateTime Tijdstip, const TSoortKeuze& k) const override;
  int16_t Waterstand(TDateTime Tijdstip, TSoortGrafiek Soortgrafiek) const override {
    return Waterstand(Tijdstip, Keuze(Soortgrafiek));
  }
  // A station extreme moved to the location.
  TExtreemInfo ExtreemSchuif(const TExtreemInfo& Extreem) const;
  // The location's HW and LW of the time range [Van, Tot]: the station's extremes of k's
  // kind moved to the location, in time order. Where k's kind shows actual levels and the
  // actual extremes hold a twin of an astronomical one (same kind, within 4 hours), the
  // actual one stands in its place.
  std::vector<TExtreemInfo> ExtremenTussen(TDateTime Van, TDateTime Tot, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemNabij(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip) const { return ExtreemVoor(Tijdstip, Keuze()); }
  TExtreemInfo ExtreemNa(TDateTime Tijdstip) const { return ExtreemNa(Tijdstip, Keuze()); }
  TExtreemInfo ExtreemNabij(TDateTime Tijdstip) const { return ExtreemNabij(Tijdstip, Keuze()); }
  // The location's last HW at least a minute before / first HW at least a minute after
  // the instant (likewise LW).
  TExtreemInfo HwVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo HwNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo LwVoor(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo LwNa(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TExtreemInfo HwVoor(TDateTime Tijdstip) const { return HwVoor(Tijdstip, Keuze()); }
  TExtreemInfo HwNa(TDateTime Tijdstip) const { return HwNa(Tijdstip, Keuze()); }
  TExtreemInfo LwVoor(TDateTime Tijdstip) const { return LwVoor(Tijdstip, Keuze()); }
  TExtreemInfo LwNa(TDateTime Tijdstip) const { return LwNa(Tijdstip, Keuze()); }
  // Whether the location's own extremes hold one at or before the instant and one after it.
  bool TijBekend(TDateTime Tijdstip, const TSoortKeuze& k) const override;
  bool TijBekend(TDateTime Tijdstip) const override { return TijBekend(Tijdstip, Keuze()); }
  // Relative to the location's HW / LW; whether HW or LW comes next is decided on the
  // location's own next extreme. NaarHW / NaarLW (of the base) answer for the station.
  // The texts are empty when the tide state is not known (TijBekend).
  TTime TijdTovHoogwater(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TTime TijdTovLaagwater(TDateTime Tijdstip, const TSoortKeuze& k) const;
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip, const TSoortKeuze& k) const;
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip, const TSoortKeuze& k) const;
  TTime TijdTovHoogwater(TDateTime Tijdstip) const { return TijdTovHoogwater(Tijdstip, Keuze()); }
  TTime TijdTovLaagwater(TDateTime Tijdstip) const { return TijdTovLaagwater(Tijdstip, Keuze()); }
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip) const { return TijdTovHoogwaterStr(Tijdstip, Keuze()); }
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip) const { return TijdTovLaagwaterStr(Tijdstip, Keuze()); }

  // The instant of a station extreme at t moved by X2 (extreme at 02:00/14:00) ... X8
  // (08:00/20:00), linear in between.
  static TDateTime VerschuifTijdstip(TDateTime t, TTime X2, TTime X8);
  // Level h of a station extreme at t plus the height difference for the phase between
  // spring (S) and neap (N).
  int32_t HoogteVerschil(TDateTime t, int32_t h, int32_t S, int32_t N) const;

 private:
  // Selects value (an ID as its catalogue spells it) of that kind.
  void Selecteer(const std::string& value, TKvObjectType soort);
  // The kind of the first catalogue knowing the ID (any case) and its spelling there.
  TKvObjectType ZoekSoort(const std::string& id, std::string& gevonden) const;
  void VolgReferentieketen();
  // Keeps a message of the selection and hands it to the Melder.
  void Meld(TMelding m, TMessageSeverity ernst, const std::string& s1, const std::string& s2 = "");
  // A reference chain that ends at no station: the message naming the entry, what is wrong
  // and what to do.
  enum class KetenFout { Kring, Geweigerd, Onbekend, Geen };
  std::string KetenFoutTekst(KetenFout soort, const std::vector<std::string>& keten, const std::string& ref) const;
  // The Reflocatie value of the selected entry as written in the file (also when refused).
  static std::string RuweReferentie(const TKelvaroObject& cat);
  TKelvaroObject* Catalogus(TKvObjectType soort) const;
  void CombinedLijst(const TLatLon& p, TObjectLijst& lijst) const;
  int16_t AfgeleideWaterstandTijdSchuif(TDateTime t, const TSoortKeuze& k) const;
  int16_t AfgeleideWaterstandVanHwLw(TDateTime t, const TSoortKeuze& k) const;
  int16_t AfgeleideWaterstandVanNiveaus(TDateTime t, const TSoortKeuze& k) const;
  int16_t StationPlusHoogte(TDateTime u, const TExtreemInfo& a, const TExtreemInfo& b, const TSoortKeuze& k) const;
  // The station instant whose level a time-shift location shows at t (see the .cpp).
  TDateTime TijdSchuifStationTijd(TDateTime t, const TExtreemInfo& a, const TExtreemInfo& b) const;
  // The height difference of a station extreme for its kind and phase.
  int32_t HoogteVerschilVan(const TExtreemInfo& e) const;
  TExtreemInfo StationExtreemVoor(TDateTime t, const TSoortKeuze& k) const;
  TExtreemInfo StationExtreemNa(TDateTime t, const TSoortKeuze& k) const;
  std::vector<TExtreemInfo> LocatieExtremenRond(TDateTime t, bool hw, const TSoortKeuze& k) const;
  TExtreemInfo LocatieExtreemVoor(TDateTime t, bool hw, const TSoortKeuze& k) const;
  TExtreemInfo LocatieExtreemNa(TDateTime t, bool hw, const TSoortKeuze& k) const;
  TExtreemInfo LocatieExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend, const TSoortKeuze& k) const;
  // The moved instant of a station extreme, by its kind.
  TDateTime VerschovenTijd(const TExtreemInfo& e) const;

  std::recursive_mutex fLock;
  unsigned fCatalogusVersie = 0;
  TKelvaroObject* fLocatie = nullptr;
  std::string fLocatieID;
  std::string fLocatieNaam;
  TKvObjectType fLocatieType = otStation;
  std::unique_ptr<TKelvaroObject> fSubLocatie;
  std::unique_ptr<TKelvaroObject> fOndiepte;
  std::unique_ptr<TKelvaroObject> fBrug;
  TLatLon fPosition;
  TAfleidingSoort fAfleidingsoort = asGeenAfleiding;
  TTime fLaterHW2 = 0, fLaterHW8 = 0, fLaterLW2 = 0, fLaterLW8 = 0;
  int32_t fHogerHWs = 0, fHogerHWn = 0, fHogerLWs = 0, fHogerLWn = 0;
  TTime fTijLater = 0;
  bool fOnderdrukWaarschuwing = false;
  bool fWaarschuwingGegeven = false;
  std::string fLaatsteWaarschuwing;
  std::vector<TUitkomst> fMeldingen;
  TMelder fMelder;
};

}  // namespace kelvaro
