// The plain arithmetic of the location selection screen, without any window: the map's
// projection and view (scale, scroll, viewfinder), the nearest catalogue entry to a point,
// the nearby, library and favourites lists, the library filter, the list click rule, the
// expander heights and the scene of the markers and the viewfinder.
//
//   TKaartGebied g = KaartGebiedUitInfo(InfoWaarden());
//   TKaartBeeld kaart(g);
//   kaart.ZetPaneel(800, 560);
//   kaart.PasSchaalToe(1);                            // the map always fills the panel
//   kaart.CentreerOp(loc.Position());
//   TCatalogusPunten punten; punten.Bouw(loc);        // once per catalogue version
//   auto naast = punten.Naaste(kaart.BeeldNaarPositie(kaart.PaneelNaarBeeld(p)), 1000 / kaart.Schaal());
//
// Map units: image pixels of map.png; panel units: pixels of the map panel on screen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "graphs/scene.h"
#include "graphs/tekst_maat.h"
#include "model/obj_KelvaroObject.h"

namespace kelvaro {

struct TInfoWaarden;
class TLocatieInfo;

// The map image's bounds and size (the info file's map data).
struct TKaartGebied {
  float LatMin = 0, LatMax = 0, LonMin = 0, LonMax = 0;
  float PixelsWidth = 0, PixelsHeight = 0;
  float ScaleMax = 0;
  // A map with a size and bounds of non-zero extent: only then is there a map tab.
  bool Bruikbaar() const;
};
TKaartGebied KaartGebiedUitInfo(const TInfoWaarden& w);

// Plain latitude/longitude grid, north up. An unusable area maps everything to (0, 0).
TPointF PositieNaarBeeld(const TKaartGebied& g, const TLatLon& p);
TLatLon BeeldNaarPositie(const TKaartGebied& g, const TPointF& p);
// Within the bounds (edges included); never on an unusable area.
bool OpKaart(const TKaartGebied& g, const TLatLon& p);

// What the map panel shows: scale (panel units per image pixel) and scroll position (the
// image point at the panel's top left).
class TKaartBeeld {
 public:
  explicit TKaartBeeld(const TKaartGebied& g = {}) : fGebied(g) {}
  const TKaartGebied& Gebied() const { return fGebied; }
  void ZetGebied(const TKaartGebied& g);
  float Schaal() const { return fSchaal; }
  TPointF Scroll() const { return fScroll; }
  float PaneelBreedte() const { return fPaneelB; }
  float PaneelHoogte() const { return fPaneelH; }
  // The panel's size; negative or not finite sizes count as 0.
  void ZetPaneel(float breedte, float hoogte);

  TPointF BeeldNaarPaneel(const TPointF& p) const;
  TPointF PaneelNaarBeeld(const TPointF& q) const;
  TPointF PositieNaarPaneel(const TLatLon& p) const { return BeeldNaarPaneel(PositieNaarBeeld(fGebied, p)); }
  TLatLon PaneelNaarPositie(const TPointF& q) const { return BeeldNaarPositie(fGebied, PaneelNaarBeeld(q)); }
  bool InPaneel(const TPointF& q) const;

  // s := min(s, ScaleMax), then at least what makes the image fill the panel. A value
  // that is not finite or not above 0 keeps the scale; with no usable limits the scale
  // stays as it is too. The scroll position is kept inside the image afterwards.
  void PasSchaalToe(float s);
  // Scrolls so that the position's image point lies in the middle of the panel (kept
  // inside the image).
  void CentreerOp(const TLatLon& p);
  // Scrolls by a pointer movement in panel units (the map follows the pointer).
  void Verschuif(float dx, float dy);

 private:
  void BegrensScroll();
  TKaartGebied fGebied;
  float fSchaal = 1;
  TPointF fScroll;
  float fPaneelB = 0, fPaneelH = 0;
};

// One catalogue entry in a list or under the viewfinder: kept by ID and kind, so that
// choosing it never depends on its display name.
struct TLijstItem {
  std::string ID;
  TKvObjectType Soort = otUnknown;
  std::string Tekst;  // the name, "* " in front for a derived or prefixed entry
  int32_t Afstand = 0;
};
TLijstItem MaakLijstItem(const TObjectInfo& o);

// The map points of the stations, derived locations and shallows (the viewfinder's
// candidates; bridges are not among them) and the markers they get. Built from the
// catalogues once per catalogue version; a search builds no location object.
class TCatalogusPunten {
 public:
  struct TPunt {
    TLatLon Positie;
    TPointF Beeld;     // image point on the map
    uint32_t Index;    // into its catalogue's ObjectenInfo
    TKvObjectType Soort;
  };
  void Bouw(TLocatieInfo& loc, const TKaartGebied& g);
  // Build from explicit catalogues (tests and benchmarks).
  void Bouw(const TKelvaroObject* stations, const TKelvaroObject* sub, const TKelvaroObject* ondieptes,
            const TKaartGebied& g);
  const std::vector<TPunt>& Punten() const { return fPunten; }
  // The nearest entry to p, when closer than maxMeter (no limit when maxMeter < 0). Of
  // equal distances the shallow before the derived location before the station, and
  // within a catalogue the later entry (as the lists by distance order them).
  std::optional<TLijstItem> Naaste(const TLatLon& p, double maxMeter) const;
  unsigned Versie() const { return fVersie; }
  void ZetVersie(unsigned v) { fVersie = v; }

 private:
  const TKelvaroObject* fCat[3] = {nullptr, nullptr, nullptr};  // station, sub, shallow
  std::vector<TPunt> fPunten;
  unsigned fVersie = ~0u;
};

// Scene of the markers (red squares for stations and derived locations, blue circles for
// shallows; 12 panel units, whatever the scale) that lie on the image and inside the
// panel, in panel units. Layer "markers".
void BouwMarkers(const TCatalogusPunten& punten, const TKaartBeeld& kaart, TScene& scene);
// The viewfinder (30 x 30, centred on q) with the name above it (below it when there is
// no room above), in a box as wide as the name and kept inside the scene's width. Layer
// "vizier"; the box goes into layer "vizierlabel" at the bottom of the scene, so markers
// already in the scene stay visible over it.
void BouwVizier(const TPointF& q, const std::string& naam, TScene& scene, const ITekstMaat& maat);
constexpr float kVizierMaat = 30;
constexpr float kMarkerMaat = 12;

// ---- Lists -------------------------------------------------------------------------------

// Full Unicode case folding of UTF-8 text ("Ü" and "ü" alike, "ß" as "ss"); invalid
// UTF-8 is folded byte by byte in ASCII.
std::string VouwHoofdletters(std::string_view tekst);

// The library: the alphabetical lists with their folded names, built once per catalogue
// version; each key of the filter then only scans them.
class TBibliotheek {
 public:
  void Bouw(TLocatieInfo& loc);
  void Bouw(const TKelvaroObject* stations, const TKelvaroObject* sub, const TKelvaroObject* ondieptes,
            const TKelvaroObject* bruggen);
  // The entries whose name contains the trimmed filter in any case (all for an empty one).
  // lijst 0: stations and derived locations, 1 shallows, 2 bridges.
  std::vector<TLijstItem> Filter(int lijst, std::string_view filter) const;
  // The entries whose ID is in ids (any case).
  std::vector<TLijstItem> Alleen(int lijst, const std::vector<std::string>& ids) const;
  std::size_t Aantal(int lijst) const { return fLijst[lijst].size(); }
  unsigned Versie() const { return fVersie; }
  void ZetVersie(unsigned v) { fVersie = v; }

 private:
  std::vector<TLijstItem> fLijst[3];
  std::vector<std::string> fGevouwen[3];
  unsigned fVersie = ~0u;
};

// The nearby lists around the location's position: stations and derived locations merged
// by distance (first 15), shallows (first 10), bridges (first 5, only those closer than
// 40 km).
constexpr int kNabijLocaties = 15, kNabijOndieptes = 10, kNabijBruggen = 5;
constexpr int kNabijBruggenKm = 40;
struct TNabijLijsten {
  std::vector<TLijstItem> Locaties, Ondieptes, Bruggen;
};
TNabijLijsten NabijLijsten(TLocatieInfo& loc);
// The first maxAantal entries of a list by distance, those closer than maxKm km when
// maxKm > 0.
std::vector<TLijstItem> EersteOpAfstand(const TObjectLijst& lijst, int maxAantal, int maxKm);

// A press and release on a list item count as a click only within 8 units both ways.
constexpr float kKlikMarge = 8;
bool IsKlik(const TPointF& neer, const TPointF& op);

// The list heights of a tab's three expanders in `ruimte` (the page height below the tab row
// and the filter): each expanded list with items gets at most items × 24 + 4, and the room
// left after the headers (32 each) and gaps (6) is shared out evenly, what one list does
// not need going to the others. Never negative; a closed or empty list gets 0.
constexpr int kItemHoogte = 24;
constexpr int kKopHoogte = 32;
constexpr int kExpanderTussen = 6;
std::array<int, 3> ExpanderHoogten(const std::array<int, 3>& aantalItems, const std::array<bool, 3>& open,
                                   float ruimte);

// ---- The information box ---------------------------------------------------------------

// "+12", "-5" (with a real minus sign), "" for 0, "—" for an unknown level (32767).
std::string GetekendNiveau(int32_t cm);
// The derivation line: "12 min. na KETEN2", "5 min. vóór X", "Afgeleid van X".
std::string AfleidingsRegel(double tijLaterDagen, const std::string& refNaam);
// The lines of the box for the selected entry of loc (an own location object).
std::string LocatieInfoTekst(TLocatieInfo& loc, TDateTime nuUtc, TSoortGrafiek soort);

}  // namespace kelvaro
