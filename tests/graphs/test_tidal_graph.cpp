// The tidal graph's base layers as a scene: series, scale, time axis (tick and label
// steps, dates at local midnight, daylight-saving changes), the current-time pointer,
// and the guards of the mapping. Golden dumps in tests/graphs/golden (refresh with
// KELVARO_UPDATE_GOLDEN=1 and review the diff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/svc_utilities.h"
#include "graphs/graph_mapping.h"
#include "graphs/obj_Graph.h"
#include "graphs/scene_dump.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"
#include "support_graphs.h"

namespace kelvaro {
namespace {

using testgraph::CosinusInvoer;
using testgraph::Items;
using testgraph::VergelijkGolden;

class TidalGraph : public ::testing::Test {
 protected:
  void SetUp() override { ZetTaalIndexVoorTest(kTaalEN); }
  TVasteTekstMaat maat;
};

TDateTime Lokaal(int j, int m, int d, int u) { return LokaalNaarUtc(EncodeDate(j, m, d) + u / 24.0); }

std::vector<float> Xen(const std::vector<TLijn>& lijnen) {
  std::vector<float> x;
  for (const TLijn& l : lijnen) x.push_back(l.A.X);
  std::sort(x.begin(), x.end());
  return x;
}

std::vector<TTekst> Uurlabels(const TScene& s) {
  std::vector<TTekst> uit;
  for (const TTekst& t : Items<TTekst>(s, "axis"))
    if (t.Tekst.size() == 5 && t.Tekst.substr(2) == ":00") uit.push_back(t);
  return uit;
}

float Midden(const TTekst& t) { return (t.Rect.Left + t.Rect.Right) / 2; }

// The axis: the room a label needs decides the label step, the density the tick step.
TEST_F(TidalGraph, TickAndLabelStepsFollowTheDensity) {
  struct Geval {
    double span;
    float W;
    int tick, label;  // hours; label 24 = dates only
  };
  const Geval gevallen[] = {{0.125, 500, 1, 1}, {0.5, 500, 1, 2}, {1, 500, 1, 3}, {2, 500, 3, 6},
                            {4, 500, 6, 12},    {7, 500, 24, 24}, {30, 400, 24, 24}};
  for (const Geval& g : gevallen) {
    SCOPED_TRACE("span " + std::to_string(g.span) + " on " + std::to_string(g.W));
    const TDateTime start = Lokaal(2027, 1, 5, 0) + 0.3;
    TGraph graph;
    const TScene s = graph.BouwGetijGrafiek(CosinusInvoer(start, g.span, 0), g.W, 300, maat);
    const std::vector<float> x = Xen(Items<TLijn>(s, "axis"));
    ASSERT_GE(x.size(), 2u);
    const float pixelsPerUur = g.W / static_cast<float>(g.span * 24);
    EXPECT_NEAR(x[1] - x[0], g.tick * pixelsPerUur, 0.01);
    const std::vector<TTekst> labels = Uurlabels(s);
    if (g.label == 24) {
      EXPECT_TRUE(labels.empty());
    } else {
      ASSERT_GE(labels.size(), 2u);
      EXPECT_NEAR(Midden(labels[1]) - Midden(labels[0]), g.label * pixelsPerUur, 0.01);
    }
  }
}

TEST_F(TidalGraph, DateAtLocalMidnightIsBoldAboveTheHourLabel) {
  const TDateTime start = Lokaal(2027, 1, 5, 12);  // one day from local noon on 500 px
  TGraph graph;
  const TScene s = graph.BouwGetijGrafiek(CosinusInvoer(start, 1, 0), 500, 300, maat);
  std::vector<TTekst> vet;
  for (const TTekst& t : Items<TTekst>(s, "axis"))
    if (t.Vet) vet.push_back(t);
  ASSERT_EQ(vet.size(), 1u);
  EXPECT_FLOAT_EQ(Midden(vet[0]), 250);  // midnight halfway
  EXPECT_FLOAT_EQ((vet[0].Rect.Top + vet[0].Rect.Bottom) / 2, 300 - 29);
  const auto labels = Uurlabels(s);
  const auto nul = std::find_if(labels.begin(), labels.end(), [](const TTekst& t) { return t.Tekst == "00:00"; });
  ASSERT_NE(nul, labels.end());
  EXPECT_FLOAT_EQ(Midden(*nul), Midden(vet[0]));
  EXPECT_LE(vet[0].Rect.Bottom, nul->Rect.Top);  // the date above the hour
  // The midnight tick stays short under its hour label (it ran through "00:00").
  for (const TLijn& l : Items<TLijn>(s, "axis"))
    if (std::fabs(l.A.X - 250) < 0.01) {
      EXPECT_FLOAT_EQ(l.A.Y, 300 - 6);
    }
  // Thirty days on 400 pixels: day numbers with room between them in the hour label's
  // row, each month's name once above them.
  const TScene maand = graph.BouwGetijGrafiek(CosinusInvoer(start, 30, 0, kUur), 400, 300, maat);
  std::vector<TTekst> nummers, maanden;
  for (const TTekst& t : Items<TTekst>(maand, "axis")) (std::isdigit(static_cast<unsigned char>(t.Tekst[0])) ? nummers : maanden).push_back(t);
  ASSERT_GE(nummers.size(), 10u);
  for (std::size_t i = 0; i < nummers.size(); ++i) {
    EXPECT_FLOAT_EQ((nummers[i].Rect.Top + nummers[i].Rect.Bottom) / 2, 300 - 12);
    if (i > 0) {
      EXPECT_GE(nummers[i].Rect.Left - nummers[i - 1].Rect.Right, 8) << nummers[i].Tekst;
    }
  }
  EXPECT_EQ(maanden.size(), 2u);  // January and February, once each
  if (maanden.size() == 2) {
    EXPECT_EQ(maanden[0].Tekst, "Jan");
    EXPECT_EQ(maanden[1].Tekst, "Feb");
  }
}

// The grid keeps the start's UTC offset; each label shows its own local hour.
TEST_F(TidalGraph, LabelsAcrossDaylightSavingChanges) {
  struct Geval {
    const char* naam;
    TDateTime start;
    std::vector<std::string> labels;
  };
  const Geval gevallen[] = {
      {"dst_spring_500", Lokaal(2027, 3, 27, 22), {"00:00", "04:00", "07:00", "10:00", "13:00", "16:00", "19:00", "22:00"}},
      {"dst_autumn_500", Lokaal(2027, 10, 30, 22), {"00:00", "02:00", "05:00", "08:00", "11:00", "14:00", "17:00", "20:00"}},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TGraph graph;
    const TScene s = graph.BouwGetijGrafiek(CosinusInvoer(g.start, 1, 0), 500, 300, maat);
    std::vector<std::string> labels;
    for (const TTekst& t : Uurlabels(s)) labels.push_back(t.Tekst);
    EXPECT_EQ(labels, g.labels);
    EXPECT_EQ(VergelijkGolden(g.naam, s), "");
  }
}

TEST_F(TidalGraph, PointerAtTheWindowEndsAndNotOutside) {
  const TDateTime start = Lokaal(2027, 1, 5, 0);
  struct Geval {
    TDateTime nu;
    bool zichtbaar;
  };
  const Geval gevallen[] = {{start, true}, {start + 1, true}, {start + 0.25, true}, {start - kMinuut, false},
                            {start + 1 + kMinuut, false}};
  for (const Geval& g : gevallen) {
    TGraph graph;
    const TScene s = graph.BouwGetijGrafiek(CosinusInvoer(start, 1, g.nu), 500, 300, maat);
    const auto p = Items<TVlak>(s, "pointer");
    ASSERT_EQ(p.size(), g.zichtbaar ? 1u : 0u) << (g.nu - start);
    if (!g.zichtbaar) continue;
    EXPECT_NEAR(p[0].Rect.Left, (g.nu - start) * 500 - 5, 1e-3);
    EXPECT_FLOAT_EQ(p[0].Rect.Top, 300 - 36);
    EXPECT_FLOAT_EQ(p[0].Rect.Bottom, 300 - 1);
    EXPECT_EQ(p[0].Hoeken, hkLinksOnder | hkRechtsOnder);
  }
}

TEST_F(TidalGraph, UnusableSizesAndSpansPaintOnlyTheBackground) {
  struct Geval {
    const char* naam;
    float W, H;
    double span;
    int32_t max, min;
  };
  const Geval gevallen[] = {{"zero width", 0, 300, 1, 100, -100},  {"narrower than margin", 3, 300, 1, 100, -100},
                            {"zero height", 500, 0, 1, 100, -100}, {"zero span", 500, 300, 0, 100, -100},
                            {"negative span", 500, 300, -1, 100, -100}};
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TGrafiekInvoer in = CosinusInvoer(Lokaal(2027, 1, 5, 0), std::max(g.span, 0.01), 0);
    in.Span = g.span;
    in.StandMax = g.max;
    in.StandMin = g.min;
    in.Passage.Actief = true;  // annotations must hold back as well
    in.Passage.Niveau = 10;
    TGraph graph;
    const TScene s = graph.BouwGetijGrafiek(in, g.W, g.H, maat);
    EXPECT_EQ(s.AantalItems(), 0u);
    EXPECT_EQ(SceneDump(s).find("nan"), std::string::npos);
    // Interaction on such a graph stays finite.
    const TActie a = graph.MuisBeweging(10, 10, true, TVenster{46000, g.span});
    EXPECT_TRUE(std::isfinite(a.Waarde));
  }
  // The mapping itself.
  const TAfbeelding leeg{0, 0, 4, 46000, 0, 5, 5};
  EXPECT_FALSE(leeg.Bruikbaar());
  EXPECT_EQ(leeg.LevelToY(3), 0);
  EXPECT_EQ(leeg.YToLevel(7), 0);
  EXPECT_TRUE(std::isfinite(leeg.TimeToX(46001)));
  EXPECT_TRUE(std::isfinite(leeg.XToTime(20)));
  EXPECT_TRUE(std::isfinite(leeg.PlainX(46001)));
}

TEST_F(TidalGraph, MappingMatchesTheFormulas) {
  const TAfbeelding a{504, 200, 4, 46000, 2, 120, -80};
  EXPECT_FLOAT_EQ(a.TimeToX(46000), 4);
  EXPECT_FLOAT_EQ(a.TimeToX(46001), 254);
  EXPECT_DOUBLE_EQ(a.XToTime(254), 46001);
  EXPECT_FLOAT_EQ(a.PlainX(46001), 252);
  EXPECT_FLOAT_EQ(a.LevelToY(120), 0);
  EXPECT_FLOAT_EQ(a.LevelToY(-80), 200);
  EXPECT_FLOAT_EQ(a.LevelToY(20), 100);
  EXPECT_EQ(a.YToLevel(50), 70);
}

TEST_F(TidalGraph, UnknownLevelsBreakTheLineAndNeverWidenTheScale) {
  TGrafiekInvoer in = CosinusInvoer(Lokaal(2027, 1, 5, 0), 1, 0);
  in.Astro[40].Niveau = kOnbekendNiveau;
  in.Astro[41].Niveau = kOntbrekend;
  in.SoortGrafiek = sgCombi;
  in.Tweede = in.Astro;
  in.Tweede[10].Niveau = kOnbekendNiveau;
  for (auto& w : in.Tweede)
    if (w.Niveau != kOnbekendNiveau && w.Niveau != kOntbrekend) w.Niveau += 30;  // 130 at HW
  TGraph graph;
  TScene s = graph.BouwGetijGrafiek(in, 500, 300, maat);
  // Widened by the known actual levels only (130 at HW): 130 lies at the room kept at the
  // top, -100 at the room kept above the axis's two rows (a midnight at the start).
  const float onder = 300 - (TGraph::kDatumRij + TGraph::kRuimteOnder - TGraph::kAsRij);
  EXPECT_NEAR(graph.LevelToY(130), TGraph::kRuimteBoven, 1.5);
  EXPECT_NEAR(graph.LevelToY(-100), onder, 1.5);
  const auto lijnen = Items<TPolylijn>(s, "series");
  ASSERT_EQ(lijnen.size(), 5u);  // astro in two runs, actual in three
  for (const auto& l : lijnen)
    for (const TPointF& p : l.Punten) ASSERT_TRUE(p.Y >= 0 && p.Y <= 300) << p.Y;

  // Placeholders for the data's extremes never reach the arithmetic.
  in.StandMax = kNietBekend;
  in.StandMin = kNietBekend;
  in.Tweede.clear();
  s = graph.BouwGetijGrafiek(in, 500, 300, maat);
  EXPECT_GE(graph.LevelToY(20), TGraph::kRuimteBoven);  // 20 cm of scale above 0
  EXPECT_LE(graph.LevelToY(0), onder);
  EXPECT_EQ(SceneDump(s).find("nan"), std::string::npos);
}

// The scale keeps rooms free of the lines: the highest level at least `boven` pixels below
// the top, the lowest at least `onder` above the bottom, each within a pixel of it.
TEST_F(TidalGraph, ScaleKeepsRoomAboveAndBelowTheLines) {
  struct Geval {
    const char* naam;
    int64_t laagste, hoogste;
    float H, boven, onder;
    float verwachtBoven, verwachtOnder;  // the rooms that result
  };
  const Geval gevallen[] = {
      {"tide of 2 m on 300 px", -100, 100, 300, 56, 25, 56, 25},
      {"tide of 12 m on 1000 px", -50, 1150, 1000, 56, 42, 56, 42},
      {"low picture: the rooms shrink to half the height", 0, 200, 120, 56, 25, 60 * 56 / 81.f, 60 * 25 / 81.f},
      {"one level: 20 cm of scale above it", 40, 40, 300, 56, 25, 56, 25},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    const TSchaalEinden e = SchaalMetRuimte(g.laagste, g.hoogste, g.H, g.boven, g.onder);
    const int64_t hoogste = std::max(g.hoogste, g.laagste + (g.hoogste == g.laagste ? 20 : 0));
    const double perPixel = double(e.Max - e.Min) / g.H;
    const double yBoven = (e.Max - hoogste) / perPixel, yOnder = (e.Max - g.laagste) / perPixel;
    const double marge = 1 + 1 / perPixel;  // whole centimetres, rounded outwards
    EXPECT_GE(yBoven, g.verwachtBoven - 1e-3);
    EXPECT_LT(yBoven, g.verwachtBoven + marge);
    EXPECT_GE(g.H - yOnder, g.verwachtOnder - 1e-3);
    EXPECT_LT(g.H - yOnder, g.verwachtOnder + marge);
  }
  // Levels beyond ±10 km are clamped, and nothing overflows.
  const TSchaalEinden e = SchaalMetRuimte(-5000000000LL, 5000000000LL, 300, 56, 25);
  EXPECT_GT(e.Max, 1000000);
  EXPECT_LT(e.Min, -1000000);
}

TEST_F(TidalGraph, SecondLineAndResult) {
  TGrafiekInvoer in = CosinusInvoer(Lokaal(2027, 1, 5, 0), 1, 0);
  TGraph graph;
  TScene s;
  s.Breedte = 500;
  s.Hoogte = 300;
  in.SoortGrafiek = sgCombi;  // no actual levels: astronomical line only, false
  EXPECT_FALSE(graph.BuildTidalGraph(in, s));
  EXPECT_EQ(Items<TPolylijn>(s, "series").size(), 1u);
  in.Tweede = in.Astro;
  TScene s2 = s;
  s2.Lagen.clear();
  EXPECT_TRUE(graph.BuildTidalGraph(in, s2));
  const auto lijnen = Items<TPolylijn>(s2, "series");
  ASSERT_EQ(lijnen.size(), 2u);
  EXPECT_EQ(lijnen[1].Kleur, in.Stijl.ActualsGraphColor);
  // A surge line only with a surge, and never "drawn".
  in.SoortGrafiek = sgVerhoogd;
  in.Verhoging = 0;
  TScene s3 = s;
  s3.Lagen.clear();
  EXPECT_FALSE(graph.BuildTidalGraph(in, s3));
  EXPECT_EQ(Items<TPolylijn>(s3, "series").size(), 1u);
}

TEST_F(TidalGraph, LevelScaleLabelsEveryFiftyCentimetres) {
  TGraph graph;
  const TScene s = graph.BouwGetijGrafiek(CosinusInvoer(Lokaal(2027, 1, 5, 0), 1, 0), 500, 300, maat);
  std::vector<std::string> labels;
  for (const TTekst& t : Items<TTekst>(s, "scale")) labels.push_back(t.Tekst);
  // The scale runs 160 ... -143 (room above and below the lines). Not at 160 (the top);
  // 150 lies under the reference box and -100 against the date at the right end: both
  // give way.
  EXPECT_EQ(graph.MaxScale(), 160);
  EXPECT_EQ(graph.MinScale(), -143);
  EXPECT_EQ(labels, (std::vector<std::string>{"100", "50", "0", "-50"}));
  EXPECT_EQ(Items<TLijn>(s, "scale").size(), 32u);  // 160 ... -140 and one below
}

// The golden pictures: the fixture station's tide over one day on 500 px, and a month
// on 400 px.
TEST_F(TidalGraph, GoldenScenes) {
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  const TDateTime start = testloc::Begin() + 3 + 11.0 / 24;  // local noon
  TGrafiekKeuzes keuzes;
  keuzes.SoortGrafiek = sgAstro;
  const TGrafiekInvoer in = VerzamelInvoer(loc, start, 1, start + 0.3, keuzes, TGrafiekStijl{}, kTaalEN, 150);
  TGraph graph;
  const TScene dag = graph.BouwGetijGrafiek(in, 500, 300, maat);
  // The series follows the fixture's cosine (an independent formula).
  const auto lijn = Items<TPolylijn>(dag, "series");
  ASSERT_EQ(lijn.size(), 1u);
  ASSERT_EQ(lijn[0].Punten.size(), 144u);
  for (std::size_t i = 0; i < lijn[0].Punten.size(); i += 12) {
    const double niveau = std::lround(testloc::AlphaNiveau(start + i * 10 * kMinuut)) - loc.VerschilMetNAP();
    EXPECT_NEAR(lijn[0].Punten[i].Y, (graph.MaxScale() - niveau) * 300 / (graph.MaxScale() - graph.MinScale()), 0.01);
  }
  EXPECT_EQ(VergelijkGolden("alpha_day_500", dag), "");
  EXPECT_EQ(VergelijkGolden("month_400", graph.BouwGetijGrafiek(CosinusInvoer(start, 30, start + 3, kUur), 400, 300, maat)),
            "");
}

}  // namespace
}  // namespace kelvaro
