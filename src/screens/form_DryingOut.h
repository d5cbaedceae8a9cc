// The drying-out screen: the drying-out graph (graphs/obj_DryingOutGraph.h) of the current
// location over the time scale's window, and an edit panel with the instant of grounding
// or floating, the time dry, the present water depth and the tide delay. Values the
// program writes into the controls fire no handlers; only the user's edits do.
//
// Layout by the screen's size: wide — the panel at the right (360 wide, its list at the
// bottom, 132 high); tall — the panel at the bottom (132 high, its list centred, 346
// wide); small — no panel, the graph takes the whole screen.
#pragma once
#include "screens/pagina_tabel.h"
#include <QWidget>

#include "core/svc_abonnementen.h"

class QBoxLayout;
class QLabel;
class QSpinBox;
class QTimeEdit;

namespace kelvaro {

class TDryingOutGraph;
class TGraphWidget;
class TLocatieInfo;
class TTimeScale;

class TFormDryingOut : public QWidget, public IIndelingVolger {
  Q_OBJECT
 public:
  // The main window's layout kind.
  void VolgIndeling(TSchermIndeling indeling) override { ZetIndeling(static_cast<TIndeling>(indeling)); }
  explicit TFormDryingOut(QWidget* parent = nullptr);
  ~TFormDryingOut() override;

  enum TIndeling { inPortret, inKleinPortret, inLandschap, inKleinLandschap };
  // The layout kind; by default it follows the screen's size.
  void ZetIndeling(TIndeling indeling);
  TIndeling Indeling() const { return fIndeling; }

  TDryingOutGraph* DryingOutGraph() { return fGraph; }
  TGraphWidget* GraphWidget() { return fGraphWidget; }
  QTimeEdit* EdtTime() { return edtTime; }
  QTimeEdit* EdtDroogvalduur() { return edtDroogvalduur; }
  QSpinBox* EdtActualDepth() { return edtActualDepth; }
  QSpinBox* SpbGetijLater() { return spbGetijLater; }
  QWidget* EditPanel() { return pnlEdit; }

  // Called by the graph after every recomputation: writes the controls silently.
  void UpdateControls();
  // Captions in the current language.
  void ZetTeksten();
  // The boat's draught or keel clearance may have changed: recompute when it did.
  void ControleerBoot();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void edtTimeChange();
  void edtDroogvalduurChange();
  void edtActualDepthChange();
  void spbGetijLaterChange();
  void PasIndelingToe();

  TLocatieInfo* fLoc;
  TTimeScale* fTs;
  TDryingOutGraph* fGraph = nullptr;  // owned by the graph widget
  TGraphWidget* fGraphWidget = nullptr;
  QWidget* pnlEdit = nullptr;
  QWidget* lbxEdit = nullptr;
  QLabel* lblTijdstipVast = nullptr;
  QLabel* lblDroogvalduur = nullptr;
  QLabel* lblActualDepth = nullptr;
  QLabel* lblGetijLater = nullptr;
  QTimeEdit* edtTime = nullptr;
  QTimeEdit* edtDroogvalduur = nullptr;
  QSpinBox* edtActualDepth = nullptr;
  QSpinBox* spbGetijLater = nullptr;
  QBoxLayout* fHoofd = nullptr;
  QBoxLayout* fPaneel = nullptr;
  TIndeling fIndeling = inLandschap;
  bool fIndelingVast = false;
  int fDiepgang = 0, fKielspeling = 0;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
