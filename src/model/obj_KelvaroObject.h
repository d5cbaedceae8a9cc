// Catalogues of the places the program can show: tide stations, derived locations
// (sublocations), shallows and bridges, each read from its ".kvi" file in the data
// directory ("Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi").
//
// A TKelvaroObject keeps the parsed file in memory, lists its entries (in file order, by
// distance, by name) and reads the full record of one selected entry (ID := ...).
// Used on the UI thread; FileDate may be read from any thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/types.h"
#include "model/kvi_bestand.h"

namespace kelvaro {

// Set when a catalogue load meets an entry whose Area is exactly "DE" (never cleared).
extern std::atomic<bool> GermanAreaPresent;

// The value of an int key that the entry does not give (AltRef, Diepte, Brughoogte).
constexpr int32_t kNietOpgegeven = 2147483647;
// Plausible bounds of catalogue numbers: a level, depth, height or height difference
// within +-100,000 cm, a time difference within +-10 days (in minutes or days). A number
// beyond them counts as not given (its key's default).
constexpr int32_t kMaxCatalogusCm = 100000;
constexpr int32_t kMaxCatalogusMinuten = 10 * 1440;
constexpr double kMaxCatalogusDagen = 10.0;

// An ID names a catalogue section and, for stations, the level and extremes files
// "<ID>.kvnt"/".kvna"/".kvxt" in the data directory. Refused: empty, "/" "\" ":" , "..",
// control characters (below 0x20 and 0x7F). Entries with such an ID are skipped.
bool IsVeiligObjectID(std::string_view id);

// Derivation names as written in the files: "Geen", "TijdSchuif", "Van HwLW", "Van niveaus".
std::string AfleidingNaam(TAfleidingSoort soort);
// Matched without regard to case; an unknown name gives asGeenAfleiding.
TAfleidingSoort AfleidingUitNaam(std::string_view naam);

// Degrees-and-minutes text of a position value: "53° 27.402" (sign not shown; minutes that
// round to 60.000 carry into the degrees): GradenMinutenTekst(waarde, "%7.3f").
std::string GradenMinuten(double waarde);

// One entry of a list. Lists hold independent copies.
class TObjectInfo {
 public:
  std::string ID;
  std::string Naam;
  TLatLon Position;
  std::string Area;
  TKvObjectType ObjectType = otUnknown;
  int32_t Afstand = 0;  // metres; only in lists made by distance
  bool Prefixed = false;
  // False when the entry's Lat or Lon is given but no usable value (not a number, or beyond
  // +-90 / +-180 degrees); Position is then 0, 0. Such an entry can be selected by its ID
  // but is in no list and on no map.
  bool PositieBekend = true;
  std::string RefId;  // not copied into lists
};

// A list of entries for selection lists: the list string of an item is its Naam.
using TObjectLijst = std::vector<TObjectInfo>;

class TKelvaroObject {
 public:
  // Stores the kind and loads "<data directory><type name>.kvi".
  explicit TKelvaroObject(TKvObjectType KvObjectType);
  virtual ~TKelvaroObject();
  TKelvaroObject(const TKelvaroObject&) = delete;
  TKelvaroObject& operator=(const TKelvaroObject&) = delete;

  // Discards the parsed file and loads it again from disk.
  virtual void ReloadObjectenBestand();

  // The selected entry. SetID runs LeesObjectInfo (also for an ID not in the file: every
  // value then takes its default). SetNaam selects GetObjectID(naam).
  const std::string& ID() const { return fObjectInfo.ID; }
  void SetID(const std::string& id) { LeesObjectInfo(id); }
  const std::string& Naam() const { return fObjectInfo.Naam; }
  void SetNaam(const std::string& naam) { SetID(GetObjectID(naam)); }
  const TObjectInfo& ObjectInfo() const { return fObjectInfo; }

  const std::string& Area() const { return fArea; }
  const std::string& Toelichting() const { return fToelichting; }
  const std::string& Waarschuwing() const { return fWaarschuwing; }
  const std::string& Datum() const { return fDatum; }
  const std::string& Bron() const { return fBron; }
  int32_t AltRefNapVerschil() const { return fAltRefNapVerschil; }
  const std::string& AltRefNaam() const { return fAltRefNaam; }
  const std::string& RefLocatieID() const { return fRefLocatieID; }
  TAfleidingSoort AfleidingSoort() const { return fAfleidingSoort; }
  int32_t LaterHW2() const { return fLaterHW2; }
  int32_t LaterHW8() const { return fLaterHW8; }
  int32_t LaterLW2() const { return fLaterLW2; }
  int32_t LaterLW8() const { return fLaterLW8; }
  int32_t HogerHWs() const { return fHogerHWs; }
  int32_t HogerHWn() const { return fHogerHWn; }
  int32_t HogerLWs() const { return fHogerLWs; }
  int32_t HogerLWn() const { return fHogerLWn; }
  int32_t TijLater() const { return fTijLater; }
  int32_t DiepteLoding() const { return fDiepteLoding; }
  const std::string& DiepteLodingRef() const { return fDiepteLodingRef; }
  int32_t BrugHoogte() const { return fBrugHoogte; }
  const std::string& BrugHoogteRef() const { return fBrugHoogteRef; }
  int32_t HwBeperking() const { return 0; }
  int32_t LwBeperking() const { return 0; }
  int32_t ReferentiePeil() const { return fReferentiePeil; }

  TKvObjectType KvObjectType() const { return fKvObjectType; }
  // Modification time (local) of the file when it was loaded; 0 when it was missing or
  // unusable (binary, too large, unreadable), so that the updater fetches it again.
  TDateTime FileDate() const { return fFileDate.load(std::memory_order_relaxed); }
  // The parsed file; nullptr when no file is loaded (missing or unreadable).
  const TKviBestand* ObjectBestand() const { return fObjectBestand.get(); }
  // The entries in file order.
  const std::vector<TObjectInfo>& ObjectenInfo() const { return fObjectenInfo; }
  // Sections skipped at the last load because their name is no usable ID, or repeats an
  // earlier section's name.
  int AantalOvergeslagen() const { return fOvergeslagen; }

  // Position of the selected entry.
  float PosLat() const { return fObjectInfo.Position.PosLat; }
  float PosLon() const { return fObjectInfo.Position.PosLon; }
  void SetPosLat(float v) { fObjectInfo.Position.PosLat = v; }
  void SetPosLon(float v) { fObjectInfo.Position.PosLon = v; }
  TLatLon Position() const { return fObjectInfo.Position; }
  void SetPosition(const TLatLon& p) { fObjectInfo.Position = p; }
  // "53° 27.402 N"; TGetijdestationInfo::PosLatS is the station's text without " N".
  std::string PosLatS() const;
  std::string PosLonS() const;  // "5° 3.120 E"

  // Metres from the selected entry's position.
  int DistanceTo(const TLatLon& OtherPosition) const;
  bool Exists(const std::string& Naam) const { return !GetObjectID(Naam).empty(); }
  bool IdExists(const std::string& id) const { return !GetObjectNaam(id).empty(); }
  // ID of the entry with exactly this name (case matters); of several the last in file
  // order; empty when none.
  std::string GetObjectID(const std::string& Naam) const;
  // Name of the first entry whose ID equals id without regard to case; empty when none.
  std::string GetObjectNaam(const std::string& id) const;
  // The first entry whose ID equals id without regard to case; nullptr when none.
  const TObjectInfo* ZoekObjectInfo(const std::string& id) const;
  // Replaces the Area of entry `index` of ObjectenInfo (for the area of a reference location).
  void ZetObjectArea(std::size_t index, const std::string& area);

  // Inserts copies of all entries with a known position into the list, each before the first item whose Afstand
  // (metres from Position) is >= its own. The list is not cleared: catalogues can be merged.
  // Of equal distances the entry inserted later stands first.
  void ObjectLijstOpAfstand(const TLatLon& Position, TObjectLijst& ListToFill) const;
  // Inserts copies of the entries with a known position (Afstand 0), each before the first
  // item whose Naam is >= its own in an
  // ordinal comparison of UTF-16 code units.
  void ObjectLijstAlphabetisch(TObjectLijst& ListToFill) const;

 protected:
  // Reads the record of one entry from the parsed file (nothing when no file is loaded).
  virtual void LeesObjectInfo(const std::string& id);
  void LeesObjectenBestand();

  // Key lookups in the selected section (nullptr when the entry does not exist).
  const TKviBestand::Sectie* fSectie = nullptr;
  std::string LeesTekst(std::string_view sleutel, std::string_view standaard) const;
  int32_t LeesGetal(std::string_view sleutel, int32_t standaard) const;
  // LeesGetal, with a value beyond +-grens read as the default.
  int32_t LeesGetal(std::string_view sleutel, int32_t standaard, int32_t grens) const;
  double LeesDecimaal(std::string_view sleutel, std::string_view standaard) const;

 private:
  TKvObjectType fKvObjectType;
  std::unique_ptr<TKviBestand> fObjectBestand;
  std::atomic<TDateTime> fFileDate{0};
  std::vector<TObjectInfo> fObjectenInfo;
  // Keys are views into fObjectBestand: cleared with it.
  std::unordered_map<std::string_view, std::size_t, TKviBestand::HashZonderHoofdletters,
                     TKviBestand::GelijkZonderHoofdlettersFn>
      fIndexOpID;                                                  // ID (any case) -> first entry
  std::unordered_map<std::string_view, std::size_t> fIndexOpNaam;  // exact name -> last entry
  int fOvergeslagen = 0;
  TObjectInfo fObjectInfo;

  std::string fArea, fToelichting, fWaarschuwing, fDatum, fBron, fAltRefNaam, fRefLocatieID;
  std::string fDiepteLodingRef = "NAP", fBrugHoogteRef = "NAP";
  TAfleidingSoort fAfleidingSoort = asGeenAfleiding;
  int32_t fAltRefNapVerschil = kNietOpgegeven;
  int32_t fLaterHW2 = 0, fLaterHW8 = 0, fLaterLW2 = 0, fLaterLW8 = 0;
  int32_t fHogerHWs = 0, fHogerHWn = 0, fHogerLWs = 0, fHogerLWn = 0;
  int32_t fTijLater = 0;
  int32_t fDiepteLoding = kNietOpgegeven, fBrugHoogte = kNietOpgegeven;
  int32_t fReferentiePeil = 0;
};

// Merge steps of the two list operations, exposed for tests and for callers that build
// their own lists: insert `nieuw` (in order) into `lijst` exactly as inserting one by one
// before the first item that is >= the new one, without the quadratic cost.
void VoegInOpAfstand(TObjectLijst& lijst, std::vector<TObjectInfo> nieuw);
void VoegInOpNaam(TObjectLijst& lijst, std::vector<TObjectInfo> nieuw);
// Ordinal comparison of two UTF-8 texts by their UTF-16 code units: <0, 0, >0.
int VergelijkUtf16(std::string_view a, std::string_view b);

}  // namespace kelvaro
