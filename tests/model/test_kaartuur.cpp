// The current chart for an instant: chart hour, the HW it counts from, and the caption and
// label texts in three languages. Expected hours and chart instants are worked out by hand
// from the HW times below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/datetime.h"
#include "model/stroomkaart_uur.h"

namespace kelvaro {
namespace {

constexpr double kMin = 1.0 / 1440.0;
constexpr double kUur = 1.0 / 24.0;
// 1 March 2027 (CET, UTC+1 in Amsterdam): HW 12:00Z, LW 18:15Z, HW 00:30Z (12 h 30 later),
// LW 06:40Z, then a gap of a day in the data, HW 2 March 20:00Z, and a last LW.
const TDateTime kHw1 = EncodeDate(2027, 3, 1) + 0.5;
const TDateTime kHw2 = kHw1 + 750 * kMin;
const TDateTime kHw3 = kHw2 + 1170 * kMin;

std::vector<TExtreemInfo> Lijst() {
  return {{kHw1 - 370 * kMin, seLW, -150}, {kHw1, seHW, 200},        {kHw1 + 375 * kMin, seLW, -150},
          {kHw2, seHW, 210},               {kHw2 + 370 * kMin, seLW, -140}, {kHw3, seHW, 190},
          {kHw3 + 380 * kMin, seLW, -130}};
}

class KaartUur : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("TZ", "Europe/Amsterdam", 1);
    ::tzset();
  }
};

TEST_F(KaartUur, HourAndHwOfTheChart) {
  struct Geval {
    const char* naam;
    TDateTime t;
    bool heeftHW;
    int uur;
    TDateTime hw;
  } gevallen[] = {
      {"2 h 29 before HW", kHw2 - 149 * kMin, true, -2, kHw2},
      {"2 h 31 before HW", kHw2 - 151 * kMin, true, -3, kHw2},
      {"2 h 30 before HW: the even one", kHw2 - 150 * kMin, true, -2, kHw2},
      {"5 h 50 before HW", kHw2 - 350 * kMin, true, -6, kHw2},
      {"6 h 40 before HW, 5 h 50 after the previous", kHw2 - 400 * kMin, true, 6, kHw1},
      {"exactly at HW", kHw2, true, 0, kHw2},
      {"a minute after HW", kHw2 + kMin, true, 0, kHw2},
      {"a LW between is no HW", kHw1 + 375 * kMin, true, -6, kHw2},
      {"in the gap: capped at +6 of the previous", kHw2 + 600 * kMin, true, 6, kHw2},
      {"no HW before: 6 h 40 before the first is -6", kHw1 - 400 * kMin, true, -6, kHw1},
      {"no HW before: 6 h 20 before the first", kHw1 - 380 * kMin, true, -6, kHw1},
      {"no HW before: 9 h before the first", kHw1 - 9 * kUur, false, 0, 0},
      {"no HW after the last", kHw3 + 30 * kMin, false, 0, 0},
      {"far after the data", kHw3 + 400, false, 0, 0},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    const TKaartUur k = BepaalKaartUur(Lijst(), g.t);
    EXPECT_EQ(k.HeeftHW, g.heeftHW);
    EXPECT_EQ(k.Uur, g.uur);
    if (!g.heeftHW) continue;
    EXPECT_DOUBLE_EQ(k.HW, g.hw);
    EXPECT_NEAR(k.KaartTijd, g.hw + g.uur * kUur, 1e-9);
  }
  EXPECT_FALSE(BepaalKaartUur({}, kHw1).HeeftHW);
  EXPECT_FALSE(BepaalKaartUur(Lijst(), std::nan("")).HeeftHW);
}

TEST_F(KaartUur, CaptionAndLabelInEachLanguage) {
  const TKaartUur voor = BepaalKaartUur(Lijst(), kHw2 - 149 * kMin);  // -2: chart at 22:30Z = 23:30 CET
  const TKaartUur na = BepaalKaartUur(Lijst(), kHw1 + 55 * kMin);     // +1: chart at 13:00Z = 14:00 CET
  const TKaartUur hw = BepaalKaartUur(Lijst(), kHw1 + 10 * kMin);     // 0
  const TKaartUur geen = BepaalKaartUur(Lijst(), kHw3 + 30 * kMin);
  struct Geval {
    const TKaartUur& k;
    int taal;
    const char* onderschrift;
    const char* label;
  } gevallen[] = {
      {voor, 0, "2 uur voor HW Harlingen", "2 uur voor HW Harlingen  (23:30 uur)"},
      {voor, 1, "2 hours before HW Harlingen", "2 hours before HW Harlingen  (23:30)"},
      {voor, 2, "2 Stunden vor HW Harlingen", "2 Stunden vor HW Harlingen  (23:30 Uhr)"},
      {na, 0, "1 uur na HW Harlingen", "1 uur na HW Harlingen  (14:00 uur)"},
      {na, 2, "1 Stunde nach HW Harlingen", "1 Stunde nach HW Harlingen  (14:00 Uhr)"},
      {hw, 0, " HW Harlingen", " HW Harlingen  (13:00 uur)"},
      // Without a HW there is no chart time to show.
      {geen, 0, "Geen HW bekend voor Harlingen", "Geen HW bekend voor Harlingen"},
      {geen, 1, "No HW known for Harlingen", "No HW known for Harlingen"},
      {geen, 2, "Kein HW bekannt für Harlingen", "Kein HW bekannt für Harlingen"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.label);
    EXPECT_EQ(KaartOnderschrift(g.k, "Harlingen", g.taal), g.onderschrift);
    EXPECT_EQ(KaartLabel(g.k, "Harlingen", g.taal), g.label);
  }
  EXPECT_EQ(KaartUurTekst(6, 0), "6 uur na");
  EXPECT_EQ(KaartUurTekst(-6, 1), "6 hours before");
  EXPECT_EQ(KaartUurTekst(-1, 1), "1 hour before");
}

}  // namespace
}  // namespace kelvaro
