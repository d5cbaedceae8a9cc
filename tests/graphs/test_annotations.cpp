// Annotations and passage windows on the tidal graph: bars and their corners, texts and
// labels, legend, HW/LW times, level line and bottom band; the passage level with "not
// known"; the collection of extremes at the end of the data and for derived locations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/svc_utilities.h"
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

constexpr TAlphaColor kRood = 0xFFFF0000;
constexpr TAlphaColor kGrijs = 0xFF808080;
const TDateTime kStart = EncodeDate(2027, 1, 5);

class Annotaties : public ::testing::Test {
 protected:
  void SetUp() override { ZetTaalIndexVoorTest(kTaalEN); }

  TScene Bouw(const TGrafiekInvoer& in, float W = 500, float H = 300) { return graph.BouwGetijGrafiek(in, W, H, maat); }

  static TGrafiekInvoer Passage(int modus, int32_t niveau, TArrayOfDateTime kruisingen, bool eersteDalend,
                                int32_t standBijStart, double span = 1) {
    TGrafiekInvoer in = CosinusInvoer(kStart, span, 0);
    in.Passage.Actief = true;
    in.Passage.Modus = modus;
    in.Passage.Niveau = niveau;
    in.Passage.Kruisingen = std::move(kruisingen);
    in.Passage.EersteDalend = eersteDalend;
    in.Passage.StandBijStart = standBijStart;
    return in;
  }

  static std::vector<TTekst> Teksten(const TScene& s, const std::string& laag) { return Items<TTekst>(s, laag); }

  TGraph graph;
  TVasteTekstMaat maat;
};

TEST_F(Annotaties, PassageWithoutCrossingsDecidedByTheLevelAtTheStart) {
  const TGrafiekStijl stijl;
  struct Geval {
    const char* naam;
    int modus;
    int32_t niveau, stand;
    TAlphaColor kleur;
    std::string tekst;
  };
  const Geval gevallen[] = {
      {"shallow, water at the level", 0, 50, 50, kRood, "crossing not possible"},
      {"bridge, water at the level", 1, 50, 50, stijl.PassingBarColor, "crossing always possible"},
      {"shallow, water above", 0, 50, 80, stijl.PassingBarColor, "crossing always possible"},
      {"bridge, water above", 1, 50, 80, kRood, "crossing not possible"},
      {"shallow, level at the start unknown", 0, 50, kOnbekendNiveau, kGrijs, "no data"},
      {"bridge, level at the start unknown", 1, 50, kOnbekendNiveau, kGrijs, "no data"},
      {"passage level not known", 0, kNietBekend, 80, kGrijs, "no data"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    const TScene s = Bouw(Passage(g.modus, g.niveau, {}, false, g.stand));
    const auto bars = Items<TVlak>(s, "bars");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Kleur, g.kleur);
    EXPECT_FLOAT_EQ(bars[0].Opaciteit, 0.8f);
    EXPECT_EQ(bars[0].Rect, (TRectF{4, 22, 496, 38}));  // the full plot, square corners
    EXPECT_EQ(bars[0].Hoeken, hkGeen);
    const auto t = Teksten(s, "bars");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Tekst, g.tekst);
    EXPECT_EQ(t[0].Kleur, g.kleur == kRood ? 0xFFFFFFFFu : 0xFF000000u);
    EXPECT_FLOAT_EQ(t[0].Rect.Top + t[0].Rect.Bottom, 2 * 29);  // centred on the bar moved one pixel up
    EXPECT_TRUE(Teksten(s, "passage-times").empty());
    // An unknown level never draws a level line.
    EXPECT_EQ(s.ZoekLaag("levelline") != nullptr, g.niveau != kNietBekend);
  }
}

TEST_F(Annotaties, BarsAtTheEdgesHaveSquareCorners) {
  // Shallow, falling at the first crossing: open from the start until 0.2, again from 0.6.
  const TScene s = Bouw(Passage(0, 0, {kStart + 0.2, kStart + 0.6}, true, 80));
  const auto bars = Items<TVlak>(s, "bars");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_FLOAT_EQ(bars[0].Rect.Left, 4);
  EXPECT_NEAR(bars[0].Rect.Right, 100, 1e-3);
  EXPECT_EQ(bars[0].Hoeken, hkRechtsBoven | hkRechtsOnder);
  EXPECT_NEAR(bars[1].Rect.Left, 300, 1e-3);
  EXPECT_FLOAT_EQ(bars[1].Rect.Right, 496);
  EXPECT_EQ(bars[1].Hoeken, hkLinksBoven | hkLinksOnder);
  // A bridge rising at its first crossing: the same picture.
  const TScene b = Bouw(Passage(1, 0, {kStart + 0.2, kStart + 0.6}, false, -80));
  EXPECT_EQ(Items<TVlak>(b, "bars").size(), 2u);
  // A window wholly inside: all corners rounded; vertical lines from the bar to the level.
  const TScene m = Bouw(Passage(0, 0, {kStart + 0.2, kStart + 0.6}, false, -80));
  const auto midden = Items<TVlak>(m, "bars");
  ASSERT_EQ(midden.size(), 1u);
  EXPECT_EQ(midden[0].Hoeken, hkAlle);
  const auto lijnen = Items<TLijn>(m, "verticals");
  ASSERT_EQ(lijnen.size(), 2u);
  EXPECT_FLOAT_EQ(lijnen[0].A.Y, 30);
  EXPECT_NEAR(lijnen[0].B.Y, graph.LevelToY(0), 1e-3);
}

TEST_F(Annotaties, TimeLabelsFortyPixelsApartAndOnlyWhenZoomedIn) {
  // Half a day on 500 px; crossings 10 px apart.
  const double dt = 10.0 / 500 * 0.5;
  TGrafiekInvoer in = Passage(0, 0, {kStart + 0.1, kStart + 0.1 + dt}, false, -80, 0.5);
  const TScene s = Bouw(in);
  const auto labels = Teksten(s, "passage-times");
  ASSERT_EQ(labels.size(), 2u);
  const float a = (labels[0].Rect.Left + labels[0].Rect.Right) / 2, b = (labels[1].Rect.Left + labels[1].Rect.Right) / 2;
  // Wanted 40 apart; two 36-px times (5 × 7.2) keep a third of their 15-px line height
  // between them, so the second moves on to 36 + 5 = 41.
  EXPECT_NEAR(b - a, 41, 0.02);
  EXPECT_NEAR(a, 0.1 / 0.5 * 500 - 15, 1e-3);
  EXPECT_FLOAT_EQ(labels[0].Rect.Top + labels[0].Rect.Bottom, 26);  // centred in row round(30 - 32) .. 28
  EXPECT_EQ(labels[0].Tekst, FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 0.1)));
  // 0.01 day per pixel or more: no labels.
  in = Passage(0, 0, {kStart + 1, kStart + 2}, false, -80, 5);
  EXPECT_TRUE(Teksten(Bouw(in), "passage-times").empty());
}

// 48 px an hour, every hour labelled (36-px labels). A window opening at 00:55 local time
// puts 01:00 4 px from the left edge: kept in the picture it would stand 14 px beside its
// tick, too close to 02:00. The edge label gives way; every label shown stands centred on
// its own tick, 02:00 included.
TEST_F(Annotaties, AnEdgeHourLabelGivesWayToItsNeighbour) {
  const TDateTime start = kStart - (UtcNaarLokaal(kStart) - kStart) + 55 * kMinuut;
  const double lokaal = UtcNaarLokaal(start);
  ASSERT_NEAR((lokaal - std::floor(lokaal)) * 24 * 60, 55, 1e-6);
  const float W = 1152;
  const TScene s = Bouw(CosinusInvoer(start, 1, 0), W);
  std::vector<std::string> uren;
  for (const TTekst& t : Teksten(s, "axis")) {
    if (t.Tekst.find(':') == std::string::npos) continue;
    uren.push_back(t.Tekst);
    const int uur = std::stoi(t.Tekst);
    const double minuten = (uur == 0 ? 24 : uur) * 60 - 55;
    EXPECT_NEAR((t.Rect.Left + t.Rect.Right) / 2, minuten / (24 * 60) * W, 0.5) << t.Tekst;
  }
  ASSERT_FALSE(uren.empty());
  EXPECT_EQ(uren.front(), "02:00");
  EXPECT_EQ(uren.size(), 23u);  // 02:00 .. 00:00
}

TEST_F(Annotaties, BarTextByWidth) {
  // Fixed-width measure: 7.2 px per character at size 12.
  struct Geval {
    float breedte;
    std::string tekst;
  };
  const Geval gevallen[] = {{140, "crossing possible"}, {100, "possible"}, {60, ""}};
  for (const Geval& g : gevallen) {
    const double dt = g.breedte / 500.0;
    const TScene s = Bouw(Passage(0, 0, {kStart + 0.3, kStart + 0.3 + dt}, false, -80));
    const auto t = Teksten(s, "bars");
    if (g.tekst.empty()) {
      EXPECT_TRUE(t.empty()) << g.breedte;
    } else {
      ASSERT_EQ(t.size(), 1u) << g.breedte;
      EXPECT_EQ(t[0].Tekst, g.tekst);
    }
  }
}

TEST_F(Annotaties, LegendLeftOutWhenTooWide) {
  TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
  in.SoortGrafiek = sgCombi;
  in.Tweede = in.Astro;
  in.ActueelAangeboden = in.ActueelOntvangen = true;
  TScene s = Bouw(in, 300);  // 264 fits
  std::vector<std::string> teksten;
  for (const TTekst& t : Teksten(s, "legend")) teksten.push_back(t.Tekst);
  EXPECT_EQ(teksten, (std::vector<std::string>{" tide table", " expected"}));
  const auto vlak = Items<TVlak>(s, "legend");
  ASSERT_EQ(vlak.size(), 1u);
  EXPECT_EQ(vlak[0].Rect, (TRectF{2, 4, 266, 20}));
  EXPECT_EQ(Bouw(in, 263).ZoekLaag("legend"), nullptr);
  // Not received: 284 wide, italic.
  in.ActueelOntvangen = false;
  s = Bouw(in, 300);
  ASSERT_EQ(Teksten(s, "legend").size(), 2u);
  EXPECT_EQ(Teksten(s, "legend")[1].Tekst, " not received");
  EXPECT_TRUE(Teksten(s, "legend")[1].Cursief);
  EXPECT_EQ(Bouw(in, 283).ZoekLaag("legend"), nullptr);
}

// The bar legend stands along the bottom where the tide line leaves it free: bottom left
// would lie on the low water at 08:00 of a window from 04:00 to 16:00.
TEST_F(Annotaties, BarLegendKeepsClearOfTheTideLine) {
  TGrafiekInvoer in = CosinusInvoer(kStart + 4.0 / 24, 0.5, 0);
  in.Passage = Passage(0, 0, {kStart + 5.0 / 24, kStart + 11.0 / 24}, true, 50).Passage;
  const TScene s = Bouw(in);
  const auto legenda = Items<TVlak>(s, "barlegend");
  ASSERT_FALSE(legenda.empty());
  const TRectF vak = legenda[0].Rect;
  // Whether the line (its middle, widened by half its thickness) passes through a box,
  // looked at in a hundred steps along each segment.
  const auto raakt = [&](const TRectF& r) {
    for (const TPolylijn& l : Items<TPolylijn>(s, "series"))
      for (std::size_t i = 0; i + 1 < l.Punten.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
          const float f = k / 100.f, half = l.Dikte / 2;
          const float x = l.Punten[i].X + f * (l.Punten[i + 1].X - l.Punten[i].X);
          const float y = l.Punten[i].Y + f * (l.Punten[i + 1].Y - l.Punten[i].Y);
          if (x + half >= r.Left && x - half <= r.Right && y + half >= r.Top && y - half <= r.Bottom) return true;
        }
    return false;
  };
  EXPECT_TRUE(raakt(TRectF{40, vak.Top, 40 + vak.Width(), vak.Bottom}));
  EXPECT_FALSE(raakt(vak)) << vak.Left << ".." << vak.Right;
  EXPECT_LE(vak.Right, 500 - 44);
}

TEST_F(Annotaties, HwLwTimesOnlyUpToThreeDays) {
  TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
  in.Extremen = {{kStart + 2.0 / 24, seHW, 100}, {kStart + 8.0 / 24, seLW, -100}};
  in.Taal = kTaalDE;
  TScene s = Bouw(in);
  std::vector<std::string> teksten;
  for (const TTekst& t : Teksten(s, "hwlw")) teksten.push_back(t.Tekst);
  EXPECT_EQ(teksten, (std::vector<std::string>{"HW", FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 2.0 / 24)), "NW",
                                               FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 8.0 / 24))}));
  EXPECT_FLOAT_EQ(Teksten(s, "hwlw")[0].Rect.Left + Teksten(s, "hwlw")[0].Rect.Right, 2 * std::round(2.0 / 24 * 500));
  in.Span = 3.01;
  EXPECT_EQ(Bouw(in).ZoekLaag("hwlw"), nullptr);
}

// Graph labels show an instant at the nearest minute, as the tables and the CLI do
// (12:49:40 is 12:50, never 12:49).
TEST_F(Annotaties, TimesRoundToTheNearestMinuteAsEverywhere) {
  const TDateTime hw = kStart + 2.0 / 24 + 49 * kMinuut + 40 * kSeconde;
  const TDateTime lw = kStart + 8.0 / 24 + 3 * kMinuut + 20 * kSeconde;
  TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
  in.Extremen = {{hw, seHW, 100}, {lw, seLW, -100}};
  const TScene s = Bouw(in);
  std::vector<std::string> teksten;
  for (const TTekst& t : Teksten(s, "hwlw")) teksten.push_back(t.Tekst);
  const std::string hwTekst = FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 2.0 / 24 + 50 * kMinuut));
  const std::string lwTekst = FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 8.0 / 24 + 3 * kMinuut));
  EXPECT_NE(std::find(teksten.begin(), teksten.end(), hwTekst), teksten.end()) << hwTekst;
  EXPECT_NE(std::find(teksten.begin(), teksten.end(), lwTekst), teksten.end()) << lwTekst;
  // A passage crossing 40 seconds past a minute shows the next minute.
  const TDateTime k = kStart + 0.1 + 40 * kSeconde;
  const TScene p = Bouw(Passage(0, 0, {k, kStart + 0.3}, false, -80, 0.5));
  const auto labels = Teksten(p, "passage-times");
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].Tekst, FormatDatumTijd("hh:nn", UtcNaarLokaal(kStart + 0.1 + kMinuut)));
}

TEST_F(Annotaties, LevelLineCaptionAndBottomBand) {
  TGrafiekInvoer in = CosinusInvoer(kStart, 1, 0);
  in.NiveauLijnTekst = "Water level LAT";
  struct Geval {
    float y;  // where the line lies on the picture's scale
    bool bijschrift;
    float rij;  // top of the caption's row, from the line
  };
  // Within 16 px of the top: no caption; in the upper half below the line, else above it.
  const Geval gevallen[] = {{10, false, 0}, {40, true, 0}, {250, true, -18}};
  Bouw(in);
  for (const Geval& g : gevallen) {
    in.NiveauLijn = graph.YToLevel(g.y);
    const TScene s = Bouw(in);
    const auto t = Teksten(s, "levelline");
    ASSERT_EQ(t.size(), g.bijschrift ? 1u : 0u) << g.y;
    if (g.bijschrift) {
      EXPECT_EQ(t[0].Tekst, "Water level LAT" + TekstMetTeken(in.NiveauLijn, "0"));
      const float top = std::round(graph.LevelToY(in.NiveauLijn)) + g.rij;
      EXPECT_FLOAT_EQ(t[0].Rect.Top + t[0].Rect.Bottom, 2 * top + 18);  // centred in its row
    }
  }
  TGrafiekInvoer b = Passage(0, 100, {}, false, 50);
  b.Bodem = -50;
  const TScene s = Bouw(b);
  const auto band = Items<TVlak>(s, "bottom");
  ASSERT_EQ(band.size(), 1u);
  EXPECT_EQ(band[0].Rect, (TRectF{0, std::round(graph.LevelToY(-50)), 500, 300}));
  EXPECT_FLOAT_EQ(band[0].Opaciteit, 0.3f);
  ASSERT_EQ(Teksten(s, "bottom").size(), 1u);
  EXPECT_EQ(Teksten(s, "bottom")[0].Tekst, "Bottom LAT-50");
}

TEST(PassageNiveau, NotKnownBeforeAnySum) {
  EXPECT_EQ(PassageNiveauOndiepte(70, 20, 150), -60);
  EXPECT_EQ(PassageNiveauBrug(1200, 600, 100), 500);
  EXPECT_EQ(PassageNiveauOndiepte(70, 20, kNietBekend), kNietBekend);
  EXPECT_EQ(PassageNiveauBrug(kNietBekend, 600, 100), kNietBekend);
  EXPECT_EQ(PassageNiveauOndiepte(2147483000, 2147483000, 0), kNietBekend);  // leaves 32 bits
  EXPECT_EQ(PassageNiveauBrug(-2147483000, 2147483000, 0), kNietBekend);
}

// Collection from the model: extremes at the end of the data, shifted extremes of a
// derived location, and the passage of a shallow and a bridge.
class Verzamelen : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    lp = std::make_unique<TLocatieInfo>(false, true);
  }
  TGrafiekInvoer Invoer(const std::string& id, TDateTime start, double span) {
    loc().SetLocatieID(id);
    TGrafiekKeuzes k;
    k.SoortGrafiek = sgAstro;
    return VerzamelInvoer(loc(), start, span, start, k, TGrafiekStijl{}, kTaalEN);
  }
  testloc::TLocatieOmgeving omgeving;
  std::unique_ptr<TLocatieInfo> lp;  // after the fixture's files are written
  TLocatieInfo& loc() { return *lp; }
};

TEST_F(Verzamelen, ExtremesAtTheEndOfTheDataAndBeyond) {
  const TDateTime b = testloc::Begin();
  for (TDateTime start : {b + testloc::kDagen - 0.4, b + testloc::kDagen + 5, b - 5, b - 0.2}) {
    const TGrafiekInvoer in = Invoer("ALPHA", start, 1);  // returns: the walk ends with the data
    for (const TExtreemInfo& e : in.Extremen) {
      EXPECT_GE(e.Tijdstip, start);
      EXPECT_LE(e.Tijdstip, start + 1);
    }
  }
  // Within the data: 02:00, 08:00, 14:00, 20:00 UTC.
  EXPECT_EQ(Invoer("ALPHA", b + 3, 1).Extremen.size(), 4u);
  // A day before the data: the first extremes inside the window are found.
  EXPECT_EQ(Invoer("ALPHA", b - 0.5, 1).Extremen.size(), 2u);
}

TEST_F(Verzamelen, ShiftedExtremeInsideTheWindowIsKept) {
  // SCHUIF follows ALPHA 30 minutes later: the station's HW at 02:00 lies before the
  // window, the location's at 02:30 inside it.
  const TDateTime start = testloc::Begin() + 3 + (2.0 + 10.0 / 60) / 24;
  const TGrafiekInvoer in = Invoer("SCHUIF", start, 0.2);
  ASSERT_FALSE(in.Extremen.empty());
  EXPECT_EQ(in.Extremen[0].SoortExtreem, seHW);
  EXPECT_NEAR(in.Extremen[0].Tijdstip, testloc::Begin() + 3 + 2.5 / 24, 2 * kMinuut);
}

TEST_F(Verzamelen, ShallowAndBridgePassages) {
  for (const char* id : {"ONDIEP", "BRUG"}) {
    SCOPED_TRACE(id);
    const TGrafiekInvoer in = Invoer(id, testloc::Begin() + 3, 1);
    ASSERT_TRUE(in.Passage.Actief);
    ASSERT_NE(in.Passage.Niveau, kNietBekend);
    EXPECT_NE(in.Passage.StandBijStart, kOnbekendNiveau);
    // Every crossing lies where the fixture's cosine passes the level (an independent formula).
    for (TDateTime t : in.Passage.Kruisingen) {
      const double a = testloc::AlphaNiveau(t) - loc().VerschilMetNAP() - in.Passage.Niveau;
      const double b = testloc::AlphaNiveau(t + 2 * kMinuut) - loc().VerschilMetNAP() - in.Passage.Niveau;
      EXPECT_LE(a * b, 4.0) << id;
    }
    TGraph graph;
    TVasteTekstMaat maat;
    const TScene s = graph.BouwGetijGrafiek(in, 800, 300, maat);
    EXPECT_NE(s.ZoekLaag("bars"), nullptr);
    EXPECT_EQ(SceneDump(s).find("nan"), std::string::npos);
  }
}

// A graph keeps a layer while it draws others (passage times while bars are added): the
// reference must stay valid when new layers are appended.
TEST(Scene, LayerReferencesSurviveNewLayers) {
  TScene s;
  TLaag& eerste = s.Laag("eerste");
  for (int i = 0; i < 100; ++i) s.Laag("laag" + std::to_string(i));
  eerste.Items.push_back(TLijn{{0, 0}, {1, 1}, 0xFF000000, 1, 1});
  ASSERT_NE(s.ZoekLaag("eerste"), nullptr);
  EXPECT_EQ(s.ZoekLaag("eerste")->Items.size(), 1u);
}

}  // namespace
}  // namespace kelvaro
