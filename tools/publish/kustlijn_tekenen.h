// Drawing the coastline with Qt Gui (QImage + QPainter; no window system): the projection, the
// shaded land and water, the grid, the names and text boxes. Shared by the selection map and
// the current charts; not part of the publisher's interface.
#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "publish/kustlijn.h"

namespace kelvaro::publish {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kIllustratief = "illustrative \xE2\x80\x94 not for navigation";

// Sets *fout when the caller asked for a reason.
inline void ZetFout(std::string* fout, const std::string& tekst) {
  if (fout) *fout = tekst;
}

// Plain latitude/longitude grid of an image of w x h pixels.
struct TProjectie {
  TGebied g;
  int w = 0, h = 0;
  QPointF Punt(double lon, double lat) const {
    return QPointF((lon - g.LonMin) / (g.LonMax - g.LonMin) * w, (lat - g.LatMax) / (g.LatMin - g.LatMax) * h);
  }
  double KmPerPixel() const { return (g.LatMax - g.LatMin) * 111.2 / h; }
};

// Land and water with a shading by distance from the shore, and the shoreline drawn on top.
struct TAchtergrond {
  QImage beeld;
  std::vector<uint8_t> land;    // 1 on land
  std::vector<float> totLand;   // water cells: pixels to the nearest land
};

TAchtergrond TekenAchtergrond(const TKustlijn& kust, const TProjectie& pr, double lijnDikte);

// Grid lines every `stap` degrees, labelled along the bottom and left edge.
void TekenRaster(QPainter& p, const TProjectie& pr, double stap, int fontPx);

// Sea names, towns (with a dot) and islands inside the projection's area.
void TekenLabels(QPainter& p, const TProjectie& pr, double schaal);

// A rounded, half-transparent box with the lines of text.
void TekenKader(QPainter& p, const QRectF& r, const QStringList& regels, int fontPx, bool vet);

// The colour a fraction t (clamped to 0..1) of the way from a to b.
QColor Meng(const QColor& a, const QColor& b, double t);

}  // namespace kelvaro::publish
