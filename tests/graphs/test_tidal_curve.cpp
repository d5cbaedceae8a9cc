// The tide curve graph on the fixture station ALPHA (a 12-hour cosine of ±100 cm, HW at
// 02:00 and 14:00 UTC): crossings of the level line against the cosine's own solution,
// captions and HW/LW texts, a golden dump, the 9/10-pixel grab rule, and the working level
// that an unknown level never replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/svc_utilities.h"
#include "graphs/graph_kinds.h"
#include "graphs/obj_BridgePassingGraph.h"
#include "graphs/obj_DepthGraph.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"
#include "support_graphs.h"

namespace kelvaro {
namespace {

using testgraph::Items;

class TidalCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    loc.SetLocatieID("ALPHA");
    loc.SetIsNAP(true);
    keuzes.SoortGrafiek = sgAstro;
  }
  // 01:00 UTC on 5 January 2027 for one day, 1440 px: one pixel per minute.
  TGrafiekInvoer Invoer(int32_t niveau, TDateTime start = testloc::Begin() + 1 + 1.0 / 24) {
    return VerzamelInvoer(loc, start, 1.0, start - 3, keuzes, TGrafiekStijl{}, kTaalEN, niveau);
  }
  static std::vector<std::string> Teksten(const TScene& s, const std::string& laag) {
    std::vector<std::string> uit;
    for (const TTekst& t : Items<TTekst>(s, laag)) uit.push_back(t.Tekst);
    return uit;
  }
  static bool ErgensTekst(const TScene& s, const std::string& deel) {
    for (const TLaag& l : s.Lagen)
      for (const TSceneItem& i : l.Items)
        if (const TTekst* t = std::get_if<TTekst>(&i); t && t->Tekst.find(deel) != std::string::npos) return true;
    return false;
  }
  // The files are written before the location reads its catalogues.
  struct Omgeving : testloc::TLocatieOmgeving {
    Omgeving() { SchrijfStandaard(); }
  } omgeving;
  TLocatieInfo loc{false, true};
  TGrafiekKeuzes keuzes;
  TVasteTekstMaat maat;
};

TEST_F(TidalCurve, CrossingsCaptionsAndHwLwTimes) {
  TTidalCurveGraph g;
  const TGrafiekInvoer in = Invoer(50);
  const TScene s = g.Bouw(in, 1440, 400, maat);

  // 100 cos(2π (t − 2h) / 12h) = 50  ⇔  t − 2h = ±2h (mod 12h): 04:00, 12:00, 16:00, 24:00.
  std::vector<double> verwacht;
  for (int k = -2; k <= 4; ++k)
    for (double d : {-2.0, 2.0}) {
      const double uur = 2 + d + 12 * k;
      if (uur > 1 && uur <= 25) verwacht.push_back((uur - 1) * 60);  // minutes after the start = x
    }
  std::sort(verwacht.begin(), verwacht.end());
  const auto lijnen = Items<TLijn>(s, "verticals");
  ASSERT_EQ(lijnen.size(), verwacht.size());
  for (std::size_t i = 0; i < lijnen.size(); ++i) {
    EXPECT_NEAR(lijnen[i].A.X, verwacht[i], 2.0) << i;  // to the minute, ±1 for the 10-minute series
    EXPECT_NEAR(lijnen[i].A.Y, g.WaterLevelY(), 0.01);
    EXPECT_FLOAT_EQ(lijnen[i].B.Y, 400 - TGraph::kAsRij);  // down to the axis's labels
  }
  EXPECT_EQ(Teksten(s, "levelline"), std::vector<std::string>{"Water level MSL+50"});
  // HW 02:00 / 14:00 UTC, LW 08:00 / 20:00 UTC; shown in local time (UTC+1 in January).
  EXPECT_EQ(Teksten(s, "hwlw"), (std::vector<std::string>{"HW", "03:00", "LW", "09:00", "HW", "15:00", "LW", "21:00"}));
  ASSERT_NE(s.ZoekLaag("legend"), nullptr);
  ASSERT_NE(s.ZoekLaag("zoom"), nullptr);

  // Negative and zero levels; Dutch and German captions.
  EXPECT_EQ(TTidalCurveGraph::Bijschrift(in, -35), "Water level MSL-35");
  TGrafiekInvoer nl = in;
  nl.Taal = kTaalNL;
  nl.RefNiveauNaam = "NAP";  // (English calls NAP "MSL")
  EXPECT_EQ(TTidalCurveGraph::Bijschrift(nl, 0), "Waterniveau NAP0");
  nl.Taal = kTaalDE;
  EXPECT_EQ(TTidalCurveGraph::Bijschrift(nl, 85), "Wasserpegel NAP+85");

  EXPECT_EQ(testgraph::VergelijkGolden("curve_alpha_day_1440", s), "");
}

TEST_F(TidalCurve, GrabWithinNinePixelsPansFromTen) {
  for (int d : {-10, -9, 0, 9, 10}) {
    SCOPED_TRACE(d);
    TTidalCurveGraph g;
    g.Bouw(Invoer(50), 1440, 400, maat);
    const float y = g.WaterLevelY();
    const TVenster v{testloc::Begin() + 1.5, 1.0};
    const TActie a = g.MuisBeweging(700, y + d, true, v);
    if (std::abs(d) <= 9) {
      EXPECT_EQ(g.MousePositionState(), TTidalCurveGraph::mpsMoveLevel);
      EXPECT_EQ(a.Soort, acNiveauLijn);
      // The line follows the pointer in whole centimetres.
      const TActie b = g.MuisBeweging(700, 100.4f, true, v);
      EXPECT_EQ(b.Niveau, g.YToLevel(100));
      EXPECT_EQ(g.WaterLevelCm(), g.YToLevel(100));
    } else {
      EXPECT_EQ(g.MousePositionState(), TTidalCurveGraph::mpsMoveGraph);
      EXPECT_EQ(g.MuisBeweging(800, y + d, true, v).Soort, acPanNaar);
      EXPECT_EQ(g.WaterLevelCm(), 50);
    }
    g.MuisBeweging(800, y, false, v);
    EXPECT_EQ(g.MousePositionState(), TTidalCurveGraph::mpsUp);
  }
}

TEST_F(TidalCurve, UnknownLevelNeverBecomesTheWorkingLevel) {
  // Nothing known yet (a window after the data): no line, the caption says so.
  TTidalCurveGraph g;
  const TDateTime buiten = testloc::Begin() + 30;
  TScene s = g.Bouw(Invoer(kNietBekend, buiten), 1440, 400, maat);
  EXPECT_EQ(g.WaterLevelCm(), kNietBekend);
  EXPECT_EQ(Teksten(s, "levelline"), std::vector<std::string>{"Water level MSL unknown"});
  EXPECT_TRUE(Items<TLijn>(s, "levelline").empty());
  EXPECT_FALSE(ErgensTekst(s, "32767"));

  // A known level, then an unknown one in the snapshot: the known one stays.
  ASSERT_TRUE(g.ZetWerkNiveau(40));
  TGrafiekInvoer in = Invoer(40);
  in.NiveauLijn = kOnbekendNiveau;
  s = g.Bouw(in, 1440, 400, maat);
  EXPECT_EQ(g.WaterLevelCm(), 40);
  EXPECT_EQ(Teksten(s, "levelline"), std::vector<std::string>{"Water level MSL+40"});
  EXPECT_FALSE(ErgensTekst(s, "32767"));

  // The now step: outside the data nothing changes; inside, the level of that moment.
  EXPECT_FALSE(g.NiveauNu(loc, buiten, keuzes));
  EXPECT_EQ(g.WaterLevelCm(), 40);
  EXPECT_TRUE(g.NiveauNu(loc, testloc::Begin() + 5 + 2.0 / 24, keuzes));  // an HW
  EXPECT_EQ(g.WaterLevelCm(), 100);
  keuzes.SoortGrafiek = sgVerhoogd;
  keuzes.IngesteldeVerhoging = 25;
  EXPECT_TRUE(g.NiveauNu(loc, testloc::Begin() + 5 + 2.0 / 24, keuzes));
  EXPECT_EQ(g.WaterLevelCm(), 125);
}

TEST_F(TidalCurve, SnapshotLeavesTheLocationsKindAndSurge) {
  loc.SetSoortGrafiek(sgAstro);
  loc.SetVerhoging(0);
  keuzes.SoortGrafiek = sgVerhoogd;
  keuzes.IngesteldeVerhoging = 30;
  TTidalCurveGraph g;
  const TGrafiekInvoer in = Invoer(kNietBekend);
  EXPECT_EQ(in.Verhoging, 30);
  ASSERT_FALSE(in.Tweede.empty());
  EXPECT_EQ(in.Tweede.front().Niveau, in.Astro.front().Niveau + 30);
  g.Bouw(in, 800, 300, maat);
  g.NiveauNu(loc, testloc::Begin() + 5, keuzes);
  EXPECT_EQ(loc.SoortGrafiek(), sgAstro);
  EXPECT_EQ(loc.Verhoging(), 0);
}

// The crossings along the collected series are the model's own search's, minute for
// minute, for a station and derived locations of every kind, at levels across the range.
TEST_F(TidalCurve, CrossingsAlongTheSeriesMatchTheModelsSearch) {
  for (const char* id : {"ALPHA", "SCHUIF", "HWLW", "NIVEAUS"}) {
    loc.SetLocatieID(id);
    loc.SetIsNAP(true);
    for (int32_t niveau : {-95, -40, 0, 37, 90})
    for (int eindMinuut : {0, 3, 7, 11, 14}) {  // window ends between the samples
      SCOPED_TRACE(std::string(id) + " " + std::to_string(niveau) + " " + std::to_string(eindMinuut));
      const TDateTime start = testloc::Begin() + 2 + 0.123;
      const TDateTime eind = start + 1 + eindMinuut * kMinuut;
      TWaterstandenRij rij;
      loc.WaterstandRij(start, eind, 10 * kMinuut, sgAstro, rij);
      const TArrayOfDateTime snel = KruisingenLangsRij(loc, rij, eind, niveau, sgAstro);
      const TArrayOfDateTime model = loc.MatchWaterLevel(start, eind, niveau, sgAstro);
      ASSERT_EQ(snel.size(), model.size());
      for (std::size_t i = 0; i < snel.size(); ++i) EXPECT_NEAR(snel[i], model[i], 1e-7) << i;
    }
  }
}

// The setting "actual" follows the combined series: crossings and HW/LW of BETA's actual
// levels (its tide + 20 cm on days 2 to 4), not the astronomical ones.
TEST_F(TidalCurve, ActualSettingFollowsTheCombinedSeries) {
  loc.SetLocatieID("BETA");
  loc.SetIsNAP(true);
  const TDateTime start = testloc::Begin() + 2.5;
  for (TSoortGrafiek sg : {sgActueel, sgCombi}) {
    keuzes.SoortGrafiek = sg;
    const TGrafiekInvoer in = VerzamelInvoer(loc, start, 1, start, keuzes, TGrafiekStijl{}, kTaalEN, 100);
    const TArrayOfDateTime combi = loc.MatchWaterLevel(start, start + 1, 100, sgCombi);
    const TArrayOfDateTime astro = loc.MatchWaterLevel(start, start + 1, 100, sgAstro);
    ASSERT_EQ(in.NiveauKruisingen.size(), combi.size());
    for (std::size_t i = 0; i < combi.size(); ++i) EXPECT_NEAR(in.NiveauKruisingen[i], combi[i], 1e-7);
    EXPECT_NE(in.NiveauKruisingen, astro);
    ASSERT_FALSE(in.Extremen.empty());
    for (const TExtreemInfo& e : in.Extremen) EXPECT_EQ(e.Waterstand, e.SoortExtreem == seHW ? 180 : -120);
  }
}

TEST_F(TidalCurve, NoLocationShowsOnlyTheBackground) {
  TLocatieInfo leeg(false, true);
  TTidalCurveGraph g;
  const TScene s = g.Bouw(VerzamelInvoer(leeg, testloc::Begin(), 1, 0, keuzes, TGrafiekStijl{}, kTaalEN), 800, 300, maat);
  EXPECT_EQ(s.AantalItems(), 0u);
  EXPECT_FALSE(g.NiveauNu(leeg, testloc::Begin() + 1, keuzes));
}

TEST(GraphKinds, FactoryMakesEachKindOrSaysWhyNot) {
  TGrafiekType t;
  ASSERT_TRUE(GrafiekTypeVanNaam("curve", t));
  EXPECT_NE(dynamic_cast<TTidalCurveGraph*>(MaakGrafiek(t).get()), nullptr);
  ASSERT_TRUE(GrafiekTypeVanNaam("bridge", t));
  EXPECT_NE(dynamic_cast<TBridgePassingGraph*>(MaakGrafiek(t).get()), nullptr);
  ASSERT_TRUE(GrafiekTypeVanNaam("depth", t));
  EXPECT_NE(dynamic_cast<TDepthGraph*>(MaakGrafiek(t).get()), nullptr);
  EXPECT_FALSE(GrafiekTypeVanNaam("station", t));
  // The drying-out graph is made bound to its location and time scale.
  ASSERT_TRUE(GrafiekTypeVanNaam("drying", t));
  std::string reden;
  EXPECT_EQ(MaakGrafiek(t, &reden), nullptr);
  EXPECT_NE(reden.find("drying"), std::string::npos);
}

}  // namespace
}  // namespace kelvaro
