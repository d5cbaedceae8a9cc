// The bridge information screen: the bridge passing graph of the current bridge and, below
// it, the values it is drawn from: the bridge's clearance height, the boat's mast
// height and wanted clearance, and the highest water level at which the boat passes.
//
//   auto* brug = new TFormBridgeInfo(page);   // works on HuidigeLocatie(), TijdSchaal(), UISettings()
//   brug->ZetIndeling(0);
//
// A bridge without a known height shows "—" and the text that its height is unknown, never
// a number. The values stay as they are while the current location is no bridge.
#pragma once
#include "screens/pagina_tabel.h"
#include <QWidget>

#include "core/svc_abonnementen.h"

class QBoxLayout;
class QLabel;

namespace kelvaro {

class TGraphWidget;

class TFormBridgeInfo : public QWidget, public IIndelingVolger {
  Q_OBJECT
 public:
  // The main window's layout kind.
  void VolgIndeling(TSchermIndeling indeling) override { ZetIndeling(indeling); }
  explicit TFormBridgeInfo(QWidget* parent = nullptr);
  ~TFormBridgeInfo() override;

  // 0 "Portret", 1 "KleinPortret", 2 "Landschap", 3 "KleinLandschap": the values below
  // the graph (also in wide windows), or hidden.
  void ZetIndeling(int indeling);

  TGraphWidget* Grafiek() const { return rectTidalGraph; }
  QWidget* WaardenPaneel() const { return pnlWaarden; }
  // Caption and value of row i (0 height, 1 mast, 2 clearance, 3 passage level).
  QLabel* Bijschrift(int i) const { return fBijschrift[i]; }
  QLabel* Waarde(int i) const { return fWaarde[i]; }

 private:
  void UpdateControls();  // subscriber of the location, the settings and the language

  TGraphWidget* rectTidalGraph = nullptr;
  QWidget* pnlWaarden = nullptr;
  QBoxLayout* fHoofd = nullptr;
  QLabel* fBijschrift[4] = {};
  QLabel* fWaarde[4] = {};
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
