/*
 * Shows a graph of a location over a time scale's window and turns pointer input into changes to
 * it. A paint builds a TScene through the graph's Verzamel and Bouw and hands it to TekenScene.
 * Mouse, wheel and pinch events go to the graph, which returns a TActie that Voer applies. Changes
 * to the time scale, the location or the settings arrive through subscriptions and only schedule a
 * repaint, so the scene is rebuilt from the current state at each paint.
 */
#include "screens/graph_widget.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include "core/svc_utilities.h"
#include "graphs/graph_input.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "render/qt_scene_painter.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

TGraphWidget::TGraphWidget(QWidget* parent, TLocatieInfo* loc, TTimeScale* ts, std::unique_ptr<TGraph> graph)
    : QWidget(parent),
      fLoc(loc ? loc : HuidigeLocatie()),
      fTs(ts ? ts : TijdSchaal()),
      fGraph(graph ? std::move(graph) : std::make_unique<TGraph>()) {
  // Mouse tracking delivers moves with no button held, so the graph can set a hover cursor.
  setMouseTracking(true);
  // Qt does not clear the widget before a paint, so the painted scene must cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  grabGesture(Qt::PinchGesture);
  setCursor(Qt::SizeHorCursor);
  // Each widget its own subscriptions, ended with the widget.
  const TCallbackProcedure herteken = MaakCallback<&TGraphWidget::Herteken>(this);
  // All three sources call the same Herteken, which counts the notice and schedules a repaint.
  fAbonnementen.Verbind(fTs, herteken);
  fAbonnementen.Verbind(fLoc, herteken);
  fAbonnementen.Verbind(UISettings(), herteken);
}

TGraphWidget::~TGraphWidget() = default;

void TGraphWidget::Herteken() {
  ++fMeldingen;
  update();
}

TScene TGraphWidget::BouwScene(float W, float H) const {
  TScene scene;
  const TUISettings* s = UISettings();
  const TGrafiekStijl stijl = s ? TGrafiekStijl::Van(*s) : TGrafiekStijl{};
  // Without a location or a time scale the scene is only the background colour at W × H.
  if (fLoc && fTs) {
    const TGrafiekKeuzes keuzes = s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{};
    const TGrafiekInvoer in = fGraph->Verzamel(*fLoc, fTs->StartTime(), fTs->TimeSpan(), NuUtc(), keuzes, stijl,
                                               TaalIndex());
    const TQtTekstMaat maat;
    scene = fGraph->Bouw(in, W, H, maat);
  } else {
    scene.Breedte = W;
    scene.Hoogte = H;
    scene.Achtergrond = stijl.BackGroundColor;
  }
  return scene;
}

void TGraphWidget::paintEvent(QPaintEvent*) {
  ++fPaints;
  const TScene scene = BouwScene(static_cast<float>(width()), static_cast<float>(height()));
  QPainter p(this);
  TekenScene(p, scene);
}

void TGraphWidget::Voer(const TActie& a) {
  // The cursor follows every action, also those that end at the time scale below.
  switch (a.Cursor) {
    case crHand: setCursor(Qt::PointingHandCursor); break;
    case crVerticaal: setCursor(Qt::SizeVerCursor); break;
    case crHorizontaal: setCursor(Qt::SizeHorCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
  }
  if (fTs && PasToe(a, *fTs)) return;  // the time scale tells its subscribers (once)
  if (a.Soort == acFlipRefNiveau && UISettings()) UISettings()->FlipRefNivo();
  // A moved level line lives only in this widget, so no subscriber repaints it and update does.
  if (a.Soort == acNiveauLijn) update();
}

void TGraphWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!fTs) return;
  const QPointF p = e->position();
  Voer(fGraph->MuisBeweging(static_cast<float>(p.x()), static_cast<float>(p.y()), e->buttons() & Qt::LeftButton,
                           TVenster{fTs->MidScale(), fTs->TimeSpan()}));
}

void TGraphWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPointF p = e->position();
  Voer(fGraph->MuisDruk(static_cast<float>(p.x()), static_cast<float>(p.y())));
}

void TGraphWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!fTs) return;
  const QPointF p = e->position();
  // On release the released button is no longer among buttons(), so the left button reads as up.
  Voer(fGraph->MuisBeweging(static_cast<float>(p.x()), static_cast<float>(p.y()), e->buttons() & Qt::LeftButton,
                           TVenster{fTs->MidScale(), fTs->TimeSpan()}));
}

void TGraphWidget::wheelEvent(QWheelEvent* e) {
  if (!fTs) return;
  // Only the vertical angleDelta is used; accepting keeps the wheel from reaching the parent.
  Voer(fGraph->Wiel(e->angleDelta().y(), TVenster{fTs->MidScale(), fTs->TimeSpan()}));
  e->accept();
}

bool TGraphWidget::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // gesture returns null when the event holds no pinch, and the event then goes to
    // QWidget::event. A totalScaleFactor of 1.5 is passed as 150.
    if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
      // The total scale stands for the finger distance.
      Voer(fGraph->Pinch(pinch->state() == Qt::GestureStarted, static_cast<float>(pinch->totalScaleFactor() * 100)));
      g->accept(pinch);
      return true;
    }
  }
  return QWidget::event(e);
}

}  // namespace kelvaro
