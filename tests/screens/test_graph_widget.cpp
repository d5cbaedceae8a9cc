// The graph widget's wiring, offscreen: a drag pans the time scale (one notification per
// move) and the widget paints the graph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/graph_widget.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

// Counts the time scale's notifications: its Tel method is subscribed as a callback, so n grows by
// one for each change the scale announces.
struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

// Sends a move event with no button of its own but the given held buttons; a held LeftButton makes
// the move part of a drag, and NoButton reads as the button having been released.
void Beweeg(QWidget& w, QPointF p, Qt::MouseButtons knoppen) {
  QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, knoppen, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

TEST(GraphWidget, DragPansAndPaints) {
  int argc = 1;
  char naam[] = "test";
  char* argv[] = {naam, nullptr};
  QApplication app(argc, argv);
  ZetTaalIndexVoorTest(kTaalEN);
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TTimeScale ts;
  ts.SetMinDate(loc.TijdBegin());
  ts.SetMaxDate(loc.TijdEind());
  ts.SetMidScale(testloc::Begin() + 5);
  Teller teller;
  // Subscribed before the widget exists and cancelled with the same callback only after the
  // widget's scope closes, so every change during the test is counted.
  ts.Abonneer(MaakCallback<&Teller::Tel>(&teller));
  {
    TGraphWidget w(nullptr, &loc, &ts);
    w.resize(500, 300);
    const QImage beeld = w.grab().toImage();  // paints through paintEvent
    EXPECT_GE(w.AantalPaints(), 1);
    int blauw = 0;  // the astronomical line
    // Samples every fifth column over all rows and counts pixels of exactly pure blue.
    for (int x = 0; x < beeld.width(); x += 5)
      for (int y = 0; y < beeld.height(); ++y)
        if (beeld.pixelColor(x, y) == QColor(0, 0, 0xFF)) ++blauw;
    EXPECT_GT(blauw, 50);

    const TDateTime mid = ts.MidScale();
    // The first held move only starts the pan: the scale is not changed or told yet.
    Beweeg(w, {200, 150}, Qt::LeftButton);  // the pan starts
    Beweeg(w, {250, 150}, Qt::LeftButton);
    // A 50-pixel drag to the right on a 500-pixel-wide widget moves the centre back by 50/500 =
    // 0.1 of the time span.
    EXPECT_NEAR(ts.MidScale(), mid - 0.1 * ts.TimeSpan(), 1e-6);
    EXPECT_EQ(teller.n, 1);
    Beweeg(w, {300, 150}, Qt::LeftButton);
    EXPECT_EQ(teller.n, 2);
    // A move with no button held ends the pan.
    Beweeg(w, {300, 150}, Qt::NoButton);  // released
    EXPECT_FALSE(w.Graph().IsMoving());
    const int voor = w.AantalPaints();
    w.grab();
    EXPECT_GT(w.AantalPaints(), voor);
  }
  ts.Opzeggen(MaakCallback<&Teller::Tel>(&teller));
}

}  // namespace
}  // namespace kelvaro
