// The drying-out screen offscreen on the fixture's station ALPHA: the edit rules (a
// duration above four hours, a depth rounded to the step, a time of day on the local
// day of the window's centre), the layouts, and screenshots when KELVARO_SHOTS names a
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include <QLineEdit>
#include <cmath>
#include <cstdlib>

#include "core/svc_utilities.h"
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_DryingOut.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

using testloc::Begin;
constexpr double kUur = 1.0 / 24;

class DryingOutScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kelvaro::test::MaakApplicatie();
  }
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    MaakUISettings();
    UISettings()->SetSoortGrafiek(sgAstro);
    UISettings()->SetDraught(70);
    GlobalDataCreate();
    HuidigeLocatie()->SetLocatieID("ALPHA");
    TTimeScale& ts = *TijdSchaal();
    ts.SetMinDate(Begin());
    ts.SetMaxDate(Begin() + testloc::kDagen);
    ts.SetTimeSpan(1);
    ts.SetMidScale(Begin() + 2 + 12 * kUur);
  }
  void TearDown() override { GlobalDataDestroy(); }

  testloc::TLocatieOmgeving omgeving;
};

TEST_F(DryingOutScreen, EditRules) {
  TFormDryingOut f;
  f.resize(1000, 600);
  TDryingOutGraph& g = *f.DryingOutGraph();

  // Five hours dry is used as four: the bottom found lies dry just over four hours, and
  // the control shows that result.
  f.EdtDroogvalduur()->setTime(QTime(5, 0));
  EXPECT_GE(f.EdtDroogvalduur()->time(), QTime(4, 0));
  EXPECT_LE(f.EdtDroogvalduur()->time(), QTime(4, 5));
  EXPECT_GT(g.Duration(), 4 * kUur);
  EXPECT_LT(g.Duration(), 4 * kUur + 5.0 / 1440);

  // A depth goes to the nearest step of 5.
  f.EdtActualDepth()->setValue(23);
  EXPECT_EQ(f.EdtActualDepth()->value(), 25);
  EXPECT_TRUE(g.TekenenWaterdiepte);
  f.EdtActualDepth()->setValue(22);
  EXPECT_EQ(f.EdtActualDepth()->value(), 20);

  // The tide delay in minutes.
  f.SpbGetijLater()->setValue(30);
  EXPECT_NEAR(g.GetijLater(), 30 * TDryingOutGraph::kEenMinuut, 1e-12);
}

TEST_F(DryingOutScreen, ATypedTimeBelongsToTheLocalDayOfTheWindowsCentre) {
  // Centre 23:30 UTC on the 6th = 00:30 local on the 7th.
  TijdSchaal()->SetMidScale(Begin() + 2 + 23.5 * kUur);
  TFormDryingOut f;
  f.resize(1000, 600);
  f.EdtTime()->setTime(QTime(1, 0));
  // 01:00 local on the 7th is 00:00 UTC on the 7th (not the 6th).
  EXPECT_NEAR(f.DryingOutGraph()->AnalyseTime(), Begin() + 3, 1e-6);
  EXPECT_FALSE(f.DryingOutGraph()->TekenenWaterdiepte);
  // The program's own write shows the local time and fires nothing.
  EXPECT_EQ(f.EdtTime()->time(), QTime(1, 0));
}

// Typed values count when the typing is done (Enter, the focus leaving, or a pause), not
// per keystroke: 150 stays 150, 23 becomes 25 and 22 becomes 20, "0930" typed over the
// selected time is 09:30.
TEST_F(DryingOutScreen, TypedValuesApplyWhenTheTypingIsDone) {
  TFormDryingOut f;
  f.resize(1000, 600);
  f.show();
  QApplication::setActiveWindow(&f);
  TDryingOutGraph& g = *f.DryingOutGraph();
  QSpinBox* diepte = f.EdtActualDepth();
  auto typ = [&](QAbstractSpinBox* veld, const char* tekst) {
    veld->setFocus();
    veld->selectAll();
    QTest::keyClicks(veld, tekst);
  };
  struct Geval {
    const char* tekst;
    int waarde;
    int einde;  // 0 Enter, 1 focus leaves, 2 a pause
  } gevallen[] = {{"150", 150, 0}, {"23", 25, 0}, {"22", 20, 1}, {"305", 305, 2}, {"7", 5, 0}};
  for (const Geval& c : gevallen) {
    SCOPED_TRACE(c.tekst);
    const int voor = g.ActualDepth();
    typ(diepte, c.tekst);
    // Nothing applied or written back while typing.
    EXPECT_EQ(g.ActualDepth(), voor);
    EXPECT_EQ(diepte->findChild<QLineEdit*>()->text(), QString(c.tekst));
    if (c.einde == 0) QTest::keyClick(diepte, Qt::Key_Return);
    else if (c.einde == 1) f.SpbGetijLater()->setFocus();
    else QTest::qWait(1500);
    QApplication::processEvents();
    EXPECT_EQ(diepte->value(), c.waarde);
    EXPECT_EQ(g.ActualDepth(), c.waarde);
  }
  // The grounding time: "0930" typed from the selected hour on; nothing is applied or
  // written back halfway ("09:" then "09:3").
  const TDateTime voor = g.AnalyseTime();
  f.EdtTime()->setFocus();
  f.EdtTime()->setSelectedSection(QDateTimeEdit::HourSection);
  QTest::keyClicks(f.EdtTime(), "093");
  EXPECT_EQ(g.AnalyseTime(), voor);
  QTest::keyClicks(f.EdtTime(), "0");
  QTest::keyClick(f.EdtTime(), Qt::Key_Return);
  EXPECT_EQ(f.EdtTime()->time(), QTime(9, 30));
  EXPECT_EQ(FormatDatumTijd("hh:nn", LokaalOpMinuut(g.AnalyseTime())), "09:30");
}

TEST_F(DryingOutScreen, LayoutsFollowTheSize) {
  TFormDryingOut f;
  f.resize(1000, 600);
  f.show();
  EXPECT_EQ(f.Indeling(), TFormDryingOut::inLandschap);
  // Wide: the fields below the graph, which takes the whole width (no empty column).
  EXPECT_EQ(f.EditPanel()->height(), 132);
  EXPECT_GE(f.GraphWidget()->width(), 1000 - 16);
  f.resize(600, 900);
  EXPECT_EQ(f.Indeling(), TFormDryingOut::inPortret);
  EXPECT_EQ(f.EditPanel()->height(), 132);
  f.resize(500, 300);
  EXPECT_EQ(f.Indeling(), TFormDryingOut::inKleinLandschap);
  EXPECT_FALSE(f.EditPanel()->isVisible());
}

TEST_F(DryingOutScreen, ADraughtChangeIsPickedUpWhenShown) {
  TFormDryingOut f;
  f.resize(1000, 600);
  f.DryingOutGraph()->SetAnalyseTime(Begin() + 2 + 4 * kUur);
  const int32_t B = f.DryingOutGraph()->BottomLevel();
  UISettings()->SetDraught(120);  // not announced
  f.show();
  EXPECT_EQ(f.DryingOutGraph()->DiepgangInGebruik(), 120);
  EXPECT_EQ(f.DryingOutGraph()->BottomLevel(), B - 50);
}

TEST_F(DryingOutScreen, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  QDir().mkpath(map);
  const int talen[] = {kTaalNL, kTaalEN, kTaalDE};
  const char* namen[] = {"nl", "en", "de"};
  for (int i = 0; i < 3; ++i) {
    ZetTaalIndexVoorTest(talen[i]);
    for (auto [w, h, soort] : {std::tuple{800, 600, "small"}, std::tuple{1600, 1000, "large"}, std::tuple{600, 900, "portrait"}}) {
      TFormDryingOut f;
      f.resize(w, h);
      TDryingOutGraph& g = *f.DryingOutGraph();
      g.SetKlok([] { return Begin() + 2 + 5 * kUur; });  // "now" inside the fixture's data
      g.SetAnalyseTime(Begin() + 2 + 3.7 * kUur);
      g.TekenenWaterdiepte = true;
      f.EdtActualDepth()->setValue(60);
      f.SpbGetijLater()->setValue(20);
      f.UpdateControls();
      f.grab().save(QString("%1/drying_%2_%3.png").arg(map, soort, namen[i]));
    }
  }
}

}  // namespace
}  // namespace kelvaro
