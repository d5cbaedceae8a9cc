/*
 * Draws the tidal current charts of one area and packs them into an in-memory zip.
 * MaakStroomkaartZip renders the coastline background once and places arrow anchors over tidal
 * water, leaving out the waters in GetijlozeWateren. For each hour from HW-6 to HW+6 it sizes,
 * colours and turns the arrows by that hour's rise rate relative to the largest one. The PNG
 * images and a text note then go through MaakZip, which builds the archive in a libzip buffer
 * source and reads the bytes back. In StroomGebieden each entry's Nr equals its index.
 */
#include "publish/stroomkaarten.h"

#include <zip.h>

#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "publish/info.h"
#include "publish/kustlijn_tekenen.h"
#include "publish/png_schrijver.h"

namespace kelvaro::publish {

namespace {

// Waters behind dams and locks (no tide), where the charts draw no arrows; in GSHHG they
// count as sea. Rough outlines, lon/lat.
const std::vector<std::vector<TLonLat>>& GetijlozeWateren() {
  // Each inner vector is one ring; InPolygoon joins the last point back to the first, so the first
  // point is not repeated.
  static const std::vector<std::vector<TLonLat>> w = {
      // IJsselmeer and Markermeer, south-east of the Afsluitdijk
      {{5.045, 52.930}, {5.335, 53.070}, {5.400, 53.105}, {5.600, 53.050}, {5.950, 52.800}, {5.950, 52.250},
       {4.950, 52.250}, {4.950, 52.800}, {5.020, 52.900}},
      // Lauwersmeer
      {{6.10, 53.30}, {6.32, 53.30}, {6.25, 53.395}, {6.19, 53.40}, {6.10, 53.38}},
      // Grevelingen
      {{3.86, 51.70}, {3.87, 51.77}, {4.15, 51.76}, {4.20, 51.68}, {3.95, 51.66}},
      // Veerse Meer
      {{3.62, 51.56}, {3.67, 51.585}, {3.82, 51.545}, {3.80, 51.52}, {3.66, 51.535}},
      // Volkerak-Zoommeer
      {{4.17, 51.66}, {4.35, 51.68}, {4.35, 51.43}, {4.22, 51.43}, {4.20, 51.60}},
  };
  return w;
}

// Even-odd ray test: j trails i, so the first edge is last-to-first, and `binnen` flips for each
// edge that the horizontal line at `lat` crosses east of `lon`. An odd count means inside.
bool InPolygoon(const std::vector<TLonLat>& poly, double lon, double lat) {
  bool binnen = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto& a = poly[i];
    const auto& b = poly[j];
    if ((a.Lat > lat) != (b.Lat > lat) && lon < (b.Lon - a.Lon) * (lat - a.Lat) / (b.Lat - a.Lat) + a.Lon) binnen = !binnen;
  }
  return binnen;
}

}  // namespace

const std::vector<TStroomGebied>& StroomGebieden() {
  static const std::vector<TStroomGebied> g = {
      {0, "NL_Wad_O.zip", "NL_Wad_O", "DELFZL", "Waddenzee oost / Wadden Sea NL East", {5.55, 7.30, 53.20, 53.70}, 110},
      {1, "NL_Wad_W.zip", "NL_Wad_W", "HARLGN", "Waddenzee west / Wadden Sea NL West", {4.55, 5.90, 52.90, 53.50}, 120},
      {2, "NL_Noordzee.zip", "NL_Noordzee", "HOEKVHLD", "Noordzee / North Sea", {2.50, 5.50, 51.30, 53.60}, 35},
      {3, "NL_Rivieren.zip", "NL_Rivieren", "HOEKVHLD", "Rivieren Zuid-Holland / Dutch Rivers", {3.95, 4.90, 51.65, 52.05}, 90},
      {4, "NL_Schelde_O.zip", "NL_Schelde_O", "VLISSGN", "Schelde oost / Scheldt East", {3.60, 4.30, 51.45, 51.75}, 95},
      {5, "NL_Schelde_W.zip", "NL_Schelde_W", "VLISSGN", "Schelde-west / Scheldt West", {3.25, 4.35, 51.22, 51.52}, 100},
      {6, "D_Bocht.zip", "D_Bocht", "DE__510P", "Duitse bocht / German Bight", {6.80, 9.10, 53.45, 54.70}, 60},
      {7, "D_Wad_N.zip", "D_Wad_N", "DE__509A", "Halligen Duitsland / Halligen Germany", {7.90, 9.10, 54.25, 55.10}, 20},
      {8, "D_Wad_O.zip", "D_Wad_O", "DE__101P", "Oostelijke Wadden Duitsland / East Wadden Sea Germany", {7.30, 8.70, 53.45, 54.00}, 90},
      {9, "D_Wad_W.zip", "D_Wad_W", "DE__101P", "Westelijke Wadden Duitsland / West Wadden Sea Germany", {6.30, 7.60, 53.25, 53.85}, 80},
  };
  return g;
}

// std::to_string already writes the minus of negative hours, so only positive ones get a "+": -6
// gives "X-6.png", 0 gives "X.png", 3 gives "X+3.png".
std::string StroomkaartBeeldNaam(const std::string& folder, int uur) {
  if (uur == 0) return folder + ".png";
  return folder + (uur > 0 ? "+" : "") + std::to_string(uur) + ".png";
}

// On success zip_open_from_source takes over `bron`, and zip_source_keep adds the reference that
// lets it outlive zip_close; after closing, the source holds the finished archive. Entry buffers
// are not copied, so `entries` must live until zip_close, which happens inside this call.
bool MaakZip(const std::vector<std::pair<std::string, std::string>>& entries, std::time_t entryTijd, bool comprimeer,
             std::string& zip, std::string* fout) {
  zip_error_t fe;
  zip_error_init(&fe);
  zip_source_t* bron = zip_source_buffer_create(nullptr, 0, 0, &fe);
  if (!bron) {
    ZetFout(fout, zip_error_strerror(&fe));
    zip_error_fini(&fe);
    return false;
  }
  zip_t* za = zip_open_from_source(bron, ZIP_TRUNCATE, &fe);
  if (!za) {
    ZetFout(fout, zip_error_strerror(&fe));
    zip_source_free(bron);
    zip_error_fini(&fe);
    return false;
  }
  zip_error_fini(&fe);
  zip_source_keep(bron);
  bool ok = true;
  for (const auto& [naam, inhoud] : entries) {
    zip_source_t* s = zip_source_buffer(za, inhoud.data(), inhoud.size(), 0);
    // A refused source is not consumed, so it is freed here; the whole archive is then dropped.
    const zip_int64_t idx = s ? zip_file_add(za, naam.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      if (s) zip_source_free(s);
      ZetFout(fout, std::string("zip entry ") + naam + ": " + zip_strerror(za));
      ok = false;
      break;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), comprimeer ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    // Every entry gets the same given date, so the same input gives the same bytes.
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), entryTijd, 0);
  }
  if (!ok) {
    zip_discard(za);
    zip_source_free(bron);
    return false;
  }
  if (zip_close(za) != 0) {
    ZetFout(fout, std::string("zip close: ") + zip_strerror(za));
    zip_discard(za);
    zip_source_free(bron);
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(bron, &st) != 0 || zip_source_open(bron) != 0) {
    ZetFout(fout, "zip buffer unreadable");
    zip_source_free(bron);
    return false;
  }
  zip.resize(static_cast<size_t>(st.size));
  const zip_int64_t n = zip_source_read(bron, zip.data(), st.size);
  zip_source_close(bron);
  zip_source_free(bron);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    ZetFout(fout, "zip buffer short read");
    return false;
  }
  return true;
}

bool MaakStroomkaartZip(const TKustlijn& kust, const TStroomGebied& gebied, const TStijgingen& stijging,
                        const std::string& stationNaam, std::time_t entryTijd, std::string& zip, std::string* fout) {
  const int w = 1000;
  TProjectie pr{gebied.Gebied, w, HoogteVoorBreedte(gebied.Gebied, w)};
  TAchtergrond a = TekenAchtergrond(kust, pr, 1.2);
  {
    QPainter p(&a.beeld);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double span = std::max(gebied.Gebied.LonMax - gebied.Gebied.LonMin, gebied.Gebied.LatMax - gebied.Gebied.LatMin);
    // Grid spacing in degrees by the larger span: above 1.5 gives 0.5, above 0.6 gives 0.2, else
    // 0.1. North Sea (lon span 3.0) gets 0.5; Schelde oost (0.70) gets 0.2.
    TekenRaster(p, pr, span > 1.5 ? 0.5 : span > 0.6 ? 0.2 : 0.1, 11);
    TekenLabels(p, pr, 0.65);
  }
  double maxStijging = 0;
  for (double s : stijging) maxStijging = std::max(maxStijging, std::fabs(s));
  // If every rate is zero the scale is 1 and every hour draws slack-water dots.
  if (maxStijging <= 0) maxStijging = 1;

  // Arrow anchors on a regular grid over open water; the direction follows the area's main
  // flood direction, turned along the shore where the shore is near.
  struct TPijl {
    QPointF p;
    double dx, dy;  // unit vector of the flood direction in image coordinates
  };
  std::vector<TPijl> pijlen;
  const int stap = 42, rand = 9;
  const double theta = gebied.VloedRichting * kPi / 180;
  // Image y points down: 0° gives (0, -1), straight up; 90° gives (1, 0). Area 2's 35° gives about
  // (0.574, -0.819).
  const double d0x = std::sin(theta), d0y = -std::cos(theta);
  // Rows start at y = 71 and stop 40 pixels above the bottom; every other row shifts half a step:
  // row 71 (71/42 = 1) starts at x = 42, row 113 at x = 21.
  for (int y = stap / 2 + 50; y < pr.h - 40; y += stap)
    for (int x = stap / 2 + ((y / stap) % 2) * (stap / 2); x < w - 10; x += stap) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (a.land[i] || a.totLand[i] < rand) continue;
      const double lon = pr.g.LonMin + (x + 0.5) / w * (pr.g.LonMax - pr.g.LonMin);
      const double lat = pr.g.LatMax + (y + 0.5) / pr.h * (pr.g.LatMin - pr.g.LatMax);
      bool getijloos = false;
      for (const auto& water : GetijlozeWateren()) getijloos = getijloos || InPolygoon(water, lon, lat);
      if (getijloos) continue;
      auto d = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, w - 1), yy = std::clamp(yy, 0, pr.h - 1);
        return a.totLand[static_cast<size_t>(yy) * w + xx];
      };
      // Differences of totLand over six pixels give its gradient; the shore tangent below is that
      // gradient turned by 90 degrees.
      double gx = d(x + 3, y) - d(x - 3, y), gy = d(x, y + 3) - d(x, y - 3);
      const double gl = std::hypot(gx, gy);
      double dx = d0x, dy = d0y;
      if (gl > 1e-6 && a.totLand[i] < 1e5) {
        double tx = -gy / gl, ty = gx / gl;  // along the shore
        // Of the tangent's two senses the one agreeing with the flood direction is kept, so arrows
        // near the shore do not flip against the rest.
        if (tx * d0x + ty * d0y < 0) tx = -tx, ty = -ty;
        // Tangent weight 1 - totLand/70, capped at 0.85: totLand 14 gives 0.8, 35 gives 0.5, 70 or
        // more the pure flood direction.
        const double wgt = std::clamp(1.0 - a.totLand[i] / 70.0, 0.0, 0.85);
        dx = wgt * tx + (1 - wgt) * d0x;
        dy = wgt * ty + (1 - wgt) * d0y;
        const double l = std::hypot(dx, dy);
        // Tangent and flood direction can cancel; that anchor is dropped instead of dividing by
        // zero.
        if (l < 1e-6) continue;
        dx /= l, dy /= l;
      }
      pijlen.push_back({QPointF(x, y), dx, dy});
    }

  std::vector<std::pair<std::string, std::string>> entries;
  for (int uur = -6; uur <= 6; ++uur) {
    const double s = stijging[static_cast<size_t>(uur + 6)];
    const double rel = s / maxStijging;  // -1 .. 1
    QImage beeld = a.beeld.copy();
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double sterkte = std::fabs(rel);
    // Colour, pen width and length grow with strength: at 0.5 the arrow is 21 pixels long, with a
    // 6.5-pixel head and a 2.2-pixel line.
    const QColor kleur = Meng(QColor(30, 110, 60), QColor(200, 30, 30), sterkte);
    p.setPen(QPen(kleur, 1.2 + 2.0 * sterkte, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kleur);
    for (const auto& pl : pijlen) {
      // Ebb reverses the arrow; the anchor stays its midpoint.
      const double richting = rel >= 0 ? 1.0 : -1.0;
      const double lengte = 6 + 30 * sterkte;
      const double ux = pl.dx * richting, uy = pl.dy * richting;
      const QPointF van = pl.p - QPointF(ux, uy) * (lengte / 2), naar = pl.p + QPointF(ux, uy) * (lengte / 2);
      // Below 0.08 of the strongest rate a dot is drawn; the caption uses the same threshold for
      // "slack water".
      if (sterkte < 0.08) {
        p.drawEllipse(pl.p, 1.6, 1.6);  // slack water
        continue;
      }
      p.drawLine(van, naar);
      const double kop = 4 + 5 * sterkte;
      QPolygonF punt;
      // Tip at `naar`, base `kop` back along the arrow, half a `kop` to each side along the
      // perpendicular (-uy, ux).
      punt << naar << naar - QPointF(ux, uy) * kop + QPointF(-uy, ux) * (kop * 0.5)
           << naar - QPointF(ux, uy) * kop - QPointF(-uy, ux) * (kop * 0.5);
      p.drawPolygon(punt);
    }
    char kop[256];
    if (uur == 0)
      std::snprintf(kop, sizeof kop, "HW %s", stationNaam.c_str());
    else
      std::snprintf(kop, sizeof kop, "HW %s %+d h (%s)", stationNaam.c_str(), uur, uur < 0 ? "before HW" : "after HW");
    char fase[160];
    // Strength in rounded tenths: 0.46 becomes 5/10.
    std::snprintf(fase, sizeof fase, "%s, relative strength %d/10 (tide %+.0f cm/h)",
                  sterkte < 0.08 ? "slack water" : rel > 0 ? "flood" : "ebb", static_cast<int>(std::lround(sterkte * 10)), s);
    TekenKader(p, QRectF(10, 10, 620, 58), {QString::fromUtf8(gebied.Titel.c_str()), QString::fromUtf8(kop)}, 15, true);
    TekenKader(p, QRectF(10, 72, 620, 26), {QString::fromUtf8(fase)}, 12, false);
    TekenKader(p, QRectF(10, pr.h - 36, 560, 26),
               {QString::fromUtf8("Kelvaro demo current chart \xE2\x80\x94 ") + QString::fromUtf8(kIllustratief)}, 12,
               false);
    p.end();
    std::string png;
    if (!NaarPng(beeld, PngTeksten(gebied.FolderNaam + " " + kop), png)) {
      ZetFout(fout, "PNG encoding failed for " + gebied.FolderNaam);
      return false;
    }
    entries.emplace_back(StroomkaartBeeldNaam(gebied.FolderNaam, uur), std::move(png));
  }
  // A 14th entry after the 13 images; all are stored, not deflated.
  entries.emplace_back("LEESMIJ.txt", std::string(kDemoNotice) + ".\nCurrent arrows are illustrative only; their "
                                      "strength follows the rise and fall of the tide at the reference station " +
                                          gebied.Station + ".\n");
  return MaakZip(entries, entryTijd, false, zip, fout);
}

}  // namespace kelvaro::publish
