/*
 * Maps between latitude/longitude, map-image pixels and map-panel units, keeps the panel's scale
 * and scroll inside the image, and builds the lists, marker and viewfinder scenes and info text of
 * the location selection screen. TKaartBeeld calls BegrensScroll after every change to area, panel
 * size, scale or centre, so later conversions always see a clamped scroll. TCatalogusPunten and
 * TBibliotheek copy what they need from the catalogues in Bouw; TCatalogusPunten also keeps the
 * catalogue pointers and reads ObjectenInfo again in Naaste, so those catalogues must outlive it
 * until the next Bouw. BouwMarkers reads points built by TCatalogusPunten::Bouw, and the image
 * points in them are fixed with the area passed at that time.
 */
#include "graphs/selectie_kaart.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "core/svc_GlobalData.h"
#include "core/svc_getallen.h"
#include "core/svc_posities.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {
// Rejects NaN and both infinities; every float taken from outside passes through it.
bool Eindig(float v) { return std::isfinite(v); }
}  // namespace

bool TKaartGebied::Bruikbaar() const {
  // Equal bounds would make a divisor in the projections zero; reversed bounds (LatMin > LatMax)
  // still pass.
  return Eindig(PixelsWidth) && Eindig(PixelsHeight) && PixelsWidth > 0 && PixelsHeight > 0 &&
         Eindig(LatMin) && Eindig(LatMax) && Eindig(LonMin) && Eindig(LonMax) && LatMax != LatMin &&
         LonMax != LonMin;
}

TKaartGebied KaartGebiedUitInfo(const TInfoWaarden& w) {
  TKaartGebied g;
  g.LatMin = w.LatMin, g.LatMax = w.LatMax, g.LonMin = w.LonMin, g.LonMax = w.LonMax;
  g.PixelsWidth = w.MapPixelsWidth, g.PixelsHeight = w.MapPixelsHeight, g.ScaleMax = w.MapScaleMax;
  return g;
}

TPointF PositieNaarBeeld(const TKaartGebied& g, const TLatLon& p) {
  if (!g.Bruikbaar()) return {};
  // Computed in double so that close float bounds do not lose precision. Example: lon 4..6, width
  // 1000, lon 5 gives 500; lat 51..53, height 800, lat 52 gives (52 - 53) / (51 - 53) * 800 = 400,
  // since y runs from LatMax at the top to LatMin at the bottom.
  return {static_cast<float>((double(p.PosLon) - g.LonMin) / (double(g.LonMax) - g.LonMin) * g.PixelsWidth),
          static_cast<float>((double(p.PosLat) - g.LatMax) / (double(g.LatMin) - g.LatMax) * g.PixelsHeight)};
}

TLatLon BeeldNaarPositie(const TKaartGebied& g, const TPointF& p) {
  if (!g.Bruikbaar()) return {};
  // Inverse of PositieNaarBeeld: with the same area, y 400 gives 53 + 0.5 * (51 - 53) = 52.
  return {static_cast<float>(g.LatMax + double(p.Y) / g.PixelsHeight * (double(g.LatMin) - g.LatMax)),
          static_cast<float>(g.LonMin + double(p.X) / g.PixelsWidth * (double(g.LonMax) - g.LonMin))};
}

bool OpKaart(const TKaartGebied& g, const TLatLon& p) {
  return g.Bruikbaar() && g.LatMin <= p.PosLat && p.PosLat <= g.LatMax && g.LonMin <= p.PosLon &&
         p.PosLon <= g.LonMax;
}

// ---- TKaartBeeld ---------------------------------------------------------------------

void TKaartBeeld::ZetGebied(const TKaartGebied& g) {
  fGebied = g;
  // The scale is not re-applied; only the scroll is clamped to the new image size.
  BegrensScroll();
}

void TKaartBeeld::ZetPaneel(float breedte, float hoogte) {
  // A panel of size 0 makes the fill minimum in PasSchaalToe 0 and lets the scroll reach the full
  // image size.
  fPaneelB = Eindig(breedte) && breedte > 0 ? breedte : 0;
  fPaneelH = Eindig(hoogte) && hoogte > 0 ? hoogte : 0;
  BegrensScroll();
}

TPointF TKaartBeeld::BeeldNaarPaneel(const TPointF& p) const {
  // Example: scroll (100, 50), scale 2: image point (110, 60) lies at panel (20, 20).
  return {(p.X - fScroll.X) * fSchaal, (p.Y - fScroll.Y) * fSchaal};
}

// Inverse of BeeldNaarPaneel: panel (20, 20) at scale 2, scroll (100, 50) gives image (110, 60).
TPointF TKaartBeeld::PaneelNaarBeeld(const TPointF& q) const {
  // fSchaal is never 0 (PasSchaalToe refuses it).
  return {q.X / fSchaal + fScroll.X, q.Y / fSchaal + fScroll.Y};
}

bool TKaartBeeld::InPaneel(const TPointF& q) const {
  // Edges count as inside.
  return q.X >= 0 && q.Y >= 0 && q.X <= fPaneelB && q.Y <= fPaneelH;
}

void TKaartBeeld::PasSchaalToe(float s) {
  if (!Eindig(s) || s <= 0) return;
  // A ScaleMax of 0 or below means no cap.
  if (Eindig(fGebied.ScaleMax) && fGebied.ScaleMax > 0) s = std::min(s, fGebied.ScaleMax);
  if (fGebied.Bruikbaar()) {
    // The fill minimum comes after the cap, so filling wins over ScaleMax. Example: panel 800 x
    // 560, image 1600 x 1000, ScaleMax 0.4, s 0.3: max(0.3, 0.5, 0.56) = 0.56.
    s = std::max({s, fPaneelB / fGebied.PixelsWidth, fPaneelH / fGebied.PixelsHeight});
  }
  if (!Eindig(s) || s <= 0) return;
  fSchaal = s;
  // The visible part of the image changes with the scale, so the scroll limits change too.
  BegrensScroll();
}

void TKaartBeeld::CentreerOp(const TLatLon& p) {
  const TPointF b = PositieNaarBeeld(fGebied, p);
  // fPaneelB / fSchaal is the panel width in image pixels. Example: panel 800 at scale 2 shows 400
  // pixels; image x 1000 gives scroll 800. On an unusable area the point is (0, 0) and the clamp
  // brings the scroll to 0.
  fScroll = {b.X - fPaneelB / fSchaal / 2, b.Y - fPaneelH / fSchaal / 2};
  BegrensScroll();
}

void TKaartBeeld::Verschuif(float dx, float dy) {
  if (!Eindig(dx) || !Eindig(dy)) return;
  // Subtracted and divided by the scale because the scroll is in image pixels: a drag of 20 panel
  // units right at scale 2 moves the scroll 10 pixels left.
  fScroll.X -= dx / fSchaal;
  fScroll.Y -= dy / fSchaal;
  BegrensScroll();
}

void TKaartBeeld::BegrensScroll() {
  if (!Eindig(fScroll.X)) fScroll.X = 0;
  if (!Eindig(fScroll.Y)) fScroll.Y = 0;
  // The largest scroll is the image size minus the visible extent, e.g. 1600 - 800 / 1 = 800; it
  // becomes 0 when the panel shows the whole image.
  const float maxX = std::max(0.0f, fGebied.PixelsWidth - fPaneelB / fSchaal);
  const float maxY = std::max(0.0f, fGebied.PixelsHeight - fPaneelH / fSchaal);
  // A non-finite limit (possible on an unusable area) pins the scroll to 0.
  fScroll.X = std::clamp(fScroll.X, 0.0f, Eindig(maxX) ? maxX : 0.0f);
  fScroll.Y = std::clamp(fScroll.Y, 0.0f, Eindig(maxY) ? maxY : 0.0f);
}

// ---- Catalogue points --------------------------------------------------------------------

TLijstItem MaakLijstItem(const TObjectInfo& o) {
  TLijstItem it;
  it.ID = o.ID;
  it.Soort = o.ObjectType;
  // Afstand is the catalogue's stored distance; Naaste overwrites it with the distance to its
  // query point.
  it.Tekst = (o.ObjectType == otSublocatie || o.Prefixed) ? "* " + o.Naam : o.Naam;
  it.Afstand = o.Afstand;
  return it;
}

void TCatalogusPunten::Bouw(TLocatieInfo& loc, const TKaartGebied& g) {
  // The catalogues are passed by address and kept in fCat; the version is stored so the caller can
  // compare it with CatalogusVersie and rebuild.
  Bouw(&loc.Station(), &loc.SubLocatie(), &loc.Ondiepte(), g);
  fVersie = loc.CatalogusVersie();
}

void TCatalogusPunten::Bouw(const TKelvaroObject* stations, const TKelvaroObject* sub,
                            const TKelvaroObject* ondieptes, const TKaartGebied& g) {
  // Slot order 0 station, 1 sub, 2 shallow must match the kind-to-slot mapping in Naaste.
  fCat[0] = stations, fCat[1] = sub, fCat[2] = ondieptes;
  fPunten.clear();
  const TKvObjectType soorten[3] = {otStation, otSublocatie, otOndiepte};
  for (int c = 0; c < 3; ++c) {
    if (!fCat[c]) continue;
    const auto& info = fCat[c]->ObjectenInfo();
    for (std::size_t i = 0; i < info.size(); ++i) {
      if (!info[i].PositieBekend) continue;  // no usable position: not on the map
      // Index is the position in ObjectenInfo, skipped entries included, so Naaste can index
      // straight back into it.
      fPunten.push_back({info[i].Position, PositieNaarBeeld(g, info[i].Position), static_cast<uint32_t>(i), soorten[c]});
    }
  }
}

std::optional<TLijstItem> TCatalogusPunten::Naaste(const TLatLon& p, double maxMeter) const {
  const TPunt* beste = nullptr;
  int besteAfstand = 0;
  // In build order (stations, derived, shallows), a later one at equal distance wins.
  for (const TPunt& pt : fPunten) {
    // A linear scan over every point on each query.
    const int d = AfstandInMeters(p, pt.Positie);
    // With <=, the later of equally distant points wins; build order makes a shallow beat a
    // derived location and that beat a station.
    if (!beste || d <= besteAfstand) {
      beste = &pt;
      besteAfstand = d;
    }
  }
  if (!beste) return std::nullopt;
  // The limit is strict: with maxMeter 1000 a nearest point at exactly 1000 m gives no result.
  if (maxMeter >= 0 && !(besteAfstand < maxMeter)) return std::nullopt;
  const int c = beste->Soort == otStation ? 0 : beste->Soort == otSublocatie ? 1 : 2;
  const auto& info = fCat[c]->ObjectenInfo();
  if (beste->Index >= info.size()) return std::nullopt;  // catalogue changed under us
  TLijstItem it = MaakLijstItem(info[beste->Index]);
  // The distance to p replaces the catalogue's stored distance.
  it.Afstand = besteAfstand;
  return it;
}

// ---- Scenes --------------------------------------------------------------------------

void BouwMarkers(const TCatalogusPunten& punten, const TKaartBeeld& kaart, TScene& scene) {
  TLaag& laag = scene.Laag("markers");
  const TKaartGebied& g = kaart.Gebied();
  // h is the half marker size (6 panel units); rand is the border width.
  const float h = kMarkerMaat / 2, rand = 1.5f;
  const float b = kaart.PaneelBreedte(), hoog = kaart.PaneelHoogte();
  // Each kind in one run: the painter paints a run of equal shapes once and stamps it.
  std::vector<TPointF> vierkant, cirkel;
  for (const auto& pt : punten.Punten()) {
    // Points outside the image are never drawn, even when the panel shows past the image.
    if (!(pt.Beeld.X >= 0 && pt.Beeld.X <= g.PixelsWidth && pt.Beeld.Y >= 0 && pt.Beeld.Y <= g.PixelsHeight))
      continue;
    const TPointF q = kaart.BeeldNaarPaneel(pt.Beeld);
    // A margin of h keeps markers that are only partly in the panel: with a panel 800 wide, a
    // centre at x 805 is kept, one at 807 is not.
    if (q.X < -h || q.Y < -h || q.X > b + h || q.Y > hoog + h) continue;
    (pt.Soort == otOndiepte ? cirkel : vierkant).push_back(q);
  }
  // Squares are added before circles, so in the layer circles come after them.
  laag.Items.reserve(laag.Items.size() + vierkant.size() + cirkel.size());
  auto voeg = [&](const std::vector<TPointF>& qs, TAlphaColor kleur, TAlphaColor randKleur, bool rond) {
    for (const TPointF& q : qs) {
      TVlak v;
      v.Rect = {q.X - h, q.Y - h, q.X + h, q.Y + h};
      v.Kleur = kleur;
      v.RandKleur = randKleur;
      v.RandDikte = rand;
      // Corners rounded by h on a square of side 2h make the circle.
      if (rond) v.Straal = h, v.Hoeken = hkAlle;
      laag.Items.emplace_back(v);
    }
  };
  voeg(vierkant, 0xFFFF0000, 0xFF8B0000, false);
  voeg(cirkel, 0xFF1E90FF, 0xFF00008B, true);
}

void BouwVizier(const TPointF& q, const std::string& naam, TScene& scene, const ITekstMaat& maat) {
  TLaag& laag = scene.Laag("vizier");
  const float r = kVizierMaat / 2;
  TPolylijn ring;
  ring.Kleur = 0xFF000000;
  ring.Dikte = 2;
  // 37 points at 10 degree steps from 0 to 2π; the last repeats the first and closes the ring.
  // Radius r - 2 = 13 keeps the 2-unit stroke inside the 30-unit box.
  for (int i = 0; i <= 36; ++i) {
    const double a = i * M_PI / 18;
    ring.Punten.push_back({static_cast<float>(q.X + (r - 2) * std::cos(a)), static_cast<float>(q.Y + (r - 2) * std::sin(a))});
  }
  laag.Items.emplace_back(ring);
  const TAlphaColor kleur = 0xFF000000;
  // Four ticks from the outer edge to 4 units from the centre, leaving the centre itself free.
  laag.Items.emplace_back(TLijn{{q.X - r, q.Y}, {q.X - 4, q.Y}, kleur, 2, 1});
  laag.Items.emplace_back(TLijn{{q.X + 4, q.Y}, {q.X + r, q.Y}, kleur, 2, 1});
  laag.Items.emplace_back(TLijn{{q.X, q.Y - r}, {q.X, q.Y - 4}, kleur, 2, 1});
  laag.Items.emplace_back(TLijn{{q.X, q.Y + 4}, {q.X, q.Y + r}, kleur, 2, 1});
  if (naam.empty()) return;
  constexpr float kLetter = 13, kHoogte = 20, kMarge = 6, kRand = 2;
  // Without a scene width, q is taken to be the middle of the panel.
  const float W = scene.Breedte > 0 ? scene.Breedte : q.X * 2;
  float breed = maat.Breedte(naam, kLetter, true) + 2 * kMarge;
  float letter = kLetter;
  // Example: W 200, a name 250 wide at 13 gives breed 262; letter = 13 * (200 - 4 - 12) / 250 ≈
  // 9.6 and breed 196. The letter size never goes below 6.
  if (breed > W - 2 * kRand && W > 2 * kRand + 2 * kMarge) {
    // Wider than the panel: smaller letters rather than a cut name.
    letter = std::max(6.0f, kLetter * (W - 2 * kRand - 2 * kMarge) / (breed - 2 * kMarge));
    breed = W - 2 * kRand;
  }
  // When the box is wider than the room, the upper bound falls to kRand and the left edge wins.
  // Example: q.X 20, breed 100, W 400: 20 - 50 = -30 becomes 2.
  float links = std::clamp(q.X - breed / 2, kRand, std::max(kRand, W - kRand - breed));
  float boven = q.Y - r - kHoogte - 2;
  // Example: q.Y 30 gives 30 - 15 - 20 - 2 = -7, so the box goes below at 47.
  if (boven < kRand) boven = q.Y + r + 2;  // no room above the viewfinder
  TVlak achter;
  achter.Rect = {links, boven, links + breed, boven + kHoogte};
  achter.Kleur = 0xFFFFFFFF;
  achter.Opaciteit = 0.75f;
  achter.Straal = 4;
  achter.Hoeken = hkAlle;
  TLaag onder;
  onder.Naam = "vizierlabel";
  onder.Items.emplace_back(achter);
  TTekst t;
  t.Rect = achter.Rect;
  t.Tekst = naam;
  t.Grootte = letter;
  t.Vet = true;
  t.Omloop = false;
  laag.Items.emplace_back(t);
  // Put in front of every layer, so the box is painted beneath all of them, while the name stays
  // in "vizier" over the markers.
  scene.Lagen.push_front(std::move(onder));
}

// ---- Lists -------------------------------------------------------------------------------

std::string VouwHoofdletters(std::string_view tekst) {
  std::string uit;
  uit.reserve(tekst.size());
  const auto* s = reinterpret_cast<const uint8_t*>(tekst.data());
  const int32_t n = static_cast<int32_t>(tekst.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t begin = i;
    UChar32 c;
    // U8_NEXT moves i past one code point, or past the bad sequence with c negative.
    U8_NEXT(s, i, n, c);
    if (c < 0) {  // invalid byte: ASCII folding of that byte
      for (int32_t j = begin; j < i; ++j) uit.push_back(static_cast<char>(std::tolower(s[j])));
      continue;
    }
    if (c < 0x80) {
      // ASCII fast path: 'A'..'Z' move 32 down to 'a'..'z'.
      uit.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      continue;
    }
    // Full folding (ß -> ss) needs the string function; one code point at a time.
    UChar in[2], out[8];
    int32_t lenIn = 0;
    // u_strFoldCase takes UTF-16, so the code point becomes one or two UTF-16 units.
    U16_APPEND_UNSAFE(in, lenIn, c);
    UErrorCode fout = U_ZERO_ERROR;
    const int32_t lenUit = u_strFoldCase(out, 8, in, lenIn, U_FOLD_CASE_DEFAULT, &fout);
    if (U_FAILURE(fout)) {
      // On failure the code point's original bytes are kept unfolded.
      uit.append(tekst.substr(begin, i - begin));
      continue;
    }
    // Each folded UTF-16 code point is turned back into 1 to 4 UTF-8 bytes.
    for (int32_t k = 0; k < lenUit;) {
      UChar32 f;
      U16_NEXT(out, k, lenUit, f);
      uint8_t buf[4];
      int32_t m = 0;
      U8_APPEND_UNSAFE(buf, m, f);
      uit.append(reinterpret_cast<char*>(buf), m);
    }
  }
  return uit;
}

void TBibliotheek::Bouw(TLocatieInfo& loc) {
  Bouw(&loc.Station(), &loc.SubLocatie(), &loc.Ondiepte(), &loc.Brug());
  fVersie = loc.CatalogusVersie();
}

void TBibliotheek::Bouw(const TKelvaroObject* stations, const TKelvaroObject* sub, const TKelvaroObject* ondieptes,
                        const TKelvaroObject* bruggen) {
  TObjectLijst lijsten[3];
  if (stations) stations->ObjectLijstAlphabetisch(lijsten[0]);
  // Stations and derived locations both go into list 0; bridges go into list 2.
  if (sub) sub->ObjectLijstAlphabetisch(lijsten[0]);
  if (ondieptes) ondieptes->ObjectLijstAlphabetisch(lijsten[1]);
  if (bruggen) bruggen->ObjectLijstAlphabetisch(lijsten[2]);
  for (int l = 0; l < 3; ++l) {
    // fGevouwen[l][i] is the folded name of fLijst[l][i]; both are rebuilt together so they stay
    // parallel.
    fLijst[l].clear();
    fGevouwen[l].clear();
    fLijst[l].reserve(lijsten[l].size());
    fGevouwen[l].reserve(lijsten[l].size());
    for (const TObjectInfo& o : lijsten[l]) {
      fLijst[l].push_back(MaakLijstItem(o));
      // The name is folded without the "* " prefix, so the filter matches names only.
      fGevouwen[l].push_back(VouwHoofdletters(o.Naam));
    }
  }
}

std::vector<TLijstItem> TBibliotheek::Filter(int lijst, std::string_view filter) const {
  if (lijst < 0 || lijst > 2) return {};
  // The filter is folded like the names: "  Ü " becomes "ü" and finds "Über…".
  const std::string f = VouwHoofdletters(Trim(filter));
  // An empty filter returns a copy of the whole list.
  if (f.empty()) return fLijst[lijst];
  std::vector<TLijstItem> uit;
  for (std::size_t i = 0; i < fLijst[lijst].size(); ++i)
    if (fGevouwen[lijst][i].find(f) != std::string::npos) uit.push_back(fLijst[lijst][i]);
  return uit;
}

std::vector<TLijstItem> TBibliotheek::Alleen(int lijst, const std::vector<std::string>& ids) const {
  // The result keeps the library's order, not the order of ids, and has each entry at most once
  // even when ids repeat.
  std::vector<TLijstItem> uit;
  if (lijst < 0 || lijst > 2) return uit;
  for (const TLijstItem& it : fLijst[lijst])
    for (const std::string& id : ids)
      if (GelijkZonderHoofdletters(it.ID, id)) {
        uit.push_back(it);
        break;
      }
  return uit;
}

std::vector<TLijstItem> EersteOpAfstand(const TObjectLijst& lijst, int maxAantal, int maxKm) {
  std::vector<TLijstItem> uit;
  // maxAantal counts input positions, not kept entries, so a distance limit can return fewer
  // entries. The limit is strict and in meters: 40 km keeps entries below 40000 m.
  for (std::size_t i = 0; i < lijst.size() && static_cast<int>(i) < maxAantal; ++i) {
    if (maxKm > 0 && !(lijst[i].Afstand < maxKm * 1000)) continue;
    uit.push_back(MaakLijstItem(lijst[i]));
  }
  return uit;
}

TNabijLijsten NabijLijsten(TLocatieInfo& loc) {
  TNabijLijsten n;
  TObjectLijst l;
  loc.ObjectLijstOpAfstand(l, otStation);
  loc.ObjectLijstOpAfstand(l, otSublocatie);
  // maxKm 0 means no distance limit.
  n.Locaties = EersteOpAfstand(l, kNabijLocaties, 0);
  l.clear();
  loc.ObjectLijstOpAfstand(l, otOndiepte);
  n.Ondieptes = EersteOpAfstand(l, kNabijOndieptes, 0);
  l.clear();
  loc.ObjectLijstOpAfstand(l, otBrug);
  n.Bruggen = EersteOpAfstand(l, kNabijBruggen, kNabijBruggenKm);
  return n;
}

bool IsKlik(const TPointF& neer, const TPointF& op) {
  // Per axis and inclusive: a movement of (8, 8) is still a click, 8.5 is not.
  return std::fabs(op.X - neer.X) <= kKlikMarge && std::fabs(op.Y - neer.Y) <= kKlikMarge;
}

std::array<int, 3> ExpanderHoogten(const std::array<int, 3>& aantalItems, const std::array<bool, 3>& open,
                                   float ruimte) {
  std::array<int, 3> h{0, 0, 0};
  std::array<long, 3> nodig{0, 0, 0};
  int over = 0;
  for (int i = 0; i < 3; ++i) {
    if (open[i] && aantalItems[i] > 0) {
      // Items are capped at 2^20 before multiplying so the product fits a long; 3 items need 3 *
      // 24 + 4 = 76.
      nodig[i] = std::min<long>(aantalItems[i], 1L << 20) * kItemHoogte + 4;
      ++over;
    }
  }
  // Clamping before lround keeps huge values from overflowing; NaN or infinity counts as 0.
  // Headers and gaps take 3 * 32 + 2 * 6 = 108.
  long kamer = (Eindig(ruimte) ? std::lround(std::clamp(ruimte, -1e9f, 1e9f)) : 0) - 3 * kKopHoogte - 2 * kExpanderTussen;
  kamer = std::max(0L, kamer);
  // Water filling: lists that need less than an even share get what they need.
  std::array<bool, 3> klaar{};
  for (int i = 0; i < 3; ++i) klaar[i] = nodig[i] == 0;
  // Example: room 400, needs 76, 500, 300: share 133, list 0 gets 76 and leaves 324 for two; share
  // 162, neither fits, so both get 162. Each pass either grants a list or ends, so the loop ends.
  while (over > 0) {
    const long deel = kamer / over;
    bool verdeeld = false;
    for (int i = 0; i < 3; ++i) {
      // Closed and empty lists count as done from the start and keep 0.
      if (klaar[i] || nodig[i] > deel) continue;
      h[i] = static_cast<int>(nodig[i]);
      kamer -= nodig[i];
      klaar[i] = true;
      --over;
      verdeeld = true;
    }
    if (verdeeld) continue;
    for (int i = 0; i < 3; ++i)
      if (!klaar[i]) h[i] = static_cast<int>(deel);
    break;
  }
  return h;
}

// ---- The information box ---------------------------------------------------------------

std::string GetekendNiveau(int32_t cm) {
  // All three sentinel values give the unknown mark.
  if (cm == kOnbekendNiveau || cm == kNietOpgegeven || cm == kOntbrekend) return "\xE2\x80\x94";
  // Zero gives no text, so only the reference name shows.
  if (cm == 0) return "";
  if (cm > 0) return "+" + std::to_string(cm);
  // Negated in 64 bits so that the lowest int32 does not overflow.
  return "\xE2\x88\x92" + std::to_string(-static_cast<int64_t>(cm));
}

std::string AfleidingsRegel(double tijLaterDagen, const std::string& refNaam) {
  const TTeksten& t = Teksten();
  // Days times 1440 gives minutes, truncated toward zero: 0.0085 days is 12.24, so 12; -0.0001
  // days becomes 0 and gives the derived-from wording. NaN or infinity counts as 0.
  const long m = std::isfinite(tijLaterDagen) ? static_cast<long>(std::trunc(tijLaterDagen * 1440)) : 0;
  std::string regel;
  if (m < 0) regel = std::to_string(-m) + " min. " + t.Voor;
  else if (m > 0) regel = std::to_string(m) + " min. " + t.Na;
  else regel = t.AfgeleidVan;
  return regel + " " + refNaam;
}

namespace {
std::string CmBij(int32_t cm, const std::string& ref) {
  if (cm == kNietOpgegeven || cm == kOnbekendNiveau) return "\xE2\x80\x94";
  std::string f = Teksten().CmBij;
  const std::string getal = std::to_string(cm);
  // The first %s gets the number; the search for the second starts after it. Missing placeholders
  // leave the text as it is.
  auto p = f.find("%s");
  if (p != std::string::npos) f.replace(p, 2, getal), p = f.find("%s", p + getal.size());
  if (p != std::string::npos) f.replace(p, 2, ref);
  return f;
}
}  // namespace

std::string LocatieInfoTekst(TLocatieInfo& loc, TDateTime nuUtc, TSoortGrafiek soort) {
  const TTeksten& t = Teksten();
  const std::string ref = loc.RefNiveauNaam();
  switch (loc.LocatieType()) {
    case otStation: {
      const int16_t nu = loc.Waterstand(nuUtc, soort);
      const std::string getal = GetekendNiveau(nu);
      return t.Getijdestation + " " + loc.LocatieNaam() + "\n" + t.HuidigeWaterstand + ": " + ref +
             (nu == kOnbekendNiveau || nu == kOntbrekend ? " " : "") + getal;
    }
    case otSublocatie:
      return t.AfgeleideLocatie + " " + loc.LocatieNaam() + "\n" + AfleidingsRegel(loc.TijLater(), loc.RefLocatie());
    case otOndiepte:
      return loc.LocatieNaam() + "\n" + t.GelodeDiepte + ": " + CmBij(loc.DiepteLoding(), ref) + "\n" +
             AfleidingsRegel(loc.TijLater(), loc.RefLocatie());
    case otBrug:
      return t.Brug + " " + loc.LocatieNaam() + "\n" + t.Brughoogte + ": " + CmBij(loc.Brughoogte(), ref) + "\n" +
             AfleidingsRegel(loc.TijLater(), loc.RefLocatie());
    default:
      return loc.LocatieNaam();
  }
}

}  // namespace kelvaro
