/*
 * Builds the location selection screen: a tab control with a map page and three list pages
 * (nearby, favourites, library), each list page holding three collapsible boxes for locations,
 * shallows and bridges. TformSelectie holds all the state. TKaartPaneel only paints and hands
 * pointer, wheel, key and pinch events back to it. TExpander pairs a header button with a list
 * view over a TLijstModel. A catalogue reload is detected by comparing the location's catalogue
 * version with the library's, and then the library, the map points and all nine lists are rebuilt.
 * A list click, a map pick or the box's button all end in KiesLocatie, which sets the location ID
 * and calls both callbacks.
 */
#include "screens/form_Selectie.h"

#include <QFile>
#include <QFrame>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "core/svc_GlobalData.h"
#include "core/svc_meldingen.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_utilities.h"
#include "graphs/route_kaart.h"
#include "model/obj_LocatieInfo.h"
#include "render/qt_scene_painter.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {
// Switched off: the area panel is hidden and the library is not filtered by area.
constexpr bool GebiedFilterAan = false;
// Minimum width of the tab control, in pixels.
constexpr int kTabBreedte = 348;

// Conversion helpers: std::string to QString, and between the float TPointF and the double QPointF
// (T narrows to float).
QString Q(const std::string& s) { return QString::fromStdString(s); }
TPointF T(QPointF p) { return {static_cast<float>(p.x()), static_cast<float>(p.y())}; }
QPointF Q(TPointF p) { return {p.X, p.Y}; }
// The settings' list number of a tab (1 favourites, 2 nearby, 3 library) and back.
int FavVanTab(int tab) { return tab == 1 ? 2 : tab == 2 ? 1 : 3; }
// List index 0, 1 and 2 map to these kinds; the settings store each box's open state under its
// kind.
constexpr TKvObjectType kExpSoort[3] = {otStation, otOndiepte, otBrug};

// The catalogue of a kind; nullptr for none.
const TKelvaroObject* Catalogus(TLocatieInfo* loc, TKvObjectType soort) {
  if (!loc) return nullptr;
  // otSublocatie has a catalogue here although no list box uses that kind; any other kind gives
  // nullptr, which KiesLocatie treats as an entry that has gone.
  switch (soort) {
    case otStation: return &loc->Station();
    case otSublocatie: return &loc->SubLocatie();
    case otOndiepte: return &loc->Ondiepte();
    case otBrug: return &loc->Brug();
    default: return nullptr;
  }
}
}  // namespace

// ---- TLijstModel ---------------------------------------------------------------------

void TLijstModel::Zet(std::vector<TLijstItem> items) {
  // The reset brackets the swap so views drop their cached rows; its modelReset signal is also
  // what refreshes a closed TExpander's count.
  beginResetModel();
  fItems = std::move(items);
  endResetModel();
}

int TLijstModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(fItems.size());
}

QVariant TLijstModel::data(const QModelIndex& index, int role) const {
  // A row out of range gives an empty QVariant instead of indexing past fItems.
  if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(fItems.size())) return {};
  const TLijstItem& it = fItems[static_cast<size_t>(index.row())];
  // Roles: display text, UserRole the entry ID, UserRole + 1 the kind as int, and a fixed row
  // height so uniform item sizes hold.
  switch (role) {
    case Qt::DisplayRole: return Q(it.Tekst);
    case Qt::UserRole: return Q(it.ID);
    case Qt::UserRole + 1: return static_cast<int>(it.Soort);
    case Qt::SizeHintRole: return QSize(100, kItemHoogte);
    default: return {};
  }
}

// ---- TExpander -----------------------------------------------------------------------

TExpander::TExpander(QWidget* parent) : QWidget(parent) {
  fKop = new QToolButton(this);
  fKop->setCheckable(true);
  // Starts checked, so every box opens expanded until the form restores the saved states.
  fKop->setChecked(true);
  fKop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  fKop->setArrowType(Qt::DownArrow);
  fKop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fKop->setFixedHeight(kKopHoogte - 4);
  QFont f = fKop->font();
  f.setBold(true);
  fKop->setFont(f);
  fModel = new TLijstModel(this);
  fLijst = new QListView(this);
  fLijst->setModel(fModel);
  // Rows are fixed-height, and selection and editing are off because clicks are handled by the
  // form's event filter on the viewport.
  fLijst->setUniformItemSizes(true);
  fLijst->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fLijst->setSelectionMode(QAbstractItemView::NoSelection);
  fLijst->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  l->addWidget(fKop);
  l->addWidget(fLijst, 1);
  // A user toggle flips the arrow and the list, redraws the header (the count shows only when
  // closed) and emits expandedChanged, which the form uses to relayout and to save the state.
  connect(fKop, &QToolButton::toggled, this, [this](bool open) {
    fKop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    fLijst->setVisible(open);
    ToonKop();
    emit expandedChanged();
  });
  // A refilled model changes the count that a closed header shows.
  connect(fModel, &QAbstractItemModel::modelReset, this, [this] { ToonKop(); });
}

void TExpander::ZetTekst(const QString& tekst) {
  fTekst = tekst;
  ToonKop();
}

void TExpander::ToonKop() {
  // E.g. text "Bruggen" with 3 rows: open it shows "Bruggen", closed "Bruggen (3)".
  fKop->setText(IsExpanded() ? fTekst : QStringLiteral("%1 (%2)").arg(fTekst).arg(fModel->rowCount()));
}

QString TExpander::KopTekst() const { return fKop->text(); }
bool TExpander::IsExpanded() const { return fKop->isChecked(); }

void TExpander::ZetExpandedStil(bool open) {
  // The blocker stops toggled, so the lambda above neither runs nor emits expandedChanged; its
  // visible steps are repeated here by hand.
  const QSignalBlocker blok(fKop);
  fKop->setChecked(open);
  fKop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  fLijst->setVisible(open);
  ToonKop();
}

// ---- TKaartPaneel --------------------------------------------------------------------

TKaartPaneel::TKaartPaneel(TformSelectie* form, QWidget* parent) : QWidget(parent), fForm(form) {
  // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Pinch gestures arrive through event() below.
  grabGesture(Qt::PinchGesture);
}

void TKaartPaneel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TKaartBeeld& k = fForm->fKaart;
  p.fillRect(rect(), QColor(0xB4, 0xD2, 0xE6));
  if (fForm->fKaartGeladen) {
    const TPointF s = k.Scroll();
    // Smooth filtering only when zoomed out (scale below 1).
    p.setRenderHint(QPainter::SmoothPixmapTransform, k.Schaal() < 1);
    // The source rectangle starts at the scroll offset in image pixels and spans the panel size
    // divided by the scale; e.g. a 400 x 300 panel at scale 2 shows a 200 x 150 part of the image.
    p.drawImage(QRectF(0, 0, width(), height()), fForm->fKaartBeeld,
                QRectF(s.X, s.Y, width() / k.Schaal(), height() / k.Schaal()));
  }
  // Markers, route and viewfinder are built into a transparent scene drawn over the image; the
  // viewfinder is drawn even when no map is loaded.
  TScene scene;
  scene.Breedte = static_cast<float>(width());
  scene.Hoogte = static_cast<float>(height());
  scene.Achtergrond = 0x00000000;  // the map shows through
  if (fForm->fKaartGeladen) BouwMarkers(fForm->fPunten, k, scene);
  if (fForm->fKaartGeladen) BouwKaartRoute(k, scene);  // the route planner's route
  BouwVizier(T(fForm->fVizier), fForm->fVizierNaam, scene, TQtTekstMaat());
  TekenScene(p, scene);
}

void TKaartPaneel::resizeEvent(QResizeEvent*) {
  // The map view gets the new panel size first, so a reopen below centres with it.
  fForm->fKaart.ZetPaneel(static_cast<float>(width()), static_cast<float>(height()));
  // pnlKaartResize: after creation, while the map shows, open it again at the new size.
  if (fForm->fGemaakt && isVisible()) fForm->ToonKaart(true);
  // Re-centres the box and moves the zoom buttons to the new right edge.
  fForm->PlaatsInfo();
}

void TKaartPaneel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setFocus();
  // fKaartNeer keeps the press point for the click test and the viewfinder hit test; LastMousePos
  // is the base of each move's delta.
  fForm->fKaartNeer = e->position();
  fForm->LastMousePos = e->position();
  // Each press starts as a possible click until it moves past the click rule.
  fForm->fKaartSleept = false;
}

void TKaartPaneel::mouseMoveEvent(QMouseEvent* e) {
  // LastMousePos is updated even without a button held, so each move's delta is taken from the
  // latest position.
  if (e->buttons() & Qt::LeftButton) fForm->KaartSleep(e->position());
  fForm->LastMousePos = e->position();
}

void TKaartPaneel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  fForm->KaartLos(e->position());
}

void TKaartPaneel::wheelEvent(QWheelEvent* e) {
  // One wheel notch of 120 gives a factor of 1.12; -120 gives 0.88.
  fForm->ZetSchaal(fForm->fKaart.Schaal() * static_cast<float>(e->angleDelta().y() * 0.001 + 1));
  e->accept();
}

void TKaartPaneel::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Plus:
    // Both plus and equals zoom in; other keys go to QWidget.
    case Qt::Key_Equal: fForm->ZoomIn(); return;
    case Qt::Key_Minus: fForm->ZoomOut(); return;
    default: QWidget::keyPressEvent(e);
  }
}

bool TKaartPaneel::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // Other gestures in the event are not acted on, but the event is still reported handled.
    if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
      // The total scale factor stands for the finger distance.
      fForm->Pinch(pinch->state() == Qt::GestureStarted, static_cast<float>(pinch->totalScaleFactor() * 100));
      // Accepting the pinch keeps it coming to this widget for its later updates.
      g->accept(pinch);
    }
    return true;  // all gestures are handled
  }
  return QWidget::event(e);
}

// ---- TformSelectie -------------------------------------------------------------------

TformSelectie::TformSelectie(QWidget* parent, TLocatieInfo* loc) : QWidget(parent), fLocGegeven(loc) {
  // 1-2. The area panel stays hidden; the default tab follows the last choice.
  const TUISettings* s = UISettings();
  // No settings count as tab 0; values outside 1..3 also fall back to 0, the map tab.
  const int tab = s ? s->SelectieTab() : 0;
  DefaultTab = (tab >= 1 && tab <= 3) ? tab : 0;

  SelectiePages = new QTabWidget(this);
  SelectiePages->setMinimumWidth(kTabBreedte);
  auto* hoofd = new QVBoxLayout(this);
  hoofd->setContentsMargins(0, 0, 0, 0);
  hoofd->addWidget(SelectiePages);

  // Adding order fixes the indexes: 0 map (KaartTab), 1 nearby, 2 favourites, 3 library, the tab
  // numbers that fExp, SchikExpanders and the settings use.
  tabKaart = new QWidget;
  tabOmgeving = new QWidget;
  tabFavorieten = new QWidget;
  tabLibrary = new QWidget;
  SelectiePages->addTab(tabKaart, QString());
  SelectiePages->addTab(tabOmgeving, QString());
  SelectiePages->addTab(tabFavorieten, QString());
  SelectiePages->addTab(tabLibrary, QString());

  // The library's filter row (and the area panel, off).
  pnlFilter = new QWidget(tabLibrary);
  auto* fl = new QHBoxLayout(pnlFilter);
  fl->setContentsMargins(4, 4, 4, 4);
  edtFilter = new QLineEdit(pnlFilter);
  edtFilter->setClearButtonEnabled(true);
  btnFilterLocaties = new QToolButton(pnlFilter);
  btnFilterLocaties->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  fl->addWidget(edtFilter, 1);
  fl->addWidget(btnFilterLocaties);
  // The area panel is built so its radio buttons exist for the area setting and the texts, but it
  // is never shown.
  pnlGebied = new QWidget(tabLibrary);
  auto* gl = new QHBoxLayout(pnlGebied);
  btnNederland = new QRadioButton(pnlGebied);
  btnDuitsland = new QRadioButton(pnlGebied);
  btnOverige = new QRadioButton(pnlGebied);
  gl->addWidget(btnNederland);
  gl->addWidget(btnDuitsland);
  gl->addWidget(btnOverige);
  pnlGebied->setVisible(GebiedFilterAan);
  // This label and the filter row are placed by hand in SchikExpanders, not by a layout.
  lblGeenTreffers = new QLabel(tabLibrary);
  lblGeenTreffers->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblGeenTreffers->setWordWrap(true);
  lblGeenTreffers->hide();
  // Every key filters (textEdited: text written by the program does not).
  connect(edtFilter, &QLineEdit::textEdited, this, [this] { btnFilterLocatiesClick(); });
  connect(btnFilterLocaties, &QToolButton::clicked, this, [this] { btnFilterLocatiesClick(); });
  // Only the button being switched on refilters, so one area change filters once rather than
  // twice.
  for (QRadioButton* r : {btnNederland, btnDuitsland, btnOverige})
    connect(r, &QRadioButton::toggled, this, [this](bool aan) {
      if (aan) btnFilterLocatiesClick();
    });

  // The three list pages in fExp order: row 0 nearby, 1 favourites, 2 library.
  QWidget* tabs[3] = {tabOmgeving, tabFavorieten, tabLibrary};
  for (int t = 0; t < 3; ++t) {
    for (int l = 0; l < 3; ++l) {
      auto* e = new TExpander(tabs[t]);
      fExp[t][l] = e;
      // The form watches each viewport's presses and releases to apply the click rule.
      e->Lijst()->viewport()->installEventFilter(this);
      // t is captured by value, so each box reports its own page as tab number t + 1.
      connect(e, &TExpander::expandedChanged, this, [this, t] { ExpanderVeranderd(t + 1); });
    }
  }

  // The map panel with the information box and the zoom buttons.
  pnlKaart = new TKaartPaneel(this, tabKaart);
  auto* kl = new QVBoxLayout(tabKaart);
  kl->setContentsMargins(0, 0, 0, 0);
  kl->addWidget(pnlKaart);
  // The box floats over the map as a child of the panel; PlaatsInfo positions it.
  rectLocatieInfo = new QFrame(pnlKaart);
  rectLocatieInfo->setObjectName("rectLocatieInfo");
  rectLocatieInfo->setStyleSheet(
      "#rectLocatieInfo { background: rgba(255,255,255,225); border: 1px solid #607080; border-radius: 8px; }");
  auto* il = new QVBoxLayout(rectLocatieInfo);
  il->setContentsMargins(10, 8, 10, 8);
  lblLocatieInfo = new QLabel(rectLocatieInfo);
  lblLocatieInfo->setWordWrap(true);
  btnSelecteer = new QPushButton(rectLocatieInfo);
  il->addWidget(lblLocatieInfo);
  il->addWidget(btnSelecteer, 0, Qt::AlignHCenter);
  rectLocatieInfo->hide();
  connect(btnSelecteer, &QPushButton::clicked, this, [this] {
    // The button chooses whatever entry the viewfinder holds at that moment.
    if (fVizierItem) KiesLocatie(*fVizierItem);
  });
  imgZoomIn = new QToolButton(pnlKaart);
  imgZoomOut = new QToolButton(pnlKaart);
  imgZoomIn->setText("+");
  imgZoomOut->setText(QString::fromUtf8("\xE2\x88\x92"));
  for (QToolButton* b : {imgZoomIn, imgZoomOut}) {
    b->setFixedSize(40, 40);
    QFont f = b->font();
    f.setPointSize(18);
    f.setBold(true);
    b->setFont(f);
    // NoFocus keeps keyboard focus on the map panel so the plus and minus keys go on working after
    // a button click.
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(imgZoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(imgZoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
  timerGestureGaande.setSingleShot(true);  // stops itself on its first tick
  // While this runs a pinch counts as still going on: drags and clicks are ignored until 300 ms
  // after the latest pinch update.
  timerGestureGaande.setInterval(300);

  // 3. Fill the lists.
  HerbouwCatalogi(true);

  // 4. Restore the expanders.
  SuppressExpandChangeEvent = true;
  // States are read per settings list number and kind; with no settings every box opens.
  for (int t = 1; t <= 3; ++t)
    for (int l = 0; l < 3; ++l) fExp[t - 1][l]->ZetExpandedStil(s ? s->GetExpander(FavVanTab(t), kExpSoort[l]) : true);
  SuppressExpandChangeEvent = false;

  // 5. The area.
  {
    // The blockers keep the toggled handlers from filtering and writing the area back while
    // restoring; any setting other than "DE" selects Nederland.
    const QSignalBlocker b1(btnNederland), b2(btnDuitsland);
    (s && s->AreaSetting() == "DE" ? btnDuitsland : btnNederland)->setChecked(true);
  }

  // 6. Texts now and after each language change.
  ZetSelectieTeksten();
  // Language changes rerun the texts, location changes rebuild the lists, and settings changes
  // refresh the zoom buttons and favourites; fAbonnementen holds the subscriptions.
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformSelectie::ZetSelectieTeksten>(this));
  fAbonnementen.Verbind(Loc(), MaakCallback<&TformSelectie::LocatieVeranderd>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TformSelectie::InstellingenVeranderd>(this));

  // 7. The map.
  LaadKaart();

  // Connected only now, so adding tabs and hiding the map tab in LaadKaart do not reach
  // SelectiePagesChange during construction.
  connect(SelectiePages, &QTabWidget::currentChanged, this, [this](int i) { SelectiePagesChange(i); });
  // From here on, a resize of the map panel may reopen the map.
  fGemaakt = true;
}

TformSelectie::~TformSelectie() = default;

TLocatieInfo* TformSelectie::Loc() const { return fLocGegeven ? fLocGegeven : HuidigeLocatie(); }

void TformSelectie::ZetSelectieTeksten() {
  const TTeksten& t = Teksten();
  SelectiePages->setTabText(0, Q(t.TabKaart));
  SelectiePages->setTabText(1, Q(t.TabDichtbij));
  SelectiePages->setTabText(2, Q(t.TabFavorieten));
  SelectiePages->setTabText(3, Q(t.TabBibliotheek));
  for (int tab = 0; tab < 3; ++tab) {
    fExp[tab][0]->ZetTekst(Q(t.KopGetijdelocaties));
    fExp[tab][1]->ZetTekst(Q(t.KopVaarwegOndiepte));
    fExp[tab][2]->ZetTekst(Q(t.Bruggen));
  }
  btnNederland->setText(Q(t.GebiedNL));
  btnDuitsland->setText(Q(t.GebiedDE));
  btnOverige->setText(Q(t.GebiedOverig));
  btnSelecteer->setText(Q(t.Selecteer));
  lblGeenTreffers->setText(Q(t.GeenTreffers));
  edtFilter->setPlaceholderText(Q(t.SelectieFilterHint));
  btnFilterLocaties->setToolTip(Q(t.SelectieFilterHint));
  imgZoomIn->setToolTip(Q(t.SelectieZoomIn));
  imgZoomOut->setToolTip(Q(t.SelectieZoomUit));
  // The box's texts are in the language too.
  if (rectLocatieInfo->isVisible() && fVizierItem) ToonVizierItem(fVizierItem, true);
}

// ---- Catalogues and lists ------------------------------------------------------------

void TformSelectie::LocatieVeranderd() {
  TLocatieInfo* loc = Loc();
  if (!loc) return;
  HerbouwCatalogi(false);
  // The nearby lists depend on the chosen ID, so they are refilled only when it differs from the
  // ID they were built for.
  if (loc->LocatieID() != fNabijVoorID) VulNabij();
}

void TformSelectie::InstellingenVeranderd() {
  const TUISettings* s = UISettings();
  // Without settings the zoom buttons stay hidden.
  const bool zoom = s && s->ShowZoomButtons();
  imgZoomIn->setVisible(zoom);
  imgZoomOut->setVisible(zoom);
  VulFavorieten();
}

void TformSelectie::HerbouwCatalogi(bool forceer) {
  TLocatieInfo* loc = Loc();
  if (!loc) return;
  // Without force nothing happens unless the location's catalogue version differs from the
  // library's, which keeps the call cheap on every drag move.
  if (!forceer && loc->CatalogusVersie() == fBib.Versie()) return;
  {
    // The location stays locked while both the library and the map points read its catalogues.
    std::lock_guard<TLocatieInfo> slot(*loc);
    fBib.Bouw(*loc);
    fPunten.Bouw(*loc, fGebied);
  }
  // The viewfinder's entry may be gone or renamed: look it up again.
  if (fVizierItem) {
    // The search radius is 1000 divided by the scale: scale 2 searches 500 and scale 0.5 searches
    // 2000, so the reach stays the same on screen.
    fVizierItem = fPunten.Naaste(VizierPositie(), 1000.0 / fKaart.Schaal());
    fVizierNaam = fVizierItem ? fVizierItem->Tekst : std::string();
    if (!fVizierItem) rectLocatieInfo->hide();
  }
  VulNabij();
  VulBibliotheek();
  VulFavorieten();
  // pnlKaart is still null when the constructor calls this.
  if (pnlKaart) pnlKaart->update();
}

void TformSelectie::VulNabij() {
  TLocatieInfo* loc = Loc();
  if (!loc) return;
  const TNabijLijsten n = NabijLijsten(*loc);
  // Recorded so that LocatieVeranderd can skip a refill for the same ID.
  fNabijVoorID = loc->LocatieID();
  fExp[0][0]->Model()->Zet(n.Locaties);
  fExp[0][1]->Model()->Zet(n.Ondieptes);
  fExp[0][2]->Model()->Zet(n.Bruggen);
  SchikExpanders(1);
}

void TformSelectie::VulBibliotheek() {
  const std::string f = edtFilter->text().toStdString();
  // All three library lists are filtered by the edit's current text; the relayout follows because
  // counts and the no-matches label change.
  for (int l = 0; l < 3; ++l) fExp[2][l]->Model()->Zet(fBib.Filter(l, f));
  SchikExpanders(3);
}

void TformSelectie::VulFavorieten() {
  const TUISettings* s = UISettings();
  if (!s) return;
  // Each favourites list holds the library entries whose IDs the settings list for that kind.
  fExp[1][0]->Model()->Zet(fBib.Alleen(0, s->FavorieteLocaties()));
  fExp[1][1]->Model()->Zet(fBib.Alleen(1, s->FavorieteOndieptes()));
  fExp[1][2]->Model()->Zet(fBib.Alleen(2, s->FavorieteBruggen()));
  SchikExpanders(2);
}

void TformSelectie::MaakFavoriet(const std::string& id, TKvObjectType soort) {
  if (TUISettings* s = UISettings()) s->AddFavoriet(id, soort);
  VulFavorieten();
}

void TformSelectie::NietFavoriet(const std::string& id, TKvObjectType soort) {
  if (TUISettings* s = UISettings()) s->RemoveFavoriet(id, soort);
  VulFavorieten();
}

TExpander* TformSelectie::Expander(int tab, int lijst) const {
  // Tabs run 1..3 and lists 0..2; anything else gives nullptr.
  if (tab < 1 || tab > 3 || lijst < 0 || lijst > 2) return nullptr;
  return fExp[tab - 1][lijst];
}

void TformSelectie::SchikExpanders(int tab) {
  if (tab < 1 || tab > 3) return;
  TExpander** e = fExp[tab - 1];
  QWidget* pagina = e[0]->parentWidget();
  // On the library page the filter row takes the top, at its size-hint height, and the boxes start
  // below it.
  const int boven = tab == 3 ? pnlFilter->sizeHint().height() : 0;
  if (tab == 3) pnlFilter->setGeometry(0, 0, pagina->width(), boven);
  std::array<int, 3> items{}, lijst{};
  std::array<bool, 3> open{};
  for (int i = 0; i < 3; ++i) {
    items[i] = e[i]->Model()->rowCount();
    open[i] = e[i]->IsExpanded();
  }
  // A filter that finds nothing: one line that says so instead of three empty headers.
  const bool geenTreffers = tab == 3 && !edtFilter->text().trimmed().isEmpty() && items[0] + items[1] + items[2] == 0;
  if (tab == 3) {
    // The label sits 12 pixels below the filter row and spans three header heights.
    lblGeenTreffers->setGeometry(8, boven + 12, std::max(0, pagina->width() - 16), 3 * kKopHoogte);
    lblGeenTreffers->setVisible(geenTreffers);
  }
  // ExpanderHoogten splits the page height, less the filter row and an 8 pixel margin, among the
  // three lists by their row counts and open states.
  lijst = ExpanderHoogten(items, open, static_cast<float>(pagina->height() - boven - 8));
  // Each box gets its header plus its list height and the next starts kExpanderTussen lower; e.g.
  // with all lists at 0 they sit at 4, 4 + kKopHoogte + kExpanderTussen, and so on.
  int y = boven + 4;
  for (int i = 0; i < 3; ++i) {
    e[i]->setVisible(!geenTreffers);
    // A list given no height is hidden even when its box is open.
    e[i]->Lijst()->setVisible(open[i] && lijst[i] > 0);
    const int h = kKopHoogte + lijst[i];
    e[i]->setGeometry(4, y, std::max(0, pagina->width() - 8), h);
    y += h + kExpanderTussen;
  }
}

void TformSelectie::ExpanderVeranderd(int tab) {
  SchikExpanders(tab);
  // The layout always follows a change; only saving is skipped while states are being restored.
  if (SuppressExpandChangeEvent) return;
  if (TUISettings* s = UISettings()) {
    // All three boxes of the page are saved at once, keyed by the settings list number and kind.
    for (int l = 0; l < 3; ++l) s->SetExpander(FavVanTab(tab), kExpSoort[l], fExp[tab - 1][l]->IsExpanded());
  }
}

void TformSelectie::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Lay out the tabs after the tab control has its new size.
  QTimer::singleShot(0, this, [this] {
    for (int t = 1; t <= 3; ++t) SchikExpanders(t);
  });
  for (int t = 1; t <= 3; ++t) SchikExpanders(t);
}

void TformSelectie::ZetFilter(const QString& tekst) {
  // setText does not emit textEdited, so the filter is run explicitly.
  edtFilter->setText(tekst);
  btnFilterLocatiesClick();
}

void TformSelectie::btnFilterLocatiesClick() {
  if (TUISettings* s = UISettings())
    s->SetAreaSetting(btnNederland->isChecked() ? "NL" : btnDuitsland->isChecked() ? "DE" : "--");
  VulBibliotheek();
}

void TformSelectie::SelectiePagesChange(int index) {
  // DefaultTab follows the last tab chosen, the map tab included; the saved value is 0 for
  // anything outside 1..3.
  DefaultTab = index;
  if (TUISettings* s = UISettings()) s->SetSelectieTab(index >= 1 && index <= 3 ? index : 0);
  ToonKaart(index == KaartTab() && KaartBeschikbaar());
  {
    // Cleared with signals blocked; the single filter run below then refills the library with the
    // empty text.
    const QSignalBlocker blok(edtFilter);
    edtFilter->clear();
  }
  btnFilterLocatiesClick();
  for (int t = 1; t <= 3; ++t) SchikExpanders(t);
}

// ---- Choosing ------------------------------------------------------------------------

void TformSelectie::LijstNeer(TExpander* e, QPointF pos) {
  fNeerIn = e;
  MousePressedAt = pos;
  // Cleared first so that a press between rows cannot click a stale entry.
  fNeerItem.reset();
  const QModelIndex i = e->Lijst()->indexAt(pos.toPoint());
  // The entry is copied at press time, so a refill before the release still chooses what was under
  // the pointer.
  if (i.isValid()) fNeerItem = e->Model()->Items()[static_cast<size_t>(i.row())];
}

void TformSelectie::LijstOp(TExpander* e, QPointF pos) {
  // A click needs the release in the box that was pressed, a row under the press, and IsKlik to
  // accept the press and release points.
  const bool klik = e == fNeerIn && fNeerItem && IsKlik(T(MousePressedAt), T(pos));
  // Reset in every case, so a later release without a press is never a click.
  fNeerIn = nullptr;
  if (!klik) return;
  const TLijstItem item = *fNeerItem;
  fNeerItem.reset();
  e->Lijst()->clearSelection();
  KiesLocatie(item);
}

bool TformSelectie::KiesLocatie(const TLijstItem& item) {
  TLocatieInfo* loc = Loc();
  if (!loc) return false;
  const TKelvaroObject* cat = Catalogus(loc, item.Soort);
  if (!cat || !cat->ZoekObjectInfo(item.ID)) {
    // The entry went with a catalogue reload: show the lists as they are now.
    HerbouwCatalogi(true);
    return false;
  }
  // The ID is set first, and the location's own ID is then stored as the last location.
  loc->SetLocatieID(item.ID);
  if (TUISettings* s = UISettings()) s->SetLastLocationID(loc->LocatieID());
  // The nearby lists are rebuilt for the new location before either callback runs.
  VulNabij();
  if (fSelectAction) fSelectAction();
  if (fUpdateVerzoek) fUpdateVerzoek();
  return true;
}

bool TformSelectie::eventFilter(QObject* o, QEvent* e) {
  // Events are never consumed: returning false lets the list view handle them as well.
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
  for (auto& rij : fExp)
    for (TExpander* x : rij) {
      if (x->Lijst()->viewport() != o) continue;
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) return false;
      if (e->type() == QEvent::MouseButtonPress) LijstNeer(x, m->position());
      else LijstOp(x, m->position());
      return false;
    }
  return false;
}

// ---- Map -----------------------------------------------------------------------------

void TformSelectie::LaadKaart() {
  // The map area comes from the info values; when it is not usable the map tab is hidden and no
  // image is loaded.
  fGebied = KaartGebiedUitInfo(InfoWaarden());
  fKaart.ZetGebied(fGebied);
  fKaartGeladen = false;
  SelectiePages->setTabVisible(KaartTab(), fGebied.Bruikbaar());
  if (!fGebied.Bruikbaar()) return;
  const std::string pad = DataPath() + "map.png";
  // A failed load reports a message and leaves fKaartGeladen false, so the panel paints only the
  // background and the viewfinder.
  if (QFile::exists(Q(pad)) && fKaartBeeld.load(Q(pad))) {
    // The coast map is large (3600 x 3600 is 52 MB at 32 bits a pixel) and lives as long as
    // the window: kept at 16 bits, which its flat colours stand well.
    if (!fKaartBeeld.hasAlphaChannel() && fKaartBeeld.depth() > 16)
      fKaartBeeld = fKaartBeeld.convertToFormat(QImage::Format_RGB16);
    fKaartGeladen = true;
    // The map points are rebuilt now that the area is known.
    if (TLocatieInfo* loc = Loc()) fPunten.Bouw(*loc, fGebied);
    PasSchaalToe(1);
  } else {
    GiveMessage(melding::BestandNietTeOpenen, msInformative, "map.png");
  }
  // Refreshes the zoom buttons and the favourites.
  InstellingenVeranderd();
}

void TformSelectie::StartSelectie() {
  SelectiePages->setCurrentIndex(DefaultTab);
  TLocatieInfo* loc = Loc();
  ToonKaart(SelectiePages->currentIndex() == KaartTab() && KaartBeschikbaar() && loc &&
            OpKaart(fGebied, loc->Position()));
}

void TformSelectie::ToonKaart(bool show) {
  if (!show) {
    rectLocatieInfo->hide();
    // When the map tab is current but the map is unavailable, switch to DefaultTab, or to tab 2
    // (favourites) when the default is the map tab itself.
    if (SelectiePages->currentIndex() == KaartTab() && !KaartBeschikbaar())
      SelectiePages->setCurrentIndex(DefaultTab == KaartTab() ? 2 : DefaultTab);
    return;
  }
  MovingStatus = msNotMoving;
  InstellingenVeranderd();
  const TUISettings* s = UISettings();
  // The saved scale, or 1 when there is none or it is not positive.
  ZetSchaal(s && s->Schaal() > 0 ? s->Schaal() : 1);
  TLocatieInfo* loc = Loc();
  if (loc && OpKaart(fGebied, loc->Position())) {
    fKaart.CentreerOp(loc->Position());
    ZetVizier(loc->Position());
    fVizierItem = TLijstItem{loc->LocatieID(), loc->LocatieType(), loc->LocatieNaam(), 0};
    fVizierNaam = loc->LocatieNaam();
    ToonLocatieInfo(loc);
  } else {
    // The location is off the map: the viewfinder goes to the panel centre with no name or entry.
    fVizier = QPointF(fKaart.PaneelBreedte() / 2, fKaart.PaneelHoogte() / 2);
    fVizierNaam.clear();
    fVizierItem.reset();
    rectLocatieInfo->hide();
  }
  pnlKaart->update();
}

// Each step is a factor of 1.5: e.g. scale 2 becomes 3 on zoom in and about 1.33 on zoom out.
void TformSelectie::ZoomIn() { ZetSchaal(fKaart.Schaal() * 1.5f); }
void TformSelectie::ZoomOut() { ZetSchaal(fKaart.Schaal() / 1.5f); }

void TformSelectie::ZetSchaal(float s) {
  PasSchaalToe(s);
  // Stores the scale the map view holds after applying, which may differ from s.
  if (TUISettings* st = UISettings()) st->SetSchaal(fKaart.Schaal());
}

void TformSelectie::PasSchaalToe(float s) {
  // The position under the viewfinder is read before the change; the map is centred on it
  // afterwards and the viewfinder put back on it.
  const TLatLon onder = VizierPositie();
  const bool hadNaam = !fVizierNaam.empty();
  fKaart.PasSchaalToe(s);
  fKaart.CentreerOp(onder);
  ZetVizier(onder);
  // The box closes when ZetVizier dropped the entry because its position left the panel.
  if (hadNaam && fVizierNaam.empty()) rectLocatieInfo->hide();
  pnlKaart->update();
}

TLatLon TformSelectie::VizierPositie() const { return fKaart.PaneelNaarPositie(T(fVizier)); }

void TformSelectie::ZetVizier(const TLatLon& p) {
  const TPointF q = fKaart.PositieNaarPaneel(p);
  // A position off the panel moves the viewfinder to the centre and drops its name and entry.
  if (fKaart.InPaneel(q)) {
    fVizier = Q(q);
  } else {
    fVizier = QPointF(fKaart.PaneelBreedte() / 2, fKaart.PaneelHoogte() / 2);
    fVizierNaam.clear();
    fVizierItem.reset();
  }
}

void TformSelectie::ToonVizierItem(const std::optional<TLijstItem>& item, bool metInfo) {
  fVizierItem = item;
  fVizierNaam = item ? item->Tekst : std::string();
  if (!item || !metInfo) {
    rectLocatieInfo->hide();
    pnlKaart->update();
    return;
  }
  TLocatieInfo* huidig = Loc();
  // IDs are compared without case; the current location shows its own info, any other entry gets a
  // temporary TLocatieInfo with only its ID and the NAP flag set.
  if (huidig && GelijkZonderHoofdletters(huidig->LocatieID(), item->ID)) {
    ToonLocatieInfo(huidig);
  } else {
    // Built once on release, never per pointer move.
    TLocatieInfo los(false, true);
    los.SetIsNAP(huidig ? huidig->IsNAP() : false);
    los.SetLocatieID(item->ID);
    ToonLocatieInfo(&los);
  }
  pnlKaart->update();
}

void TformSelectie::ToonLocatieInfo(TLocatieInfo* loc) {
  if (!loc) {
    rectLocatieInfo->hide();
    return;
  }
  const TUISettings* s = UISettings();
  // The text is for the current UTC time, with the graph kind from the settings, or sgCombi
  // without them.
  lblLocatieInfo->setText(Q(LocatieInfoTekst(*loc, NuUtc(), s ? s->SoortGrafiek() : sgCombi)));
  rectLocatieInfo->show();
  rectLocatieInfo->raise();
  PlaatsInfo();
}

void TformSelectie::PlaatsInfo() {
  if (!rectLocatieInfo || !pnlKaart) return;
  // Box width is the panel width less 50, kept within 120..320; e.g. a 250 panel gives 200 and a
  // 180 wide label.
  const int b = std::min(320, std::max(120, pnlKaart->width() - 50));
  lblLocatieInfo->setFixedWidth(b - 20);
  rectLocatieInfo->adjustSize();
  // Centred, but at least 40 pixels from the left, and 12 pixels above the bottom.
  const int x = std::max(40, (pnlKaart->width() - rectLocatieInfo->width()) / 2);
  const int y = std::max(0, pnlKaart->height() - rectLocatieInfo->height() - 12);
  rectLocatieInfo->move(x, y);
  // Zoom buttons at the top right, 46 pixels apart.
  imgZoomIn->move(std::max(0, pnlKaart->width() - 50), 10);
  imgZoomOut->move(std::max(0, pnlKaart->width() - 50), 56);
}

void TformSelectie::KaartSleep(QPointF p) {
  // Ignored while a pinch is going on.
  if (timerGestureGaande.isActive()) return;
  if (!fKaartSleept) {
    if (IsKlik(T(fKaartNeer), T(p))) return;  // not yet a drag
    fKaartSleept = true;
    const QRectF vizier(fVizier.x() - kVizierMaat / 2, fVizier.y() - kVizierMaat / 2, kVizierMaat, kVizierMaat);
    // Decided once per drag: starting inside the viewfinder square moves the viewfinder, anywhere
    // else pans the map.
    MovingStatus = vizier.contains(fKaartNeer) ? msVizierMoving : msKaartMoving;
    rectLocatieInfo->hide();
  }
  const QPointF d = p - LastMousePos;
  if (MovingStatus == msVizierMoving) {
    fVizier += d;
    // The viewfinder stays within the panel.
    fVizier.setX(std::clamp(fVizier.x(), 0.0, static_cast<double>(fKaart.PaneelBreedte())));
    fVizier.setY(std::clamp(fVizier.y(), 0.0, static_cast<double>(fKaart.PaneelHoogte())));
  } else {
    fKaart.Verschuif(static_cast<float>(d.x()), static_cast<float>(d.y()));
  }
  // The catalogue points only (rebuilt first when the catalogues were reloaded); the box
  // waits for the release.
  HerbouwCatalogi(false);
  ToonVizierItem(fPunten.Naaste(VizierPositie(), 1000.0 / fKaart.Schaal()), false);
}

void TformSelectie::KaartLos(QPointF p) {
  if (fKaartSleept) {
    // After a drag the box shows the entry found last, even during a pinch; a press without a drag
    // counts as a click only when no pinch is going on.
    ToonVizierItem(fVizierItem, true);
  } else if (!timerGestureGaande.isActive()) {
    KaartKlik(p);
  }
  fKaartSleept = false;
  MovingStatus = msNotMoving;
}

void TformSelectie::KaartKlik(QPointF p) {
  HerbouwCatalogi(false);
  // Uses a radius of -1 rather than the scale-based radius used while dragging.
  const auto item = fPunten.Naaste(fKaart.PaneelNaarPositie(T(p)), -1);
  if (!item) return;
  // The viewfinder goes to the entry's position.
  if (const TKelvaroObject* cat = Catalogus(Loc(), item->Soort))
    if (const TObjectInfo* o = cat->ZoekObjectInfo(item->ID)) ZetVizier(o->Position);
  ToonVizierItem(item, true);
}

void TformSelectie::Pinch(bool begin, float afstand) {
  // Every update restarts the 300 ms timer.
  timerGestureGaande.start();
  if (begin) {
    PinchDistanceBegin = afstand;
    return;
  }
  // Needs a positive start distance and a finite value; otherwise no zoom happens.
  if (!(PinchDistanceBegin > 0) || !std::isfinite(afstand)) return;
  // Only half the change in the pinch ratio is applied: fingers spread to 1.4 times the start give
  // a factor of 1.2.
  ZetSchaal(fKaart.Schaal() * ((afstand / PinchDistanceBegin - 1) * 0.5f + 1));
}

QString TformSelectie::LocatieLabel() const { return Q(fVizierNaam); }
QString TformSelectie::LocatieInfoTekstNu() const { return lblLocatieInfo->text(); }
// isHidden, so the answer does not depend on whether the window itself is shown.
bool TformSelectie::LocatieInfoZichtbaar() const { return !rectLocatieInfo->isHidden(); }

}  // namespace kelvaro
