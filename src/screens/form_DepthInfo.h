// The depth information screen: the depth graph of the current shallow and the user's own
// sounding (a switch, the depth and its date), or, while the switch is off, the address
// where a wrong sounding can be reported.
//
//   auto* diepte = new TFormDepthInfo(page);   // works on HuidigeLocatie(), TijdSchaal(), UISettings()
//   diepte->ZetIndeling(2);                  // the main window's layout kind
//
// The own soundings live in "MijnOndieptes.kvi" (TMyDepths, owned by this screen; every
// change is written at once). Values the program writes into the controls fire no change
// handler. The controls stay as they are while the current location is no shallow.
#pragma once
#include "screens/pagina_tabel.h"
#include <QWidget>
#include <cstdint>
#include <memory>

#include "core/svc_abonnementen.h"

class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;

namespace kelvaro {

class TDepthGraph;
class TGraphWidget;
class TMyDepths;

class TFormDepthInfo : public QWidget, public IIndelingVolger {
  Q_OBJECT
 public:
  // The main window's layout kind.
  void VolgIndeling(TSchermIndeling indeling) override { ZetIndeling(indeling); }
  explicit TFormDepthInfo(QWidget* parent = nullptr);
  ~TFormDepthInfo() override;

  // 0 "Portret", 1 "KleinPortret", 2 "Landschap", 3 "KleinLandschap": the edit panel
  // below the graph (also in wide windows), or hidden.
  void ZetIndeling(int indeling);
  int Indeling() const { return fIndeling; }

  // The depth the graph uses now (cm below the reference level in use): the own sounding
  // when it is switched on for the current shallow, else kNietBekend (the published one).
  int32_t EigenDiepte() const;

  // The controls, for the main window's tests and screenshots.
  TGraphWidget* Grafiek() const { return rectTidalGraph; }
  QCheckBox* Schakelaar() const { return swUseMyDepth; }
  QSpinBox* DiepteVeld() const { return edtMyDepth; }
  QDateEdit* DatumVeld() const { return dateMyDepth; }
  QLabel* MeldLabel() const { return lblMyDepthDate; }
  QWidget* EditPaneel() const { return pnlEdit; }
  TMyDepths& MijnDieptes() { return *fMyDepths; }

 private:
  void UpdateControls();  // subscriber of the location, the time scale, the settings, the language
  void SchakelaarGewijzigd(bool aan);
  void DiepteGewijzigd(int waarde);
  void DatumGewijzigd();
  void MeldAdresGeklikt();
  void Herlees();  // the own sounding of the current shallow into fEigen*
  bool IsOndiepte() const;

  TGraphWidget* rectTidalGraph = nullptr;
  TDepthGraph* fGraph = nullptr;  // owned by the widget
  QWidget* pnlEdit = nullptr;
  QBoxLayout* fHoofd = nullptr;
  QCheckBox* swUseMyDepth = nullptr;
  QLabel* lblUseMyDepth = nullptr;
  QLabel* lblMyDepth = nullptr;
  QSpinBox* edtMyDepth = nullptr;
  QLabel* lblMyDepthDate = nullptr;
  QDateEdit* dateMyDepth = nullptr;
  std::unique_ptr<TMyDepths> fMyDepths;
  bool swswUseMyDepthBusy = false;
  int fIndeling = 0;
  // The stored own sounding of fEigenID (as stored: against NAP less the location's
  // offset) while it is switched on; the paint reads only these.
  std::string fEigenID;
  bool fEigenActief = false;
  int32_t fEigenLoding = 0;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
