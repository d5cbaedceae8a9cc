#include "model/obj_KelvaroObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"

namespace kelvaro {

std::atomic<bool> GermanAreaPresent{false};

namespace {

constexpr const char* kAfleidingNamen[] = {"Geen", "TijdSchuif", "Van HwLW", "Van niveaus"};

// The order key of a code point in a UTF-16 comparison: code points below U+D800 keep
// their value, supplementary ones (a high surrogate first) come next, and U+E000..U+FFFF
// last.
inline uint32_t Utf16Sleutel(uint32_t cp) {
  if (cp < 0xD800) return cp;
  if (cp >= 0x10000) return 0xD800 + (cp - 0x10000);
  return cp + 0x200000;
}

// A latitude (grens 90) or longitude (grens 180) in decimal degrees; false for a value that
// is no number or lies beyond the bound.
bool LeesPositieWaarde(std::string_view tekst, double grens, float& uit) {
  double v = 0;
  if (!TKviBestand::LeesDecimaalGetal(tekst, v) || !(std::fabs(v) <= grens)) return false;
  uit = static_cast<float>(v);
  return true;
}

// The whole-number keys of an entry with their bounds (0: any whole number).
struct TGetalSleutel {
  const char* naam;
  int32_t grens;
};
constexpr TGetalSleutel kGetalSleutels[] = {
    {"Prefix", 0},
    {"AltRef", kMaxCatalogusCm},
    {"Diepte", kMaxCatalogusCm},
    {"Brughoogte", kMaxCatalogusCm},
    {"ReferentiePeil", 0},
    {"HW later", kMaxCatalogusMinuten},
    {"LW later", kMaxCatalogusMinuten},
    {"HW later 2-14", kMaxCatalogusMinuten},
    {"HW later 8-20", kMaxCatalogusMinuten},
    {"LW later 2-14", kMaxCatalogusMinuten},
    {"LW later 8-20", kMaxCatalogusMinuten},
    {"HW spring hoger", kMaxCatalogusCm},
    {"HW doodtij hoger", kMaxCatalogusCm},
    {"LW spring hoger", kMaxCatalogusCm},
    {"LW doodtij hoger", kMaxCatalogusCm},
    {"Tij later", kMaxCatalogusMinuten},
};

// One refused value in the log: the catalogue, the entry, the key and the value as written.
void LogWeigering(TKvObjectType soort, std::string_view id, std::string_view sleutel, std::string_view waarde,
                  const std::string& verwacht) {
  TLogger::Instance().LogStil("Catalogus " + ObjectBestandsNaam(soort) + ", item " + std::string(id) + ": " +
                              std::string(sleutel) + "=" + std::string(waarde.substr(0, 80)) + " geweigerd (" +
                              verwacht + ")");
}

std::string GetalVerwachting(int32_t grens) {
  return grens ? "a whole number from " + std::to_string(-grens) + " to " + std::to_string(grens)
               : "a whole number";
}

// Decodes one code point of UTF-8; a byte that starts no valid sequence counts as itself.
inline uint32_t VolgendeCodepunt(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (n == 0 || i + n >= s.size()) {  // a lead byte without its continuation bytes
    ++i;
    return c;
  }
  uint32_t cp = c & (0x3Fu >> n);
  for (std::size_t k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += n + 1;
  return cp;
}

// Inserts `nieuw` into `lijst` as if each, in order, were inserted before the first item
// of the list that is not less than it (`kleiner` a strict weak order on items).
//
// Such one-by-one insertion puts a new item x into the gap before the first ORIGINAL item
// that is >= x: any new item y placed in an earlier gap is <= the original item that
// closes that gap, which is < x, so y < x. Within one gap the new items end up in
// ascending order, of equal ones the later inserted first. So: find each new item's gap
// by a binary search over the prefix maxima of the original list, sort the new items by
// (gap, key ascending, insertion order descending), and merge.
template <class Vergelijk>
void VoegInGesorteerd(TObjectLijst& lijst, std::vector<TObjectInfo> nieuw, Vergelijk vergelijk) {
  auto kleiner = [&](const TObjectInfo& a, const TObjectInfo& b) { return vergelijk(a, b) < 0; };
  if (nieuw.empty()) return;
  const std::size_t m = lijst.size();
  // maxIdx[i]: an index of a greatest item of lijst[0..i].
  std::vector<std::size_t> maxIdx(m);
  for (std::size_t i = 0; i < m; ++i)
    maxIdx[i] = (i == 0 || kleiner(lijst[maxIdx[i - 1]], lijst[i])) ? i : maxIdx[i - 1];

  struct Plaats {
    std::size_t gat;
    std::size_t volgnummer;
  };
  std::vector<Plaats> plaats(nieuw.size());
  for (std::size_t k = 0; k < nieuw.size(); ++k) {
    // First i with lijst[maxIdx[i]] >= x (the prefix maxima never decrease).
    std::size_t lo = 0, hi = m;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (kleiner(lijst[maxIdx[mid]], nieuw[k]))
        lo = mid + 1;
      else
        hi = mid;
    }
    plaats[k] = Plaats{lo, k};
  }
  std::sort(plaats.begin(), plaats.end(), [&](const Plaats& a, const Plaats& b) {
    if (a.gat != b.gat) return a.gat < b.gat;
    const int c = vergelijk(nieuw[a.volgnummer], nieuw[b.volgnummer]);
    if (c != 0) return c < 0;
    return a.volgnummer > b.volgnummer;
  });

  TObjectLijst uit;
  uit.reserve(m + nieuw.size());
  std::size_t p = 0;
  for (std::size_t i = 0; i <= m; ++i) {
    while (p < plaats.size() && plaats[p].gat == i) uit.push_back(std::move(nieuw[plaats[p++].volgnummer]));
    if (i < m) uit.push_back(std::move(lijst[i]));
  }
  lijst = std::move(uit);
}

}  // namespace

int VergelijkUtf16(std::string_view a, std::string_view b) {
  // Both texts decode alike over their common bytes: skip the decoding steps that lie (with
  // every byte they look at) inside the common prefix, then compare code point by code point.
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  std::size_t i = 0;
  while (i < k) {
    const auto c = static_cast<unsigned char>(a[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t lengte = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (i + lengte >= k) break;
    VolgendeCodepunt(a, i);
  }
  std::size_t j = i;
  while (i < a.size() && j < b.size()) {
    const uint32_t ka = Utf16Sleutel(VolgendeCodepunt(a, i));
    const uint32_t kb = Utf16Sleutel(VolgendeCodepunt(b, j));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

void VoegInOpAfstand(TObjectLijst& lijst, std::vector<TObjectInfo> nieuw) {
  VoegInGesorteerd(lijst, std::move(nieuw),
                   [](const TObjectInfo& a, const TObjectInfo& b) { return (a.Afstand > b.Afstand) - (a.Afstand < b.Afstand); });
}

void VoegInOpNaam(TObjectLijst& lijst, std::vector<TObjectInfo> nieuw) {
  VoegInGesorteerd(lijst, std::move(nieuw),
                   [](const TObjectInfo& a, const TObjectInfo& b) { return VergelijkUtf16(a.Naam, b.Naam); });
}

bool IsVeiligObjectID(std::string_view id) {
  if (id.empty()) return false;
  if (id.find("..") != std::string_view::npos) return false;
  for (char ch : id) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::string AfleidingNaam(TAfleidingSoort soort) {
  const int i = static_cast<int>(soort);
  return (i >= 0 && i < 4) ? kAfleidingNamen[i] : "";
}

TAfleidingSoort AfleidingUitNaam(std::string_view naam) {
  for (int i = 0; i < 4; ++i)
    if (TKviBestand::GelijkZonderHoofdletters(naam, kAfleidingNamen[i])) return static_cast<TAfleidingSoort>(i);
  return asGeenAfleiding;
}

std::string GradenMinuten(double waarde) { return GradenMinutenTekst(waarde, "%7.3f"); }

// ---------------------------------------------------------------------------------------

TKelvaroObject::TKelvaroObject(TKvObjectType KvObjectType) : fKvObjectType(KvObjectType) {
  fObjectInfo.ObjectType = KvObjectType;
  LeesObjectenBestand();
}

TKelvaroObject::~TKelvaroObject() = default;

void TKelvaroObject::ReloadObjectenBestand() { LeesObjectenBestand(); }

void TKelvaroObject::LeesObjectenBestand() {
  fSectie = nullptr;
  fIndexOpID.clear();
  fIndexOpNaam.clear();
  fObjectenInfo.clear();
  fObjectBestand.reset();
  fOvergeslagen = 0;

  const std::string pad = ObjectBestandsPad(fKvObjectType);
  const std::string typeNaam = ObjectTypeNaam(fKvObjectType);
  auto bestand = std::make_unique<TKviBestand>();
  const TKviBestand::TLeesResultaat r = bestand->LeesBestand(pad);
  switch (r) {
    case TKviBestand::TLeesResultaat::Ontbreekt:
      fFileDate.store(0);
      MeldUitkomst({melding::BestandOntbreekt, msTermination, pad});
      return;
    case TKviBestand::TLeesResultaat::LeesFout:
    case TKviBestand::TLeesResultaat::TeGroot:
    case TKviBestand::TLeesResultaat::GeenTekst:
      // Unusable: no entries, and a file date of 0 so that the updater fetches it again.
      fObjectBestand = std::move(bestand);
      fFileDate.store(0);
      MeldUitkomst({melding::BestandNietInOrde, msWarning, ObjectBestandsNaam(fKvObjectType)});
      return;
    case TKviBestand::TLeesResultaat::Herkodeerd:
      MeldUitkomst({melding::OnjuistFormaat, msInformative, pad});
      break;
    case TKviBestand::TLeesResultaat::Gelezen:
      break;
  }
  fObjectBestand = std::move(bestand);
  const TKviBestand& ini = *fObjectBestand;

  if (TKviBestand::KleineLetters(ini.LeesString("ID", "FileType", "")) != TKviBestand::KleineLetters(typeNaam))
    MeldUitkomst({melding::BestandNietInOrde, msWarning, ObjectBestandsNaam(fKvObjectType)});

  fFileDate.store(BestandsDatum(pad));

  const auto& secties = ini.Secties();
  if (secties.empty()) return;
  fObjectenInfo.reserve(secties.size() - 1);
  fIndexOpID.reserve(secties.size());
  fIndexOpNaam.reserve(secties.size());
  bool duits = false;
  // The first section is the header.
  for (std::size_t s = 1; s < secties.size(); ++s) {
    const TKviBestand::Sectie& sectie = secties[s];
    if (sectie.Naam.empty()) continue;
    if (!IsVeiligObjectID(sectie.Naam)) {
      ++fOvergeslagen;
      continue;
    }
    const auto [it, nieuw] = fIndexOpID.try_emplace(sectie.Naam, fObjectenInfo.size());
    if (!nieuw) {  // the same name again: its keys would be read from the first one
      ++fOvergeslagen;
      continue;
    }
    TObjectInfo o;
    o.ID = std::string(sectie.Naam);
    o.ObjectType = fKvObjectType;
    double getal = 0;
    const std::string_view* w;
    std::string_view naam;
    if ((w = TKviBestand::Waarde(sectie, "Naam"))) naam = *w;
    o.Naam = std::string(naam);
    if ((w = TKviBestand::Waarde(sectie, "Prefix"))) {
      int32_t v = 0;
      o.Prefixed = TKviBestand::LeesGeheelGetal(*w, v) && v != 0;
    }
    // A position value that is given but unusable leaves the entry without a position: it
    // stays selectable by its ID, but is left out of the lists and the map.
    if ((w = TKviBestand::Waarde(sectie, "Lat")) && !LeesPositieWaarde(*w, 90, o.Position.PosLat)) {
      LogWeigering(fKvObjectType, sectie.Naam, "Lat", *w, "a latitude in degrees from -90 to 90");
      o.PositieBekend = false;
    }
    if ((w = TKviBestand::Waarde(sectie, "Lon")) && !LeesPositieWaarde(*w, 180, o.Position.PosLon)) {
      LogWeigering(fKvObjectType, sectie.Naam, "Lon", *w, "a longitude in degrees from -180 to 180");
      o.PositieBekend = false;
    }
    for (const TGetalSleutel& k : kGetalSleutels) {
      int32_t v = 0;
      if ((w = TKviBestand::Waarde(sectie, k.naam)) &&
          (!TKviBestand::LeesGeheelGetal(*w, v) || (k.grens && (v < -k.grens || v > k.grens))))
        LogWeigering(fKvObjectType, sectie.Naam, k.naam, *w, GetalVerwachting(k.grens));
    }
    if (fKvObjectType == otStation && (w = TKviBestand::Waarde(sectie, "Springtij-later")) &&
        !(TKviBestand::LeesDecimaalGetal(*w, getal) && std::fabs(getal) <= kMaxCatalogusDagen))
      LogWeigering(fKvObjectType, sectie.Naam, "Springtij-later", *w, "a number of days from -10 to 10");
    w = TKviBestand::Waarde(sectie, "Area");
    o.Area = w ? std::string(*w) : std::string("--");
    if ((w = TKviBestand::Waarde(sectie, "Reflocatie")) && IsVeiligObjectID(*w)) o.RefId = std::string(*w);
    if (o.Area == "DE") duits = true;
    fIndexOpNaam[naam] = fObjectenInfo.size();
    fObjectenInfo.push_back(std::move(o));
  }
  if (duits) GermanAreaPresent.store(true);
}

std::string TKelvaroObject::LeesTekst(std::string_view sleutel, std::string_view standaard) const {
  const std::string_view* w = fSectie ? TKviBestand::Waarde(*fSectie, sleutel) : nullptr;
  return std::string(w ? *w : standaard);
}

int32_t TKelvaroObject::LeesGetal(std::string_view sleutel, int32_t standaard) const {
  const std::string_view* w = fSectie ? TKviBestand::Waarde(*fSectie, sleutel) : nullptr;
  int32_t v = standaard;
  return (w && TKviBestand::LeesGeheelGetal(*w, v)) ? v : standaard;
}

int32_t TKelvaroObject::LeesGetal(std::string_view sleutel, int32_t standaard, int32_t grens) const {
  const int32_t v = LeesGetal(sleutel, standaard);
  return (v >= -grens && v <= grens) ? v : standaard;
}

double TKelvaroObject::LeesDecimaal(std::string_view sleutel, std::string_view standaard) const {
  const std::string_view* w = fSectie ? TKviBestand::Waarde(*fSectie, sleutel) : nullptr;
  double v = 0;
  return TKviBestand::LeesDecimaalGetal(w ? *w : standaard, v) ? v : 0.0;
}

void TKelvaroObject::LeesObjectInfo(const std::string& id) {
  if (!fObjectBestand) return;
  // An ID that could name a file outside the data directory selects nothing.
  const bool veilig = IsVeiligObjectID(id);
  fSectie = veilig ? fObjectBestand->ZoekSectie(id) : nullptr;

  fObjectInfo.ID = veilig ? id : std::string();
  fObjectInfo.ObjectType = fKvObjectType;
  fObjectInfo.Naam = LeesTekst("Naam", "");
  fObjectInfo.Prefixed = LeesGetal("Prefix", 0) != 0;
  fDatum = LeesTekst("Datum", "");
  fBron = LeesTekst("Bron", "");
  // The position as the list has it: a refused value (logged when the file was loaded)
  // counts as 0 and makes the position unknown.
  {
    const std::string_view* lat = fSectie ? TKviBestand::Waarde(*fSectie, "Lat") : nullptr;
    const std::string_view* lon = fSectie ? TKviBestand::Waarde(*fSectie, "Lon") : nullptr;
    TLatLon p{};
    const bool latGoed = !lat || LeesPositieWaarde(*lat, 90, p.PosLat);
    const bool lonGoed = !lon || LeesPositieWaarde(*lon, 180, p.PosLon);
    fObjectInfo.Position = p;
    fObjectInfo.PositieBekend = latGoed && lonGoed;
  }
  fToelichting = LeesTekst("Toelichting", "");
  fWaarschuwing = LeesTekst("Waarschuwing", "");
  fAltRefNapVerschil = LeesGetal("AltRef", kNietOpgegeven, kMaxCatalogusCm);
  fAltRefNaam = LeesTekst("AltRefNaam", "");
  fDiepteLoding = LeesGetal("Diepte", kNietOpgegeven, kMaxCatalogusCm);
  fDiepteLodingRef = LeesTekst("Ref niveau diepte", "NAP");
  fBrugHoogte = LeesGetal("Brughoogte", kNietOpgegeven, kMaxCatalogusCm);
  fBrugHoogteRef = LeesTekst("Ref niveau brug", "NAP");
  fReferentiePeil = LeesGetal("ReferentiePeil", 0);
  fRefLocatieID = LeesTekst("Reflocatie", "");
  if (!IsVeiligObjectID(fRefLocatieID)) fRefLocatieID.clear();
  fObjectInfo.RefId = fRefLocatieID;
  // The entry's own area, whatever its derivation (not the area of an entry selected before).
  fArea = LeesTekst("Area", "--");
  fObjectInfo.Area = fArea;

  fAfleidingSoort = AfleidingUitNaam(LeesTekst("Afleiding", "Geen"));
  switch (fAfleidingSoort) {
    case asGeenAfleiding:
      // No derivation: no differences (never those of the entry selected before).
      fLaterHW2 = fLaterHW8 = fLaterLW2 = fLaterLW8 = 0;
      fHogerHWs = fHogerHWn = fHogerLWs = fHogerLWn = 0;
      fTijLater = 0;
      break;
    case asTijdSchuif:
      fTijLater = 0;
      fLaterHW2 = fLaterHW8 = LeesGetal("HW later", 0, kMaxCatalogusMinuten);
      fLaterLW2 = fLaterLW8 = LeesGetal("LW later", 0, kMaxCatalogusMinuten);
      fHogerHWs = fHogerHWn = fHogerLWs = fHogerLWn = 0;
      break;
    case asVanHwLw:
    case asVanNiveaus:
      fLaterHW2 = LeesGetal("HW later 2-14", 0, kMaxCatalogusMinuten);
      fLaterHW8 = LeesGetal("HW later 8-20", 0, kMaxCatalogusMinuten);
      fLaterLW2 = LeesGetal("LW later 2-14", 0, kMaxCatalogusMinuten);
      fLaterLW8 = LeesGetal("LW later 8-20", 0, kMaxCatalogusMinuten);
      fHogerHWs = LeesGetal("HW spring hoger", 0, kMaxCatalogusCm);
      fHogerHWn = LeesGetal("HW doodtij hoger", 0, kMaxCatalogusCm);
      fHogerLWs = LeesGetal("LW spring hoger", 0, kMaxCatalogusCm);
      fHogerLWn = LeesGetal("LW doodtij hoger", 0, kMaxCatalogusCm);
      fTijLater = LeesGetal("Tij later", 0, kMaxCatalogusMinuten);
      break;
  }
}

std::string TKelvaroObject::PosLatS() const { return GradenMinuten(fObjectInfo.Position.PosLat) + " N"; }
std::string TKelvaroObject::PosLonS() const { return GradenMinuten(fObjectInfo.Position.PosLon) + " E"; }

int TKelvaroObject::DistanceTo(const TLatLon& OtherPosition) const {
  return AfstandInMeters(fObjectInfo.Position, OtherPosition);
}

std::string TKelvaroObject::GetObjectID(const std::string& Naam) const {
  const auto it = fIndexOpNaam.find(std::string_view(Naam));
  return it == fIndexOpNaam.end() ? std::string() : fObjectenInfo[it->second].ID;
}

const TObjectInfo* TKelvaroObject::ZoekObjectInfo(const std::string& id) const {
  const auto it = fIndexOpID.find(std::string_view(id));
  return it == fIndexOpID.end() ? nullptr : &fObjectenInfo[it->second];
}

std::string TKelvaroObject::GetObjectNaam(const std::string& id) const {
  const TObjectInfo* o = ZoekObjectInfo(id);
  return o ? o->Naam : std::string();
}

void TKelvaroObject::ZetObjectArea(std::size_t index, const std::string& area) {
  if (index < fObjectenInfo.size()) fObjectenInfo[index].Area = area;
}

namespace {
// The entry of a selection list: everything but the reference id, no distance yet.
TObjectInfo LijstRegel(const TObjectInfo& o) {
  TObjectInfo k;
  k.ID = o.ID;
  k.Naam = o.Naam;
  k.Area = o.Area;
  k.Prefixed = o.Prefixed;
  k.ObjectType = o.ObjectType;
  k.Position = o.Position;
  return k;
}
}  // namespace

void TKelvaroObject::ObjectLijstOpAfstand(const TLatLon& Position, TObjectLijst& ListToFill) const {
  std::vector<TObjectInfo> nieuw;
  nieuw.reserve(fObjectenInfo.size());
  for (const TObjectInfo& o : fObjectenInfo) {
    if (!o.PositieBekend) continue;
    TObjectInfo k = LijstRegel(o);
    k.Afstand = AfstandInMeters(Position, o.Position);
    nieuw.push_back(std::move(k));
  }
  VoegInOpAfstand(ListToFill, std::move(nieuw));
}

void TKelvaroObject::ObjectLijstAlphabetisch(TObjectLijst& ListToFill) const {
  std::vector<TObjectInfo> nieuw;
  nieuw.reserve(fObjectenInfo.size());
  for (const TObjectInfo& o : fObjectenInfo)
    if (o.PositieBekend) nieuw.push_back(LijstRegel(o));
  VoegInOpNaam(ListToFill, std::move(nieuw));
}

}  // namespace kelvaro
