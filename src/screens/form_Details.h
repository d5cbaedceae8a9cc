// The "Details" page: for the current location a column of collapsible sections
// (warning, location, actuals, depth, bridge, derivation, surge table), filled from the
// location and the user settings at the current instant. What the sections say comes from
// BouwDetails (svc_DetailsInhoud.h); this widget only places it.
//
//   auto* details = new TformDetails(pagina);   // the program-wide location
//
// It refreshes itself when the location, the settings or the language notify their
// subscribers, whenever it is shown, and at the start of every minute while it is shown
// (the time to HW and the current level follow the clock); it unsubscribes when it is
// destroyed. The location must outlive it.
#pragma once
#include <QFrame>
#include <QTimer>
#include <QWidget>

#include "core/svc_abonnementen.h"
#include "screens/svc_DetailsInhoud.h"

class QLabel;
class QScrollArea;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace kelvaro {

class TLocatieInfo;

// A collapsible section: a heading that folds the body in and out, on a rounded panel.
class TUitklapSectie : public QFrame {
  Q_OBJECT
 public:
  explicit TUitklapSectie(QWidget* parent);
  void ZetKop(const QString& tekst);
  QString Kop() const;
  void ZetUitgeklapt(bool uit);
  bool Uitgeklapt() const;
  QWidget* Inhoud() const { return fInhoud; }

 private:
  QToolButton* fKop;
  QWidget* fInhoud;
};

class TformDetails : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kKolomBreedte = 360;

  explicit TformDetails(QWidget* parent = nullptr, TLocatieInfo* loc = nullptr);
  ~TformDetails() override;

  // Rebuilds every section from the location at the current instant.
  void VulGegevens();
  // What the sections were last filled with (tests).
  const TDetailsInhoud& Inhoud() const { return fInhoud; }

  TUitklapSectie* expWaarschuwing() const { return fExpWaarschuwing; }
  TUitklapSectie* expLocatie() const { return fExpLocatie; }
  TUitklapSectie* expActueel() const { return fExpActueel; }
  TUitklapSectie* expDiepte() const { return fExpDiepte; }
  TUitklapSectie* expBrug() const { return fExpBrug; }
  TUitklapSectie* expAfleiding() const { return fExpAfleiding; }
  TUitklapSectie* expVerhoging() const { return fExpVerhoging; }
  QTableWidget* gridOpzet() const { return fGridOpzet; }
  QLabel* lblNivoWaarde() const { return fNivo; }
  QLabel* lblStandGetijWaarde() const { return fStandGetij; }
  // Runs while the screen is shown; its timeout refreshes and re-arms it.
  const QTimer& MinuutTimer() const { return fMinuut; }
  void MinuutVerstreken();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void ZetTeksten();
  void pnlDetailsResized();

  void ZetMinuutTimer();

  TLocatieInfo* fLoc;
  TDetailsInhoud fInhoud;
  QTimer fMinuut;
  QScrollArea* fScroll = nullptr;
  QWidget* fKolom = nullptr;

  TUitklapSectie* fExpWaarschuwing = nullptr;
  QLabel* fMemWaarschuwing = nullptr;

  TUitklapSectie* fExpLocatie = nullptr;
  QLabel* fSoortLocatie = nullptr;
  QLabel* fLblPositie = nullptr;
  QLabel* fPositie = nullptr;
  QLabel* fLblRefNivo = nullptr;
  QLabel* fRefNivo = nullptr;
  QLabel* fMemOmschrijving = nullptr;

  TUitklapSectie* fExpActueel = nullptr;
  QLabel* fLblStandGetij = nullptr;
  QLabel* fStandGetij = nullptr;
  QLabel* fLblNivo = nullptr;
  QLabel* fNivo = nullptr;
  QLabel* fLblActueel = nullptr;
  QLabel* fActueel = nullptr;

  TUitklapSectie* fExpDiepte = nullptr;
  QLabel* fLblGelodeDiepte = nullptr;
  QLabel* fGelodeDiepte = nullptr;
  QLabel* fLblDatum = nullptr;
  QLabel* fDatum = nullptr;
  QLabel* fLblBron = nullptr;
  QLabel* fBron = nullptr;

  TUitklapSectie* fExpBrug = nullptr;
  QLabel* fLblBrughoogte = nullptr;
  QLabel* fBrughoogte = nullptr;

  TUitklapSectie* fExpAfleiding = nullptr;
  QLabel* fLblAfleidingLoc = nullptr;
  QLabel* fAfleidingLoc = nullptr;
  QLabel* fLblAfleiding = nullptr;
  QLabel* fAfleidingHW = nullptr;
  QLabel* fAfleidingLW = nullptr;

  TUitklapSectie* fExpVerhoging = nullptr;
  QTableWidget* fGridOpzet = nullptr;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
