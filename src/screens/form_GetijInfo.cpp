/*
 * Shows the tide curve, a spring/neap text line below it and the tide table, all on the
 * program-wide location and time scale. Subscriptions drive the refreshes. A location change moves
 * the level line and relabels the spring line, a time-scale change relabels that line, and a
 * language change relabels and redoes the layout. FormResized places every panel by hand according
 * to the layout kind, which the main window may fix and which otherwise comes from the screen's
 * own size.
 */
#include "screens/form_GetijInfo.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "core/svc_utilities.h"
#include "graphs/graph_kinds.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "screens/form_DatePicker.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "screens/tidal_table_view.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr int kMargeGrafiek = 4;     // left and right of the graph
constexpr int kHoogteSpring = 34;
constexpr int kBreedteTabelPaneel = 348;
constexpr int kMargeTabel = 8;       // left and right of the table panel

}  // namespace

TformGetijInfo::TformGetijInfo(QWidget* parent) : QWidget(parent) {
  setObjectName("FormTidalInfo");
  fPnlMain = new QWidget(this);
  fPnlMain->setObjectName("pnlMain");
  // The graph widget gets no location or time scale of its own. Its graph comes from MaakGrafiek
  // with the tide-curve kind, which the cast in TidalCurveGraph relies on.
  fGrafiek = new TGraphWidget(fPnlMain, nullptr, nullptr, MaakGrafiek(gtGetijKromme));
  fGrafiek->setObjectName("rectTidalGraph");
  fPnlSpring = new QWidget(fPnlMain);
  fPnlSpring->setObjectName("pnlSpring");
  fLblSpring = new QLabel(fPnlSpring);
  fLblSpring->setObjectName("lblSpring");
  fLblSpring->setAlignment(Qt::AlignCenter);
  fPnlTabel = new QWidget(fPnlMain);
  fPnlTabel->setObjectName("pnlTidalGrid");
  fTabel = new TTidalTableView(fPnlTabel);

  // ZetSpring listens to both the location and the time scale, because its text depends on the
  // location and on the window's centre.
  fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TformGetijInfo::NiveauNu>(this));
  fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TformGetijInfo::ZetSpring>(this));
  fAbonnementen.Verbind(TijdSchaal(), MaakCallback<&TformGetijInfo::ZetSpring>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformGetijInfo::ZetTeksten>(this));
  ZetSpring();
  FormResized();
}

TformGetijInfo::~TformGetijInfo() = default;

TTidalCurveGraph& TformGetijInfo::TidalCurveGraph() const {
  // Valid only because the constructor built a tide-curve graph for this widget.
  return static_cast<TTidalCurveGraph&>(fGrafiek->Graph());
}

void TformGetijInfo::KoppelDatePicker(TformDatePicker* picker) {
  fPicker = picker;
  // Without a picker, the stored subscription is replaced by an empty one.
  fNuAbonnement = fPicker ? fPicker->NuButtonAbonnementen().Verbind(MaakCallback<&TformGetijInfo::NiveauNu>(this))
                          : TAbonnement{};
}

void TformGetijInfo::NiveauNu() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  const TUISettings* s = UISettings();
  // Where no level is known now, the line keeps its level.
  if (TidalCurveGraph().NiveauNu(*loc, NuUtc(), s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{})) fGrafiek->update();
}

QString TformGetijInfo::SpringTekst() const { return fLblSpring->text(); }

void TformGetijInfo::ZetSpring() {
  TLocatieInfo* loc = HuidigeLocatie();
  TTimeScale* ts = TijdSchaal();
  // A missing location, time scale or location name empties the line instead of leaving an old
  // value.
  if (!loc || !ts || loc->LocatieNaam().empty()) {
    fLblSpring->clear();
    return;
  }
  // The text is taken at the window's centre, so moving the time scale changes it.
  fLblSpring->setText(QString::fromStdString(loc->DagenNaSpringtijStr(ts->MidScale())));
}

void TformGetijInfo::ZetTeksten() {
  ZetSpring();
  FormResized();  // the table's columns follow the texts
  fGrafiek->update();
}

void TformGetijInfo::ZetSchermIndeling(int indeling) {
  // Any value outside siPortret..siKleinLandschap falls back to -1, so the layout follows the
  // size.
  fIndeling = indeling >= siPortret && indeling <= siKleinLandschap ? indeling : -1;
  FormResized();
}

int TformGetijInfo::Indeling() const {
  if (fIndeling >= 0) return fIndeling;
  // The main window's rule, on the screen's own size.
  const int w = width(), h = height();
  // For example, 800 × 500 is landscape because 800 ≥ max(700, 650). 600 × 900 is not, and since
  // 900 > 600 it is portrait. 600 × 500 gives the small portrait.
  if (w >= std::max(700.0, 1.3 * h)) return w > 358 ? siLandschap : siKleinLandschap;
  return w > 358 && h > 600 ? siPortret : siKleinPortret;
}

void TformGetijInfo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResized();
}

void TformGetijInfo::FormResized() {
  // The main panel fills the whole screen, and all other geometry is relative to it.
  fPnlMain->setGeometry(rect());
  const int W = fPnlMain->width(), H = fPnlMain->height();
  const int indeling = Indeling();
  int grafiekB = W, grafiekH = H - kHoogteSpring;
  fPnlTabel->setVisible(indeling == siPortret || indeling == siLandschap);
  if (indeling == siPortret) {
    // For example, with H = 900 the table takes the bottom 300, the graph gets 900 − 300 − 34 =
    // 566, and the spring line sits between them.
    const int th = H / 3;
    grafiekH = H - th - kHoogteSpring;
    fPnlTabel->setGeometry(kMargeTabel, H - th, std::max(0, W - 2 * kMargeTabel), th);
  } else if (indeling == siLandschap) {
    // For example, with W = 1000 the graph keeps 652 and the table starts at 660, 332 wide after
    // its margins.
    grafiekB = std::max(0, W - kBreedteTabelPaneel);
    fPnlTabel->setGeometry(grafiekB + kMargeTabel, 0, std::max(0, kBreedteTabelPaneel - 2 * kMargeTabel), H);
  }
  grafiekH = std::max(0, grafiekH);
  fGrafiek->setGeometry(kMargeGrafiek, 0, std::max(0, grafiekB - 2 * kMargeGrafiek), grafiekH);
  fPnlSpring->setGeometry(0, grafiekH, grafiekB, kHoogteSpring);
  fLblSpring->setGeometry(fPnlSpring->rect());
  // The table centred in its panel, as wide as its columns.
  if (!fPnlTabel->isHidden()) {
    const int pb = fPnlTabel->width();
    // The table width is capped at the panel's width, then the table is centred by halving the
    // leftover space.
    const int b = std::min(fTabel->PasInBreedte(pb), pb);
    fTabel->setGeometry((pb - b) / 2, 0, b, fPnlTabel->height());
  }
}

}  // namespace kelvaro
