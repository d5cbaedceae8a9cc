// The tide information screen offscreen, on the program-wide objects: the table follows
// the time window without rebuilding its rows, a click on a cell centres the window on
// that cell's extreme and nothing else does (header, below the last row, a drag), the
// layouts, and the spring/neap line. With KELVARO_SHOTS=<folder> it also writes
// screenshots at a small and a large size in the three languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>

#include "core/svc_utilities.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_GetijInfo.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "screens/tidal_table_view.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

void Muis(QWidget* w, QEvent::Type soort, QPoint p, Qt::MouseButtons knoppen) {
  QMouseEvent e(soort, QPointF(p), w->mapToGlobal(QPointF(p)), soort == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                knoppen, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void Klik(QWidget* w, QPoint p) {
  Muis(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
  Muis(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

class GetijInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kelvaro::test::MaakApplicatie();
  }
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    GlobalDataCreate();
    HuidigeLocatie()->SetLocatieID("ALPHA");
    HuidigeLocatie()->SetIsNAP(true);
    TTimeScale& ts = *TijdSchaal();
    ts.SetMinDate(HuidigeLocatie()->TijdBegin());
    ts.SetMaxDate(HuidigeLocatie()->TijdEind());
    ts.SetMidScale(testloc::Begin() + 5 + 0.25);
  }
  void TearDown() override { GlobalDataDestroy(); }
  testloc::TLocatieOmgeving omgeving;
};

// Two tables on one location each hear it; closing one ends its subscriptions and no
// other: the one left is still told, the closed one is no longer in any list.
TEST_F(GetijInfo, TwoTablesEachHearTheLocationUntilOneCloses) {
  TLocatieInfo& loc = *HuidigeLocatie();
  const int voor = loc.Abonnementen().AantalActief();
  TTidalTableView blijft;
  auto sluit = std::make_unique<TTidalTableView>();
  EXPECT_EQ(loc.Abonnementen().AantalActief(), voor + 2);
  const int blijftVoor = blijft.AantalVullingen(), sluitVoor = sluit->AantalVullingen();
  loc.Refresh();
  EXPECT_EQ(blijft.AantalVullingen(), blijftVoor + 1);
  EXPECT_EQ(sluit->AantalVullingen(), sluitVoor + 1);

  const int taal = TaalAbonnementen().AantalActief(), schaal = TijdSchaal()->Abonnementen().AantalActief();
  sluit.reset();
  EXPECT_EQ(loc.Abonnementen().AantalActief(), voor + 1);
  EXPECT_EQ(TaalAbonnementen().AantalActief(), taal - 1);
  EXPECT_EQ(TijdSchaal()->Abonnementen().AantalActief(), schaal - 1);
  loc.Refresh();
  ZetTaal("DE");  // the language list reaches the table left only
  ZetTaalIndexVoorTest(kTaalEN);
  EXPECT_EQ(blijft.AantalVullingen(), blijftVoor + 2);
}

TEST_F(GetijInfo, TableFollowsTheWindowAndClicksCentreOnTheCellsExtreme) {
  TijdSchaal()->SetMidScale(testloc::Begin() + 2.1);  // early enough for its row to reach the top
  TformGetijInfo f;
  f.ZetSchermIndeling(siPortret);
  f.resize(600, 900);
  f.show();
  TTidalTableView& v = *f.gridTidalInfo();
  const TTidalStringGrid& tabel = v.Model().Tabel();
  ASSERT_EQ(tabel.AantalRijen(), 20);
  TTimeScale& ts = *TijdSchaal();
  EXPECT_EQ(v.TopRij(), tabel.RijVoor(ts.MidScale()));
  const int vullingen = v.AantalVullingen();

  // The window moves: the table scrolls, the rows stay.
  ts.SetMidScale(testloc::Begin() + 2.6);
  EXPECT_EQ(v.TopRij(), tabel.RijVoor(ts.MidScale()));
  ts.SetMidScale(testloc::Begin() + 1 + 0.1);
  EXPECT_EQ(v.TopRij(), 2);
  EXPECT_EQ(v.AantalVullingen(), vullingen);
  // The user scrolls the table: no rebuild, the window stays.
  const TDateTime mid = ts.MidScale();
  v.verticalScrollBar()->setValue(v.verticalScrollBar()->value() + 3);
  EXPECT_EQ(v.AantalVullingen(), vullingen);
  EXPECT_EQ(ts.MidScale(), mid);

  // A click on the LW time of the second visible row centres on that LW.
  const int top = v.TopRij();
  const QRect cel = v.visualRect(v.Model().index(top + 1, colTijdLw));
  Klik(v.viewport(), cel.center());
  TDateTime verwacht = 0;
  ASSERT_TRUE(tabel.ExtreemBijCel(top + 1, colTijdLw, verwacht));
  EXPECT_DOUBLE_EQ(ts.MidScale(), verwacht);
  EXPECT_EQ(v.TopRij(), top + 1);

  // A press on one cell and release on another (a drag) does nothing; nor does a press
  // on the header or a release after a press elsewhere.
  const TDateTime nu = ts.MidScale();
  const QRect a = v.visualRect(v.Model().index(v.TopRij(), colTijdHw));
  const QRect b = v.visualRect(v.Model().index(v.TopRij() + 2, colTijdHw));
  Muis(v.viewport(), QEvent::MouseButtonPress, a.center(), Qt::LeftButton);
  Muis(v.viewport(), QEvent::MouseMove, b.center(), Qt::LeftButton);
  Muis(v.viewport(), QEvent::MouseButtonRelease, b.center(), Qt::NoButton);
  EXPECT_EQ(ts.MidScale(), nu);
  Klik(v.horizontalHeader()->viewport(), QPoint(20, 5));
  Muis(v.viewport(), QEvent::MouseButtonRelease, a.center(), Qt::NoButton);  // no press before it
  EXPECT_EQ(ts.MidScale(), nu);

  // Below the last row: scroll to the end, press under it.
  ts.SetMidScale(testloc::Begin() + 9.9);
  v.scrollToBottom();
  const QRect laatste = v.visualRect(v.Model().index(tabel.AantalRijen() - 1, 0));
  if (laatste.bottom() + 5 < v.viewport()->height()) {
    const TDateTime voor = ts.MidScale();
    Klik(v.viewport(), QPoint(laatste.center().x(), laatste.bottom() + 5));
    EXPECT_EQ(ts.MidScale(), voor);
  }
}

TEST_F(GetijInfo, LocationWithoutExtremesAndLayouts) {
  TformGetijInfo f;
  f.resize(1000, 600);
  f.ZetSchermIndeling(siLandschap);
  EXPECT_FALSE(f.pnlTidalGrid()->isHidden());
  EXPECT_EQ(f.pnlTidalGrid()->geometry().right(), 1000 - 8 - 1);
  EXPECT_LE(f.rectTidalGraph()->geometry().right(), 1000 - 348);
  f.ZetSchermIndeling(siPortret);
  EXPECT_EQ(f.pnlTidalGrid()->height(), 600 / 3);
  EXPECT_EQ(f.pnlTidalGrid()->geometry().bottom(), 600 - 1);
  for (int klein : {siKleinPortret, siKleinLandschap}) {
    f.ZetSchermIndeling(klein);
    EXPECT_TRUE(f.pnlTidalGrid()->isHidden());
    EXPECT_EQ(f.rectTidalGraph()->height(), 600 - 34);
  }
  EXPECT_FALSE(f.SpringTekst().isEmpty());

  // The extremes disappear: an empty table, and moving the window does nothing.
  f.ZetSchermIndeling(siPortret);
  HuidigeLocatie()->AstroExtrema().SetExtrema({});
  HuidigeLocatie()->Refresh();
  TTidalTableView& v = *f.gridTidalInfo();
  EXPECT_EQ(v.Model().rowCount(), 0);
  TijdSchaal()->SetMidScale(testloc::Begin() + 3);
  Klik(v.viewport(), QPoint(30, 30));
  EXPECT_DOUBLE_EQ(TijdSchaal()->MidScale(), testloc::Begin() + 3);
  f.grab();
}

TEST_F(GetijInfo, NowButtonStepKeepsTheLevelWhereNoneIsKnown) {
  TformGetijInfo f;
  f.resize(800, 600);
  f.grab();  // the first paint takes the level at the window's centre
  TTidalCurveGraph& g = f.TidalCurveGraph();
  const int32_t voor = g.WaterLevelCm();
  EXPECT_NE(voor, kNietBekend);
  f.NiveauNu();  // the real now lies outside the fixture's data
  EXPECT_EQ(g.WaterLevelCm(), voor);
}

TEST_F(GetijInfo, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  TijdSchaal()->SetTimeSpan(1.5);
  for (int taal : {kTaalNL, kTaalEN, kTaalDE}) {
    ZetTaalIndexVoorTest(taal);
    for (QSize maat : {QSize(800, 600), QSize(1600, 1000), QSize(400, 800)}) {
      TformGetijInfo f;
      f.resize(maat);
      if (maat.width() < 500) f.ZetSchermIndeling(siPortret);
      const char* code[] = {"nl", "en", "de"};
      const QString pad = QString("%1/getij_%2_%3x%4.png").arg(map).arg(code[taal]).arg(maat.width()).arg(maat.height());
      EXPECT_TRUE(f.grab().save(pad));
    }
  }
  // A dark palette: the table stays readable.
  const QPalette licht = QApplication::palette();
  QPalette donker;
  donker.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
  donker.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  donker.setColor(QPalette::AlternateBase, QColor(0x38, 0x38, 0x38));
  donker.setColor(QPalette::Text, Qt::white);
  donker.setColor(QPalette::WindowText, Qt::white);
  donker.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  donker.setColor(QPalette::ButtonText, Qt::white);
  QApplication::setPalette(donker);
  ZetTaalIndexVoorTest(kTaalEN);
  {
    TformGetijInfo f;
    f.resize(800, 600);
    EXPECT_TRUE(f.grab().save(QString("%1/getij_en_800x600_dark.png").arg(map)));
  }
  QApplication::setPalette(licht);
}

}  // namespace
}  // namespace kelvaro
