/*
 * Checks conversions between UTC and Amsterdam local time, the registered clock, and the parsing
 * of ISO 8601 text into UTC. Every test pins TZ to Europe/Amsterdam and calls tzset so the zone is
 * in effect. The registered clock is reset before and after each test so one test's clock cannot
 * reach another. T builds a TDateTime from date, hour and minute. OpDeMinuut compares two
 * TDateTime values within a tenth of a second and prints both on failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"

using namespace kelvaro;

namespace {
class Tijden : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "Europe/Amsterdam", 1);
    ::tzset();
    // nullptr restores the default clock, which follows the system time.
    Platform::SetClock(nullptr);
  }
  void TearDown() override { Platform::SetClock(nullptr); }
};

TDateTime T(int j, int m, int d, int u, int n) { return EncodeDate(j, m, d) + EncodeTime(u, n); }

::testing::AssertionResult OpDeMinuut(TDateTime a, TDateTime b) {
  // A tenth of a second absorbs rounding in the day fractions while still telling neighbouring
  // minutes apart.
  if (std::abs(a - b) < kSeconde / 10) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << FormatDatumTijd("dd-mm-yyyy hh:nn:ss", a) << " != "
                                       << FormatDatumTijd("dd-mm-yyyy hh:nn:ss", b);
}
}  // namespace

TEST_F(Tijden, UtcToLocalAndBack) {
  struct Geval {
    TDateTime lokaal, utc;
  } gevallen[] = {
      {T(2027, 1, 15, 13, 0), T(2027, 1, 15, 12, 0)},
      {T(2027, 7, 1, 14, 0), T(2027, 7, 1, 12, 0)},
      {T(2027, 3, 28, 1, 59), T(2027, 3, 28, 0, 59)},
      {T(2027, 3, 28, 3, 0), T(2027, 3, 28, 1, 0)},     // first minute of summer time
      {T(2027, 10, 31, 1, 59), T(2027, 10, 30, 23, 59)},
      {T(2027, 10, 31, 3, 0), T(2027, 10, 31, 2, 0)},
  };
  // Both directions are checked: January is UTC+1, July is UTC+2, and the March and October cases
  // lie just before and after each switch.
  for (const auto& g : gevallen) {
    EXPECT_TRUE(OpDeMinuut(LokaalNaarUtc(g.lokaal), g.utc));
    EXPECT_TRUE(OpDeMinuut(UtcNaarLokaal(g.utc), g.lokaal));
  }
}

TEST_F(Tijden, SkippedLocalHourTakesTheOffsetOfAnHourLaterAndAddsTheHour) {
  // 02:30 does not exist on 28-3-2027 in Amsterdam: it gives the UTC time of 03:30 local.
  EXPECT_TRUE(OpDeMinuut(LokaalNaarUtc(T(2027, 3, 28, 2, 30)), T(2027, 3, 28, 1, 30)));
  // Going back gives 03:30, an hour after the input, because the skipped hour has no local form.
  EXPECT_TRUE(OpDeMinuut(UtcNaarLokaal(LokaalNaarUtc(T(2027, 3, 28, 2, 30))), T(2027, 3, 28, 3, 30)));
  // The skipped hour's first minute, 02:00, likewise gives 01:00 UTC.
  EXPECT_TRUE(OpDeMinuut(LokaalNaarUtc(T(2027, 3, 28, 2, 0)), T(2027, 3, 28, 1, 0)));
}

TEST_F(Tijden, TwiceOccurringLocalHourIsStandardTime) {
  EXPECT_TRUE(OpDeMinuut(LokaalNaarUtc(T(2027, 10, 31, 2, 30)), T(2027, 10, 31, 1, 30)));
}

TEST_F(Tijden, RoundTripOverAWholeYear) {
  // Seven-minute steps over the whole of 2027 pass through both switch days at many different
  // minutes.
  for (TDateTime u = T(2027, 1, 1, 0, 0); u < T(2028, 1, 1, 0, 0); u += 7 * kMinuut) {
    TDateTime l = UtcNaarLokaal(u);
    TDateTime terug = LokaalNaarUtc(l);
    // Only the repeated autumn hour maps back to its standard-time instant.
    if (!OpDeMinuut(terug, u)) {
      // For example, 00:30 UTC on 31 October is 02:30 summer time, which reads back as 01:30 UTC,
      // one hour later.
      ASSERT_TRUE(OpDeMinuut(terug, u + kUur)) << FormatDatumTijd("dd-mm-yyyy hh:nn", u);
    }
  }
}

TEST_F(Tijden, RegisteredClockDecides) {
  struct VasteOffset : IClock {
    TDateTime NuUtc() const override { return 46000.5; }
    // A fixed offset of minus 90 minutes for every instant makes 12:00 UTC read 10:30 local.
    int OffsetMinutenOpUtc(TDateTime) const override { return -90; }
  };
  Platform::SetClock(std::make_shared<VasteOffset>());
  EXPECT_DOUBLE_EQ(NuUtc(), 46000.5);
  EXPECT_TRUE(OpDeMinuut(UtcNaarLokaal(T(2027, 7, 1, 12, 0)), T(2027, 7, 1, 10, 30)));
  EXPECT_TRUE(OpDeMinuut(LokaalNaarUtc(T(2027, 7, 1, 10, 30)), T(2027, 7, 1, 12, 0)));
  // NuLokaal applies the clock's offset to its own instant: 46000.5 minus 90 minutes.
  EXPECT_TRUE(OpDeMinuut(NuLokaal(), 46000.5 - 90 * kMinuut));

  // TVasteKlok fixes the instant but leaves the offset to the zone: on 1 July Amsterdam is UTC+2,
  // so 12:00 reads 14:00.
  Platform::SetClock(std::make_shared<TVasteKlok>(T(2027, 7, 1, 12, 0)));
  EXPECT_TRUE(OpDeMinuut(NuLokaal(), T(2027, 7, 1, 14, 0)));
  Platform::SetClock(nullptr);
  // With the default clock restored, NuUtc follows the system clock to within five seconds.
  EXPECT_NEAR(NuUtc(), UnixNaarDatumTijd(static_cast<double>(std::time(nullptr))), 5 * kSeconde);
}

TEST_F(Tijden, IsoTextToUtc) {
  struct Geval {
    const char* tekst;
    TDateTime verwacht;
  } gevallen[] = {
      {"2027-03-28T02:30:00+02:00", T(2027, 3, 28, 0, 30)},
      {"2027-01-01T00:00:00-03:00", T(2027, 1, 1, 3, 0)},
      {"2027-01-01T10:15:59+01", T(2027, 1, 1, 9, 15)},  // seconds ignored
      {"2027-01-01T10:15:00Z", T(2027, 1, 1, 10, 15)},
      {"2027-01-01T10:15", T(2027, 1, 1, 10, 15)},
      {"2027-01-01T10:15:00.123+01:00", T(2027, 1, 1, 9, 15)},
      {"2027-01-01T10:15+01:00", T(2027, 1, 1, 9, 15)},  // without seconds
      {"2027-01-01T10:15:00.5Z", T(2027, 1, 1, 10, 15)},
      {"2027-01-01T10:15:00+0530", T(2027, 1, 1, 4, 45)},
      {"2027-01-01T10:15:00-02:30", T(2027, 1, 1, 12, 45)},
      {"2027-01-01T10:15+01:00junk", 0},
      {"", 0},
      {"2027", 0},
      {"2027-01-01T10:1", 0},
      {"2027-13-01T00:00:00+00:00", 0},
      {"2027-02-30T00:00:00+00:00", 0},
      {"xxxx-01-01T00:00:00+01:00", 0},
      {"2027-01-01T10:15:00+ab:00", 0},
      {"2027-01-01T10:75:00+01:00", 0},
      {"2027-01-01T10:15:00+", 0},
  };
  // Unparsable text gives 0, which is why the failure rows expect 0. An offset is subtracted:
  // +0530 turns 10:15 into 04:45 UTC, and -02:30 turns it into 12:45.
  for (const auto& g : gevallen) EXPECT_TRUE(OpDeMinuut(IsoNaarUtc(g.tekst), g.verwacht)) << g.tekst;
}
