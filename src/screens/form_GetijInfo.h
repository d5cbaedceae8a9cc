// The tide information screen: the tide curve with its draggable level line, the spring
// and neap line and the tide table, on the program-wide location and time window.
//
// The main window moves pnlMain() into its tide page and tells the screen its layout kind
// (ZetSchermIndeling); until it does, the screen picks the layout from its own size by the
// main window's rule. "Portret": the table at the bottom, one third of the height;
// "Landschap": the table at the right, 348 wide; the small layouts show no table.
//
//   auto* getij = new TformGetijInfo(tabInfoGetij);
//   getij->KoppelDatePicker(picker);   // the now button moves the level line to now
#pragma once
#include "screens/pagina_tabel.h"
#include <QPointer>
#include <QWidget>

#include "core/svc_abonnementen.h"
#include "screens/schermindeling.h"

class QLabel;

namespace kelvaro {

class TGraphWidget;
class TTidalCurveGraph;
class TTidalTableView;
class TformDatePicker;


class TformGetijInfo : public QWidget, public IIndelingVolger {
  Q_OBJECT
 public:
  // The main window's layout kind.
  void VolgIndeling(TSchermIndeling indeling) override { ZetSchermIndeling(indeling); }
  explicit TformGetijInfo(QWidget* parent = nullptr);
  ~TformGetijInfo() override;

  QWidget* pnlMain() const { return fPnlMain; }
  TGraphWidget* rectTidalGraph() const { return fGrafiek; }
  TTidalCurveGraph& TidalCurveGraph() const;
  TTidalTableView* gridTidalInfo() const { return fTabel; }
  QWidget* pnlTidalGrid() const { return fPnlTabel; }
  QWidget* pnlSpring() const { return fPnlSpring; }
  QString SpringTekst() const;

  // The layout the main window chose; -1 (the start): follow the screen's own size.
  void ZetSchermIndeling(int indeling);
  int SchermIndeling() const { return fIndeling; }
  // The date strip whose now button moves the level line (nullptr: none).
  void KoppelDatePicker(TformDatePicker* picker);

  // Subscribers.
  void NiveauNu();     // location, now button: the level line to the level of now
  void ZetSpring();    // location, time scale: the spring/neap line
  void ZetTeksten();   // language

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FormResized();
  int Indeling() const;

  QWidget* fPnlMain;
  TGraphWidget* fGrafiek;
  QWidget* fPnlSpring;
  QLabel* fLblSpring;
  QWidget* fPnlTabel;
  TTidalTableView* fTabel;
  QPointer<TformDatePicker> fPicker;
  int fIndeling = -1;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
  TAbonnement fNuAbonnement;  // the date strip's "now" button
};

}  // namespace kelvaro
