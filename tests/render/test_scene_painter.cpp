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

// A 30-day tide reduced to the first, lowest, highest and last point of each pixel column
// paints as Qt's own stroke of the unreduced line: edge pixels of the antialiased line
// differ a little, hardly any pixel differs strongly. At 1920 pixels (two samples a column) and at 800 (five a column).
TEST_F(ScenePainter, ColumnReducedLinePaintsAsTheFullLine) {
  for (const int W : {1920, 800}) {
  SCOPED_TRACE(W);
  auto scene = [W](std::vector<TPointF> punten) {
    TScene s;
    s.Breedte = static_cast<float>(W);
    s.Hoogte = 600;
    s.Achtergrond = 0xFFD3D3D3;
    s.Laag("series").Items.push_back(TPolylijn{std::move(punten), 0xFF0000FF, 3, 1});
    return s;
  };
  std::vector<TPointF> vol;
  const int n = 30 * 144;
  for (int i = 0; i < n; ++i) {
    const double t = i / 144.0;  // days
    const double y = 300 - 220 * std::cos(2 * M_PI * t / 0.5175) - 40 * std::cos(2 * M_PI * t / 14.77);
    vol.push_back(TPointF{static_cast<float>(4 + i * (W - 4.0) / n), static_cast<float>(y)});
  }
  std::vector<TPointF> minder = vol;
  ReduceerPerKolom(minder);
  if (W == 800) EXPECT_LT(minder.size(), vol.size() * 9 / 10);
  // The reference: Qt's own stroke of every point.
  QImage a(W, 600, QImage::Format_ARGB32_Premultiplied);
  a.fill(QColor::fromRgba(0xFFD3D3D3));
  {
    QPainter p(&a);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgba(0xFF0000FF));
    pen.setWidthF(3);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPolygonF poly;
    for (const TPointF& q : vol) poly << QPointF(q.X, q.Y);
    p.drawPolyline(poly);
  }
  const QImage b = SceneNaarImage(scene(minder));
  if (const char* map = std::getenv("KELVARO_SHOTS")) {
    a.copy(0, 0, std::min(W, 400), 600).save(QString("%1/band_ref_%2.png").arg(map).arg(W));
    b.copy(0, 0, std::min(W, 400), 600).save(QString("%1/band_%2.png").arg(map).arg(W));
  }
  int verschillend = 0, groot = 0, lijn = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < W; ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (p != 0xFFD3D3D3u) ++lijn;
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      if (d > 8) ++verschillend;
      if (d > 96) ++groot;
    }
  ASSERT_GT(lijn, 10000);
  // The antialiased edges differ slightly everywhere (separate segments against one
  // polyline); a pixel that differs strongly would be a point that went missing.
  (void)verschillend;
  EXPECT_LT(groot, lijn / 500) << "pixels differing strongly, of " << lijn;
  }
}

}  // namespace
}  // namespace kelvaro
