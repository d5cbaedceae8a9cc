/*
 * Shows the drying-out graph for the current location and time scale together with four edit
 * fields, and keeps the two in step in both directions. A user edit goes through the field's
 * change handler to a setter on the graph. The graph recomputes and calls back UpdateControls,
 * which writes all four fields with their signals blocked so nothing loops back. Typed text is
 * applied only when typing ends; a child timer on each field tracks this, and WordtGetypt checks
 * it before a field is overwritten. The layout follows the widget's size unless ZetIndeling fixes
 * it, and the boat settings are checked again each time the screen is shown.
 */
#include "screens/form_DryingOut.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <cmath>

#include "core/svc_utilities.h"
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr double kSpinMinuut = TDryingOutGraph::kEenMinuut;
// Four hours as a fraction of a day (240 / 1440), used as the cap on the time dry.
constexpr double kVierUur = 0.16666666666666666;
constexpr int kItemHoogte = 32;
constexpr int kControlBreedte = 100;
constexpr int kPaneelHoogte = 132;
constexpr int kLijstBreedte = 346;
constexpr int kTypPauzeMs = 1200;  // a pause in typing this long ends it

// The user is typing in the field: what the program writes would overwrite the typing.
bool WordtGetypt(const QAbstractSpinBox* veld) {
  // The timer is the child that the constructor gives this name. It runs from a text edit until
  // editingFinished stops it or its timeout applies the text. A field without such a timer counts
  // as not being typed in.
  const auto* pauze = veld->findChild<QTimer*>(QStringLiteral("typpauze"));
  return pauze && pauze->isActive();
}

// Converts a day-fraction date-time to a time of day, rounded to the minute. Only the fractional
// part counts, so 45000.5 and 0.5 both give 720 minutes, 12:00, and -0.25 gives 0.75, 18:00.
QTime TijdVan(TDateTime dagdeel) {
  const double f = dagdeel - std::floor(dagdeel);
  int minuten = static_cast<int>(std::lround(f * 1440.0));
  // Rounding can reach a full day: 0.9999 gives 1439.86, which rounds to 1440, i.e. hour 24 and an
  // invalid QTime. It is therefore held at 23:59.
  if (minuten >= 1440) minuten = 1439;
  return QTime(minuten / 60, minuten % 60);
}

// The inverse at minute precision: 09:30 gives 570 / 1440 = 0.3958, and seconds are dropped.
double DagdeelVan(const QTime& t) { return (t.hour() * 60 + t.minute()) / 1440.0; }

template <class C>
void Vorm(C* c) {
  // Each field is four pixels lower than a list row, so it fits in the row's minimum height of
  // kItemHoogte - 2.
  c->setFixedSize(kControlBreedte, kItemHoogte - 4);
  c->setAlignment(Qt::AlignCenter);
  QFont f = c->font();
  f.setPointSize(13);
  c->setFont(f);
}

}  // namespace

TFormDryingOut::TFormDryingOut(QWidget* parent) : QWidget(parent), fLoc(HuidigeLocatie()), fTs(TijdSchaal()) {
  setContentsMargins(4, 0, 4, 0);
  if (TUISettings* s = UISettings()) {
    fDiepgang = s->Draught();
    fKielspeling = s->KeelClearance();
  }
  // The graph is created here and handed to the graph widget, which owns it from then on; fGraph
  // keeps a plain pointer for the handlers.
  auto graph = std::make_unique<TDryingOutGraph>(fLoc, fTs, UISettings(), nullptr);
  fGraph = graph.get();
  fGraphWidget = new TGraphWidget(this, fLoc, fTs, std::move(graph));
  fGraphWidget->setContentsMargins(4, 0, 4, 0);
  // The graph requests repaints through this callback; the destructor clears it again.
  fGraph->SetHerteken([w = fGraphWidget] { w->update(); });

  // The edit list: four items, a caption and a control each.
  pnlEdit = new QWidget(this);
  lbxEdit = new QWidget(pnlEdit);
  auto* rooster = new QGridLayout(lbxEdit);
  rooster->setContentsMargins(4, 2, 4, 2);
  rooster->setVerticalSpacing(1);
  lblTijdstipVast = new QLabel(lbxEdit);
  lblDroogvalduur = new QLabel(lbxEdit);
  lblActualDepth = new QLabel(lbxEdit);
  lblGetijLater = new QLabel(lbxEdit);
  edtTime = new QTimeEdit(lbxEdit);
  edtTime->setDisplayFormat("HH:mm");
  edtDroogvalduur = new QTimeEdit(lbxEdit);
  edtDroogvalduur->setDisplayFormat("H:mm");
  edtActualDepth = new QSpinBox(lbxEdit);
  edtActualDepth->setRange(0, 500);
  edtActualDepth->setSingleStep(5);
  spbGetijLater = new QSpinBox(lbxEdit);
  spbGetijLater->setRange(-120, 120);
  spbGetijLater->setSingleStep(5);
  Vorm(edtTime);
  Vorm(edtDroogvalduur);
  Vorm(edtActualDepth);
  Vorm(spbGetijLater);
  QLabel* captions[] = {lblTijdstipVast, lblDroogvalduur, lblActualDepth, lblGetijLater};
  QWidget* controls[] = {edtTime, edtDroogvalduur, edtActualDepth, spbGetijLater};
  // One grid row per item: the caption on the left, wrapping and taking the stretch, and the
  // control on the right.
  for (int i = 0; i < 4; ++i) {
    captions[i]->setWordWrap(true);
    rooster->addWidget(captions[i], i, 0);
    rooster->addWidget(controls[i], i, 1, Qt::AlignRight);
    rooster->setRowMinimumHeight(i, kItemHoogte - 2);
  }
  rooster->setColumnStretch(0, 1);
  // A typed value is applied when the typing is done — Enter, the focus leaving, or a short
  // pause — never per keystroke: a half-typed 150 is not 1 rounded to 0, nor is a
  // half-typed 09:30 written back over the rest of the typing. The arrows and the wheel
  // still apply each step at once.
  QAbstractSpinBox* velden[] = {edtTime, edtDroogvalduur, edtActualDepth, spbGetijLater};
  for (QAbstractSpinBox* veld : velden) {
    veld->setKeyboardTracking(false);
    // The pause timer is parented to its field, so WordtGetypt can find it by name with findChild.
    auto* pauze = new QTimer(veld);
    pauze->setSingleShot(true);
    pauze->setInterval(kTypPauzeMs);
    pauze->setObjectName(QStringLiteral("typpauze"));
    // On timeout the text is interpreted as if typing had ended, which applies the typed value.
    connect(pauze, &QTimer::timeout, veld, [veld] { veld->interpretText(); });
    auto* regel = veld->findChild<QLineEdit*>();
    // Only textEdited, which comes from user edits and not from setValue, restarts the pause, so
    // each keystroke postpones the apply by another kTypPauzeMs.
    if (regel) connect(regel, &QLineEdit::textEdited, pauze, qOverload<>(&QTimer::start));
    // Enter or focus loss applies the value itself, so the pending pause is dropped.
    connect(veld, &QAbstractSpinBox::editingFinished, pauze, &QTimer::stop);
  }
  // Each control reaches the graph only through its handler below; program writes are blocked and
  // never arrive here.
  connect(edtTime, &QTimeEdit::timeChanged, this, [this] { edtTimeChange(); });
  connect(edtDroogvalduur, &QTimeEdit::timeChanged, this, [this] { edtDroogvalduurChange(); });
  connect(edtActualDepth, &QSpinBox::valueChanged, this, [this] { edtActualDepthChange(); });
  connect(spbGetijLater, &QSpinBox::valueChanged, this, [this] { spbGetijLaterChange(); });

  fPaneel = new QBoxLayout(QBoxLayout::TopToBottom, pnlEdit);
  fPaneel->setContentsMargins(0, 0, 0, 0);
  fHoofd = new QBoxLayout(QBoxLayout::LeftToRight, this);
  fHoofd->setContentsMargins(4, 0, 4, 0);
  fHoofd->setSpacing(4);
  fHoofd->addWidget(fGraphWidget, 1);
  fHoofd->addWidget(pnlEdit, 0);

  {
    // Set with signals blocked, so this start value does not move the graph's analysis time.
    const QSignalBlocker b(edtTime);
    edtTime->setTime(TijdVan(NuUtc()));
  }
  // Installed before the setters below, so any recomputation they cause reaches UpdateControls;
  // the explicit call after them fills the controls in either case.
  fGraph->SetUpdateControls([this] { UpdateControls(); });
  fGraph->SetGetijLater(0);
  fGraph->SetActualDepth(fDiepgang);  // the boat just touches now
  UpdateControls();
  ZetTeksten();
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TFormDryingOut::ZetTeksten>(this));
  PasIndelingToe();
}

TFormDryingOut::~TFormDryingOut() {
  // The graph belongs to the graph widget, a child that is destroyed only after this body has run.
  // Clearing its callbacks keeps it from reaching this form while the form is being torn down.
  if (fGraph) {
    fGraph->SetUpdateControls(nullptr);
    fGraph->SetHerteken(nullptr);
  }
}

void TFormDryingOut::UpdateControls() {
  if (!fGraph || !edtTime) return;
  // Blocking all four keeps these writes from running the change handlers, which would push the
  // values back into the graph and recompute again.
  const QSignalBlocker b1(edtTime), b2(edtDroogvalduur), b3(edtActualDepth), b4(spbGetijLater);
  if (!WordtGetypt(spbGetijLater))
    spbGetijLater->setValue(static_cast<int>(std::lround(fGraph->GetijLater() / kSpinMinuut)));
  // The analysis time is converted to local time, and TijdVan keeps only its time of day.
  if (!WordtGetypt(edtTime)) edtTime->setTime(TijdVan(LokaalOpMinuut(fGraph->AnalyseTime())));
  if (!WordtGetypt(edtDroogvalduur)) edtDroogvalduur->setTime(TijdVan(fGraph->Duration()));
  if (!WordtGetypt(edtActualDepth)) edtActualDepth->setValue(fGraph->ActualDepth());
}

void TFormDryingOut::ZetTeksten() {
  const TTeksten& tk = Teksten();
  lblTijdstipVast->setText(QString::fromStdString(tk.TijdstipVastzettenLoskomen));
  lblDroogvalduur->setText(QString::fromStdString(tk.Droogvalduur));
  lblActualDepth->setText(QString::fromStdString(tk.HuidigeWaterdiepte));
  lblGetijLater->setText(QString::fromStdString(tk.GetijMinutenLaterEerder));
  if (fGraphWidget) fGraphWidget->update();
}

// The settings announce a keel-clearance change (the graph recomputes then) but not a
// draught change: the screen looks again whenever it is shown.
void TFormDryingOut::ControleerBoot() {
  TUISettings* s = UISettings();
  if (!s || !fGraph) return;
  // When neither value changed the graph is not refilled; only a change in draught or keel
  // clearance leads to VulGegevens.
  if (s->Draught() == fDiepgang && s->KeelClearance() == fKielspeling) return;
  fDiepgang = s->Draught();
  fKielspeling = s->KeelClearance();
  fGraph->VulGegevens();
}

// A time of day belongs to the local day of the window's centre.
void TFormDryingOut::edtTimeChange() {
  if (!fGraph || !fTs) return;
  // Takes the local day of the window's centre. For example, a centre at local 45000.9 with an
  // entry of 06:00 gives 45000.25 local, which is then converted back to UTC.
  const double dag = std::floor(UtcNaarLokaal(fTs->MidScale()));
  // Editing a time or a duration turns off the drawing of the entered water depth; the depth
  // handler turns it back on.
  fGraph->TekenenWaterdiepte = false;
  fGraph->SetAnalyseTime(LokaalNaarUtc(dag + DagdeelVan(edtTime->time())));
}

void TFormDryingOut::edtDroogvalduurChange() {
  if (!fGraph) return;
  double v = DagdeelVan(edtDroogvalduur->time());
  // A duration above four hours is cut to four. The field is rewritten silently so this handler
  // does not run a second time.
  if (v > kVierUur) {
    v = kVierUur;
    const QSignalBlocker b(edtDroogvalduur);
    edtDroogvalduur->setTime(TijdVan(v));
  }
  fGraph->TekenenWaterdiepte = false;
  fGraph->SetDuration(v);
}

void TFormDryingOut::edtActualDepthChange() {
  if (!fGraph) return;
  const TDateTime nu = fGraph->Nu();
  // A depth is measured now, so when now lies outside the window the window is re-centred on now.
  if (fTs && !fTs->IsInScale(nu)) fTs->SetMidScale(nu);
  const int stap = edtActualDepth->singleStep();
  // Typed values snap to the step: 148 with a step of 5 gives 29.6, which rounds to 30, so 150.
  const int v = static_cast<int>(std::lround(edtActualDepth->value() / double(stap))) * stap;
  if (v != edtActualDepth->value()) {
    const QSignalBlocker b(edtActualDepth);
    edtActualDepth->setValue(v);
  }
  fGraph->TekenenWaterdiepte = true;
  fGraph->SetActualDepth(v);
}

void TFormDryingOut::spbGetijLaterChange() {
  if (!fGraph) return;
  // The spin box counts kSpinMinuut units and the graph takes their product; for example, -30
  // gives -30 × kSpinMinuut.
  fGraph->SetGetijLater(spbGetijLater->value() * kSpinMinuut);
}

// ---------------------------------------------------------------------------------------
// Layout

void TFormDryingOut::ZetIndeling(TIndeling indeling) {
  // From now on the size no longer chooses the layout.
  fIndelingVast = true;
  fIndeling = indeling;
  PasIndelingToe();
}

void TFormDryingOut::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PasIndelingToe();
}

void TFormDryingOut::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ControleerBoot();  // a draught change is not announced
}

void TFormDryingOut::PasIndelingToe() {
  if (!fIndelingVast) {
    // For example, 500 × 400 is wide but narrower than 560, so it gets inKleinLandschap, which
    // hides the panel; 800 × 600 gives inLandschap.
    const bool breed = width() > height();
    const bool klein = width() < 560 || height() < 360;
    fIndeling = breed ? (klein ? inKleinLandschap : inLandschap) : (klein ? inKleinPortret : inPortret);
  }
  while (fPaneel->count() > 0) delete fPaneel->takeAt(0);
  switch (fIndeling) {
    // Wide windows too: the fields below the graph, which takes the whole width (a column
    // beside it stood mostly empty).
    case inLandschap:
    case inPortret:
      pnlEdit->show();
      // Both full layouts put the graph above the panel. The panel has a fixed height and the full
      // width, with the list centred between two equal stretches.
      fHoofd->setDirection(QBoxLayout::TopToBottom);
      pnlEdit->setFixedHeight(kPaneelHoogte);
      pnlEdit->setMinimumWidth(0);
      pnlEdit->setMaximumWidth(QWIDGETSIZE_MAX);
      lbxEdit->setFixedSize(kLijstBreedte, kPaneelHoogte);
      fPaneel->setDirection(QBoxLayout::LeftToRight);
      fPaneel->addStretch(1);
      fPaneel->addWidget(lbxEdit);
      fPaneel->addStretch(1);
      break;
    // In the small layouts the graph is shown alone.
    default:
      pnlEdit->hide();
      break;
  }
}

}  // namespace kelvaro
