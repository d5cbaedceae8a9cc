// Interaction as plain code: pointer events in, actions out, applied to a time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "graphs/obj_Graph.h"
#include "graphs/obj_TimeScale.h"
#include "texts/svc_MultiLangText.h"
#include "support_graphs.h"

namespace kelvaro {
namespace {

using testgraph::CosinusInvoer;

const TDateTime kStart = EncodeDate(2027, 1, 5);

struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

class Interactie : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    ts.SetMinDate(kStart - 100);
    ts.SetMaxDate(kStart + 100);
    ts.SetTimeSpan(1);
    ts.SetMidScale(kStart + 0.5);
    ts.Abonneer(MaakCallback<&Teller::Tel>(&teller));
    Bouw(CosinusInvoer(kStart, 1, 0));
  }
  void TearDown() override { ts.Opzeggen(MaakCallback<&Teller::Tel>(&teller)); }

  void Bouw(const TGrafiekInvoer& in) { graph.BouwGetijGrafiek(in, 500, 300, maat); }
  TVenster Venster() const { return TVenster{ts.MidScale(), ts.TimeSpan()}; }

  TTimeScale ts;
  Teller teller;
  TGraph graph;
  TVasteTekstMaat maat;
};

TEST_F(Interactie, DragPansOncePerMoveAndANewPanStartsWithoutAJump) {
  const TDateTime mid = ts.MidScale();
  EXPECT_EQ(graph.MuisBeweging(200, 150, true, Venster()).Soort, acGeen);  // the pan starts
  teller.n = 0;
  const TActie a = graph.MuisBeweging(250, 150, true, Venster());          // 50 px to the right
  ASSERT_EQ(a.Soort, acPanNaar);
  EXPECT_TRUE(PasToe(a, ts));
  EXPECT_NEAR(ts.MidScale(), mid - 0.1, 1e-6);  // earlier times
  EXPECT_EQ(teller.n, 1);                        // one notification per move
  PasToe(graph.MuisBeweging(200, 150, true, Venster()), ts);
  EXPECT_NEAR(ts.MidScale(), mid, 1e-6);
  EXPECT_EQ(teller.n, 2);
  // Release, press elsewhere: the first move starts a new pan and moves nothing.
  EXPECT_EQ(graph.MuisBeweging(200, 150, false, Venster()).Soort, acGeen);
  EXPECT_FALSE(graph.IsMoving());
  EXPECT_EQ(graph.MuisBeweging(400, 150, true, Venster()).Soort, acGeen);
  EXPECT_NEAR(ts.MidScale(), mid, 1e-6);
  EXPECT_EQ(graph.MuisBeweging(400, 150, true, Venster()).Soort, acGeen);  // no travel, no action
}

TEST_F(Interactie, WheelStepsAddUpUntilTheyCount) {
  // 1 unit = 0.1 % of a day = 1.44 minutes: below the 2-minute threshold alone.
  EXPECT_EQ(graph.Wiel(1, Venster()).Soort, acGeen);
  const TActie a = graph.Wiel(1, Venster());
  ASSERT_EQ(a.Soort, acZoom);
  EXPECT_NEAR(a.Waarde, 1.002, 1e-9);
  PasToe(a, ts);
  EXPECT_NEAR(ts.TimeSpan(), 1.002, 1e-6);
  // Large steps act at once; the saved rest is spent.
  EXPECT_NEAR(graph.Wiel(-120, Venster()).Waarde, 0.88, 1e-9);
  EXPECT_EQ(graph.Wiel(1, Venster()).Soort, acGeen);
  // Against the 30-day limit nothing is saved up.
  ts.SetTimeSpan(30);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(graph.Wiel(120, Venster()).Soort, acGeen);
  EXPECT_EQ(graph.Wiel(-1, Venster()).Soort, acZoom);  // the way back counts at once (43 min)
}

TEST_F(Interactie, PinchComparesWithThePreviousDistance) {
  EXPECT_EQ(graph.Pinch(true, 100).Soort, acGeen);
  TActie a = graph.Pinch(false, 120);
  ASSERT_EQ(a.Soort, acZoom);
  EXPECT_NEAR(a.Waarde, 1 / 1.1, 1e-6);            // apart: narrower
  EXPECT_EQ(graph.Pinch(false, 120).Soort, acGeen);  // unchanged: nothing (it zoomed out for ever)
  a = graph.Pinch(false, 110);
  ASSERT_EQ(a.Soort, acZoom);
  EXPECT_NEAR(a.Waarde, 1.1, 1e-6);  // together, compared with 120
}

TEST_F(Interactie, ZoomButtonsAndReferenceBox) {
  struct Geval {
    const char* naam;
    bool knoppen, kaartNul;
    float x, y;
    TActieSoort actie;
  };
  const Geval gevallen[] = {
      {"zoom in", true, true, 10, 60, acZoomIn},
      {"overlap counts as zoom in", true, true, 10, 83, acZoomIn},
      {"zoom out", true, true, 10, 100, acZoomOut},
      {"buttons off", false, true, 10, 60, acGeen},
      {"reference box", true, true, 470, 10, acFlipRefNiveau},
      {"reference box, buttons off", false, true, 470, 10, acFlipRefNiveau},
      {"no chart datum to flip to", true, false, 470, 10, acGeen},
      {"elsewhere", true, true, 250, 150, acGeen},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
    in.Stijl.ShowZoomButtons = g.knoppen;
    in.KaartNulBekend = g.kaartNul;
    TGraph graph;
    const TScene s = graph.BouwGetijGrafiek(in, 500, 300, maat);
    EXPECT_EQ(s.ZoekLaag("zoom") != nullptr, g.knoppen);
    const TActie a = graph.MuisDruk(g.x, g.y);
    EXPECT_EQ(a.Soort, g.actie);
    if (g.actie != acGeen) {
      EXPECT_EQ(a.Cursor, crHand);
    }
  }
  const double span = ts.TimeSpan();
  PasToe(TActie{acZoomIn}, ts);
  EXPECT_NEAR(ts.TimeSpan(), span * 2 / 3, 1e-6);
}

TEST_F(Interactie, LevelLineGrabbedWithinNinePixels) {
  TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
  in.NiveauLijn = 10;
  in.NiveauVersleepbaar = true;
  for (float d : {9.f, 10.f}) {
    TGraph g;
    g.BouwGetijGrafiek(in, 500, 300, maat);
    const float y = g.WaterLevelY() + d;  // 150 - 9 ... on a scale 120 ... -100
    const TActie a = g.MuisBeweging(200, y, true, Venster());
    if (d == 9) {
      ASSERT_EQ(a.Soort, acNiveauLijn);
      EXPECT_EQ(a.Niveau, g.YToLevel(std::round(y)));
      EXPECT_EQ(g.WaterLevelCm(), a.Niveau);
      EXPECT_EQ(g.MuisBeweging(200, 50, true, Venster()).Niveau, g.YToLevel(50));  // follows the pointer
      // Dragged past the picture's edge it stops there, so it stays in view to be taken again.
      EXPECT_EQ(g.MuisBeweging(200, 420, true, Venster()).Niveau, g.YToLevel(300));
      EXPECT_EQ(g.MuisBeweging(200, -80, true, Venster()).Niveau, g.YToLevel(0));
    } else {
      EXPECT_EQ(a.Soort, acGeen);  // a pan starts
      EXPECT_TRUE(g.IsMoving());
    }
  }
}

}  // namespace
}  // namespace kelvaro
