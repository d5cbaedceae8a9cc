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
//   loc.SetSoortGrafiek(sgCombi);              // which level the answers are for
//   int16_t nu = loc.Waterstand(NuUtc(), sgCombi);
//   TExtreemInfo hw = loc.HwNa(NuUtc());        // the location's next HW (UTC, cm)
//   TWaterstandenRij rij;
//   loc.WaterstandRij(van, tot, 10 * kMinuut, sgCombi, rij);       // curve, 10 minutes
//   TArrayOfDateTime x = loc.MatchWaterLevel(van, tot, 120, sgCombi); // crossings of 120 cm
//   std::string rel = loc.TijdTovHoogwaterStr(NuUtc());           // "2:05h vóór HW"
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
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  // else "EEMSHVN". Re-selecting the current ID (with case) does nothing.
  void SetLocatieID(const std::string& value);
  const std::string& LocatieNaam() const { return fLocatieNaam; }
  // The first catalogue (stations, derived, shallows, bridges) with exactly this name;
  // none: message 2/4 (termination). An empty name does nothing.
  void SetLocatieNaam(const std::string& value);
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
  int32_t ActueleDiepte(TDateTime Tijdstip);
  int32_t ActueleBrugHoogte(TDateTime Tijdstip);
  int32_t HwBeperking() const { return 2147483647; }
  int32_t LwBeperking() const { return 2147483647; }

  // ---- Scale values -----------------------------------------------------------------
  int16_t StandMax() const;
  int16_t StandMin() const;
  int16_t GemHW() const;
  int16_t GemLW() const;
  int16_t MaxVerval() const;

  // ---- The location's tide ----------------------------------------------------------
  // By the derivation kind. WaterstandRij and MatchWaterLevel (of the base) build on it,
  // so they give the location's levels as well.
  int16_t Waterstand(TDateTime Tijdstip, TSoortGrafiek Soortgrafiek) override;
  // A station extreme moved to the location.
  TExtreemInfo ExtreemSchuif(const TExtreemInfo& Extreem);
  TExtreemInfo ExtreemVoor(TDateTime Tijdstip);
  TExtreemInfo ExtreemNa(TDateTime Tijdstip);
  TExtreemInfo ExtreemNabij(TDateTime Tijdstip);
  // The location's last HW at least a minute before / first HW at least a minute after
  // the instant (likewise LW).
  TExtreemInfo HwVoor(TDateTime Tijdstip);
  TExtreemInfo HwNa(TDateTime Tijdstip);
  TExtreemInfo LwVoor(TDateTime Tijdstip);
  TExtreemInfo LwNa(TDateTime Tijdstip);
  // Whether the location's own extremes hold one at or before the instant and one after it.
  bool TijBekend(TDateTime Tijdstip) override;
  // Relative to the location's HW / LW; whether HW or LW comes next is decided on the
  // location's own next extreme. NaarHW / NaarLW (of the base) answer for the station.
  // The texts are empty when the tide state is not known (TijBekend).
  TTime TijdTovHoogwater(TDateTime Tijdstip);
  TTime TijdTovLaagwater(TDateTime Tijdstip);
  std::string TijdTovHoogwaterStr(TDateTime Tijdstip);
  std::string TijdTovLaagwaterStr(TDateTime Tijdstip);

  // The instant of a station extreme at t moved by X2 (extreme at 02:00/14:00) ... X8
  // (08:00/20:00), linear in between.
  static TDateTime VerschuifTijdstip(TDateTime t, TTime X2, TTime X8);
  // Level h of a station extreme at t plus the height difference for the phase between
  // spring (S) and neap (N).
  int32_t HoogteVerschil(TDateTime t, int32_t h, int32_t S, int32_t N);

 private:
  // Selects value (an ID as its catalogue spells it) of that kind.
  void Selecteer(const std::string& value, TKvObjectType soort);
  // The kind of the first catalogue knowing the ID (any case) and its spelling there.
  TKvObjectType ZoekSoort(const std::string& id, std::string& gevonden) const;
  void VolgReferentieketen();
  // A reference chain that ends at no station: the message naming the entry, what is wrong
  // and what to do.
  enum class KetenFout { Kring, Geweigerd, Onbekend, Geen };
  std::string KetenFoutTekst(KetenFout soort, const std::vector<std::string>& keten, const std::string& ref) const;
  // The Reflocatie value of the selected entry as written in the file (also when refused).
  static std::string RuweReferentie(const TKelvaroObject& cat);
  TKelvaroObject* Catalogus(TKvObjectType soort) const;
  void CombinedLijst(const TLatLon& p, TObjectLijst& lijst) const;
  int16_t AfgeleideWaterstandTijdSchuif(TDateTime t, TSoortGrafiek sg);
  int16_t AfgeleideWaterstandVanHwLw(TDateTime t, TSoortGrafiek sg);
  int16_t AfgeleideWaterstandVanNiveaus(TDateTime t, TSoortGrafiek sg);
  int16_t StationPlusHoogte(TDateTime u, const TExtreemInfo& a, const TExtreemInfo& b, TSoortGrafiek sg);
  // The station instant whose level a time-shift location shows at t (see the .cpp).
  TDateTime TijdSchuifStationTijd(TDateTime t, const TExtreemInfo& a, const TExtreemInfo& b) const;
  // The height difference of a station extreme for its kind and phase.
  int32_t HoogteVerschilVan(const TExtreemInfo& e);
  TExtreemInfo StationExtreemVoor(TDateTime t);
  TExtreemInfo StationExtreemNa(TDateTime t);
  std::vector<TExtreemInfo> LocatieExtremenRond(TDateTime t, bool hw);
  TExtreemInfo LocatieExtreemVoor(TDateTime t, bool hw);
  TExtreemInfo LocatieExtreemNa(TDateTime t, bool hw);
  TExtreemInfo LocatieExtreemTov(TDateTime t, TSoortExtreem soort, bool& komend);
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
};

}  // namespace kelvaro
