// The About screen: the program version, a newer version when the data server announced
// one (compared part by part, IsNieuwereVersie), links to the manual and the product
// page, the notice text of the message catalogue (group 5, code 1) and the maker's
// notices. The texts follow the language; Refresh looks at the announced version again.
#pragma once
#include <QWidget>
#include <string>

#include "core/svc_abonnementen.h"

class QLabel;

namespace kelvaro {

// The new-version line ("Nieuw beschikbare versie: 3.2.0"), or "" when the announced
// version is not newer than the running one (or is no version at all).
std::string NieuweVersieRegel(const std::string& aangekondigd, const std::string& lopend);

class TformAbout : public QWidget {
  Q_OBJECT
 public:
  explicit TformAbout(QWidget* parent = nullptr);
  ~TformAbout() override;

  // Shows the new-version line when the data server announced a newer version.
  void Refresh();

  QLabel* lblVersie() const { return fLblVersie; }
  QLabel* lblNieuweVersie() const { return fLblNieuweVersie; }
  QLabel* lblManual() const { return fLblManual; }
  QLabel* lblVarnox() const { return fLblVarnox; }
  QLabel* lblMelding() const { return fLblMelding; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ZetVertalingen();

  QLabel* fLblTitel = nullptr;
  QLabel* fLblVersie = nullptr;
  QLabel* fLblNieuweVersie = nullptr;
  QLabel* fLblManual = nullptr;
  QLabel* fLblVarnox = nullptr;
  QLabel* fLblMelding = nullptr;
  QLabel* fLblHandelsmerk = nullptr;
  QLabel* fLblMaker = nullptr;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
