// The tide station: levels per kind of graph and reference level, the extremes around an
// instant (also at the ends of the data), time relative to HW, range and spring tide.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"
#include "support_locations_fixture.h"

namespace kelvaro {
namespace {

using testloc::Begin;

TDateTime T(int dag, int uur, int minuut = 0) { return Begin() + dag + uur / 24.0 + minuut / 1440.0; }

void VerwachtTijd(TDateTime verwacht, TDateTime gekregen) {
  EXPECT_NEAR(verwacht, gekregen, kSeconde) << FormatDatumTijd("dd-mm hh:nn:ss", gekregen) << " i.p.v. "
                                            << FormatDatumTijd("dd-mm hh:nn:ss", verwacht);
}

class StationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.SchrijfStandaard();
  }
  void TearDown() override { ZetTaalIndexVoorTest(kTaalEN); }

  std::unique_ptr<TLocatieInfo> Kies(const std::string& id) {
    auto loc = std::make_unique<TLocatieInfo>(false, false);
    loc->SetIsNAP(true);
    loc->SetLocatieID(id);
    return loc;
  }

  testloc::TLocatieOmgeving omgeving;
};

TEST(StationRekenTest, DagenNaSpringtijVolgtDeHalveMaand) {
  const double springNaMaan = 2.5;
  const TDateTime referentie = 42703.5125 + springNaMaan;
  struct Geval {
    double dagen;
    int verwacht;
  };
  // 6.5 days lies exactly half-way after the single-precision steps: ties go to even.
  for (const Geval& g : {Geval{0, 0}, Geval{7.4, 7}, Geval{7.6, -6}, Geval{6.5, 6}, Geval{13.6, 0},
                         Geval{1.2, 1}, Geval{14.765294 + 3, 3}}) {
    EXPECT_EQ(g.verwacht, TGetijdestation::DagenNaSpringtijVoor(referentie + g.dagen, springNaMaan))
        << g.dagen << " dagen";
  }
  // Before the reference new moon the count runs 0 ... -14.
  const int voor = TGetijdestation::DagenNaSpringtijVoor(referentie - 3, springNaMaan);
  EXPECT_LE(voor, 0);
  EXPECT_GE(voor, -14);
}

TEST(StationRekenTest, DagenNaTekstPerAantalDagen) {
  ZetTaalIndexVoorTest(kTaalNL);
  struct Geval {
    int d;
    const char* tekst;
  };
  for (const Geval& g : {Geval{0, "springtij"}, Geval{1, "1 dag na springtij"}, Geval{4, "4 dagen na springtij"},
                         Geval{6, "6 dagen na springtij"}, Geval{-1, "1 dag voor springtij"},
                         Geval{-6, "6 dagen voor springtij"}, Geval{7, "doodtij"}, Geval{-7, "doodtij"},
                         Geval{12, "doodtij"}}) {
    EXPECT_EQ(g.tekst, TGetijdestation::DagenNaTekst(g.d, "springtij", "doodtij")) << g.d;
  }
  ZetTaalIndexVoorTest(kTaalDE);
  EXPECT_EQ("3 Tage nach Springtide", TGetijdestation::DagenNaTekst(3, "Springtide", "Nipptide"));
  ZetTaalIndexVoorTest(kTaalEN);
}

TEST_F(StationTest, NiveauPerSoortGrafiekEnReferentie) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  ASSERT_EQ("ALPHA", loc->GetijdestationID());
  loc->SetVerhoging(15);
  // HW +100 at 02:00; the chart datum lies 150 cm below NAP.
  EXPECT_EQ(100, loc->Waterstand(T(1, 2), sgAstro));
  EXPECT_EQ(115, loc->Waterstand(T(1, 2), sgVerhoogd));
  EXPECT_EQ(100, loc->Waterstand(T(1, 2), sgActueel));  // no actual levels: astro
  EXPECT_EQ(-100, loc->Waterstand(T(1, 8), sgCombi));
  EXPECT_EQ(32767, loc->Waterstand(T(1, 2), static_cast<TSoortGrafiek>(9)));
  EXPECT_EQ("NAP", loc->RefNiveauNaam());

  loc->SetIsNAP(false);
  EXPECT_EQ(-150, loc->VerschilMetNAP());
  EXPECT_EQ(250, loc->Waterstand(T(1, 2), sgAstro));
  EXPECT_EQ(265, loc->Waterstand(T(1, 2), sgVerhoogd));
  EXPECT_EQ("ALAT", loc->RefNiveauNaam());
  loc->SetSoortGrafiek(sgAstro);
  EXPECT_EQ(250, loc->HwNa(T(1, 0)).Waterstand);  // extremes against the same reference
  // Outside the data: "no level" (clamped), and not available.
  EXPECT_EQ(32767, loc->Waterstand(T(-3, 0), sgAstro));
  EXPECT_FALSE(loc->Beschikbaar(T(testloc::kDagen + 2, 0)));
  EXPECT_TRUE(loc->Beschikbaar(T(1, 0)));
}

TEST_F(StationTest, EigenNaamVanKaartnulEnActueleNiveaus) {
  auto eigenaar = Kies("BETA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  loc->SetIsNAP(false);
  EXPECT_EQ("SKN-Beta", loc->RefNiveauNaam());
  EXPECT_TRUE(loc->ExpectedAvailable());
  // Actual levels (astro + 20) cover days 2 to 4.
  const int astro = loc->Waterstand(T(3, 5), sgAstro);
  EXPECT_EQ(astro + 20, loc->Waterstand(T(3, 5), sgActueel));
  EXPECT_EQ(astro + 20, loc->Waterstand(T(3, 5), sgCombi));
  EXPECT_EQ(20, loc->AfwijkingWaterstand(T(3, 5)));
  EXPECT_EQ(0, loc->AfwijkingWaterstand(T(6, 5)));
  EXPECT_EQ(loc->Waterstand(T(6, 5), sgAstro), loc->Waterstand(T(6, 5), sgActueel));

  // With the actual pair in use the extremes come from the actual levels where they cover
  // the instant, else from the astronomical ones.
  loc->SetSoortGrafiek(sgActueel);
  EXPECT_EQ(&loc->ActueleExtrema(), &loc->CurrentExtrema());
  const TExtreemInfo hwActueel = loc->HwNa(T(3, 0));
  VerwachtTijd(T(3, 3), hwActueel.Tijdstip);
  EXPECT_EQ(160 + 20 + 120, hwActueel.Waterstand);  // 160 + 20 cm, chart datum 120 below NAP
  const TExtreemInfo hwAstro = loc->HwNa(T(7, 0));
  VerwachtTijd(T(7, 3), hwAstro.Tijdstip);
  EXPECT_EQ(160 + 120, hwAstro.Waterstand);
}

TEST_F(StationTest, ExtremenRondEenTijdstip) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  struct Geval {
    TDateTime t;
    TDateTime voor;
    TSoortExtreem soortVoor;
    TDateTime na;
    TSoortExtreem soortNa;
  };
  const Geval gevallen[] = {
      {T(1, 3), T(1, 2), seHW, T(1, 8), seLW},
      // On an extreme (within a second): the one before it and the one after it.
      {T(1, 8), T(1, 2), seHW, T(1, 14), seHW},
      {T(1, 8) - 0.5 * kSeconde, T(1, 2), seHW, T(1, 14), seHW},
      {T(1, 19, 59), T(1, 14), seHW, T(1, 20), seLW},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(FormatDatumTijd("dd hh:nn:ss.zzz", g.t));
    const TExtreemInfo v = loc->ExtreemVoor(g.t);
    const TExtreemInfo n = loc->ExtreemNa(g.t);
    VerwachtTijd(g.voor, v.Tijdstip);
    EXPECT_EQ(g.soortVoor, v.SoortExtreem);
    VerwachtTijd(g.na, n.Tijdstip);
    EXPECT_EQ(g.soortNa, n.SoortExtreem);
  }
  VerwachtTijd(T(1, 2), loc->HwVoor(T(1, 12)).Tijdstip);
  VerwachtTijd(T(1, 14), loc->HwNa(T(1, 12)).Tijdstip);
  VerwachtTijd(T(1, 8), loc->LwVoor(T(1, 12)).Tijdstip);
  VerwachtTijd(T(1, 20), loc->LwNa(T(1, 12)).Tijdstip);
  EXPECT_EQ(-100, loc->LwNa(T(1, 12)).Waterstand);
  EXPECT_TRUE(loc->NaarHW(T(1, 12)));
  EXPECT_FALSE(loc->NaarLW(T(1, 12)));
}

TEST_F(StationTest, ExtremenAanDeRandenVanDeGegevens) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  const int laatsteDag = testloc::kDagen - 1;
  // After the end of the series the answers are those for its end.
  const TExtreemInfo eind = loc->ExtreemVoor(T(laatsteDag + 5, 0));
  VerwachtTijd(T(laatsteDag, 20), eind.Tijdstip);
  EXPECT_EQ(seLW, eind.SoortExtreem);
  VerwachtTijd(T(laatsteDag, 14), loc->HwVoor(T(laatsteDag + 5, 0)).Tijdstip);
  VerwachtTijd(T(laatsteDag, 20), loc->ExtreemNa(T(laatsteDag, 23)).Tijdstip);  // nothing later: the last
  // Before the begin: the first extremes.
  const TExtreemInfo begin = loc->ExtreemNa(T(-2, 0));
  VerwachtTijd(T(0, 2), begin.Tijdstip);
  EXPECT_EQ(seHW, begin.SoortExtreem);
  VerwachtTijd(T(0, 8), loc->LwNa(T(-2, 0)).Tijdstip);
  VerwachtTijd(T(0, 2), loc->ExtreemVoor(T(0, 1)).Tijdstip);  // nothing earlier: the first
}

TEST_F(StationTest, TijdTenOpzichteVanHoogwater) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  EXPECT_EQ("2:05h vóór HW", loc->TijdTovHoogwaterStr(T(0, 23, 55)));
  EXPECT_EQ("2:30h na HW", loc->TijdTovHoogwaterStr(T(1, 4, 30)));
  EXPECT_EQ("LW - 3:00", loc->TijdTovLaagwaterStr(T(1, 5)));
  EXPECT_EQ("LW + 1:10", loc->TijdTovLaagwaterStr(T(1, 9, 10)));
  EXPECT_NEAR(-125 * kMinuut, loc->TijdTovHoogwater(T(0, 23, 55)), kSeconde);
  EXPECT_NEAR(150 * kMinuut, loc->TijdTovHoogwater(T(1, 4, 30)), kSeconde);
  EXPECT_NEAR(-180 * kMinuut, loc->TijdTovLaagwater(T(1, 5)), kSeconde);
  ZetTaalIndexVoorTest(kTaalDE);
  EXPECT_EQ("2:05h vor HW", loc->TijdTovHoogwaterStr(T(0, 23, 55)));
  EXPECT_EQ("NW - 3:00", loc->TijdTovLaagwaterStr(T(1, 5)));
}

TEST_F(StationTest, StijgendEnDalend) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  EXPECT_FALSE(loc->IsStijgend(T(1, 3)));
  EXPECT_TRUE(loc->IsDalend(T(1, 3)));
  EXPECT_TRUE(loc->IsStijgend(T(1, 9)));
  // Beyond the data the level never changes: the search ends after a day, not rising.
  EXPECT_FALSE(loc->IsStijgend(T(testloc::kDagen + 3, 0)));
  EXPECT_FALSE(loc->IsStijgend(T(-5, 0)));
}

TEST_F(StationTest, VervalEnRelatiefVerval) {
  // A station with only an extremes file (levels are made from it): ranges 200, 250,
  // 300, 250, 200 ... so MinVerval 200 and MaxVerval 300.
  std::vector<TExtreemInfo> extrema;
  const int niveaus[] = {100, -100, 150, -150, 100, -100, 150, -150, 100};
  for (int i = 0; i < 9; ++i) {
    TExtreemInfo e;
    e.Tijdstip = T(0, 2) + i * 0.25;
    e.SoortExtreem = i % 2 == 0 ? seHW : seLW;
    e.Waterstand = niveaus[i];
    extrema.push_back(e);
  }
  ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(omgeving.Map() + "DELTA.kvxt", extrema));
  omgeving.SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n[DELTA]\nNaam=Delta\n[EEMSHVN]\nNaam=Eems\n");
  auto eigenaar = Kies("DELTA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  ASSERT_EQ("DELTA", loc->GetijdestationID());
  EXPECT_TRUE(omgeving.Meldingen().empty());
  EXPECT_GT(loc->AstroStanden().Aantalstanden(), 0);  // made from the extremes
  EXPECT_EQ(100, loc->Waterstand(T(0, 2), sgAstro));

  struct Geval {
    TDateTime t;
    int verval;
    int rel;
    const char* sterren;
  };
  const Geval gevallen[] = {
      {T(0, 4), 200, 0, "*"},        // falling from HW 100 to LW -100
      {T(0, 10), 250, 50, "***"},    // rising from -100 to HW 150
      {T(0, 16), 300, 100, "*****"}, // falling from 150 to -150
  };
  for (const Geval& g : gevallen) {
    EXPECT_EQ(g.verval, loc->Verval(g.t));
    EXPECT_EQ(g.rel, loc->RelVerval(g.t));
    EXPECT_EQ(g.sterren, loc->RelVervalStr(g.t));
  }
}

TEST_F(StationTest, RelatiefVervalZonderSpreidingIsGedefinieerd) {
  // Every range of ALPHA is 200 cm: MaxVerval equals MinVerval.
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  ASSERT_EQ(loc->AstroExtrema().MaxVerval(), loc->AstroExtrema().MinVerval());
  EXPECT_EQ(200, loc->Verval(T(1, 3)));
  EXPECT_EQ(0, loc->RelVerval(T(1, 3)));
  EXPECT_EQ("*", loc->RelVervalStr(T(1, 3)));
}

TEST_F(StationTest, DagenNaSpringEnDoodtijVanDeStation) {
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  // Spring tide 2.5 days after the reference new moon, 250 half months later.
  const TDateTime spring = 42703.5125 + 2.5 + 250 * 14.765294;
  ASSERT_GT(spring, T(0, 0));
  EXPECT_EQ(0, loc->DagenNaSpringtij(spring));
  EXPECT_EQ(7, loc->DagenNaDoodtij(spring));
  EXPECT_EQ("springtij", loc->DagenNaSpringtijStr(spring));
  EXPECT_EQ(2, loc->DagenNaSpringtij(spring + 2));
  EXPECT_EQ(-5, loc->DagenNaDoodtij(spring + 2));
  EXPECT_EQ("5 dagen voor doodtij", loc->DagenNaDoodtijStr(spring + 2));
  EXPECT_EQ("2 dagen na springtij", loc->DagenNaSpringtijStr(spring + 2));
  EXPECT_EQ("1 dag voor springtij", loc->DagenNaSpringtijStr(spring - 1.5));
}

TEST_F(StationTest, StationZonderBestandenValtTerugOpEemshaven) {
  auto eigenaar = Kies("GAMMA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  EXPECT_EQ("EEMSHVN", loc->GetijdestationID());
  EXPECT_EQ(std::vector<std::string>{"G2C0:GAMMA|"}, omgeving.Meldingen());
  EXPECT_EQ(120, loc->Waterstand(T(1, 1), sgAstro));  // Eemshaven's tide
}

TEST_F(StationTest, OntbrekendeExtremenWordenUitDeNiveausBepaald) {
  std::filesystem::remove(omgeving.Map() + "ALPHA.kvxt");
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  EXPECT_TRUE(omgeving.Meldingen().empty());
  // 10-minute samples of a cosine in whole centimetres: 01:50 ... 02:10 all read 100.
  const TExtreemInfo hw = loc->HwNa(T(1, 0));
  EXPECT_NEAR(T(1, 2), hw.Tijdstip, 10 * kMinuut + kSeconde);
  EXPECT_EQ(100, hw.Waterstand);
  EXPECT_EQ(seLW, loc->ExtreemNa(hw.Tijdstip).SoortExtreem);
}

TEST_F(StationTest, BeschadigdAstronomischBestandWordtEenmaalOpgeruimd) {
  // The level file is removed before the termination message, so that the next start
  // does not meet it again; the station then works from its extremes.
  omgeving.SchrijfTekst("ALPHA.kvnt", "dit is geen zip-archief");
  auto eigenaar = Kies("ALPHA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  const auto meldingen = omgeving.Meldingen();
  ASSERT_EQ(1u, meldingen.size());
  EXPECT_EQ(0u, meldingen[0].find("G2C1:")) << meldingen[0];
  EXPECT_FALSE(std::filesystem::exists(omgeving.Map() + "ALPHA.kvnt"));
  EXPECT_EQ("ALPHA", loc->GetijdestationID());
  EXPECT_EQ(100, loc->Waterstand(T(1, 2), sgAstro));
}

TEST_F(StationTest, ReloadLeestDeActueleNiveausOpnieuw) {
  auto eigenaar = Kies("BETA");
  TGetijdestation* loc = eigenaar.get();  // the station's own operations
  int meldingen = 0;
  struct Teller {
    int* n;
    void Tel() { ++*n; }
  } teller{&meldingen};
  loc->Abonneer(MaakCallback<&Teller::Tel>(&teller));
  std::filesystem::remove(omgeving.Map() + "BETA.kvna");
  loc->Reload();
  EXPECT_EQ(1, meldingen);
  EXPECT_FALSE(loc->ActueleStanden().Beschikbaar());
  EXPECT_EQ(0, loc->ActueleExtrema().AantalExtrema());
  EXPECT_EQ(0, loc->AfwijkingWaterstand(T(3, 5)));
  EXPECT_EQ(0, loc->LastUpdate());
  loc->Opzeggen(MaakCallback<&Teller::Tel>(&teller));
}

}  // namespace
}  // namespace kelvaro
