// Pictures for the screen benchmarks, like the program's real ones: current charts of
// 1000 x 1400 with sea, land and a grid of arrows, and a selection map of the whole coast
// (both written as RGB PNG files, as the data server's are).
#pragma once
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>
#include <string>

namespace kelvaro::bench {

// A chart like the real ones: sea, land, a grid of current arrows with their speeds.
inline void MaakKaart(const std::string& pad, int uur, int breedte = 1000, int hoogte = 1400) {
  QImage beeld(breedte, hoogte, QImage::Format_RGB32);
  beeld.fill(QColor(210, 232, 250));
  QPainter p(&beeld);
  p.setRenderHint(QPainter::Antialiasing);
  std::mt19937 rnd(static_cast<unsigned>(uur + 100));
  std::uniform_real_distribution<double> u(0, 1);
  p.setBrush(QColor(236, 226, 190));
  p.setPen(QPen(QColor(120, 110, 80), 2));
  for (int eiland = 0; eiland < 6; ++eiland) {
    QPainterPath pad2;
    const double cx = 100 + u(rnd) * (breedte - 200), cy = 100 + u(rnd) * (hoogte - 200);
    for (int i = 0; i < 24; ++i) {
      const double a = i * 2 * M_PI / 24, r = 60 + u(rnd) * 60;
      const QPointF q(cx + r * 1.8 * std::cos(a), cy + r * std::sin(a));
      i == 0 ? pad2.moveTo(q) : pad2.lineTo(q);
    }
    pad2.closeSubpath();
    p.drawPath(pad2);
  }
  p.setPen(QPen(QColor(200, 30, 30), 2));
  QFont f = p.font();
  f.setPixelSize(11);
  p.setFont(f);
  const double draai = uur * M_PI / 6;
  for (int y = 30; y < hoogte; y += 45)
    for (int x = 30; x < breedte; x += 45) {
      const double a = draai + 0.4 * std::sin(x / 150.0) + 0.4 * std::cos(y / 170.0);
      const double l = 12 + 10 * u(rnd);
      const QPointF b(x, y), e(x + l * std::cos(a), y + l * std::sin(a));
      p.drawLine(b, e);
      p.drawLine(e, e - QPointF(5 * std::cos(a - 0.5), 5 * std::sin(a - 0.5)));
      p.drawLine(e, e - QPointF(5 * std::cos(a + 0.5), 5 * std::sin(a + 0.5)));
      p.drawText(QPointF(x + 3, y + 14), QString::number(static_cast<int>(l)));
    }
  p.end();
  beeld.save(QString::fromStdString(pad), "PNG");
}

// The selection map: sea with islands and a coastline, W x H pixels.
inline void MaakSelectieKaart(const std::string& pad, int breedte, int hoogte) {
  QImage beeld(breedte, hoogte, QImage::Format_RGB32);
  beeld.fill(QColor(180, 210, 230));
  QPainter p(&beeld);
  p.setRenderHint(QPainter::Antialiasing);
  std::mt19937 rnd(7);
  std::uniform_real_distribution<double> u(0, 1);
  p.setBrush(QColor(236, 226, 190));
  p.setPen(QPen(QColor(90, 80, 60), 2));
  for (int eiland = 0; eiland < 60; ++eiland) {
    QPainterPath pad2;
    const double cx = u(rnd) * breedte, cy = u(rnd) * hoogte;
    for (int i = 0; i < 40; ++i) {
      const double a = i * 2 * M_PI / 40, r = 40 + u(rnd) * 120;
      const QPointF q(cx + r * 1.6 * std::cos(a), cy + r * std::sin(a));
      i == 0 ? pad2.moveTo(q) : pad2.lineTo(q);
    }
    pad2.closeSubpath();
    p.drawPath(pad2);
  }
  p.end();
  beeld.save(QString::fromStdString(pad), "PNG");
}

}  // namespace kelvaro::bench
