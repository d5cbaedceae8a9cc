// The drying-out graph on the fixture's station ALPHA (HW +100 at 02:00 and 14:00 UTC,
// LW -100 at 08:00 and 20:00): bars and their time labels against the formula's
// crossings, the whole-period text, duration mode reached and not reachable (a message,
// not a blank graph), following now, an unknown level that never becomes the working
// level, the marker drag below a minute, and a golden dump.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/svc_utilities.h"
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "graphs/scene_dump.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "support_graphs.h"

namespace kelvaro {
namespace {

using testgraph::Items;
using testloc::Begin;

constexpr double kUur = 1.0 / 24;
TDateTime T(int dag, double uur) { return Begin() + dag + uur * kUur; }
double NaHw(double niveau) { return std::acos(niveau / 100.0) / (2 * M_PI) * 0.5; }
TDateTime Dalend(int dag, double niveau) { return T(dag, 2) + NaHw(niveau); }
TDateTime Stijgend(int dag, double niveau) { return T(dag, 14) - NaHw(niveau); }
std::string Lokaal(TDateTime utc) { return FormatDatumTijd("hh:nn", UtcNaarLokaal(utc)); }

class DryingOutGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    settings = std::make_unique<TUISettings>();
    settings->SetSoortGrafiek(sgAstro);
    settings->SetDraught(70);
    loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetIsNAP(true);
    loc->SetLocatieID("ALPHA");
    ts.SetMinDate(Begin() - 10);
    ts.SetMaxDate(Begin() + 20);
    ts.SetTimeSpan(1);
    ts.SetMidScale(T(2, 12));
    graph = std::make_unique<TDryingOutGraph>(loc.get(), &ts, settings.get(), [this] { ++controls; });
    graph->SetKlok([] { return T(2, 5); });
  }
  TScene Bouw(float W = 800, float H = 400) {
    const TGrafiekInvoer in = VerzamelInvoer(*loc, ts.StartTime(), ts.TimeSpan(), T(2, 5), TGrafiekKeuzes::Van(*settings),
                                             TGrafiekStijl::Van(*settings), TaalIndex(), graph->WaterLevelCm());
    return graph->Bouw(in, W, H, maat);
  }
  static std::vector<std::string> TekstenVan(const TScene& s, const std::string& laag) {
    std::vector<std::string> uit;
    for (const TTekst& t : Items<TTekst>(s, laag)) uit.push_back(t.Tekst);
    return uit;
  }

  testloc::TLocatieOmgeving omgeving;
  std::unique_ptr<TUISettings> settings;
  std::unique_ptr<TLocatieInfo> loc;
  TTimeScale ts;
  std::unique_ptr<TDryingOutGraph> graph;
  int controls = 0;
  TVasteTekstMaat maat;
};

// Panning reuses the events of the previous window: after steps to the right and back to
// the left over a week-wide window, the events are those a full search of the window
// finds (to the minute), none twice.
TEST_F(DryingOutGraph, PanStepsGiveTheEventsOfAFullSearch) {
  ts.SetTimeSpan(7);
  ts.SetMidScale(T(5, 0));
  graph->SetAnalyseTime(Dalend(4, 0));
  ASSERT_TRUE(graph->HeeftUitkomst());
  const double stappen[] = {0.01, 0.3, 0.25, 1.5, -0.4, -2.0, -0.02, 0.7};
  for (double stap : stappen) {
    ts.SetMidScale(ts.MidScale() + stap);
    SCOPED_TRACE(stap);
    ASSERT_TRUE(graph->HeeftUitkomst());
    const TDroogvalContext c{*loc, sgAstro, sgAstro, 70, 0, T(2, 5)};
    const auto vol = DroogvalGebeurtenissen(c, sgAstro, ts.StartTime(), ts.EndTime(), graph->BottomLevel());
    // A full search may miss a crossing in its last five minutes; away from the ends the
    // two agree exactly.
    auto binnen = [&](const std::vector<TDroogvalGebeurtenis>& v) {
      std::vector<std::pair<TDateTime, TDroogvalSoort>> uit;
      for (const TDroogvalGebeurtenis& e : v)
        if (e.Tijdstip > ts.StartTime() + 10 * kMinuut && e.Tijdstip < ts.EndTime() - 10 * kMinuut) uit.emplace_back(e.Tijdstip, e.Soort);
      return uit;
    };
    const auto a = binnen(graph->Gebeurtenissen()), b = binnen(vol);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // The search places a crossing within its step by the levels around it: windows that
      // start elsewhere may place it up to a minute apart.
      EXPECT_NEAR(a[i].first, b[i].first, kMinuut);
      EXPECT_EQ(a[i].second, b[i].second);
    }
    for (const TDroogvalGebeurtenis& e : graph->Gebeurtenissen()) {
      EXPECT_GE(e.Tijdstip, ts.StartTime());
      EXPECT_LE(e.Tijdstip, ts.EndTime());
    }
  }
}

// With a tide delay the local tide line follows each window: a pan step reuses the levels
// the windows share, yet after any steps, another delay or another location the line is
// that of the window as it stands (checked against the formula, shifted by the delay and
// by SCHUIF's 30 minutes).
TEST_F(DryingOutGraph, PanStepsKeepTheLocalTideLineOfTheWindow) {
  ts.SetTimeSpan(3);
  ts.SetMidScale(T(3, 0));
  graph->SetAnalyseTime(Dalend(3, 0));
  struct Geval {
    const char* locatie;
    double later;  // minutes
    double stap;   // days
    double verschuiving;  // the location's own delay on ALPHA, minutes
  };
  const Geval gevallen[] = {{"ALPHA", 20, 0.003, 0}, {"ALPHA", 20, 0.3, 0},   {"ALPHA", 20, -0.011, 0},
                            {"ALPHA", 45, 0.002, 0}, {"ALPHA", 45, -1.2, 0},  {"ALPHA", 45, 1.0, 0},
                            {"SCHUIF", 45, 0.004, 30}, {"SCHUIF", -30, 0.004, 30}};
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(std::string(g.locatie) + " " + std::to_string(g.later) + " " + std::to_string(g.stap));
    loc->SetLocatieID(g.locatie);
    graph->SetGetijLater(g.later * kMinuut);
    ts.SetMidScale(ts.MidScale() + g.stap);
    const TWaterstandenRij& lijn = graph->LokaleAstroLijn();
    ASSERT_GE(lijn.size(), 3u * 144);
    EXPECT_DOUBLE_EQ(lijn.front().Tijdstip, ts.StartTime());
    EXPECT_GT(lijn.back().Tijdstip, ts.EndTime() - 10 * kMinuut - 1e-9);
    EXPECT_LT(lijn.back().Tijdstip, ts.EndTime());
    for (std::size_t i = 0; i < lijn.size(); ++i) {
      const TWaterstandInfo& w = lijn[i];
      if (i > 0) {
        ASSERT_GT(w.Tijdstip, lijn[i - 1].Tijdstip);
        ASSERT_LE(w.Tijdstip - lijn[i - 1].Tijdstip, 10 * kMinuut + 1e-9);
      }
      const double verwacht = testloc::AlphaNiveau(w.Tijdstip - (g.later + g.verschuiving) * kMinuut);
      ASSERT_NEAR(w.Niveau, verwacht, 1.5) << i;
    }
  }
}

TEST_F(DryingOutGraph, BarsAndTimeLabelsFollowTheCrossings) {
  graph->SetAnalyseTime(Dalend(2, 40));
  ASSERT_TRUE(graph->HeeftUitkomst());
  EXPECT_EQ(graph->WaterLevelCm(), 40);
  EXPECT_EQ(graph->BottomLevel(), -30);
  const TScene s = Bouw();
  // Aground from the first grounding (bar to the drying instant), dry, aground, afloat;
  // the evening tide again; each event a label, the boat's above the bar and the
  // bottom's below.
  const auto bars = Items<TVlak>(s, "bars");
  const auto labels = Items<TTekst>(s, "drying-times");
  const TDateTime tijden[] = {Dalend(2, 40), Dalend(2, -30), Stijgend(2, -30), Stijgend(2, 40)};
  ASSERT_GE(labels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const std::string verwacht = Lokaal(tijden[i]);
    const bool gevonden = std::any_of(labels.begin(), labels.end(), [&](const TTekst& t) {
      const double dt = std::fabs((t.Rect.Left + t.Rect.Right) / 2 - (tijden[i] - ts.StartTime()) / ts.TimeSpan() * 800);
      return dt < 2 && std::abs(std::stoi(t.Tekst.substr(3)) - std::stoi(verwacht.substr(3))) <= 2;
    });
    EXPECT_TRUE(gevonden) << verwacht;
  }
  // Centred in the rows above (-2..28, clear of the bar's word) and below (34..64, clear
  // of the bar) the bar, but for a label that moved aside for another.
  const auto inRij = std::count_if(labels.begin(), labels.end(), [](const TTekst& t) {
    return t.Rect.Top + t.Rect.Bottom == 26 || t.Rect.Top + t.Rect.Bottom == 98;
  });
  EXPECT_GE(inRij + 2, static_cast<long>(labels.size()));
  // The dry bar in the dry colour, with its word.
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const TVlak& v) { return v.Kleur == settings->DryBarColor; }));
  const auto woorden = TekstenVan(s, "bars");
  EXPECT_NE(std::find(woorden.begin(), woorden.end(), "dry"), woorden.end());
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const TVlak& v) { return v.Kleur == settings->StuckBarColor; }));
  // The marker at the analysis instant and its handle zone.
  EXPECT_NEAR(graph->MarkerPos(), graph->TimeToX(Dalend(2, 40)), 0.01);
  EXPECT_EQ(Items<TVlak>(s, "marker").size(), 1u);
}

TEST_F(DryingOutGraph, ABottomDryTheWholeWindowSaysSo) {
  graph->SetAnalyseTime(Dalend(2, 20));  // B = -50
  ts.SetTimeSpan(0.125);
  ts.SetMidScale(T(2, 8));  // 06:30 ... 09:30: the water stays below -70
  for (int taal : {kTaalNL, kTaalEN, kTaalDE}) {
    ZetTaalIndexVoorTest(taal);
    const TScene s = Bouw();
    const auto bars = Items<TVlak>(s, "bars");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Kleur, settings->DryBarColor);
    EXPECT_EQ(bars[0].Hoeken, hkGeen);
    const auto teksten = TekstenVan(s, "drying-times");
    ASSERT_EQ(teksten.size(), 1u);
    const char* verwacht[] = {"ligt gehele periode droog", "whole period dry", "liegt ganzen Zeitraum trocken"};
    EXPECT_EQ(teksten[0], verwacht[taal]);
  }
}

TEST_F(DryingOutGraph, DurationModeMovesTheMarkerOrSaysItCannot) {
  graph->SetAnalyseTime(T(2, 9));
  const int voor = controls;
  graph->SetDuration(3 * kUur);
  EXPECT_EQ(graph->Modus(), dotTimeSet);
  EXPECT_GT(controls, voor);
  EXPECT_GT(graph->Duration(), 3 * kUur - 2.0 / 1440);
  EXPECT_LT(graph->Duration(), 3 * kUur + 5.0 / 1440);
  EXPECT_EQ(graph->Melding(), dfGeen);
  // Whole days are dropped.
  graph->SetDuration(1 + 2 * kUur);
  EXPECT_NEAR(graph->Duration(), 2 * kUur, 5.0 / 1440);

  // Longer than the tide allows: said in words over a drawn graph.
  graph->SetDuration(11.9 * kUur);
  EXPECT_EQ(graph->Melding(), dfDuurOnhaalbaar);
  const TScene s = Bouw();
  const auto melding = TekstenVan(s, "melding");
  ASSERT_EQ(melding.size(), 1u);
  EXPECT_EQ(melding[0], "This dry time cannot be reached with this tide");
  EXPECT_FALSE(Items<TPolylijn>(s, "series").empty());
}

TEST_F(DryingOutGraph, FollowsNowWhenTheWindowIsCentredOnIt) {
  ts.SetMidScale(T(2, 5));
  EXPECT_DOUBLE_EQ(graph->AnalyseTime(), T(2, 5));
}

TEST_F(DryingOutGraph, AnUnknownLevelKeepsTheWorkingLevelAndSaysSo) {
  graph->SetAnalyseTime(Dalend(2, 40));
  const int32_t G = graph->WaterLevelCm();
  const int32_t diepte = graph->ActualDepth();
  ASSERT_NE(G, 32767);
  graph->SetAnalyseTime(T(-5, 0));  // before the data
  EXPECT_EQ(graph->WaterLevelCm(), G);
  EXPECT_EQ(graph->ActualDepth(), diepte);
  EXPECT_TRUE(graph->GeenNiveauBekend());
  const auto melding = TekstenVan(Bouw(), "melding");
  ASSERT_EQ(melding.size(), 1u);
  EXPECT_EQ(melding[0], "No water level known at this time");
}

TEST_F(DryingOutGraph, PresentDepthSetsTheGroundingLevel) {
  graph->SetAnalyseTime(Dalend(2, 40));
  // Now (05:00) the water stands at 100 cos(2π·3/12) = 0: a depth of 50 puts the bottom at -50.
  graph->SetActualDepth(50);
  EXPECT_EQ(graph->BottomLevel(), -50);
  EXPECT_EQ(graph->WaterLevelCm(), 20);
  EXPECT_NEAR(graph->AnalyseTime(), Dalend(2, 20), 3.0 / 1440);
}

TEST_F(DryingOutGraph, MarkerDragBelowAMinuteChangesNothing) {
  graph->SetAnalyseTime(Dalend(2, 40));
  Bouw();
  const TVenster v{ts.MidScale(), ts.TimeSpan()};
  const float x = graph->MarkerPos();
  const TDateTime t0 = graph->AnalyseTime();
  const int c0 = controls;
  graph->MuisBeweging(x, 400 - 20, true, v);  // grab the handle
  EXPECT_EQ(graph->MuisStand(), mpsMoveMarker);
  graph->MuisBeweging(x + 0.3f, 400 - 20, true, v);  // 0.54 min
  EXPECT_EQ(graph->AnalyseTime(), t0);
  EXPECT_EQ(controls, c0);
  const TActie a = graph->MuisBeweging(x + 20, 400 - 20, true, v);
  EXPECT_EQ(a.Soort, acNiveauLijn);
  EXPECT_GT(graph->AnalyseTime(), t0 + 30.0 / 1440);
  graph->MuisBeweging(x + 20, 400 - 20, false, v);
  EXPECT_EQ(graph->MuisStand(), mpsNoAction);
  // Away from the handle and the level line: a pan.
  Bouw();
  graph->MuisBeweging(300, 200, true, v);
  EXPECT_EQ(graph->MuisStand(), mpsGraphScaling);
  EXPECT_EQ(graph->MuisBeweging(350, 200, true, v).Soort, acPanNaar);
}

TEST_F(DryingOutGraph, Golden) {
  graph->SetAnalyseTime(Dalend(2, 40));
  graph->TekenenWaterdiepte = true;
  EXPECT_EQ(testgraph::VergelijkGolden("drying_day_800", Bouw()), "");
}

}  // namespace
}  // namespace kelvaro
