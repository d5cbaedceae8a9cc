// Derived tides: time and height differences, the location's extremes, its level by each
// derivation kind, the level row and the crossing search.
//
// Station ALPHA of the fixture: HW +100 at 02:00 and 14:00, LW -100 at 08:00 and 20:00.
#include <gtest/gtest.h>

#include <cmath>

#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"
#include "support_locations_fixture.h"

namespace kelvaro {
namespace {

using testloc::Begin;

TDateTime T(int dag, int uur, int minuut = 0) { return Begin() + dag + uur / 24.0 + minuut / 1440.0; }

std::string Tekst(TDateTime t) { return FormatDatumTijd("dd hh:nn:ss", t); }

void VerwachtExtreem(TDateTime tijd, TSoortExtreem soort, int niveau, const TExtreemInfo& e) {
  EXPECT_NEAR(tijd, e.Tijdstip, kSeconde) << Tekst(e.Tijdstip) << " i.p.v. " << Tekst(tijd);
  EXPECT_EQ(soort, e.SoortExtreem) << Tekst(tijd);
  EXPECT_EQ(niveau, e.Waterstand) << Tekst(tijd);
}

class AfgeleidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.SchrijfStandaard();
  }
  void TearDown() override { ZetTaalIndexVoorTest(kTaalEN); }

  std::unique_ptr<TLocatieInfo> Kies(const std::string& id) {
    auto loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetIsNAP(true);
    loc->SetLocatieID(id);
    loc->SetSoortGrafiek(sgAstro);
    return loc;
  }

  testloc::TLocatieOmgeving omgeving;
};

TEST(VerschuifTijdstipTest, TijdverschilNaarKloktijdVanHetExtreem) {
  const TTime x2 = 10 * kMinuut, x8 = 40 * kMinuut;
  struct Geval {
    int uur;
    TTime verschuiving;
  };
  for (const Geval& g : {Geval{2, x2}, Geval{14, x2}, Geval{8, x8}, Geval{20, x8}, Geval{5, (x2 + x8) / 2},
                         Geval{11, (x2 + x8) / 2}, Geval{17, (x2 + x8) / 2}, Geval{23, (x2 + x8) / 2}}) {
    const TDateTime t = T(2, g.uur);
    EXPECT_NEAR(t + g.verschuiving, TLocatieInfo::VerschuifTijdstip(t, x2, x8), kSeconde) << g.uur << ":00";
  }
  // Negative differences move earlier.
  EXPECT_NEAR(T(2, 7, 30), TLocatieInfo::VerschuifTijdstip(T(2, 8), 0, -30 * kMinuut), kSeconde);
}

TEST_F(AfgeleidTest, HoogteVerschilTussenSpringEnDoodtij) {
  auto loc = Kies("HWLW");
  const TDateTime spring = 42703.5125 + 2.5 + 250 * 14.765294;  // spring tide at ALPHA
  struct Geval {
    TDateTime t;
    int s, n, verwacht;
  };
  for (const Geval& g : {Geval{spring, 10, 40, 110}, Geval{spring + 7, 10, 40, 140},
                         Geval{spring + 3, 10, 40, 100 + 10 + (30 * 3) / 7},
                         Geval{spring + 3, -10, -40, 100 - 10 + (-30 * 3) / 7},  // truncates toward zero
                         Geval{spring + 3, 0, 0, 100}}) {
    EXPECT_EQ(g.verwacht, loc->HoogteVerschil(g.t, 100, g.s, g.n)) << g.s << "/" << g.n;
  }
}

TEST_F(AfgeleidTest, ExtremenVanEenAfgeleideLocatie) {
  // HWLW: a HW at 02:00/14:00 moves 60 min, a LW at 08:00/20:00 moves 120 min; HW +10,
  // LW -20 cm.
  auto loc = Kies("HWLW");
  ASSERT_EQ(asVanHwLw, loc->Afleidingsoort());
  VerwachtExtreem(T(1, 3), seHW, 110, loc->ExtreemSchuif(TExtreemInfo{T(1, 2), seHW, 100}));
  VerwachtExtreem(T(1, 10), seLW, -120, loc->ExtreemSchuif(TExtreemInfo{T(1, 8), seLW, -100}));

  // 20 minutes after the station's HW, 40 minutes before the location's.
  VerwachtExtreem(T(0, 22), seLW, -120, loc->ExtreemVoor(T(1, 2, 20)));
  VerwachtExtreem(T(1, 3), seHW, 110, loc->ExtreemNa(T(1, 2, 20)));
  // After the station's LW but before the location's.
  VerwachtExtreem(T(1, 3), seHW, 110, loc->ExtreemVoor(T(1, 9)));
  VerwachtExtreem(T(1, 10), seLW, -120, loc->ExtreemNa(T(1, 9)));
  VerwachtExtreem(T(1, 10), seLW, -120, loc->ExtreemNabij(T(1, 9)));
  VerwachtExtreem(T(1, 3), seHW, 110, loc->ExtreemNabij(T(1, 6)));

  struct Geval {
    const char* naam;
    TExtreemInfo (TLocatieInfo::*op)(TDateTime) const;
    TDateTime verwacht;
    TSoortExtreem soort;
    int niveau;
  };
  for (const Geval& g : {Geval{"HwVoor", &TLocatieInfo::HwVoor, T(1, 3), seHW, 110},
                         Geval{"HwNa", &TLocatieInfo::HwNa, T(1, 15), seHW, 110},
                         Geval{"LwVoor", &TLocatieInfo::LwVoor, T(1, 10), seLW, -120},
                         Geval{"LwNa", &TLocatieInfo::LwNa, T(1, 22), seLW, -120}}) {
    SCOPED_TRACE(g.naam);
    VerwachtExtreem(g.verwacht, g.soort, g.niveau, ((*loc).*g.op)(T(1, 12)));
  }
  // The station's HW (02:00) has passed, the location's (03:00) not yet.
  VerwachtExtreem(T(1, 3), seHW, 110, loc->HwNa(T(1, 2, 30)));
  VerwachtExtreem(T(0, 15), seHW, 110, loc->HwVoor(T(1, 2, 30)));
  EXPECT_EQ("0:30h vóór HW", loc->TijdTovHoogwaterStr(T(1, 2, 30)));
  VerwachtExtreem(T(1, 10), seLW, -120, loc->LwNa(T(1, 9)));
  EXPECT_EQ("LW - 1:00", loc->TijdTovLaagwaterStr(T(1, 9)));
  // Within a minute of the location's HW: the HW before / after that one.
  VerwachtExtreem(T(0, 15), seHW, 110, loc->HwVoor(T(1, 3)));
  VerwachtExtreem(T(1, 15), seHW, 110, loc->HwNa(T(1, 3)));
}

TEST_F(AfgeleidTest, NegatiefTijdverschil) {
  // TIJ: LW 10 minutes earlier than the station's. At 07:55 the location's LW (07:50) has
  // passed while the station's (08:00) has not.
  auto loc = Kies("TIJ");
  VerwachtExtreem(T(1, 7, 50), seLW, -100, loc->LwVoor(T(1, 7, 55)));
  VerwachtExtreem(T(1, 19, 50), seLW, -100, loc->LwNa(T(1, 7, 55)));
  EXPECT_EQ("LW + 0:05", loc->TijdTovLaagwaterStr(T(1, 7, 55)));
}

TEST_F(AfgeleidTest, TijdTenOpzichteVanHoogwaterVanDeLocatie) {
  auto loc = Kies("HWLW");
  // Whether HW comes next is decided on the station: at 01:00 the station's HW (02:00)
  // is next, and the location's next HW is at 03:00.
  EXPECT_EQ("2:00h vóór HW", loc->TijdTovHoogwaterStr(T(1, 1)));
  EXPECT_NEAR(-2 * kUur, loc->TijdTovHoogwater(T(1, 1)), kSeconde);
  EXPECT_EQ("2:00h na HW", loc->TijdTovHoogwaterStr(T(1, 5)));
  EXPECT_EQ("LW - 5:00", loc->TijdTovLaagwaterStr(T(1, 5)));
  EXPECT_EQ("LW + 2:00", loc->TijdTovLaagwaterStr(T(1, 12)));
  EXPECT_NEAR(2 * kUur, loc->TijdTovLaagwater(T(1, 12)), kSeconde);
}

TEST_F(AfgeleidTest, NiveauPerAfleidingssoort) {
  auto alpha = Kies("ALPHA");
  auto schuif = Kies("SCHUIF");
  auto hwlw = Kies("HWLW");
  auto niveaus = Kies("NIVEAUS");
  struct Geval {
    TLocatieInfo* loc;
    TDateTime t;
    int verwacht;
    const char* waarom;
  };
  const Geval gevallen[] = {
      {alpha.get(), T(1, 2), 100, "station"},
      {alpha.get(), T(1, 5), 0, "station, half tide"},
      {schuif.get(), T(1, 2, 30), 100, "time shift 30 min"},
      {schuif.get(), T(1, 8, 30), -100, "time shift 30 min"},
      // HWLW: a half cosine between its own extremes, HW 110 at 03:00 and LW -120 at 10:00.
      {hwlw.get(), T(1, 3), 110, "on the location's HW"},
      {hwlw.get(), T(1, 10), -120, "on the location's LW"},
      {hwlw.get(), T(1, 6, 30), -5, "half-way: the mean"},
      {hwlw.get(), T(1, 4, 45), static_cast<int>(std::nearbyint(110 - 230 * (0.5 - 0.5 * std::cos(M_PI * 1.75 / 7)))),
       "a quarter of the way"},
      // NIVEAUS: the station's curve 20 min later at HW, 40 min at LW, HW +10 cm, LW +30 cm:
      // its HW (02:00) at 02:20 with 110, its LW (08:00) at 08:40 with -70.
      {niveaus.get(), T(1, 2, 20), 110, "on the location's HW"},
      {niveaus.get(), T(1, 8, 40), -70, "on the location's LW"},
  };
  for (const Geval& g : gevallen) {
    EXPECT_EQ(g.verwacht, g.loc->Waterstand(g.t, sgAstro)) << g.loc->LocatieID() << " " << Tekst(g.t) << ": " << g.waarom;
  }
  // Between them both differences run along the station's time u: at 05:00 the location
  // is at u with 05:00 = u + 20 min + 20 min x (u - 02:00) / 6 h, and the height difference
  // is 10 + 20 x (0.5 - 0.5 cos(pi (u - 02:00) / 6 h)).
  const double x = (3 * 60 - 20) / (1 + 20.0 / 360);  // minutes from 02:00
  const double verwacht = testloc::AlphaNiveau(T(1, 2) + x * kMinuut) + 10 + 20 * (0.5 - 0.5 * std::cos(M_PI * x / 360));
  EXPECT_NEAR(verwacht, niveaus->Waterstand(T(1, 5), sgAstro), 1.0);
  // The kind of graph given is used and the object's own kind restored.
  hwlw->SetVerhoging(30);
  EXPECT_EQ(110 + 30, hwlw->Waterstand(T(1, 3), sgVerhoogd));
  EXPECT_EQ(sgAstro, hwlw->SoortGrafiek());
  niveaus->SetVerhoging(30);
  EXPECT_EQ(110 + 30, niveaus->Waterstand(T(1, 2, 20), sgVerhoogd));
  EXPECT_EQ(32767, niveaus->Waterstand(T(1, 5), static_cast<TSoortGrafiek>(9)));
}

TEST_F(AfgeleidTest, GeenNiveauBlijftGeenNiveau) {
  // Before the station's data a (negative) height difference must not turn "no level"
  // into a level.
  auto omlaag = Kies("NIVEAUS2");
  ASSERT_EQ(asVanNiveaus, omlaag->Afleidingsoort());
  EXPECT_EQ(32767, omlaag->Waterstand(T(-3, 0), sgAstro));
  EXPECT_FALSE(omlaag->Beschikbaar(T(-3, 0)));
  EXPECT_EQ(100 - 10, omlaag->Waterstand(T(1, 2, 10), sgAstro));  // its HW: 10 min later, -10 cm
  // After the data no level is known for any kind, against either reference.
  for (const char* id : {"ALPHA", "SCHUIF", "HWLW", "NIVEAUS2", "KETEN1"}) {
    auto loc = Kies(id);
    loc->SetVerhoging(25);
    for (bool nap : {true, false}) {
      loc->SetIsNAP(nap);
      for (TSoortGrafiek sg : {sgAstro, sgVerhoogd, sgActueel, sgCombi}) {
        EXPECT_EQ(32767, loc->Waterstand(T(testloc::kDagen + 3, 0), sg)) << id << " " << nap << " " << sg;
        EXPECT_EQ(32767, loc->Waterstand(T(-3, 0), sg)) << id << " " << nap << " " << sg;
      }
    }
  }
}

TEST_F(AfgeleidTest, WaterstandRij) {
  auto schuif = Kies("SCHUIF");
  TWaterstandenRij rij;
  schuif->WaterstandRij(T(1, 0), T(2, 0), 10 * kMinuut, sgAstro, rij);
  ASSERT_EQ(144u, rij.size());
  EXPECT_NEAR(T(1, 23, 50), rij.back().Tijdstip, kSeconde);
  EXPECT_EQ(schuif->Waterstand(T(1, 2, 30), sgAstro), rij[15].Niveau);

  // GetijLater of one hour: at t the level the location has at t - 1 hour.
  TWaterstandenRij later;
  schuif->WaterstandRij(T(1, 0), T(2, 0), 10 * kMinuut, sgAstro, later, static_cast<float>(kUur));
  ASSERT_EQ(144u, later.size());
  EXPECT_NEAR(T(1, 3, 30), later[21].Tijdstip, kSeconde);
  EXPECT_EQ(100, later[21].Niveau);  // its HW at 02:30
  EXPECT_EQ(schuif->Waterstand(T(1, 2, 30), sgAstro), later[21].Niveau);

  // The row is limited to the data; a non-positive interval empties it.
  schuif->WaterstandRij(T(-5, 0), T(0, 1), 10 * kMinuut, sgAstro, rij);
  ASSERT_EQ(6u, rij.size());
  EXPECT_NEAR(T(0, 0), rij.front().Tijdstip, kSeconde);
  schuif->WaterstandRij(T(1, 0), T(2, 0), 0, sgAstro, rij);
  EXPECT_TRUE(rij.empty());
  schuif->WaterstandRij(T(2, 0), T(1, 0), 10 * kMinuut, sgAstro, rij);
  EXPECT_TRUE(rij.empty());
}

TEST_F(AfgeleidTest, MatchWaterLevel) {
  auto alpha = Kies("ALPHA");
  auto schuif = Kies("SCHUIF");
  auto verwacht = [](std::initializer_list<TDateTime> tijden, const TArrayOfDateTime& kreeg) {
    ASSERT_EQ(tijden.size(), kreeg.size());
    size_t i = 0;
    for (TDateTime t : tijden) {
      EXPECT_NEAR(t, kreeg[i], kSeconde) << Tekst(kreeg[i]);
      ++i;
    }
  };
  // The last minute on the old side of each crossing of 0 cm: falling through 0 just
  // after 05:00, rising through it at 11:00 (10:59 still below).
  verwacht({T(1, 5), T(1, 10, 59), T(1, 17), T(1, 22, 59)},
           alpha->MatchWaterLevel(T(1, 0), T(2, 0), 0, sgAstro));
  verwacht({T(1, 5, 30), T(1, 11, 29), T(1, 17, 30), T(1, 23, 29)},
           schuif->MatchWaterLevel(T(1, 0), T(2, 0), 0, sgAstro));
  // GetijLater moves the crossings by the same amount, in the graph's time.
  verwacht({T(1, 0, 29), T(1, 6, 30), T(1, 12, 29), T(1, 18, 30)},
           schuif->MatchWaterLevel(T(1, 0), T(2, 0), 0, sgAstro, static_cast<float>(kUur)));
  // Never reached: nothing.
  EXPECT_TRUE(alpha->MatchWaterLevel(T(1, 0), T(2, 0), 500, sgAstro).empty());
  EXPECT_TRUE(alpha->MatchWaterLevel(T(1, 0), T(2, 0), -500, sgAstro).empty());
}

TEST_F(AfgeleidTest, StationOperatiesGevenDeStationWaarden) {
  // A station location: the location's operations answer as the station's.
  auto alpha = Kies("ALPHA");
  VerwachtExtreem(T(1, 2), seHW, 100, alpha->ExtreemVoor(T(1, 3)));
  VerwachtExtreem(T(1, 8), seLW, -100, alpha->ExtreemNa(T(1, 3)));
  VerwachtExtreem(T(1, 14), seHW, 100, alpha->HwNa(T(1, 3)));
  VerwachtExtreem(T(1, 8), seLW, -100, alpha->LwVoor(T(1, 12)));
  EXPECT_EQ(alpha->TGetijdestation::TijdTovHoogwaterStr(T(1, 5)), alpha->TijdTovHoogwaterStr(T(1, 5)));
}

}  // namespace
}  // namespace kelvaro
