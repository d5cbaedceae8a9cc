/*
 * Builds the demo publication's pictures and pages: a selection map PNG, one zip per current area
 * with thirteen hourly current charts and a text notice, and the meteo and web HTML pages.
 * TKustlijn::Lees loads the coastline text file. TekenAchtergrond turns it into a land mask, two
 * distance fields and a shaded image. The map and the charts then draw grid, labels and boxes on
 * that image, NaarPng encodes it with libpng, and MaakZip packs entries in memory with libzip.
 * Meteo pages come from a generator seeded by date and area, so the same day and area give the
 * same text.
 */
#include "assets.h"

#include <zip.h>
#include <png.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "info.h"

namespace kelvaro::publish {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kIllustratief = "illustrative \xE2\x80\x94 not for navigation";

// fout is optional: a null pointer drops the message and keeps only the false result.
void ZetFout(std::string* fout, const std::string& tekst) {
  if (fout) *fout = tekst;
}

// Plain latitude/longitude grid of an image of w x h pixels.
struct TProjectie {
  // Linear mapping, not a true map projection: longitude grows to the right, and LatMax sits at y
  // = 0 with LatMin at y = h. Example: with LonMin 2.5, LonMax 10 and w 2400, longitude 6.25 maps
  // to x 1200.
  TGebied g;
  int w = 0, h = 0;
  QPointF Punt(double lon, double lat) const {
    return QPointF((lon - g.LonMin) / (g.LonMax - g.LonMin) * w, (lat - g.LatMax) / (g.LatMin - g.LatMax) * h);
  }
  // 111.2 km per degree of latitude spread over the image height: 4.5 degrees over 1000 rows is
  // about 0.5 km per pixel.
  double KmPerPixel() const { return (g.LatMax - g.LatMin) * 111.2 / h; }
};

// A bounding-box test only, so a shape whose box touches the area counts even if none of its
// points lie inside. With no points the box stays inverted (x0 = 1e9), and the function returns
// false.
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
  // groot plus the largest step (4) still fits in an int, so the additions below cannot overflow.
  // bron must hold w * h cells.
  const int groot = 1 << 28;
  std::vector<int> d(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < d.size(); ++i) d[i] = bron[i] ? 0 : groot;
  auto at = [&](int x, int y) -> int& { return d[static_cast<size_t>(y) * w + x]; };
  // The forward pass looks only at neighbours already visited (left, above, above-left,
  // above-right). The backward pass mirrors this, so distances spread from every direction.
  // Straight steps cost 3 and diagonal steps 4.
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
  // Dividing by 3 turns the cost into pixels: two straight steps cost 6, which is 2.0 px, and one
  // diagonal step is 1.33 px. Cells that no source reaches (no true cell at all) get 1e6.
  for (size_t i = 0; i < d.size(); ++i) uit[i] = d[i] >= groot ? 1e6f : d[i] / 3.0f;
  return uit;
}

// Plain per-channel RGB interpolation with t clamped to 0..1, so callers may pass values past the
// ends. The result is always opaque.
QColor Meng(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Land and water with a shading by distance from the shore, and the shoreline drawn on top.
struct TAchtergrond {
  QImage beeld;
  std::vector<uint8_t> land;    // 1 on land
  std::vector<float> totLand;   // water cells: pixels to the nearest land
};

TAchtergrond TekenAchtergrond(const TKustlijn& kust, const TProjectie& pr, double lijnDikte) {
  TAchtergrond a;
  const int w = pr.w, h = pr.h;
  // The mask is painted white for land and black for water, then read back into land and water
  // arrays.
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
      // Odd levels paint white (land) and even levels black (water), so a level-2 lake inside
      // level-1 land turns back into water.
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
      // The red channel decides: any value above 127 counts as land, so only a white pixel is
      // land.
      const bool l = qRed(rij[x]) > 127;
      a.land[static_cast<size_t>(y) * w + x] = l;
      water[static_cast<size_t>(y) * w + x] = !l;
    }
  }
  a.totLand = Afstand(a.land, w, h);
  // totLand (for water cells) shades the sea; totWater (for land cells) shades the land. Each is 0
  // on its own source cells.
  const std::vector<float> totWater = Afstand(water, w, h);

  const double km = pr.KmPerPixel();
  const QColor kust1(214, 236, 247), zee1(150, 196, 232), zee2(96, 152, 206);
  const QColor land1(246, 238, 214), land2(226, 216, 180);
  // Colour tables by whole tenths of a kilometre keep the per-pixel work small.
  std::vector<QRgb> zeeTabel(1201), landTabel(601);
  for (int i = 0; i <= 1200; ++i) {
    const double d = i / 10.0;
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
        // The float index is truncated to the tenth below. Land that sees no water (1e6) ends at
        // the cap of 600.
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
  // Level-3 lines are drawn dash-dotted and all other levels solid blue, with level 1 slightly
  // thicker. They go down before the polygon outlines, so the shoreline stays on top.
  for (const auto& l : kust.Lijnen) {
    if (l.Punten.size() < 2 || !Overlapt(l, pr.g)) continue;
    if (l.Niveau == 3)
      p.setPen(QPen(QColor(150, 110, 140), lijnDikte * 1.2, Qt::DashDotLine));
    else
      p.setPen(QPen(QColor(90, 140, 200), lijnDikte * (l.Niveau == 1 ? 0.9 : 0.7)));
    p.drawPolyline(AlsPolygoon(l, pr));
  }
  p.setPen(QPen(QColor(70, 80, 90), lijnDikte));
  // The outlines of every kept polygon are drawn, at every level, lakes included.
  for (const auto& [n, poly] : polys) p.drawPolygon(poly);
  return a;
}

// Draws a grid line every stap degrees, starting at the first multiple at or above the minimum.
// The 1e-9 tolerance still draws a line lying exactly on the maximum after the sums drift.
// Example: with stap 0.5 over longitudes 2.5..10 there are 16 lines, 2.5 to 10.0. All labels come
// after all lines, longitude ones along the bottom edge and latitude ones at the left edge.
// save/restore gives the caller its painter state back.
void TekenRaster(QPainter& p, const TProjectie& pr, double stap, int fontPx) {
  p.save();
  p.setPen(QPen(QColor(60, 60, 80, 70), 1.0, Qt::DashLine));
  QFont f("DejaVu Sans");
  f.setPixelSize(fontPx);
  p.setFont(f);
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

struct TLabel {
  double Lon, Lat;
  const char* Tekst;
  int Soort;  // 0 sea, 1 town (dot), 2 island / area on land
};

// Built once on first call. Labels whose point lies outside the drawn area are skipped by
// TekenLabels.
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

void TekenLabels(QPainter& p, const TProjectie& pr, double schaal) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& l : Labels()) {
    // Only the anchor point is checked, so a long text may still run past the image edge.
    if (l.Lon < pr.g.LonMin || l.Lon > pr.g.LonMax || l.Lat < pr.g.LatMin || l.Lat > pr.g.LatMax) continue;
    const QPointF q = pr.Punt(l.Lon, l.Lat);
    QFont f("DejaVu Sans");
    const QString tekst = QString::fromUtf8(l.Tekst);
    if (l.Soort == 0) {
      // Sizes scale with schaal: sea names 22 px italic and spaced out, towns 15 px beside a dot,
      // land and island names 14 px bold.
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
      // Town names start to the right of and above the dot, so the dot stays visible.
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

// A rounded, mostly opaque white box with the lines joined by newlines. The text is word-wrapped
// and vertically centred with 8 px of side padding and 4 px top and bottom. Text that does not fit
// is not shrunk.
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

// PNG through libpng with one fixed filter (Paeth) and zlib level kPngNiveau: trying every filter on
// every row (Qt's writer, libpng's default) costs more than the drawing itself on these images.
// zlib level: 2 is several times faster than 6 on these images and only a little larger.
constexpr int kPngNiveau = 2;

// libpng's write callback: the io pointer is the std::string set in NaarPng, and each chunk of
// output is appended to it.
void PngSchrijf(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

bool NaarPng(const QImage& bron, const std::vector<std::pair<const char*, std::string>>& teksten, std::string& png) {
  // Converting to RGB888 matches the 8-bit RGB header below, so each scan line can go to
  // png_write_row unchanged.
  const QImage beeld = bron.format() == QImage::Format_RGB888 ? bron : bron.convertToFormat(QImage::Format_RGB888);
  const int w = beeld.width(), h = beeld.height();
  if (w <= 0 || h <= 0) return false;
  png_structp ps = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!ps) return false;
  png_infop info = png_create_info_struct(ps);
  if (!info) {
    png_destroy_write_struct(&ps, nullptr);
    return false;
  }
  std::string uit;
  // tEXt is Latin-1; keep it ASCII. The strings must outlive png_set_text until the write ends.
  std::vector<std::string> waarden;
  waarden.reserve(teksten.size());
  for (const auto& [k, v] : teksten) {
    std::string t;
    for (char c : v) t += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    waarden.push_back(std::move(t));
  }
  std::vector<png_text> tekst(teksten.size());
  for (size_t i = 0; i < teksten.size(); ++i) {
    tekst[i].compression = PNG_TEXT_COMPRESSION_NONE;
    tekst[i].key = const_cast<char*>(teksten[i].first);
    tekst[i].text = waarden[i].data();
    tekst[i].text_length = waarden[i].size();
  }
  // Errors inside the later libpng calls jump back here; the structs are freed and png keeps its
  // old content.
  if (setjmp(png_jmpbuf(ps))) {
    png_destroy_write_struct(&ps, &info);
    return false;
  }
  // The output gathers in uit and moves into png only after png_write_end succeeds.
  png_set_write_fn(ps, &uit, PngSchrijf, nullptr);
  png_set_IHDR(ps, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Paeth is used for every row instead of a per-row filter search.
  png_set_filter(ps, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_compression_level(ps, kPngNiveau);
  if (!tekst.empty()) png_set_text(ps, info, tekst.data(), static_cast<int>(tekst.size()));
  png_write_info(ps, info);
  // libpng takes a non-const row pointer, hence the const_cast; the rows are only read.
  for (int y = 0; y < h; ++y) png_write_row(ps, const_cast<png_bytep>(beeld.constScanLine(y)));
  png_write_end(ps, info);
  png_destroy_write_struct(&ps, &info);
  png = std::move(uit);
  return true;
}

std::vector<std::pair<const char*, std::string>> PngTeksten(const std::string& titel) {
  return {{"Title", titel},
          {"Description", "Kelvaro demo data, illustrative - not for navigation. Plain latitude/longitude grid."},
          {"Disclaimer", "Demo data - illustrative, not for navigation"},
          {"Source", "Coastline: GSHHG (Wessel and Smith), LGPL, extracted with GMT"},
          {"Software", "kelvaro-publish"}};
}

// Waters behind dams and locks (no tide), where the charts draw no arrows; in GSHHG they
// count as sea. Rough outlines, lon/lat.
const std::vector<std::vector<TLonLat>>& GetijlozeWateren() {
  // Built once. Used only to keep current arrows out of these waters; the shading of the
  // background is not affected.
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

// Ray casting: each edge that straddles the point's latitude and crosses it east of the point
// flips the result. The division is safe because such an edge has two different latitudes. An
// empty list never enters the loop and gives false.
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

// Format: a header "P level count" (levels 1..4) or "L level count" (levels 1..3), followed by
// exactly count lines of "lon lat". Empty lines and lines starting with '#' are skipped. Both
// lists are cleared first, so a failed read leaves them partly filled.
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
      // A new header checks that the previous shape got all its announced points; extra points are
      // refused at the point line.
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
      // Pointing at back() is valid: only this list grows before the next header, and each push
      // goes through huidig itself. A push to the other list does not move this one.
      huidig = &lijst.back();
      verwacht = static_cast<size_t>(n);
      huidig->Punten.reserve(verwacht);
      continue;
    }
    TLonLat q;
    // A point line before any header, a non-finite coordinate, or one point more than announced
    // ends the read with an error.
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
  // A file with only lines fails; at least one polygon is needed for land.
  if (Polygonen.empty()) {
    ZetFout(fout, pad.string() + ": no polygons");
    return false;
  }
  return true;
}

// Keeps the kilometre ratio: a degree of longitude is cos(mid-latitude) times a degree of
// latitude. For KaartGebied (7.5 by 4.5 degrees, middle 53.25 degrees, cosine about 0.598), a
// width of 2400 gives a height of about 2407.
int HoogteVoorBreedte(const TGebied& g, int breedte) {
  const double midden = (g.LatMin + g.LatMax) / 2 * kPi / 180;
  return static_cast<int>(std::lround(breedte * (g.LatMax - g.LatMin) / ((g.LonMax - g.LonMin) * std::cos(midden))));
}

TGebied KaartGebied() { return TGebied{2.5, 10.0, 51.0, 55.5}; }

bool MaakKaartPng(const TKustlijn& kust, const TGebied& gebied, int breedte, std::string& png, int& hoogte,
                  std::string* fout) {
  // The negated comparisons also refuse NaN bounds.
  if (breedte < 100 || breedte > 20000 || !(gebied.LonMax > gebied.LonMin) || !(gebied.LatMax > gebied.LatMin)) {
    ZetFout(fout, "bad map size or bounds");
    return false;
  }
  TProjectie pr{gebied, breedte, HoogteVoorBreedte(gebied, breedte)};
  hoogte = pr.h;
  TAchtergrond a = TekenAchtergrond(kust, pr, 1.3);
  // QImage is null when its pixel memory could not be allocated.
  if (a.beeld.isNull()) {
    ZetFout(fout, "out of memory for the map image");
    return false;
  }
  QPainter p(&a.beeld);
  p.setRenderHint(QPainter::Antialiasing, true);
  // All pixel sizes are given for a 2400 px wide map; a 1200 px map draws them at half size.
  const double schaal = breedte / 2400.0;
  TekenRaster(p, pr, 0.5, static_cast<int>(13 * schaal));
  TekenLabels(p, pr, schaal);
  const int fpx = static_cast<int>(16 * schaal);
  TekenKader(p, QRectF(12 * schaal, pr.h - 120 * schaal, 900 * schaal, 70 * schaal),
             {QString::fromUtf8("Kelvaro demo \xE2\x80\x94 ") + QString::fromUtf8(kIllustratief),
              "Coastline GSHHG (LGPL) via GMT; plain latitude/longitude grid"},
             fpx, false);
  // The painter must end before encoding so that all drawing is in the image.
  p.end();
  if (!NaarPng(a.beeld, PngTeksten("Kelvaro selection map"), png)) {
    ZetFout(fout, "PNG encoding of the map failed");
    return false;
  }
  return true;
}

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

// Hour 0 gives "F.png", +3 gives "F+3.png" and -2 gives "F-2.png"; to_string supplies the minus
// sign.
std::string StroomkaartBeeldNaam(const std::string& folder, int uur) {
  if (uur == 0) return folder + ".png";
  return folder + (uur > 0 ? "+" : "") + std::to_string(uur) + ".png";
}

// Builds the archive in a memory buffer source. zip_source_keep keeps that buffer alive through
// zip_close, which writes into it, and the finished bytes are then read back out. Entry data is
// passed without copying, so entries must outlive the call. A repeated name overwrites the earlier
// entry. Each entry's time is entryTijd, so equal inputs give equal bytes.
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
    const zip_int64_t idx = s ? zip_file_add(za, naam.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      if (s) zip_source_free(s);
      ZetFout(fout, std::string("zip entry ") + naam + ": " + zip_strerror(za));
      ok = false;
      break;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), comprimeer ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), entryTijd, 0);
  }
  if (!ok) {
    // zip_discard drops the archive without writing; bron still carries the extra reference from
    // zip_source_keep, so it is freed separately.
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
  // zip_stat gives the final size, and the source must be opened before it can be read.
  if (zip_source_stat(bron, &st) != 0 || zip_source_open(bron) != 0) {
    ZetFout(fout, "zip buffer unreadable");
    zip_source_free(bron);
    return false;
  }
  zip.resize(static_cast<size_t>(st.size));
  const zip_int64_t n = zip_source_read(bron, zip.data(), st.size);
  zip_source_close(bron);
  zip_source_free(bron);
  // Fewer bytes than the stated size count as failure; zip then holds partial data.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    ZetFout(fout, "zip buffer short read");
    return false;
  }
  return true;
}

bool MaakStroomkaartZip(const TKustlijn& kust, const TStroomGebied& gebied, const TStijgingen& stijging,
                        const std::string& stationNaam, std::time_t entryTijd, std::string& zip, std::string* fout) {
  // Charts are always 1000 px wide, with the height taken from the area's aspect.
  const int w = 1000;
  TProjectie pr{gebied.Gebied, w, HoogteVoorBreedte(gebied.Gebied, w)};
  TAchtergrond a = TekenAchtergrond(kust, pr, 1.2);
  {
    QPainter p(&a.beeld);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double span = std::max(gebied.Gebied.LonMax - gebied.Gebied.LonMin, gebied.Gebied.LatMax - gebied.Gebied.LatMin);
    // The grid step follows the larger span: above 1.5 degrees it is 0.5, above 0.6 it is 0.2,
    // otherwise 0.1. A 0.95-degree area gets 0.2.
    TekenRaster(p, pr, span > 1.5 ? 0.5 : span > 0.6 ? 0.2 : 0.1, 11);
    TekenLabels(p, pr, 0.65);
  }
  double maxStijging = 0;
  for (double s : stijging) maxStijging = std::max(maxStijging, std::fabs(s));
  // When every rise is zero, the divisor becomes 1, so rel is 0 and every hour shows slack water
  // instead of dividing by zero.
  if (maxStijging <= 0) maxStijging = 1;

  // Arrow anchors on a regular grid over open water; the direction follows the area's main
  // flood direction, turned along the shore where the shore is near.
  struct TPijl {
    QPointF p;
    double dx, dy;  // unit vector of the flood direction in image coordinates
  };
  std::vector<TPijl> pijlen;
  // Anchors sit 42 px apart with every other row shifted by half a step. They need at least 9 px
  // of water to land. Rows run from y = 71 down to 40 px above the bottom.
  const int stap = 42, rand = 9;
  const double theta = gebied.VloedRichting * kPi / 180;
  // A bearing of 0 points up in the image and 90 to the right; image y grows downward, hence the
  // negated cosine.
  const double d0x = std::sin(theta), d0y = -std::cos(theta);
  for (int y = stap / 2 + 50; y < pr.h - 40; y += stap)
    for (int x = stap / 2 + ((y / stap) % 2) * (stap / 2); x < w - 10; x += stap) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (a.land[i] || a.totLand[i] < rand) continue;
      // Inverse of Punt, evaluated at the pixel centre.
      const double lon = pr.g.LonMin + (x + 0.5) / w * (pr.g.LonMax - pr.g.LonMin);
      const double lat = pr.g.LatMax + (y + 0.5) / pr.h * (pr.g.LatMin - pr.g.LatMax);
      bool getijloos = false;
      for (const auto& water : GetijlozeWateren()) getijloos = getijloos || InPolygoon(water, lon, lat);
      if (getijloos) continue;
      auto d = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, w - 1), yy = std::clamp(yy, 0, pr.h - 1);
        return a.totLand[static_cast<size_t>(yy) * w + xx];
      };
      // Central differences over ±3 px of the distance to land; (-gy, gx) is perpendicular to that
      // gradient and so runs along the shore. It is flipped to agree with the main flood
      // direction.
      double gx = d(x + 3, y) - d(x - 3, y), gy = d(x, y + 3) - d(x, y - 3);
      const double gl = std::hypot(gx, gy);
      double dx = d0x, dy = d0y;
      // The 1e5 test skips areas with no land, where every distance is 1e6.
      if (gl > 1e-6 && a.totLand[i] < 1e5) {
        double tx = -gy / gl, ty = gx / gl;  // along the shore
        if (tx * d0x + ty * d0y < 0) tx = -tx, ty = -ty;
        // The weight of the shore direction is capped at 0.85 up to about 10.5 px from land. It is
        // 0.5 at 35 px and 0 from 70 px on, where only the main direction remains.
        const double wgt = std::clamp(1.0 - a.totLand[i] / 70.0, 0.0, 0.85);
        dx = wgt * tx + (1 - wgt) * d0x;
        dy = wgt * ty + (1 - wgt) * d0y;
        const double l = std::hypot(dx, dy);
        // When the shore direction and the main direction cancel out, no arrow is drawn at this
        // anchor.
        if (l < 1e-6) continue;
        dx /= l, dy /= l;
      }
      pijlen.push_back({QPointF(x, y), dx, dy});
    }

  std::vector<std::pair<std::string, std::string>> entries;
  // Thirteen images, for hours -6..+6, read stijging at indexes 0..12.
  for (int uur = -6; uur <= 6; ++uur) {
    const double s = stijging[static_cast<size_t>(uur + 6)];
    const double rel = s / maxStijging;  // -1 .. 1
    QImage beeld = a.beeld.copy();
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing, true);
    // sterkte runs from 0 to 1. It blends the colour from green to red and widens the pen from 1.2
    // to 3.2 px.
    const double sterkte = std::fabs(rel);
    const QColor kleur = Meng(QColor(30, 110, 60), QColor(200, 30, 30), sterkte);
    p.setPen(QPen(kleur, 1.2 + 2.0 * sterkte, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kleur);
    for (const auto& pl : pijlen) {
      // A falling tide (negative rise) is shown as ebb, with the arrows reversed.
      const double richting = rel >= 0 ? 1.0 : -1.0;
      // Arrows are 6 to 36 px long and centred on their anchor.
      const double lengte = 6 + 30 * sterkte;
      const double ux = pl.dx * richting, uy = pl.dy * richting;
      const QPointF van = pl.p - QPointF(ux, uy) * (lengte / 2), naar = pl.p + QPointF(ux, uy) * (lengte / 2);
      // Below 0.08 of the strongest rise only a dot is drawn, and the caption below says slack
      // water.
      if (sterkte < 0.08) {
        p.drawEllipse(pl.p, 1.6, 1.6);  // slack water
        continue;
      }
      p.drawLine(van, naar);
      const double kop = 4 + 5 * sterkte;
      QPolygonF punt;
      // The head is a triangle: its tip is the arrow end, its base lies kop px back, and its
      // half-width is kop/2 across the arrow.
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
  // The notice file is added after the thirteen images.
  entries.emplace_back("LEESMIJ.txt", std::string(kDemoNotice) + ".\nCurrent arrows are illustrative only; their "
                                      "strength follows the rise and fall of the tide at the reference station " +
                                          gebied.Station + ".\n");
  // Entries are stored without compression; the PNG data inside is already zlib-compressed.
  return MaakZip(entries, entryTijd, false, zip, fout);
}

const std::vector<std::string>& MeteoGebieden() {
  static const std::vector<std::string> g = {"Nederland", "Nederland-duitsland", "Noordzee", "Duitse-bocht", "Oostzee",
                                             "Engeland"};
  return g;
}

namespace {

// Opens the document and the body and adds the demo banner; every caller appends its content and
// closes body and html.
std::string HtmlKop(const std::string& titel) {
  return "<!DOCTYPE html>\n<html lang=\"nl\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + titel +
         "</title>\n<style>body{font-family:sans-serif;margin:12px;color:#123}"
         "table{border-collapse:collapse}td,th{border:1px solid #9ab;padding:3px 8px}"
         ".demo{background:#fee;border:1px solid #c66;padding:6px;margin:8px 0}</style>\n</head>\n<body>\n"
         "<!-- " +
         std::string(kDemoNotice) + " -->\n<p class=\"demo\">Demo data &mdash; illustrative, not for navigation. "
                                    "Demogegevens &mdash; niet voor navigatie. Demodaten &mdash; nicht zur Navigation.</p>\n";
}

}  // namespace

std::string MaakMeteoPagina(const std::string& gebied, std::time_t moment) {
  // A deterministic, plausible-looking forecast: the same area and day give the same page.
  struct tm lt {};
  // localtime_r uses the local time zone, so the page changes at local midnight.
  localtime_r(&moment, &lt);
  // year * 400 + day of year differs for every day, since a year has fewer than 400 days. The area
  // name is then folded in with a factor of 31.
  unsigned zaad = static_cast<unsigned>(lt.tm_year * 400 + lt.tm_yday) * 2654435761u;
  for (char c : gebied) zaad = zaad * 31 + static_cast<unsigned char>(c);
  // An xorshift step on the shared seed. Each period always draws four values, so the whole page
  // follows from the seed.
  auto volgende = [&zaad]() {
    zaad ^= zaad << 13, zaad ^= zaad >> 17, zaad ^= zaad << 5;
    return zaad;
  };
  static const char* richtingen[] = {"N", "NO", "O", "ZO", "Z", "ZW", "W", "NW"};
  static const char* weer[] = {"Zonnig", "Half bewolkt", "Bewolkt", "Buien", "Lichte regen", "Mist in de ochtend"};
  char datum[32];
  std::snprintf(datum, sizeof datum, "%02d-%02d-%04d", lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900);
  std::string s = HtmlKop("Weerbericht " + gebied);
  s += "<h2>Weerbericht " + gebied + "</h2>\n<p>Uitgegeven " + std::string(datum) + " (demo)</p>\n";
  s += "<table>\n<tr><th>Periode</th><th>Wind</th><th>Kracht (Bft)</th><th>Zicht</th><th>Weer</th></tr>\n";
  // The starting direction is one of eight (index 0..7), and the starting force is 2..5.
  int r = static_cast<int>(volgende() % 8), kracht = 2 + static_cast<int>(volgende() % 4);
  const char* perioden[] = {"Vannacht", "Morgenochtend", "Morgenmiddag", "Morgenavond", "Overmorgen"};
  for (const char* per : perioden) {
    // Adding 0..2 plus 7, mod 8, turns the wind by -1, 0 or +1 step: from N (0), adding 0 gives 7
    // (NW).
    r = (r + static_cast<int>(volgende() % 3) + 7) % 8;
    // The force moves by at most one step per period and stays between 1 and 7.
    kracht = std::clamp(kracht + static_cast<int>(volgende() % 3) - 1, 1, 7);
    // About one draw in four gives moderate visibility.
    const char* zicht = volgende() % 4 == 0 ? "matig, 2-5 km" : "goed, meer dan 10 km";
    s += std::string("<tr><td>") + per + "</td><td>" + richtingen[r] + "</td><td>" + std::to_string(kracht) + "</td><td>" +
         zicht + "</td><td>" + weer[volgende() % 6] + "</td></tr>\n";
  }
  s += "</table>\n<p>Gebied: " + gebied + ". Geen waarschuwingen van kracht (demo).</p>\n</body>\n</html>\n";
  return s;
}

// "handleiding" and "melddiepte" get their own pages; any other value gets the general start page.
std::string MaakWebPagina(const std::string& soort) {
  if (soort == "handleiding") {
    return HtmlKop("Kelvaro handleiding") +
           "<h2>Kelvaro &ndash; handleiding</h2>\n<p>Kies een locatie op de kaart of in de lijsten, bekijk het getij, "
           "de passagetijden over ondieptes en onder bruggen, en de stroomkaarten.</p>\n</body>\n</html>\n";
  }
  if (soort == "melddiepte") {
    return HtmlKop("Diepte melden") +
           "<h2>Diepte melden</h2>\n<p>Op deze demo-server kunnen geen dieptes gemeld worden.</p>\n</body>\n</html>\n";
  }
  return HtmlKop("Kelvaro") +
         "<h2>Kelvaro</h2>\n<p>Getijden voor de Waddenzee, de Noordzeekust, de Schelde en de Duitse Bocht.</p>\n"
         "</body>\n</html>\n";
}

}  // namespace kelvaro::publish
