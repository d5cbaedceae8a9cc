// The glyph panels of the main window's toolbar: the favourite star and the warning sign.
//
//   auto* ster = new TGlyphPaneel(TGlyphPaneel::Ster, balk);
//   connect(ster, &TGlyphPaneel::geklikt, ...);   // click, Space or Return
//   ster->ZetIndex(1);                              // a filled star
#pragma once
#include <QWidget>

namespace kelvaro {

// A glyph panel of the toolbar (favourite star, warning sign), painted as vector shapes so
// it is sharp at any device pixel ratio.
class TGlyphPaneel : public QWidget {
  Q_OBJECT
 public:
  enum Soort { Ster, Waarschuwing };
  TGlyphPaneel(Soort soort, QWidget* parent);
  int Index() const { return fIndex; }  // star: 0 empty, 1 filled
  void ZetIndex(int index);
  QSize sizeHint() const override { return {36, 36}; }

 signals:
  void geklikt();
  void binnen();
  void buiten();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  Soort fSoort;
  int fIndex = 0;
};

}  // namespace kelvaro
