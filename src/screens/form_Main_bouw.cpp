// The main window's parts: the menu bar, the toolbar with the location button, star and
// warning sign, the information tabs, the pages, the slide-in menu and the status bar;
// their texts in the user's language; the window's place and the layout it chooses by its
// size.
#include "screens/form_Main.h"
#include "screens/form_Main_intern.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <algorithm>

#include "core/meteo_gebieden.h"
#include "core/svc_opdrachtregel.h"
#include "screens/form_Route.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

using namespace hoofdvenster;

void TformMain::BouwVenster() {
  setWindowTitle(QStringLiteral("Kelvaro® by Varnox"));
  setObjectName(QStringLiteral("formMain"));
  setWindowIcon(QIcon(QStringLiteral(":/kelvaro/kelvaro.svg")));
  setMinimumSize(kMinBreedte, kMinHoogte);
  resize(kMinBreedte, 640);
  // Painting of the window stays off from here on; nothing in this method turns it back on.
  setUpdatesEnabled(false);

  // The menu bar comes first because its page actions and shortcuts do not depend on any of the
  // widgets built below.
  BouwMenuBalk();
  LayoutContent = new QWidget(this);
  LayoutContent->setObjectName(QStringLiteral("LayoutContent"));
  auto* inhoud = LegeLayout(LayoutContent);
  // NieuweBalk stores the new bar in pnlSubForm through its reference parameter, so the member is
  // set before the buttons use it as their parent.
  auto* sub = NieuweBalk(pnlSubForm, LayoutContent, "pnlSubForm");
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
  // A stretch factor of 1 lets the sub-screen title take all the room between the back and forward
  // buttons, and the centred text sits in that space.
  sub->addWidget(lblSubScherm, 1);
  sub->addWidget(btnVerder);
  // Going back always shows the information page again and puts the date strip back where it
  // belongs.
  connect(btnTerug, &QPushButton::clicked, this, [this] {
    ToonInformatie();
    DatumStripTerug();
  });
  connect(btnVerder, &QPushButton::clicked, this, [this] { btnVerderClick(); });
  // The sub-form bar stays hidden until a sub-screen asks for it, for example through
  // ToonSubForm(true) from the test action.
  pnlSubForm->hide();
  inhoud->addWidget(pnlSubForm);

  MainPages = new QStackedWidget(LayoutContent);
  MainPages->setObjectName(QStringLiteral("MainPages"));
  // The list is indexed by page number, and the blocks below read fHoofdPaginas by
  // int(THoofdPagina::...), so this order must follow the values of THoofdPagina.
  const std::array<const char*, 7> namen = {"tabSelectie", "tabInformatie", "tabWebBrowser", "tabOverKelvaro",
                                            "tabSettings", "tabStroom",     "tabTest"};
  for (int i = 0; i < 7; ++i) {
    // MainPages already exists here, and BouwInformatiePagina needs it as the parent of the
    // information page. That page brings its own layout; every other page gets an empty vertical
    // layout on the next line, so the blocks below can call layout()->addWidget without a null
    // check.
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
    // With both link options off, the view never navigates by itself; each click reaches
    // LinkGeklikt through anchorClicked instead.
    fWebBrowser->setOpenLinks(false);
    fWebBrowser->setOpenExternalLinks(false);
    connect(fWebBrowser, &QTextBrowser::anchorClicked, this, &TformMain::LinkGeklikt);
    // ZetTeksten refills this box behind a signal blocker, so this handler only runs for a choice
    // the user makes.
    connect(fCbMeteoGebied, &QComboBox::currentIndexChanged, this, &TformMain::MeteoGebiedGekozen);
    // The layout is vertical, so the area row sits above the browser view.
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
    // The cast holds because the page got its layout from LegeLayout in the loop above. The
    // stretch keeps the labels and button at the top of the page.
    static_cast<QVBoxLayout*>(test->layout())->addStretch(1);
  }
  // Stretch 1 gives the pages all the height left after the sub-form bar.
  inhoud->addWidget(MainPages, 1);
  // BouwMenu parents the menu frame on LayoutContent but adds it to no layout, so it floats over
  // the content; PasIndelingToe sets its size and place.
  MultiView1 = BouwMenu();
  setCentralWidget(LayoutContent);
  fStatusLabel = new QLabel(this);
  fStatusLabel->setObjectName(QStringLiteral("lblStatus"));
  statusBar()->addWidget(fStatusLabel, 1);
  statusBar()->setSizeGripEnabled(false);
  // The 100 ms interval drives FavorietTik, but the timer is not started here.
  fTimerFavoriet.setInterval(100);
  connect(&fTimerFavoriet, &QTimer::timeout, this, &TformMain::FavorietTik);
}

// Every menu and action is made with an empty text, and ZetTeksten fills them in the user's
// language. fPaginaActies holds the five information tabs at 0–4 and the eight menu pages at 5–12,
// in the order of kMenuNamen, and ZetTeksten relies on that indexing.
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
  // Each tab action does nothing after closing or while its tab is hidden. Otherwise it shows the
  // information page and selects the tab whose index equals the TInfoTab value.
  auto tab = [this](int i, TInfoTab t, Qt::Key toets) {
    fPaginaActies[i] = fMenuPaginas->addAction(QString(), this, [this, t] {
      if (fGesloten || !InfoTabZichtbaar(t)) return;
      ToonInformatie();
      // This only works because BouwInformatiePagina adds the five tabs in the order of TInfoTab.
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
    // The name is copied into a QString so each lambda captures its own value.
    const QString naam = kMenuNamen[k];
    // The keyboard takes the same MenuKeuze path as the slide-in menu's buttons, which pass the
    // same names.
    fPaginaActies[5 + k] = fMenuPaginas->addAction(QString(), this, [this, naam] { MenuKeuze(naam); });
    fPaginaActies[5 + k]->setShortcut(toetsen[k]);
  }
  TformRoute::MaakMenuActie(fMenuPaginas, this);
  fMenuPaginas->addSeparator();
  // Ctrl+0 toggles the menu. Its text is fixed, and ZetTeksten never changes it.
  auto* menu = fMenuPaginas->addAction(QStringLiteral("Menu"), this, [this] {
    if (MenuOpen()) SluitMenu(); else OpenMenu();
  });
  menu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  menu->setObjectName(QStringLiteral("actMenu"));
  // Only in test mode: Ctrl+T shows the test page under the sub-form bar, with a fixed title.
  if (IsTestMode()) {
    auto* test = fMenuPaginas->addAction(QStringLiteral("Test"), this, [this] {
      ZetHoofdPagina(THoofdPagina::Test);
      ToonSubForm(true);
      lblSubScherm->setText(QStringLiteral("Test"));
    });
    test->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  }
}

// Builds the information page, which is page 1 of MainPages, from top to bottom: the toolbar, the
// five information tabs and the date-picker panel. Along the way it sets the members for those
// widgets.
QWidget* TformMain::BouwInformatiePagina() {
  auto* pagina = new QWidget(MainPages);
  auto* lay = LegeLayout(pagina);

  auto* balk = NieuweBalk(ToolBar1, pagina, "ToolBar1");
  btnMenu = new QToolButton(ToolBar1);
  btnMenu->setObjectName(QStringLiteral("btnMenu"));
  btnMenu->setText(QStringLiteral("\u2630"));
  btnMenu->setAutoRaise(true);
  btnMenu->setMinimumSize(36, 36);
  // Tab focus only, so a mouse click does not take the keyboard focus away from the content.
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
  // An Ignored horizontal policy, together with stretch 1 below, lets a long location name be cut
  // off instead of pushing the toolbar wider than the window.
  btnLocatieSelect->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  connect(btnLocatieSelect, &QPushButton::clicked, this, [this] { MenuKeuze(QStringLiteral("btnLocaties")); });
  fPnlFavoriet = new TGlyphPaneel(TGlyphPaneel::Ster, ToolBar1);
  fPnlFavoriet->setObjectName(QStringLiteral("pnlFavoriet"));
  connect(fPnlFavoriet, &TGlyphPaneel::geklikt, this, &TformMain::FavorietKlik);
  // Hovering the star drives FavorietBinnen and FavorietBuiten; the warning sign shares only the
  // leave handler.
  connect(fPnlFavoriet, &TGlyphPaneel::binnen, this, &TformMain::FavorietBinnen);
  connect(fPnlFavoriet, &TGlyphPaneel::buiten, this, &TformMain::FavorietBuiten);
  fPnlWaarschuwing = new TGlyphPaneel(TGlyphPaneel::Waarschuwing, ToolBar1);
  fPnlWaarschuwing->setObjectName(QStringLiteral("pnlWaarschuwing"));
  connect(fPnlWaarschuwing, &TGlyphPaneel::geklikt, this, &TformMain::WaarschuwingKlik);
  connect(fPnlWaarschuwing, &TGlyphPaneel::buiten, this, &TformMain::FavorietBuiten);
  balk->addWidget(btnMenu);
  balk->addWidget(btnLocatieSelect, 1);
  // From left to right the bar reads: menu button, location, warning sign, star.
  balk->addWidget(fPnlWaarschuwing);
  balk->addWidget(fPnlFavoriet);
  lay->addWidget(ToolBar1);

  InformatiePages = new QTabWidget(pagina);
  InformatiePages->setObjectName(QStringLiteral("InformatiePages"));
  InformatiePages->setDocumentMode(true);
  // Without scroll buttons and with expanding tabs, all five tabs share the full width instead of
  // scrolling.
  InformatiePages->setUsesScrollButtons(false);
  InformatiePages->tabBar()->setExpanding(true);
  const std::array<const char*, 5> namen = {"tabInfoGetij", "tabPassageOndiepte", "tabPassageBrug", "tabDroogvallen",
                                            "tabDetails"};
  for (int i = 0; i < 5; ++i) {
    fInfoTabs[i] = new QWidget(InformatiePages);
    fInfoTabs[i]->setObjectName(namen[i]);
    LegeLayout(fInfoTabs[i]);
    // The tabs start without titles; ZetTeksten sets them by TInfoTab index.
    InformatiePages->addTab(fInfoTabs[i], QString());
  }
  connect(InformatiePages, &QTabWidget::currentChanged, this, &TformMain::InformatiePagesChange);
  lay->addWidget(InformatiePages, 1);

  // The panel starts empty with a zero-margin layout and sits below the tabs.
  pnlDatePicker = new QWidget(pagina);
  pnlDatePicker->setObjectName(QStringLiteral("pnlDatePicker"));
  LegeLayout(pnlDatePicker);
  lay->addWidget(pnlDatePicker);
  return pagina;
}

// Builds the slide-in menu as a frame over LayoutContent, with one flat button per entry of
// kMenuNamen. Each button is named after its entry and passes that name to MenuKeuze.
// fMenuKnoppen[k] matches fPaginaActies[5 + k], which ZetTeksten uses to give both the same text.
// The frame starts hidden.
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
    // The left-aligned text gets padding, and ZetTeksten adds two leading spaces as well.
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

// The stored place, kept on the screen; without one (the first start) a window that suits
// the screen.
void TformMain::ZetBewaardePlek() {
  TUISettings* s = UISettings();
  // Only a stored left edge above 0 counts as a stored place. A window saved at x = 0, or left of
  // the primary screen, takes the first-start path instead. The width is raised to at least
  // kMinBreedte before KlemOpScherm fits it to the screen.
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
}

// Example on a free area of 1920×1040: the screen is not small, so w = min(1280, max(700, 1536)) =
// 1280 and h = min(960, 936, 948) = 936, giving a 1280×936 window centred on the area. A 390×800
// phone area counts as small (width < 800) and is filled completely. An empty area gives 360×640
// at the origin.
QRect TformMain::EersteGeometrie(const QRect& vrij) {
  if (vrij.isEmpty()) return QRect(0, 0, kMinBreedte, 640);
  // A phone-sized screen is filled; a desktop screen gets a landscape window (the menu at
  // its side) with room around it, never larger than needed.
  const bool klein = vrij.width() < 800 || vrij.height() < 600;
  const int w = klein ? vrij.width() : std::min(1280, std::max(700, vrij.width() * 4 / 5));
  const int h = klein ? vrij.height() : std::min({960, vrij.height() * 9 / 10, w * 100 / 135});
  // Each side is at least the minimum but never more than the area. On a 320-wide screen,
  // min(max(320, 360), 320) = 320, so the screen wins over kMinBreedte.
  QRect r(0, 0, std::min(std::max(w, kMinBreedte), vrij.width()), std::min(std::max(h, kMinHoogte), vrij.height()));
  r.moveCenter(vrij.center());
  return r;
}

// Uses the screen under the window's centre, or the primary screen if there is none. The window is
// grown to the minimum size, shrunk to the free area (never below the minimum) and moved inside
// it. Example: on a 1920×1040 area, a 400×500 window at left 1800 moves to left = clamp(1800, 0,
// 1520) = 1520.
QRect TformMain::KlemOpScherm(const QRect& gewenst) {
  QScreen* scherm = QGuiApplication::screenAt(gewenst.center());
  if (!scherm) scherm = QGuiApplication::primaryScreen();
  QRect r(gewenst.topLeft(), QSize(std::max(gewenst.width(), kMinBreedte), std::max(gewenst.height(), kMinHoogte)));
  if (!scherm) return r;
  const QRect vrij = scherm->availableGeometry();
  r.setWidth(std::min(r.width(), std::max(vrij.width(), kMinBreedte)));
  r.setHeight(std::min(r.height(), std::max(vrij.height(), kMinHoogte)));
  // The std::max on the upper bound keeps clamp's low bound at or below its high bound. When the
  // window is wider than the area, it is pinned to the area's left edge; the next line does the
  // same for the top.
  r.moveLeft(std::clamp(r.left(), vrij.left(), std::max(vrij.left(), vrij.right() + 1 - r.width())));
  r.moveTop(std::clamp(r.top(), vrij.top(), std::max(vrij.top(), vrij.bottom() + 1 - r.height())));
  return r;
}

void TformMain::PasIndelingToe() {
  // Does nothing before BouwVenster has built the menu frame, or after closing has started.
  if (!MultiView1 || fGesloten) return;
  const TSchermIndeling indeling = BepaalSchermIndeling(width(), height());
  // The test page shows the width and the layout's name, so each resize can be followed there.
  lblTest->setText(QString::number(width()));
  lblOrientatie->setText(QString::fromLatin1(SchermIndelingNaam(indeling)));
  // A wide window keeps the menu open at its side; the others slide it in over the content.
  const bool wasVast = fMenuVast;
  fMenuVast = indeling == siLandschap || indeling == siKleinLandschap;
  statusBar()->setVisible(indeling != siKleinPortret);
  auto* inhoud = static_cast<QVBoxLayout*>(LayoutContent->layout());
  // A left content margin of kMenuBreedte (240) keeps the pages out from under the fixed menu.
  inhoud->setContentsMargins(fMenuVast ? kMenuBreedte : 0, 0, 0, 0);
  btnMenu->setVisible(!fMenuVast);
  // The menu always spans the full content height, whether it is fixed or slides in.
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

// Sets every text that BouwMenuBalk, BouwInformatiePagina and BouwMenu created empty, all from the
// current language's Teksten().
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
  // The two passage tabs share one title, so their keyboard actions get a suffix in brackets:
  // action 2 reads TabPassage + " (" + Brug + ")". A nullptr entry means no suffix.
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
    // Without the blocker, refilling the box would select index 0 along the way, and
    // MeteoGebiedGekozen would store that area and fetch meteo for it.
    const QSignalBlocker stil(fCbMeteoGebied);
    fCbMeteoGebied->clear();
    for (const std::string& naam : t.WeerGebied) fCbMeteoGebied->addItem(Q(naam));
    TUISettings* s = UISettings();
    const int gebied = s ? s->WeerGebied() : 0;
    // A stored area outside the list shows (and fetches) the first one.
    fCbMeteoGebied->setCurrentIndex(gebied >= 0 && gebied < static_cast<int>(MeteoGebieden().size()) ? gebied : 0);
  }
  // The sub-screen title is redone only while the settings page shows. Visible settings tabs give
  // the general title; otherwise the title follows fSettingsPagina, with spBoot, spBijwerken, or
  // the preferences page for any other value.
  if (HuidigePagina() == THoofdPagina::Settings) {
    fSubTitel = Q(fSettingsTabsZichtbaar ? t.Instellingen
                  : fSettingsPagina == spBoot ? t.MenuBoot
                  : fSettingsPagina == spBijwerken ? t.PaginaBijwerken
                                                   : t.PaginaVoorkeuren);
    lblSubScherm->setText(fSubTitel);
  }
  // The status bar and the location button also carry language-dependent text, so they are rebuilt
  // last.
  ZetStatusBalk();
  ToonLocatieKnop();
}

}  // namespace kelvaro
