// The tide table's rows on fixture stations with known cosine tides: data that begins
// with an LW and ends with an HW, surge and chart datum, actual extremes for the combined
// kind (looked up at the station's instant, then shifted), the row for a centre and the
// extreme for a clicked cell, and a location without extremes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/svc_utilities.h"
#include "graphs/obj_TidalStringGrid.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

constexpr double kUur = 1.0 / 24;

// DELTA: LW -80 at 02:00 and 14:00, HW +120 at 08:00 and 20:00 UTC: its data begins with an
// LW and ends with an HW. BETA5: BETA's tide 5 hours later (BETA has actual levels, +20 cm,
// on days 2 to 4).
double DeltaNiveau(TDateTime t) { return 20.0 - 100.0 * std::cos(2 * M_PI * (t - testloc::Begin() - 2 * kUur) / 0.5); }

struct Omgeving : testloc::TLocatieOmgeving {
  Omgeving() {
    SchrijfStandaard();
    SchrijfStation("DELTA", DeltaNiveau);
    SchrijfTekst("Stations.kvi",
                 "[ID]\nFileType=Stations\n"
                 "[EEMSHVN]\nNaam=Eemshaven\nLat=53.45\nLon=6.83\nAltRef=-200\nAltRefNaam=LAT\n"
                 "[ALPHA]\nNaam=Alpha\nLat=53.0\nLon=5.0\nAltRef=-150\nAltRefNaam=LAT\n"
                 "[BETA]\nNaam=Beta\nLat=52.0\nLon=4.0\nAltRef=-120\nAltRefNaam=SKN-Beta\nActuals=ja\n"
                 "[DELTA]\nNaam=Delta\nLat=52.5\nLon=4.5\nAltRef=-100\nAltRefNaam=LAT\n");
    SchrijfTekst("Sublocaties.kvi",
                 "[ID]\nFileType=Sublocaties\n"
                 "[BETA5]\nNaam=Beta vijf\nLat=52.1\nLon=4.1\nAfleiding=TijdSchuif\nReflocatie=BETA\n"
                 "HW later=300\nLW later=300\n");
  }
};

class TideTable : public ::testing::Test {
 protected:
  void SetUp() override { ZetTaalIndexVoorTest(kTaalEN); }
  TLocatieInfo& Loc(const std::string& id, bool nap = true) {
    loc.SetLocatieID(id);
    loc.SetIsNAP(nap);
    return loc;
  }
  Omgeving omgeving;
  TLocatieInfo loc{false, true};
  TGrafiekKeuzes keuzes{sgAstro};
  TGrafiekStijl stijl;
};

TEST_F(TideTable, StationBeginningWithAnHw) {
  TTidalStringGrid t;
  t.FillInitial(Loc("ALPHA"), keuzes, stijl);
  ASSERT_EQ(t.AantalRijen(), 2 * testloc::kDagen);
  EXPECT_TRUE(t.RowTimeStartsOnHW());
  EXPECT_EQ(t.RowTime().size(), 4u * testloc::kDagen);
  const auto& r0 = t.Rijen()[0];
  EXPECT_NEAR(r0.TijdHW, testloc::Begin() + 2 * kUur, 1e-6);
  EXPECT_NEAR(r0.TijdLW, testloc::Begin() + 8 * kUur, 1e-6);
  // Monday 4 January 2027, 03:00 and 09:00 local (UTC+1).
  EXPECT_EQ(t.CelTekst(0, colTijdHw), "Mon 4/1 03:00");
  EXPECT_EQ(t.CelTekst(0, colLevelHw), "+100");
  EXPECT_EQ(t.CelTekst(0, colTijdLw), "Mon 4/1 09:00");
  EXPECT_EQ(t.CelTekst(0, colLevelLw), "-100");
  EXPECT_EQ(t.CelKleur(0, colLevelHw), stijl.AstroGraphColor);

  // Clicking the LW time of row 3 centres on extreme 7; the HW cells on the row's HW.
  TDateTime m = 0;
  ASSERT_TRUE(t.ExtreemBijCel(3, colTijdLw, m));
  EXPECT_EQ(m, t.RowTime()[7]);
  ASSERT_TRUE(t.ExtreemBijCel(3, colLevelHw, m));
  EXPECT_EQ(m, t.RowTime()[6]);

  // The row for a centre: the row holding the last extreme at or before it; clamped at
  // both ends of the data.
  EXPECT_EQ(t.RijVoor(testloc::Begin() + 1 + 9 * kUur), 2);   // after the LW of day 1's first row
  EXPECT_EQ(t.RijVoor(testloc::Begin() + 1 + 14 * kUur), 3);  // on an HW
  EXPECT_EQ(t.RijVoor(testloc::Begin() - 5), 0);
  EXPECT_EQ(t.RijVoor(testloc::Begin() + 400), t.AantalRijen() - 1);

  // Cells outside the table: nothing, and no extreme.
  for (auto [rij, kolom] : {std::pair{-1, 0}, {t.AantalRijen(), 0}, {0, -1}, {0, 4}}) {
    EXPECT_EQ(t.CelTekst(rij, kolom), "");
    EXPECT_FALSE(t.ExtreemBijCel(rij, kolom, m));
  }
}

TEST_F(TideTable, DataBeginningWithAnLwAndEndingWithAnHw) {
  TTidalStringGrid t;
  t.FillInitial(Loc("DELTA"), keuzes, stijl);
  EXPECT_FALSE(t.RowTimeStartsOnHW());
  ASSERT_EQ(t.AantalRijen(), 2 * testloc::kDagen + 1);
  // Row 0: an empty HW and the first LW.
  EXPECT_EQ(t.CelTekst(0, colTijdHw), "");
  EXPECT_EQ(t.CelTekst(0, colLevelHw), "");
  EXPECT_EQ(t.CelTekst(0, colTijdLw), "Mon 4/1 03:00");
  EXPECT_EQ(t.CelTekst(0, colLevelLw), "-80");
  TDateTime m = 0;
  ASSERT_TRUE(t.ExtreemBijCel(0, colTijdHw, m));  // the empty HW centres on the first LW
  EXPECT_EQ(m, t.RowTime()[0]);
  // The last row: only the HW.
  const int laatste = t.AantalRijen() - 1;
  EXPECT_EQ(t.CelTekst(laatste, colLevelHw), "+120");
  EXPECT_EQ(t.CelTekst(laatste, colTijdLw), "");
  EXPECT_EQ(t.CelTekst(laatste, colLevelLw), "");
  ASSERT_TRUE(t.ExtreemBijCel(laatste, colLevelLw, m));
  EXPECT_EQ(m, t.RowTime().back());
  EXPECT_EQ(t.RijVoor(t.RowTime().back() + 3), laatste);
  EXPECT_EQ(t.RijVoor(t.RowTime()[0] + kUur), 0);
}

TEST_F(TideTable, SurgeAndChartDatum) {
  keuzes = TGrafiekKeuzes{sgVerhoogd, 30};
  TTidalStringGrid t;
  t.FillInitial(Loc("ALPHA", /*nap=*/false), keuzes, stijl);  // LAT = NAP − 150
  ASSERT_GT(t.AantalRijen(), 0);
  EXPECT_EQ(t.CelTekst(0, colLevelHw), "+280");  // 100 + 30 + 150
  EXPECT_EQ(t.CelTekst(0, colLevelLw), "+80");   // −100 + 30 + 150
  EXPECT_EQ(t.CelKleur(0, colLevelHw), stijl.VerhogingGraphColor);
  // The kind "raised" without surge: astronomical levels in the astronomical colour.
  keuzes.IngesteldeVerhoging = 0;
  t.FillInitial(loc, keuzes, stijl);
  EXPECT_EQ(t.CelTekst(0, colLevelHw), "+250");
  EXPECT_EQ(t.CelKleur(0, colLevelHw), stijl.AstroGraphColor);
}

TEST_F(TideTable, CombinedKindTakesActualExtremesAtTheStationsInstant) {
  for (TSoortGrafiek sg : {sgActueel, sgCombi}) {
    for (const char* id : {"BETA", "BETA5"}) {
      SCOPED_TRACE(std::string(id) + " " + std::to_string(sg));
      TTidalStringGrid t;
      t.FillInitial(Loc(id), TGrafiekKeuzes{sg}, stijl);
      const double schuif = std::string(id) == "BETA5" ? 5 * kUur : 0;
      int actueel = 0, astro = 0;
      for (int r = 0; r < t.AantalRijen(); ++r) {
        const auto& rij = t.Rijen()[r];
        const TDateTime station = rij.TijdHW - schuif;  // BETA: HW 03:00, +160; actual +20
        const bool inActueel = station > testloc::Begin() + 2 && station < testloc::Begin() + 4;
        if (inActueel) {
          ++actueel;
          EXPECT_EQ(rij.NivoHW, 180) << r;
          EXPECT_EQ(rij.KleurHW, stijl.ActualsGraphColor) << r;
        } else {
          ++astro;
          EXPECT_EQ(rij.NivoHW, 160) << r;
          EXPECT_EQ(rij.KleurHW, stijl.AstroGraphColor) << r;
        }
        EXPECT_NEAR(std::fmod(rij.TijdHW - testloc::Begin() + 1e-9, 0.5), 3 * kUur + schuif, 2.0 / 1440) << r;
      }
      EXPECT_EQ(actueel, 4);
      EXPECT_GT(astro, 0);
    }
  }
  // The astronomical kind ignores the actual extremes.
  TTidalStringGrid t;
  t.FillInitial(Loc("BETA"), TGrafiekKeuzes{sgAstro}, stijl);
  for (const auto& rij : t.Rijen()) EXPECT_EQ(rij.NivoHW, 160);
}

TEST_F(TideTable, NoExtremesNoLocation) {
  TTidalStringGrid t;
  Loc("ALPHA").AstroExtrema().SetExtrema({});
  t.FillInitial(loc, keuzes, stijl);
  EXPECT_EQ(t.AantalRijen(), 0);
  EXPECT_EQ(t.RijVoor(testloc::Begin() + 3), -1);
  TDateTime m = 0;
  EXPECT_FALSE(t.ExtreemBijCel(0, 0, m));
  TLocatieInfo leeg(false, true);
  t.FillInitial(leeg, keuzes, stijl);
  EXPECT_EQ(t.AantalRijen(), 0);
}

}  // namespace
}  // namespace kelvaro
