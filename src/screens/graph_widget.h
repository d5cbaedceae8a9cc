// A widget showing the tidal graph of a location over the time scale's window. A paint
// collects the snapshot, builds the scene and paints it; pointer events go to the
// graph's plain interaction code, and the widget applies the action (a pan or zoom to
// the time scale, a flip of the reference level to the settings, a moved level line
// to itself).
#pragma once
#include <QWidget>
#include <memory>
#include <vector>

#include "core/svc_abonnementen.h"
#include "graphs/obj_Graph.h"

namespace kelvaro {

class TLocatieInfo;
class TTimeScale;

class TGraphWidget : public QWidget {
  Q_OBJECT
 public:
  // Without arguments the program-wide location and time scale are used, and the base
  // tide graph is shown; a screen passes its own graph (tide curve, drying-out, ...).
  explicit TGraphWidget(QWidget* parent = nullptr, TLocatieInfo* loc = nullptr, TTimeScale* ts = nullptr,
                        std::unique_ptr<TGraph> graph = nullptr);
  ~TGraphWidget() override;

  TGraph& Graph() { return *fGraph; }
  // The picture the widget paints, built for a W × H rectangle (also for a file of another
  // size than the widget).
  TScene BouwScene(float W, float H) const;
  int AantalPaints() const { return fPaints; }
  // How often the time scale, the location or the settings told the widget of a change.
  int AantalMeldingen() const { return fMeldingen; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Herteken();  // subscriber: repaint
  void Voer(const TActie& a);

  TLocatieInfo* fLoc;
  TTimeScale* fTs;
  std::unique_ptr<TGraph> fGraph;
  int fPaints = 0;
  int fMeldingen = 0;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
