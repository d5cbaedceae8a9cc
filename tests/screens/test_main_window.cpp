// The main window offscreen on the location fixture (no data server, no background
// updater): layouts by window size, information tabs by location kind, the keys with and
// without the focus in an edit field, the start parameters, the boat step, saving the
// graph and printing the tide table, random input, and screenshots in every layout and
// language.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFileInfo>
#include <QToolButton>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "core/platform.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "graphs/getijtabel_afdruk.h"
#include "graphs/obj_TidalStringGrid.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "render/qt_scene_painter.h"
#include "screens/form_DatePicker.h"
#include "screens/form_GetijInfo.h"
#include "screens/form_Main.h"
#include "screens/tidal_table_view.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "sync/svc_BackgroundWeb.h"
#include "texts/svc_MultiLangText.h"
#include "main_window_fixture.h"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

// Each pair of sizes on either side of a limit fixes where the layout switches: 780 by 600 is
// landscape but 779 by 600 is small portrait, and 359 by 601 is portrait but 358 by 900 is small
// portrait. The width alone does not decide, since 700 by 538 is landscape while 700 by 600 is
// small portrait.
TEST(SchermIndeling, LayoutByWindowSize) {
  struct Geval {
    int w, h;
    TSchermIndeling indeling;
  };
  const Geval gevallen[] = {
      {900, 600, siLandschap},     {700, 600, siKleinPortret}, {360, 800, siPortret},     {358, 200, siKleinPortret},
      {780, 600, siLandschap},     {779, 600, siKleinPortret}, {700, 538, siLandschap},   {1920, 1080, siLandschap},
      {600, 601, siPortret},       {359, 601, siPortret},      {358, 900, siKleinPortret}, {699, 100, siKleinPortret},
  };
  for (const Geval& g : gevallen)
    EXPECT_EQ(BepaalSchermIndeling(g.w, g.h), g.indeling) << g.w << " x " << g.h;
  // None of the sizes in the table yields siKleinLandschap, so its name is checked on its own;
  // these names also go into the screenshot file names further down.
  EXPECT_STREQ(SchermIndelingNaam(siKleinLandschap), "KleinLandschap");
}

// The same window is resized through every case in turn, so each case must hold whatever layout
// the case before it left.
TEST_F(MainWindow, LayoutsChooseThePanelsTheyShow) {
  TformMain& v = Open();
  struct Geval {
    int w, h;
    TSchermIndeling indeling;
    bool menuVast, statusBalk;
  };
  const Geval gevallen[] = {
      {420, 760, siPortret, false, true},
      {1000, 600, siLandschap, true, true},
      {700, 600, siKleinPortret, false, false},
      {360, 800, siPortret, false, true},
  };
  for (const Geval& g : gevallen) {
    v.resize(g.w, g.h);
    Verwerk();
    // The layout is compared with BepaalSchermIndeling for the size the window really got, as well
    // as with the expected layout, so a window that does not take the requested size exactly shows
    // up as a separate failure.
    EXPECT_EQ(SchermIndeling(), BepaalSchermIndeling(v.width(), v.height()));
    EXPECT_EQ(SchermIndeling(), g.indeling) << g.w << " x " << g.h;
    EXPECT_EQ(v.MenuVastGezet(), g.menuVast) << g.w;
    EXPECT_EQ(v.StatusBalkZichtbaar(), g.statusBalk) << g.w;
    // MultiView1 is the docked menu panel; its visibility must match menuVast for every size.
    auto* menu = v.findChild<QWidget*>(QStringLiteral("MultiView1"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->isVisible(), g.menuVast) << "the menu is docked only in a landscape window";
  }
}

// Tide and details tabs show for every location kind; the passage tab (shallow or bridge) shows
// only where the location has one and then becomes the active tab, and BRUG is the one case
// without a drying-out tab.
TEST_F(MainWindow, InformationTabsFollowTheLocationKind) {
  TformMain& v = Open();
  struct Geval {
    const char* id;
    bool ondiepte, brug, droog;
    TInfoTab actief;
    bool waarschuwing;
  };
  const Geval gevallen[] = {
      {"ALPHA", false, false, true, TInfoTab::Getij, false},
      {"SCHUIF", false, false, true, TInfoTab::Getij, true},  // derived: the warning sign shows
      {"ONDIEP", true, false, true, TInfoTab::PassageOndiepte, false},
      {"BRUG", false, true, false, TInfoTab::PassageBrug, false},
  };
  for (const Geval& g : gevallen) {
    // The id is set on the shared current location and LocatieGekozen is then called so the window
    // rebuilds its tabs, texts and time limits for it.
    HuidigeLocatie()->SetLocatieID(g.id);
    v.LocatieGekozen();
    Verwerk();
    SCOPED_TRACE(g.id);
    EXPECT_TRUE(v.InfoTabZichtbaar(TInfoTab::Getij));
    EXPECT_TRUE(v.InfoTabZichtbaar(TInfoTab::Details));
    EXPECT_EQ(v.InfoTabZichtbaar(TInfoTab::PassageOndiepte), g.ondiepte);
    EXPECT_EQ(v.InfoTabZichtbaar(TInfoTab::PassageBrug), g.brug);
    EXPECT_EQ(v.InfoTabZichtbaar(TInfoTab::Droogvallen), g.droog);
    EXPECT_EQ(v.HuidigeInfoTab(), g.actief);
    EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
    EXPECT_EQ(v.WaarschuwingPaneel()->isVisible(), g.waarschuwing);
    EXPECT_EQ(v.LocatieTekst().toStdString(), HuidigeLocatie()->LocatieNaam());
    // The time window's limits are the location's data.
    EXPECT_DOUBLE_EQ(TijdSchaal()->MinDate(), HuidigeLocatie()->TijdBegin());
    EXPECT_DOUBLE_EQ(TijdSchaal()->MaxDate(), HuidigeLocatie()->TijdEind());
  }
  // The drying-out tab names the location "Nabij ...".
  HuidigeLocatie()->SetLocatieID("ALPHA");
  v.LocatieGekozen();
  // The TInfoTab value is used directly as the tab index, so the enum order must match the tab
  // order of InformatiePages.
  v.findChild<QTabWidget*>(QStringLiteral("InformatiePages"))->setCurrentIndex(int(TInfoTab::Droogvallen));
  EXPECT_TRUE(v.LocatieTekst().startsWith(QStringLiteral("Nabij "))) << v.LocatieTekst().toStdString();
  // Every information tab has its screen once shown; the details tab hides the date strip.
  EXPECT_NE(v.PaginaWidget(TPagina::Drooguit), nullptr);
  v.findChild<QTabWidget*>(QStringLiteral("InformatiePages"))->setCurrentIndex(int(TInfoTab::Details));
  EXPECT_FALSE(v.findChild<QWidget*>(QStringLiteral("pnlDatePicker"))->isVisible());
}

TEST_F(MainWindow, KeysBelongToTheWindowOnlyOutsideEditFields) {
  TformMain& v = Open();
  TTimeScale& ts = *TijdSchaal();
  ASSERT_EQ(v.HuidigeInfoTab(), TInfoTab::Getij);
  auto* knop = v.findChild<QPushButton*>(QStringLiteral("btnLocatieSelect"));
  // Focus goes to a plain button and the window is made active, so the keys below reach the
  // window's own handling and not an edit field.
  knop->setFocus();
  QApplication::setActiveWindow(&v);
  Verwerk();

  // "-" on the tide tab widens the window, "+" narrows it.
  double span = ts.TimeSpan();
  Toets(knop, Qt::Key_Minus, Qt::NoModifier, "-");
  EXPECT_GT(ts.TimeSpan(), span);
  span = ts.TimeSpan();
  Toets(knop, Qt::Key_Plus, Qt::NoModifier, "+");
  EXPECT_LT(ts.TimeSpan(), span);

  // With the focus in an edit field the keys are the field's.
  auto* veld = new QLineEdit(v.PaginaWidget(TPagina::GetijInfo));
  veld->show();
  veld->setFocus();
  Verwerk();
  // Without this check a field that never got the focus would let the following "no zoom" check
  // pass for the wrong reason.
  ASSERT_EQ(QApplication::focusWidget(), veld);
  span = ts.TimeSpan();
  Toets(veld, Qt::Key_Plus, Qt::NoModifier, "+");
  EXPECT_DOUBLE_EQ(ts.TimeSpan(), span) << "a '+' typed into a field zooms nothing";
  EXPECT_EQ(veld->text(), QStringLiteral("+"));
  Toets(veld, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie) << "Ctrl+A in a field selects its text";
  v.MenuKeuze(QStringLiteral("btnVoorkeuren"));
  ASSERT_TRUE(v.SubFormZichtbaar());
  // After btnVoorkeuren the settings page is in front; the field moves there because a widget on a
  // hidden page cannot take the focus.
  veld->setParent(v.PaginaWidget(TPagina::Instellingen));
  veld->show();
  veld->setFocus();
  Toets(veld, Qt::Key_Escape);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Settings) << "Escape in a field does not leave the page";
  Toets(veld, Qt::Key_Backspace);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Settings);

  // Outside the field: Escape and Backspace go back to the information page.
  knop = v.findChild<QPushButton*>(QStringLiteral("btnTerug"));
  knop->setFocus();
  Toets(knop, Qt::Key_Escape);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
  EXPECT_FALSE(v.SubFormZichtbaar());
  v.MenuKeuze(QStringLiteral("btnOverKelvaro"));
  v.findChild<QPushButton*>(QStringLiteral("btnTerug"))->setFocus();
  Toets(v.findChild<QPushButton*>(QStringLiteral("btnTerug")), Qt::Key_Backspace);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);

  // Ctrl+A and Ctrl+F open the selection page on its tabs "Alle" and "Favorieten".
  knop = v.findChild<QPushButton*>(QStringLiteral("btnLocatieSelect"));
  knop->setFocus();
  Toets(knop, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Selectie);
  // GevraagdeSelectieTab is 1 for Ctrl+F and 0 for Ctrl+A, the indices of the "Favorieten" and
  // "Alle" tabs.
  EXPECT_EQ(v.GevraagdeSelectieTab(), 1);
  // Escape first returns to the information page, so Ctrl+A is tested from the same starting page
  // as Ctrl+F.
  Toets(knop, Qt::Key_Escape);
  Toets(knop, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Selectie);
  EXPECT_EQ(v.GevraagdeSelectieTab(), 0);

  // "+" on the details tab does nothing; Escape closes an open menu.
  v.ToonInformatie();
  v.findChild<QTabWidget*>(QStringLiteral("InformatiePages"))->setCurrentIndex(int(TInfoTab::Details));
  span = ts.TimeSpan();
  Toets(knop, Qt::Key_Plus, Qt::NoModifier, "+");
  EXPECT_DOUBLE_EQ(ts.TimeSpan(), span);
  // Clicking btnMenu opens the menu, giving Escape an open menu to close.
  v.findChild<QToolButton*>(QStringLiteral("btnMenu"))->click();
  EXPECT_TRUE(v.MenuOpen());
  Toets(knop, Qt::Key_Escape);
  EXPECT_FALSE(v.MenuOpen());
}

// The boat and updates entries land on the same Settings page as the preferences entry; they
// differ only in the settings tab they open.
TEST_F(MainWindow, EveryPageIsReachableFromTheMenuAndTheKeyboard) {
  TformMain& v = Open();
  QApplication::setActiveWindow(&v);
  struct Geval {
    const char* knop;
    QKeySequence toets;
    THoofdPagina pagina;
  };
  const Geval gevallen[] = {
      {"btnLocaties", QKeySequence(Qt::CTRL | Qt::Key_L), THoofdPagina::Selectie},
      {"btnMeteo", QKeySequence(Qt::CTRL | Qt::Key_M), THoofdPagina::WebBrowser},
      {"btnStroom", QKeySequence(Qt::CTRL | Qt::Key_K), THoofdPagina::Stroom},
      {"btnOverKelvaro", QKeySequence(Qt::Key_F1), THoofdPagina::OverKelvaro},
      {"btnVoorkeuren", QKeySequence(Qt::CTRL | Qt::Key_Comma), THoofdPagina::Settings},
      {"btnBoot", QKeySequence(Qt::CTRL | Qt::Key_B), THoofdPagina::Settings},
      {"btnBijwerken", QKeySequence(Qt::CTRL | Qt::Key_U), THoofdPagina::Settings},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.knop);
    // Going back to the information page before each path means neither check can pass on the page
    // the previous case left in front.
    v.ToonInformatie();
    v.findChild<QPushButton*>(g.knop)->click();
    EXPECT_EQ(v.HuidigePagina(), g.pagina);
    EXPECT_TRUE(v.SubFormZichtbaar());
    EXPECT_FALSE(v.SubSchermTitel().isEmpty());
    v.ToonInformatie();
    bool gevonden = false;
    // Shortcuts are found by scanning every QAction child for the key sequence and firing it with
    // trigger(), so the check covers the binding and its handler, not key delivery; gevonden fails
    // the case when no action has that sequence.
    for (QAction* a : v.findChildren<QAction*>())
      if (a->shortcut() == g.toets) {
        a->trigger();
        gevonden = true;
      }
    EXPECT_TRUE(gevonden);
    EXPECT_EQ(v.HuidigePagina(), g.pagina);
  }
  // The chart page takes the date strip in chart mode; back gives it to the information page.
  v.MenuKeuze(QStringLiteral("btnStroom"));
  // Opening the chart page moves the shared date strip into pnlStroomDatum and sets it to chart
  // mode; btnTerug has to undo both.
  ASSERT_NE(v.DatePicker(), nullptr);
  EXPECT_TRUE(v.DatePicker()->OpStroomKaart);
  EXPECT_EQ(v.DatePicker()->parentWidget()->objectName(), QStringLiteral("pnlStroomDatum"));
  v.findChild<QPushButton*>(QStringLiteral("btnTerug"))->click();
  EXPECT_FALSE(v.DatePicker()->OpStroomKaart);
  EXPECT_EQ(v.DatePicker()->parentWidget()->objectName(), QStringLiteral("pnlDatePicker"));
  // The meteo page shows the area list with the stored area; the message page is shown.
  v.MenuKeuze(QStringLiteral("btnMeteo"));
  EXPECT_TRUE(v.MeteoGebied()->isVisible());
  EXPECT_EQ(v.MeteoGebied()->currentIndex(), 3);
  // The browser shows a local file, not a remote address.
  EXPECT_TRUE(v.WebBrowser()->source().isLocalFile());
  // The mini window runs modally and the main window comes back.
  v.ToonInformatie();
  // Once the mini window returns, the main window must be visible again.
  v.MenuKeuze(QStringLiteral("btnMiniform"));
  EXPECT_TRUE(v.isVisible());
  // The information tabs from the keyboard.
  for (QAction* a : v.findChildren<QAction*>())
    if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_5)) a->trigger();
  EXPECT_EQ(v.HuidigeInfoTab(), TInfoTab::Details);
}

// Each block opens its own window and destroys it with venster.reset() before the next one, so
// every block starts a window from its own parameters and settings.
TEST_F(MainWindow, StartParametersAndTheBoatStep) {
  {
    // The /LOC parameter chooses the start location and with it the bridge passage tab.
    ZetProgramParameters(std::vector<std::string>{"/LOC:BRUG"});
    TformMain& v = Open();
    EXPECT_EQ(HuidigeLocatie()->LocatieID(), "BRUG");
    EXPECT_EQ(v.HuidigeInfoTab(), TInfoTab::PassageBrug);
    venster.reset();
    // The settings are made anew so that the ALPHA expected in the next block comes from the
    // stored last location and not from the BRUG start.
    MaakUISettings();
  }
  {
    ZetProgramParameters(std::vector<std::string>{});
    Open();
    EXPECT_EQ(HuidigeLocatie()->LocatieID(), "ALPHA") << "without parameters the last location";
    venster.reset();
  }
  {
    // An unconfirmed boat: the boat page with only a "next" button; next leads to the information.
    omgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=0\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\n");
    MaakUISettings();
    TformMain& v = Open();
    EXPECT_TRUE(v.BootStap());
    EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Settings);
    // During the boat step btnTerug is hidden and only btnVerder leads on.
    EXPECT_FALSE(v.findChild<QPushButton*>(QStringLiteral("btnTerug"))->isVisible());
    EXPECT_TRUE(v.findChild<QPushButton*>(QStringLiteral("btnVerder"))->isVisible());
    v.findChild<QPushButton*>(QStringLiteral("btnVerder"))->click();
    EXPECT_FALSE(v.BootStap());
    EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
  }
}

TEST_F(MainWindow, FavouriteStarBlinksFourTimesAndToggles) {
  TformMain& v = Open();
  TGlyphPaneel* ster = v.FavorietPaneel();
  EXPECT_EQ(ster->Index(), 0);
  // Entering the star starts its blink timer.
  QEnterEvent binnen(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(ster, &binnen);
  EXPECT_TRUE(v.FavorietKnippert());
  // After 700 ms of events the four swaps have run, 0→1→0→1→0, so the index ends where it started
  // and the timer has stopped.
  Verwerk(700);
  EXPECT_FALSE(v.FavorietKnippert()) << "four swaps, then the timer stops";
  EXPECT_EQ(ster->Index(), 0);
  QMouseEvent los(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
  // A left release toggles ALPHA's favourite flag and switches the glyph to index 1.
  QCoreApplication::sendEvent(ster, &los);
  EXPECT_TRUE(UISettings()->IsFavoriet("ALPHA"));
  EXPECT_EQ(ster->Index(), 1);
  // Leaving the star does not reset the glyph: the favourite stays shown.
  QEvent buiten(QEvent::Leave);
  QCoreApplication::sendEvent(ster, &buiten);
  EXPECT_EQ(ster->Index(), 1);
  // The same release sent again toggles the flag back off.
  QCoreApplication::sendEvent(ster, &los);
  EXPECT_FALSE(UISettings()->IsFavoriet("ALPHA"));
}

TEST_F(MainWindow, RestoredWindowStaysOnTheScreen) {
  const QRect vrij = QGuiApplication::primaryScreen()->availableGeometry();
  // A 100 by 50 rectangle 5000 pixels right of the screen and 3000 above it is moved inside the
  // available area and grown to at least 360 by 400.
  const QRect r = TformMain::KlemOpScherm(QRect(vrij.right() + 5000, -3000, 100, 50));
  EXPECT_TRUE(vrij.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  EXPECT_GE(r.width(), 360);
  EXPECT_GE(r.height(), 400);
  const QRect goed(vrij.left() + 10, vrij.top() + 10, 400, 500);
  // A rectangle already on the screen and large enough is returned unchanged.
  EXPECT_EQ(TformMain::KlemOpScherm(goed), goed);
  // Stored settings far off the screen give a window on it.
  UISettings()->SetMainformLeft(vrij.right() + 4000);
  UISettings()->SetMainformTop(vrij.bottom() + 4000);
  UISettings()->SetMainformWidth(200);
  UISettings()->SetMainformHeight(100);
  TformMain& v = Open();
  // The check uses the 360 by 400 minimum, because the stored 200 by 100 window is grown to at
  // least that size.
  EXPECT_TRUE(vrij.contains(QRect(v.pos(), QSize(360, 400)))) << v.x() << "," << v.y();
  EXPECT_GE(v.width(), 360);
}

TEST_F(MainWindow, MeteoPagesUseLocalAddressesAndTheStoredAreaIsChecked) {
  // A data path with a space, "#" and "%".
  const std::string map = omgeving->Map() + "met spatie #1 %20/";
  fs::create_directories(map);
  { std::ofstream(map + "pagina.html") << "<html><body><a href=\"https://example.org/weer\">weer</a></body></html>"; }
  // Weergebied=17 is a stored area outside the list, so the list falls back to index 0.
  omgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=1\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\nWeergebied=17\r\n");
  // The old settings are destroyed first so that MaakUISettings reads the file just written.
  VernietigUISettings();
  MaakUISettings();
  TformMain& v = Open();
  EXPECT_EQ(v.MeteoGebied()->currentIndex(), 0) << "a stored area outside the list shows the first";
  v.ToonInBrowser(map + "pagina.html");
  EXPECT_EQ(v.WebBrowser()->source().toLocalFile().toStdString(), map + "pagina.html");
  EXPECT_NE(v.WebBrowser()->toPlainText().indexOf(QStringLiteral("weer")), -1);
  // A missing page is logged and leaves the view as it is.
  v.ToonInBrowser(map + "bestaat-niet.html");
}

TEST_F(MainWindow, SavesTheVisibleGraphAndPrintsTheTideTable) {
  TformMain& v = Open(900, 700);
  ASSERT_EQ(v.HuidigeInfoTab(), TInfoTab::Getij);
  Verwerk();
  ASSERT_NE(v.ZichtbareGrafiek(), nullptr);
  // The same graph is saved in each format; more than 100 bytes counts as a file with content.
  for (const char* ext : {"png", "svg", "pdf"}) {
    const QString pad = QString::fromStdString(omgeving->Map()) + "grafiek met spatie." + ext;
    QString fout;
    EXPECT_TRUE(v.BewaarGrafiek(pad, &fout)) << fout.toStdString();
    EXPECT_GT(QFileInfo(pad).size(), 100) << ext;
  }
  const QImage beeld(QString::fromStdString(omgeving->Map()) + "grafiek met spatie.png");
  // The saved PNG is as wide in pixels as the graph widget on screen.
  EXPECT_EQ(beeld.width(), v.ZichtbareGrafiek()->width());
  // No graph on the details tab.
  v.findChild<QTabWidget*>(QStringLiteral("InformatiePages"))->setCurrentIndex(int(TInfoTab::Details));
  QString fout;
  // The details tab has no graph, so saving fails and must give a non-empty error text.
  EXPECT_FALSE(v.BewaarGrafiek(QString::fromStdString(omgeving->Map()) + "x.png", &fout));
  EXPECT_FALSE(fout.isEmpty());

  // The tide table: ALPHA has HW at 02:00 and 14:00 and LW at 08:00 and 20:00 UTC, +-100 cm.
  const TDateTime van = testloc::Begin() + 1, tot = testloc::Begin() + 3;
  const std::vector<TGetijRegel> regels = VerzamelGetijTabel(*HuidigeLocatie(), van, tot);
  ASSERT_EQ(regels.size(), 8u);
  for (const TGetijRegel& r : regels) {
    // The row's local time is converted back to UTC and its fraction of a day times 24 gives the
    // hour; for example 14:00 UTC is 0.5833 of a day, which rounds to 14.
    const double uurUtc = std::round((LokaalNaarUtc(r.Lokaal) - std::floor(LokaalNaarUtc(r.Lokaal))) * 24);
    EXPECT_EQ(r.Soort == seHW ? (uurUtc == 2 || uurUtc == 14) : (uurUtc == 8 || uurUtc == 20), true) << uurUtc;
  }
  // Against any reference level a HW stands 200 cm above the LW after it.
  for (size_t i = 0; i + 1 < regels.size(); ++i)
    if (regels[i].Soort == seHW) {
      // With ±100 cm the HW at +100 and the LW after it at −100 differ by 200 cm whatever the
      // reference level; 2 cm of slack is allowed. Only pairs starting at a HW are checked.
      EXPECT_NEAR(regels[i].Waterstand - regels[i + 1].Waterstand, 200, 2);
    }
  // Many rows over several pages; a level that is not known prints as a dash.
  std::vector<TGetijRegel> veel(150, TGetijRegel{testloc::Begin(), seHW, 120});
  // Row 3 gets 32767, which the table must print as the em dash and never as the number.
  veel[3].Waterstand = 32767;
  TGetijTabelOpmaak opmaak;
  const TVasteTekstMaat maat;
  const auto paginas = BouwGetijTabelPaginas(veel, opmaak, 595, 842, maat);
  EXPECT_GT(paginas.size(), 2u);
  bool streep = false, placeholder = false;
  for (const auto& item : paginas[0].ZoekLaag("teksten")->Items) {
    // std::get throws when the item is not a TTekst, so every item in the "teksten" layer must be
    // a text.
    const auto& t = std::get<TTekst>(item);
    streep |= t.Tekst == "\u2014";
    placeholder |= t.Tekst.find("32767") != std::string::npos;
  }
  EXPECT_TRUE(streep);
  EXPECT_FALSE(placeholder);
  // Printed into a PDF.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = QString::fromStdString(omgeving->Map()) + "getijtabel.pdf";
  printer.setOutputFileName(pdf);
  v.ToonInformatie();
  EXPECT_TRUE(v.DrukGetijTabel(printer, QDate(2027, 1, 5), QDate(2027, 1, 7)));
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// Several thousand random clicks, drags, wheel steps and keys on the window and its pages:
// nothing crashes or hangs, and the window still closes normally.
// The tide page's three views share the time scale: a click on a table cell moves the
// curve's window, a pan on the curve scrolls the table, the date strip moves both.
TEST_F(MainWindow, TableCurveAndDateStripMoveTogether) {
  // At 420 by 900 the tide page shows both the table and the curve, which the assertion below
  // requires.
  TformMain& v = Open(420, 900);
  auto* getij = qobject_cast<TformGetijInfo*>(v.PaginaWidget(TPagina::GetijInfo));
  ASSERT_NE(getij, nullptr);
  Verwerk(20);
  TTidalTableView& tabelView = *getij->gridTidalInfo();
  TGraphWidget& curve = *getij->rectTidalGraph();
  ASSERT_TRUE(tabelView.isVisible() && curve.isVisible());
  const TTidalStringGrid& tabel = tabelView.Model().Tabel();
  TTimeScale& ts = *TijdSchaal();
  auto muis = [](QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton knop, Qt::MouseButtons knoppen) {
    QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), knop, knoppen, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };

  // Table → curve.
  const int rij = tabelView.TopRij() + 1;
  TDateTime lw = 0;
  // ExtreemBijCel gives the LW time behind that cell; the click must centre the time scale on it.
  ASSERT_TRUE(tabel.ExtreemBijCel(rij, colTijdLw, lw));
  const QPoint cel = tabelView.visualRect(tabelView.Model().index(rij, colTijdLw)).center();
  muis(tabelView.viewport(), QEvent::MouseButtonPress, cel, Qt::LeftButton, Qt::LeftButton);
  muis(tabelView.viewport(), QEvent::MouseButtonRelease, cel, Qt::LeftButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(ts.MidScale(), lw);
  Verwerk(10);
  EXPECT_NEAR(curve.Graph().Afbeelding().Start, ts.StartTime(), 1e-9) << "the curve shows the window around the LW";

  // Curve → table: a pan far from the level line (at the bottom edge) by a third of the width.
  const TDateTime voor = ts.MidScale();
  // The pan starts 20 pixels above the bottom edge, away from the level line, so the drag moves
  // the window.
  const int y = curve.height() - 20;
  // The drag runs from two thirds to one third of the width in four moves, one third of the span;
  // the check below only asks for more than a sixth.
  const QPoint a(curve.width() * 2 / 3, y), b(curve.width() / 3, y);
  muis(&curve, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 4; ++i)
    muis(&curve, QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton);
  muis(&curve, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
  EXPECT_GT(ts.MidScale(), voor + ts.TimeSpan() / 6) << "dragging to the left moves the window later";
  // After the pan the table's top row is the row RijVoor gives for the new middle.
  EXPECT_EQ(tabelView.TopRij(), tabel.RijVoor(ts.MidScale()));

  // Date strip → both.
  auto* strip = v.findChild<TformDatePicker*>();
  ASSERT_NE(strip, nullptr);
  const TDateTime dag = ts.MidScale();
  // One day forward on the strip; the loop below waits up to 5 s for MidScale to reach dag+1
  // within 1e-6, since the move is animated.
  strip->pnlIncrDayClick();  // the strip moves in animated steps
  QElapsedTimer klok;
  klok.start();
  while (std::abs(ts.MidScale() - (dag + 1)) > 1e-6 && klok.elapsed() < 5000) Verwerk(5);
  Verwerk(10);
  EXPECT_NEAR(ts.MidScale(), dag + 1, 1e-6);
  EXPECT_EQ(tabelView.TopRij(), tabel.RijVoor(ts.MidScale()));
  EXPECT_NEAR(curve.Graph().Afbeelding().Start, ts.StartTime(), 1e-9);
}

TEST_F(MainWindow, RandomInputNeitherCrashesNorHangs) {
  TformMain& v = Open(800, 700);
  QApplication::setActiveWindow(&v);
  // A fixed seed makes every run send the same sequence of events.
  std::mt19937 kans(20261216);
  const int toetsen[] = {Qt::Key_Plus,  Qt::Key_Minus, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Tab,
                         Qt::Key_Space, Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down,
                         Qt::Key_A,     Qt::Key_F,     Qt::Key_1,      Qt::Key_3,         Qt::Key_5,
                         Qt::Key_L,     Qt::Key_K,     Qt::Key_M,      Qt::Key_Return,    Qt::Key_PageUp};
  QElapsedTimer klok;
  klok.start();
  for (int i = 0; i < 3000; ++i) {
    if (!v.isVisible()) v.show();  // after the mini window
    QWidget* doel = QApplication::widgetAt(v.mapToGlobal(QPoint(0, 0)));
    // std::max(1, …) keeps the modulo from dividing by zero when the window has no width or
    // height.
    const QPoint p(static_cast<int>(kans() % std::max(1, v.width())), static_cast<int>(kans() % std::max(1, v.height())));
    doel = v.childAt(p);
    if (!doel) doel = &v;
    // The event position is mapped from window coordinates into the target widget's own
    // coordinates.
    const QPointF lokaal = doel->mapFrom(&v, QPointF(p));
    switch (kans() % 5) {
      case 0: {  // click
        QMouseEvent in(QEvent::MouseButtonPress, lokaal, v.mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(doel, &in);
        QPointer<QWidget> nog(doel);
        if (!nog) break;
        QMouseEvent uit(QEvent::MouseButtonRelease, lokaal, v.mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(doel, &uit);
        break;
      }
      case 1: {  // drag
        QPointer<QWidget> nog(doel);
        // The drag stops as soon as the target widget has been deleted.
        for (int s = 0; s < 4 && nog; ++s) {
          // The four moves lie at −20, −5, 10 and 25 pixels from the point.
          const QPointF q = lokaal + QPointF(s * 15.0 - 20, 0);
          QMouseEvent m(QEvent::MouseMove, q, v.mapToGlobal(q.toPoint()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
          QCoreApplication::sendEvent(doel, &m);
        }
        break;
      }
      case 2: {  // wheel
        // An angle delta of ±120 is one standard wheel step, up or down at random.
        QWheelEvent w(lokaal, v.mapToGlobal(QPointF(p)), QPoint(), QPoint(0, kans() % 2 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(doel, &w);
        break;
      }
      default: {  // key, to the focus or the window
        const int toets = toetsen[kans() % std::size(toetsen)];
        // One key in four on average is sent with Ctrl.
        const Qt::KeyboardModifiers mod = kans() % 4 == 0 ? Qt::ControlModifier : Qt::NoModifier;
        QString tekst;
        if (toets == Qt::Key_Plus) tekst = "+";
        if (toets == Qt::Key_Minus) tekst = "-";
        // The key goes to the widget with the focus, or to the window when nothing has it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &v;
        // Close (Ctrl+Q) and the printing and saving dialogs are left out of the random run.
        if (mod == Qt::ControlModifier && (toets == Qt::Key_Q)) break;
        Toets(focus, toets, mod, tekst);
        break;
      }
    }
    // Every 97th step the window gets a random size from 360 to 1259 wide and 400 to 899 high, so
    // the run crosses every layout.
    if (i % 97 == 0) v.resize(360 + static_cast<int>(kans() % 900), 400 + static_cast<int>(kans() % 500));
    // Events are processed every tenth step so that timers and deferred work run during the run.
    if (i % 10 == 0) Verwerk();
  }
  Verwerk(50);
  EXPECT_LT(klok.elapsed(), 120000) << "the random run took too long";
  // Closing has to succeed after the run, and it releases the current location.
  EXPECT_TRUE(v.close());
  EXPECT_EQ(HuidigeLocatie(), nullptr) << "closing frees the global data";
}

// The four layouts in three languages, offscreen; each must show more than one colour.
TEST_F(MainWindow, ScreenshotsInEveryLayoutAndLanguage) {
  // KELVARO_SHOTS names the output folder; without it the images go under the build folder.
  const std::string map = std::getenv("KELVARO_SHOTS") ? std::getenv("KELVARO_SHOTS")
                                                       : std::string(KELVARO_BINARY_DIR) + "/screenshots/main";
  fs::create_directories(map);
  TformMain& v = Open();
  struct Maat {
    int w, h;
  };
  // The four sizes are meant to give the four layouts; the layout actually chosen goes into each
  // file name.
  const Maat maten[] = {{420, 760}, {360, 560}, {1100, 700}, {1600, 1000}};
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const Maat& m : maten) {
      v.resize(m.w, m.h);
      Verwerk(20);
      const QImage beeld = v.grab().toImage();
      std::set<QRgb> kleuren;
      // Sampling every seventh pixel in both directions is enough to tell a drawn window from a
      // blank one; more than 5 distinct colours must appear.
      for (int y = 0; y < beeld.height(); y += 7)
        for (int x = 0; x < beeld.width(); x += 7) kleuren.insert(beeld.pixel(x, y));
      EXPECT_GT(kleuren.size(), 5u) << taal << " " << m.w << "x" << m.h << " looks blank";
      const std::string naam = map + "/main_" + taal + "_" + SchermIndelingNaam(SchermIndeling()) + "_" +
                               std::to_string(m.w) + "x" + std::to_string(m.h) + ".png";
      EXPECT_TRUE(beeld.save(QString::fromStdString(naam)));
    }
  }
  // The language is set back to Dutch so later tests start from it.
  ZetTaal("NL");
}

}  // namespace
}  // namespace kelvaro
