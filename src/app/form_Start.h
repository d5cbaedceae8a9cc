// The start screen: shown while the info file and the required data files are fetched,
// then it creates the main window and stays hidden as the application's main form.
#pragma once
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/datetime.h"

namespace kelvaro {

namespace publish {
class TBronVernieuwer;
}

class TFormStart : public QWidget {
  Q_OBJECT
 public:
  struct Opties {
    // Creates the main window (default: TformMain with the background updater).
    std::function<QWidget*()> MaakHoofdvenster;
    // Start the info-file worker at once (tests drive the steps themselves).
    bool StartWorkers = true;
    int MinimaleToonMs = 2000;
  };

  TFormStart();  // FormCreate with the default options
  explicit TFormStart(Opties opties);
  ~TFormStart() override;

  // UI thread; called by the info worker when the info file has been fetched (or not).
  void KelvaroInfoGeladen();
  // UI thread; called by the data worker, or by the maximum-wait timer in test mode.
  void StartMainForm();
  void MaxWaitTimerEvent();

  QWidget* Hoofdvenster() const { return fHoofdvenster; }
  // No data server is configured: the program computes its data itself (the built-in source).
  bool IngebouwdeBron() const { return fIngebouwd; }
  // Stops the built-in source's background work (before the main window goes). UI thread.
  void StopBronWerk();
  QString LabelTekst() const { return lblInstallatie->text(); }
  bool MaxWaitTimerActief() const { return MaxWaitTimer.isActive(); }
  // Milliseconds from FormCreate to the moment the main window was shown (-1: not yet).
  qint64 HoofdvensterGetoondNa() const { return fGetoondNa; }

  std::string OntbrekendBestand;
  TDateTime StartTijd = 0;

 private:
  void FormCreate();
  void ZetLabel();
  void ToonOntbrekend(const std::string& bestanden);

  Opties fOpties;
  QLabel* imgVarnoxLogo = nullptr;
  QWidget* pnlInstallatie = nullptr;
  QLabel* lblInstallatie = nullptr;
  QTimer MaxWaitTimer;
  QElapsedTimer fKlok;
  QWidget* fHoofdvenster = nullptr;
  qint64 fGetoondNa = -1;
  bool fIngebouwd = false;
  std::unique_ptr<publish::TBronVernieuwer> fVernieuwer;
};

}  // namespace kelvaro
