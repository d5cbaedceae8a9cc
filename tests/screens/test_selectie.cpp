// The selection screen offscreen: list items are chosen by ID and kind (also after a
// catalogue reload renamed or removed them), a scroll drag is no click, the map's
// viewfinder and information box follow the pointer, and a map without data is harmless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWheelEvent>

#include "core/svc_GlobalData.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_Selectie.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

// One application for the whole program, never destroyed: Qt's teardown at exit, after the
// static objects, crashes.
QApplication& App() {
  static int argc = 1;
  static char naam[] = "test";
  static char* argv[] = {naam, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct Teller {
  int n = 0;
};

// The standard fixture with a map of 51..56 N, 2..10 E as an 800 x 1000 image.
struct Omgeving {
  testloc::TLocatieOmgeving data;
  TInfoWaarden oud = InfoWaarden();
  explicit Omgeving(bool metKaart = true) {
    App();
    ZetTaalIndexVoorTest(kTaalNL);
    data.SchrijfStandaard();
    TInfoWaarden w = oud;
    if (metKaart) {
      w.LatMin = 51, w.LatMax = 56, w.LonMin = 2, w.LonMax = 10;
      w.MapPixelsWidth = 800, w.MapPixelsHeight = 1000, w.MapScaleMax = 4;
      QImage beeld(800, 1000, QImage::Format_RGB32);
      beeld.fill(QColor(200, 220, 240));
      beeld.save(QString::fromStdString(data.Map() + "map.png"));
    } else {
      w.MapPixelsWidth = 0, w.MapPixelsHeight = 0;
    }
    ZetInfoWaarden(w);
  }
  ~Omgeving() { ZetInfoWaarden(oud); }
};

std::optional<TLijstItem> ZoekItem(TExpander* e, const std::string& id) {
  for (const TLijstItem& it : e->Model()->Items())
    if (it.ID == id) return it;
  return std::nullopt;
}

std::string Ids(TExpander* e) {
  std::string uit;
  for (const TLijstItem& it : e->Model()->Items()) uit += it.ID + " ";
  return uit;
}

void Muis(QWidget* w, QEvent::Type soort, QPointF p, Qt::MouseButtons knoppen) {
  QMouseEvent e(soort, p, w->mapToGlobal(p), soort == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, knoppen,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(Selectie, KiestOpIdOokNaHerladen) {
  Omgeving o;
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TformSelectie f(nullptr, &loc);
  Teller gekozen, updates;
  f.ZetSelectAction([&] { ++gekozen.n; });
  f.ZetUpdateVerzoek([&] { ++updates.n; });
  f.resize(800, 600);
  f.Pages()->setCurrentIndex(3);
  f.show();

  TExpander* lib = f.Expander(3, 0);
  const auto beta = ZoekItem(lib, "BETA");
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->Tekst, "Beta");
  EXPECT_EQ(ZoekItem(lib, "SCHUIF")->Tekst, "* Schuif");

  // A reload renames ALPHA, removes BETA and gives a station the name of a shallow.
  o.data.SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n"
                                      "[EEMSHVN]\nNaam=Eemshaven\nLat=53.45\nLon=6.83\n"
                                      "[ALPHA]\nNaam=Alpha nieuw\nLat=53.0\nLon=5.0\n"
                                      "[GAMMA]\nNaam=Ondiep\nLat=51.0\nLon=3.0\n");
  loc.HerleesCatalogi();
  EXPECT_FALSE(ZoekItem(lib, "BETA"));  // the lists were refilled
  EXPECT_EQ(ZoekItem(lib, "ALPHA")->Tekst, "Alpha nieuw");
  EXPECT_FALSE(ZoekItem(f.Expander(1, 0), "BETA"));

  // The stale entry chooses nothing and ends nothing.
  EXPECT_FALSE(f.KiesLocatie(*beta));
  EXPECT_EQ(loc.LocatieID(), "ALPHA");
  EXPECT_EQ(gekozen.n, 0);
  EXPECT_EQ(updates.n, 0);

  // Equal names: the shallow is chosen as the shallow, not as the station of that name.
  const auto ondiep = ZoekItem(f.Expander(3, 1), "ONDIEP");
  ASSERT_TRUE(ondiep);
  EXPECT_TRUE(f.KiesLocatie(*ondiep));
  EXPECT_EQ(loc.LocatieID(), "ONDIEP");
  EXPECT_EQ(loc.LocatieType(), otOndiepte);
  EXPECT_EQ(gekozen.n, 1);
  EXPECT_EQ(updates.n, 1);
  // The nearby lists follow the choice.
  EXPECT_EQ(f.Expander(1, 1)->Model()->Items().front().ID, "ONDIEP");
}

TEST(Selectie, ScrollSleepIsGeenKlik) {
  Omgeving o;
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TformSelectie f(nullptr, &loc);
  Teller gekozen;
  f.ZetSelectAction([&] { ++gekozen.n; });
  f.resize(800, 600);
  f.Pages()->setCurrentIndex(3);
  f.show();
  QApplication::processEvents();
  TExpander* e = f.Expander(3, 1);
  ASSERT_GE(e->Model()->rowCount(), 1);
  const QPointF p = e->Lijst()->visualRect(e->Model()->index(0)).center();
  const auto eerste = e->Model()->Items().front();

  // Through the list's own pointer events: down, and up 10 lower (a scroll).
  QWidget* vp = e->Lijst()->viewport();
  Muis(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
  Muis(vp, QEvent::MouseButtonRelease, p + QPointF(0, 10), Qt::NoButton);
  EXPECT_EQ(gekozen.n, 0);
  EXPECT_EQ(loc.LocatieID(), "ALPHA");
  // Within 8 units it is a click on the item under the press.
  Muis(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
  Muis(vp, QEvent::MouseButtonRelease, p + QPointF(3, -8), Qt::NoButton);
  EXPECT_EQ(gekozen.n, 1);
  EXPECT_EQ(loc.LocatieID(), eerste.ID);

  // The filter: every key, any case.
  f.ZetFilter("ONDIEP");
  EXPECT_EQ(Ids(f.Expander(3, 1)), "ONDIEP ");
  EXPECT_EQ(Ids(f.Expander(3, 0)), "");
}

TEST(Selectie, KaartVizierEnInformatie) {
  Omgeving o;
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TformSelectie f(nullptr, &loc);
  f.resize(800, 600);
  f.show();
  f.StartSelectie();
  QApplication::processEvents();
  ASSERT_TRUE(f.KaartBeschikbaar());
  EXPECT_TRUE(f.LocatieInfoZichtbaar());
  EXPECT_EQ(f.LocatieLabel(), "Alpha");
  EXPECT_TRUE(f.LocatieInfoTekstNu().startsWith("Getijdestation Alpha"));

  // Drag the viewfinder onto SCHUIF: the name follows while moving, the box on release.
  QWidget* kaart = f.KaartPaneel();
  const QPointF start = f.VizierMidden();
  const TPointF doel = f.Kaart().PositieNaarPaneel({53.1f, 5.1f});
  Muis(kaart, QEvent::MouseButtonPress, start, Qt::LeftButton);
  Muis(kaart, QEvent::MouseMove, start + QPointF(20, 0), Qt::LeftButton);
  EXPECT_FALSE(f.LocatieInfoZichtbaar());
  Muis(kaart, QEvent::MouseMove, QPointF(doel.X, doel.Y), Qt::LeftButton);
  EXPECT_EQ(f.LocatieLabel(), "* Schuif");
  EXPECT_FALSE(f.LocatieInfoZichtbaar());
  Muis(kaart, QEvent::MouseButtonRelease, QPointF(doel.X, doel.Y), Qt::NoButton);
  EXPECT_TRUE(f.LocatieInfoZichtbaar());
  EXPECT_EQ(f.LocatieInfoTekstNu(), "Afgeleide locatie Schuif\n30 min. na Alpha");
  EXPECT_EQ(f.VizierItem()->ID, "SCHUIF");

  // A click far from everything: the nearest entry without limit, the viewfinder on it.
  Muis(kaart, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
  Muis(kaart, QEvent::MouseButtonRelease, QPointF(7, 5), Qt::NoButton);
  ASSERT_TRUE(f.VizierItem());
  const TPointF v = f.Kaart().PaneelNaarBeeld({static_cast<float>(f.VizierMidden().x()),
                                               static_cast<float>(f.VizierMidden().y())});
  EXPECT_TRUE(std::isfinite(v.X));

  // Wheel and keys zoom within the limits.
  const float voor = f.Schaal();
  QWheelEvent wiel(QPointF(100, 100), kaart->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(kaart, &wiel);
  EXPECT_NEAR(f.Schaal(), voor * 1.12f, 1e-4);
  for (int i = 0; i < 10; ++i) f.ZoomIn();
  EXPECT_FLOAT_EQ(f.Schaal(), 4);
  for (int i = 0; i < 10; ++i) f.ZoomOut();
  EXPECT_GE(f.Schaal() * 1000, f.Kaart().PaneelHoogte() - 0.01f);  // the map fills the panel
}

// A closed list section says how many entries it hides; a filter that finds nothing shows
// one "no matches" line in the user's language instead of three empty headers.
TEST(Selectie, GeslotenLijstTeltEnFilterZonderTreffersZegtHet) {
  Omgeving o;
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TformSelectie f(nullptr, &loc);
  f.resize(400, 700);
  f.Pages()->setCurrentIndex(3);
  f.show();
  QApplication::processEvents();
  TExpander* bruggen = f.Expander(3, 2);
  bruggen->ZetExpandedStil(true);
  EXPECT_EQ(bruggen->KopTekst(), "Bruggen");
  bruggen->ZetExpandedStil(false);
  EXPECT_EQ(bruggen->KopTekst(), QString("Bruggen (%1)").arg(bruggen->Model()->rowCount()));
  // The count follows the filter; open again, the header is the plain name.
  f.ZetFilter("brug");
  EXPECT_EQ(bruggen->KopTekst(), "Bruggen (1)");
  f.ZetFilter("");
  EXPECT_FALSE(f.GeenTreffers()->isVisible());

  struct Geval {
    const char* taal;
    const char* filter;
    const char* tekst;  // nullptr: the lists show
  };
  const Geval gevallen[] = {
      {"NL", "xyzzy", "Geen overeenkomsten"},
      {"EN", "xyzzy", "No matches"},
      {"DE", "  qq  ", "Keine Treffer"},
      {"NL", "alp", nullptr},
      {"NL", "   ", nullptr},
  };
  for (const Geval& g : gevallen) {
    ZetTaal(g.taal);
    f.ZetFilter(g.filter);
    QApplication::processEvents();
    SCOPED_TRACE(g.filter);
    EXPECT_EQ(f.GeenTreffers()->isVisible(), g.tekst != nullptr);
    for (int l = 0; l < 3; ++l) EXPECT_EQ(f.Expander(3, l)->isVisible(), g.tekst == nullptr);
    if (g.tekst) {
      EXPECT_EQ(f.GeenTreffers()->text(), QString::fromUtf8(g.tekst));
      // Readable below the filter row, inside the page.
      EXPECT_GT(f.GeenTreffers()->geometry().top(), f.Filter()->geometry().bottom());
      EXPECT_LE(f.GeenTreffers()->sizeHint().width(), f.GeenTreffers()->width());
    }
  }
  ZetTaal("NL");
}

TEST(Selectie, KaartZonderGegevens) {
  Omgeving o(false);
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  TformSelectie f(nullptr, &loc);
  f.resize(400, 300);
  f.show();
  f.StartSelectie();
  EXPECT_FALSE(f.KaartBeschikbaar());
  EXPECT_FALSE(f.Pages()->isTabVisible(f.KaartTab()));
  f.ZoomIn();
  f.ZoomOut();
  EXPECT_TRUE(std::isfinite(f.Schaal()));
  EXPECT_GT(f.Schaal(), 0);
  // Very small sizes: no negative expander heights.
  f.resize(10, 10);
  QApplication::processEvents();
  for (int t = 1; t <= 3; ++t)
    for (int l = 0; l < 3; ++l) EXPECT_GE(f.Expander(t, l)->height(), 0);
}

}  // namespace
}  // namespace kelvaro
