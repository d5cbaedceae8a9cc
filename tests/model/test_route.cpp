// The route plan against a plain minute-by-minute evaluation of the same levels: the states
// of every waypoint (found by the plan along 10-minute samples), the windows and the best
// departures must be exactly those of trying every departure. On the fixture's station
// ALPHA, a derived shallow (HW/LW derivation through a chain), a bridge and a derived
// location as a plain waypoint, over a period whose arrivals run past the end of the data.
// Also the checks of a question and the saved routes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/file_utils.h"
#include "core/svc_opdrachtregel.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "model/svc_Route.h"
#include "model/svc_RouteOpslag.h"

namespace kelvaro {
namespace {

class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override { omgeving.SchrijfStandaard(); }
  testloc::TLocatieOmgeving omgeving;
};

TPassage Staat(TLocatieInfo& loc, const TRoutePuntUitkomst& u, TDateTime t, int32_t& marge) {
  marge = std::numeric_limits<int32_t>::max();
  if (u.Modus < 0) return TPassage::Ja;
  loc.SetLocatieID(u.ID);
  loc.SetSoortGrafiek(u.PassageSoort);
  const int32_t w = loc.Waterstand(t, u.PassageSoort);
  if (w == kOnbekendNiveau || w == kOntbrekend) return TPassage::Onbekend;
  marge = u.Modus == 0 ? w - u.Niveau : u.Niveau - w;
  return (u.Modus == 0 ? w > u.Niveau : w <= u.Niveau) ? TPassage::Ja : TPassage::Nee;
}

TEST_F(RouteTest, SameAsTryingEveryDeparture) {
  TLocatieInfo loc(false, true);
  loc.SetIsNAP(true);
  TRouteVraag v;
  v.Punten = {"ALPHA", "drempel", "BRUG", "HWLW", "Drempel"};  // an ID in any case, or a name
  v.Verblijf = {0, 0, 25, 0, 0};
  v.Legs = {-1, 30, -1, 7.5};
  v.SnelheidKn = 7;
  v.Van = testloc::Begin() + 6.5 + 3 * kMinuut;
  v.Tot = testloc::Begin() + testloc::kDagen;  // the last arrivals lie after the data
  v.Boot = {0, 0, 1080, 50};
  v.Soort = sgAstro;
  const TRoutePlan plan = PlanRoute(loc, v);
  ASSERT_TRUE(plan.Ok()) << plan.Fout;
  ASSERT_EQ(plan.Punten.size(), 5u);
  EXPECT_EQ(plan.Punten[1].ID, "DREMPEL");
  EXPECT_EQ(plan.Punten[4].ID, "DREMPEL");
  EXPECT_EQ(plan.Punten[3].Modus, -1);
  EXPECT_TRUE(plan.Punten[2].LegGegeven);
  EXPECT_DOUBLE_EQ(plan.Punten[2].LegNm, 30);
  // Leg 3 from the chart: one minute of arc is one NM.
  EXPECT_NEAR(plan.Punten[3].LegNm, GrootcirkelNm(plan.Punten[2].Positie, plan.Punten[3].Positie), 1e-9);
  // The stay at the bridge comes after arriving there.
  EXPECT_NEAR((plan.Punten[3].AankomstNa - plan.Punten[2].AankomstNa) * 1440,
              25 + plan.Punten[3].LegNm / 7 * 60, 1e-6);

  // Every departure, every waypoint.
  std::vector<TPassage> route(static_cast<size_t>(plan.Minuten), TPassage::Ja);
  int verschillen = 0, nee = 0, onbekend = 0;
  for (int i = 0; i < 5; ++i)
    for (int32_t k = 0; k < plan.Minuten; ++k) {
      int32_t m;
      const TPassage s = Staat(loc, plan.Punten[static_cast<size_t>(i)], plan.Aankomst(i, k), m);
      if (s != plan.Staat(i, k) && ++verschillen < 5) ADD_FAILURE() << "waypoint " << i << " departure " << k;
      TPassage& r = route[static_cast<size_t>(k)];
      if (s == TPassage::Nee) r = TPassage::Nee;
      else if (s == TPassage::Onbekend && r == TPassage::Ja) r = TPassage::Onbekend;
    }
  EXPECT_EQ(verschillen, 0);
  for (int32_t k = 0; k < plan.Minuten; ++k) {
    EXPECT_EQ(plan.Staat(k), route[static_cast<size_t>(k)]) << k;
    nee += route[static_cast<size_t>(k)] == TPassage::Nee;
    onbekend += route[static_cast<size_t>(k)] == TPassage::Onbekend;
  }
  EXPECT_GT(nee, 0);
  EXPECT_GT(onbekend, 0);  // past the end of the data

  // The windows and their best departures (the largest smallest margin, the earliest).
  std::size_t w = 0;
  for (int32_t k = 0; k < plan.Minuten;) {
    if (route[static_cast<size_t>(k)] != TPassage::Ja) {
      ++k;
      continue;
    }
    int32_t eind = k;
    while (eind + 1 < plan.Minuten && route[static_cast<size_t>(eind + 1)] == TPassage::Ja) ++eind;
    ASSERT_LT(w, plan.Vensters.size());
    const TRouteVenster& venster = plan.Vensters[w++];
    EXPECT_EQ(venster.Eerste, k);
    EXPECT_EQ(venster.Laatste, eind);
    int32_t beste = k, besteMarge = std::numeric_limits<int32_t>::min();
    for (int32_t j = k; j <= eind; ++j) {
      int32_t kleinste = std::numeric_limits<int32_t>::max(), m;
      for (int i = 0; i < 5; ++i)
        Staat(loc, plan.Punten[static_cast<size_t>(i)], plan.Aankomst(i, j), m), kleinste = std::min(kleinste, m);
      if (kleinste > besteMarge) besteMarge = kleinste, beste = j;
    }
    EXPECT_EQ(venster.Beste, beste) << "window " << w;
    int32_t m;
    Staat(loc, plan.Punten[1], plan.Aankomst(1, beste), m);
    EXPECT_EQ(venster.Marges[1], m);
    EXPECT_EQ(venster.Marges[0], kNietOpgegeven);
    EXPECT_EQ(RouteMarges(loc, plan, v, beste), venster.Marges);
    k = eind + 1;
  }
  EXPECT_EQ(w, plan.Vensters.size());
  EXPECT_GE(w, 3u);
}

TEST_F(RouteTest, QuestionsThatAreRefused) {
  TRouteVraag goed;
  goed.Punten = {"ALPHA", "BRUG"};
  goed.Van = testloc::Begin();
  goed.Tot = goed.Van + 1;
  ASSERT_EQ(ControleerRouteVraag(goed), "");
  struct Geval {
    const char* naam;
    void (*maak)(TRouteVraag&);
    const char* tekst;
  };
  const Geval gevallen[] = {
      {"one waypoint", [](TRouteVraag& v) { v.Punten.pop_back(); }, "at least two waypoints"},
      {"51 waypoints", [](TRouteVraag& v) { v.Punten.assign(51, "ALPHA"); }, "at most 50 waypoints (51 given)"},
      {"speed 0", [](TRouteVraag& v) { v.SnelheidKn = 0; }, "speed must lie above 0"},
      {"speed NaN", [](TRouteVraag& v) { v.SnelheidKn = std::nan(""); }, "speed must lie above 0"},
      {"reversed", [](TRouteVraag& v) { v.Tot = v.Van - kMinuut; }, "before its start"},
      {"too long", [](TRouteVraag& v) { v.Tot = v.Van + 63; }, "at most 62 days"},
      {"legs", [](TRouteVraag& v) { v.Legs = {1, 2}; }, "one leg length per leg"},
      {"stays", [](TRouteVraag& v) { v.Verblijf = {0, -1}; }, "a stay lies between"},
  };
  for (const Geval& g : gevallen) {
    TRouteVraag v = goed;
    g.maak(v);
    EXPECT_NE(ControleerRouteVraag(v).find(g.tekst), std::string::npos) << g.naam << ": " << ControleerRouteVraag(v);
  }
  TLocatieInfo loc(false, true);
  TRouteVraag v = goed;
  v.Punten = {"ALPHA", "NERGENS"};
  EXPECT_EQ(PlanRoute(loc, v).Fout, "unknown location: NERGENS");
}

TEST_F(RouteTest, SavedRoutesByName) {
  for (const char* slecht : {"", " voor", "na ", "a[b", "a]b", "a=b", "a;b", "tab\there"})
    EXPECT_FALSE(IsRouteNaam(slecht)) << slecht;
  EXPECT_TRUE(IsRouteNaam("Harlingen – Terschelling"));
  TOpgeslagenRoute r;
  r.Punten = {"ALPHA", "DREMPEL", "BRUG"};
  r.Legs = {0, 12.25};
  r.Verblijf = {0, 30, 0};
  r.SnelheidKn = 6.5;
  ASSERT_TRUE(BewaarRoute("Heen", r));
  r.Punten = {"BRUG", "ALPHA"};
  r.Legs = {3};
  r.Verblijf = {};
  ASSERT_TRUE(BewaarRoute("Terug", r));
  EXPECT_FALSE(BewaarRoute("a=b", r));
  EXPECT_EQ(RouteNamen(), (std::vector<std::string>{"Heen", "Terug"}));
  TOpgeslagenRoute g;
  ASSERT_TRUE(LeesRoute("Heen", g));
  EXPECT_EQ(g.Punten, (std::vector<std::string>{"ALPHA", "DREMPEL", "BRUG"}));
  EXPECT_EQ(g.Legs, (std::vector<double>{0, 12.25}));
  EXPECT_EQ(g.Verblijf, (std::vector<int>{0, 30, 0}));
  EXPECT_DOUBLE_EQ(g.SnelheidKn, 6.5);
  ASSERT_TRUE(LeesRoute("Terug", g));
  EXPECT_EQ(g.Verblijf, (std::vector<int>{0, 0}));
  EXPECT_TRUE(VerwijderRoute("Heen"));
  EXPECT_FALSE(LeesRoute("Heen", g));
  EXPECT_EQ(RouteNamen(), std::vector<std::string>{"Terug"});
  // A damaged entry is not a route.
  omgeving.SchrijfTekst("Routes.kvi", "[Kapot]\nPunten=,ALPHA\nSnelheid=-3\n[Half]\nPunten=ALPHA,BRUG\nLegs=x\n");
  EXPECT_FALSE(LeesRoute("Kapot", g));
  ASSERT_TRUE(LeesRoute("Half", g));
  EXPECT_EQ(g.Legs, std::vector<double>{0});
  EXPECT_DOUBLE_EQ(g.SnelheidKn, 5);
}

}  // namespace
}  // namespace kelvaro
