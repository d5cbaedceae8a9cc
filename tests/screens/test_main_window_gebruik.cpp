// The main window as a new user meets it: the details follow the clock and every update,
// every graph screen hears the time window whichever screens exist, the settings reach all
// their pages, the first start (boat step, window size, icon), page menu entries only for
// the tabs the location has, the toolbar taking no focus from a click, and every visible
// text following a language switch at once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/ini_file.h"
#include "graphs/obj_TimeScale.h"
#include "main_window_fixture.h"
#include "model/obj_LocatieInfo.h"
#include "scherm_hulp.h"
#include "screens/form_DatePicker.h"
#include "screens/form_Details.h"
#include "screens/form_Instellingen.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "sync/obj_BackGroundThread.h"

namespace kelvaro {
namespace {

void Muis(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton knop, Qt::MouseButtons knoppen) {
  QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), knop, knoppen, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void Klik(QWidget* w, QPoint p) {
  Muis(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  Muis(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

QTabWidget* InfoPages(TformMain& v) { return v.findChild<QTabWidget*>(QStringLiteral("InformatiePages")); }

void ZetKlok(TDateTime nu) { Platform::SetClock(std::make_shared<TVasteKlok>(nu)); }

class Gebruik : public MainWindow {};

// Details: stale values are the fault. Each way of coming to them shows the present.
TEST_F(Gebruik, DetailsShowTheClockOnOpeningEveryMinuteAndAfterAnUpdate) {
  TformMain& v = Open();
  auto* details = qobject_cast<TformDetails*>(v.PaginaWidget(TPagina::Details));
  ASSERT_NE(details, nullptr);
  TLocatieInfo& loc = *HuidigeLocatie();
  const TDateTime t0 = testloc::Begin() + 3.5;  // 12:00 UTC
  auto minuut = [&](int m) { return t0 + m / 1440.0; };
  auto toont = [&] { return details->lblStandGetijWaarde()->text().toStdString(); };

  ZetKlok(minuut(0));
  InfoPages(v)->setCurrentIndex(int(TInfoTab::Details));
  Verwerk();
  EXPECT_EQ(toont(), loc.TijdTovHoogwaterStr(minuut(0)));
  EXPECT_TRUE(details->MinuutTimer().isActive());
  EXPECT_LE(details->MinuutTimer().interval(), 60050) << "armed for the next whole minute";

  // Away for three minutes, then opened again.
  InfoPages(v)->setCurrentIndex(int(TInfoTab::Getij));
  Verwerk();
  EXPECT_FALSE(details->MinuutTimer().isActive()) << "no minute refresh while the tab is hidden";
  ZetKlok(minuut(3));
  InfoPages(v)->setCurrentIndex(int(TInfoTab::Details));
  Verwerk();
  EXPECT_EQ(toont(), loc.TijdTovHoogwaterStr(minuut(3)));
  ASSERT_NE(loc.TijdTovHoogwaterStr(minuut(0)), loc.TijdTovHoogwaterStr(minuut(3)));

  // The minute passes while shown.
  ZetKlok(minuut(4));
  details->MinuutVerstreken();
  EXPECT_EQ(toont(), loc.TijdTovHoogwaterStr(minuut(4)));
  EXPECT_TRUE(details->MinuutTimer().isActive());

  // A completed update, also with another page in front: the details are current after it.
  ZetKlok(minuut(11));
  v.UpdateStatus(TUpdateStatus::Begonnen());
  v.UpdateStatus(TUpdateStatus::Voltooid());
  EXPECT_EQ(toont(), loc.TijdTovHoogwaterStr(minuut(11)));
  ZetKlok(minuut(17));
  v.MenuKeuze(QStringLiteral("btnOverKelvaro"));
  v.UpdateStatus(TUpdateStatus::Begonnen());
  v.UpdateStatus(TUpdateStatus::Voltooid());
  EXPECT_EQ(toont(), loc.TijdTovHoogwaterStr(minuut(17)));
}

// Every graph screen subscribes the same method; each must hear the time window, in any
// order of making them and for both ways of moving the window.
TEST_F(Gebruik, EveryGraphRepaintsWhateverScreensExist) {
  const std::vector<std::string> ids = {"ALPHA", "ONDIEP", "BRUG"};
  std::vector<std::vector<std::string>> volgordes;
  std::vector<std::string> volgorde = ids;
  std::sort(volgorde.begin(), volgorde.end());
  do volgordes.push_back(volgorde);
  while (std::next_permutation(volgorde.begin(), volgorde.end()));
  ASSERT_EQ(volgordes.size(), 6u);

  for (const bool slepen : {false, true}) {
    for (const auto& orde : volgordes) {
      std::string naam = slepen ? "drag:" : "strip:";
      for (const auto& id : orde) naam += " " + id;
      SCOPED_TRACE(naam);
      TformMain& v = Open(420, 760);
      auto kies = [&](const std::string& id) {
        HuidigeLocatie()->SetLocatieID(id);
        v.LocatieGekozen();
        Verwerk();
      };
      for (const auto& id : orde) {
        kies(id);
        if (id == "ALPHA") {  // its drying-out screen too
          InfoPages(v)->setCurrentIndex(int(TInfoTab::Droogvallen));
          Verwerk();
        }
      }
      const QList<TGraphWidget*> grafieken = v.findChildren<TGraphWidget*>();
      ASSERT_GE(grafieken.size(), 4) << "tide, drying-out, depth and bridge graphs";
      for (const auto& id : orde) {
        kies(id);
        // The window in the middle of the location's data, so it can move either way.
        TijdSchaal()->SetMidScale((HuidigeLocatie()->TijdBegin() + HuidigeLocatie()->TijdEind()) / 2);
        Verwerk(5);
        std::map<TGraphWidget*, std::pair<int, int>> voor;
        for (TGraphWidget* g : grafieken) voor[g] = {g->AantalMeldingen(), g->AantalPaints()};
        TTimeScale& ts = *TijdSchaal();
        const TDateTime midden = ts.MidScale();
        if (slepen) {
          TGraphWidget* g = v.ZichtbareGrafiek();
          ASSERT_NE(g, nullptr);
          const int y = g->height() - 20;
          const QPoint a(g->width() * 2 / 3, y), b(g->width() / 3, y);
          Muis(g, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
          for (int i = 1; i <= 4; ++i) Muis(g, QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton);
          Muis(g, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        } else {
          v.DatePicker()->pnlIncrDayClick();  // in animated steps: wait for the whole day
          QElapsedTimer klok;
          klok.start();
          while (std::abs(ts.MidScale() - (midden + 1)) > 1e-6 && klok.elapsed() < 5000) Verwerk(5);
        }
        Verwerk(10);
        ASSERT_NE(ts.MidScale(), midden) << id << ": the window moved";
        for (TGraphWidget* g : grafieken) {
          EXPECT_GT(g->AantalMeldingen(), voor[g].first) << id << ": every graph hears the window";
          if (g->isVisible()) {
            EXPECT_GT(g->AantalPaints(), voor[g].second) << id << ": the visible graph repaints";
          }
        }
      }
      // A screen that is gone leaves the lists: its subscriptions end with it.
      TAbonnementen& lijst = TijdSchaal()->Abonnementen();
      const int actief = lijst.AantalActief();
      kies("ALPHA");
      delete v.PaginaWidget(TPagina::Brug);
      EXPECT_LT(lijst.AantalActief(), actief);
      TijdSchaal()->incrementHalfDay(2);
      Verwerk(5);
      kies("BRUG");  // made anew, and it repaints
      ASSERT_NE(v.ZichtbareGrafiek(), nullptr);
      const int paints = v.ZichtbareGrafiek()->AantalPaints();
      TijdSchaal()->decrementHalfDay(2);
      Verwerk(10);
      EXPECT_GT(v.ZichtbareGrafiek()->AantalPaints(), paints);
      venster.reset();
    }
  }
}

TEST_F(Gebruik, SettingsReachEveryPageByTheirTabsAndServiceModeShowsTheSystemRows) {
  TformMain& v = Open();
  auto* inst = qobject_cast<TformInstellingen*>(v.PaginaWidget(TPagina::Instellingen));
  ASSERT_NE(inst, nullptr);
  struct Geval {
    const char* knop;
    int pagina;
  };
  for (const Geval& g : {Geval{"btnVoorkeuren", TformInstellingen::tabVoorkeuren},
                         Geval{"btnBoot", TformInstellingen::tabBoot},
                         Geval{"btnBijwerken", TformInstellingen::tabBijwerken}}) {
    SCOPED_TRACE(g.knop);
    v.ToonInformatie();
    v.MenuKeuze(g.knop);
    Verwerk();
    EXPECT_TRUE(inst->PaginaTabs()->isVisible());
    EXPECT_EQ(inst->PaginaTabs()->height(), 32);
    EXPECT_EQ(inst->PaginaTabs()->count(), 4);
    EXPECT_EQ(inst->PaginaTabs()->currentIndex(), g.pagina);
    EXPECT_EQ(inst->Pagina(), g.pagina);
    EXPECT_EQ(v.SubSchermTitel().toStdString(), Teksten().Instellingen);
  }
  // The system page and the factory reset are one tab away.
  inst->PaginaTabs()->setCurrentIndex(TformInstellingen::tabSysteem);
  Verwerk();
  EXPECT_EQ(inst->Pagina(), TformInstellingen::tabSysteem);
  EXPECT_TRUE(inst->btnFactoryReset()->isVisible());
  EXPECT_FALSE(inst->SysteemRijen()->isVisible()) << "system rows in service mode only";
  EXPECT_EQ(inst->PaginaTabs()->tabText(TformInstellingen::tabSysteem).toStdString(), Teksten().PaginaSysteem);

  // Service mode: the mast height at the service value.
  UISettings()->SetMastHeight(kServiceMastHoogteCm);
  v.ToonInformatie();
  v.MenuKeuze(QStringLiteral("btnVoorkeuren"));
  inst->PaginaTabs()->setCurrentIndex(TformInstellingen::tabSysteem);
  Verwerk();
  EXPECT_TRUE(inst->SysteemRijen()->isVisible());
  EXPECT_TRUE(inst->memVarnoxInfo()->isVisible());
}

TEST_F(Gebruik, FirstStartConfirmsTheBoatByItsOneWayForward) {
  omgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=0\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\n");
  VernietigUISettings();
  MaakUISettings();
  {
    TformMain& v = Open();
    ASSERT_TRUE(v.BootStap());
    auto* inst = qobject_cast<TformInstellingen*>(v.PaginaWidget(TPagina::Instellingen));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->Pagina(), TformInstellingen::tabBoot);
    EXPECT_FALSE(inst->PaginaTabs()->isVisible()) << "the boat step shows its page only";
    EXPECT_FALSE(inst->btnBevestigd()->isVisible()) << "one way forward";
    auto* verder = v.findChild<QPushButton*>(QStringLiteral("btnVerder"));
    ASSERT_TRUE(verder->isVisible());
    verder->click();
    EXPECT_FALSE(v.BootStap());
    EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
    EXPECT_TRUE(UISettings()->BootBevestigd());
    TIniBestand ini;
    ASSERT_TRUE(ini.LaadBestand(omgeving->Map() + "Settings.kvi"));
    EXPECT_EQ(ini.ReadString("Boot", "Bevestigd", ""), "1") << "written at once";
    // Opened from the menu later, the boat page has its confirm button and the tabs.
    v.MenuKeuze(QStringLiteral("btnBoot"));
    Verwerk();
    EXPECT_TRUE(inst->btnBevestigd()->isVisible());
    EXPECT_TRUE(inst->PaginaTabs()->isVisible());
    venster.reset();
  }
  // The next start goes straight to the information.
  VernietigUISettings();
  MaakUISettings();
  TformMain& v = Open();
  EXPECT_FALSE(v.BootStap());
  EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
  // The window carries the program's icon.
  EXPECT_FALSE(v.windowIcon().isNull());
  EXPECT_FALSE(v.windowIcon().pixmap(32, 32).isNull());
}

TEST(EersteStart, TheWindowSuitsTheScreen) {
  App();
  struct Geval {
    QRect vrij;
    bool liggend;  // a landscape window (the menu at its side)
  };
  const Geval gevallen[] = {
      {QRect(0, 0, 1366, 728), true},  {QRect(0, 0, 1920, 1040), true}, {QRect(1920, 0, 2560, 1400), true},
      {QRect(0, 0, 1024, 740), true},  {QRect(0, 0, 800, 600), true},   {QRect(0, 0, 360, 640), false},
      {QRect(0, 24, 412, 868), false},
  };
  for (const Geval& g : gevallen) {
    const QRect r = TformMain::EersteGeometrie(g.vrij);
    SCOPED_TRACE(std::to_string(g.vrij.width()) + "x" + std::to_string(g.vrij.height()));
    EXPECT_TRUE(g.vrij.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    const TSchermIndeling indeling = BepaalSchermIndeling(r.width(), r.height());
    EXPECT_EQ(indeling == siLandschap || indeling == siKleinLandschap, g.liggend) << r.width() << "x" << r.height();
    if (!g.liggend) {
      EXPECT_EQ(r, g.vrij) << "a phone-sized screen is filled";
    } else {
      EXPECT_GE(r.width(), 700);
    }
  }
}

TEST_F(Gebruik, FirstStartOnThisScreenOpensAWindowThatFits) {
  // No stored place in the settings (MainformLeft 0).
  venster = std::make_unique<TformMain>(false, nullptr);
  const QRect vrij = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(venster->geometry().size(), TformMain::EersteGeometrie(vrij).size());
  EXPECT_TRUE(vrij.contains(QRect(venster->pos(), venster->size())));
}

// The page menu's tab entries work only where the location has the tab.
TEST_F(Gebruik, PageMenuOffersOnlyTheTabsOfTheLocation) {
  TformMain& v = Open();
  QApplication::setActiveWindow(&v);
  auto actie = [&](Qt::Key toets) -> QAction* {
    for (QAction* a : v.findChildren<QAction*>())
      if (a->shortcut() == QKeySequence(Qt::CTRL | toets)) return a;
    return nullptr;
  };
  struct Geval {
    const char* id;
    bool ondiepte, brug, droog;
  };
  for (const Geval& g : {Geval{"ALPHA", false, false, true}, Geval{"ONDIEP", true, false, true},
                         Geval{"BRUG", false, true, false}, Geval{"SCHUIF", false, false, true}}) {
    SCOPED_TRACE(g.id);
    HuidigeLocatie()->SetLocatieID(g.id);
    v.LocatieGekozen();
    EXPECT_TRUE(actie(Qt::Key_1)->isEnabled());
    EXPECT_EQ(actie(Qt::Key_2)->isEnabled(), g.ondiepte);
    EXPECT_EQ(actie(Qt::Key_3)->isEnabled(), g.brug);
    EXPECT_EQ(actie(Qt::Key_4)->isEnabled(), g.droog);
    EXPECT_TRUE(actie(Qt::Key_5)->isEnabled());
    for (Qt::Key toets : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5}) {
      QAction* a = actie(toets);
      const TInfoTab tab = static_cast<TInfoTab>(toets - Qt::Key_1);
      v.MenuKeuze(QStringLiteral("btnOverKelvaro"));
      a->trigger();  // a disabled action does nothing
      if (a->isEnabled()) {
        EXPECT_EQ(v.HuidigePagina(), THoofdPagina::Informatie);
        EXPECT_EQ(v.HuidigeInfoTab(), tab);
      } else {
        EXPECT_EQ(v.HuidigePagina(), THoofdPagina::OverKelvaro);
      }
    }
  }
}

// A click leaves the keyboard focus where it was: a later Return or Space must not toggle
// the favourite (or open the menu or the selection again).
TEST_F(Gebruik, ToolbarTakesNoFocusFromAClick) {
  TformMain& v = Open();
  QApplication::setActiveWindow(&v);
  Verwerk();
  auto* datum = v.DatePicker()->edtDate();
  datum->setFocus();
  Verwerk();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  TGlyphPaneel* ster = v.FavorietPaneel();
  Klik(ster, QPoint(18, 18));
  EXPECT_TRUE(UISettings()->IsFavoriet("ALPHA"));
  EXPECT_NE(QApplication::focusWidget(), ster);
  for (int toets : {Qt::Key_Return, Qt::Key_Space}) {
    Toets(QApplication::focusWidget() ? QApplication::focusWidget() : &v, toets);
    EXPECT_TRUE(UISettings()->IsFavoriet("ALPHA")) << "a key after the click leaves the favourite";
  }
  for (const char* naam : {"btnMenu", "btnLocatieSelect"}) {
    auto* knop = v.findChild<QAbstractButton*>(naam);
    ASSERT_NE(knop, nullptr);
    EXPECT_FALSE(knop->focusPolicy() & Qt::ClickFocus) << naam;
    EXPECT_TRUE(knop->focusPolicy() & Qt::TabFocus) << naam << " stays reachable by Tab";
  }
  EXPECT_FALSE(ster->focusPolicy() & Qt::ClickFocus);
  EXPECT_TRUE(ster->focusPolicy() & Qt::TabFocus);
  // By Tab the star still works from the keyboard.
  ster->setFocus(Qt::TabFocusReason);
  Toets(ster, Qt::Key_Space);
  EXPECT_FALSE(UISettings()->IsFavoriet("ALPHA"));
}

// The texts a user sees on a page: labels, buttons, tabs, group titles, the menu bar and the
// status bar, in a fixed order.
std::vector<std::string> ZichtbareTeksten(TformMain& v) {
  std::vector<std::string> uit;
  auto neem = [&](const QWidget* w, const QString& t) {
    if (!t.trimmed().isEmpty()) uit.push_back(w->objectName().toStdString() + ": " + t.toStdString());
  };
  for (QWidget* w : v.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) neem(w, l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) neem(w, b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) neem(w, g->title());
    else if (auto* c = qobject_cast<QComboBox*>(w)) neem(w, c->currentText());
    else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i)) neem(w, t->tabText(i));
    }
  }
  for (QAction* a : v.menuBar()->actions()) uit.push_back("menu: " + a->text().toStdString());
  std::sort(uit.begin(), uit.end());
  return uit;
}

// A window switched to a language shows what a window made in that language shows.
TEST_F(Gebruik, EveryVisibleTextFollowsALanguageSwitchAtOnce) {
  test::SchrijfCatalogus(*omgeving, {0, 5, 9}, {6, 11, 24});
  using TPaginaStap = std::pair<const char*, std::function<void(TformMain&)>>;
  const std::vector<TPaginaStap> paginas = {
      {"tide", [](TformMain& v) { v.ToonInformatie(); }},
      {"details", [](TformMain& v) { InfoPages(v)->setCurrentIndex(int(TInfoTab::Details)); }},
      {"drying-out", [](TformMain& v) { InfoPages(v)->setCurrentIndex(int(TInfoTab::Droogvallen)); }},
      {"preferences", [](TformMain& v) { v.MenuKeuze(QStringLiteral("btnVoorkeuren")); }},
      {"boat", [](TformMain& v) { v.MenuKeuze(QStringLiteral("btnBoot")); }},
      {"updates", [](TformMain& v) { v.MenuKeuze(QStringLiteral("btnBijwerken")); }},
      {"selection", [](TformMain& v) { v.MenuKeuze(QStringLiteral("btnLocaties")); }},
      {"about", [](TformMain& v) { v.MenuKeuze(QStringLiteral("btnOverKelvaro")); }},
  };
  auto bekijk = [&](TformMain& v) {
    std::map<std::string, std::vector<std::string>> uit;
    for (const auto& [naam, stap] : paginas) {
      stap(v);
      Verwerk(5);
      uit[naam] = ZichtbareTeksten(v);
    }
    v.ToonInformatie();
    return uit;
  };
  for (const char* taal : {"EN", "DE"}) {
    SCOPED_TRACE(taal);
    ZetTaal("NL");
    std::map<std::string, std::vector<std::string>> omgezet;
    {
      TformMain& v = Open();
      // An update run that did not complete: the status bar says so.
      v.UpdateStatus(TUpdateStatus::Begonnen());
      v.UpdateStatus(TUpdateStatus::Gestopt());
      bekijk(v);  // every screen made, in Dutch
      ZetTaal(taal);
      omgezet = bekijk(v);
      EXPECT_EQ(v.statusBar()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text().toStdString(),
                Teksten().BijwerkenNietVoltooid);
      venster.reset();
    }
    VernietigUISettings();
    MaakUISettings();
    ZetTaal(taal);
    TformMain& v = Open();
    v.UpdateStatus(TUpdateStatus::Begonnen());
    v.UpdateStatus(TUpdateStatus::Gestopt());
    bekijk(v);
    const auto nieuw = bekijk(v);
    ASSERT_EQ(nieuw.size(), paginas.size());
    const std::string getij = Teksten().TabGetij;
    EXPECT_TRUE(std::any_of(omgezet["tide"].begin(), omgezet["tide"].end(), [&](const std::string& t) {
      return t.size() >= getij.size() && t.compare(t.size() - getij.size(), getij.size(), getij) == 0;
    })) << "the tide tab in the new language";
    for (const auto& [naam, teksten] : nieuw) {
      EXPECT_GT(teksten.size(), 5u) << naam << ": the page shows its texts";
      std::vector<std::string> alleenOud, alleenNieuw;
      std::set_difference(omgezet[naam].begin(), omgezet[naam].end(), teksten.begin(), teksten.end(),
                          std::back_inserter(alleenOud));
      std::set_difference(teksten.begin(), teksten.end(), omgezet[naam].begin(), omgezet[naam].end(),
                          std::back_inserter(alleenNieuw));
      std::string verschil;
      for (const auto& t : alleenOud) verschil += "\n  switched: " + t;
      for (const auto& t : alleenNieuw) verschil += "\n  fresh:    " + t;
      EXPECT_TRUE(verschil.empty()) << naam << verschil;
    }
    venster.reset();
    VernietigUISettings();
    MaakUISettings();
  }
  ZetTaal("NL");
}

}  // namespace
}  // namespace kelvaro

namespace kelvaro {
namespace {

// The pages changed here at three sizes in three languages (KELVARO_SHOTS names the folder).
TEST_F(Gebruik, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  std::filesystem::create_directories(map);
  TformMain& v = Open();
  auto* inst = qobject_cast<TformInstellingen*>(v.PaginaWidget(TPagina::Instellingen));
  ASSERT_NE(inst, nullptr);
  using TStap = std::pair<const char*, std::function<void()>>;
  const std::vector<TStap> paginas = {
      {"boat", [&] {
         v.MenuKeuze(QStringLiteral("btnBoot"));
         inst->sbxDiepgang()->setValue(-1);  // refused, marked
         inst->sbxMasthoogte()->setValue(45);
       }},
      {"system", [&] { inst->PaginaTabs()->setCurrentIndex(TformInstellingen::tabSysteem); }},
      {"details", [&] {
         v.ToonInformatie();
         InfoPages(v)->setCurrentIndex(int(TInfoTab::Details));
       }},
  };
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const QSize maat : {QSize(400, 700), QSize(1024, 768), QSize(1600, 1000)}) {
      v.resize(maat);
      for (const auto& [naam, stap] : paginas) {
        stap();
        Verwerk(20);
        const QString pad = QStringLiteral("%1/gebruik_%2_%3_%4x%5.png")
                                .arg(map, naam, taal)
                                .arg(maat.width())
                                .arg(maat.height());
        EXPECT_TRUE(v.grab().save(pad));
      }
    }
  }
  ZetTaal("NL");
}

}  // namespace
}  // namespace kelvaro
