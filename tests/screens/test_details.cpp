// What the details screen and the mini window show, per location kind, computed without a
// window; the surge table's stop rules; placeholders never shown as numbers; and the
// three screens' wiring (subscriptions, visibility, the announced version).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_opdrachtregel.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_About.h"
#include "screens/form_Details.h"
#include "screens/form_Mini.h"
#include "screens/svc_DetailsInhoud.h"
#include "sync/svc_InfoGlobals.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

using testloc::Begin;

// Day and hour offsets from the fixture's Begin, in day units. Example: T(1, 2) is Begin + 1 +
// 2/24.
TDateTime T(int dag, int uur, int minuut = 0) { return Begin() + dag + uur / 24.0 + minuut / 1440.0; }

// A tide with two extremes less than 3 hours apart every 6 hours: 100 cos x + 60 cos 3x.
double Dubbel(TDateTime t) {
  // x runs through 2π every half day, so cos x peaks every 12 hours, and the cos 3x term adds the
  // closely spaced extra extremes.
  const double x = 2 * M_PI * (t - Begin()) / 0.5;
  return 100 * std::cos(x) + 60 * std::cos(3 * x);
}

// The em dash shown wherever a value is unknown.
const std::string kStreep = "\u2014";

class DetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.SchrijfStandaard();
    omgeving.SchrijfStation("DUBBEL", Dubbel);
    // DUBBEL's actual series is the astronomical one minus 7 over the first 9 days, which the
    // surge table later reports as -7 cm.
    omgeving.SchrijfActueel("DUBBEL", Begin(), Begin() + 9, [](TDateTime t) { return Dubbel(t) - 7; });
    Voeg("Stations.kvi",
         "[DUBBEL]\nNaam=Dubbel\nLat=50.0\nLon=2.0\nAltRef=0\nAltRefNaam=LAT\nActuals=ja\n"
         "[GEENREF]\nNaam=Geen ref\nLat=50.5\nLon=2.5\n");
    omgeving.SchrijfStation("GEENREF", testloc::AlphaNiveau);
    Voeg("Ondieptes.kvi", "[GEENDIEPTE]\nNaam=Geen diepte\nLat=52.8\nLon=4.8\nReflocatie=ALPHA\n");
    // GEENHOOGTE has no bridge height, HOOG a height the catalogue refuses, and GRENS 100000 cm,
    // the largest the test expects to be given.
    Voeg("Bruggen.kvi",
         "[GEENHOOGTE]\nNaam=Geen hoogte\nLat=52.4\nLon=4.4\nReflocatie=ALPHA\n"
         "[HOOG]\nNaam=Hoog\nLat=52.3\nLon=4.3\nReflocatie=ALPHA\nBrughoogte=2147483000\n"
         "[GRENS]\nNaam=Grens\nLat=52.2\nLon=4.2\nReflocatie=ALPHA\nBrughoogte=100000\n");
  }
  // Restores English for the suites that follow.
  void TearDown() override { ZetTaalIndexVoorTest(kTaalEN); }

  // Reads the fixture's catalogue file and writes it back with the text appended, so the standard
  // entries stay.
  void Voeg(const std::string& naam, const std::string& tekst) {
    std::ifstream in(omgeving.Map() + naam);
    std::stringstream s;
    s << in.rdbuf();
    omgeving.SchrijfTekst(naam, s.str() + tekst);
  }

  // Builds a location with NAP levels and the given graph kind, then selects the ID. The caller
  // owns the result.
  std::unique_ptr<TLocatieInfo> Kies(const std::string& id, TSoortGrafiek sg = sgAstro) {
    auto loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetIsNAP(true);
    loc->SetSoortGrafiek(sg);
    loc->SetLocatieID(id);
    return loc;
  }

  testloc::TLocatieOmgeving omgeving;
};

// At T(1, 2) ALPHA (and everything following it without a time shift) stands at HW +100.
TEST_F(DetailsTest, SectiesPerSoortLocatie) {
  struct Geval {
    const char* id;
    const char* soort;
    bool afleiding, diepte, brug, opzetUit;
    const char* afgeleidVan;
    const char* actueelLabel;
    const char* actueelWaarde;
    const char* gelodeDiepte;
    const char* brughoogte;
    const char* niveau;
  };
  const Geval gevallen[] = {
      {"ALPHA", "Getijdestation", false, false, false, true, "", "", "", kStreep.c_str(), kStreep.c_str(),
       "NAP+100 cm"},
      // 30 minutes later: 100 cos(2 pi 0.5 / 12) = 96.6
      {"SCHUIF", "Afgeleide locatie", true, false, false, true, "Alpha", "", "", kStreep.c_str(), kStreep.c_str(),
       "NAP+97 cm"},
      {"ONDIEP", "Vaarweg", true, true, false, false, "Alpha", "Huidige diepte", "-50 cm", "-150 cm bij NAP",
       kStreep.c_str(), "NAP+100 cm"},
      {"BRUG", "Brug", true, false, true, false, "Alpha", "Huidige brughoogte", "11.00 m", kStreep.c_str(),
       "NAP+12.00 m", "NAP+100 cm"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.id);
    auto loc = Kies(g.id);
    // BouwDetails computes the whole screen's content from the location and a time, with no widget
    // involved.
    const TDetailsInhoud d = BouwDetails(*loc, T(1, 2));
    EXPECT_EQ(d.SoortLocatie, g.soort);
    EXPECT_EQ(d.AfleidingZichtbaar, g.afleiding);
    EXPECT_EQ(d.DiepteZichtbaar, g.diepte);
    EXPECT_EQ(d.BrugZichtbaar, g.brug);
    EXPECT_EQ(d.OpzetUitgeklapt, g.opzetUit);
    EXPECT_FALSE(d.AfleidingUitgeklapt);
    EXPECT_EQ(d.AfleidingLoc, g.afgeleidVan);
    // Only a tide station has no HW derivation line.
    EXPECT_EQ(d.AfleidingHW.empty(), std::string(g.soort) == "Getijdestation");
    EXPECT_EQ(d.ActueelLabel, g.actueelLabel);
    EXPECT_EQ(d.ActueelWaarde, g.actueelWaarde);
    EXPECT_EQ(d.GelodeDiepte, g.gelodeDiepte);
    EXPECT_EQ(d.Brughoogte, g.brughoogte);
    // Every case shares ALPHA's chart datum, since the derived locations refer to ALPHA.
    EXPECT_EQ(d.RefNiveau, "ALAT = NAP-150 cm");  // ALPHA's chart datum
    EXPECT_EQ(d.Niveau, g.niveau);
    EXPECT_FALSE(d.WaarschuwingZichtbaar);
    EXPECT_FALSE(d.OpzetZichtbaar);  // ALPHA has no actual levels
    EXPECT_EQ(d.Kleur, nkAstro);
  }
  const TDetailsInhoud schuif = BouwDetails(*Kies("SCHUIF"), T(1, 2));
  EXPECT_EQ(schuif.AfleidingHW, "HW circa 30 min. later");
  EXPECT_EQ(schuif.AfleidingLW, "LW circa 30 min. later");
}

TEST_F(DetailsTest, TekstenWaarschuwingEnNul) {
  // KETEN1's note is followed by the sentence about missing actual forecasts.
  const TDetailsInhoud warn = BouwDetails(*Kies("KETEN1"), T(1, 2));
  EXPECT_TRUE(warn.WaarschuwingZichtbaar);
  EXPECT_EQ(warn.Waarschuwing, "Keten-waarschuwing");
  EXPECT_TRUE(warn.ToelichtingZichtbaar);
  EXPECT_EQ(warn.Toelichting, "Keten1-noot\nVan deze locatie zijn geen actuele verwachtingen beschikbaar.");
  // A level of exactly 0 and a chart datum equal to NAP are written as nothing.
  const TDetailsInhoud nul = BouwDetails(*Kies("ALPHA"), T(1, 5));
  // At T(1, 5) ALPHA's level is exactly 0, which is written as "NAP cm".
  EXPECT_EQ(nul.Niveau, "NAP cm");
  // DUBBEL's AltRef=0 gives the same empty number in the chart datum.
  EXPECT_EQ(BouwDetails(*Kies("DUBBEL"), T(1, 5)).RefNiveau, "ALAT = NAP cm");
}

TEST_F(DetailsTest, OnbekendeWaardenAlsStreep) {
  // Outside the data: no level, depth or clearance is known.
  const TDetailsInhoud buiten = BouwDetails(*Kies("ONDIEP"), T(30, 0));
  EXPECT_EQ(buiten.Niveau, "NAP " + kStreep);
  EXPECT_EQ(buiten.ActueelWaarde, kStreep);
  EXPECT_EQ(buiten.StandGetij, kStreep);
  EXPECT_EQ(BouwDetails(*Kies("BRUG"), T(30, 0)).ActueelWaarde, kStreep);
  // No depth, height or chart datum in the catalogue.
  const TDetailsInhoud geenDiepte = BouwDetails(*Kies("GEENDIEPTE"), T(1, 2));
  EXPECT_EQ(geenDiepte.GelodeDiepte, kStreep);
  EXPECT_EQ(geenDiepte.ActueelWaarde, kStreep);
  const TDetailsInhoud geenHoogte = BouwDetails(*Kies("GEENHOOGTE"), T(1, 2));
  EXPECT_EQ(geenHoogte.Brughoogte, kStreep);
  EXPECT_EQ(geenHoogte.ActueelWaarde, kStreep);
  EXPECT_EQ(BouwDetails(*Kies("GEENREF"), T(1, 2)).RefNiveau, kStreep);
  // A height the catalogue refuses is not given; the largest it takes, minus the level, in
  // metres with two decimals.
  const TDetailsInhoud hoog = BouwDetails(*Kies("HOOG"), T(1, 8));
  EXPECT_EQ(hoog.Brughoogte, kStreep);
  EXPECT_EQ(hoog.ActueelWaarde, kStreep);
  const TDetailsInhoud grens = BouwDetails(*Kies("GRENS"), T(1, 8));  // LW -100
  // 100000 cm is 1000.00 m. With the level at -100, the clearance is 100000 + 100 = 100100 cm, or
  // 1001.00 m.
  EXPECT_EQ(grens.Brughoogte, "NAP+1000.00 m");
  EXPECT_EQ(grens.ActueelWaarde, "1001.00 m");
  for (const auto& [cm, tekst] : std::vector<std::pair<int64_t, std::string>>{
           {1234, "12.34"}, {-5, "-0.05"}, {0, "0.00"}, {2147483647, kStreep}, {32767, kStreep}})
    EXPECT_EQ(MeterTekst(cm), tekst);
  // 32767 is shown as the dash here as well.
  EXPECT_EQ(WaardeMetTeken(32767, ""), kStreep);
  EXPECT_EQ(WaardeMetTeken(-3, "0"), "-3");
}

TEST_F(DetailsTest, KleurVanHetNiveau) {
  struct Geval {
    const char* id;
    TSoortGrafiek sg;
    TDateTime nu;
    TNiveauKleur kleur;
    bool opzet;
  };
  // BETA has actual levels only on days 2 to 4. At T(6, 0) in combined mode the colour falls back
  // to astronomical while the surge section stays visible. Astro and raised modes never show the
  // surge.
  const Geval gevallen[] = {
      {"ALPHA", sgVerhoogd, T(1, 2), nkVerhoogd, false}, {"ALPHA", sgCombi, T(1, 2), nkAstro, false},
      {"BETA", sgCombi, T(3, 0), nkActueel, true},       {"BETA", sgActueel, T(3, 0), nkActueel, true},
      {"BETA", sgCombi, T(6, 0), nkAstro, true},         {"BETA", sgAstro, T(3, 0), nkAstro, false},
      {"BETA", sgVerhoogd, T(3, 0), nkVerhoogd, false},
  };
  for (const Geval& g : gevallen) {
    const TDetailsInhoud d = BouwDetails(*Kies(g.id, g.sg), g.nu);
    EXPECT_EQ(d.Kleur, g.kleur) << g.id << " " << g.sg;
    EXPECT_EQ(d.OpzetZichtbaar, g.opzet) << g.id << " " << g.sg;
  }
}

// BETA: actual = astronomical + 20 from day 2 to day 4; HW at 03:00 and 15:00.
TEST_F(DetailsTest, OpzetTabelStopregels) {
  auto beta = Kies("BETA", sgCombi);
  // Now 2 hours before HW: a now row, then every extreme the actual series reaches.
  std::vector<TOpzetRij> rijen = OpzetTabel(*beta, T(2, 1));
  // At T(2, 1) the HW is 2 hours away, so a now row comes first. Then come two HW and two LW per
  // day for days 2 and 3, eight extremes, while the actual series lasts.
  ASSERT_EQ(rijen.size(), 9u);  // now + 8 extremes of days 2 and 3
  EXPECT_EQ(rijen[0].Tijd, "Huidig tijdstip");
  EXPECT_EQ(rijen[0].HwLw, "");
  for (const TOpzetRij& r : rijen) EXPECT_EQ(r.Afwijking, "+20 cm");
  EXPECT_EQ(rijen[1].HwLw, "HW");
  EXPECT_EQ(rijen[2].HwLw, "LW");
  EXPECT_EQ(rijen[1].Tijd, "wo 06 jan  04:00");  // 03:00 UTC, local time (CET)
  // Within 15 minutes of the HW: no now row.
  rijen = OpzetTabel(*beta, T(2, 2, 50));
  ASSERT_FALSE(rijen.empty());
  EXPECT_EQ(rijen[0].HwLw, "HW");
  // The actual series ends before the next extreme: only the now row.
  rijen = OpzetTabel(*beta, T(3, 22));
  ASSERT_EQ(rijen.size(), 1u);
  EXPECT_EQ(rijen[0].Tijd, "Huidig tijdstip");

  auto dubbel = Kies("DUBBEL", sgCombi);
  // Extremes less than 3 hours apart end the table after the first one.
  rijen = OpzetTabel(*dubbel, T(1, 23));
  ASSERT_EQ(rijen.size(), 2u);
  EXPECT_EQ(rijen[1].Afwijking, "-7 cm");
  // At most 30 rows: ALPHA's tide with actual levels over 9 days.
  omgeving.SchrijfActueel("ALPHA", Begin(), Begin() + 9, [](TDateTime t) { return testloc::AlphaNiveau(t) - 4; });
  // Nine days of ALPHA extremes would give more than 30 rows, so the cap decides the size.
  rijen = OpzetTabel(*Kies("ALPHA", sgCombi), T(0, 0, 30));
  ASSERT_EQ(rijen.size(), 30u);
  EXPECT_EQ(rijen[29].Afwijking, "-4 cm");
  // The end of the data, where the next extreme does not move on, ends the table too.
  omgeving.SchrijfActueel("ALPHA", Begin(), Begin() + 12, [](TDateTime t) { return testloc::AlphaNiveau(t); });
  rijen = OpzetTabel(*Kies("ALPHA", sgCombi), T(8, 3));
  EXPECT_LE(rijen.size(), 9u);
  // Rows after the now row never repeat a time, so a next extreme that stays put at the data's end
  // is not added twice.
  for (size_t i = 2; i < rijen.size(); ++i) EXPECT_NE(rijen[i].Tijd, rijen[i - 1].Tijd);
}

TEST_F(DetailsTest, MiniRegelPerSoort) {
  struct Geval {
    const char* id;
    int soort;
    TSoortGrafiek sg;
    int verhoging;
    TDateTime nu;
    const char* niveau;
    const char* derde;  // nullptr: the days since spring tide
  };
  const Geval gevallen[] = {
      {"ALPHA", kMiniGetij, sgAstro, 0, T(1, 5), "NAP+0cm", nullptr},
      {"ALPHA", kMiniGetij, sgVerhoogd, -20, T(1, 2), "NAP+80cm (met verlaging 20cm)", nullptr},
      {"SCHUIF", kMiniGetij, sgVerhoogd, 15, T(1, 8, 30), "NAP-85cm (met verhoging 15cm)", nullptr},
      {"BETA", kMiniGetij, sgCombi, 0, T(3, 3), "NAP+180cm (met verhoging 20cm)", nullptr},
      {"ONDIEP", kMiniOndiepte, sgAstro, 0, T(1, 2), "NAP+100cm", "Huidige diepte -50 cm"},
      {"BRUG", kMiniBrug, sgAstro, 0, T(1, 2), "NAP+100cm", "Huidige hoogte 1100 cm"},
      {"ONDIEP", kMiniOndiepte, sgAstro, 0, T(30, 0), "NAP \u2014", "Huidige diepte \u2014"},
      {"BRUG", kMiniBrug, sgAstro, 0, T(30, 0), "NAP \u2014", "Huidige hoogte \u2014"},
      // Outside the data's extremes the tide state is not known.
      {"ALPHA", kMiniGetij, sgAstro, 0, T(30, 0), "NAP \u2014", "\u2014"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.id);
    auto loc = Kies(g.id, g.sg);
    // The raise is stored as int16_t; negative values are shown as a lowering.
    loc->SetVerhoging(static_cast<int16_t>(g.verhoging));
    const TMiniRegel r = BouwMiniRegel(*loc, g.soort, g.nu);
    const std::string stand = loc->TijdTovHoogwaterStr(g.nu);
    // Past T(20, 0) the tide state is the dash. Before it, the mini line uses the location's own
    // string, which is then never empty.
    EXPECT_EQ(r.Stand, g.nu > T(20, 0) ? std::string("\u2014") : stand);
    EXPECT_FALSE(stand.empty() && g.nu < T(20, 0));
    EXPECT_EQ(r.Niveau, g.niveau);
    // With no fixed third text, the third field is the location's days-since-spring-tide string.
    EXPECT_EQ(r.Derde, g.derde ? std::string(g.derde) : loc->DagenNaSpringtijStr(g.nu));
  }
  // Drying-out: the negated depth of that screen, and its tide delay in the caption.
  auto alpha = Kies("ALPHA");
  // The pair holds the drying-out depth and the tide delay. A depth of 35.4 is negated and rounded
  // to -35, 0 leaves the number empty, and NaN gives the dash.
  EXPECT_EQ(BouwMiniRegel(*alpha, kMiniDroogval, T(1, 2), {35.4, 12.4}).Derde, "Huidige diepte -35 cm");
  EXPECT_EQ(BouwMiniRegel(*alpha, kMiniDroogval, T(1, 2), {0, 0}).Derde, "Huidige diepte  cm");
  EXPECT_EQ(BouwMiniRegel(*alpha, kMiniDroogval, T(1, 2), {NAN, 0}).Derde, "Huidige diepte \u2014");
  // Only the drying-out window's title carries the delay, rounded to whole minutes and shown only
  // when positive: 12.4 gives +12, -0.2 gives nothing.
  EXPECT_EQ(MiniTitel("Alpha", kMiniDroogval, {0, 12.4}), "Kelvaro\u00ae - Alpha +12 min.");
  EXPECT_EQ(MiniTitel("Alpha", kMiniDroogval, {0, -0.2}), "Kelvaro\u00ae - Alpha");
  EXPECT_EQ(MiniTitel("Alpha", kMiniGetij, {0, 12}), "Kelvaro\u00ae - Alpha");

  // A bridge opened in drying-out mode gets the drying-out line, and a chart gets no mini kind
  // (0).
  EXPECT_EQ(MiniSoort(otStation, false), kMiniGetij);
  EXPECT_EQ(MiniSoort(otSublocatie, false), kMiniGetij);
  EXPECT_EQ(MiniSoort(otOndiepte, false), kMiniOndiepte);
  EXPECT_EQ(MiniSoort(otBrug, false), kMiniBrug);
  EXPECT_EQ(MiniSoort(otBrug, true), kMiniDroogval);
  EXPECT_EQ(MiniSoort(otKaart, false), 0);
  int top = 0, left = 0;
  // A zero in either saved coordinate replaces both with the main window's position. Two non-zero
  // values are used as they are.
  MiniPositie(100, 0, 20, 30, top, left);  // a coordinate 0: the main window's top-left
  EXPECT_EQ(top, 20);
  EXPECT_EQ(left, 30);
  MiniPositie(100, 200, 20, 30, top, left);
  EXPECT_EQ(top, 100);
  EXPECT_EQ(left, 200);
}

// Screen tests add the application object and a clock fixed at T(3, 1), inside BETA's actual data.
class SchermTest : public DetailsTest {
 protected:
  static void SetUpTestSuite() {
    kelvaro::test::MaakApplicatie();
  }
  void SetUp() override {
    DetailsTest::SetUp();
    Platform::SetClock(std::make_shared<TVasteKlok>(T(3, 1)));
  }
  void TearDown() override {
    Platform::SetClock(nullptr);
    DetailsTest::TearDown();
  }
};

TEST_F(SchermTest, DetailsVolgtDeLocatie) {
  auto loc = Kies("BETA", sgCombi);
  TformDetails scherm(nullptr, loc.get());
  scherm.resize(800, 600);
  // For BETA in combined mode the surge section shows, and the grid has one row per surge row of
  // the computed content.
  EXPECT_TRUE(scherm.expVerhoging()->isVisibleTo(&scherm));
  EXPECT_EQ(scherm.gridOpzet()->rowCount(), static_cast<int>(scherm.Inhoud().Opzet.size()));
  EXPECT_EQ(scherm.gridOpzet()->item(0, 2)->textAlignment() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_FALSE(scherm.expDiepte()->isVisibleTo(&scherm));
  // The screen follows the location's change notifications: the depth section appears and the
  // surge section goes.
  loc->SetLocatieID("ONDIEP");  // the location tells its subscribers
  EXPECT_TRUE(scherm.expDiepte()->isVisibleTo(&scherm));
  EXPECT_FALSE(scherm.expVerhoging()->isVisibleTo(&scherm));
  EXPECT_EQ(scherm.expLocatie()->Kop(), "Locatie-informatie");
  // A language change re-renders both the section header and the content texts.
  ZetTaal("DE");
  EXPECT_EQ(scherm.expLocatie()->Kop(), "Ortsinformation");
  EXPECT_EQ(scherm.Inhoud().SoortLocatie, "Fahrweg");
}

TEST_F(SchermTest, MiniStrook) {
  auto loc = Kies("BRUG");
  // The bridge mini window stays on top with no system close button. Its own close image emits
  // gesloten and hides the window.
  TformMini mini(nullptr, 0, {}, loc.get());
  EXPECT_EQ(mini.Soort(), kMiniBrug);
  EXPECT_TRUE(mini.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(mini.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(mini.height(), TformMini::kHoogte);
  EXPECT_GE(mini.width(), TformMini::kBreedte);
  EXPECT_EQ(mini.windowTitle(), QString::fromUtf8("Kelvaro\u00ae - Brug"));
  // The third field matches the pure computation at the fixed clock time.
  EXPECT_EQ(mini.Edit3(), QString::fromStdString(BouwMiniRegel(*loc, kMiniBrug, T(3, 1)).Derde));
  bool gesloten = false;
  QObject::connect(&mini, &TformMini::gesloten, [&] { gesloten = true; });
  mini.show();
  mini.imgClose()->click();
  EXPECT_TRUE(gesloten);
  EXPECT_FALSE(mini.isVisible());
}

TEST_F(SchermTest, AboutToontAlleenEenNieuwereVersie) {
  ASSERT_EQ(ProgramVersie(), "1.0.0");
  TformAbout about;
  struct Geval {
    const char* aangekondigd;
    bool zichtbaar;
  };
  // Only a higher announced version is shown: equal, lower, empty and non-numeric ones stay
  // hidden, and "2" counts as newer than 1.0.0.
  for (const Geval& g : {Geval{"1.0.1", true}, Geval{"1.0.0", false}, Geval{"0.200.0", false},
                         Geval{"", false}, Geval{"nieuw", false}, Geval{"2", true}}) {
    InfoGlobals().ZetNewProgVersion(g.aangekondigd);
    about.Refresh();
    EXPECT_EQ(about.lblNieuweVersie()->isVisibleTo(&about), g.zichtbaar) << g.aangekondigd;
    if (g.zichtbaar) {
      EXPECT_EQ(about.lblNieuweVersie()->text().toStdString(), std::string("Nieuw beschikbare versie: ") + g.aangekondigd);
    }
  }
  // Clears the global announcement so later tests do not see it.
  InfoGlobals().ZetNewProgVersion("");
  EXPECT_EQ(about.lblVersie()->text(), "Programmaversie 1.0.0");
}

}  // namespace
}  // namespace kelvaro
