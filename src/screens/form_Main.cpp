#include "screens/form_Main.h"

#include "core/svc_DataBron.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QDir>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/meteo_gebieden.h"
#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "graphs/afdruk_kop.h"
#include "graphs/getijtabel_afdruk.h"
#include "graphs/graph_input.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "graphs/obj_DryingOutGraph.h"
#include "render/qt_scene_painter.h"
#include "screens/form_DatePicker.h"
#include "screens/form_About.h"
#include "screens/form_Brug.h"
#include "screens/form_Details.h"
#include "screens/form_Diepte.h"
#include "screens/form_Drooguit.h"
#include "screens/form_GetijInfo.h"
#include "screens/form_Instellingen.h"
#include "screens/form_Mini.h"
#include "screens/form_Route.h"
#include "screens/form_Selectie.h"
#include "screens/form_Stroomkaart.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_SyncOmgeving.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kMinBreedte = 360;
constexpr int kMinHoogte = 400;
constexpr int kMenuBreedte = 240;
constexpr int kMaxAfdrukDagen = 366;

// The menu buttons, in the order of the slide-in menu.
constexpr std::array<const char*, 8> kMenuNamen = {"btnLocaties", "btnMeteo",       "btnStroom", "btnOverKelvaro",
                                                   "btnVoorkeuren", "btnBoot", "btnBijwerken", "btnMiniform"};
enum { mkLocaties, mkMeteo, mkStroom, mkOverKelvaro, mkVoorkeuren, mkBoot, mkBijwerken, mkMiniform };

// The settings screen's pages.
enum { spVoorkeuren, spBoot, spBijwerken };

// Keeps a text on the settings' program context while a step runs (also when it throws).
class TContextGuard {
 public:
  explicit TContextGuard(const std::string& tekst) {
    if (TUISettings* s = UISettings()) {
      s->PushProgramContext(tekst);
      fGezet = true;
    }
  }
  ~TContextGuard() {
    if (!fGezet) return;
    if (TUISettings* s = UISettings()) s->PopProgramContext();
  }

 private:
  bool fGezet = false;
};

// A control that takes typed text: keys there belong to the control, not to the window.
bool IsBewerkbaar(const QWidget* w) {
  if (!w) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QComboBox*>(w)) return e->isEditable();
  return false;
}

QVBoxLayout* LegeLayout(QWidget* w) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

const char* PaginaNaam(TPagina p) {
  switch (p) {
    case TPagina::Selectie: return "Selectie";
    case TPagina::GetijInfo: return "GetijInfo";
    case TPagina::Diepte: return "Diepte";
    case TPagina::Brug: return "Brug";
    case TPagina::Drooguit: return "Drooguit";
    case TPagina::Details: return "Details";
    case TPagina::Instellingen: return "Instellingen";
    case TPagina::OverKelvaro: return "OverKelvaro";
    case TPagina::Stroomkaart: return "Stroomkaart";
    case TPagina::Mini: return "Mini";
  }
  return "";
}

// Ends a modal run when the watched window closes or hides.
class TSluitWachter : public QObject {
 public:
  TSluitWachter(QEventLoop& lus, QObject* parent) : QObject(parent), fLus(lus) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close || e->type() == QEvent::Hide) fLus.quit();
    return false;
  }

 private:
  QEventLoop& fLus;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Glyph panels

TGlyphPaneel::TGlyphPaneel(Soort soort, QWidget* parent) : QWidget(parent), fSoort(soort) {
  // Reached by Tab, never focused by a click: a later Return or Space must not toggle it.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(36, 36);
}

void TGlyphPaneel::ZetIndex(int index) {
  if (index == fIndex) return;
  fIndex = index;
  update();
}

void TGlyphPaneel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
  }
  if (fSoort == Ster) {
    QPainterPath ster;
    const QPointF m = r.center();
    const double buiten = r.width() / 2, binnen = buiten * 0.42;
    for (int i = 0; i < 10; ++i) {
      const double hoek = -M_PI / 2 + i * M_PI / 5;
      const double straal = i % 2 ? binnen : buiten;
      const QPointF q(m.x() + straal * std::cos(hoek), m.y() + straal * std::sin(hoek));
      if (i == 0) ster.moveTo(q); else ster.lineTo(q);
    }
    ster.closeSubpath();
    p.setPen(QPen(QColor(0xC8, 0x8A, 0x00), 1.6));
    p.setBrush(fIndex == 1 ? QColor(0xFF, 0xC1, 0x07) : QColor(Qt::transparent));
    p.drawPath(ster);
  } else {
    QPainterPath driehoek;
    driehoek.moveTo(r.center().x(), r.top());
    driehoek.lineTo(r.right(), r.bottom());
    driehoek.lineTo(r.left(), r.bottom());
    driehoek.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x40, 0x00), 1.2));
    p.setBrush(QColor(0xFF, 0xB3, 0x00));
    p.drawPath(driehoek);
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    p.drawLine(QPointF(x, r.top() + r.height() * 0.35), QPointF(x, r.top() + r.height() * 0.68));
    p.drawPoint(QPointF(x, r.top() + r.height() * 0.84));
  }
}

void TGlyphPaneel::mouseReleaseEvent(QMouseEvent* e) {
  if (rect().contains(e->position().toPoint())) emit geklikt();
}

void TGlyphPaneel::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit geklikt();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TGlyphPaneel::enterEvent(QEnterEvent*) { emit binnen(); }
void TGlyphPaneel::leaveEvent(QEvent*) { emit buiten(); }

// ---------------------------------------------------------------------------------------
// Creation

TformMain::TPaginaMaker& TformMain::PaginaMaker() {
  static TPaginaMaker maker;
  return maker;
}

void TformMain::ZetPaginaMaker(TPaginaMaker maker) { PaginaMaker() = std::move(maker); }

TformMain::TformMain(bool startBackground, QWidget* parent) : TformMain(Opties{startBackground, 2}, parent) {}

TformMain::TformMain(Opties opties, QWidget* parent) : QMainWindow(parent), fOpties(opties) { FormCreate(); }

TformMain::~TformMain() {
  if (!fAfgesloten) Afsluiten();
}

QWidget* TformMain::MaakPagina(TPagina pagina, QWidget* parent) {
  if (const TPaginaMaker& maker = PaginaMaker()) {
    if (QWidget* w = maker(pagina, parent)) return w;
  }
  QWidget* w = nullptr;
  switch (pagina) {
    case TPagina::GetijInfo: {
      auto* getij = new TformGetijInfo(parent);
      if (fDatePicker) getij->KoppelDatePicker(fDatePicker);
      w = getij;
      break;
    }
    case TPagina::Diepte: w = new TformDiepte(parent); break;
    case TPagina::Brug: w = new TformBrug(parent); break;
    case TPagina::Drooguit: w = new TformDrooguit(parent); break;
    case TPagina::Details: w = new TformDetails(parent); break;
    case TPagina::Instellingen: {
      auto* inst = new TformInstellingen(parent);
      inst->ZetAchtergrond(fBackground.get());
      if (auto* kaart = qobject_cast<TformStroomkaart*>(fPaginas[int(TPagina::Stroomkaart)].data()))
        inst->ZetStroomkaarten(&kaart->Stroomkaarten());
      inst->OnVolgende = [this] { ToonInformatie(); };
      w = inst;
      break;
    }
    case TPagina::Selectie: {
      auto* sel = new TformSelectie(parent);
      sel->ZetSelectAction([this] { LocatieGekozen(); });
      sel->ZetUpdateVerzoek([this] {
        if (fBackground) fBackground->DoeUpdatesEenmalig();
      });
      w = sel;
      break;
    }
    case TPagina::OverKelvaro: w = new TformAbout(parent); break;
    case TPagina::Stroomkaart: {
      auto* kaart = new TformStroomkaart(parent);
      if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
        inst->ZetStroomkaarten(&kaart->Stroomkaarten());
      w = kaart;
      break;
    }
    case TPagina::Mini: break;  // made with its kind when it opens (ToonMiniScherm)
  }
  if (!w) {
    w = new QWidget(parent);
    w->setObjectName(QStringLiteral("placeholder") + PaginaNaam(pagina));
  }
  return w;
}

void TformMain::VolgIndeling() {
  const int indeling = static_cast<int>(SchermIndeling());
  if (auto* getij = qobject_cast<TformGetijInfo*>(fPaginas[int(TPagina::GetijInfo)].data()))
    getij->ZetSchermIndeling(indeling);
  if (auto* diepte = qobject_cast<TformDiepte*>(fPaginas[int(TPagina::Diepte)].data())) diepte->ZetIndeling(indeling);
  if (auto* brug = qobject_cast<TformBrug*>(fPaginas[int(TPagina::Brug)].data())) brug->ZetIndeling(indeling);
  if (auto* droog = qobject_cast<TformDrooguit*>(fPaginas[int(TPagina::Drooguit)].data()))
    droog->ZetIndeling(static_cast<TformDrooguit::TIndeling>(indeling));
}

QWidget* TformMain::ZorgVoorPagina(TPagina pagina) {
  const int i = static_cast<int>(pagina);
  if (fPaginas[i]) return fPaginas[i];
  QWidget* houder = nullptr;
  switch (pagina) {
    case TPagina::Selectie: houder = fHoofdPaginas[int(THoofdPagina::Selectie)]; break;
    case TPagina::GetijInfo: houder = fInfoTabs[int(TInfoTab::Getij)]; break;
    case TPagina::Diepte: houder = fInfoTabs[int(TInfoTab::PassageOndiepte)]; break;
    case TPagina::Brug: houder = fInfoTabs[int(TInfoTab::PassageBrug)]; break;
    case TPagina::Drooguit: houder = fInfoTabs[int(TInfoTab::Droogvallen)]; break;
    case TPagina::Details: houder = fInfoTabs[int(TInfoTab::Details)]; break;
    case TPagina::Instellingen: houder = fHoofdPaginas[int(THoofdPagina::Settings)]; break;
    case TPagina::OverKelvaro: houder = fHoofdPaginas[int(THoofdPagina::OverKelvaro)]; break;
    case TPagina::Stroomkaart: houder = fHoofdPaginas[int(THoofdPagina::Stroom)]; break;
    case TPagina::Mini: houder = nullptr; break;
  }
  QWidget* w = MaakPagina(pagina, houder);
  fPaginas[i] = w;
  VolgIndeling();
  if (houder) {
    auto* lay = static_cast<QVBoxLayout*>(houder->layout());
    lay->insertWidget(0, w, 1);  // the chart page keeps its date-strip panel below
    w->show();
  }
  return w;
}

void TformMain::BouwMenuBalk() {
  fMenuBestand = menuBar()->addMenu(QString());
  fActAfdrukken = fMenuBestand->addAction(QString(), this, &TformMain::DrukGetijTabelVragen);
  fActAfdrukken->setShortcut(QKeySequence::Print);
  fActOpslaan = fMenuBestand->addAction(QString(), this, &TformMain::BewaarGrafiekVragen);
  fActOpslaan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  fMenuBestand->addSeparator();
  fActAfsluiten = fMenuBestand->addAction(QString(), this, &QWidget::close);
  fActAfsluiten->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Every page from the keyboard: the information tabs, the menu's pages, the menu itself.
  fMenuPaginas = menuBar()->addMenu(QString());
  auto tab = [this](int i, TInfoTab t, Qt::Key toets) {
    fPaginaActies[i] = fMenuPaginas->addAction(QString(), this, [this, t] {
      if (fGesloten || !InfoTabZichtbaar(t)) return;
      ToonInformatie();
      InformatiePages->setCurrentIndex(static_cast<int>(t));
    });
    fPaginaActies[i]->setShortcut(QKeySequence(Qt::CTRL | toets));
  };
  tab(0, TInfoTab::Getij, Qt::Key_1);
  tab(1, TInfoTab::PassageOndiepte, Qt::Key_2);
  tab(2, TInfoTab::PassageBrug, Qt::Key_3);
  tab(3, TInfoTab::Droogvallen, Qt::Key_4);
  tab(4, TInfoTab::Details, Qt::Key_5);
  fMenuPaginas->addSeparator();
  const std::array<QKeySequence, 8> toetsen = {
      QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_M), QKeySequence(Qt::CTRL | Qt::Key_K),
      QKeySequence(Qt::Key_F1),           QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence(Qt::CTRL | Qt::Key_B),
      QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_I)};
  for (int k = 0; k < 8; ++k) {
    const QString naam = kMenuNamen[k];
    fPaginaActies[5 + k] = fMenuPaginas->addAction(QString(), this, [this, naam] { MenuKeuze(naam); });
    fPaginaActies[5 + k]->setShortcut(toetsen[k]);
  }
  TformRoute::MaakMenuActie(fMenuPaginas, this);
  fMenuPaginas->addSeparator();
  auto* menu = fMenuPaginas->addAction(QStringLiteral("Menu"), this, [this] {
    if (MenuOpen()) SluitMenu(); else OpenMenu();
  });
  menu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  menu->setObjectName(QStringLiteral("actMenu"));
  if (IsTestMode()) {
    auto* test = fMenuPaginas->addAction(QStringLiteral("Test"), this, [this] {
      ZetHoofdPagina(THoofdPagina::Test);
      ToonSubForm(true);
      lblSubScherm->setText(QStringLiteral("Test"));
    });
    test->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  }
}

QWidget* TformMain::BouwInformatiePagina() {
  auto* pagina = new QWidget(MainPages);
  auto* lay = LegeLayout(pagina);

  ToolBar1 = new QWidget(pagina);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  auto* balk = new QHBoxLayout(ToolBar1);
  balk->setContentsMargins(4, 2, 4, 2);
  btnMenu = new QToolButton(ToolBar1);
  btnMenu->setObjectName(QStringLiteral("btnMenu"));
  btnMenu->setText(QStringLiteral("\u2630"));
  btnMenu->setAutoRaise(true);
  btnMenu->setMinimumSize(36, 36);
  btnMenu->setFocusPolicy(Qt::TabFocus);
  connect(btnMenu, &QToolButton::clicked, this, [this] { OpenMenu(); });
  btnLocatieSelect = new QPushButton(ToolBar1);
  btnLocatieSelect->setObjectName(QStringLiteral("btnLocatieSelect"));
  btnLocatieSelect->setFlat(true);
  btnLocatieSelect->setFocusPolicy(Qt::TabFocus);
  QFont f = btnLocatieSelect->font();
  f.setPixelSize(16);
  f.setBold(true);
  btnLocatieSelect->setFont(f);
  btnLocatieSelect->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  connect(btnLocatieSelect, &QPushButton::clicked, this, [this] { MenuKeuze(QStringLiteral("btnLocaties")); });
  fPnlFavoriet = new TGlyphPaneel(TGlyphPaneel::Ster, ToolBar1);
  fPnlFavoriet->setObjectName(QStringLiteral("pnlFavoriet"));
  connect(fPnlFavoriet, &TGlyphPaneel::geklikt, this, &TformMain::FavorietKlik);
  connect(fPnlFavoriet, &TGlyphPaneel::binnen, this, &TformMain::FavorietBinnen);
  connect(fPnlFavoriet, &TGlyphPaneel::buiten, this, &TformMain::FavorietBuiten);
  fPnlWaarschuwing = new TGlyphPaneel(TGlyphPaneel::Waarschuwing, ToolBar1);
  fPnlWaarschuwing->setObjectName(QStringLiteral("pnlWaarschuwing"));
  connect(fPnlWaarschuwing, &TGlyphPaneel::geklikt, this, &TformMain::WaarschuwingKlik);
  connect(fPnlWaarschuwing, &TGlyphPaneel::buiten, this, &TformMain::FavorietBuiten);
  balk->addWidget(btnMenu);
  balk->addWidget(btnLocatieSelect, 1);
  balk->addWidget(fPnlWaarschuwing);
  balk->addWidget(fPnlFavoriet);
  lay->addWidget(ToolBar1);

  InformatiePages = new QTabWidget(pagina);
  InformatiePages->setObjectName(QStringLiteral("InformatiePages"));
  InformatiePages->setDocumentMode(true);
  InformatiePages->setUsesScrollButtons(false);
  InformatiePages->tabBar()->setExpanding(true);
  const std::array<const char*, 5> namen = {"tabInfoGetij", "tabPassageOndiepte", "tabPassageBrug", "tabDroogvallen",
                                            "tabDetails"};
  for (int i = 0; i < 5; ++i) {
    fInfoTabs[i] = new QWidget(InformatiePages);
    fInfoTabs[i]->setObjectName(namen[i]);
    LegeLayout(fInfoTabs[i]);
    InformatiePages->addTab(fInfoTabs[i], QString());
  }
  connect(InformatiePages, &QTabWidget::currentChanged, this, &TformMain::InformatiePagesChange);
  lay->addWidget(InformatiePages, 1);

  pnlDatePicker = new QWidget(pagina);
  pnlDatePicker->setObjectName(QStringLiteral("pnlDatePicker"));
  LegeLayout(pnlDatePicker);
  lay->addWidget(pnlDatePicker);
  return pagina;
}

QFrame* TformMain::BouwMenu() {
  auto* menu = new QFrame(LayoutContent);
  menu->setObjectName(QStringLiteral("MultiView1"));
  menu->setFrameShape(QFrame::StyledPanel);
  menu->setAutoFillBackground(true);
  auto* lay = new QVBoxLayout(menu);
  lay->setContentsMargins(6, 8, 6, 8);
  lay->setSpacing(2);
  for (int k = 0; k < 8; ++k) {
    auto* knop = new QPushButton(menu);
    knop->setObjectName(kMenuNamen[k]);
    knop->setFlat(true);
    knop->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
    const QString naam = kMenuNamen[k];
    connect(knop, &QPushButton::clicked, this, [this, naam] { MenuKeuze(naam); });
    lay->addWidget(knop);
    fMenuKnoppen[k] = knop;
  }
  lay->addStretch(1);
  menu->hide();
  return menu;
}

void TformMain::FormCreate() {
  setWindowTitle(QStringLiteral("Kelvaro® by Varnox"));
  setObjectName(QStringLiteral("formMain"));
  setWindowIcon(QIcon(QStringLiteral(":/kelvaro/kelvaro.svg")));
  setMinimumSize(kMinBreedte, kMinHoogte);
  resize(kMinBreedte, 640);
  setUpdatesEnabled(false);

  // 1. The window's parts.
  BouwMenuBalk();
  LayoutContent = new QWidget(this);
  LayoutContent->setObjectName(QStringLiteral("LayoutContent"));
  auto* inhoud = LegeLayout(LayoutContent);
  pnlSubForm = new QWidget(LayoutContent);
  pnlSubForm->setObjectName(QStringLiteral("pnlSubForm"));
  auto* sub = new QHBoxLayout(pnlSubForm);
  sub->setContentsMargins(4, 2, 4, 2);
  btnTerug = new QPushButton(pnlSubForm);
  btnTerug->setObjectName(QStringLiteral("btnTerug"));
  lblSubScherm = new QLabel(pnlSubForm);
  lblSubScherm->setObjectName(QStringLiteral("lblSubScherm"));
  QFont titel = lblSubScherm->font();
  titel.setBold(true);
  titel.setPixelSize(16);
  lblSubScherm->setFont(titel);
  lblSubScherm->setAlignment(Qt::AlignCenter);
  btnVerder = new QPushButton(pnlSubForm);
  btnVerder->setObjectName(QStringLiteral("btnVerder"));
  sub->addWidget(btnTerug);
  sub->addWidget(lblSubScherm, 1);
  sub->addWidget(btnVerder);
  connect(btnTerug, &QPushButton::clicked, this, [this] {
    ToonInformatie();
    DatumStripTerug();
  });
  connect(btnVerder, &QPushButton::clicked, this, [this] { btnVerderClick(); });
  pnlSubForm->hide();
  inhoud->addWidget(pnlSubForm);

  MainPages = new QStackedWidget(LayoutContent);
  MainPages->setObjectName(QStringLiteral("MainPages"));
  const std::array<const char*, 7> namen = {"tabSelectie", "tabInformatie", "tabWebBrowser", "tabOverKelvaro",
                                            "tabSettings", "tabStroom",     "tabTest"};
  for (int i = 0; i < 7; ++i) {
    QWidget* p = i == int(THoofdPagina::Informatie) ? BouwInformatiePagina() : new QWidget(MainPages);
    p->setObjectName(namen[i]);
    if (!p->layout()) LegeLayout(p);
    fHoofdPaginas[i] = p;
    MainPages->addWidget(p);
  }
  // The meteo and message pages: a browser view that never loads from the network; links
  // go to the system browser.
  {
    QWidget* web = fHoofdPaginas[int(THoofdPagina::WebBrowser)];
    pnlMeteoGebied = new QWidget(web);
    pnlMeteoGebied->setObjectName(QStringLiteral("pnlMeteoGebied"));
    auto* rij = new QHBoxLayout(pnlMeteoGebied);
    rij->setContentsMargins(6, 4, 6, 4);
    lblMeteoGebied = new QLabel(pnlMeteoGebied);
    fCbMeteoGebied = new QComboBox(pnlMeteoGebied);
    fCbMeteoGebied->setObjectName(QStringLiteral("cbMeteoGebied"));
    rij->addWidget(lblMeteoGebied);
    rij->addWidget(fCbMeteoGebied, 1);
    fWebBrowser = new QTextBrowser(web);
    fWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    fWebBrowser->setOpenLinks(false);
    fWebBrowser->setOpenExternalLinks(false);
    connect(fWebBrowser, &QTextBrowser::anchorClicked, this, &TformMain::LinkGeklikt);
    connect(fCbMeteoGebied, &QComboBox::currentIndexChanged, this, &TformMain::MeteoGebiedGekozen);
    web->layout()->addWidget(pnlMeteoGebied);
    web->layout()->addWidget(fWebBrowser);
  }
  // The chart page: the chart screen above, the date strip below while the page shows.
  {
    QWidget* stroom = fHoofdPaginas[int(THoofdPagina::Stroom)];
    fStroomDatumPaneel = new QWidget(stroom);
    fStroomDatumPaneel->setObjectName(QStringLiteral("pnlStroomDatum"));
    LegeLayout(fStroomDatumPaneel);
    stroom->layout()->addWidget(fStroomDatumPaneel);
  }
  // The test page (test mode): window width and layout name.
  {
    QWidget* test = fHoofdPaginas[int(THoofdPagina::Test)];
    lblTest = new QLabel(test);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    lblOrientatie = new QLabel(test);
    lblOrientatie->setObjectName(QStringLiteral("lblOrientatie"));
    auto* btnTest = new QPushButton(QStringLiteral("Test"), test);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    test->layout()->addWidget(lblTest);
    test->layout()->addWidget(lblOrientatie);
    test->layout()->addWidget(btnTest);
    static_cast<QVBoxLayout*>(test->layout())->addStretch(1);
  }
  inhoud->addWidget(MainPages, 1);
  MultiView1 = BouwMenu();
  setCentralWidget(LayoutContent);
  fStatusLabel = new QLabel(this);
  fStatusLabel->setObjectName(QStringLiteral("lblStatus"));
  statusBar()->addWidget(fStatusLabel, 1);
  statusBar()->setSizeGripEnabled(false);
  fTimerFavoriet.setInterval(100);
  connect(&fTimerFavoriet, &QTimer::timeout, this, &TformMain::FavorietTik);

  // 2. The global data.
  GlobalDataCreate();
  KoppelHuidigeLocatie([] { return HuidigeLocatie(); });
  HervatWorkers();

  // 4. The start parameters.
  VerwerkStartParameters();

  // 5. The screens made at once; the details tab is active; the date strip at now.
  fDatePicker = new TformDatePicker(*TijdSchaal(), pnlDatePicker);
  pnlDatePicker->layout()->addWidget(fDatePicker);
  if (auto* getij = qobject_cast<TformGetijInfo*>(fPaginas[int(TPagina::GetijInfo)].data()))
    getij->KoppelDatePicker(fDatePicker);
  ZorgVoorPagina(TPagina::Details);
  ZorgVoorPagina(TPagina::Instellingen);
  ZorgVoorPagina(TPagina::Selectie);
  ZorgVoorPagina(TPagina::OverKelvaro);
  InformatiePages->setCurrentIndex(int(TInfoTab::Details));

  // 6. Texts; the server's note of a new version.
  ZetTeksten();
  MeldNieuweVersie();

  // 7-8. The boat step, the location.
  TUISettings* s = UISettings();
  fBootStap = s ? !s->BootBevestigd() : false;
  LocatieGekozen();
  if (TTimeScale* ts = TijdSchaal()) ts->SetMidScale(NuUtc());
  if (TLocatieInfo* loc = HuidigeLocatie()) loc->Abonneer(MaakCallback<&TformMain::LocatieVernieuwd>(this));

  // 10. The background updater; its steps reach the window on the UI thread only.
  if (fOpties.StartBackground) {
    TBackgroundUi ui;
    ui.UpdateStatus = [this](const std::string& st) { UpdateStatus(st); };
    ui.SetUpdateTime = [this] { SetUpdateTime(); };
    ui.ToonInBrowser = [this](const std::string& f) {
      // Without a meteo address there is no page: its place says why.
      if (ZonderMeteoDienst()) ToonMeteo();
      else ToonInBrowser(f);
    };
    ui.MeteoZichtbaar = [this] {
      return !fGesloten && MainPages->currentIndex() == int(THoofdPagina::WebBrowser) && !pnlMeteoGebied->isHidden();
    };
    fBackground = std::make_unique<TBackGroundThread>(ui);
  }
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    inst->ZetAchtergrond(fBackground.get());

  // 12. The stored place, kept on the screen.
  if (s && s->MainformLeft() > 0) {
    const QRect r = KlemOpScherm(QRect(s->MainformLeft(), s->MainformTop(), std::max(s->MainformWidth(), kMinBreedte),
                                       s->MainformHeight()));
    resize(r.size());
    move(r.topLeft());
  } else if (QScreen* scherm = QGuiApplication::primaryScreen()) {
    // No stored place (the first start): a window that suits the screen.
    const QRect r = EersteGeometrie(scherm->availableGeometry());
    resize(r.size());
    move(r.topLeft());
  }
  // 13. The service mast height.
  if (s && s->MastHeight() == kServiceMastHoogteCm) GiveTextMessage(Teksten().ServiceMastHoogteMelding, msInformative);

  // 14. Texts follow the language.
  TaalAbonnementen().Abonneer(MaakCallback<&TformMain::ZetTeksten>(this));
  PasIndelingToe();
  setUpdatesEnabled(true);
}

QRect TformMain::EersteGeometrie(const QRect& vrij) {
  if (vrij.isEmpty()) return QRect(0, 0, kMinBreedte, 640);
  // A phone-sized screen is filled; a desktop screen gets a landscape window (the menu at
  // its side) with room around it, never larger than needed.
  const bool klein = vrij.width() < 800 || vrij.height() < 600;
  const int w = klein ? vrij.width() : std::min(1280, std::max(700, vrij.width() * 4 / 5));
  const int h = klein ? vrij.height() : std::min({960, vrij.height() * 9 / 10, w * 100 / 135});
  QRect r(0, 0, std::min(std::max(w, kMinBreedte), vrij.width()), std::min(std::max(h, kMinHoogte), vrij.height()));
  r.moveCenter(vrij.center());
  return r;
}

QRect TformMain::KlemOpScherm(const QRect& gewenst) {
  QScreen* scherm = QGuiApplication::screenAt(gewenst.center());
  if (!scherm) scherm = QGuiApplication::primaryScreen();
  QRect r(gewenst.topLeft(), QSize(std::max(gewenst.width(), kMinBreedte), std::max(gewenst.height(), kMinHoogte)));
  if (!scherm) return r;
  const QRect vrij = scherm->availableGeometry();
  r.setWidth(std::min(r.width(), std::max(vrij.width(), kMinBreedte)));
  r.setHeight(std::min(r.height(), std::max(vrij.height(), kMinHoogte)));
  r.moveLeft(std::clamp(r.left(), vrij.left(), std::max(vrij.left(), vrij.right() + 1 - r.width())));
  r.moveTop(std::clamp(r.top(), vrij.top(), std::max(vrij.top(), vrij.bottom() + 1 - r.height())));
  return r;
}

// ---------------------------------------------------------------------------------------
// Location

void TformMain::VerwerkStartParameters() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  IVarnoxPlatformService* service = Platform::Service();
  const std::string id = service ? service->GetParamValue(nullptr, "loc") : "";
  const std::string pos = service && id.empty() ? service->GetParamValue(nullptr, "pos") : "";
  if (!id.empty()) {
    loc->SetLocatieID(id);
  } else if (!pos.empty()) {
    loc->SetNearPositionStr(pos);
  } else {
    TUISettings* s = UISettings();
    loc->SetLocatieID(s ? s->LastLocationID() : "LAUWOG");
  }
  if (fPaginas[int(TPagina::Selectie)]) LocatieGekozen();
}

void TformMain::LocatieGekozen() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || fGesloten) return;
  ToonLocatieKnop();
  const bool afgeleid = loc->LocatieType() == otSublocatie;
  fPnlWaarschuwing->setVisible(afgeleid || !loc->Waarschuwing().empty());
  TUISettings* s = UISettings();
  if (afgeleid && s && s->WaarschuwingAfleiding())
    GiveMessage(melding::AfgeleideLocatie, msInformative, loc->LocatieNaam(), loc->RefLocatie(),
                "//" + loc->Waarschuwing());
  if (TTimeScale* ts = TijdSchaal()) {
    ts->SetMinDate(loc->TijdBegin());
    ts->SetMaxDate(loc->TijdEind());
  }
  FavorietBuiten();
  ZetInformatieTabs();
  if (fBootStap) MaakBootInstellingen();
  else ToonInformatie();
}

void TformMain::LocatieVernieuwd() {
  if (fGesloten || !HuidigeLocatie()) return;
  ToonLocatieKnop();
  ToonSterStaat();
  fPnlWaarschuwing->setVisible(HuidigeLocatie()->LocatieType() == otSublocatie ||
                               !HuidigeLocatie()->Waarschuwing().empty());
}

void TformMain::ToonLocatieKnop() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  QString naam = Q(loc->LocatieNaam());
  if (InformatiePages->currentIndex() == int(TInfoTab::Droogvallen)) naam = Q(Teksten().NabijVoorvoegsel) + naam;
  btnLocatieSelect->setText(naam);
  btnLocatieSelect->setToolTip(naam);
}

void TformMain::ZetInformatieTabs() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  auto zet = [this](TInfoTab t, bool zichtbaar) { InformatiePages->setTabVisible(int(t), zichtbaar); };
  zet(TInfoTab::Getij, true);
  zet(TInfoTab::Details, true);
  switch (loc->LocatieType()) {
    case otStation:
    case otSublocatie:
      zet(TInfoTab::PassageOndiepte, false);
      zet(TInfoTab::PassageBrug, false);
      zet(TInfoTab::Droogvallen, true);
      InformatiePages->setCurrentIndex(int(TInfoTab::Getij));
      break;
    case otOndiepte:
      zet(TInfoTab::PassageOndiepte, true);
      zet(TInfoTab::PassageBrug, false);
      zet(TInfoTab::Droogvallen, true);
      InformatiePages->setCurrentIndex(int(TInfoTab::PassageOndiepte));
      break;
    case otBrug:
      zet(TInfoTab::PassageOndiepte, false);
      zet(TInfoTab::PassageBrug, true);
      zet(TInfoTab::Droogvallen, false);
      InformatiePages->setCurrentIndex(int(TInfoTab::PassageBrug));
      break;
    default:
      break;
  }
  // The page menu's entries follow the tabs: none leads to a tab the location has not.
  for (int i = 0; i < 5; ++i) fPaginaActies[i]->setEnabled(InformatiePages->isTabVisible(i));
}

void TformMain::InformatiePagesChange(int index) {
  if (fGesloten || index < 0) return;
  const TInfoTab tab = static_cast<TInfoTab>(index);
  switch (tab) {
    case TInfoTab::Getij: ZorgVoorPagina(TPagina::GetijInfo); break;
    case TInfoTab::PassageOndiepte: ZorgVoorPagina(TPagina::Diepte); break;
    case TInfoTab::PassageBrug: ZorgVoorPagina(TPagina::Brug); break;
    case TInfoTab::Droogvallen: ZorgVoorPagina(TPagina::Drooguit); break;
    case TInfoTab::Details: ZorgVoorPagina(TPagina::Details); break;
  }
  pnlDatePicker->setVisible(tab != TInfoTab::Details);
  ToonLocatieKnop();
}

// ---------------------------------------------------------------------------------------
// Pages

void TformMain::ZetHoofdPagina(THoofdPagina pagina) {
  if (pagina != THoofdPagina::Stroom) DatumStripTerug();
  MainPages->setCurrentIndex(int(pagina));
}

void TformMain::ToonSubForm(bool zichtbaar) {
  pnlSubForm->setVisible(zichtbaar);
  btnTerug->setVisible(zichtbaar);
}

void TformMain::ToonInformatie() {
  if (fGesloten) return;
  fBootStap = false;
  ZetHoofdPagina(THoofdPagina::Informatie);
  InformatiePages->setCurrentIndex(int(TInfoTab::Getij));
  pnlSubForm->hide();
  SluitMenu();
  btnVerder->hide();
  fSettingsTabsZichtbaar = true;
  fSettingsPagina = spVoorkeuren;
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    inst->ZetPaginaTabs(true);
  ZetInformatieTabs();
}

void TformMain::btnVerderClick() {
  if (fGesloten) return;
  // The boat step's only way forward confirms the boat shown, so the step does not return.
  if (fBootStap) {
    if (TUISettings* s = UISettings(); s && !s->BootBevestigd()) {
      s->SetBootBevestigd(true);
      s->WriteIniFile();
    }
  }
  ToonInformatie();
}

void TformMain::MaakBootInstellingen() {
  TUISettings* s = UISettings();
  if (s && s->BootBevestigd()) {
    ToonInformatie();
    return;
  }
  ToonInstellingen(spBoot);
  btnTerug->hide();
}

void TformMain::ToonInstellingen(int settingsPagina) {
  pnlSubForm->show();
  SluitMenu();
  btnTerug->hide();
  btnVerder->show();
  ZetHoofdPagina(THoofdPagina::Settings);
  const TTeksten& t = Teksten();
  fSubTitel = Q(settingsPagina == spBoot ? t.MenuBoot : settingsPagina == spBijwerken ? t.PaginaBijwerken
                                                                                      : t.PaginaVoorkeuren);
  lblSubScherm->setText(fSubTitel);
  fSettingsPagina = settingsPagina;
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
    inst->ToonPagina(settingsPagina);
    inst->ZetPaginaTabs(false);
  }
  fSettingsTabsZichtbaar = false;
}

void TformMain::MenuKeuze(const QString& knop) {
  if (fGesloten) return;
  TContextGuard context("Button: " + knop.toStdString());
  int k = -1;
  for (int i = 0; i < 8; ++i)
    if (knop == kMenuNamen[i]) k = i;
  if (k < 0) return;
  if (k == mkMiniform) {
    SluitMenu();
    ToonMiniScherm();
    return;
  }
  THoofdPagina pagina = THoofdPagina::Informatie;
  switch (k) {
    case mkLocaties: pagina = THoofdPagina::Selectie; break;
    case mkMeteo: pagina = THoofdPagina::WebBrowser; break;
    case mkStroom: pagina = THoofdPagina::Stroom; break;
    case mkOverKelvaro: pagina = THoofdPagina::OverKelvaro; break;
    default: pagina = THoofdPagina::Settings; break;
  }
  ZetHoofdPagina(pagina);
  SluitMenu();
  ToonSubForm(pagina != THoofdPagina::Informatie);
  btnVerder->hide();
  const QString titel = fMenuKnoppen[k]->text().trimmed();
  switch (pagina) {
    case THoofdPagina::Stroom: {
      // The chart follows the clock when the window shows today.
      if (TTimeScale* ts = TijdSchaal()) {
        const TDateTime nu = NuUtc();
        if (std::floor(ts->MidScale()) == std::floor(nu)) ts->SetMidScale(nu);
      }
      ToonStroomkaart();
      fSubTitel = titel;
      break;
    }
    case THoofdPagina::WebBrowser:
      fSubTitel = titel;
      pnlMeteoGebied->setVisible(k == mkMeteo);
      if (k == mkMeteo) ToonMeteo();
      break;
    case THoofdPagina::Selectie:
      fSubTitel = titel;
      if (auto* sel = qobject_cast<TformSelectie*>(fPaginas[int(TPagina::Selectie)].data())) sel->StartSelectie();
      break;
    case THoofdPagina::Settings:
      fSettingsPagina = k == mkBoot ? spBoot : k == mkBijwerken ? spBijwerken : spVoorkeuren;
      if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
        inst->ToonPagina(fSettingsPagina);
        inst->ZetPaginaTabs(true);  // every page, the system page too, is a tab away
      }
      fSettingsTabsZichtbaar = true;
      fSubTitel = fSettingsTabsZichtbaar ? Q(Teksten().Instellingen) : titel;
      break;
    case THoofdPagina::OverKelvaro:
      fSubTitel = titel;
      break;
    default:
      break;
  }
  lblSubScherm->setText(fSubTitel);
}

void TformMain::ToonSelectie(int tab) {
  if (fGesloten) return;
  fSelectieTab = tab;
  MenuKeuze(QStringLiteral("btnLocaties"));
  if (auto* sel = qobject_cast<TformSelectie*>(fPaginas[int(TPagina::Selectie)].data()))
    if (tab >= 0 && tab < sel->Pages()->count()) sel->Pages()->setCurrentIndex(tab);
}

void TformMain::ToonStroomkaart() {
  ZorgVoorPagina(TPagina::Stroomkaart);
  // The date strip moves into the chart page and steps by hours and days there.
  if (fDatePicker && fDatePicker->parentWidget() != fStroomDatumPaneel) {
    fStroomDatumPaneel->layout()->addWidget(fDatePicker);
    fDatePicker->show();
  }
  if (fDatePicker) fDatePicker->OpStroomKaart = true;
  if (auto* kaart = qobject_cast<TformStroomkaart*>(fPaginas[int(TPagina::Stroomkaart)].data())) kaart->ToonStroomkaart();
}

void TformMain::DatumStripTerug() {
  if (!fDatePicker || fDatePicker->parentWidget() == pnlDatePicker) return;
  pnlDatePicker->layout()->addWidget(fDatePicker);
  fDatePicker->show();
  fDatePicker->OpStroomKaart = false;
}

void TformMain::ToonMiniScherm() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || fMiniLus) return;
  int soort = 0;
  switch (loc->LocatieType()) {
    case otStation:
    case otSublocatie: soort = 1; break;
    case otOndiepte: soort = 2; break;
    case otBrug: soort = 3; break;
    default: return;
  }
  if (InformatiePages->currentIndex() == int(TInfoTab::Droogvallen)) soort = 4;
  QPointer<TformMain> zelf(this);
  const QPoint plek = pos();
  hide();
  QWidget* mini = MaakPagina(TPagina::Mini, nullptr);
  if (mini->objectName().startsWith(QStringLiteral("placeholder"))) {
    // The strip itself, with the drying-out screen's figures for the drying-out kind.
    delete mini;
    std::function<TDroogvalStand()> droogval;
    if (auto* droog = qobject_cast<TformDrooguit*>(fPaginas[int(TPagina::Drooguit)].data())) {
      QPointer<TformDrooguit> d(droog);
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
  if (s && s->MiniformTop() != 0 && s->MiniformLeft() != 0) mini->move(s->MiniformLeft(), s->MiniformTop());
  else mini->move(plek);
  QEventLoop lus;
  fMiniLus = &lus;
  mini->installEventFilter(new TSluitWachter(lus, mini));
  mini->show();
  lus.exec();
  if (!zelf) {
    delete mini;
    return;
  }
  fMiniLus = nullptr;
  if ((s = UISettings())) {
    s->SetMiniformTop(mini->y());
    s->SetMiniformLeft(mini->x());
  }
  delete mini;
  if (!fGesloten) {
    show();
    raise();
    activateWindow();
  }
}

// ---------------------------------------------------------------------------------------
// Menu and layouts

bool TformMain::MenuOpen() const { return !fMenuVast && MultiView1 && !MultiView1->isHidden(); }

void TformMain::OpenMenu() {
  if (fGesloten) return;
  MultiView1->show();
  MultiView1->raise();
  if (fMenuKnoppen[0]) fMenuKnoppen[0]->setFocus();
}

void TformMain::SluitMenu() {
  if (fMenuVast) return;
  MultiView1->hide();
  btnMenu->setVisible(true);
}

THoofdPagina TformMain::HuidigePagina() const { return static_cast<THoofdPagina>(MainPages->currentIndex()); }
TInfoTab TformMain::HuidigeInfoTab() const { return static_cast<TInfoTab>(InformatiePages->currentIndex()); }
bool TformMain::InfoTabZichtbaar(TInfoTab tab) const { return InformatiePages->isTabVisible(int(tab)); }
bool TformMain::SubFormZichtbaar() const { return !pnlSubForm->isHidden(); }
QString TformMain::SubSchermTitel() const { return lblSubScherm->text(); }
QString TformMain::LocatieTekst() const { return btnLocatieSelect->text(); }
bool TformMain::StatusBalkZichtbaar() const { return !statusBar()->isHidden(); }

void TformMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PasIndelingToe();
}

void TformMain::PasIndelingToe() {
  if (!MultiView1 || fGesloten) return;
  const TSchermIndeling indeling = BepaalSchermIndeling(width(), height());
  lblTest->setText(QString::number(width()));
  lblOrientatie->setText(QString::fromLatin1(SchermIndelingNaam(indeling)));
  // A wide window keeps the menu open at its side; the others slide it in over the content.
  const bool wasVast = fMenuVast;
  fMenuVast = indeling == siLandschap || indeling == siKleinLandschap;
  statusBar()->setVisible(indeling != siKleinPortret);
  auto* inhoud = static_cast<QVBoxLayout*>(LayoutContent->layout());
  inhoud->setContentsMargins(fMenuVast ? kMenuBreedte : 0, 0, 0, 0);
  btnMenu->setVisible(!fMenuVast);
  MultiView1->setGeometry(0, 0, kMenuBreedte, LayoutContent->height());
  if (fMenuVast) {
    MultiView1->show();
    MultiView1->raise();
  } else if (wasVast) {
    MultiView1->hide();
  }
  // The screens lay themselves out by the new kind.
  ZetSchermIndeling(indeling);
  VolgIndeling();
}

// ---------------------------------------------------------------------------------------
// Keys

void TformMain::keyPressEvent(QKeyEvent* event) {
  if (fGesloten || IsBewerkbaar(QApplication::focusWidget())) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  const QString tekst = event->text();
  const int toets = event->key();
  if (tekst == QLatin1String("+") || tekst == QLatin1String("-")) {
    const bool in = tekst == QLatin1String("+");
    if (HuidigePagina() == THoofdPagina::Informatie && HuidigeInfoTab() != TInfoTab::Details) {
      if (TTimeScale* ts = TijdSchaal()) {
        if (in) ts->ZoomIn(); else ts->ZoomOut();
      }
    } else if (HuidigePagina() == THoofdPagina::Selectie && fPaginas[int(TPagina::Selectie)] && !fDoorsturen) {
      // The selection screen zooms its map itself when it shows it. A key it leaves comes
      // back up here and ends.
      fDoorsturen = true;
      QKeyEvent kopie(QEvent::KeyPress, toets, event->modifiers(), tekst);
      QCoreApplication::sendEvent(fPaginas[int(TPagina::Selectie)], &kopie);
      fDoorsturen = false;
    }
    event->accept();
    return;
  }
  if (toets == Qt::Key_Backspace || toets == Qt::Key_Escape || toets == Qt::Key_Back) {
    event->accept();
    if (SubFormZichtbaar()) {
      ToonInformatie();
      DatumStripTerug();
    } else if (MenuOpen()) {
      SluitMenu();
    }
    return;
  }
  if (event->modifiers() == Qt::ControlModifier && (toets == Qt::Key_A || toets == Qt::Key_F)) {
    event->accept();
    ToonSelectie(toets == Qt::Key_A ? 0 : 1);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// Favourite star and warning sign

void TformMain::ToonSterStaat() {
  TLocatieInfo* loc = HuidigeLocatie();
  TUISettings* s = UISettings();
  fPnlFavoriet->ZetIndex(loc && s && s->IsFavoriet(loc->LocatieID()) ? 1 : 0);
}

void TformMain::FavorietKlik() {
  TLocatieInfo* loc = HuidigeLocatie();
  TUISettings* s = UISettings();
  if (!loc || !s || fGesloten) return;
  fTimerFavoriet.stop();
  if (s->IsFavoriet(loc->LocatieID())) s->RemoveFavoriet(loc->LocatieID(), loc->LocatieType());
  else s->AddFavoriet(loc->LocatieID(), loc->LocatieType());
  ToonSterStaat();
}

void TformMain::FavorietBinnen() {
  if (fGesloten) return;
  fFavorietTeller = 0;
  fTimerFavoriet.start();
}

void TformMain::FavorietTik() {
  fPnlFavoriet->ZetIndex(fPnlFavoriet->Index() == 0 ? 1 : 0);
  if (++fFavorietTeller >= 4) fTimerFavoriet.stop();
}

void TformMain::FavorietBuiten() {
  fTimerFavoriet.stop();
  ToonSterStaat();
}

void TformMain::WaarschuwingKlik() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || fGesloten) return;
  if (loc->LocatieType() == otSublocatie)
    GiveMessage(melding::AfgeleidVan, msInformative, loc->LocatieNaam(), loc->RefLocatie(), "//" + loc->Waarschuwing());
  else if (!loc->Waarschuwing().empty())
    GiveMessage(melding::LetOpBij, msInformative, loc->LocatieNaam(), loc->Waarschuwing());
}

// ---------------------------------------------------------------------------------------
// Texts

void TformMain::ZetTeksten() {
  if (fGesloten) return;
  const TTeksten& t = Teksten();
  InformatiePages->setTabText(int(TInfoTab::Getij), Q(t.TabGetij));
  InformatiePages->setTabText(int(TInfoTab::PassageOndiepte), Q(t.TabPassage));
  InformatiePages->setTabText(int(TInfoTab::PassageBrug), Q(t.TabPassage));
  InformatiePages->setTabText(int(TInfoTab::Droogvallen), Q(t.TabVastLos));
  InformatiePages->setTabText(int(TInfoTab::Details), Q(t.TabDetails));
  const std::array<const std::string*, 8> menu = {&t.MenuSelecteren,  &t.MenuMeteo, &t.MenuStroomkaart,
                                                  &t.MenuOverKelvaro, &t.MenuVoorkeuren, &t.MenuBoot,
                                                  &t.MenuBijwerken,   &t.MenuMiniScherm};
  for (int k = 0; k < 8; ++k) {
    fMenuKnoppen[k]->setText(QStringLiteral("  ") + Q(*menu[k]));
    fPaginaActies[5 + k]->setText(Q(*menu[k]));
  }
  const std::array<const std::string*, 5> tabs = {&t.TabGetij, &t.TabPassage, &t.TabPassage, &t.TabVastLos,
                                                  &t.TabDetails};
  const std::array<const std::string*, 5> extra = {nullptr, &t.Vaarweg, &t.Brug, nullptr, nullptr};
  for (int i = 0; i < 5; ++i)
    fPaginaActies[i]->setText(Q(*tabs[i]) + (extra[i] ? QStringLiteral(" (") + Q(*extra[i]) + ")" : QString()));
  fMenuBestand->setTitle(Q(t.MenuBestand));
  fMenuPaginas->setTitle(Q(t.MenuPaginas));
  fActAfdrukken->setText(Q(t.MenuGetijtabelAfdrukken));
  fActOpslaan->setText(Q(t.MenuGrafiekOpslaan));
  fActAfsluiten->setText(Q(t.MenuAfsluiten));
  btnMenu->setToolTip(Q(t.MenuKnop));
  btnTerug->setText(QStringLiteral("\u2190 ") + Q(t.Terug));
  btnVerder->setText(Q(t.Verder) + QStringLiteral(" \u2192"));
  fPnlFavoriet->setToolTip(Q(t.Favoriet));
  fPnlWaarschuwing->setToolTip(Q(t.Waarschuwing));
  lblMeteoGebied->setText(Q(t.MeteoGebiedLabel));
  {
    const QSignalBlocker stil(fCbMeteoGebied);
    fCbMeteoGebied->clear();
    for (const std::string& naam : t.WeerGebied) fCbMeteoGebied->addItem(Q(naam));
    TUISettings* s = UISettings();
    const int gebied = s ? s->WeerGebied() : 0;
    // A stored area outside the list shows (and fetches) the first one.
    fCbMeteoGebied->setCurrentIndex(gebied >= 0 && gebied < static_cast<int>(MeteoGebieden().size()) ? gebied : 0);
  }
  if (HuidigePagina() == THoofdPagina::Settings) {
    fSubTitel = Q(fSettingsTabsZichtbaar ? t.Instellingen
                  : fSettingsPagina == spBoot ? t.MenuBoot
                  : fSettingsPagina == spBijwerken ? t.PaginaBijwerken
                                                   : t.PaginaVoorkeuren);
    lblSubScherm->setText(fSubTitel);
  }
  ZetStatusBalk();
  ToonLocatieKnop();
}

// The status bar in the current language: the last run's outcome and, as its tip, the time
// of the last update.
void TformMain::ZetStatusBalk() {
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    fStatusLabel->setText(inst->StatusTekst());
  else if (fLaatsteStatus == QLatin1String("end"))
    fStatusLabel->setText(Q(MeldingTekst(melding::AllesBijgewerkt)));
  const TUISettings* s = UISettings();
  const QString tip = s && s->LastUpdate() > 0
                          ? Q(Teksten().LaatstBijgewerkt + FormatDatumTijd("d-m-yyyy hh:nn", s->LastUpdate()))
                          : QString();
  statusBar()->setToolTip(tip);
  fStatusLabel->setToolTip(tip);
}

// ---------------------------------------------------------------------------------------
// Updater, meteo and message pages

void TformMain::UpdateStatus(const std::string& status) {
  if (fGesloten) return;
  fLaatsteStatus = Q(status);
  // The settings screen keeps the status line: "end" says all data are up to date only
  // for a run that completed. The status bar shows the same text.
  // A run that ended brings new data: the details say what holds now.
  if (status == "end" || status == "stop") {
    if (auto* details = qobject_cast<TformDetails*>(fPaginas[int(TPagina::Details)].data())) details->VulGegevens();
  }
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
    inst->UpdateStatus(status);
    fStatusLabel->setText(inst->StatusTekst());
    return;
  }
  if (status == "end") fStatusLabel->setText(Q(MeldingTekst(melding::AllesBijgewerkt)));
  else if (status != "stop") fStatusLabel->setText(Q(status));
}

void TformMain::SetUpdateTime() {
  TUISettings* s = UISettings();
  if (!s || fGesloten) return;
  const std::string tekst = FormatDatumTijd("d-m-yyyy hh:nn", s->LastUpdate());
  TLogger::Instance().LogStil("SetUpdateTime " + tekst);
  ZetStatusBalk();
}

void TformMain::ToonInBrowser(const std::string& htmlBestand) {
  if (fGesloten) return;
  TLogger::Instance().LogStil("ToonInBrowser " + htmlBestand);
  const QString pad = Q(htmlBestand);
  // A local address that survives spaces, "#" and "%" in the data path.
  fWebBrowser->setSource(QUrl::fromLocalFile(pad));
  const QFileInfo info(pad);
  if (info.exists()) {
    TLogger::Instance().LogStil("het bestand bestaat, zoals verwacht, grootte = " + std::to_string(info.size()));
  } else {
    TLogger::Instance().LogStil("dit bestand bestaat niet");
    TLogger::Instance().LogStil("TformMain.WebBrowserDidFailLoadWithError");
  }
}

void TformMain::ToonMeteo() {
  if (fGesloten) return;
  if (ZonderMeteoDienst()) {
    SchrijfMeldingHtml(melding::Tekst.Groep, melding::Tekst.Code, Teksten().MeteoZonderServer);
    ToonInBrowser(MessageHtmlPad());
    return;
  }
  SchrijfMeldingHtml(melding::WeerWordtOpgehaald.Groep, melding::WeerWordtOpgehaald.Code);
  ToonInBrowser(MessageHtmlPad());
  std::weak_ptr<bool> leeft = fLeeft;
  TformMain* zelf = this;
  TDownloadMeteo::Start([leeft, zelf](const std::string& bestand) {
    // Runs on the UI thread: the window is alive exactly while the token is.
    if (auto l = leeft.lock(); l && *l) zelf->ToonInBrowser(bestand);
  });
}

void TformMain::MeteoGebiedGekozen(int index) {
  TUISettings* s = UISettings();
  if (!s || index < 0 || fGesloten) return;
  if (index != s->WeerGebied()) {
    s->SetWeerGebied(index);
    ToonMeteo();
  }
}

void TformMain::LinkGeklikt(const QUrl& url) {
  if (url.isLocalFile() || url.isRelative()) {
    const QUrl doel = fWebBrowser->source().resolved(url);
    if (doel.isLocalFile() && QFileInfo::exists(doel.toLocalFile())) {
      fWebBrowser->setSource(doel);
      return;
    }
  }
  const QString schema = url.scheme().toLower();
  if (schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto"))
    OpenUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

// ---------------------------------------------------------------------------------------
// Printing and saving

std::vector<TScene> TformMain::GetijTabelPaginas(QDate van, QDate tot, float W, float H) const {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || !van.isValid() || !tot.isValid()) return {};
  if (tot < van) std::swap(van, tot);
  if (van.daysTo(tot) >= kMaxAfdrukDagen) tot = van.addDays(kMaxAfdrukDagen - 1);
  const TDateTime vanUtc = LokaalNaarUtc(EncodeDate(van.year(), van.month(), van.day()));
  const TDateTime totUtc = LokaalNaarUtc(EncodeDate(tot.year(), tot.month(), tot.day()) + 1);
  const TTeksten& t = Teksten();
  TGetijTabelOpmaak opmaak;
  std::vector<TGetijRegel> regels;
  {
    // The levels of the kind and deviation the screens show, which the header names.
    const TUISettings* s = UISettings();
    const TGrafiekKeuzes keuzes = s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{};
    regels = VerzamelGetijTabel(*loc, vanUtc, totUtc, keuzes.Keuze());
    opmaak.Kop = MaakAfdrukKop(*loc, keuzes, t.Getijdentabel, vanUtc, totUtc, false, t);
  }
  opmaak.KopDatum = t.Datum;
  opmaak.KopTijd = t.Tijd;
  opmaak.KopSoort = t.HW + "/" + t.LW;
  opmaak.KopHoogte = t.Hoogte2 + " (cm)";
  opmaak.HW = t.HW;
  opmaak.LW = t.LW;
  opmaak.Pagina = t.Pagina;
  opmaak.Taal = TaalIndex();
  const TQtTekstMaat maat;
  return BouwGetijTabelPaginas(regels, opmaak, W, H, maat);
}

bool TformMain::DrukGetijTabel(QPrinter& printer, QDate van, QDate tot) {
  const QRectF vel = printer.pageRect(QPrinter::DevicePixel);
  if (vel.width() <= 0 || vel.height() <= 0) return false;
  // Laid out on a page of A4 points; the painter scales it to the printer's pixels.
  const float W = 595.0f;
  const float H = static_cast<float>(W * vel.height() / vel.width());
  const std::vector<TScene> paginas = GetijTabelPaginas(van, tot, W, H);
  if (paginas.empty()) return false;
  QPainter p;
  if (!p.begin(&printer)) return false;
  for (size_t i = 0; i < paginas.size(); ++i) {
    if (i > 0) printer.newPage();
    p.save();
    p.scale(vel.width() / W, vel.width() / W);
    TekenScene(p, paginas[i]);
    p.restore();
  }
  return p.end();
}

void TformMain::DrukGetijTabelVragen() {
  if (fGesloten || !HuidigeLocatie()) return;
  const TTeksten& t = Teksten();
  QDialog vraag(this);
  vraag.setWindowTitle(Q(t.AfdrukPeriode));
  auto* vorm = new QFormLayout(&vraag);
  auto* van = new QDateEdit(QDate::currentDate(), &vraag);
  auto* tot = new QDateEdit(QDate::currentDate().addDays(6), &vraag);
  for (QDateEdit* e : {van, tot}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("d-M-yyyy"));
  }
  vorm->addRow(Q(t.Van), van);
  vorm->addRow(Q(t.TotEnMet), tot);
  auto* knoppen = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &vraag);
  connect(knoppen, &QDialogButtonBox::accepted, &vraag, &QDialog::accept);
  connect(knoppen, &QDialogButtonBox::rejected, &vraag, &QDialog::reject);
  vorm->addRow(knoppen);
  if (vraag.exec() != QDialog::Accepted || fGesloten) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialoog(&printer, this);
  if (dialoog.exec() != QDialog::Accepted || fGesloten) return;
  DrukGetijTabel(printer, van->date(), tot->date());
}

TGraphWidget* TformMain::ZichtbareGrafiek() const {
  QWidget* pagina = MainPages->currentWidget();
  if (HuidigePagina() == THoofdPagina::Informatie) pagina = InformatiePages->currentWidget();
  if (!pagina) return nullptr;
  TGraphWidget* beste = nullptr;
  qint64 oppervlak = 0;
  for (TGraphWidget* g : pagina->findChildren<TGraphWidget*>()) {
    if (!g->isVisibleTo(pagina)) continue;
    const qint64 o = qint64(g->width()) * g->height();
    if (o > oppervlak) {
      oppervlak = o;
      beste = g;
    }
  }
  return beste;
}

TScene TformMain::GrafiekVoorBestand() const {
  TGraphWidget* g = ZichtbareGrafiek();
  if (!g) return {};
  TScene scene = g->BouwScene(static_cast<float>(std::max(g->width(), 1)), static_cast<float>(std::max(g->height(), 1)));
  ZonderBediening(scene);
  TLocatieInfo* loc = HuidigeLocatie();
  const TTimeScale* ts = TijdSchaal();
  if (!loc || !ts) return scene;
  const TTeksten& t = Teksten();
  const TUISettings* s = UISettings();
  const TGrafiekKeuzes keuzes = s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{};
  std::string wat = t.WatGetijgrafiek;
  switch (HuidigeInfoTab()) {
    case TInfoTab::PassageOndiepte: wat = t.WatDoorvaartOndiepte; break;
    case TInfoTab::PassageBrug: wat = t.WatDoorvaartBrug; break;
    case TInfoTab::Droogvallen: wat = t.WatDroogvallen; break;
    default: break;
  }
  const TQtTekstMaat maat;
  ZetKopBoven(scene,
              MaakAfdrukKop(*loc, keuzes, wat, ts->StartTime(), ts->StartTime() + ts->TimeSpan(), true, t), maat);
  return scene;
}

bool TformMain::BewaarGrafiek(const QString& pad, QString* fout) {
  if (!ZichtbareGrafiek()) {
    if (fout) *fout = Q(Teksten().GeenGrafiekZichtbaar);
    return false;
  }
  std::string reden;
  if (!SchrijfScene(GrafiekVoorBestand(), pad.toStdString(), &reden)) {
    if (fout) *fout = Q(reden);
    return false;
  }
  return true;
}

QString TformMain::PadMetFilterExtensie(const QString& pad, const QString& filter) {
  if (pad.isEmpty() || BestandSoortVan(pad.toStdString()) != TBestandSoort::Onbekend) return pad;
  // "PNG (*.png)": the extension between "*" and ")".
  const qsizetype ster = filter.indexOf(QLatin1String("*."));
  const qsizetype sluit = filter.indexOf(QLatin1Char(')'), ster);
  QString ext = ster >= 0 && sluit > ster ? filter.mid(ster + 1, sluit - ster - 1) : QStringLiteral(".png");
  if (BestandSoortVan(("x" + ext).toStdString()) == TBestandSoort::Onbekend) ext = QStringLiteral(".png");
  QString basis = pad;
  while (basis.endsWith(QLatin1Char('.'))) basis.chop(1);
  return basis + ext;
}

QString TformMain::StandaardGrafiekNaam() const {
  const TLocatieInfo* loc = HuidigeLocatie();
  const TTimeScale* ts = TijdSchaal();
  const TDateTime dag = UtcNaarLokaal(ts ? ts->MidScale() : NuUtc());
  return Q(StandaardBestandsNaam(loc ? loc->LocatieNaam() : std::string(), dag)) + QStringLiteral(".png");
}

void TformMain::BewaarGrafiekVragen() {
  if (fGesloten) return;
  if (!ZichtbareGrafiek()) {
    GiveTextMessage(Teksten().GeenGrafiekZichtbaar, msInformative);
    return;
  }
  static QString map = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (map.isEmpty() || !QDir(map).exists()) map = QDir::homePath();
  QString filter;
  QString pad = QFileDialog::getSaveFileName(this, Q(Teksten().MenuGrafiekOpslaan),
                                             QDir(map).filePath(StandaardGrafiekNaam()),
                                             QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"), &filter);
  if (pad.isEmpty() || fGesloten) return;
  pad = PadMetFilterExtensie(pad, filter);
  map = QFileInfo(pad).absolutePath();
  QString fout;
  if (!BewaarGrafiek(pad, &fout))
    GiveTextMessage(VulMeldingIn(Teksten().OpslaanMislukt, fout.toStdString(), "", ""), msWarning);
}

// ---------------------------------------------------------------------------------------
// Closing

void TformMain::StopAchtergrondWerk() {
  fTimerFavoriet.stop();
  // The updater: asked to end, its transfer aborted, joined (it may be waiting for a UI
  // step, which runs meanwhile).
  if (fBackground) fBackground->Terminate();
  fBackground.reset();
  // The meteo worker (and any error report): transfers aborted, waited for while their UI
  // steps run; the window's token makes a late step do nothing.
  *fLeeft = false;
  StopWorkers(std::chrono::milliseconds(0));
  QElapsedTimer klok;
  klok.start();
  while (AantalActieveWorkers() > 0 && klok.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  // The chart tasks belong to the chart screen, which stops and joins them when freed.
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    inst->ZetStroomkaarten(nullptr);
  delete fPaginas[int(TPagina::Stroomkaart)].data();
}

void TformMain::Afsluiten() {
  if (fAfgesloten) return;
  fGesloten = true;
  if (fMiniLus) fMiniLus->quit();
  if (TUISettings* s = UISettings()) {
    s->SetMainformWidth(width());
    s->SetMainformHeight(height());
    s->SetMainformTop(std::max(0, y()));
    s->SetMainformLeft(std::max(0, x()));
  }
  hide();
  StopAchtergrondWerk();
  TaalAbonnementen().Opzeggen(MaakCallback<&TformMain::ZetTeksten>(this));
  if (TLocatieInfo* loc = HuidigeLocatie()) loc->Opzeggen(MaakCallback<&TformMain::LocatieVernieuwd>(this));
  // The screens go before the global data they watch: the graph screens, the settings, the
  // date strip, then the rest.
  for (TPagina p : {TPagina::GetijInfo, TPagina::Diepte, TPagina::Brug, TPagina::Drooguit, TPagina::Instellingen}) {
    delete fPaginas[int(p)].data();
  }
  delete fDatePicker;
  fDatePicker = nullptr;
  for (TPagina p : {TPagina::Selectie, TPagina::Details, TPagina::OverKelvaro, TPagina::Mini}) delete fPaginas[int(p)].data();
  fAfgesloten = true;
  GlobalDataDestroy();
}

void TformMain::closeEvent(QCloseEvent* event) {
  if (fAfgesloten) {
    event->accept();
    return;
  }
  Afsluiten();
  event->accept();
  if (OnGesloten) OnGesloten();
}

}  // namespace kelvaro
