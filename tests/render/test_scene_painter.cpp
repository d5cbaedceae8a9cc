// The scene painter: colours at known points of a painted image, rounded corners, and
// the PNG, SVG and PDF files read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "graphs/obj_Graph.h"
#include "render/qt_scene_painter.h"

namespace kelvaro {
namespace {

class ScenePainter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ZorgVoorQtGui(); }
  void SetUp() override {
    map = std::filesystem::temp_directory_path() / ("kelvaro_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(map);
  }
  void TearDown() override { std::filesystem::remove_all(map); }

  static TScene Proef() {
    TScene s;
    s.Breedte = 100;
    s.Hoogte = 60;
    s.Achtergrond = 0xFFD3D3D3;
    TLaag& l = s.Laag("proef");
    l.Items.push_back(TVlak{TRectF{10, 10, 40, 30}, 0xFFFF0000, 1, 0, hkGeen});
    l.Items.push_back(TLijn{{50, 5}, {50, 55}, 0xFF0000FF, 4, 1});
    l.Items.push_back(TVlak{TRectF{60, 10, 90, 30}, 0xFF000000, 0.5f, 0, hkGeen});
    l.Items.push_back(TVlak{TRectF{10, 35, 50, 58}, 0xFF00FF00, 1, 10, hkLinksBoven});
    l.Items.push_back(TPolylijn{{{60, 40}, {75, 55}, {90, 40}}, 0xFF006400, 3, 1});
    l.Items.push_back(TLijn{{5.5f, 10}, {5.5f, 50}, 0xFF000000, 1, 0.5f});  // a grid line at half opacity
    l.Items.push_back(TLijn{{0, 59}, {20, 39}, 0xFFFFFFFF, 2, 1});           // a slanting line
    TTekst t;
    t.Rect = TRectF{60, 32, 100, 60};
    t.Tekst = "HW";
    s.Laag("tekst").Items.push_back(t);
    return s;
  }

  std::filesystem::path map;
};

TEST_F(ScenePainter, ColoursAtKnownPoints) {
  const QImage img = SceneNaarImage(Proef());
  ASSERT_EQ(img.size(), QSize(100, 60));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(0xD3, 0xD3, 0xD3));     // background
  EXPECT_EQ(img.pixelColor(25, 20), QColor(0xFF, 0, 0));          // filled rectangle
  EXPECT_EQ(img.pixelColor(50, 30), QColor(0, 0, 0xFF));          // line, 4 wide
  const QColor half = img.pixelColor(75, 20);                      // black at half opacity
  EXPECT_NEAR(half.red(), 0xD3 / 2, 2);
  EXPECT_EQ(img.pixelColor(11, 36), QColor(0xD3, 0xD3, 0xD3));    // rounded top-left corner
  EXPECT_EQ(img.pixelColor(49, 57), QColor(0, 0xFF, 0));          // square bottom-right corner
  EXPECT_EQ(img.pixelColor(48, 36), QColor(0, 0xFF, 0));          // square top-right corner
  EXPECT_EQ(img.pixelColor(75, 55).green(), 0x64);                 // polyline vertex
  // Lines along the pixel grid fill whole pixels: the grid line covers one column, half dark.
  EXPECT_NEAR(img.pixelColor(5, 30).red(), 0xD3 / 2, 2);
  EXPECT_EQ(img.pixelColor(4, 30), QColor(0xD3, 0xD3, 0xD3));
  EXPECT_EQ(img.pixelColor(7, 30), QColor(0xD3, 0xD3, 0xD3));
  EXPECT_EQ(img.pixelColor(5, 8), QColor(0xD3, 0xD3, 0xD3));       // not above its top
  EXPECT_EQ(img.pixelColor(3, 55), QColor(0xFF, 0xFF, 0xFF));      // the slanting line, stroked
}

// A long run of equal outlined shapes (map markers) is stamped: each looks as when painted
// alone, outline at the edge and fill inside, circles without corners.
TEST_F(ScenePainter, RunOfEqualShapesLikeSingleOnes) {
  for (int aantal : {1, 40}) {
    TScene s;
    s.Breedte = 400, s.Hoogte = 40, s.Achtergrond = 0xFFFFFFFF;
    TLaag& l = s.Laag("markers");
    for (int i = 0; i < aantal; ++i) {
      const float x = 4 + 14.0f * (i % 20), y = 4 + 16.0f * (i / 20);
      l.Items.push_back(TVlak{TRectF{x, y, x + 12, y + 12}, 0xFFFF0000, 1, 0, hkGeen, 0xFF800000, 2});
    }
    l.Items.push_back(TVlak{TRectF{300, 4, 312, 16}, 0xFF0000FF, 1, 6, hkAlle, 0xFF000080, 2});
    const QImage img = SceneNaarImage(s);
    for (int i = 0; i < aantal; ++i) {
      const int x = 4 + 14 * (i % 20), y = 4 + 16 * (i / 20);
      EXPECT_EQ(img.pixelColor(x + 6, y + 6), QColor(0xFF, 0, 0)) << aantal << " " << i;   // fill
      EXPECT_EQ(img.pixelColor(x + 1, y + 6), QColor(0x80, 0, 0)) << aantal << " " << i;   // outline
      EXPECT_EQ(img.pixelColor(x + 13, y + 6), QColor(0xFF, 0xFF, 0xFF)) << i;             // outside
    }
    EXPECT_EQ(img.pixelColor(306, 10), QColor(0, 0, 0xFF));
    EXPECT_EQ(img.pixelColor(300, 4), QColor(0xFF, 0xFF, 0xFF));  // no corner on a circle
  }
}

TEST_F(ScenePainter, TidalGraphPaintsItsLines) {
  TGrafiekInvoer in;
  in.Start = 46000;
  in.Span = 1;
  in.StandMax = 100;
  in.StandMin = -100;
  for (int i = 0; i <= 144; ++i) in.Astro.push_back(TWaterstandInfo{0, in.Start + i / 144.0});  // a flat line at 0
  TGraph g;
  TQtTekstMaat maat;
  const TScene s = g.BouwGetijGrafiek(in, 400, 240, maat);
  const QImage img = SceneNaarImage(s);
  const int y = static_cast<int>(g.LevelToY(0));
  EXPECT_EQ(img.pixelColor(200, y), QColor(0, 0, 0xFF));
  EXPECT_EQ(img.pixelColor(200, y - 10), QColor(0xD3, 0xD3, 0xD3));
  EXPECT_GT(maat.Breedte("passeren mogelijk", 12, false), maat.Breedte("mogelijk", 12, false));
  EXPECT_GT(maat.Breedte("mogelijk", 12, false), 10);
}

TEST_F(ScenePainter, FilesAreWrittenAndReadable) {
  const TScene s = Proef();
  std::string fout;
  const std::string png = (map / "g.PNG").string(), svg = (map / "g.svg").string(), pdf = (map / "g.pdf").string();
  ASSERT_TRUE(SchrijfScene(s, png, &fout)) << fout;
  ASSERT_TRUE(SchrijfScene(s, svg, &fout)) << fout;
  ASSERT_TRUE(SchrijfScene(s, pdf, &fout)) << fout;
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(100, 60));
  EXPECT_EQ(img.pixelColor(25, 20), QColor(0xFF, 0, 0));
  QSvgRenderer r(QString::fromStdString(svg));
  ASSERT_TRUE(r.isValid());
  EXPECT_EQ(r.viewBox(), QRect(0, 0, 100, 60));
  QImage uitSvg(100, 60, QImage::Format_ARGB32);
  uitSvg.fill(Qt::white);
  {
    QPainter p(&uitSvg);
    r.render(&p);
  }
  EXPECT_EQ(uitSvg.pixelColor(25, 20), QColor(0xFF, 0, 0));
  std::ifstream f(pdf, std::ios::binary);
  std::string kop(5, '\0');
  f.read(kop.data(), 5);
  EXPECT_EQ(kop, "%PDF-");
  // Unknown kinds and unwritable places fail with a reason.
  EXPECT_FALSE(SchrijfScene(s, (map / "g.bmp").string(), &fout));
  EXPECT_NE(fout.find("unknown"), std::string::npos);
  for (const char* ext : {".png", ".svg", ".pdf"}) {
    fout.clear();
    EXPECT_FALSE(SchrijfScene(s, (map / "no" / "such" / (std::string("g") + ext)).string(), &fout)) << ext;
    EXPECT_FALSE(fout.empty());
  }
}

// A 30-day tide line at 3 pixels, as Qt strokes all its points with antialiasing (FlatCap,
// RoundJoin): the reference for the painter's own way of painting lines into an image.
std::vector<TPointF> Maandlijn(int W) {
  std::vector<TPointF> vol;
  const int n = 30 * 144;
  for (int i = 0; i < n; ++i) {
    const double t = i / 144.0;  // days
    const double y = 300 - 220 * std::cos(2 * M_PI * t / 0.5175) - 40 * std::cos(2 * M_PI * t / 14.77);
    vol.push_back(TPointF{static_cast<float>(4 + i * (W - 4.0) / n), static_cast<float>(y)});
  }
  return vol;
}

QImage QtStreek(const std::vector<TPointF>& punten, QSize maat, uint32_t kleur, float dikte, float opaciteit = 1) {
  QImage a(maat, QImage::Format_ARGB32_Premultiplied);
  a.fill(QColor::fromRgba(0xFFD3D3D3));
  QPainter p(&a);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setOpacity(opaciteit);
  QPen pen(QColor::fromRgba(kleur));
  pen.setWidthF(dikte);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  QPolygonF poly;
  for (const TPointF& q : punten) poly << QPointF(q.X, q.Y);
  p.drawPolyline(poly);
  return a;
}

// How far two images differ where the first is not background: the mean of the largest
// channel difference, and the share of pixels differing by more than 32 and by more than 96.
struct TVerschil {
  int lijn = 0;
  double gemiddeld = 0, boven32 = 0, boven96 = 0;
};
TVerschil Verschil(const QImage& a, const QImage& b) {
  TVerschil v;
  long som = 0;
  int n32 = 0, n96 = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      if (p == 0xFFD3D3D3u && d == 0) continue;
      ++v.lijn;
      som += d;
      n32 += d > 32;
      n96 += d > 96;
    }
  if (v.lijn > 0) {
    v.gemiddeld = static_cast<double>(som) / v.lijn;
    v.boven32 = static_cast<double>(n32) / v.lijn;
    v.boven96 = static_cast<double>(n96) / v.lijn;
  }
  return v;
}

TScene Lijnscene(QSize maat, std::vector<TPointF> punten, uint32_t kleur, float dikte, float opaciteit = 1) {
  TScene s;
  s.Breedte = static_cast<float>(maat.width());
  s.Hoogte = static_cast<float>(maat.height());
  s.Achtergrond = 0xFFD3D3D3;
  s.Laag("series").Items.push_back(TPolylijn{std::move(punten), kleur, dikte, opaciteit});
  return s;
}

// A 30-day tide reduced to the first, lowest, highest and last point of each pixel column,
// painted by the scene painter, against Qt's stroke of every point: at 1920 pixels (two
// samples a column) and at 800 (five a column), opaque and at half opacity. The mean
// difference over the line stays within a few grey levels; a pixel differing strongly would
// be a point gone missing or a line out of place.
TEST_F(ScenePainter, ColumnReducedLinePaintsAsTheFullLine) {
  for (const int W : {1920, 800})
    for (const float opaciteit : {1.0f, 0.5f}) {
      SCOPED_TRACE(::testing::Message() << W << " px, opacity " << opaciteit);
      const std::vector<TPointF> vol = Maandlijn(W);
      std::vector<TPointF> minder = vol;
      ReduceerPerKolom(minder);
      if (W == 800) {
        EXPECT_LT(minder.size(), vol.size() * 9 / 10);
      }
      const QImage a = QtStreek(vol, QSize(W, 600), 0xFF0000FF, 3, opaciteit);
      const QImage b = SceneNaarImage(Lijnscene(QSize(W, 600), minder, 0xFF0000FF, 3, opaciteit));
      if (const char* map = std::getenv("KELVARO_SHOTS")) {
        a.copy(0, 0, std::min(W, 400), 600).save(QString("%1/band_ref_%2.png").arg(map).arg(W));
        b.copy(0, 0, std::min(W, 400), 600).save(QString("%1/band_%2.png").arg(map).arg(W));
      }
      const TVerschil v = Verschil(a, b);
      ASSERT_GT(v.lijn, 100000);
      EXPECT_LT(v.gemiddeld, 5.0);
      EXPECT_LT(v.boven32, 0.015);
      EXPECT_LT(v.boven96, 0.0005);
    }
}

// Where the painter cannot write the image's pixels itself (a clip of its own, a rotation,
// a vector file) it strokes with Qt; where it can (a moved or scaled painter) the picture is
// the same, moved or scaled. A clip is kept to, and a thick slanting line looks the same
// either way.
TEST_F(ScenePainter, LinesAlikeOnEveryKindOfPainter) {
  const QSize maat(400, 300);
  std::vector<TPointF> punten;
  for (int i = 0; i <= 200; ++i)
    punten.push_back(TPointF{static_cast<float>(10 + i * 1.9), static_cast<float>(150 - 120 * std::sin(i / 12.0))});
  TScene s = Lijnscene(maat, punten, 0xFF006400, 3);
  s.Laag("verticals").Items.push_back(TLijn{{100, 20}, {100, 280}, 0xFF000000, 1, 0.5f});
  s.Laag("verticals").Items.push_back(TLijn{{200, 20}, {200, 280}, 0xFF000000, 1, 0.5f});
  const QImage gewoon = SceneNaarImage(s);
  const QImage qt = QtStreek(punten, maat, 0xFF006400, 3);
  QImage zonder = gewoon;  // the line alone, for the comparison with Qt's stroke
  {
    TScene alleen = s;
    alleen.Lagen.pop_back();
    zonder = SceneNaarImage(alleen);
  }
  EXPECT_LT(Verschil(qt, zonder).gemiddeld, 3.0);
  EXPECT_NEAR(gewoon.pixelColor(100, 280 - 2).red(), 0xD3 / 2, 2);  // the vertical at half opacity

  // Moved by whole pixels: the same pixels, moved.
  QImage verschoven(maat + QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
  verschoven.fill(Qt::white);
  {
    QPainter p(&verschoven);
    p.translate(20, 10);
    TekenScene(p, s);
  }
  EXPECT_EQ(verschoven.copy(20, 10, maat.width(), maat.height()), gewoon);
  EXPECT_EQ(verschoven.pixelColor(5, 5), QColor(Qt::white));

  // Scaled by two (a screen of double pixel density): the line twice as thick and long.
  QImage dubbel(maat * 2, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&dubbel);
    p.scale(2, 2);
    TekenScene(p, s);
  }
  const QImage klein = dubbel.scaled(maat, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LT(Verschil(gewoon, klein).gemiddeld, 12.0);

  // A clip of the painter's own: nothing outside it, the same picture inside.
  QImage geknipt(maat, QImage::Format_ARGB32_Premultiplied);
  geknipt.fill(Qt::white);
  {
    QPainter p(&geknipt);
    p.setClipRect(QRect(0, 0, 150, 300));
    TekenScene(p, s);
  }
  for (int y = 0; y < maat.height(); y += 3)
    for (int x = 150; x < maat.width(); x += 3) ASSERT_EQ(geknipt.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
  // Qt strokes a line thinned to a third of a pixel: its edges differ more, never its place.
  const auto alsQt = [](const TVerschil& v) {
    EXPECT_LT(v.gemiddeld, 20.0);
    EXPECT_LT(v.boven96, 0.01);
  };
  alsQt(Verschil(gewoon.copy(0, 0, 150, 300), geknipt.copy(0, 0, 150, 300)));

  // Rotated: Qt's own stroke, the line still there.
  QImage gedraaid(maat, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&gedraaid);
    p.translate(maat.width(), maat.height());
    p.rotate(180);
    TekenScene(p, s);
  }
  alsQt(Verschil(gewoon, gedraaid.mirrored(true, true)));
}

// A whole tide graph (tide and actual lines, grid, labels) at three sizes and three window
// lengths, painted into an image, against the same scene with its lines stroked by Qt
// through every point: the same picture, the lines' antialiased edges aside.
TEST_F(ScenePainter, TideGraphAsQtStrokesIt) {
  for (const int dagen : {1, 7, 30})
    for (const QSize maat : {QSize(400, 300), QSize(800, 400), QSize(1920, 600)}) {
      SCOPED_TRACE(::testing::Message() << dagen << " days at " << maat.width() << "x" << maat.height());
      TGrafiekInvoer in;
      in.Start = 46000;
      in.Span = dagen;
      in.Nu = in.Start + dagen / 3.0;
      in.SoortGrafiek = sgCombi;
      for (int i = 0; i <= dagen * 144; ++i) {
        const double t = in.Start + i / 144.0, uren = i / 6.0;
        const double h = 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
        in.Astro.push_back(TWaterstandInfo{static_cast<int32_t>(std::lround(h)), t});
        in.Tweede.push_back(TWaterstandInfo{static_cast<int32_t>(std::lround(h + 15)), t});
      }
      in.StandMax = 175;
      in.StandMin = -135;
      in.ActueelAangeboden = in.ActueelOntvangen = true;
      in.RefNiveauNaam = "LAT";
      in.KaartNulBekend = true;
      TGraph g;
      const TQtTekstMaat tekstmaat;
      const TScene s = g.BouwGetijGrafiek(in, static_cast<float>(maat.width()), static_cast<float>(maat.height()), tekstmaat);
      const QImage eigen = SceneNaarImage(s);
      // The reference: the background, Qt's stroke of every point of each line, and the
      // other layers over them.
      QImage qt(maat, QImage::Format_ARGB32_Premultiplied);
      qt.fill(QColor::fromRgba(s.Achtergrond));
      TScene rest = s;
      rest.Achtergrond = 0;
      {
        QPainter p(&qt);
        p.setRenderHint(QPainter::Antialiasing, true);
        ASSERT_EQ(rest.Lagen.front().Naam, "series");
        for (const TSceneItem& item : rest.Lagen.front().Items) {
          const TPolylijn& l = std::get<TPolylijn>(item);
          QPen pen(QColor::fromRgba(l.Kleur));
          pen.setWidthF(l.Dikte);
          pen.setCapStyle(Qt::FlatCap);
          pen.setJoinStyle(Qt::RoundJoin);
          p.setPen(pen);
          p.setOpacity(l.Opaciteit);
          QPolygonF poly;
          for (const TPointF& q : l.Punten) poly << QPointF(q.X, q.Y);
          p.drawPolyline(poly);
        }
        rest.Lagen.pop_front();
        TekenScene(p, rest);
      }
      if (const char* map = std::getenv("KELVARO_SHOTS")) {
        const QString naam = QString("%1/getij_%2d_%3x%4").arg(map).arg(dagen).arg(maat.width()).arg(maat.height());
        eigen.save(naam + ".png");
        qt.save(naam + "_qt.png");
        // A corner six times enlarged, to see the lines' edges pixel by pixel.
        const QRect hoek(0, 0, 120, 100);
        eigen.copy(hoek).scaled(hoek.size() * 6).save(naam + "_hoek.png");
        qt.copy(hoek).scaled(hoek.size() * 6).save(naam + "_hoek_qt.png");
      }
      // Where a narrow window packs many tides into few columns the lines cross at steep
      // angles; there the edges differ most (a pixel takes the coverage of the nearest
      // segment, Qt sums the overlapping ones), still within a few grey levels on average.
      const TVerschil v = Verschil(qt, eigen);
      EXPECT_LT(v.boven96, 0.003);
      EXPECT_LT(v.gemiddeld, 6.0);
    }
}

}  // namespace
}  // namespace kelvaro
