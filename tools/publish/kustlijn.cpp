/*
 * Draws the selection map. TKustlijn::Lees loads coastline polygons and lines; MaakKaartPng then
 * projects them through a TProjectie into a land/water mask. Each pixel is coloured by its chamfer
 * distance to the coast, and line features, outlines, a degree grid, fixed place labels and a
 * caption frame are painted on top. The result is encoded as a PNG. The drawing helpers share one
 * QPainter and restore its state, so the order of TekenRaster, TekenLabels and TekenKader only
 * decides what overlaps what.
 */
#include "publish/kustlijn.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "publish/kustlijn_tekenen.h"
#include "publish/png_schrijver.h"

namespace kelvaro::publish {

namespace {

// Compares the shape's lon/lat bounding box with the area; touching edges count as overlap. An
// empty point list leaves the box inverted at ±1e9, which normally fails the test.
bool Overlapt(const TKustPolygoon& p, const TGebied& g) {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& q : p.Punten) {
    x0 = std::min(x0, q.Lon), x1 = std::max(x1, q.Lon);
    y0 = std::min(y0, q.Lat), y1 = std::max(y1, q.Lat);
  }
  return !(x1 < g.LonMin || x0 > g.LonMax || y1 < g.LatMin || y0 > g.LatMax);
}

QPolygonF AlsPolygoon(const TKustPolygoon& p, const TProjectie& pr) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(p.Punten.size()));
  for (const auto& q : p.Punten) poly << pr.Punt(q.Lon, q.Lat);
  return poly;
}

// Two-pass chamfer (3-4) distance, in pixels, from every cell to the nearest cell where
// `bron` is true (0 on those cells).
std::vector<float> Afstand(const std::vector<uint8_t>& bron, int w, int h) {
  const int groot = 1 << 28;
  std::vector<int> d(static_cast<size_t>(w) * h);
  // Straight steps cost 3 and diagonal steps 4, so dividing by 3 gives pixels: two diagonal steps
  // make 8, or about 2.67 px. The forward pass brings distances from the left and above, the
  // backward pass from the right and below. 1<<28 leaves room for +4 without overflow, and cells
  // with no source anywhere come out as 1e6.
  for (size_t i = 0; i < d.size(); ++i) d[i] = bron[i] ? 0 : groot;
  auto at = [&](int x, int y) -> int& { return d[static_cast<size_t>(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int& v = at(x, y);
      if (v == 0) continue;
      if (x > 0) v = std::min(v, at(x - 1, y) + 3);
      if (y > 0) {
        v = std::min(v, at(x, y - 1) + 3);
        if (x > 0) v = std::min(v, at(x - 1, y - 1) + 4);
        if (x + 1 < w) v = std::min(v, at(x + 1, y - 1) + 4);
      }
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      int& v = at(x, y);
      if (v == 0) continue;
      if (x + 1 < w) v = std::min(v, at(x + 1, y) + 3);
      if (y + 1 < h) {
        v = std::min(v, at(x, y + 1) + 3);
        if (x + 1 < w) v = std::min(v, at(x + 1, y + 1) + 4);
        if (x > 0) v = std::min(v, at(x - 1, y + 1) + 4);
      }
    }
  std::vector<float> uit(d.size());
  for (size_t i = 0; i < d.size(); ++i) uit[i] = d[i] >= groot ? 1e6f : d[i] / 3.0f;
  return uit;
}

// Soort selects the font and colour in TekenLabels; a label is drawn only when its point lies
// inside the area.
struct TLabel {
  double Lon, Lat;
  const char* Tekst;
  int Soort;  // 0 sea, 1 town (dot), 2 island / area on land
};

const std::vector<TLabel>& Labels() {
  static const std::vector<TLabel> l = {
      {3.3, 53.9, "NOORDZEE \xC2\xB7 NORTH SEA \xC2\xB7 NORDSEE", 0},
      {5.0, 53.27, "WADDENZEE", 0},
      {7.0, 54.35, "DEUTSCHE BUCHT", 0},
      {8.35, 54.1, "WATTENMEER", 0},
      {3.75, 51.6, "OOSTERSCHELDE", 0},
      {3.55, 51.38, "WESTERSCHELDE", 0},
      {4.90, 52.37, "Amsterdam", 1},
      {4.48, 51.92, "Rotterdam", 1},
      {4.30, 52.08, "Den Haag", 1},
      {4.76, 52.96, "Den Helder", 1},
      {5.41, 53.17, "Harlingen", 1},
      {6.57, 53.22, "Groningen", 1},
      {6.93, 53.33, "Delfzijl", 1},
      {7.21, 53.37, "Emden", 1},
      {8.12, 53.52, "Wilhelmshaven", 1},
      {8.58, 53.55, "Bremerhaven", 1},
      {8.70, 53.87, "Cuxhaven", 1},
      {9.99, 53.55, "Hamburg", 1},
      {9.05, 54.48, "Husum", 1},
      {3.57, 51.44, "Vlissingen", 1},
      {4.40, 51.22, "Antwerpen", 1},
      {3.22, 51.21, "Brugge", 1},
      {8.80, 54.95, "Niebüll", 1},
      {7.89, 54.18, "Helgoland", 2},
      {4.80, 53.08, "Texel", 2},
      {5.05, 53.30, "Vlieland", 2},
      {5.33, 53.39, "Terschelling", 2},
      {5.75, 53.45, "Ameland", 2},
      {6.20, 53.49, "Schiermonnikoog", 2},
      {6.70, 53.59, "Borkum", 2},
      {7.20, 53.72, "Norderney", 2},
      {8.30, 54.90, "Sylt", 2},
      {8.40, 54.66, "Föhr", 2},
      {8.35, 54.55, "Amrum", 2},
      {8.68, 54.55, "Pellworm", 2},
      {5.8, 52.3, "NEDERLAND", 2},
      {8.6, 52.9, "DEUTSCHLAND", 2},
      {3.7, 51.1, "BELGI\xC3\x8B", 2},
  };
  return l;
}

}  // namespace

// Interpolates each channel linearly with t clamped to [0,1]; alpha is not blended. Halfway
// between black and white gives grey at 0.5.
QColor Meng(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Shapes with fewer than three points or outside the area are dropped before the mask is drawn,
// and again before the outlines are drawn. totLand is kept in the result; totWater is used only
// for the land colours here.
TAchtergrond TekenAchtergrond(const TKustlijn& kust, const TProjectie& pr, double lijnDikte) {
  TAchtergrond a;
  const int w = pr.w, h = pr.h;
  QImage masker(w, h, QImage::Format_RGB32);
  masker.fill(Qt::black);
  std::vector<std::pair<int, QPolygonF>> polys;
  for (const auto& p : kust.Polygonen)
    if (p.Punten.size() >= 3 && Overlapt(p, pr.g)) polys.emplace_back(p.Niveau, AlsPolygoon(p, pr));
  {
    QPainter mp(&masker);
    mp.setPen(Qt::NoPen);
    // Land first, then lakes, islands in lakes, ponds: each level paints over the one before.
    for (int niveau = 1; niveau <= 4; ++niveau) {
      // Odd levels paint land (white) and even levels paint water (black), so a level-2 lake cuts
      // out its land and a level-3 island fills the lake again.
      mp.setBrush(niveau % 2 == 1 ? Qt::white : Qt::black);
      for (const auto& [n, poly] : polys)
        if (n == niveau) mp.drawPolygon(poly, Qt::WindingFill);
    }
  }
  a.land.resize(static_cast<size_t>(w) * h);
  std::vector<uint8_t> water(a.land.size());
  for (int y = 0; y < h; ++y) {
    const QRgb* rij = reinterpret_cast<const QRgb*>(masker.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // The mask is black or white, so the red channel alone decides; values above 127 count as
      // land, which absorbs edge pixels.
      const bool l = qRed(rij[x]) > 127;
      a.land[static_cast<size_t>(y) * w + x] = l;
      water[static_cast<size_t>(y) * w + x] = !l;
    }
  }
  a.totLand = Afstand(a.land, w, h);
  const std::vector<float> totWater = Afstand(water, w, h);

  const double km = pr.KmPerPixel();
  const QColor kust1(214, 236, 247), zee1(150, 196, 232), zee2(96, 152, 206);
  const QColor land1(246, 238, 214), land2(226, 216, 180);
  // Colour tables by whole tenths of a kilometre keep the per-pixel work small.
  std::vector<QRgb> zeeTabel(1201), landTabel(601);
  for (int i = 0; i <= 1200; ++i) {
    const double d = i / 10.0;
    // Water goes from the coast colour to zee1 over the first 15 km and then to zee2 at 120 km.
    // Land goes from land1 to land2 over 60 km.
    const QColor c = d < 15 ? Meng(kust1, zee1, d / 15.0) : Meng(zee1, zee2, (d - 15) / 105.0);
    zeeTabel[i] = c.rgb();
  }
  for (int i = 0; i <= 600; ++i) landTabel[i] = Meng(land1, land2, i / 10.0 / 60.0).rgb();
  a.beeld = QImage(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* rij = reinterpret_cast<QRgb*>(a.beeld.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (a.land[i]) {
        // Index = distance in km × 10, capped at the table end. A land pixel 40 px from water at
        // 0.25 km/px is 10 km away, giving index 100.
        const int k = static_cast<int>(std::min(600.0, totWater[i] * km * 10));
        rij[x] = landTabel[k];
      } else {
        const int k = static_cast<int>(std::min(1200.0, a.totLand[i] * km * 10));
        rij[x] = zeeTabel[k];
      }
    }
  }
  QPainter p(&a.beeld);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  for (const auto& l : kust.Lijnen) {
    if (l.Punten.size() < 2 || !Overlapt(l, pr.g)) continue;
    // Level-3 lines are dashed at 1.2 times the width; level 1 is drawn at 0.9 and the other
    // levels at 0.7.
    if (l.Niveau == 3)
      p.setPen(QPen(QColor(150, 110, 140), lijnDikte * 1.2, Qt::DashDotLine));
    else
      p.setPen(QPen(QColor(90, 140, 200), lijnDikte * (l.Niveau == 1 ? 0.9 : 0.7)));
    p.drawPolyline(AlsPolygoon(l, pr));
  }
  // Polygon outlines come last, at full width, so they lie over the line features and the shading.
  p.setPen(QPen(QColor(70, 80, 90), lijnDikte));
  for (const auto& [n, poly] : polys) p.drawPolygon(poly);
  return a;
}

void TekenRaster(QPainter& p, const TProjectie& pr, double stap, int fontPx) {
  p.save();
  p.setPen(QPen(QColor(60, 60, 80, 70), 1.0, Qt::DashLine));
  QFont f("DejaVu Sans");
  f.setPixelSize(fontPx);
  p.setFont(f);
  // Starts at the first multiple of stap at or above the bound; with LonMin 2.5 and stap 0.5 that
  // gives 2.5, 3.0 and so on. The 1e-9 keeps a line that lies exactly on the far bound despite
  // float accumulation.
  for (double lon = std::ceil(pr.g.LonMin / stap) * stap; lon <= pr.g.LonMax + 1e-9; lon += stap) {
    const double x = pr.Punt(lon, pr.g.LatMin).x();
    p.drawLine(QPointF(x, 0), QPointF(x, pr.h));
  }
  for (double lat = std::ceil(pr.g.LatMin / stap) * stap; lat <= pr.g.LatMax + 1e-9; lat += stap) {
    const double y = pr.Punt(pr.g.LonMin, lat).y();
    p.drawLine(QPointF(0, y), QPointF(pr.w, y));
  }
  p.setPen(QColor(40, 40, 60));
  char buf[32];
  for (double lon = std::ceil(pr.g.LonMin / stap) * stap; lon <= pr.g.LonMax + 1e-9; lon += stap) {
    const double x = pr.Punt(lon, pr.g.LatMin).x();
    // Longitude labels sit along the bottom edge and latitude labels along the left edge, a few
    // pixels off each line.
    std::snprintf(buf, sizeof buf, "%.1f\xC2\xB0" "E", lon);
    p.drawText(QPointF(x + 3, pr.h - 4), QString::fromUtf8(buf));
  }
  for (double lat = std::ceil(pr.g.LatMin / stap) * stap; lat <= pr.g.LatMax + 1e-9; lat += stap) {
    const double y = pr.Punt(pr.g.LonMin, lat).y();
    std::snprintf(buf, sizeof buf, "%.1f\xC2\xB0" "N", lat);
    p.drawText(QPointF(4, y - 3), QString::fromUtf8(buf));
  }
  p.restore();
}

// Sizes scale with schaal; text is anchored with its baseline at the projected point, and town
// names are offset right and up from their dot.
void TekenLabels(QPainter& p, const TProjectie& pr, double schaal) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& l : Labels()) {
    if (l.Lon < pr.g.LonMin || l.Lon > pr.g.LonMax || l.Lat < pr.g.LatMin || l.Lat > pr.g.LatMax) continue;
    const QPointF q = pr.Punt(l.Lon, l.Lat);
    QFont f("DejaVu Sans");
    const QString tekst = QString::fromUtf8(l.Tekst);
    if (l.Soort == 0) {
      f.setPixelSize(static_cast<int>(22 * schaal));
      f.setItalic(true);
      f.setLetterSpacing(QFont::AbsoluteSpacing, 3 * schaal);
      p.setFont(f);
      p.setPen(QColor(30, 70, 130));
      p.drawText(q, tekst);
    } else if (l.Soort == 1) {
      f.setPixelSize(static_cast<int>(15 * schaal));
      p.setFont(f);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 50, 40));
      p.drawEllipse(q, 3.5 * schaal, 3.5 * schaal);
      p.setPen(QColor(40, 35, 30));
      p.drawText(q + QPointF(6 * schaal, -4 * schaal), tekst);
    } else {
      f.setPixelSize(static_cast<int>(14 * schaal));
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(90, 80, 60));
      p.drawText(q, tekst);
    }
  }
  p.restore();
}

// Draws a semi-transparent rounded box. The lines are joined with newlines and word-wrapped inside
// an 8 px by 4 px inset, vertically centred.
void TekenKader(QPainter& p, const QRectF& r, const QStringList& regels, int fontPx, bool vet) {
  p.save();
  QFont f("DejaVu Sans");
  f.setPixelSize(fontPx);
  f.setBold(vet);
  p.setFont(f);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(255, 255, 255, 215));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(QColor(20, 20, 20));
  p.drawText(r.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, regels.join("\n"));
  p.restore();
}

// Both lists are cleared first, so a failed read leaves only the shapes read up to the error. A
// header "P level n" (levels 1–4) or "L level n" (levels 1–3, n at most 10,000,000) must be
// followed by exactly n "lon lat" lines; blank lines and '#' lines are skipped.
bool TKustlijn::Lees(const fs::path& pad, std::string* fout) {
  Polygonen.clear();
  Lijnen.clear();
  std::ifstream in(pad);
  if (!in) {
    ZetFout(fout, "cannot open " + pad.string());
    return false;
  }
  std::string regel;
  TKustPolygoon* huidig = nullptr;
  size_t verwacht = 0;
  int nr = 0;
  while (std::getline(in, regel)) {
    ++nr;
    if (regel.empty() || regel[0] == '#') continue;
    if (regel[0] == 'P' || regel[0] == 'L') {
      // A shape that is too short is only noticed at the next header, so the error names that
      // header's line.
      if (huidig && huidig->Punten.size() != verwacht) {
        ZetFout(fout, pad.string() + ":" + std::to_string(nr) + ": polygon has fewer points than announced");
        return false;
      }
      int niveau = 0;
      long n = 0;
      const bool lijn = regel[0] == 'L';
      if (std::sscanf(regel.c_str() + 1, " %d %ld", &niveau, &n) != 2 || niveau < 1 || niveau > (lijn ? 3 : 4) ||
          n < 0 || n > 10000000) {
        ZetFout(fout, pad.string() + ":" + std::to_string(nr) + ": bad polygon or line header");
        return false;
      }
      auto& lijst = lijn ? Lijnen : Polygonen;
      lijst.push_back({niveau, {}});
      huidig = &lijst.back();
      verwacht = static_cast<size_t>(n);
      huidig->Punten.reserve(verwacht);
      continue;
    }
    TLonLat q;
    if (!huidig || std::sscanf(regel.c_str(), "%lf %lf", &q.Lon, &q.Lat) != 2 || !std::isfinite(q.Lon) ||
        !std::isfinite(q.Lat) || huidig->Punten.size() >= verwacht) {
      ZetFout(fout, pad.string() + ":" + std::to_string(nr) + ": bad point line");
      return false;
    }
    huidig->Punten.push_back(q);
  }
  if (huidig && huidig->Punten.size() != verwacht) {
    ZetFout(fout, pad.string() + ": last polygon is short");
    return false;
  }
  // A file holding only lines is rejected, since the mask needs polygons.
  if (Polygonen.empty()) {
    ZetFout(fout, pad.string() + ": no polygons");
    return false;
  }
  return true;
}

int HoogteVoorBreedte(const TGebied& g, int breedte) {
  // Keeps equal ground distances on both axes at the middle latitude: a 4.5° by 7.5° area centred
  // at 53.25° with a width of 2400 gives 2400 × 4.5 / (7.5 × 0.598), about 2407 pixels.
  const double midden = (g.LatMin + g.LatMax) / 2 * kPi / 180;
  return static_cast<int>(std::lround(breedte * (g.LatMax - g.LatMin) / ((g.LonMax - g.LonMin) * std::cos(midden))));
}

TGebied KaartGebied() { return TGebied{2.5, 10.0, 51.0, 55.5}; }

bool MaakKaartPng(const TKustlijn& kust, const TGebied& gebied, int breedte, std::string& png, int& hoogte,
                  std::string* fout) {
  // The !(max > min) form also rejects NaN bounds.
  if (breedte < 100 || breedte > 20000 || !(gebied.LonMax > gebied.LonMin) || !(gebied.LatMax > gebied.LatMin)) {
    ZetFout(fout, "bad map size or bounds");
    return false;
  }
  TProjectie pr{gebied, breedte, HoogteVoorBreedte(gebied, breedte)};
  hoogte = pr.h;
  TAchtergrond a = TekenAchtergrond(kust, pr, 1.3);
  // A null image means QImage could not allocate the pixels.
  if (a.beeld.isNull()) {
    ZetFout(fout, "out of memory for the map image");
    return false;
  }
  QPainter p(&a.beeld);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Everything is sized against a 2400-pixel width. At that width the grid font is 13 px and the
  // caption font 16 px, and the caption box starts 120 px above the bottom.
  const double schaal = breedte / 2400.0;
  TekenRaster(p, pr, 0.5, static_cast<int>(13 * schaal));
  TekenLabels(p, pr, schaal);
  const int fpx = static_cast<int>(16 * schaal);
  TekenKader(p, QRectF(12 * schaal, pr.h - 120 * schaal, 900 * schaal, 70 * schaal),
             {QString::fromUtf8("Kelvaro demo \xE2\x80\x94 ") + QString::fromUtf8(kIllustratief),
              "Coastline GSHHG (LGPL) via GMT; plain latitude/longitude grid"},
             fpx, false);
  // Painting has to end before the image is encoded.
  p.end();
  if (!NaarPng(a.beeld, PngTeksten("Kelvaro selection map"), png)) {
    ZetFout(fout, "PNG encoding of the map failed");
    return false;
  }
  return true;
}

}  // namespace kelvaro::publish
