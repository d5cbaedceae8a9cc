// The mini window: a one-line strip, always on top, that stands in for the main window
// and shows the tidal state, the water level and one figure for what the user was
// looking at (days since spring tide, the depth over a shallow, the room under a bridge,
// or the drying-out depth). The texts come from BouwMiniRegel (svc_DetailsInhoud.h).
//
//   TformMini mini(nullptr, MiniSoort(loc.LocatieType(), droogvalTab));
//   int top, left;
//   MiniPositie(s.MiniformTop(), s.MiniformLeft(), hoofd.y(), hoofd.x(), top, left);
//   mini.move(left, top);
//   mini.ToonModaal();                       // until the close image is clicked
//   s.SetMiniformTop(mini.y()); s.SetMiniformLeft(mini.x());
//
// The strip refreshes every second and when the location, the settings or the language
// change; the location must outlive it.
#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/svc_abonnementen.h"
#include "screens/svc_DetailsInhoud.h"

class QLabel;
class QToolButton;

namespace kelvaro {

class TLocatieInfo;

class TformMini : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBreedte = 459;  // at least; wider when the texts need it
  static constexpr int kHoogte = 26;

  // soort 0 takes the kind from the location (MiniSoort without the drying-out tab);
  // droogval gives the drying-out screen's figures for kind 4.
  explicit TformMini(QWidget* parent = nullptr, int soort = 0, std::function<TDroogvalStand()> droogval = {},
                     TLocatieInfo* loc = nullptr);
  ~TformMini() override;

  // Fills the three boxes anew for the current instant (every timer tick).
  void MiniBijwerken();
  // Shows the strip and runs an event loop until it is closed.
  void ToonModaal();

  int Soort() const { return fSoort; }
  QString Edit1() const;
  QString Edit2() const;
  QString Edit3() const;
  QToolButton* imgClose() const { return fImgClose; }

 signals:
  void gesloten();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ZetTitel();
  TDroogvalStand Droogval() const;

  TLocatieInfo* fLoc;
  int fSoort;
  std::function<TDroogvalStand()> fDroogval;
  QTimer fTimer;
  QToolButton* fImgClose = nullptr;
  QLabel* fEdit1 = nullptr;
  QLabel* fEdit2 = nullptr;
  QLabel* fEdit3 = nullptr;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
