/*
 * Implements the route planner window and the widget that draws its plan. The constructor lays out
 * the controls in a scroll area next to (or below) TRouteGrafiekWidget and wires each edit to
 * Herbereken. Herbereken builds a TRouteVraag from the three parallel vectors fIds, fLegs and
 * fVerblijf plus the speed and period, plans it on the screen's own location object fWerk, and
 * refills the waypoint list, the departure windows, the map route and the picture. ToonVertrek
 * then shows arrivals and margins for the chosen departure minute fGekozen, which KiesVertrek
 * changes without replanning. fStil is raised while the program writes into edits, so their change
 * signals do not feed back into PuntGewijzigd or Herbereken.
 */
#include "screens/form_Route.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTreeWidget>
#include <cmath>

#include "core/datetime.h"
#include "core/svc_getallen.h"
#include "core/svc_meldingen.h"
#include "core/svc_tijden.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "graphs/route_kaart.h"
#include "render/qt_scene_painter.h"
#include "screens/form_Selectie.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// The control column is fixed to this width when the window is at least kBreedVanaf wide (see
// resizeEvent).
constexpr int kBedieningBreedte = 340;
constexpr int kBreedVanaf = 760;  // narrower: the controls below the picture

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Rounds the UTC value to the nearest minute before converting it to local time, so 12:34:40 reads
// as 12:35 instead of being cut to 12:34; TDateTime counts in days, hence 1440.
std::string Tijd(TDateTime utc, const char* formaat = "dd-mm hh:nn") {
  return FormatDatumTijd(formaat, UtcNaarLokaal(std::round(utc * 1440.0) / 1440.0));
}

// Converts UTC to the local date and time for the edit, to the minute; seconds are dropped.
QDateTime NaarQ(TDateTime utc) {
  const DatumTijd d = DecodeDateTime(UtcNaarLokaal(utc));
  return QDateTime(QDate(d.jaar, d.maand, d.dag), QTime(d.uur, d.minuut));
}

// Reads the edit as local time and converts it back to UTC; seconds are ignored.
TDateTime VanQ(const QDateTime& q) {
  const QDate d = q.date();
  const QTime t = q.time();
  return LokaalNaarUtc(EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute()));
}

// Any passage state other than Ja or Nee, including unknown, gets the unknown text.
std::string StaatTekst(TPassage s) {
  const TTeksten& tk = Teksten();
  switch (s) {
    case TPassage::Ja: return tk.RouteDoorvaarbaar;
    case TPassage::Nee: return tk.RouteNietDoorvaarbaar;
    default: return tk.RouteOnbekend;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The picture

TRouteGrafiekWidget::TRouteGrafiekWidget(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 160);
  setCursor(Qt::CrossCursor);
}

void TRouteGrafiekWidget::ZetInvoer(const TRouteGrafiekInvoer& in) {
  fInvoer = in;
  update();
}

// The same scene is used for painting, export and print, so all three look alike apart from size.
TScene TRouteGrafiekWidget::BouwScene(float W, float H) const {
  const TQtTekstMaat maat;
  return BouwRouteScene(fInvoer, W, H, maat);
}

void TRouteGrafiekWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  TekenScene(p, BouwScene(static_cast<float>(width()), static_cast<float>(height())));
}

// Maps the pointer's x to a departure minute; a negative result, for a point off the departure
// axis, is ignored.
void TRouteGrafiekWidget::mousePressEvent(QMouseEvent* e) {
  const TQtTekstMaat maat;
  const int32_t k = RouteVertrekBijX(fInvoer, static_cast<float>(width()), static_cast<float>(e->position().x()), maat);
  if (k >= 0) emit vertrekGekozen(k);
}

void TRouteGrafiekWidget::mouseMoveEvent(QMouseEvent* e) {
  // A drag with the left button repeats the press, so the chosen departure follows the pointer.
  if (e->buttons() & Qt::LeftButton) mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------
// The screen

TformRoute::TformRoute(QWidget* parent) : QWidget(parent) {
  // Toon looks the window up by this name, so it must not change.
  setObjectName(QStringLiteral("formRoute"));
  auto* bediening = new QWidget;
  auto* kolom = new QVBoxLayout(bediening);
  kolom->setContentsMargins(4, 4, 4, 4);

  auto* rij = new QHBoxLayout;
  fOpgeslagen = new QComboBox(bediening);
  // Editable so a new name can be typed for Bewaar and VerwijderRoute.
  fOpgeslagen->setEditable(true);
  fOpgeslagen->setObjectName(QStringLiteral("cbRoutes"));
  fBewaar = new QPushButton(bediening);
  fVerwijderRoute = new QPushButton(bediening);
  rij->addWidget(fOpgeslagen, 1);
  rij->addWidget(fBewaar);
  kolom->addLayout(rij);
  kolom->addWidget(fVerwijderRoute, 0, Qt::AlignRight);

  rij = new QHBoxLayout;
  fLocaties = new QComboBox(bediening);
  fLocaties->setEditable(true);
  // Typed text only serves to find an existing location; it is never added as an item.
  fLocaties->setInsertPolicy(QComboBox::NoInsert);
  fToevoegen = new QPushButton(bediening);
  rij->addWidget(fLocaties, 1);
  rij->addWidget(fToevoegen);
  kolom->addLayout(rij);
  fGekozenToevoegen = new QPushButton(bediening);
  kolom->addWidget(fGekozenToevoegen);

  fPunten = new QListWidget(bediening);
  fPunten->setObjectName(QStringLiteral("lbRoutePunten"));
  fPunten->setMinimumHeight(110);
  kolom->addWidget(fPunten, 1);
  rij = new QHBoxLayout;
  fOmhoog = new QPushButton(bediening);
  fOmlaag = new QPushButton(bediening);
  fWeg = new QPushButton(bediening);
  rij->addWidget(fOmhoog);
  rij->addWidget(fOmlaag);
  rij->addWidget(fWeg);
  kolom->addLayout(rij);

  auto* form = new QFormLayout;
  fLblLeg = new QLabel(bediening);
  fLeg = new QDoubleSpinBox(bediening);
  // At 0 the box shows the special text set in ZetTeksten, and a leg of 0 is planned from the
  // chart.
  fLeg->setRange(0, kMaxRouteLeg);
  fLeg->setDecimals(1);
  fLeg->setSingleStep(0.5);
  fLblVerblijf = new QLabel(bediening);
  fVerblijfEdit = new QSpinBox(bediening);
  fVerblijfEdit->setRange(0, kMaxRouteVerblijf);
  fVerblijfEdit->setSingleStep(15);
  fLblSnelheid = new QLabel(bediening);
  fSnelheid = new QDoubleSpinBox(bediening);
  // The speed cannot go below 0.5.
  fSnelheid->setRange(0.5, kMaxRouteSnelheid);
  fSnelheid->setDecimals(1);
  fSnelheid->setSingleStep(0.5);
  fSnelheid->setValue(5);
  fLblVan = new QLabel(bediening);
  fVan = new QDateTimeEdit(bediening);
  fVan->setDisplayFormat(QStringLiteral("dd-MM-yyyy HH:mm"));
  fVan->setCalendarPopup(true);
  fLblDagen = new QLabel(bediening);
  fDagen = new QSpinBox(bediening);
  fDagen->setRange(1, 31);
  fDagen->setValue(2);
  form->addRow(fLblLeg, fLeg);
  form->addRow(fLblVerblijf, fVerblijfEdit);
  form->addRow(fLblSnelheid, fSnelheid);
  form->addRow(fLblVan, fVan);
  form->addRow(fLblDagen, fDagen);
  kolom->addLayout(form);

  fLblVensters = new QLabel(bediening);
  QFont vet = fLblVensters->font();
  vet.setBold(true);
  fLblVensters->setFont(vet);
  kolom->addWidget(fLblVensters);
  fVensters = new QListWidget(bediening);
  fVensters->setObjectName(QStringLiteral("lbRouteVensters"));
  fVensters->setMinimumHeight(80);
  kolom->addWidget(fVensters, 1);
  fLblVertrek = new QLabel(bediening);
  fLblVertrek->setFont(vet);
  kolom->addWidget(fLblVertrek);
  fAankomsten = new QTreeWidget(bediening);
  fAankomsten->setRootIsDecorated(false);
  fAankomsten->setColumnCount(3);
  fAankomsten->setMinimumHeight(110);
  fAankomsten->header()->setStretchLastSection(true);
  kolom->addWidget(fAankomsten, 1);
  rij = new QHBoxLayout;
  fExporteer = new QPushButton(bediening);
  fAfdruk = new QPushButton(bediening);
  rij->addWidget(fExporteer);
  rij->addWidget(fAfdruk);
  kolom->addLayout(rij);
  fStatus = new QLabel(bediening);
  fStatus->setWordWrap(true);
  kolom->addWidget(fStatus);

  // The controls scroll, so they still fit when resizeEvent gives them only half the height.
  fBedieningScroll = new QScrollArea(this);
  fBedieningScroll->setWidget(bediening);
  fBedieningScroll->setWidgetResizable(true);
  fBedieningScroll->setFrameShape(QFrame::NoFrame);
  fGrafiek = new TRouteGrafiekWidget(this);
  fHoofd = new QBoxLayout(QBoxLayout::LeftToRight, this);
  fHoofd->setContentsMargins(4, 4, 4, 4);
  fHoofd->addWidget(fBedieningScroll, 0);
  fHoofd->addWidget(fGrafiek, 1);

  // The period: from the coming whole hour, two days.
  ZetPeriode(std::ceil(NuUtc() * 24 - 1e-9) / 24, 2);

  // Adds only a location whose name matches the typed text exactly; the item data carries its ID.
  // Nothing happens when no name matches.
  connect(fToevoegen, &QPushButton::clicked, this, [this] {
    const int i = fLocaties->findText(fLocaties->currentText());
    if (i >= 0) VoegPuntToe(fLocaties->itemData(i).toString().toStdString());
  });
  connect(fGekozenToevoegen, &QPushButton::clicked, this, [this] {
    // Adds the location chosen on the selection screen, if there is one with an ID.
    if (TLocatieInfo* loc = HuidigeLocatie(); loc && !loc->LocatieID().empty()) VoegPuntToe(loc->LocatieID());
  });
  // Selecting a row loads that waypoint's leg and stay into the edits.
  connect(fPunten, &QListWidget::currentRowChanged, this, [this] { ToonPunt(); });
  connect(fOmhoog, &QPushButton::clicked, this, [this] { Verplaats(-1); });
  connect(fOmlaag, &QPushButton::clicked, this, [this] { Verplaats(1); });
  // Removes the same index from all three vectors to keep them parallel. The new first waypoint's
  // leg is reset to 0 because no leg leads to it.
  connect(fWeg, &QPushButton::clicked, this, [this] {
    const int r = fPunten->currentRow();
    if (r < 0 || r >= static_cast<int>(fIds.size())) return;
    fIds.erase(fIds.begin() + r);
    fLegs.erase(fLegs.begin() + r);
    fVerblijf.erase(fVerblijf.begin() + r);
    if (!fLegs.empty()) fLegs[0] = 0;
    Herbereken();
  });
  // These pass through PuntGewijzigd, which ignores values the program writes itself.
  connect(fLeg, &QDoubleSpinBox::valueChanged, this, [this] { PuntGewijzigd(); });
  connect(fVerblijfEdit, &QSpinBox::valueChanged, this, [this] { PuntGewijzigd(); });
  // Speed, start and days replan, except while ZetRoute or ZetPeriode set them under fStil.
  connect(fSnelheid, &QDoubleSpinBox::valueChanged, this, [this] { if (!fStil) Herbereken(); });
  connect(fVan, &QDateTimeEdit::dateTimeChanged, this, [this] { if (!fStil) Herbereken(); });
  connect(fDagen, &QSpinBox::valueChanged, this, [this] { if (!fStil) Herbereken(); });
  // Choosing a window selects its best departure. The extra "no window" row lies past the end of
  // Vensters and is ignored.
  connect(fVensters, &QListWidget::currentRowChanged, this, [this](int r) {
    if (!fStil && r >= 0 && r < static_cast<int>(fPlan.Vensters.size())) KiesVertrek(fPlan.Vensters[static_cast<size_t>(r)].Beste);
  });
  connect(fGrafiek, &TRouteGrafiekWidget::vertrekGekozen, this, [this](int k) { KiesVertrek(k); });
  connect(fBewaar, &QPushButton::clicked, this, [this] { Bewaar(); });
  // Deletes by the typed name, then reloads the list, which keeps the typed text.
  connect(fVerwijderRoute, &QPushButton::clicked, this, [this] {
    VerwijderRoute(fOpgeslagen->currentText().trimmed().toStdString());
    VulOpgeslagen();
  });
  // activated fires only on a user choice, so refilling the list does not load a route.
  connect(fOpgeslagen, &QComboBox::activated, this, [this](int i) { LaadOpgeslagen(i); });
  connect(fExporteer, &QPushButton::clicked, this, [this] { ExporterenVragen(); });
  connect(fAfdruk, &QPushButton::clicked, this, [this] { Afdrukken(); });

  // A settings change replans; a language change resets the texts, and ZetTeksten replans as well.
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TformRoute::Herbereken>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformRoute::ZetTeksten>(this));
  VulLocaties();
  VulOpgeslagen();
  ZetTeksten();
}

// The route on the selection screen's map, and the map repainted.
static void ToonOpKaart(std::vector<TLatLon> punten) {
  ZetKaartRoute(std::move(punten));
  // The route is shared state set by ZetKaartRoute, so every map panel in the application is
  // repainted to show it.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* k = qobject_cast<TKaartPaneel*>(w)) k->update();
}

TformRoute::~TformRoute() {
  // Clears the route from the map when the window goes.
  ToonOpKaart({});
}

TformRoute* TformRoute::Toon(QWidget* eigenaar) {
  // Only a direct child with this name counts, so an owner has at most one route window. Without
  // an owner a new window is made on each call.
  TformRoute* r = eigenaar ? eigenaar->findChild<TformRoute*>(QStringLiteral("formRoute"), Qt::FindDirectChildrenOnly)
                           : nullptr;
  if (!r) {
    r = new TformRoute(eigenaar);
    // Qt::Window makes it a window of its own while it stays a child of the owner.
    r->setWindowFlag(Qt::Window);
    r->resize(1100, 700);
  }
  r->show();
  r->raise();
  r->activateWindow();
  return r;
}

QAction* TformRoute::MaakMenuActie(QMenu* menu, QWidget* eigenaar) {
  QAction* a = menu->addAction(Q(Teksten().RoutePlanner), eigenaar, [eigenaar] { Toon(eigenaar); });
  a->setObjectName(QStringLiteral("actRoute"));
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // The text follows the language for as long as the action lives.
  struct TTekstVolger : QObject {
    // A QPointer, so Zet does nothing once the action is gone.
    QPointer<QAction> actie;
    TAbonnement taal;
    // The follower is a child of the action, so it is deleted with it and its language
    // subscription ends then.
    explicit TTekstVolger(QAction* a)
        : QObject(a), actie(a), taal(TaalAbonnementen().Verbind(MaakCallback<&TTekstVolger::Zet>(this))) {}
    void Zet() {
      if (actie) actie->setText(Q(Teksten().RoutePlanner));
    }
  };
  // Ownership passes to the action through the QObject parent.
  new TTekstVolger(a);
  return a;
}

void TformRoute::ZetTeksten() {
  const TTeksten& tk = Teksten();
  setWindowTitle(Q(tk.RoutePlanner));
  fOpgeslagen->lineEdit()->setPlaceholderText(Q(tk.RouteNaam));
  fBewaar->setText(Q(tk.RouteBewaren));
  fVerwijderRoute->setText(Q(tk.RouteVerwijderen));
  fToevoegen->setText(Q(tk.RoutePuntToevoegen));
  fGekozenToevoegen->setText(Q(tk.RouteGekozenToevoegen));
  fOmhoog->setText(Q(tk.RouteOmhoog));
  fOmlaag->setText(Q(tk.RouteOmlaag));
  fWeg->setText(Q(tk.RoutePuntWeg));
  fLblLeg->setText(Q(tk.RouteLeg));
  fLeg->setSpecialValueText(Q(tk.RouteLegBerekend));
  fLblVerblijf->setText(Q(tk.RouteVerblijf));
  fLblSnelheid->setText(Q(tk.RouteSnelheid));
  fLblVan->setText(Q(tk.RouteVertrekVanaf));
  fLblDagen->setText(Q(tk.RouteDagen));
  fLblVensters->setText(Q(tk.RouteVensters));
  fAankomsten->setHeaderLabels({Q(tk.RoutePunt), Q(tk.RouteAankomst), Q(tk.RouteMarge)});
  fExporteer->setText(Q(tk.RouteExporteren));
  fAfdruk->setText(Q(tk.RouteAfdrukken));
  // Replans so the waypoint list, windows and picture also take the new language.
  Herbereken();
}

void TformRoute::VulLocaties() {
  fLocaties->clear();
  TLocatieInfo* loc = HuidigeLocatie();
  // fWerk is created here or in Herbereken, whichever runs first; its messages go to ToonUitkomst.
  if (!fWerk) {
    fWerk = std::make_unique<TLocatieInfo>(false, true);
    fWerk->SetMelder(ToonUitkomst);
  }
  // The names come from the program's current location object when there is one, otherwise from
  // fWerk.
  TLocatieInfo& bron = loc ? *loc : *fWerk;
  for (TKvObjectType soort : {otStation, otSublocatie, otOndiepte, otBrug}) {
    TObjectLijst lijst;
    bron.ObjectLijstAlphabetisch(lijst, soort);
    for (const TObjectInfo& o : lijst) fLocaties->addItem(Q(o.Naam), Q(o.ID));
  }
  // Sorts stations, sublocations, shallows and bridges together by name.
  fLocaties->model()->sort(0);
  // Nothing is preselected, so Toevoegen needs a typed name.
  fLocaties->setCurrentIndex(-1);
}

void TformRoute::VulOpgeslagen() {
  // The typed name is kept across the refill.
  const QString nu = fOpgeslagen->currentText();
  fOpgeslagen->clear();
  for (const std::string& n : RouteNamen()) fOpgeslagen->addItem(Q(n));
  fOpgeslagen->setEditText(nu);
}

void TformRoute::LaadOpgeslagen(int index) {
  TOpgeslagenRoute r;
  // An index below 0 or a route that cannot be read leaves the current route unchanged.
  if (index >= 0 && LeesRoute(fOpgeslagen->itemText(index).toStdString(), r)) ZetRoute(r);
}

void TformRoute::ZetRoute(const TOpgeslagenRoute& route) {
  // A saved route holds one leg per leg, so Legs[i-1] goes to waypoint i and fLegs[0] stays 0. For
  // A, B, C with Legs {12.5, 0}, fLegs becomes {0, 12.5, 0}. Missing entries stay 0 and surplus
  // ones are ignored.
  fIds = route.Punten;
  fLegs.assign(fIds.size(), 0);
  fVerblijf.assign(fIds.size(), 0);
  for (std::size_t i = 1; i < fIds.size() && i - 1 < route.Legs.size(); ++i) fLegs[i] = route.Legs[i - 1];
  for (std::size_t i = 0; i < fIds.size() && i < route.Verblijf.size(); ++i) fVerblijf[i] = route.Verblijf[i];
  // The speed is set under fStil so its change signal does not replan a half-loaded route;
  // Herbereken runs once at the end.
  fStil = true;
  fSnelheid->setValue(route.SnelheidKn);
  fStil = false;
  // With -1, Herbereken picks the best departure of the first window.
  fGekozen = -1;
  Herbereken();
}

TOpgeslagenRoute TformRoute::Route() const {
  TOpgeslagenRoute r;
  r.Punten = fIds;
  // The reverse of ZetRoute: fLegs[0] is left out, so n waypoints give n-1 legs.
  for (std::size_t i = 1; i < fIds.size(); ++i) r.Legs.push_back(fLegs[i]);
  r.Verblijf = fVerblijf;
  r.SnelheidKn = fSnelheid->value();
  return r;
}

void TformRoute::VoegPuntToe(const std::string& id) {
  // An empty ID, or a route already at kMaxRoutePunten, is ignored.
  if (id.empty() || fIds.size() >= static_cast<std::size_t>(kMaxRoutePunten)) return;
  fIds.push_back(id);
  fLegs.push_back(0);
  fVerblijf.push_back(0);
  Herbereken();
  // The new waypoint becomes the selection, so its edits show.
  fPunten->setCurrentRow(static_cast<int>(fIds.size()) - 1);
}

void TformRoute::ZetPeriode(TDateTime vanUtc, int dagen) {
  fStil = true;
  fVan->setDateTime(NaarQ(std::round(vanUtc * 1440.0) / 1440.0));
  fDagen->setValue(dagen);
  fStil = false;
  Herbereken();
}

void TformRoute::Verplaats(int richting) {
  const int r = fPunten->currentRow(), n = static_cast<int>(fIds.size());
  const int doel = r + richting;
  // A move past either end is ignored, for example moving the first row up.
  if (r < 0 || r >= n || doel < 0 || doel >= n) return;
  // Waypoints and stays swap; the legs do not.
  std::swap(fIds[static_cast<size_t>(r)], fIds[static_cast<size_t>(doel)]);
  std::swap(fVerblijf[static_cast<size_t>(r)], fVerblijf[static_cast<size_t>(doel)]);
  // Given legs belong to the fairway between two places: after a move they no longer
  // fit, so the legs around the moved waypoints follow the chart again.
  for (int i : {r, r + 1, doel, doel + 1})
    if (i > 0 && i < n) fLegs[static_cast<size_t>(i)] = 0;
  // With four waypoints and row 1 moved down, legs 1, 2 and 3 go back to 0, and leg 0 is skipped
  // by i > 0.
  Herbereken();
  fPunten->setCurrentRow(doel);
}

void TformRoute::PuntGewijzigd() {
  if (fStil) return;
  const int r = fPunten->currentRow();
  if (r < 0 || r >= static_cast<int>(fIds.size())) return;
  // The first waypoint has no leg, so its leg stays 0 whatever the edit holds.
  fLegs[static_cast<size_t>(r)] = r == 0 ? 0 : fLeg->value();
  fVerblijf[static_cast<size_t>(r)] = fVerblijfEdit->value();
  Herbereken();
}

void TformRoute::ToonPunt() {
  const int r = fPunten->currentRow();
  const bool geldig = r >= 0 && r < static_cast<int>(fIds.size());
  fStil = true;
  // The leg edit is disabled for the first waypoint and when nothing is selected.
  fLeg->setEnabled(geldig && r > 0);
  fVerblijfEdit->setEnabled(geldig);
  fLeg->setValue(geldig ? fLegs[static_cast<size_t>(r)] : 0);
  fVerblijfEdit->setValue(geldig ? fVerblijf[static_cast<size_t>(r)] : 0);
  fStil = false;
}

void TformRoute::Herbereken() {
  const TTeksten& tk = Teksten();
  const TUISettings* s = UISettings();
  if (!fWerk) {
    fWerk = std::make_unique<TLocatieInfo>(false, true);
    fWerk->SetMelder(ToonUitkomst);
  }
  // NAP is the default when there are no settings.
  fWerk->SetIsNAP(s ? s->PreferenceNAP() : true);

  TRouteVraag v;
  v.Punten = fIds;
  // Legs left at 0 go into the question as -1; for n waypoints there are n-1 entries.
  for (std::size_t i = 1; i < fIds.size(); ++i) v.Legs.push_back(fLegs[i] > 0 ? fLegs[i] : -1);
  v.Verblijf = fVerblijf;
  v.SnelheidKn = fSnelheid->value();
  v.Van = VanQ(fVan->dateTime());
  // TDateTime counts in days, so adding the day count gives the end of the period.
  v.Tot = v.Van + fDagen->value();
  if (s) {
    v.Boot = {s->Draught(), s->KeelClearance(), s->MastHeight(), s->MastClearance()};
    v.Soort = s->SoortGrafiek();
    v.Verhoging = s->IngesteldeVerhoging();
  }
  // Kept so ToonVertrek's RouteMarges uses the same question as fPlan.
  fVraag = v;
  // With fewer than two waypoints nothing is planned; the empty plan carries the "choose points"
  // text as its error.
  fPlan = fIds.size() >= 2 ? PlanRoute(*fWerk, v) : TRoutePlan{};
  if (fIds.size() < 2) fPlan.Fout = tk.RouteKiesPunten;

  // The waypoint list.
  const int rij = fPunten->currentRow();
  // The selected row was read beforehand and is restored after the refill.
  fStil = true;
  fPunten->clear();
  for (std::size_t i = 0; i < fIds.size(); ++i) {
    std::string t = std::to_string(i + 1) + ". ";
    // Names and leg distances appear only for a plan without error; otherwise the raw IDs are
    // listed.
    if (fPlan.Ok()) {
      const TRoutePuntUitkomst& u = fPlan.Punten[i];
      t += u.Naam;
      if (i > 0) {
        char b[48];
        std::snprintf(b, sizeof b, "  %.1f NM", u.LegNm);
        t += b;
      }
    } else {
      t += fIds[i];
    }
    fPunten->addItem(Q(t));
  }
  // Clamped to the new length: row 3 in a route now of two waypoints becomes row 1, and an empty
  // list gives -1.
  fPunten->setCurrentRow(std::min(rij, static_cast<int>(fIds.size()) - 1));
  fStil = false;
  // Called explicitly, so the edits match the restored row.
  ToonPunt();

  // The windows.
  fStil = true;
  // Filled under fStil, so row changes during the refill do not choose a departure.
  fVensters->clear();
  for (const TRouteVenster& w : fPlan.Vensters)
    fVensters->addItem(Q(Tijd(fPlan.Vertrek(w.Eerste)) + " \xE2\x80\x93 " + Tijd(fPlan.Vertrek(w.Laatste)) + "   (" +
                         tk.RouteBeste + " " + Tijd(fPlan.Vertrek(w.Beste), "hh:nn") + ")"));
  // A valid plan without any window gets a single explanatory row.
  if (fPlan.Ok() && fPlan.Vensters.empty()) fVensters->addItem(Q(tk.RouteGeenVenster));
  fStil = false;
  fStatus->setText(fPlan.Ok() ? QString() : Q(fPlan.Fout));

  // The user's choice survives a replan while it stays inside the period; otherwise the first
  // window's best minute is used, or minute 0 when there is none.
  if (!fPlan.Ok()) fGekozen = -1;
  else if (fGekozen < 0 || fGekozen >= fPlan.Minuten)
    fGekozen = fPlan.Vensters.empty() ? 0 : fPlan.Vensters.front().Beste;
  std::vector<TLatLon> kaart;
  for (const TRoutePuntUitkomst& u : fPlan.Punten) kaart.push_back(u.Positie);
  // The map shows the planned waypoint positions, and an empty route when planning failed.
  ToonOpKaart(std::move(kaart));
  TRouteGrafiekInvoer in;
  VulRouteGrafiek(in, fPlan);
  in.RouteTekst = tk.RouteTekst;
  in.VertrekTekst = tk.RouteVertrektijd;
  in.LeegTekst = fPlan.Ok() ? std::string() : fPlan.Fout;
  if (s) {
    in.Doorvaarbaar = s->PassingBarColor;
    in.Achtergrond = s->BackGroundColor;
    in.AsKleur = s->AxisColor;
    in.KeuzeKleur = s->CurrentTimePointerColor;
    in.Letter = static_cast<float>(s->FontSize());
  }
  in.Gekozen = fGekozen;
  fGrafiek->ZetInvoer(in);
  ToonVertrek();
}

void TformRoute::KiesVertrek(int32_t minuut) {
  // Ignored without a valid plan or outside the period's minutes.
  if (!fPlan.Ok() || minuut < 0 || minuut >= fPlan.Minuten) return;
  fGekozen = minuut;
  // Only the marker moves; the rest of the picture's input is reused, so no replanning happens.
  TRouteGrafiekInvoer in = fGrafiek->Invoer();
  in.Gekozen = minuut;
  fGrafiek->ZetInvoer(in);
  ToonVertrek();
}

void TformRoute::ToonVertrek() {
  const TTeksten& tk = Teksten();
  fAankomsten->clear();
  if (!fPlan.Ok() || fGekozen < 0) {
    fLblVertrek->setText(Q(tk.RouteVertrek));
    return;
  }
  fLblVertrek->setText(Q(tk.RouteVertrek + " " + Tijd(fPlan.Vertrek(fGekozen), "dd-mm-yyyy hh:nn") + ": " +
                         StaatTekst(fPlan.Staat(fGekozen))));
  // One margin per waypoint, in the order of fPlan.Punten.
  const std::vector<int32_t> marges = RouteMarges(*fWerk, fPlan, fVraag, fGekozen);
  for (std::size_t i = 0; i < fPlan.Punten.size(); ++i) {
    const TRoutePuntUitkomst& u = fPlan.Punten[i];
    const TPassage s = fPlan.Staat(static_cast<int>(i), fGekozen);
    std::string marge;
    // Waypoints with a negative Modus get no margin text and no colour.
    if (u.Modus >= 0)
      marge = marges[i] != kNietOpgegeven ? TekstMetTeken(marges[i], "0") + " cm" : StaatTekst(s);
    auto* item = new QTreeWidgetItem(fAankomsten, {Q(u.Naam), Q(Tijd(fPlan.Aankomst(static_cast<int>(i), fGekozen))), Q(marge)});
    if (u.Modus >= 0)
      item->setForeground(2, s == TPassage::Ja ? QColor(0, 110, 0) : s == TPassage::Nee ? QColor(200, 0, 0) : QColor(110, 110, 110));
  }
  fAankomsten->resizeColumnToContents(0);
  fAankomsten->resizeColumnToContents(1);
}

bool TformRoute::Bewaar() {
  const std::string naam = fOpgeslagen->currentText().trimmed().toStdString();
  // An unusable name only sets the status line; nothing is written.
  if (!IsRouteNaam(naam)) {
    fStatus->setText(Q(Teksten().RouteNaamOngeldig));
    return false;
  }
  const bool ok = BewaarRoute(naam, Route());
  // Refreshing the list clears the edit text, so the saved name is put back.
  VulOpgeslagen();
  fOpgeslagen->setEditText(Q(naam));
  return ok;
}

bool TformRoute::Exporteer(const QString& pad, QString* fout) {
  std::string reden;
  // At least 400 by 240, so a small or hidden graph still exports a readable picture.
  const float W = std::max(400.f, static_cast<float>(fGrafiek->width()));
  const float H = std::max(240.f, static_cast<float>(fGrafiek->height()));
  const bool ok = SchrijfScene(fGrafiek->BouwScene(W, H), pad.toStdString(), &reden);
  if (!ok && fout) *fout = Q(reden);
  return ok;
}

void TformRoute::ExporterenVragen() {
  const QString pad = QFileDialog::getSaveFileName(this, Q(Teksten().RouteExporteren), QStringLiteral("route.png"),
                                                   QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
  // An empty path means the dialog was cancelled.
  if (pad.isEmpty()) return;
  QString fout;
  if (!Exporteer(pad, &fout)) fStatus->setText(fout);
}

void TformRoute::Afdrukken() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialoog(&printer, this);
  if (dialoog.exec() != QDialog::Accepted) return;
  QPainter p;
  if (!p.begin(&printer)) return;
  const QRectF vel = printer.pageRect(QPrinter::DevicePixel);
  // The scene is built 1400 wide with the page's aspect and scaled to the page width. For a page
  // of 7000 by 4950 pixels the scale is 5 and H is 990. A zero page width is guarded by max(1.0,
  // ...).
  const float W = 1400, H = std::max(400.f, static_cast<float>(W * vel.height() / std::max(1.0, vel.width())));
  const double schaal = vel.width() / W;
  p.scale(schaal, schaal);
  TekenScene(p, fGrafiek->BouwScene(W, H));
  p.end();
}

void TformRoute::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Below kBreedVanaf the layout turns to BottomToTop, putting the controls under the picture at
  // half the height (at least 200).
  const bool breed = width() >= kBreedVanaf;
  fHoofd->setDirection(breed ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
  if (breed) {
    fBedieningScroll->setFixedWidth(kBedieningBreedte);
    fBedieningScroll->setMinimumHeight(0);
    fBedieningScroll->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    fBedieningScroll->setMinimumWidth(0);
    fBedieningScroll->setMaximumWidth(QWIDGETSIZE_MAX);
    fBedieningScroll->setFixedHeight(std::max(200, height() / 2));
  }
}

}  // namespace kelvaro
