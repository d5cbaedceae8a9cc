#include "render/qt_scene_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <vector>
#include <memory>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "render/raster_doel.h"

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

// One area at r (its own rectangle or a stamp's): the fill and, when it has one, the outline
// inside the edge.
void TekenVlak(QPainter& p, const TVlak& v, QRectF r) {
  float straal = v.Straal;
  if (v.RandDikte > 0) {
    const qreal d = std::min<qreal>({v.RandDikte, r.width() / 2, r.height() / 2});
    p.setPen(QPen(Kleur(v.RandKleur), d));
    r.adjust(d / 2, d / 2, -d / 2, -d / 2);
    straal = std::max(0.0f, straal - static_cast<float>(d / 2));
  } else {
    p.setPen(Qt::NoPen);
  }
  p.setBrush(Kleur(v.Kleur));
  if (straal > 0 && v.Hoeken == hkAlle && straal >= std::min(r.width(), r.height()) / 2) p.drawEllipse(r);
  else if (straal > 0 && v.Hoeken != hkGeen) p.drawPath(RondeRect(r, straal, v.Hoeken));
  else p.drawRect(r);
}

QPen Pen(TAlphaColor kleur, float dikte) {
  QPen pen(Kleur(kleur));
  pen.setWidthF(dikte);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Qt's raster engine hands a fill of more than about 96 pixel rows to its thread pool; for a
// graph's thin vertical lines the hand-over costs many times the fill, so those are filled in
// pieces of fewer rows.
constexpr int kRijenPerVulling = 80;

// The points of a line without those that add nothing visible: points that all lie within
// `tolerantie` pixels of the straight line from the last point kept to a later one are skipped
// (every skipped point is checked against the line that replaces it, so the error never adds
// up).
QPolygonF Uitgedund(const std::vector<TPointF>& punten, double tolerantie = 0.33) {
  QPolygonF poly;
  poly.reserve(static_cast<qsizetype>(punten.size()));
  const auto punt = [&](std::size_t i) { return QPointF(punten[i].X, punten[i].Y); };
  const auto afwijking = [](QPointF a, QPointF b, QPointF c) {
    const QPointF ac = c - a, ab = b - a;
    const double lengte = std::sqrt(ac.x() * ac.x() + ac.y() * ac.y());
    return lengte > 0 ? std::fabs(ac.x() * ab.y() - ac.y() * ab.x()) / lengte : std::sqrt(ab.x() * ab.x() + ab.y() * ab.y());
  };
  constexpr std::size_t kMaxOverslaan = 32;
  std::size_t anker = 0;
  poly << punt(0);
  for (std::size_t i = 1; i + 1 < punten.size(); ++i) {
    // May point i be skipped: do i and the points skipped since the anchor lie on the
    // line from the anchor to point i + 1?
    bool weg = i - anker < kMaxOverslaan;
    for (std::size_t k = anker + 1; weg && k <= i; ++k) weg = afwijking(punt(anker), punt(k), punt(i + 1)) < tolerantie;
    if (!weg) {
      poly << punt(i);
      anker = i;
    }
  }
  poly << punt(punten.size() - 1);
  return poly;
}

struct TTekenItem {
  QPainter& p;
  TRasterDoel* doel;  // the target's pixels when they can be written directly
  void operator()(const TLijn& l) const {
    p.setOpacity(l.Opaciteit);
    p.setPen(Pen(l.Kleur, l.Dikte));
    p.drawLine(QPointF(l.A.X, l.A.Y), QPointF(l.B.X, l.B.Y));
  }
  void operator()(const TPolylijn& l) const {
    if (l.Punten.size() < 2) return;
    if (doel) {
      // Written pixel by pixel the line may keep nearly every point: a twentieth of a pixel
      // still drops most of a month's samples, and the result stays within a grey level or
      // two of the stroke of every point.
      const QPolygonF poly = Uitgedund(l.Punten, 0.05);
      doel->Polylijn(poly.constData(), static_cast<std::size_t>(poly.size()), l.Dikte, l.Kleur, l.Opaciteit);
      return;
    }
    const QPolygonF poly = Uitgedund(l.Punten);
    p.setOpacity(l.Opaciteit);
    p.setBrush(Qt::NoBrush);
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    if (raster && l.Opaciteit >= 1 && (l.Kleur >> 24) == 0xFF) {
      // Opaque on a raster target the pixels cannot take directly: separate segments with
      // square ends are many times faster to stroke than one long polyline, and their
      // overlaps cannot be seen. Vector files keep the one polyline.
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
    TekenVlak(p, v, Rect(v.Rect));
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

// Font metrics are made once per size and weight: a scene measures a hundred texts.
struct TQtTekstMaat::TCache {
  std::map<std::pair<int, bool>, QFontMetricsF> Metriek;
  QString Lettertype = QFont().key();  // the application's font when made
  const QFontMetricsF& Van(float grootte, bool vet) {
    const auto sleutel = std::make_pair(std::max(1, static_cast<int>(std::lround(grootte))), vet);
    auto it = Metriek.find(sleutel);
    if (it == Metriek.end()) it = Metriek.emplace(sleutel, QFontMetricsF(SceneFont(grootte, vet, false))).first;
    return it->second;
  }
};

namespace {
// Widths measured before, by font size, weight and text: a graph measures the same labels
// (hours, day numbers, captions) on every paint, and shaping a text costs far more than
// finding it. One per thread; emptied when the application's font changes or it grows large.
struct TBreedtes {
  QString Lettertype;
  std::unordered_map<std::string, float> Van[2];  // by weight; the size leads the key
  std::size_t Aantal = 0;
};
TBreedtes& Breedtes() {
  thread_local TBreedtes b;
  return b;
}
}  // namespace

TQtTekstMaat::TQtTekstMaat() : fCache(std::make_unique<TCache>()) {}
TQtTekstMaat::~TQtTekstMaat() = default;

float TQtTekstMaat::Breedte(const std::string& tekst, float grootte, bool vet) const {
  TBreedtes& b = Breedtes();
  if (b.Lettertype != fCache->Lettertype || b.Aantal > 20000) {
    b.Van[0].clear();
    b.Van[1].clear();
    b.Aantal = 0;
    b.Lettertype = fCache->Lettertype;
  }
  const int px = std::max(1, static_cast<int>(std::lround(grootte)));
  std::string sleutel;
  sleutel.reserve(tekst.size() + 4);
  sleutel.append(reinterpret_cast<const char*>(&px), sizeof px).append(tekst);
  auto& kaart = b.Van[vet ? 1 : 0];
  if (const auto it = kaart.find(sleutel); it != kaart.end()) return it->second;
  const auto w = static_cast<float>(
      fCache->Van(grootte, vet).horizontalAdvance(QString::fromUtf8(tekst.data(), static_cast<qsizetype>(tekst.size()))));
  kaart.emplace(std::move(sleutel), w);
  ++b.Aantal;
  return w;
}

float TQtTekstMaat::Hoogte(float grootte) const { return static_cast<float>(fCache->Van(grootte, false).height()); }

namespace {
constexpr std::size_t kStempelVanaf = 16;
// Consecutive opaque areas of one colour and shape (map markers: hundreds of them) painted in
// one call. Opaque only, so overlaps look exactly as when painted one by one. Advances i to
// the run's last item; false (nothing painted) for a run of one.
bool VlakReeks(QPainter& p, const std::vector<TSceneItem>& items, std::size_t& i) {
  const TVlak& eerste = std::get<TVlak>(items[i]);
  if (eerste.Opaciteit != 1 || (eerste.Kleur >> 24) != 0xFF) return false;
  if (eerste.RandDikte > 0 && (eerste.RandKleur >> 24) != 0xFF) return false;
  auto zelfde = [&](const TSceneItem& item) {
    const TVlak* v = std::get_if<TVlak>(&item);
    return v && v->Kleur == eerste.Kleur && v->Opaciteit == 1 && v->Straal == eerste.Straal &&
           v->Hoeken == eerste.Hoeken && v->RandKleur == eerste.RandKleur && v->RandDikte == eerste.RandDikte;
  };
  std::size_t eind = i + 1;
  while (eind < items.size() && zelfde(items[eind])) ++eind;
  if (eind - i < 2) return false;
  p.setOpacity(1);
  const QRectF r0 = Rect(eerste.Rect);
  bool gelijk = eind - i >= kStempelVanaf && r0.width() > 0 && r0.height() > 0 && r0.width() <= 64 && r0.height() <= 64;
  for (std::size_t k = i + 1; gelijk && k < eind; ++k) {
    const TRectF& r = std::get<TVlak>(items[k]).Rect;
    gelijk = std::fabs(r.Width() - eerste.Rect.Width()) < 1e-3f && std::fabs(r.Height() - eerste.Rect.Height()) < 1e-3f;
  }
  if (gelijk) {
    // Many equal shapes (map markers): painted once, then stamped at whole-pixel positions.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    QImage stempel(QSize(static_cast<int>(std::ceil((r0.width() + 2) * dpr)), static_cast<int>(std::ceil((r0.height() + 2) * dpr))),
                   QImage::Format_ARGB32_Premultiplied);
    stempel.setDevicePixelRatio(dpr);
    stempel.fill(Qt::transparent);
    {
      QPainter sp(&stempel);
      sp.setRenderHint(QPainter::Antialiasing, true);
      TekenVlak(sp, eerste, QRectF(1, 1, r0.width(), r0.height()));
    }
    for (std::size_t k = i; k < eind; ++k) {
      const TRectF& r = std::get<TVlak>(items[k]).Rect;
      p.drawImage(QPointF(std::round(r.Left) - 1, std::round(r.Top) - 1), stempel);
    }
  } else {
    for (std::size_t k = i; k < eind; ++k) {
      const TVlak& v = std::get<TVlak>(items[k]);
      TekenVlak(p, v, Rect(v.Rect));
    }
  }
  i = eind - 1;
  return true;
}
}  // namespace

void TekenScene(QPainter& p, const TScene& scene) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setOpacity(1);
  p.fillRect(QRectF(0, 0, scene.Breedte, scene.Hoogte), Kleur(scene.Achtergrond));
  std::optional<TRasterDoel> doel = TRasterDoel::Van(p);
  TTekenItem teken{p, doel ? &*doel : nullptr};
  QVector<QLineF> reeks;  // consecutive lines of one pen and opacity, drawn in one call
  for (const TLaag& laag : scene.Lagen) {
    const auto& items = laag.Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (const TVlak* v = std::get_if<TVlak>(&items[i]); v && VlakReeks(p, items, i)) continue;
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
        // The opacity goes into the colour, so each piece is one plain fill.
        QColor kleur = Kleur(l->Kleur);
        kleur.setAlphaF(kleur.alphaF() * std::clamp(static_cast<float>(l->Opaciteit), 0.0f, 1.0f));
        p.setOpacity(1);
        for (const QRect& r : vlakken) {
          if (doel && doel->VulRect(r, kleur.rgba(), 1)) continue;
          for (int y = r.top(); y <= r.bottom(); y += kRijenPerVulling)
            p.fillRect(QRect(r.left(), y, r.width(), std::min(kRijenPerVulling, r.bottom() + 1 - y)), kleur);
        }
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
  // Qt's note about a missing XDG_RUNTIME_DIR is noise for a command-line tool.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& tekst) {
    if (type == QtWarningMsg && tekst.contains(QStringLiteral("XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", tekst.toLocal8Bit().constData());
  });
  static int argc = 1;
  static char naam[] = "kelvaro";
  static char* argv[] = {naam, nullptr};
  // Lives until the process ends (never destroyed during static destruction).
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace kelvaro
