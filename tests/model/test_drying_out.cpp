// Drying-out analysis on the fixture's cosine tide, checked against crossings computed
// from the formula: time mode on a falling and a rising tide, duration mode reached and
// not reachable, the events with a zero draught, the HW searches at the ends of the
// data, a derived location with a time difference and the tide delay.
//
// Station ALPHA: HW +100 at 02:00 and 14:00, LW -100 at 08:00 and 20:00 (UTC); SCHUIF
// follows it 30 minutes later.
#include <gtest/gtest.h>

#include <cmath>

#include "model/obj_LocatieInfo.h"
#include "model/svc_DryingOut.h"
#include "texts/svc_MultiLangText.h"
#include "support_locations_fixture.h"

namespace kelvaro {
namespace {

using testloc::Begin;

constexpr double kUur = 1.0 / 24;
constexpr double kMarge = 3 * kMinuut;  // 10-minute samples of whole cm, to the minute

TDateTime T(int dag, double uur) { return Begin() + dag + uur * kUur; }
// Time from HW until ALPHA's cosine falls through `niveau` (days).
double NaHw(double niveau) { return std::acos(niveau / 100.0) / (2 * M_PI) * 0.5; }
// The crossings of one tide of ALPHA around LW at `dag` 08:00, moved by `later`.
TDateTime Dalend(int dag, double niveau, double later = 0) { return T(dag, 2) + NaHw(niveau) + later; }
TDateTime Stijgend(int dag, double niveau, double later = 0) { return T(dag, 14) - NaHw(niveau) + later; }

class DryingOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetIsNAP(true);
    loc->SetLocatieID("ALPHA");
  }
  TDroogvalContext Ctx(int32_t D, double later = 0) { return TDroogvalContext{*loc, sgAstro, sgAstro, D, later, T(3, 5)}; }

  testloc::TLocatieOmgeving omgeving;
  std::unique_ptr<TLocatieInfo> loc;
};

TEST_F(DryingOutTest, TimeModeTakesThePeriodFromTheTideAtTheInstant) {
  struct Geval {
    const char* naam;
    const char* locatie;
    double later;     // tide delay, days
    double schuif;    // the location's own time difference, days
    bool dalend;
  };
  const Geval gevallen[] = {
      {"falling at the station", "ALPHA", 0, 0, true},
      {"rising at the station", "ALPHA", 0, 0, false},
      {"falling with a tide delay of an hour", "ALPHA", kUur, 0, true},
      {"rising, derived location 30 min later", "SCHUIF", 0, 30 * kMinuut, false},
      {"falling, derived location and an earlier tide", "SCHUIF", -0.5 * kUur, 30 * kMinuut, true},
  };
  const int32_t G = 40, D = 70;
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    loc->SetLocatieID(g.locatie);
    const double v = g.later + g.schuif;
    const TDateTime t = g.dalend ? Dalend(2, G, v) : Stijgend(2, G, v);
    const TDroogvalUitkomst u = AnalyseVanTijdstip(Ctx(D, g.later), t, G);
    ASSERT_TRUE(u.Gelukt);
    EXPECT_EQ(u.Dalend, g.dalend);
    EXPECT_EQ(u.Bodem, G - D);
    // Falling: to the next HW above G; rising: from the last one.
    EXPECT_NEAR(u.StartTijd, g.dalend ? t : T(2, 2) + v, kMarge);
    EXPECT_NEAR(u.EindTijd, g.dalend ? T(2, 14) + v : t, kMarge);
    EXPECT_NEAR(u.Duur, Stijgend(2, G - D) - Dalend(2, G - D), 2 * kMarge);
    // Water over the bottom at the context's now (day 3, 05:00 boat time).
    const double nu = 100 * std::cos(2 * M_PI * (T(3, 5) - v - T(0, 2)) / 0.5);
    EXPECT_NEAR(u.ActueleDiepte, nu - (G - D), 2);
  }
}

TEST_F(DryingOutTest, TheDerivedLocationsOwnTideDecidesFallingOrRising) {
  // 08:15: the station rises again after its LW at 08:00, the location (30 min later)
  // still falls towards its LW at 08:30.
  loc->SetLocatieID("SCHUIF");
  const TDroogvalUitkomst u = AnalyseVanTijdstip(Ctx(0), T(2, 8.25), -99);
  ASSERT_TRUE(u.Gelukt);
  EXPECT_TRUE(u.Dalend);
  EXPECT_NEAR(u.EindTijd, T(2, 14.5), kMarge);
}

TEST_F(DryingOutTest, DurationModeFindsTheLowestBottomDryLongEnough) {
  const int32_t D = 70;
  for (double uren : {0.0, 1.0, 3.0, 4.0}) {
    SCOPED_TRACE(uren);
    const double duur = uren * kUur;
    // From the formula: the lowest whole bottom that lies dry for longer than duur.
    int32_t verwacht = -100;
    while (Stijgend(2, verwacht) - Dalend(2, verwacht) <= duur) ++verwacht;
    const TDateTime t = T(2, 9);
    const TDroogvalUitkomst u = AnalyseVanDuur(Ctx(D), t, duur);
    ASSERT_TRUE(u.Gelukt);
    EXPECT_NEAR(u.Bodem, verwacht, 2);
    EXPECT_GT(u.Duur, duur);
    EXPECT_NEAR(u.StartTijd, T(2, 2), kMarge);
    EXPECT_NEAR(u.EindTijd, T(2, 14), kMarge);
    // The grounding crossing of B + D nearest to 09:00 (the falling one lies before 08:00,
    // the rising one after: whichever is nearer).
    const TDateTime a = Dalend(2, u.Bodem + D), b = Stijgend(2, u.Bodem + D);
    EXPECT_NEAR(u.NieuweAnalyseTijd, std::fabs(b - t) < std::fabs(a - t) ? b : a, kMarge);
  }
}

TEST_F(DryingOutTest, AnUnreachableDurationFailsWithTheBottomAtTheLowerHw) {
  const TDroogvalUitkomst u = AnalyseVanDuur(Ctx(70), T(2, 9), 11.8 * kUur);
  EXPECT_FALSE(u.Gelukt);
  EXPECT_EQ(u.Fout, dfDuurOnhaalbaar);
  EXPECT_EQ(u.Bodem, 100);
  // B + D = 170 is never reached: the analysis goes to now.
  EXPECT_EQ(u.NieuweAnalyseTijd, T(3, 5));
  for (int taal : {0, 1, 2}) EXPECT_FALSE(DroogvalFoutTekst(u.Fout, taal).empty());
  EXPECT_EQ(DroogvalFoutTekst(dfDuurOnhaalbaar, 1), "This dry time cannot be reached with this tide");
}

TEST_F(DryingOutTest, EventsInOrderAndGroundingFirstOnEqualInstants) {
  struct Geval {
    int32_t D;
    std::vector<TDroogvalSoort> soorten;
  };
  const Geval gevallen[] = {
      {70, {dsVast, dsDroog, dsTerug, dsLos}},
      {0, {dsVast, dsDroog, dsLos, dsTerug}},  // equal instants: B + D first
  };
  const int32_t B = -30;
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.D);
    const auto ev = DroogvalGebeurtenissen(Ctx(g.D), sgAstro, T(2, 0), T(2, 16), B);
    ASSERT_EQ(ev.size(), g.soorten.size());
    for (std::size_t i = 0; i < ev.size(); ++i) EXPECT_EQ(ev[i].Soort, g.soorten[i]) << i;
    const TDateTime verwacht[] = {Dalend(2, B + g.D), Dalend(2, B), Stijgend(2, B), Stijgend(2, B + g.D)};
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const int k = g.D == 0 ? int(i) : (ev[i].Soort == dsVast ? 0 : ev[i].Soort == dsDroog ? 1 : ev[i].Soort == dsTerug ? 2 : 3);
      EXPECT_NEAR(ev[i].Tijdstip, verwacht[k], kMarge) << i;
    }
  }
}

TEST_F(DryingOutTest, HwSearchesEndAtTheEndsOfTheData) {
  // A level above every HW: both walks run to the ends of the data and say not found.
  EXPECT_FALSE(HwBeforeAbove(Ctx(70), T(5, 9), 150).Gevonden);
  EXPECT_FALSE(HwAfterAbove(Ctx(70), T(5, 9), 150).Gevonden);
  const TDroogvalUitkomst boven = AnalyseVanTijdstip(Ctx(70), T(5, 9), 150);
  EXPECT_FALSE(boven.Gelukt);
  EXPECT_EQ(boven.Fout, dfGeenHw);
  // Falling after the last HW of the data: no HW after it is a failure, not an empty period.
  const TDroogvalUitkomst eind = AnalyseVanTijdstip(Ctx(70), Dalend(testloc::kDagen - 1, 40) + 0.5, 40);
  EXPECT_FALSE(eind.Gelukt);
  EXPECT_EQ(eind.Fout, dfGeenHw);
  // Rising before the first HW of the data.
  const TDroogvalUitkomst begin = AnalyseVanTijdstip(Ctx(70), T(0, 1), 40);
  EXPECT_FALSE(begin.Gelukt);
  // Found: HW levels and instants from the formula.
  const THwZoek h = HwAfterAbove(Ctx(70, kUur), T(5, 9), 40);
  ASSERT_TRUE(h.Gevonden);
  EXPECT_NEAR(h.Tijdstip, T(5, 15), kMarge);
  EXPECT_EQ(h.Waterstand, 100);
}

TEST_F(DryingOutTest, AnUnknownLevelIsAFailureNotANumber) {
  const TDroogvalUitkomst u = AnalyseVanTijdstip(Ctx(70), T(2, 9), kOnbekendNiveau);
  EXPECT_FALSE(u.Gelukt);
  EXPECT_EQ(u.Fout, dfGeenNiveau);
  // Outside the data.
  const TDroogvalUitkomst buiten = AnalyseVanTijdstip(Ctx(70), T(-3, 9), 40);
  EXPECT_FALSE(buiten.Gelukt);
  EXPECT_EQ(buiten.Fout, dfGeenNiveau);
  // The depth now is not known when now lies outside the data.
  TDroogvalContext c = Ctx(70);
  c.Nu = T(40, 0);
  const TDroogvalUitkomst zonderNu = AnalyseVanTijdstip(c, Dalend(2, 40), 40);
  ASSERT_TRUE(zonderNu.Gelukt);
  EXPECT_EQ(zonderNu.ActueleDiepte, kNietOpgegeven);
}

}  // namespace
}  // namespace kelvaro
