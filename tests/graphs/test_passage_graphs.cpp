// The bridge passing graph and the depth graph: their bars (open, closed, always, at the
// level), their level lines, the bottom band, the keel clearance at HW, a bridge without
// a height and a shallow without a sounding, pan-only pointer handling, and the paint
// leaving the shared location's kind and surge alone. Model-backed cases run on the
// location fixture, whose cosine tide gives the crossings independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/svc_utilities.h"
#include "graphs/obj_BridgePassingGraph.h"
#include "graphs/obj_DepthGraph.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/scene_dump.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"
#include "support_graphs.h"

namespace kelvaro {
namespace {

using testgraph::CosinusInvoer;
using testgraph::Items;

constexpr TAlphaColor kRood = 0xFFFF0000;
constexpr TAlphaColor kGrijs = 0xFF808080;
const TDateTime kStart = EncodeDate(2027, 1, 5);

std::vector<std::string> Teksten(const TScene& s, const std::string& laag) {
  std::vector<std::string> uit;
  for (const TTekst& t : Items<TTekst>(s, laag)) uit.push_back(t.Tekst);
  return uit;
}

// Total width of the passage bars.
float BalkBreedte(const TScene& s) {
  float w = 0;
  for (const TVlak& v : Items<TVlak>(s, "bars")) w += v.Rect.Width();
  return w;
}

// Crossings of the cosine of CosinusInvoer with a level over [start, start + span].
TArrayOfDateTime CosinusKruisingen(TDateTime start, double span, int32_t niveau) {
  TArrayOfDateTime uit;
  for (TDateTime t = start; t + kMinuut <= start + span; t += kMinuut)
    if ((testgraph::Cosinus(t) - niveau) * (testgraph::Cosinus(t + kMinuut) - niveau) < 0) uit.push_back(t + kMinuut);
  return uit;
}

TGrafiekInvoer PassageInvoer(int modus, int32_t niveau, TDateTime start = kStart, double span = 1) {
  TGrafiekInvoer in = CosinusInvoer(start, span, 0);
  TPassageInvoer& p = in.Passage;
  p.Actief = true;
  p.Modus = modus;
  p.Niveau = niveau;
  if (niveau != kNietBekend) {
    p.Kruisingen = CosinusKruisingen(start, span, niveau);
    if (!p.Kruisingen.empty())
      p.EersteDalend = testgraph::Cosinus(p.Kruisingen[0] + kMinuut) < testgraph::Cosinus(p.Kruisingen[0]);
    p.StandBijStart = static_cast<int32_t>(std::lround(testgraph::Cosinus(start)));
  } else {
    p.MaatOnbekend = true;
  }
  in.Passage.Tekst = "Water level for crossing LAT";
  return in;
}

class PassageGrafieken : public ::testing::Test {
 protected:
  void SetUp() override { ZetTaalIndexVoorTest(kTaalEN); }
  TVasteTekstMaat maat;
};

// ---------------------------------------------------------------------------------------
// Bars of both graphs from snapshots

TEST_F(PassageGrafieken, BarsOpenClosedAlwaysAndUnknown) {
  const TGrafiekStijl stijl;
  struct Geval {
    const char* naam;
    bool brug;
    int32_t niveau;
    TAlphaColor kleur;
    std::string tekst;
    bool lijn;  // a level line is drawn
  };
  const Geval gevallen[] = {
      {"bridge, windows", true, 40, stijl.PassingBarColor, "crossing possible", true},
      {"bridge, water always above", true, -150, kRood, "crossing not possible", true},
      {"bridge, water always below", true, 150, stijl.PassingBarColor, "crossing always possible", true},
      {"bridge, height unknown", true, kNietBekend, kGrijs, "bridge height unknown", false},
      {"shallow, windows", false, 40, stijl.PassingBarColor, "crossing possible", true},
      {"shallow, water never above", false, 150, kRood, "crossing not possible", true},
      {"shallow, water always above", false, -150, stijl.PassingBarColor, "crossing always possible", true},
      {"shallow, no sounding", false, kNietBekend, kGrijs, "no sounding known", false},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TGrafiekInvoer in = PassageInvoer(g.brug ? 1 : 0, g.niveau);
    if (!g.brug && g.niveau != kNietBekend) in.Bodem = -300;
    std::unique_ptr<TGraph> graph;
    if (g.brug) graph = std::make_unique<TBridgePassingGraph>();
    else graph = std::make_unique<TDepthGraph>();
    const TScene s = graph->Bouw(in, 800, 300, maat);
    const auto balken = Items<TVlak>(s, "bars");
    ASSERT_FALSE(balken.empty());
    EXPECT_EQ(balken[0].Kleur, g.kleur);
    const auto teksten = Teksten(s, "bars");
    EXPECT_NE(std::find(teksten.begin(), teksten.end(), g.tekst), teksten.end());
    EXPECT_EQ(s.ZoekLaag("levelline") != nullptr, g.lijn);
    // No legend and no HW/LW row on these graphs; the bottom only for a known sounding.
    EXPECT_EQ(s.ZoekLaag("legend"), nullptr);
    EXPECT_EQ(s.ZoekLaag("hwlw"), nullptr);
    EXPECT_EQ(s.ZoekLaag("bottom") != nullptr, !g.brug && g.niveau != kNietBekend);
    // A placeholder never turns up as a number.
    const std::string dump = SceneDump(s);
    EXPECT_EQ(dump.find("2147483647"), std::string::npos);
    EXPECT_EQ(dump.find("32767"), std::string::npos);
  }
}

// The bridge's level line stands clear of the bar at the top and of the time axis's labels
// at the bottom. Below the water (never passable) the scale takes it in, however far; just
// above the scale's top (in the bar's rows) it is taken in as well; far above it stays out
// of the scale, so the tide lines keep their height, and neither the line nor its caption
// is drawn. Before, a level just below the water ran through the hour labels' row and
// every hour label gave way to it, and one just above ran through the bar's words.
TEST_F(PassageGrafieken, BridgeLevelLineClearOfTheBarAndTheTimeAxis) {
  const float W = 800, H = 300;
  const auto lijnY = [](const TScene& s) {
    for (const TLijn& l : Items<TLijn>(s, "levelline")) return l.A.Y;
    return NAN;
  };
  const auto hoogte = [](const TScene& s) {  // the tide line's height in pixels
    float lo = INFINITY, hi = -INFINITY;
    for (const TPolylijn& l : Items<TPolylijn>(s, "series"))
      for (const TPointF& p : l.Punten) lo = std::min(lo, p.Y), hi = std::max(hi, p.Y);
    return hi - lo;
  };
  const auto uren = [](const TScene& s) {
    const auto teksten = Items<TTekst>(s, "axis");
    return std::count_if(teksten.begin(), teksten.end(), [](const TTekst& t) { return t.Tekst.find(':') != std::string::npos; });
  };
  TBridgePassingGraph binnen;
  const TScene gewoon = binnen.Bouw(PassageInvoer(1, 40), W, H, maat);
  ASSERT_GT(uren(gewoon), 4);
  struct Geval {
    const char* naam;
    int32_t niveau;
    bool lijn;
  };
  for (const Geval& g : {Geval{"just below the water", -130, true}, Geval{"far below", -1000, true},
                         Geval{"in the bar's rows", 130, true}, Geval{"far above", 1000, false}}) {
    SCOPED_TRACE(g.naam);
    TBridgePassingGraph graph;
    const TScene s = graph.Bouw(PassageInvoer(1, g.niveau), W, H, maat);
    // Every hour label stays, but for the one in the corner where the scale's lowest
    // label may now stand.
    EXPECT_GE(uren(s), uren(gewoon) - 1);
    ASSERT_EQ(s.ZoekLaag("levelline") != nullptr, g.lijn);
    if (!g.lijn) {
      EXPECT_FLOAT_EQ(hoogte(s), hoogte(gewoon));
      continue;
    }
    const float y = lijnY(s);
    EXPECT_GE(y, TGraph::kRuimteBoven - 1);
    EXPECT_LE(y, H - TGraph::kRuimteOnder + 1);
    for (const TTekst& t : Items<TTekst>(s, "levelline")) EXPECT_LE(t.Rect.Bottom, H - TGraph::kAsRij);
  }
}

TEST_F(PassageGrafieken, WaterExactlyAtTheLevelAtTheStartWithoutCrossings) {
  // The bridge passes when the water is at the level; the shallow does not.
  for (int modus : {0, 1}) {
    SCOPED_TRACE(modus);
    TGrafiekInvoer in = PassageInvoer(modus, 100);
    in.Passage.Kruisingen.clear();
    in.Passage.StandBijStart = 100;
    std::unique_ptr<TGraph> graph;
    if (modus == 1) graph = std::make_unique<TBridgePassingGraph>();
    else graph = std::make_unique<TDepthGraph>();
    const TScene s = graph->Bouw(in, 800, 300, maat);
    const auto teksten = Teksten(s, "bars");
    ASSERT_EQ(teksten.size(), 1u);
    EXPECT_EQ(teksten[0], modus == 1 ? "crossing always possible" : "crossing not possible");
  }
}

// ---------------------------------------------------------------------------------------
// Keel clearance at HW

TEST_F(PassageGrafieken, KeelClearanceAtHighWater) {
  ZetTaalIndexVoorTest(kTaalNL);
  // Depth 150 below the reference, draught 120: clearance at HW = HW + 150 − 120.
  struct Geval {
    const char* naam;
    int32_t R, hw;
    std::string tekst;
  };
  const Geval gevallen[] = {
      {"HW exactly at R", 100, 100, "0 cm te weinig"},
      {"HW below R", 130, 100, "30 cm te weinig"},
      {"HW above R", 60, 100, "Kielspeling bij HW = " + std::to_string(100 + 150 - 120) + " cm"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TGrafiekInvoer in = PassageInvoer(0, g.R);
    in.Taal = kTaalNL;
    in.Bodem = -150;
    in.Diepgang = 120;
    in.Hoogwaters = {TExtreemInfo{kStart + 2.0 / 24, seHW, g.hw}};
    TDepthGraph graph;
    const TScene s = graph.Bouw(in, 800, 300, maat);
    const auto teksten = Teksten(s, "hwclearance");
    ASSERT_EQ(teksten.size(), 2u);
    EXPECT_EQ(teksten[0].substr(0, 3), "HW ");
    EXPECT_EQ(teksten[1], g.tekst);
  }
}

TEST_F(PassageGrafieken, HighWaterTextsOnlyWhenLessThanADayPer250Pixels) {
  struct Geval {
    double span;
    bool teksten;
  };
  for (const Geval g : {Geval{2.0, false}, Geval{1.5, true}, Geval{1.6, false}}) {
    SCOPED_TRACE(g.span);
    TGrafiekInvoer in = PassageInvoer(0, 40, kStart, g.span);
    in.Bodem = -200;
    in.Hoogwaters = {TExtreemInfo{kStart + 2.0 / 24, seHW, 100}, TExtreemInfo{kStart + 14.0 / 24, seHW, 100}};
    TDepthGraph graph;
    const TScene s = graph.Bouw(in, 400, 300, maat);
    EXPECT_EQ(s.ZoekLaag("hwclearance") != nullptr, g.teksten);
  }
  // No HW in the window: nothing.
  TGrafiekInvoer in = PassageInvoer(0, 40, kStart, 0.1);
  in.Bodem = -200;
  TDepthGraph graph;
  EXPECT_EQ(graph.Bouw(in, 400, 300, maat).ZoekLaag("hwclearance"), nullptr);
}

// ---------------------------------------------------------------------------------------
// Pointer

TEST_F(PassageGrafieken, PointerOnlyPansNeverDragsTheLevel) {
  const TVenster v{kStart + 0.5, 1};
  TBridgePassingGraph brug;
  TDepthGraph diepte;
  for (TGraph* g : std::initializer_list<TGraph*>{&brug, &diepte}) {
    const TScene s = g->Bouw(PassageInvoer(g == &brug ? 1 : 0, 40), 800, 300, maat);
    const float y = g->WaterLevelY();
    // Pressing on the level line starts a pan, not a drag of the line.
    EXPECT_EQ(g->MuisBeweging(400, y, true, v).Soort, acGeen);
    const TActie a = g->MuisBeweging(480, y, true, v);
    EXPECT_EQ(a.Soort, acPanNaar);
    EXPECT_NEAR(a.Waarde, v.MidScale - 80.0 / 800, 1e-6);
    EXPECT_EQ(g->MuisBeweging(480, y, false, v).Soort, acGeen);
    EXPECT_FALSE(g->IsMoving());
    EXPECT_EQ(g->MuisBeweging(480, y, false, v).Cursor, crHorizontaal);
    EXPECT_EQ(g->WaterLevelCm(), 40);
    EXPECT_TRUE(s.Zones.empty() || std::none_of(s.Zones.begin(), s.Zones.end(),
                                                [](const THitZone& z) { return z.Soort == zsNiveauLijn; }));
  }
}

// ---------------------------------------------------------------------------------------
// Golden pictures

TEST_F(PassageGrafieken, GoldenScenes) {
  {
    TBridgePassingGraph graph;
    EXPECT_EQ(testgraph::VergelijkGolden("bridge_day_500", graph.Bouw(PassageInvoer(1, 40), 500, 300, maat)), "");
  }
  {
    TGrafiekInvoer in = PassageInvoer(0, -30);
    in.Bodem = -140;
    in.Diepgang = 80;
    in.Hoogwaters = {TExtreemInfo{kStart + 2.0 / 24, seHW, 100}, TExtreemInfo{kStart + 14.0 / 24, seHW, 100}};
    TDepthGraph graph;
    EXPECT_EQ(testgraph::VergelijkGolden("depth_day_500", graph.Bouw(in, 500, 300, maat)), "");
  }
}

// ---------------------------------------------------------------------------------------
// On the model

class PassageOpModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    // A shallow without a sounding and a bridge without a height beside the fixture's own.
    omgeving.SchrijfTekst("Ondieptes.kvi",
                          "[ID]\nFileType=Ondieptes\n"
                          "[ONDIEP]\nNaam=Ondiep\nLat=52.9\nLon=4.9\nReflocatie=ALPHA\nDiepte=-150\n"
                          "[GEENLOOD]\nNaam=Geen lood\nLat=52.8\nLon=4.8\nReflocatie=ALPHA\n");
    omgeving.SchrijfTekst("Bruggen.kvi",
                          "[ID]\nFileType=Bruggen\n"
                          "[BRUG]\nNaam=Brug\nLat=52.5\nLon=4.5\nReflocatie=ALPHA\nBrughoogte=1200\n"
                          "[GEENHOOGTE]\nNaam=Geen hoogte\nLat=52.4\nLon=4.4\nReflocatie=ALPHA\n");
    lp = std::make_unique<TLocatieInfo>(false, true);
  }
  TGrafiekKeuzes Keuzes() const {
    TGrafiekKeuzes k;
    k.SoortGrafiek = sgAstro;
    return k;
  }
  TGrafiekInvoer Verzamel(TGraph& g, const std::string& id, const TGrafiekKeuzes& k, double span = 1) {
    loc().SetLocatieID(id);
    return g.Verzamel(loc(), testloc::Begin() + 3, span, testloc::Begin() + 3, k, TGrafiekStijl{}, kTaalEN);
  }
  // The fixture's level at t against the reference in use.
  double Niveau(TDateTime t) { return testloc::AlphaNiveau(t) - loc().VerschilMetNAP(); }
  // Each crossing lies where the fixture's cosine passes the level.
  void KruisingenKloppen(const TGrafiekInvoer& in) {
    ASSERT_FALSE(in.Passage.Kruisingen.empty());
    for (TDateTime t : in.Passage.Kruisingen) {
      // To the minute, on levels rounded to whole cm: within 2 cm of the level.
      EXPECT_LE(std::fabs(Niveau(t) - in.Passage.Niveau), 2.0) << FormatDatumTijd("dd-mm hh:nn", t);
    }
  }
  testloc::TLocatieOmgeving omgeving;
  std::unique_ptr<TLocatieInfo> lp;
  TLocatieInfo& loc() { return *lp; }
  TVasteTekstMaat maat;
};

TEST_F(PassageOpModel, BridgeLevelFromTheBoatAndClearanceLowersIt) {
  TBridgePassingGraph graph;
  TGrafiekKeuzes k = Keuzes();
  // Put the passage level at the middle of the tide (NAP 0): windows every tide.
  loc().SetLocatieID("BRUG");
  const int32_t brug = loc().Brughoogte(), midden = -loc().VerschilMetNAP();
  k.MastHeight = brug - k.MastClearance - midden;
  const TGrafiekInvoer a = Verzamel(graph, "BRUG", k);
  ASSERT_EQ(a.Passage.Niveau, brug - k.MastHeight - k.MastClearance);  // independent sum
  KruisingenKloppen(a);
  const TScene sa = graph.Bouw(a, 800, 300, maat);
  const float ya = Items<TLijn>(sa, "levelline").at(0).A.Y;
  const int32_t maxA = graph.MaxScale(), minA = graph.MinScale();

  k.MastClearance += 10;
  const TGrafiekInvoer b = Verzamel(graph, "BRUG", k);
  EXPECT_EQ(b.Passage.Niveau, a.Passage.Niveau - 10);
  KruisingenKloppen(b);
  const TScene sb = graph.Bouw(b, 800, 300, maat);
  const float yb = Items<TLijn>(sb, "levelline").at(0).A.Y;
  // 10 cm lower on the same scale, and narrower windows.
  EXPECT_EQ(graph.MaxScale(), maxA);
  EXPECT_EQ(graph.MinScale(), minA);
  EXPECT_NEAR(yb - ya, 10.0 * 300 / (graph.MaxScale() - graph.MinScale()), 1.0);
  EXPECT_LT(BalkBreedte(sb), BalkBreedte(sa));
}

TEST_F(PassageOpModel, UnknownHeightAndSounding) {
  TBridgePassingGraph brug;
  TDepthGraph diepte;
  struct Geval {
    TGraph* graph;
    const char* id;
    std::string tekst;
  };
  for (const Geval& g : {Geval{&brug, "GEENHOOGTE", "bridge height unknown"}, Geval{&diepte, "GEENLOOD", "no sounding known"}}) {
    SCOPED_TRACE(g.id);
    TGrafiekKeuzes k = Keuzes();
    k.MastHeight = 0;  // nothing that could make an "always possible" out of a missing height
    k.MastClearance = 0;
    const TGrafiekInvoer in = Verzamel(*g.graph, g.id, k);
    EXPECT_TRUE(in.Passage.MaatOnbekend);
    EXPECT_EQ(in.Passage.Niveau, kNietBekend);
    EXPECT_TRUE(in.Passage.Kruisingen.empty());
    EXPECT_TRUE(in.Hoogwaters.empty());
    const TScene s = g.graph->Bouw(in, 800, 300, maat);
    EXPECT_EQ(Teksten(s, "bars"), std::vector<std::string>{g.tekst});
    EXPECT_EQ(s.ZoekLaag("levelline"), nullptr);
    EXPECT_EQ(s.ZoekLaag("bottom"), nullptr);
    EXPECT_EQ(SceneDump(s).find("2147483647"), std::string::npos);
  }
}

TEST_F(PassageOpModel, OwnSoundingMovesBottomLineBarsAndTextsTogether) {
  TDepthGraph graph;
  TGrafiekKeuzes k = Keuzes();
  k.Draught = 40;
  k.KeelClearance = 20;
  int32_t eigen = kNietBekend;
  graph.SetDiepteBron([&] { return eigen; });
  // The published sounding gives no analysis (GEENLOOD); an own one does.
  EXPECT_TRUE(Verzamel(graph, "GEENLOOD", k, 1).Passage.MaatOnbekend);
  const int32_t midden = -loc().VerschilMetNAP();  // NAP 0: the middle of the tide
  const int32_t d = 60 - midden - 20;  // R 20 cm above the middle
  eigen = d;
  const TGrafiekInvoer a = Verzamel(graph, "GEENLOOD", k, 1);
  ASSERT_FALSE(a.Passage.MaatOnbekend);
  EXPECT_EQ(a.Passage.Niveau, 40 + 20 - d);  // draught + keel − depth
  EXPECT_EQ(a.Bodem, -d);
  KruisingenKloppen(a);
  ASSERT_FALSE(a.Hoogwaters.empty());
  const TScene sa = graph.Bouw(a, 800, 300, maat);

  eigen = d + 20;  // 20 cm deeper: everything 20 cm lower
  const TGrafiekInvoer b = Verzamel(graph, "GEENLOOD", k, 1);
  EXPECT_EQ(b.Passage.Niveau, a.Passage.Niveau - 20);
  EXPECT_EQ(b.Bodem, a.Bodem - 20);
  KruisingenKloppen(b);
  const TScene sb = graph.Bouw(b, 800, 300, maat);
  const float dy = 20.0f * 300 / (graph.MaxScale() - graph.MinScale());
  EXPECT_NEAR(Items<TLijn>(sb, "levelline").at(0).A.Y - Items<TLijn>(sa, "levelline").at(0).A.Y, dy, 1.0);
  EXPECT_NEAR(Items<TVlak>(sb, "bottom").at(0).Rect.Top - Items<TVlak>(sa, "bottom").at(0).Rect.Top, dy, 1.0);
  EXPECT_GT(BalkBreedte(sb), BalkBreedte(sa));
  // The clearance at each HW grows by the 20 cm; compare with the fixture's HW (+100 cm).
  const auto ta = Teksten(sa, "hwclearance"), tb = Teksten(sb, "hwclearance");
  ASSERT_EQ(ta.size(), tb.size());
  ASSERT_GE(ta.size(), 2u);
  const int hw = static_cast<int>(std::lround(Niveau(testloc::Begin() + 3 + 2.0 / 24)));
  EXPECT_EQ(ta[1], "Keel clearance at HW = " + std::to_string(hw + d - 40) + " cm");
  EXPECT_EQ(tb[1], "Keel clearance at HW = " + std::to_string(hw + d + 20 - 40) + " cm");
}

// The tide curve of a shallow or a bridge has a level line of its own: at the level at
// the window's centre, draggable, with its crossings; the passage level belongs to the
// passage graphs only.
TEST_F(PassageOpModel, TideCurveOfShallowAndBridgeHasItsOwnDraggableLevelLine) {
  for (const char* id : {"ONDIEP", "BRUG"}) {
    SCOPED_TRACE(id);
    TTidalCurveGraph graph;
    TGrafiekKeuzes k = Keuzes();
    k.MastHeight = 400;
    const TGrafiekInvoer in = Verzamel(graph, id, k);
    ASSERT_TRUE(in.Passage.Actief);
    const double midden = Niveau(testloc::Begin() + 3.5);
    EXPECT_NEAR(in.NiveauLijn, midden, 1.0);
    EXPECT_NE(in.NiveauLijn, in.Passage.Niveau);
    // Two tides a day: four crossings, each where the cosine passes the line's level.
    ASSERT_EQ(in.NiveauKruisingen.size(), 4u);
    for (TDateTime t : in.NiveauKruisingen) EXPECT_LE(std::fabs(Niveau(t) - in.NiveauLijn), 2.0);
    const TScene s = graph.Bouw(in, 800, 300, maat);
    const std::vector<std::string> bijschrift = Teksten(s, "levelline");
    ASSERT_EQ(bijschrift.size(), 1u);
    EXPECT_EQ(bijschrift[0].rfind("Water level " + in.RefNiveauNaam, 0), 0u) << bijschrift[0];
    EXPECT_EQ(bijschrift[0].find("crossing"), std::string::npos);
    EXPECT_EQ(Items<TLijn>(s, "verticals").size(), 4u);
    // Dragged 40 px down, the line follows and keeps its new level in the next snapshot.
    const float y = graph.WaterLevelY();
    graph.MuisBeweging(300, y + 2, true, TVenster{testloc::Begin() + 3.5, 1});
    const TActie a = graph.MuisBeweging(300, y + 42, true, TVenster{testloc::Begin() + 3.5, 1});
    ASSERT_EQ(a.Soort, acNiveauLijn);
    EXPECT_LT(a.Niveau, in.NiveauLijn);
    const TGrafiekInvoer na = Verzamel(graph, id, k);
    EXPECT_EQ(na.NiveauLijn, a.Niveau);
  }
}

TEST_F(PassageOpModel, PaintLeavesTheLocationsKindAndSurgeAlone) {
  loc().SetLocatieID("BRUG");
  loc().SetSoortGrafiek(sgCombi);
  loc().SetVerhoging(7);
  TGrafiekKeuzes k = Keuzes();
  k.SoortGrafiek = sgVerhoogd;
  k.IngesteldeVerhoging = 30;
  TBridgePassingGraph brug;
  TDepthGraph diepte;
  for (TGraph* g : std::initializer_list<TGraph*>{&brug, &diepte}) {
    for (const char* id : {"BRUG", "ONDIEP"}) {
      const TGrafiekInvoer in = Verzamel(*g, id, k, 1);
      EXPECT_EQ(loc().SoortGrafiek(), sgCombi) << id;
      EXPECT_EQ(loc().Verhoging(), 7) << id;
      EXPECT_EQ(in.Verhoging, 30) << id;  // the choices were used
    }
  }
}

// Collecting a snapshot only asks the location questions: what the location answers for
// its own kind is the same after snapshots of every kind and surge as before them.
TEST_F(PassageOpModel, SnapshotLeavesTheLocationUnchanged) {
  const TDateTime t = testloc::Begin() + 2.9;
  for (const char* id : {"BETA", "BRUG", "ONDIEP"}) {
    loc().SetLocatieID(id);
    loc().SetSoortGrafiek(sgCombi);
    loc().SetVerhoging(7);
    auto antwoorden = [&] {
      std::vector<double> a{double(loc().SoortGrafiek()), double(loc().Verhoging()), loc().HwNa(t).Tijdstip,
                            double(loc().HwNa(t).Waterstand), double(loc().Waterstand(t, loc().SoortGrafiek())),
                            double(loc().StandMax()), double(loc().StandMin()), double(loc().ActueleDiepte(t)),
                            loc().TijdTovHoogwater(t)};
      for (const TExtreemInfo& e : loc().ExtremenTussen(t - 1, t + 1, loc().Keuze())) a.push_back(e.Tijdstip);
      return a;
    };
    const std::vector<double> voor = antwoorden();
    TBridgePassingGraph brug;
    TDepthGraph diepte;
    for (TSoortGrafiek sg : {sgAstro, sgVerhoogd, sgActueel, sgCombi}) {
      TGrafiekKeuzes k = Keuzes();
      k.SoortGrafiek = sg;
      k.IngesteldeVerhoging = 30;
      const TLocatieInfo& vast = loc();  // a snapshot needs no more than this
      VerzamelInvoer(vast, t - 0.5, 1, t, k, TGrafiekStijl{}, kTaalEN);
      VerzamelHoogwaters(vast, t - 0.5, 1, k);
      brug.Verzamel(loc(), t - 0.5, 1, t, k, TGrafiekStijl{}, kTaalEN);
      diepte.Verzamel(loc(), t - 0.5, 1, t, k, TGrafiekStijl{}, kTaalEN);
      EXPECT_EQ(voor, antwoorden()) << id << " kind " << sg;
    }
  }
}

}  // namespace
}  // namespace kelvaro
