// Painting a graph's lines straight into the pixels of a raster target (an image, a widget's
// backing store). Qt's raster engine hands a fill of more than about 96 spans to its thread
// pool and waits for it; an antialiased tide line of a month window is thousands of such
// fills, and the vertical grid lines hundreds. Written here pixel by pixel they cost a
// fraction of that and look the same. Vector targets (SVG, PDF) and painters this cannot
// serve (a clip of their own, a rotation, another composition or pixel format) keep Qt's
// own strokes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include "core/types.h"

class QPainter;

namespace kelvaro {

class TRasterDoel {
 public:
  // The painter's target when it can be written directly: Qt's raster engine on a 32-bit
  // premultiplied or RGB32 image, source-over, no clip set on the painter, and a transform
  // that only moves and scales (equally in x and y). Nothing otherwise.
  static std::optional<TRasterDoel> Van(QPainter& p);

  // A line through the points (scene pixels), `dikte` wide, antialiased, with round joins
  // and flat ends: the look of a QPen with Qt::RoundJoin and Qt::FlatCap. `kleur` is
  // 0xAARRGGBB (not premultiplied); `opaciteit` multiplies its alpha. Every pixel is
  // painted once, with the largest coverage any segment gives it (so a see-through line
  // does not darken where its segments overlap).
  void Polylijn(const QPointF* punten, std::size_t n, float dikte, uint32_t kleur, float opaciteit);

  // Fills a rectangle of scene pixels. False (nothing painted) when its corners do not fall
  // on whole device pixels; the caller then fills it the usual way.
  bool VulRect(const QRect& r, uint32_t kleur, float opaciteit);

 private:
  TRasterDoel() = default;
  // Polylijn for a line whose x never goes back, in device pixels; r: half its thickness.
  void PerKolom(const double* qx, const double* qy, std::size_t n, double r, uint32_t pm);
  void Meng(int y, int x0, int x1, const uint8_t* dekking, uint32_t pm);  // blends a run of a row

  uchar* fBits = nullptr;
  qsizetype fRegel = 0;     // bytes per image row
  QRect fBeeld;             // the writable device pixels (image ∩ system clip bounds)
  std::vector<QRect> fClip; // the system clip's rectangles (empty: the whole image)
  double fSchaal = 1, fDx = 0, fDy = 0;
};

}  // namespace kelvaro
