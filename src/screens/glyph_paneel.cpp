/*
 * Draws a 36-pixel clickable glyph: a star, filled when the index is 1 and outlined otherwise, or
 * a warning triangle with an exclamation mark. It emits geklikt on a mouse release inside it or on
 * Space, Return or Enter. Entering and leaving emit binnen and buiten.
 */
#include "screens/glyph_paneel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kelvaro {

TGlyphPaneel::TGlyphPaneel(Soort soort, QWidget* parent) : QWidget(parent), fSoort(soort) {
  // Reached by Tab, never focused by a click: a later Return or Space must not toggle it.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(36, 36);
}

void TGlyphPaneel::ZetIndex(int index) {
  // Repaints only on a change.
  if (index == fIndex) return;
  fIndex = index;
  update();
}

void TGlyphPaneel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
  // The focus frame shows only for keyboard focus, since clicks never give focus.
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
  }
  if (fSoort == Ster) {
    QPainterPath ster;
    const QPointF m = r.center();
    // Ten points, from the top, alternating outer and inner radius every 36 degrees.
    const double buiten = r.width() / 2, binnen = buiten * 0.42;
    for (int i = 0; i < 10; ++i) {
      const double hoek = -M_PI / 2 + i * M_PI / 5;
      const double straal = i % 2 ? binnen : buiten;
      const QPointF q(m.x() + straal * std::cos(hoek), m.y() + straal * std::sin(hoek));
      if (i == 0) ster.moveTo(q); else ster.lineTo(q);
    }
    ster.closeSubpath();
    p.setPen(QPen(QColor(0xC8, 0x8A, 0x00), 1.6));
    // Index 1 fills the star; any other index leaves it outlined.
    p.setBrush(fIndex == 1 ? QColor(0xFF, 0xC1, 0x07) : QColor(Qt::transparent));
    p.drawPath(ster);
  } else {
    QPainterPath driehoek;
    driehoek.moveTo(r.center().x(), r.top());
    driehoek.lineTo(r.right(), r.bottom());
    driehoek.lineTo(r.left(), r.bottom());
    driehoek.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x40, 0x00), 1.2));
    p.setBrush(QColor(0xFF, 0xB3, 0x00));
    p.drawPath(driehoek);
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    // The bar runs from 35% to 68% of the height, with the dot at 84%.
    p.drawLine(QPointF(x, r.top() + r.height() * 0.35), QPointF(x, r.top() + r.height() * 0.68));
    p.drawPoint(QPointF(x, r.top() + r.height() * 0.84));
  }
}

void TGlyphPaneel::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the glyph, after dragging off it, does not click.
  if (rect().contains(e->position().toPoint())) emit geklikt();
}

void TGlyphPaneel::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit geklikt();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TGlyphPaneel::enterEvent(QEnterEvent*) { emit binnen(); }
void TGlyphPaneel::leaveEvent(QEvent*) { emit buiten(); }

}  // namespace kelvaro
