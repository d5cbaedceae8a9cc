// The main window's mini strip: the window hides while the one-line strip of the current
// location runs modally at its stored place.
#include "screens/form_Main.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

#include "graphs/obj_DryingOutGraph.h"
#include "model/obj_LocatieInfo.h"
#include "screens/form_DryingOut.h"
#include "screens/form_Mini.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"

namespace kelvaro {

namespace {

// Ends a modal run when the watched window closes or hides.
class TSluitWachter : public QObject {
 public:
  // Keeps a reference to the loop. The filter is parented to the strip and deleted with it, which
  // only happens after the loop has returned.
  TSluitWachter(QEventLoop& lus, QObject* parent) : QObject(parent), fLus(lus) {}
  // It returns false so the window still gets the event. A Hide ends the run just as a Close does.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close || e->type() == QEvent::Hide) fLus.quit();
    return false;
  }

 private:
  QEventLoop& fLus;
};

}  // namespace

void TformMain::ToonMiniScherm() {
  TLocatieInfo* loc = HuidigeLocatie();
  // A running mini loop blocks a second strip. A location with no type listed below shows no strip
  // at all.
  if (!loc || fMiniLus) return;
  int soort = 0;
  switch (loc->LocatieType()) {
    case otStation:
    case otSublocatie: soort = 1; break;
    case otOndiepte: soort = 2; break;
    case otBrug: soort = 3; break;
    default: return;
  }
  // The drying-out tab turns any accepted type into kind 4.
  if (InformatiePages->currentIndex() == int(TInfoTab::Droogvallen)) soort = 4;
  // The guard reveals whether this window was deleted during the nested loop.
  QPointer<TformMain> zelf(this);
  const QPoint plek = pos();
  hide();
  QWidget* mini = MaakPagina(TPagina::Mini, nullptr);
  if (mini->objectName().startsWith(QStringLiteral("placeholder"))) {
    // The strip itself, with the drying-out screen's figures for the drying-out kind.
    delete mini;
    std::function<TDroogvalStand()> droogval;
    if (auto* droog = qobject_cast<TFormDryingOut*>(fPaginas[int(TPagina::Drooguit)].data())) {
      QPointer<TFormDryingOut> d(droog);
      // The QPointer makes the figures default once the drying-out screen is gone. Without a
      // graph, the depth is NaN.
      droogval = [d] {
        TDroogvalStand st;
        if (!d) return st;
        st.ActueleDiepte = d->DryingOutGraph() ? d->DryingOutGraph()->ActualDepth() : std::nan("");
        st.GetijMinutenLater = d->SpbGetijLater()->value();
        return st;
      };
    }
    mini = new TformMini(nullptr, soort, droogval);
  }
  mini->setProperty("kelvaroStripSoort", soort);
  mini->setWindowFlag(Qt::Dialog);
  mini->setWindowModality(Qt::ApplicationModal);
  TUISettings* s = UISettings();
  // The stored place is used only when both coordinates are non-zero; otherwise the strip takes
  // the main window's last position.
  if (s && s->MiniformTop() != 0 && s->MiniformLeft() != 0) mini->move(s->MiniformLeft(), s->MiniformTop());
  else mini->move(plek);
  QEventLoop lus;
  fMiniLus = &lus;
  mini->installEventFilter(new TSluitWachter(lus, mini));
  mini->show();
  lus.exec();
  // If the main window was deleted, only the strip is freed, and neither settings nor members are
  // touched.
  if (!zelf) {
    delete mini;
    return;
  }
  fMiniLus = nullptr;
  // The settings are fetched again because they may have changed during the loop; the strip's
  // final place is stored there.
  if ((s = UISettings())) {
    s->SetMiniformTop(mini->y());
    s->SetMiniformLeft(mini->x());
  }
  delete mini;
  // The main window comes back only if it is not closing.
  if (!fGesloten) {
    show();
    raise();
    activateWindow();
  }
}

}  // namespace kelvaro
