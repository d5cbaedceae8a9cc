// Derived curves against their own HW/LW table on the fixture's cosine tides: every
// derivation kind and a two-link chain of each mix; the time relative to HW and LW at,
// just before and just after station and location extremes; the edges of the data
// (the combined kind at the end of the actual series, the extremes after the last actual
// one).
//
// Station ALPHA: HW +100 at 02:00 and 14:00, LW -100 at 08:00 and 20:00 (UTC).
#include <gtest/gtest.h>

#include <cmath>

#include "model/obj_LocatieInfo.h"
#include "model/support_kromme_tabel.h"
#include "texts/svc_MultiLangText.h"
#include "support_locations_fixture.h"

namespace kelvaro {
namespace {

using testloc::Begin;

TDateTime T(int dag, int uur, int minuut = 0) { return Begin() + dag + uur / 24.0 + minuut / 1440.0; }

// Links to ALPHA of each kind, and for each kind a location on each link. Minutes later
// and cm higher: HW 2-14, HW 8-20, LW 2-14, LW 8-20; HW spring, neap; LW spring, neap.
struct TVerschillen {
  const char* afleiding;
  int t[4];
  int h[4];
};
const TVerschillen kSchakel[] = {
    {"TijdSchuif", {20, 20, 50, 50}, {0, 0, 0, 0}},
    {"Van HwLW", {30, 10, 60, 40}, {15, 5, -10, -20}},
    {"Van niveaus", {-20, -10, 40, 50}, {20, 10, 30, 20}},
};
const TVerschillen kLocatie[] = {
    {"TijdSchuif", {10, 10, -5, -5}, {0, 0, 0, 0}},
    {"Van HwLW", {15, 25, 5, -5}, {5, 0, -5, 0}},
    {"Van niveaus", {10, 20, 30, 40}, {8, 8, -12, -6}},
};
const char* const kCode[] = {"S", "H", "N"};

std::string Regels(const TVerschillen& v) {
  const auto s = [](int x) { return std::to_string(x); };
  std::string r = std::string("Afleiding=") + v.afleiding + "\n";
  if (std::string(v.afleiding) == "TijdSchuif") return r + "HW later=" + s(v.t[0]) + "\nLW later=" + s(v.t[2]) + "\n";
  return r + "HW later 2-14=" + s(v.t[0]) + "\nHW later 8-20=" + s(v.t[1]) + "\nLW later 2-14=" + s(v.t[2]) +
         "\nLW later 8-20=" + s(v.t[3]) + "\nHW spring hoger=" + s(v.h[0]) + "\nHW doodtij hoger=" + s(v.h[1]) +
         "\nLW spring hoger=" + s(v.h[2]) + "\nLW doodtij hoger=" + s(v.h[3]) + "\n";
}

class AfgeleideKrommeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.SchrijfStandaard();
    std::string sub = "[ID]\nFileType=Sublocaties\n"
                      "[HWLW]\nNaam=HwLw\nLat=53.2\nLon=5.2\nReflocatie=ALPHA\nAfleiding=Van HwLW\n"
                      "HW later 2-14=60\nHW later 8-20=0\nLW later 2-14=0\nLW later 8-20=120\n"
                      "HW spring hoger=10\nHW doodtij hoger=10\nLW spring hoger=-20\nLW doodtij hoger=-20\n"
                      "[TIJ]\nNaam=Tij\nLat=57.0\nLon=9.0\nReflocatie=ALPHA\nAfleiding=Van HwLW\n"
                      "HW later 2-14=10\nHW later 8-20=15\nLW later 2-14=-10\nLW later 8-20=-10\n"
                      "[BSCHUIF]\nNaam=B schuif\nLat=52.1\nLon=4.1\nReflocatie=BETA\nAfleiding=TijdSchuif\n"
                      "HW later=25\nLW later=35\n";
    for (int k = 0; k < 3; ++k) {
      sub += std::string("[L") + kCode[k] + "]\nNaam=Schakel " + kCode[k] + "\nLat=53.0\nLon=5.0\nReflocatie=ALPHA\n" +
             Regels(kSchakel[k]);
      for (int l = 0; l < 3; ++l)
        sub += std::string("[") + kCode[l] + kCode[k] + "]\nNaam=Keten " + kCode[l] + kCode[k] +
               "\nLat=53.0\nLon=5.0\nReflocatie=L" + kCode[k] + "\n" + Regels(kLocatie[l]);
    }
    omgeving.SchrijfTekst("Sublocaties.kvi", sub);
    // A shallow without a derivation of its own at a "Van niveaus" location.
    omgeving.SchrijfTekst("Ondieptes.kvi",
                          "[ID]\nFileType=Ondieptes\n[ONDN]\nNaam=Ondiep N\nLat=53.0\nLon=5.0\nReflocatie=LN\nDiepte=-100\n");
  }
  void TearDown() override { ZetTaalIndexVoorTest(kTaalEN); }

  std::unique_ptr<TLocatieInfo> Kies(const std::string& id, TSoortGrafiek sg = sgAstro) {
    auto loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetIsNAP(true);
    loc->SetLocatieID(id);
    loc->SetSoortGrafiek(sg);
    return loc;
  }

  testloc::TLocatieOmgeving omgeving;
};

TEST_F(AfgeleideKrommeTest, KrommeDoorDeEigenHwEnLwPerSoortEnKeten) {
  const TAfleidingSoort soorten[] = {asTijdSchuif, asVanHwLw, asVanNiveaus};
  struct Geval {
    std::string id;
    TAfleidingSoort soort;
    double tijLater;  // minutes: the mean of the chain's four differences
  };
  std::vector<Geval> gevallen;
  auto gemiddeld = [](const TVerschillen& v) { return (v.t[0] + v.t[1] + v.t[2] + v.t[3]) / 4.0; };
  for (int k = 0; k < 3; ++k) {
    gevallen.push_back({std::string("L") + kCode[k], soorten[k], gemiddeld(kSchakel[k])});
    for (int l = 0; l < 3; ++l)
      gevallen.push_back({std::string(kCode[l]) + kCode[k], soorten[l], gemiddeld(kSchakel[k]) + gemiddeld(kLocatie[l])});
  }
  gevallen.push_back({"ONDN", asVanNiveaus, gemiddeld(kSchakel[2])});
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.id);
    auto loc = Kies(g.id);
    ASSERT_EQ(g.soort, loc->Afleidingsoort());
    EXPECT_NEAR(g.tijLater * kMinuut, loc->TijLater(), 1e-9);
    const testkromme::TUitkomst u = testkromme::ControleerLocatie(*loc, T(1, 0), T(testloc::kDagen - 2, 0));
    EXPECT_GE(u.extremen, 2 * 2 * (testloc::kDagen - 3));
  }
}

TEST_F(AfgeleideKrommeTest, TijdTovHwEnLwOpEnRondExtremen) {
  auto alpha = Kies("ALPHA");
  auto hwlw = Kies("HWLW");  // HW 60 min later (03:00), LW 120 min later (10:00)
  auto tij = Kies("TIJ");    // LW 10 min earlier (07:50)
  struct Geval {
    TLocatieInfo* loc;
    TDateTime t;
    const char* hw;
    const char* lw;
  };
  const Geval gevallen[] = {
      // Station HW and LW.
      {alpha.get(), T(1, 1, 59), "0:01h vóór HW", "LW + 5:59"},
      {alpha.get(), T(1, 2), "0:00h na HW", "LW - 6:00"},
      {alpha.get(), T(1, 2, 1), "0:01h na HW", "LW - 5:59"},
      {alpha.get(), T(1, 7, 59), "5:59h na HW", "LW - 0:01"},
      {alpha.get(), T(1, 8), "6:00h vóór HW", "LW + 0:00"},
      {alpha.get(), T(1, 8, 1), "5:59h vóór HW", "LW + 0:01"},
      // A derived location at the station's extremes and at its own.
      {hwlw.get(), T(1, 2), "1:00h vóór HW", "LW + 4:00"},
      {hwlw.get(), T(1, 8), "5:00h na HW", "LW - 2:00"},
      {hwlw.get(), T(1, 2, 59), "0:01h vóór HW", "LW + 4:59"},
      {hwlw.get(), T(1, 3), "0:00h na HW", "LW - 7:00"},
      {hwlw.get(), T(1, 3, 1), "0:01h na HW", "LW - 6:59"},
      {hwlw.get(), T(1, 9, 59), "6:59h na HW", "LW - 0:01"},
      {hwlw.get(), T(1, 10), "5:00h vóór HW", "LW + 0:00"},
      {hwlw.get(), T(1, 10, 1), "4:59h vóór HW", "LW + 0:01"},
      {tij.get(), T(1, 8), "6:10h vóór HW", "LW + 0:10"},
      {tij.get(), T(1, 7, 50), "6:20h vóór HW", "LW + 0:00"},
  };
  for (const Geval& g : gevallen) {
    const std::string waar = g.loc->LocatieID() + " " + FormatDatumTijd("dd hh:nn", g.t);
    EXPECT_EQ(g.hw, g.loc->TijdTovHoogwaterStr(g.t)) << waar;
    EXPECT_EQ(g.lw, g.loc->TijdTovLaagwaterStr(g.t)) << waar;
  }
  EXPECT_NEAR(0, alpha->TijdTovHoogwater(T(1, 2)), kSeconde);
  EXPECT_NEAR(0, hwlw->TijdTovHoogwater(T(1, 3)), kSeconde);
  EXPECT_NEAR(-kUur, hwlw->TijdTovHoogwater(T(1, 2)), kSeconde);
  EXPECT_NEAR(0, hwlw->TijdTovLaagwater(T(1, 10)), kSeconde);
  // The location's next and last HW/LW when the instant is a station extreme.
  EXPECT_NEAR(T(1, 3), hwlw->HwNa(T(1, 2)).Tijdstip, kSeconde);
  EXPECT_NEAR(T(0, 15), hwlw->HwVoor(T(1, 2)).Tijdstip, kSeconde);
  EXPECT_NEAR(T(1, 10), hwlw->LwNa(T(1, 8)).Tijdstip, kSeconde);
  EXPECT_NEAR(T(0, 22), hwlw->LwVoor(T(1, 8)).Tijdstip, kSeconde);
  EXPECT_NEAR(T(1, 7, 50), tij->LwVoor(T(1, 8)).Tijdstip, kSeconde);
  EXPECT_NEAR(T(1, 19, 50), tij->LwNa(T(1, 8)).Tijdstip, kSeconde);
  // The range of the half tide that an extreme starts.
  EXPECT_EQ(200, alpha->Verval(T(1, 2)));
}

// The data run from day 0 00:00 to day 10 00:00; ALPHA's extremes from its HW of day 0
// 02:00 to its LW of day 9 20:00, HWLW's (HW 60 min later at 02:00, LW 120 min later at
// 20:00) from 03:00 to 22:00. Outside its own extremes a location's tide state is unknown:
// no time relative to HW or LW; the range (the station's) needs the station's extremes.
TEST_F(AfgeleideKrommeTest, TijStandAlleenTussenDeEigenExtremen) {
  auto alpha = Kies("ALPHA");
  auto hwlw = Kies("HWLW");
  const int laatste = testloc::kDagen - 1;
  struct Geval {
    TLocatieInfo* loc;
    TDateTime t;
    const char* hw;  // "" unknown
    const char* lw;
    int verval;
  };
  const Geval gevallen[] = {
      {alpha.get(), T(0, 1), "", "", 32767},
      {alpha.get(), T(0, 2), "0:00h na HW", "LW - 6:00", 200},
      {alpha.get(), T(laatste, 19), "5:00h na HW", "LW - 1:00", 200},
      {alpha.get(), T(laatste, 20), "", "", 32767},
      {alpha.get(), T(laatste, 23, 50), "", "", 32767},
      {hwlw.get(), T(0, 2, 30), "", "", 200},
      {hwlw.get(), T(0, 3, 30), "0:30h na HW", "LW - 6:30", 200},
      {hwlw.get(), T(laatste, 21), "6:00h na HW", "LW - 1:00", 32767},
      {hwlw.get(), T(laatste, 22, 30), "", "", 32767},
  };
  for (const Geval& g : gevallen) {
    const std::string waar = g.loc->LocatieID() + " " + FormatDatumTijd("dd hh:nn", g.t);
    EXPECT_EQ(*g.hw != 0, g.loc->TijBekend(g.t)) << waar;
    EXPECT_EQ(g.hw, g.loc->TijdTovHoogwaterStr(g.t)) << waar;
    EXPECT_EQ(g.lw, g.loc->TijdTovLaagwaterStr(g.t)) << waar;
    EXPECT_EQ(g.verval, g.loc->Verval(g.t)) << waar;
    EXPECT_EQ(g.verval == 32767, g.loc->RelVervalStr(g.t).empty()) << waar;
  }
}

TEST_F(AfgeleideKrommeTest, GecombineerdAanHetEindVanDeActueleReeks) {
  // BETA's actual levels (astronomical + 20 cm) run from day 2 to day 4.
  auto beta = Kies("BETA", sgCombi);
  const TDateTime eind = beta->ActueleStanden().EindTijd();
  ASSERT_NEAR(T(4, 0, 10), eind, kSeconde);  // one interval past the last sample
  EXPECT_NE(32767, beta->Waterstand(eind, sgCombi));
  EXPECT_EQ(beta->Waterstand(eind, sgAstro), beta->Waterstand(eind, sgCombi));
  EXPECT_EQ(beta->Waterstand(eind, sgAstro), beta->Waterstand(eind, sgActueel));
  EXPECT_NEAR(beta->Waterstand(T(4, 0), sgAstro) + 20, beta->Waterstand(T(4, 0), sgCombi), 1);
}

TEST_F(AfgeleideKrommeTest, ExtremenNaHetLaatsteActueleGaanDoor) {
  for (const char* id : {"BETA", "BSCHUIF"}) {
    SCOPED_TRACE(id);
    auto loc = Kies(id, sgCombi);
    std::vector<TExtreemInfo> lijst;
    for (TDateTime t = T(1, 0); lijst.size() < 40;) {
      const TExtreemInfo e = loc->ExtreemNa(t);
      ASSERT_GT(e.Tijdstip, t) << FormatDatumTijd("dd hh:nn", t);
      if (e.Tijdstip > T(7, 0)) break;
      lijst.push_back(e);
      t = e.Tijdstip;
    }
    // About four a day, alternating, through the end of the actual data (day 4) to day 7.
    ASSERT_GE(lijst.size(), 22u);
    EXPECT_GT(lijst.back().Tijdstip, T(6, 12));
    for (size_t i = 1; i < lijst.size(); ++i) {
      EXPECT_NE(lijst[i - 1].SoortExtreem, lijst[i].SoortExtreem) << FormatDatumTijd("dd hh:nn", lijst[i].Tijdstip);
      EXPECT_GT(lijst[i].Tijdstip - lijst[i - 1].Tijdstip, 4 * kUur);
    }
    // Between the last actual extreme and the next astronomical one.
    const TExtreemInfo laatste = loc->ActueleExtrema().Extrema().back();
    for (int m = 1; m <= 7 * 60; m += 29) {
      const TDateTime t = laatste.Tijdstip + m * kMinuut;
      EXPECT_GT(loc->ExtreemNa(t).Tijdstip, t);
      EXPECT_LT(loc->ExtreemVoor(t).Tijdstip, t);
    }
  }
}

}  // namespace
}  // namespace kelvaro
