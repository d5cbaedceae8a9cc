// The layout of every graph kind over the fixture's station, a derived location, a
// shallow and a bridge, in Dutch, English and German, at 400 × 300, 800 × 400 and
// 1920 × 600, over 1, 7 and 30 days: no text box leaves the picture, no two text boxes
// overlap or come so close that they read as one (side by side at least a third of the
// line height apart, 3 px at least; above each other at least 1 px), no text lies on a
// bar, button or box not its own, and each box is the text's own measured box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "core/svc_utilities.h"
#include "graphs/obj_BridgePassingGraph.h"
#include "graphs/obj_DepthGraph.h"
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TidalCurveGraph.h"
#include "graphs/obj_TimeScale.h"
#include "graphs/tekst_plaatsing.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

struct TMaat {
  float W, H;
};

// What is wrong with the texts of a scene; empty when nothing.
std::string Fouten(const TScene& s, const ITekstMaat& maat) {
  std::ostringstream u;
  std::vector<TTekst> teksten;
  std::vector<std::size_t> laagVan;
  for (std::size_t li = 0; li < s.Lagen.size(); ++li)
    for (const TSceneItem& i : s.Lagen[li].Items)
      if (const TTekst* t = std::get_if<TTekst>(&i); t && !t->Tekst.empty()) {
        teksten.push_back(*t);
        laagVan.push_back(li);
      }
  constexpr float e = 0.01f;
  for (const TTekst& t : teksten) {
    const TRectF& r = t.Rect;
    if (r.Left < -e || r.Top < -e || r.Right > s.Breedte + e || r.Bottom > s.Hoogte + e)
      u << "outside: \"" << t.Tekst << "\" [" << r.Left << "," << r.Top << " " << r.Right << "," << r.Bottom << "]\n";
    const TRectF v = TekstVak(t, maat);
    if (std::fabs(v.Left - r.Left) > 0.5f || std::fabs(v.Right - r.Right) > 0.5f || std::fabs(v.Top - r.Top) > 0.5f ||
        std::fabs(v.Bottom - r.Bottom) > 0.5f)
      u << "box is not the text's own: \"" << t.Tekst << "\"\n";
  }
  // No text on a bar, a button, a box or the marker's handle but that shape's own words.
  for (const char* vorm : {"bars", "zoom", "refbox", "legend", "barlegend", "marker"})
    if (const TLaag* l = s.ZoekLaag(vorm))
      for (const TSceneItem& i : l->Items)
        if (const TVlak* v = std::get_if<TVlak>(&i))
          for (std::size_t k = 0; k < teksten.size(); ++k)
            if (s.Lagen[laagVan[k]].Naam != vorm && Overlappen(teksten[k].Rect, v->Rect))
              u << "on a shape of " << vorm << ": \"" << teksten[k].Tekst << "\" (layer " << s.Lagen[laagVan[k]].Naam
                << ")\n";
  for (std::size_t i = 0; i < teksten.size(); ++i)
    for (std::size_t j = i + 1; j < teksten.size(); ++j) {
      const TRectF &a = teksten[i].Rect, &b = teksten[j].Rect;
      const std::string paar = "\"" + teksten[i].Tekst + "\" and \"" + teksten[j].Tekst + "\"";
      if (Overlappen(a, b)) {
        u << "overlap: " << paar << "\n";
        continue;
      }
      // The texts of one group (a name with its time) are stacked as their graph wants.
      if (teksten[i].Groep != 0 && teksten[i].Groep == teksten[j].Groep && laagVan[i] == laagVan[j]) continue;
      const float naast = std::max(b.Left - a.Right, a.Left - b.Right);
      const float boven = std::max(b.Top - a.Bottom, a.Top - b.Bottom);
      const float nodig = std::max(3.f, maat.Hoogte(std::max(teksten[i].Grootte, teksten[j].Grootte)) / 3);
      if (naast < nodig - e && boven < 1 - e)
        u << "too close (" << naast << " px beside, " << boven << " px above): " << paar << "\n";
    }
  return u.str();
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { omgeving.SchrijfStandaard(); }
  void TearDown() override { ZetTaalIndexVoorTest(kTaalEN); }
  testloc::TLocatieOmgeving omgeving;
  TVasteTekstMaat maat;
};

// The label step on its own, with the fixed measure (size 12: 7.2 px a character, lines
// 15 px high, so texts side by side keep 5 px between them): where the second of two
// five-character texts ends up, or that it is left out (NaN).
TEST_F(Layout, TextsKeepRoomBetweenThemAndTheirOrderInARow) {
  const float weg = std::nanf("");
  struct Geval {
    const char* naam;
    float tweedeLinks, tweedeTop;  // the second text's wanted place; the first is at 300, 10
    TPlaatsing plaatsing;
    uint8_t uitwijk;
    std::vector<TRectF> gereserveerd;
    float links, top;  // where the second ends up
  };
  const Geval gevallen[] = {
      {"1 px beside: moves on to 5 px", 337, 10, plVerplicht, uwHorizontaal, {}, 341.01f, 10},
      {"1 px beside, optional and fixed in place: left out", 337, 10, plOptioneel, uwGeen, {}, weg, 0},
      {"5 px beside: stays", 341, 10, plOptioneel, uwGeen, {}, 341, 10},
      {"1 px below: stays", 300, 26, plOptioneel, uwGeen, {}, 300, 26},
      {"diagonally 1 px off, half a pixel below: moves", 337, 25.5f, plVerplicht, uwHorizontaal, {}, 341.01f, 25.5f},
      {"2 px beside a button: stays", 341, 10, plOptioneel, uwGeen, {{379, 0, 400, 40}}, 341, 10},
      // Its only free place lies left of the first text: rather left out than "15:12 14:47".
      {"would pass the first: left out", 330, 10, plVerplicht, uwHorizontaal, {{370, 0, 400, 40}}, weg, 0},
  };
  for (const Geval& g : gevallen) {
    TScene s;
    s.Breedte = 400;
    s.Hoogte = 100;
    auto tekst = [](float l, float t, const char* woord, TPlaatsing p, uint8_t u) {
      TTekst x;
      x.Rect = TRectF{l, t, l + 36, t + 15};
      x.Tekst = woord;
      x.Hor = huLinks;
      x.Ver = vuBoven;
      x.Plaatsing = p;
      x.Uitwijk = u;
      x.Rang = 0;
      return x;
    };
    s.Lagen.push_back(TLaag{"times", {tekst(300, 10, "14:47", plVerplicht, uwGeen),
                                      tekst(g.tweedeLinks, g.tweedeTop, "15:12", g.plaatsing, g.uitwijk)}});
    PlaatsTeksten(s, maat, g.gereserveerd);
    const auto& items = s.Lagen.back().Items;
    ASSERT_GE(items.size(), 1u) << g.naam;
    EXPECT_FLOAT_EQ(std::get<TTekst>(items[0]).Rect.Left, 300) << g.naam;
    if (std::isnan(g.links)) {
      EXPECT_EQ(items.size(), 1u) << g.naam;
    } else {
      ASSERT_EQ(items.size(), 2u) << g.naam;
      EXPECT_NEAR(std::get<TTekst>(items[1]).Rect.Left, g.links, 0.02) << g.naam;
      EXPECT_NEAR(std::get<TTekst>(items[1]).Rect.Top, g.top, 0.02) << g.naam;
    }
  }
}

TEST_F(Layout, NoTextLeavesThePictureOrLiesOnOrAgainstAnother) {
  const char* locaties[] = {"ALPHA", "HWLW", "ONDIEP", "BRUG"};
  const TMaat maten[] = {{400, 300}, {800, 400}, {1920, 600}};
  const double spans[] = {1, 7, 30};
  const int talen[] = {kTaalNL, kTaalEN, kTaalDE};
  TGrafiekKeuzes k;
  k.SoortGrafiek = sgAstro;
  k.Draught = 150;
  k.KeelClearance = 30;
  k.MastHeight = 1000;
  k.MastClearance = 50;
  const TDateTime begin = testloc::Begin();
  int scenes = 0;
  for (const char* id : locaties) {
    TLocatieInfo loc(false, true);
    loc.SetLocatieID(id);
    TTimeScale ts;
    ts.SetMinDate(begin - 40);
    ts.SetMaxDate(begin + 40);
    TDryingOutGraph droog(&loc, &ts, nullptr, {});
    droog.SetKeuzes(k);
    droog.SetKlok([begin] { return begin + 1.3; });
    TTidalCurveGraph kromme;
    TBridgePassingGraph brug;
    TDepthGraph diepte;
    std::vector<TGraph*> grafieken = {&kromme, &droog};
    if (loc.LocatieType() == otBrug) grafieken.push_back(&brug);
    if (loc.LocatieType() == otOndiepte) grafieken.push_back(&diepte);
    for (double span : spans) {
      // Windows that start inside the data and run on past it for 30 days.
      ts.SetTimeSpan(span);
      ts.SetMidScale(begin + 0.6 + span / 2);
      droog.SetAnalyseTime(begin + 1.2);
      for (int taal : talen) {
        ZetTaalIndexVoorTest(taal);
        for (TGraph* g : grafieken) {
          const TGrafiekInvoer in = g->Verzamel(loc, ts.StartTime(), ts.TimeSpan(), begin + 1.3, k, TGrafiekStijl{}, taal);
          for (const TMaat& m : maten) {
            const TScene s = g->Bouw(in, m.W, m.H, maat);
            ++scenes;
            // What a sailor must read is never given up for room: the level line's caption,
            // and over one day every HW/LW name and time and the bottom's caption.
            const std::string naam = std::string(id) + " " + std::to_string(span) + " " + std::to_string(taal) + " " +
                                     std::to_string(static_cast<int>(m.W));
            auto aantal = [&](const char* laag) {
              std::size_t n = 0;
              if (const TLaag* l = s.ZoekLaag(laag))
                for (const TSceneItem& i : l->Items) n += std::holds_alternative<TTekst>(i);
              return n;
            };
            if (g == &kromme) {
              EXPECT_GE(aantal("levelline"), 1u) << naam;
            }
            if (g == &kromme && span == 1) {
              EXPECT_EQ(aantal("hwlw"), 2 * in.Extremen.size()) << naam;
            }
            if (g == &diepte && span == 1) {
              EXPECT_EQ(aantal("bottom"), 1u) << naam;
            }
            EXPECT_EQ(Fouten(s, maat), "") << id << " " << (g == &kromme ? "curve" : g == &droog ? "drying" : g == &brug ? "bridge" : "depth")
                                           << " " << span << " days, language " << taal << ", " << m.W << "x" << m.H;
          }
        }
      }
    }
  }
  EXPECT_EQ(scenes, (2 * 4 + 2) * 3 * 3 * 3);
}

}  // namespace
}  // namespace kelvaro
