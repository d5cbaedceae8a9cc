#include "render/raster_doel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace kelvaro {

namespace {

// x (premultiplied ARGB) times a / 255 per channel, rounded as Qt's raster engine does.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
  x &= 0xff00ff00u;
  return x | t;
}

// Source-over of premultiplied s onto premultiplied d.
inline uint32_t Over(uint32_t d, uint32_t s) { return s + ByteMul(d, 255 - (s >> 24)); }

// 0xAARRGGBB with its alpha times the opacity, premultiplied.
uint32_t Voorvermenigvuldigd(uint32_t kleur, float opaciteit) {
  const auto a = static_cast<uint32_t>(
      std::lround(static_cast<double>(kleur >> 24) * std::clamp(static_cast<double>(opaciteit), 0.0, 1.0)));
  return ByteMul((kleur & 0x00FFFFFFu) | 0xFF000000u, a);
}

// The heights y (relative to A) on the vertical line x = px (relative to A) within rho of
// the segment from A to A + (dx, dy), of direction (ux, uy) and length `lengte`: one
// interval, the segment's rounded band being convex. False when the line misses it.
bool Doorsnede(double px, double dx, double dy, double ux, double uy, double lengte, double rho, double& lo,
               double& hi) {
  lo = INFINITY;
  hi = -INFINITY;
  const auto cirkel = [&](double mx, double my) {
    const double h = rho * rho - (px - mx) * (px - mx);
    if (h < 0) return;
    const double s = std::sqrt(h);
    lo = std::min(lo, my - s);
    hi = std::max(hi, my + s);
  };
  cirkel(0, 0);
  cirkel(dx, dy);
  // The band between the ends: a + b·y within [van, tot] for both the distance along the
  // segment and across it.
  double t0 = -INFINITY, t1 = INFINITY;
  const auto binnen = [&](double a, double b, double van, double tot) {
    if (std::fabs(b) < 1e-12) {
      if (a < van || a > tot) t0 = INFINITY, t1 = -INFINITY;
      return;
    }
    double p = (van - a) / b, q = (tot - a) / b;
    if (p > q) std::swap(p, q);
    t0 = std::max(t0, p);
    t1 = std::min(t1, q);
  };
  binnen(px * ux, uy, 0, lengte);
  binnen(px * uy, -ux, -rho, rho);
  if (t0 <= t1) {
    lo = std::min(lo, t0);
    hi = std::max(hi, t1);
  }
  return lo <= hi;
}

}  // namespace

std::optional<TRasterDoel> TRasterDoel::Van(QPainter& p) {
  QPaintEngine* e = p.paintEngine();
  if (!e || e->type() != QPaintEngine::Raster || p.hasClipping() ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return std::nullopt;
  QPaintDevice* dev = e->paintDevice();  // for a widget: its backing store
  if (!dev || dev->devType() != QInternal::Image) return std::nullopt;
  const QImage* img = static_cast<const QImage*>(dev);
  if (img->format() != QImage::Format_ARGB32_Premultiplied && img->format() != QImage::Format_RGB32) return std::nullopt;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0)) return std::nullopt;
  TRasterDoel d;
  // The very pixels the engine writes (a non-const access could detach a shared image).
  d.fBits = const_cast<uchar*>(img->constBits());
  d.fRegel = img->bytesPerLine();
  d.fSchaal = t.m11();
  d.fDx = t.dx();
  d.fDy = t.dy();
  const QRegion systeem = e->systemClip();  // device pixels; empty: no limit
  if (systeem.isEmpty()) {
    d.fClip.push_back(img->rect());
  } else {
    for (const QRect& r : systeem)
      if (const QRect b = r & img->rect(); !b.isEmpty()) d.fClip.push_back(b);
  }
  for (const QRect& r : d.fClip) d.fBeeld |= r;
  if (d.fBeeld.isEmpty()) return std::nullopt;
  return d;
}

void TRasterDoel::Meng(int y, int x0, int x1, const uint8_t* dekking, uint32_t pm) {
  for (const QRect& r : fClip) {
    if (y < r.top() || y > r.bottom()) continue;
    const int a = std::max(x0, r.left()), b = std::min(x1, r.right());
    auto* px = reinterpret_cast<uint32_t*>(fBits + y * fRegel);
    const uint8_t* c = dekking - x0;
    if ((pm >> 24) == 255) {
      for (int x = a; x <= b; ++x) px[x] = c[x] == 255 ? pm : Over(px[x], ByteMul(pm, c[x]));
    } else {
      for (int x = a; x <= b; ++x) px[x] = Over(px[x], ByteMul(pm, c[x]));
    }
  }
}

void TRasterDoel::Polylijn(const QPointF* punten, std::size_t n, float dikte, uint32_t kleur, float opaciteit) {
  if (n < 2 || !(dikte > 0)) return;
  const uint32_t pm = Voorvermenigvuldigd(kleur, opaciteit);
  if (pm == 0) return;
  // A pixel's coverage: its centre's distance inside the line's edge, plus a half pixel,
  // within [0, 1]. R: the distance from the middle where it becomes 0.
  const double R = dikte * fSchaal / 2 + 0.5;
  const double R2 = R * R;

  thread_local std::vector<double> qx, qy;
  qx.resize(n);
  qy.resize(n);
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    qx[i] = punten[i].x() * fSchaal + fDx;
    qy[i] = punten[i].y() * fSchaal + fDy;
    if (!std::isfinite(qx[i]) || !std::isfinite(qy[i])) return;
    minX = std::min(minX, qx[i]);
    maxX = std::max(maxX, qx[i]);
    minY = std::min(minY, qy[i]);
    maxY = std::max(maxY, qy[i]);
  }
  bool opLopend = true;  // x never goes back: one span of rows per pixel column
  for (std::size_t i = 1; i < n && opLopend; ++i) opLopend = qx[i] >= qx[i - 1];
  if (opLopend && qx[n - 1] > qx[0]) {
    PerKolom(qx.data(), qy.data(), n, dikte * fSchaal / 2, pm);
    return;
  }
  const int bx0 = std::max(fBeeld.left(), static_cast<int>(std::floor(minX - R)));
  const int bx1 = std::min(fBeeld.right(), static_cast<int>(std::ceil(maxX + R)));
  const int by0 = std::max(fBeeld.top(), static_cast<int>(std::floor(minY - R)));
  const int by1 = std::min(fBeeld.bottom(), static_cast<int>(std::ceil(maxY + R)));
  if (bx0 > bx1 || by0 > by1) return;
  const auto bh = static_cast<std::size_t>(by1 - by0 + 1);

  // The segments, and the columns each reaches.
  struct TStuk {
    double ax, ay, dx, dy, lengte, ux, uy;
    bool platA, platB;  // the line's own ends are cut square
    int k0, k1;
  };
  thread_local std::vector<TStuk> stukken;
  stukken.clear();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    TStuk s;
    s.ax = qx[i];
    s.ay = qy[i];
    s.dx = qx[i + 1] - s.ax;
    s.dy = qy[i + 1] - s.ay;
    s.lengte = std::sqrt(s.dx * s.dx + s.dy * s.dy);
    if (!(s.lengte > 1e-9)) continue;  // a repeated point: its neighbours' round joins cover it
    s.ux = s.dx / s.lengte;
    s.uy = s.dy / s.lengte;
    s.platA = i == 0;
    s.platB = i + 2 == n;
    s.k0 = std::max(bx0, static_cast<int>(std::ceil(std::min(s.ax, s.ax + s.dx) - R - 0.5)));
    s.k1 = std::min(bx1, static_cast<int>(std::floor(std::max(s.ax, s.ax + s.dx) + R - 0.5)));
    if (s.k0 <= s.k1) stukken.push_back(s);
  }
  // The picture is covered in strips of kStrook columns, each with the segments that reach
  // it: a strip's coverage stays in the fastest cache, and is painted row by row.
  constexpr int kStrook = 64;
  const int strepen = (bx1 - bx0) / kStrook + 1;
  thread_local std::vector<std::pair<int, int>> perStrook;  // (strip, segment)
  perStrook.clear();
  for (std::size_t i = 0; i < stukken.size(); ++i)
    for (int k = (stukken[i].k0 - bx0) / kStrook; k <= (stukken[i].k1 - bx0) / kStrook; ++k)
      perStrook.emplace_back(k, static_cast<int>(i));
  std::stable_sort(perStrook.begin(), perStrook.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Coverage per pixel, row by row, a row a whole number of cache lines (and at least 8
  // bytes more than the line is wide, so a row can be scanned 8 bytes at a time); kept all
  // zero between lines.
  const auto regel = static_cast<std::ptrdiff_t>((static_cast<std::size_t>(bx1 - bx0) + 1 + 8 + 63) & ~std::size_t{63});
  thread_local std::vector<uint8_t> dekking;
  if (dekking.size() < static_cast<std::size_t>(regel) * bh + 64) dekking.assign(static_cast<std::size_t>(regel) * bh + 64, 0);
  // Aligned to a cache line, so a strip's rows each lie in one.
  uint8_t* const begin = dekking.data() + ((64 - reinterpret_cast<std::uintptr_t>(dekking.data()) % 64) % 64);
  uint8_t* const dek = begin - static_cast<std::ptrdiff_t>(by0) * regel - bx0;
  int laag = INT_MAX, hoog = INT_MIN;  // the rows touched

  std::size_t p = 0;
  for (int strook = 0; strook < strepen && p < perStrook.size(); ++strook) {
    if (perStrook[p].first != strook) continue;
    const int sx0 = bx0 + strook * kStrook, sx1 = std::min(bx1, sx0 + kStrook - 1);
    for (; p < perStrook.size() && perStrook[p].first == strook; ++p) {
      const TStuk& s = stukken[static_cast<std::size_t>(perStrook[p].second)];
      const double ax = s.ax, ay = s.ay, dx = s.dx, dy = s.dy, lengte = s.lengte, ux = s.ux, uy = s.uy;
      const bool platA = s.platA, platB = s.platB;
      // A pixel's coverage by this segment, from its centre (px, py) relative to A.
      const auto bijdrage = [&](double px, double py) {
        const double langs = px * ux + py * uy;
        const double dwars = px * uy - py * ux;
        if ((platA && langs < 0.5) || (platB && langs > lengte - 0.5)) {
          const double eind = platA && langs < 0.5 ? 0.5 + langs : 0.5 + lengte - langs;
          return std::min(R - std::fabs(dwars), eind);
        }
        if (langs >= 0 && langs <= lengte) return R - std::fabs(dwars);
        const double d2 = langs < 0 ? px * px + py * py : (px - dx) * (px - dx) + (py - dy) * (py - dy);
        if (d2 >= R2) return 0.0;
        return R - std::sqrt(d2);
      };
      for (int x = std::max(s.k0, sx0); x <= std::min(s.k1, sx1); ++x) {
        const double cx = x + 0.5, px = cx - ax;
        // The rows the segment reaches.
        double g0, g1;
        if (!Doorsnede(px, dx, dy, ux, uy, lengte, R, g0, g1)) continue;
        const int r0 = std::max(by0, static_cast<int>(std::ceil(ay + g0 - 0.5)));
        const int r1 = std::min(by1, static_cast<int>(std::floor(ay + g1 - 0.5)));
        if (r0 > r1) continue;
        uint8_t* kolom = dek + x;
        const auto zet = [&](int y, double c) {
          if (c <= 0) return;
          const auto v = static_cast<uint8_t>(c >= 1 ? 255 : c * 255 + 0.5);
          if (uint8_t& d = kolom[y * regel]; v > d) d = v;
        };
        // The rows beside the segment (not beyond its ends): there the distance to it runs
        // linearly down the column.
        int b0 = r1 + 1, b1 = r1;
        if (!platA && !platB) {
          if (std::fabs(uy) > 1e-12) {
            double p0 = -px * ux / uy, p1 = (lengte - px * ux) / uy;
            if (p0 > p1) std::swap(p0, p1);
            b0 = std::max(r0, static_cast<int>(std::ceil(ay + p0 - 0.5)));
            b1 = std::min(r1, static_cast<int>(std::floor(ay + p1 - 0.5)));
          } else if (px * ux >= 0 && px * ux <= lengte) {
            b0 = r0;
            b1 = r1;
          }
          if (b0 > b1) b0 = r1 + 1, b1 = r1;
        }
        for (int y = r0; y <= std::min(r1, b0 - 1); ++y) zet(y, bijdrage(px, y + 0.5 - ay));
        double dw = px * uy - (b0 + 0.5 - ay) * ux;
        for (int y = b0; y <= b1; ++y, dw -= ux) zet(y, R - std::fabs(dw));
        for (int y = std::max(r0, b1 + 1); y <= r1; ++y) zet(y, bijdrage(px, y + 0.5 - ay));
        laag = std::min(laag, r0);
        hoog = std::max(hoog, r1);
      }
    }
  }
  // Painted row by row, 8 pixels at a time where the coverage allows.
  const int breed = bx1 - bx0 + 1;
  const bool dekkend = (pm >> 24) == 255;
  for (int y = laag; y <= hoog; ++y) {
    uint8_t* rij = dek + y * regel + bx0;
    if (fClip.size() != 1) {  // a clip of many rectangles: run by run
      for (int k = 0; k < breed;) {
        if (rij[k] == 0) {
          ++k;
          continue;
        }
        int e = k;
        while (e < breed && rij[e] != 0) ++e;
        Meng(y, bx0 + k, bx0 + e - 1, rij + k, pm);
        k = e;
      }
      std::memset(rij, 0, static_cast<std::size_t>(breed));
      continue;
    }
    const QRect& c = fClip.front();
    if (y < c.top() || y > c.bottom()) {
      std::memset(rij, 0, static_cast<std::size_t>(breed));
      continue;
    }
    const int van = std::max(0, c.left() - bx0), tot = std::min(breed, c.right() + 1 - bx0);
    auto* px = reinterpret_cast<uint32_t*>(fBits + y * fRegel) + bx0;
    for (int k = 0; k < breed; k += 8) {
      uint64_t acht;
      std::memcpy(&acht, rij + k, 8);
      if (acht == 0) continue;
      std::memset(rij + k, 0, 8);
      uint8_t d[8];
      std::memcpy(d, &acht, 8);
      if (k >= van && k + 8 <= tot) {
        if (dekkend && acht == ~uint64_t{0}) {
          std::fill(px + k, px + k + 8, pm);
          continue;
        }
        for (int j = 0; j < 8; ++j)
          if (d[j] == 255 && dekkend) px[k + j] = pm;
          else if (d[j] != 0) px[k + j] = Over(px[k + j], ByteMul(pm, d[j]));
        continue;
      }
      for (int j = std::max(0, van - k); j < std::min(8, tot - k); ++j)
        if (d[j] != 0) px[k + j] = Over(px[k + j], ByteMul(pm, d[j]));
    }
  }
}

void TRasterDoel::PerKolom(const double* qx, const double* qy, std::size_t n, double r, uint32_t pm) {
  // Each pixel column is cut into kSub thin slices; a slice at x meets the line in one run of
  // heights: the middle line's heights within h of x, widened by v, where for the local slope
  // k a straight line of half thickness r gives h = r·|k|/√(1+k²) and v = r/√(1+k²) (together
  // the line's vertical thickness r·√(1+k²)). A pixel's coverage is the share of its area
  // the slices cover, summed per row as differences, so each pixel is written once.
  constexpr int kSub = 8;
  const int top = fBeeld.top(), bodem = fBeeld.bottom() + 1;
  const int c0 = std::max(fBeeld.left(), static_cast<int>(std::floor(qx[0])));
  const int c1 = std::min(fBeeld.right(), static_cast<int>(std::ceil(qx[n - 1])) - 1);
  if (c0 > c1) return;
  thread_local std::vector<float> verschil;
  verschil.assign(static_cast<std::size_t>(fBeeld.height()) + 2, 0.0f);
  float* const d = verschil.data() - top;
  // Per segment: its slope, and h and v for it.
  struct TStuk {
    double k, h, v;
  };
  thread_local std::vector<TStuk> stukken;
  stukken.resize(n - 1);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const double dx = qx[j + 1] - qx[j];
    const double k = dx > 0 ? (qy[j + 1] - qy[j]) / dx : 1e9;
    const double wortel = std::sqrt(1 + k * k);
    stukken[j] = {dx > 0 ? k : 0.0, r * std::fabs(k) / wortel, r / wortel};
  }
  // Where the line bends its round join reaches beyond the slices' runs (most at a high or
  // low water): a disc of radius r about the point. Where it bends by less than a few degrees
  // the disc stays within the runs to a 256th of a pixel, and is left out.
  thread_local std::vector<std::size_t> bochten;
  bochten.clear();
  const double kRecht = std::cos(2 * std::acos(std::max(0.0, 1 - 1.0 / (4096 * std::max(r, 1e-9)))));
  for (std::size_t f = 1; f + 1 < n; ++f) {
    const double ax = qx[f] - qx[f - 1], ay = qy[f] - qy[f - 1], bx = qx[f + 1] - qx[f], by = qy[f + 1] - qy[f];
    // cos of the bend ≥ kRecht, without roots (std::hypot is many times slower here).
    const double la2 = ax * ax + ay * ay, lb2 = bx * bx + by * by, punt = ax * bx + ay * by;
    if (la2 > 0 && lb2 > 0 && punt >= 0 && punt * punt >= kRecht * kRecht * la2 * lb2) continue;
    bochten.push_back(f);
  }
  const auto y = [&](double x, std::size_t& j) {  // the middle line's height at x; j: its segment
    while (j + 2 < n && qx[j + 1] <= x) ++j;
    while (j > 0 && qx[j] > x) --j;
    const double dx = qx[j + 1] - qx[j];
    return dx > 0 ? qy[j] + std::clamp(x - qx[j], 0.0, dx) * stukken[j].k : qy[j + 1];
  };
  // The colour at each coverage.
  uint32_t kleurBij[256];
  for (uint32_t c = 0; c < 256; ++c) kleurBij[c] = ByteMul(pm, c);
  std::size_t e = 0;
  const bool dekkend = (pm >> 24) == 255;
  const bool eenRect = fClip.size() == 1;
  std::size_t i = 0;
  for (int x = c0; x <= c1; ++x) {
    int laag = INT_MAX, hoog = INT_MIN;
    int runs = 0;                                   // the slices that meet the line
    double hoogsteLo = -INFINITY, laagsteHi = INFINITY;  // the rows all of them cover
    for (int s = 0; s < kSub; ++s) {
      const double xs = x + (s + 0.5) / kSub;
      if (xs < qx[0] || xs > qx[n - 1]) continue;
      const double ym = y(xs, i);
      const double h = stukken[i].h, v = stukken[i].v;
      double lo = ym, hi = ym;
      std::size_t j = i;
      const double ya = y(xs - h, j);
      for (std::size_t m = j + 1; m <= i; ++m) lo = std::min(lo, qy[m]), hi = std::max(hi, qy[m]);
      j = i;
      const double yb = y(xs + h, j);
      for (std::size_t m = i + 1; m <= j; ++m) lo = std::min(lo, qy[m]), hi = std::max(hi, qy[m]);
      lo = std::min({lo, ya, yb}) - v;
      hi = std::max({hi, ya, yb}) + v;
      while (e < bochten.size() && qx[bochten[e]] < xs - r) ++e;
      for (std::size_t b = e; b < bochten.size() && qx[bochten[b]] <= xs + r; ++b) {
        const std::size_t f = bochten[b];
        const double a = xs - qx[f], w = std::sqrt(std::max(0.0, r * r - a * a));
        lo = std::min(lo, qy[f] - w);
        hi = std::max(hi, qy[f] + w);
      }
      lo = std::max(lo, static_cast<double>(top));
      hi = std::min(hi, static_cast<double>(bodem));
      if (!(lo < hi)) continue;
      const int yl = static_cast<int>(lo), yh = std::min(bodem - 1, static_cast<int>(hi));
      // Rows yl..yh: the first and last in part, those between whole.
      d[yl] += static_cast<float>(yl + 1 - lo);
      d[yl + 1] += static_cast<float>(lo - yl);
      d[yh] += static_cast<float>(hi - yh - 1);
      d[yh + 1] -= static_cast<float>(hi - yh);
      laag = std::min(laag, yl);
      hoog = std::max(hoog, yh);
      ++runs;
      hoogsteLo = std::max(hoogsteLo, lo);
      laagsteHi = std::min(laagsteHi, hi);
    }
    if (laag > hoog) continue;
    // Rows vol+1..leeg-1 lie below every run's first row and its neighbour and above every
    // run's last row: no difference falls there, so their sum stays what it was at row vol.
    // Where every slice covers them they are whole, and written without summing.
    int vol = hoog, leeg = hoog;
    if (runs == kSub && hoogsteLo < laagsteHi) {
      vol = static_cast<int>(hoogsteLo) + 1;
      leeg = std::min(hoog, static_cast<int>(laagsteHi));
    }
    float som = 0;
    uchar* rij = fBits + laag * fRegel + static_cast<qsizetype>(x) * 4;
    for (int yy = laag; yy <= hoog; ++yy, rij += fRegel) {
      if (yy == vol + 1 && leeg > vol + 1 && dekkend && eenRect &&
          std::min(255, static_cast<int>(som * (255.0f / kSub) + 0.5f)) == 255) {
        for (; yy < leeg; ++yy, rij += fRegel) *reinterpret_cast<uint32_t*>(rij) = pm;
      }
      som += d[yy];
      d[yy] = 0;
      const int c = std::min(255, static_cast<int>(som * (255.0f / kSub) + 0.5f));
      if (c <= 0) continue;
      if (!eenRect && std::none_of(fClip.begin(), fClip.end(), [&](const QRect& q) { return q.contains(x, yy); }))
        continue;
      auto& px = *reinterpret_cast<uint32_t*>(rij);
      px = c == 255 && dekkend ? pm : Over(px, kleurBij[c]);
    }
    d[hoog + 1] = 0;
  }
}

bool TRasterDoel::VulRect(const QRect& r, uint32_t kleur, float opaciteit) {
  const double l = r.left() * fSchaal + fDx, t = r.top() * fSchaal + fDy;
  const double rr = (r.right() + 1) * fSchaal + fDx, b = (r.bottom() + 1) * fSchaal + fDy;
  const auto heel = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
  if (!heel(l) || !heel(t) || !heel(rr) || !heel(b)) return false;
  const uint32_t pm = Voorvermenigvuldigd(kleur, opaciteit);
  if (pm == 0) return true;
  const QRect d(QPoint(static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t))),
                QPoint(static_cast<int>(std::lround(rr)) - 1, static_cast<int>(std::lround(b)) - 1));
  for (const QRect& c : fClip) {
    const QRect v = d & c;
    for (int y = v.top(); y <= v.bottom(); ++y) {
      auto* px = reinterpret_cast<uint32_t*>(fBits + y * fRegel);
      if ((pm >> 24) == 255) std::fill(px + v.left(), px + v.right() + 1, pm);
      else
        for (int x = v.left(); x <= v.right(); ++x) px[x] = Over(px[x], pm);
    }
  }
  return true;
}

}  // namespace kelvaro
