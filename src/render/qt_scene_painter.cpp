#include "render/qt_scene_painter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace kelvaro {

namespace {

QColor Kleur(TAlphaColor c) {
  return QColor::fromRgba(static_cast<QRgb>(c));  // both 0xAARRGGBB
}

QRectF Rect(const TRectF& r) {
  return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized();
}

// A rectangle whose chosen corners are rounded.
QPainterPath RondeRect(const QRectF& r, float straal, uint8_t hoeken) {
  QPainterPath pad;
  const qreal s = std::min<qreal>({straal, r.width() / 2, r.height() / 2});
  if (s <= 0 || hoeken == hkGeen) {
    pad.addRect(r);
    return pad;
  }
  if (hoeken == hkAlle) {
    pad.addRoundedRect(r, s, s);
    return pad;
  }
  const qreal d = 2 * s;
  const qreal l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
  if (hoeken & hkLinksBoven) {
    pad.moveTo(l, t + s);
    pad.arcTo(l, t, d, d, 180, -90);
  } else {
    pad.moveTo(l, t);
  }
  if (hoeken & hkRechtsBoven) {
    pad.lineTo(rr - s, t);
    pad.arcTo(rr - d, t, d, d, 90, -90);
  } else {
    pad.lineTo(rr, t);
  }
  if (hoeken & hkRechtsOnder) {
    pad.lineTo(rr, b - s);
    pad.arcTo(rr - d, b - d, d, d, 0, -90);
  } else {
    pad.lineTo(rr, b);
  }
  if (hoeken & hkLinksOnder) {
    pad.lineTo(l + s, b);
    pad.arcTo(l, b - d, d, d, 270, -90);
  } else {
    pad.lineTo(l, b);
  }
  pad.closeSubpath();
  return pad;
}

QPen Pen(TAlphaColor kleur, float dikte) {
  QPen pen(Kleur(kleur));
  pen.setWidthF(dikte);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

struct TTekenItem {
  QPainter& p;
  void operator()(const TLijn& l) const {
    p.setOpacity(l.Opaciteit);
    p.setPen(Pen(l.Kleur, l.Dikte));
    p.drawLine(QPointF(l.A.X, l.A.Y), QPointF(l.B.X, l.B.Y));
  }
  void operator()(const TPolylijn& l) const {
    if (l.Punten.size() < 2) return;
    // A point that lies within a third of a pixel of the straight line from the last
    // point kept to the next one adds nothing visible: a 30-day line at 10 minutes has
    // two or three points per pixel column, mostly on near-straight stretches.
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(l.Punten.size()));
    const auto punt = [&](std::size_t i) { return QPointF(l.Punten[i].X, l.Punten[i].Y); };
    poly << punt(0);
    for (std::size_t i = 1; i + 1 < l.Punten.size(); ++i) {
      const QPointF a = poly.back(), b = punt(i), c = punt(i + 1);
      const QPointF ac = c - a;
      const double lengte = std::hypot(ac.x(), ac.y());
      const double afwijking =
          lengte > 0 ? std::fabs(ac.x() * (b.y() - a.y()) - ac.y() * (b.x() - a.x())) / lengte : std::hypot(b.x() - a.x(), b.y() - a.y());
      if (afwijking >= 0.33) poly << b;
    }
    poly << punt(l.Punten.size() - 1);
    p.setOpacity(l.Opaciteit);
    p.setBrush(Qt::NoBrush);
    if (l.Opaciteit >= 1 && (l.Kleur >> 24) == 0xFF) {
      // Opaque: separate segments with square ends are many times faster to stroke than
      // one long polyline, and their overlaps cannot be seen.
      QPen pen = Pen(l.Kleur, l.Dikte);
      pen.setCapStyle(Qt::SquareCap);
      p.setPen(pen);
      QVector<QLineF> stukken;
      stukken.reserve(poly.size());
      for (qsizetype i = 1; i < poly.size(); ++i) stukken << QLineF(poly[i - 1], poly[i]);
      p.drawLines(stukken);
    } else {
      p.setPen(Pen(l.Kleur, l.Dikte));
      p.drawPolyline(poly);
    }
  }
  void operator()(const TVlak& v) const {
    p.setOpacity(v.Opaciteit);
    p.setPen(Qt::NoPen);
    p.setBrush(Kleur(v.Kleur));
    const QRectF r = Rect(v.Rect);
    if (v.Straal > 0 && v.Hoeken != hkGeen) p.drawPath(RondeRect(r, v.Straal, v.Hoeken));
    else p.drawRect(r);
  }
  void operator()(const TTekst& t) const {
    if (t.Tekst.empty()) return;
    p.setOpacity(1);
    p.setFont(SceneFont(t.Grootte, t.Vet, t.Cursief));
    p.setPen(Kleur(t.Kleur));
    int vlag = 0;
    vlag |= t.Hor == huLinks ? Qt::AlignLeft : t.Hor == huRechts ? Qt::AlignRight : Qt::AlignHCenter;
    vlag |= t.Ver == vuBoven ? Qt::AlignTop : t.Ver == vuOnder ? Qt::AlignBottom : Qt::AlignVCenter;
    if (t.Omloop) vlag |= Qt::TextWordWrap;
    vlag |= Qt::TextDontClip;  // the box places the text; it does not cut it
    p.drawText(Rect(t.Rect), vlag, QString::fromUtf8(t.Tekst.data(), static_cast<qsizetype>(t.Tekst.size())));
  }
};

// True when every line runs along an axis (a tick, a vertical or horizontal line).
bool AsRecht(const QVector<QLineF>& lijnen) {
  for (const QLineF& l : lijnen)
    if (l.x1() != l.x2() && l.y1() != l.y2()) return false;
  return true;
}

int Maat(float v) { return std::max(1, static_cast<int>(std::lround(std::isfinite(v) ? v : 1))); }

}  // namespace

QFont SceneFont(float grootte, bool vet, bool cursief) {
  QFont f;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(grootte))));
  // A semi-condensed face where the system has one: the graphs' text boxes are laid out
  // for a narrow sans-serif.
  f.setStretch(QFont::SemiCondensed);
  f.setBold(vet);
  f.setItalic(cursief);
  return f;
}

float TQtTekstMaat::Breedte(const std::string& tekst, float grootte, bool vet) const {
  const QFontMetricsF m(SceneFont(grootte, vet, false));
  return static_cast<float>(m.horizontalAdvance(QString::fromUtf8(tekst.data(), static_cast<qsizetype>(tekst.size()))));
}

void TekenScene(QPainter& p, const TScene& scene) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setOpacity(1);
  p.fillRect(QRectF(0, 0, scene.Breedte, scene.Hoogte), Kleur(scene.Achtergrond));
  TTekenItem teken{p};
  QVector<QLineF> reeks;  // consecutive lines of one pen and opacity, drawn in one call
  for (const TLaag& laag : scene.Lagen) {
    const auto& items = laag.Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const TLijn* l = std::get_if<TLijn>(&items[i]);
      if (!l) {
        std::visit(teken, items[i]);
        continue;
      }
      reeks.clear();
      reeks << QLineF(l->A.X, l->A.Y, l->B.X, l->B.Y);
      while (i + 1 < items.size()) {
        const TLijn* n = std::get_if<TLijn>(&items[i + 1]);
        if (!n || n->Kleur != l->Kleur || n->Dikte != l->Dikte || n->Opaciteit != l->Opaciteit) break;
        reeks << QLineF(n->A.X, n->A.Y, n->B.X, n->B.Y);
        ++i;
      }
      p.setOpacity(l->Opaciteit);
      if (AsRecht(reeks)) {
        // Ticks and vertical lines lie along the pixel grid: filled as whole-pixel rectangles
        // without antialiasing they look the same and cost a fraction of a stroked line.
        QVector<QRect> vlakken;
        vlakken.reserve(reeks.size());
        const double d = std::max(1.0, std::round(static_cast<double>(l->Dikte)));
        for (const QLineF& r : reeks) {
          const double x1 = std::min(r.x1(), r.x2()), x2 = std::max(r.x1(), r.x2());
          const double y1 = std::min(r.y1(), r.y2()), y2 = std::max(r.y1(), r.y2());
          if (x1 == x2) {
            const int x = static_cast<int>(std::lround(x1 - d / 2));
            vlakken << QRect(x, static_cast<int>(std::lround(y1)), static_cast<int>(d),
                             std::max(1, static_cast<int>(std::lround(y2 - y1))));
          } else {
            const int y = static_cast<int>(std::lround(y1 - d / 2));
            vlakken << QRect(static_cast<int>(std::lround(x1)), y, std::max(1, static_cast<int>(std::lround(x2 - x1))),
                             static_cast<int>(d));
          }
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Kleur(l->Kleur));
        p.drawRects(vlakken);
        p.restore();
      } else {
        p.setPen(Pen(l->Kleur, l->Dikte));
        p.drawLines(reeks);
      }
    }
  }
  p.restore();
}

QImage SceneNaarImage(const TScene& scene) {
  QImage img(Maat(scene.Breedte), Maat(scene.Hoogte), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  TekenScene(p, scene);
  p.end();
  return img;
}

TBestandSoort BestandSoortVan(const std::string& pad) {
  const QString ext = QFileInfo(QString::fromStdString(pad)).suffix().toLower();
  if (ext == "png") return TBestandSoort::Png;
  if (ext == "svg") return TBestandSoort::Svg;
  if (ext == "pdf") return TBestandSoort::Pdf;
  return TBestandSoort::Onbekend;
}

bool SchrijfScene(const TScene& scene, const std::string& pad, std::string* fout) {
  auto mis = [&](const std::string& reden) {
    if (fout) *fout = reden;
    return false;
  };
  const QString naam = QString::fromStdString(pad);
  const int w = Maat(scene.Breedte), h = Maat(scene.Hoogte);
  switch (BestandSoortVan(pad)) {
    case TBestandSoort::Png: {
      if (!SceneNaarImage(scene).save(naam, "PNG")) return mis("cannot write " + pad);
      return true;
    }
    case TBestandSoort::Svg: {
      QSvgGenerator svg;
      svg.setFileName(naam);
      svg.setSize(QSize(w, h));
      svg.setViewBox(QRectF(0, 0, w, h));
      svg.setResolution(96);
      svg.setTitle(QStringLiteral("Kelvaro"));
      QPainter p;
      if (!p.begin(&svg)) return mis("cannot write " + pad);
      TekenScene(p, scene);
      p.end();
      break;
    }
    case TBestandSoort::Pdf: {
      {
        QPdfWriter pdf(naam);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(w * 72.0 / 96.0, h * 72.0 / 96.0), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QStringLiteral("Kelvaro"));
        QPainter p;
        if (!p.begin(&pdf)) return mis("cannot write " + pad);
        TekenScene(p, scene);
        p.end();
      }
      break;
    }
    default: return mis("unknown file kind (use .png, .svg or .pdf): " + pad);
  }
  std::error_code ec;
  if (std::filesystem::file_size(pad, ec) == 0 || ec) return mis("cannot write " + pad);
  return true;
}

void ZorgVoorQtGui() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char naam[] = "kelvaro";
  static char* argv[] = {naam, nullptr};
  // Lives until the process ends (never destroyed during static destruction).
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace kelvaro
