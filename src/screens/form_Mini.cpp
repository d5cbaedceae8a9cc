/*
 * Shows a small always-on-top tool strip with three boxed texts built by BouwMiniRegel from the
 * location, the kind (fSoort), the current UTC instant and the drying-out figures. The strip is
 * refilled by a one-second timer and by subscriptions to the location, the UI settings and the
 * language, and each refill also resets the window title. ToonModaal blocks in a local event loop
 * until closeEvent emits gesloten. The width starts at kBreedte and only grows when the three
 * texts need more room.
 */
#include "screens/form_Mini.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "core/svc_tijden.h"
#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// Builds one of the three boxes: centred white text in a thin frame, stretched by the layout's
// factors.
QLabel* Vak(QWidget* ouder) {
  auto* l = new QLabel(ouder);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("QLabel { color: white; border: 1px solid #4a5f8a; padding: 0 3px; }");
  l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return l;
}

}  // namespace

TformMini::TformMini(QWidget* parent, int soort, std::function<TDroogvalStand()> droogval, TLocatieInfo* loc)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      fLoc(loc ? loc : HuidigeLocatie()),
      fSoort(soort),
      fDroogval(std::move(droogval)) {
  // A kind of 0 is resolved from the location without the drying-out tab; with no location it
  // stays 0.
  if (fSoort == 0 && fLoc) fSoort = MiniSoort(fLoc->LocatieType(), false);
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("mini");
  // A navy strip; the title bar carries the caption and no buttons.
  setStyleSheet("QWidget#mini { background: #1a2f5a; border: 1px solid #0b1530; }");
  // This is the starting size only; MiniBijwerken may widen it on every refresh.
  setFixedSize(kBreedte, kHoogte);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(2);
  fImgClose = new QToolButton(this);
  fImgClose->setText(QString::fromUtf8("\u2715"));
  fImgClose->setAutoRaise(true);
  // The button is a square of 22 for a strip height of 26, filling the height left after the
  // 2-pixel margins on each side.
  fImgClose->setFixedSize(kHoogte - 4, kHoogte - 4);
  fImgClose->setStyleSheet("QToolButton { color: white; border: none; font-weight: bold; }");
  connect(fImgClose, &QToolButton::clicked, this, &QWidget::close);
  fEdit1 = Vak(this);
  fEdit2 = Vak(this);
  fEdit3 = Vak(this);
  lay->addWidget(fImgClose);
  // The stretch factors 4:6:5 share the strip's width between the state, level and third box.
  lay->addWidget(fEdit1, 4);
  lay->addWidget(fEdit2, 6);
  lay->addWidget(fEdit3, 5);

  // Each of the three sources calls MiniBijwerken on a change; the holder ends these subscriptions
  // when the window is destroyed.
  fAbonnementen.Verbind(fLoc, MaakCallback<&TformMini::MiniBijwerken>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TformMini::MiniBijwerken>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformMini::MiniBijwerken>(this));
  // Fills the boxes at once, so they are not empty until the first timer tick a second later.
  MiniBijwerken();
  fTimer.setInterval(1000);
  connect(&fTimer, &QTimer::timeout, this, &TformMini::MiniBijwerken);
  fTimer.start();
}

TformMini::~TformMini() {
  fTimer.stop();
}

// With no callback given, a default TDroogvalStand is used.
TDroogvalStand TformMini::Droogval() const { return fDroogval ? fDroogval() : TDroogvalStand{}; }

void TformMini::ZetTitel() {
  setWindowTitle(QString::fromStdString(MiniTitel(fLoc ? fLoc->LocatieNaam() : "", fSoort, Droogval())));
}

void TformMini::MiniBijwerken() {
  ZetTitel();
  // Without a location only the title is set and the boxes keep their text.
  if (!fLoc) return;
  const TMiniRegel r = BouwMiniRegel(*fLoc, fSoort, NuUtc(), Droogval());
  fEdit1->setText(QString::fromStdString(r.Stand));
  fEdit2->setText(QString::fromStdString(r.Niveau));
  fEdit3->setText(QString::fromStdString(r.Derde));
  // The strip is 459 wide unless its texts need more (a long reference name with a surge).
  setFixedSize(std::max(kBreedte, layout()->sizeHint().width()), kHoogte);
}

QString TformMini::Edit1() const { return fEdit1->text(); }
QString TformMini::Edit2() const { return fEdit2->text(); }
QString TformMini::Edit3() const { return fEdit3->text(); }

void TformMini::ToonModaal() {
  QEventLoop lus;
  // The loop quits on gesloten, which closeEvent emits, so a close by the button or by the window
  // system both end ToonModaal.
  connect(this, &TformMini::gesloten, &lus, &QEventLoop::quit);
  show();
  raise();
  lus.exec();
}

void TformMini::closeEvent(QCloseEvent* e) {
  // The timer stops before the base handler runs, so no refresh follows the close.
  fTimer.stop();
  QWidget::closeEvent(e);
  // Emitted after the base class has handled the event, so ToonModaal returns only once the close
  // has been processed.
  emit gesloten();
}

}  // namespace kelvaro
