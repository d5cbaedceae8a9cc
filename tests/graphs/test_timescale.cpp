/*
 * Tests a time scale's window, a centre and a span kept inside a data range, as it is stepped,
 * zoomed, moved by one end or given new limits, and counts the notifications each change sends.
 * Opzet builds every scale the same way and subscribes a counter only at the end. Each table case
 * starts from a fresh Opzet, runs one action, and then checks the centre, the span and the
 * notification count. It also checks that end minus start equals the span and that the span stays
 * between 3 hours and 30 days.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "core/platform.h"
#include "core/platform_console.h"
#include "graphs/obj_TimeScale.h"

using namespace kelvaro;

namespace {

// TDateTime counts days, so D + 60 is sixty days after D and fractions of 1 are parts of a day.
const TDateTime D = EncodeDate(2027, 1, 1);  // the data run from D to D + 60

// The callback target: n ends up as the number of notifications the scale sent after subscribing.
struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

// A time scale with data [D, D + 60], the given span and centre, and a counter of the
// notifications after the set-up.
struct Opzet {
  TTimeScale schaal;
  Teller teller;
  // The limits are first widened and the centre put mid-data, so that narrowing to [D, D + 60]
  // starts from a centre inside the final data, whatever centre the scale was constructed with.
  // The span is set before the centre, so the requested centre is clamped against the requested
  // span.
  Opzet(double mid, double span) {
    schaal.SetMinDate(D - 1000);
    schaal.SetMaxDate(D + 1000);
    schaal.SetMidScale(D + 30);
    schaal.SetMinDate(D);
    schaal.SetMaxDate(D + 60);
    schaal.SetTimeSpan(span);
    schaal.SetMidScale(mid);
    // Subscribing last keeps the set-up's own notifications out of the count.
    schaal.Abonneer(MaakCallback<&Teller::Tel>(&teller));
  }
};

// One table row: a name for the trace, the centre and span to set up, one action, and the expected
// centre, span and notification count after it.
struct Geval {
  const char* naam;
  double mid, span;                          // before
  std::function<void(TTimeScale&)> actie;
  double verwachtMid, verwachtSpan;          // after
  int meldingen;
};

}  // namespace

// Without arguments the scale covers the clock's calendar year with a one-day span centred on
// local noon of the local date.
TEST(TijdSchaal, CreateOpensOneDayAroundTodaysLocalNoon) {
  Platform::SetClock(std::make_shared<TVasteKlok>(EncodeDate(2027, 7, 1) + EncodeTime(22, 30)));
  TTimeScale s;
  EXPECT_DOUBLE_EQ(s.MinDate(), EncodeDate(2027, 1, 1));
  EXPECT_DOUBLE_EQ(s.MaxDate(), EncodeDate(2027, 12, 31));
  EXPECT_DOUBLE_EQ(s.TimeSpan(), 1.0);
  // 22:30 UTC is already 2 July in Amsterdam (UTC+2): noon there is 10:00 UTC.
  EXPECT_NEAR(s.MidScale(), EncodeDate(2027, 7, 2) + EncodeTime(10, 0), 1e-9);
  // The fixed clock is removed again, so that other tests do not run on it.
  Platform::SetClock(nullptr);
}

// Both ends of the window count as inside; one second beyond either end does not.
TEST(TijdSchaal, IsInScaleIncludesBothEnds) {
  Opzet o(D + 30, 1);
  EXPECT_TRUE(o.schaal.IsInScale(o.schaal.StartTime()));
  EXPECT_TRUE(o.schaal.IsInScale(o.schaal.EndTime()));
  EXPECT_FALSE(o.schaal.IsInScale(o.schaal.StartTime() - kSeconde));
  EXPECT_FALSE(o.schaal.IsInScale(o.schaal.EndTime() + kSeconde));
}

// Every way of moving or sizing the window, with its limits: the window stays inside the
// data, its span inside [3 h, 30 days], and only effective changes notify.
TEST(TijdSchaal, Cases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The smallest span as a fraction of a day: 3/24 = 0.125.
  const double k = 0.125;  // 3 hours
  // Worked numbers: a week forward from D + 57 would reach D + 64, so the end is pinned at D + 60
  // and the centre becomes D + 59.5. Zoom(10) at D + 2 is limited to twice the distance to the
  // start, 4 days. Moving the start to D + 29 keeps the end at D + 30.5, which gives a span of 1.5
  // around D + 29.75. With new data, SetMinDate(D − 200) still contains the window, so only
  // SetMaxDate notifies.
  const Geval gevallen[] = {
      // Moving the centre
      {"week back in the first week is ignored", D + 3, 1, [](TTimeScale& s) { s.decrementWeek(); }, D + 3, 1, 0},
      {"week forward past the end pins the end", D + 57, 1, [](TTimeScale& s) { s.incrementWeek(); }, D + 59.5, 1, 1},
      {"centre within the first half-span", D + 30, 1, [](TTimeScale& s) { s.SetMidScale(D + 0.2); }, D + 0.5, 1, 1},
      {"day forward", D + 30, 1, [](TTimeScale& s) { s.incrementDay(); }, D + 31, 1, 1},
      {"day back", D + 30, 1, [](TTimeScale& s) { s.decrementDay(); }, D + 29, 1, 1},
      {"a quarter of a half day", D + 30, 1, [](TTimeScale& s) { s.incrementHalfDay(4); }, D + 30.125, 1, 1},
      {"halfday(0) steps a half day", D + 30, 1, [](TTimeScale& s) { s.incrementHalfDay(0); }, D + 30.5, 1, 1},
      {"halfday(-2) steps a half day", D + 30, 1, [](TTimeScale& s) { s.decrementHalfDay(-2); }, D + 29.5, 1, 1},
      {"a NaN centre is ignored", D + 30, 1, [=](TTimeScale& s) { s.SetMidScale(nan); }, D + 30, 1, 0},
      // Zooming
      {"zoom far out stops at 30 days", D + 30, 1, [](TTimeScale& s) { s.Zoom(100); }, D + 30, 30, 1},
      {"zoom far in stops at 3 hours", D + 30, 1, [](TTimeScale& s) { s.Zoom(0.001f); }, D + 30, k, 1},
      {"zoom by zero stops at 3 hours", D + 30, 1, [](TTimeScale& s) { s.Zoom(0); }, D + 30, k, 1},
      {"zoom near a limit: twice the distance", D + 2, 1, [](TTimeScale& s) { s.Zoom(10); }, D + 2, 4, 1},
      {"zoom by NaN is ignored", D + 30, 1, [](TTimeScale& s) { s.Zoom(std::nanf("")); }, D + 30, 1, 0},
      {"a span change under 2 minutes is ignored", D + 30, 1, [](TTimeScale& s) { s.SetTimeSpan(1 + 1.9 * kMinuut); }, D + 30, 1, 0},
      {"a span of 2 minutes more counts", D + 30, 1, [](TTimeScale& s) { s.SetTimeSpan(1 + 2.1 * kMinuut); }, D + 30, 1 + 2.1 * kMinuut, 1},
      {"a span below 3 hours is 3 hours", D + 30, 1, [](TTimeScale& s) { s.SetTimeSpan(-5); }, D + 30, k, 1},
      {"zoom in then out restores the span", D + 30, 1, [](TTimeScale& s) { s.ZoomIn(); s.ZoomOut(); }, D + 30, 1, 2},
      {"zoom out then in, a limit intervening", D + 0.6, 1, [](TTimeScale& s) { s.ZoomOut(); s.ZoomIn(); }, D + 0.6, 0.8, 2},
      {"centre on the limit: the centre moves, the span stays 3 h", D + 30, 1,
       [](TTimeScale& s) { s.SetMinDate(D + 30); s.Zoom(2); }, D + 30 + k / 2, k, 1},
      // A new location
      {"data beginning after the centre", D + 30, 1,
       [](TTimeScale& s) { s.SetMinDate(D + 100); s.SetMaxDate(D + 200); }, D + 100.5, 1, 2},
      {"data ending before the centre", D + 30, 1,
       [](TTimeScale& s) { s.SetMinDate(D - 200); s.SetMaxDate(D - 100); }, D - 100.5, 1, 1},
      {"data shorter than the window: centred, span kept", D + 30, 4,
       [](TTimeScale& s) { s.SetMinDate(D + 100); s.SetMaxDate(D + 101); }, D + 100.5, 4, 2},
      {"limits given end first, crossing", D + 30, 1,
       [](TTimeScale& s) { s.SetMaxDate(D - 100); s.SetMinDate(D - 200); }, D - 100.5, 1, 2},
      // Moving one end
      {"start earlier: the end stays", D + 30, 1, [](TTimeScale& s) { s.SetStartTime(D + 29); }, D + 29.75, 1.5, 1},
      {"start past the end: 3 h ending at the end", D + 30, 1, [](TTimeScale& s) { s.SetStartTime(D + 40); }, D + 30.5 - k / 2, k, 1},
      {"start at the end: 3 h ending at the end", D + 30, 1, [](TTimeScale& s) { s.SetStartTime(D + 30.5); }, D + 30.5 - k / 2, k, 1},
      {"start 45 days before the end: 30 days", D + 50, 1, [](TTimeScale& s) { s.SetStartTime(D + 5.5); }, D + 35.5, 30, 1},
      {"start before the data: the data's start", D + 30, 1, [](TTimeScale& s) { s.SetStartTime(D - 50); }, D + 15.5, 30, 1},
      {"end later: the start stays", D + 30, 1, [](TTimeScale& s) { s.SetEndTime(D + 31); }, D + 30.25, 1.5, 1},
      {"end before the start: 3 h from the start", D + 30, 1, [](TTimeScale& s) { s.SetEndTime(D + 20); }, D + 29.5 + k / 2, k, 1},
      {"end past the data: the data's end", D + 50, 1, [](TTimeScale& s) { s.SetEndTime(D + 70); }, D + 54.75, 10.5, 1},
      {"a NaN start is ignored", D + 30, 1, [=](TTimeScale& s) { s.SetStartTime(nan); }, D + 30, 1, 0},
  };
  // Each case gets its own scale and counter, so no case depends on the one before it.
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    Opzet o(g.mid, g.span);
    // These guard the set-up: if it had already clamped the starting values, the expected values
    // would not apply.
    ASSERT_NEAR(o.schaal.MidScale(), g.mid, 1e-9);
    ASSERT_NEAR(o.schaal.TimeSpan(), g.span, 1e-9);
    g.actie(o.schaal);
    EXPECT_NEAR(o.schaal.MidScale(), g.verwachtMid, 1e-6);
    EXPECT_NEAR(o.schaal.TimeSpan(), g.verwachtSpan, 1e-6);
    EXPECT_EQ(o.teller.n, g.meldingen);
    // These invariants must hold after every action, whether it was clamped, ignored or took
    // effect.
    EXPECT_NEAR(o.schaal.EndTime() - o.schaal.StartTime(), o.schaal.TimeSpan(), 1e-9);
    EXPECT_GE(o.schaal.TimeSpan(), k);
    EXPECT_LE(o.schaal.TimeSpan(), 30.0);
  }
}
