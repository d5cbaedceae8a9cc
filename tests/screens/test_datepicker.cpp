/*
 * Drives the date picker strip offscreen against a time scale spanning 2027, with the platform
 * clock set to kNu and Dutch texts. Each test builds a fresh TTimeScale and a picker bound to it.
 * The Teller in meldingen is subscribed to the scale to count its notifications, and Zet
 * repositions the window without counting. Day steps are animated by a timer, so those tests pump
 * the event loop through WachtTot until DagStapBezig drops. Week, now and chart-mode steps take
 * effect at once. Other tests check the date field's text per language and local day, the now
 * button's glyph per panel width, and optional screenshots.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "core/platform.h"
#include "core/platform_console.h"
#include "graphs/obj_TimeScale.h"
#include "screens/form_DatePicker.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

using namespace kelvaro;

namespace {

// The scale's data range is all of 2027, in day units. The end is one day past 31 December, so
// that whole day lies inside the range.
const TDateTime kBegin = EncodeDate(2027, 1, 1);
const TDateTime kEind = EncodeDate(2027, 12, 31) + 1;
// Monday 1 March 2027, 09:00 UTC (10:00 in Amsterdam).
const TDateTime kNu = EncodeDate(2027, 3, 1) + EncodeTime(9, 0);

// Counter used as a callback target: MaakCallback binds Tel to an instance, so each notification
// delivered adds one to n.
struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

// Processes events until the condition holds or two seconds have passed.
bool WachtTot(const std::function<bool()>& klaar) {
  // Polls in 10 ms event slices so that queued timer events can fire. Returning false after 2000
  // ms turns a step that never ends into a failed ASSERT instead of a hung test.
  QElapsedTimer t;
  t.start();
  while (!klaar()) {
    if (t.elapsed() > 2000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class DatePicker : public ::testing::Test {
 protected:
  // Widgets need an application object, and one per suite is enough.
  static void SetUpTestSuite() {
    kelvaro::test::MaakApplicatie();
  }

  // The language and the clock are set before the picker is built, so its field formats in Dutch
  // and its now is kNu. The scale subscription comes last, so only changes made after construction
  // reach meldingen.
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    Platform::SetClock(std::make_shared<TVasteKlok>(kNu));
    schaal = std::make_unique<TTimeScale>();
    schaal->SetMinDate(kBegin);
    schaal->SetMaxDate(kEind);
    picker = std::make_unique<TformDatePicker>(*schaal);
    schaal->Abonneer(MaakCallback<&Teller::Tel>(&meldingen));
  }

  // The picker is destroyed before the scale it was built on, and the clock is cleared so later
  // suites do not inherit kNu.
  void TearDown() override {
    picker.reset();
    schaal.reset();
    Platform::SetClock(nullptr);
  }

  // Centre and span without notifications counted.
  void Zet(TDateTime mid, double span) {
    // The span is set on both sides of the centre, so both end at the requested values whichever
    // of them the scale limits against the other. The notifications these calls cause are then
    // zeroed.
    schaal->SetTimeSpan(span);
    schaal->SetMidScale(mid);
    schaal->SetTimeSpan(span);
    meldingen.n = 0;
  }

  std::unique_ptr<TTimeScale> schaal;
  std::unique_ptr<TformDatePicker> picker;
  Teller meldingen;  // notifications of the time scale
};

}  // namespace

// A day step moves 1/8 day (3 hours) per step, 8 times. Example: start 10 March 12:00 with
// direction +1; right after the click the date is 15:00, after the timer it is 11 March 12:00.
// That is 8 notifications, with the span still 1.
TEST_F(DatePicker, DayStepIs24HoursInEightTimerSteps) {
  for (int richting : {+1, -1}) {
    SCOPED_TRACE(richting);
    const TDateTime start = EncodeDate(2027, 3, 10) + 0.5;
    Zet(start, 1);
    richting > 0 ? picker->pnlIncrDayClick() : picker->pnlDecrDayClick();
    // The first step at once, the other seven from the timer.
    EXPECT_NEAR(picker->Date(), start + richting * 0.125, 1e-9);
    EXPECT_TRUE(picker->DagStapBezig());
    ASSERT_TRUE(WachtTot([&] { return !picker->DagStapBezig(); }));
    EXPECT_NEAR(picker->Date(), start + richting, 1e-9);
    // One scale notification per step, including the immediate first one.
    EXPECT_EQ(meldingen.n, 8);
    EXPECT_DOUBLE_EQ(schaal->TimeSpan(), 1.0);
    EXPECT_EQ(picker->edtDate()->Datum(), richting > 0 ? QDate(2027, 3, 11) : QDate(2027, 3, 9));
  }
}

TEST_F(DatePicker, SecondClickDuringTheDayStep) {
  const TDateTime start = EncodeDate(2027, 3, 10) + 0.5;
  struct Geval {
    const char* naam;
    std::function<void(TformDatePicker&)> tweede;
    double verschuiving;
    QDate dag;
  };
  // Same direction: the running step gains a day, ending two days on. Opposite direction: the
  // remaining steps cancel back to the start. Now: the steps stop on kNu, which gives a negative
  // offset because 1 March lies before 10 March.
  const Geval gevallen[] = {
      {"the same way adds a day", [](TformDatePicker& p) { p.pnlIncrDayClick(); }, 2, QDate(2027, 3, 12)},
      {"the other way cancels", [](TformDatePicker& p) { p.pnlDecrDayClick(); }, 0, QDate(2027, 3, 10)},
      {"now stops the steps", [](TformDatePicker& p) { p.pnlNowClick(); }, kNu - start, QDate(2027, 3, 1)},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    Zet(start, 1);
    picker->pnlIncrDayClick();
    // Waiting until at most five steps remain makes the second click land while the animation is
    // still running.
    ASSERT_TRUE(WachtTot([&] { return picker->DagStappenTeGaan() <= 5; }));
    ASSERT_TRUE(picker->DagStapBezig());
    g.tweede(*picker);
    ASSERT_TRUE(WachtTot([&] { return !picker->DagStapBezig(); }));
    EXPECT_NEAR(picker->Date(), start + g.verschuiving, 1e-9);
    EXPECT_EQ(picker->edtDate()->Datum(), g.dag);
  }
}

TEST_F(DatePicker, NoStepAfterThePickerIsClosedOrGone) {
  const TDateTime start = EncodeDate(2027, 3, 10) + 0.5;
  Zet(start, 1);
  picker->pnlIncrDayClick();
  // Closing ends the running step, and a closed picker ignores further clicks.
  picker->close();
  EXPECT_FALSE(picker->DagStapBezig());
  picker->pnlIncrDayClick();  // a closed picker starts nothing
  EXPECT_FALSE(picker->DagStapBezig());

  picker = std::make_unique<TformDatePicker>(*schaal);
  Zet(start, 1);
  picker->pnlIncrDayClick();
  picker.reset();
  // Read after destruction: only the immediate first 1/8 day step has happened, which the last
  // check confirms.
  const TDateTime daarna = schaal->MidScale();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 6 * TformDatePicker::kStapMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_DOUBLE_EQ(schaal->MidScale(), daarna);
  EXPECT_DOUBLE_EQ(daarna, start + 0.125);
}

TEST_F(DatePicker, WeekSteps) {
  // Centre 4 January. A week back would put it on 28 December 2026, before kBegin, so nothing
  // moves and nothing is notified. A week forward jumps 7 days at once to kBegin + 10, which is 11
  // January, with one notification and no animation.
  Zet(kBegin + 3, 1);
  picker->pnlDecrWeekClick();  // would centre the window before the data
  EXPECT_DOUBLE_EQ(picker->Date(), kBegin + 3);
  EXPECT_EQ(meldingen.n, 0);
  picker->pnlIncrWeekClick();
  EXPECT_DOUBLE_EQ(picker->Date(), kBegin + 10);
  EXPECT_EQ(meldingen.n, 1);
  EXPECT_FALSE(picker->DagStapBezig());
  EXPECT_EQ(picker->edtDate()->Datum(), QDate(2027, 1, 11));
}

TEST_F(DatePicker, NowSetsAOneDayWindowAroundNowAndNotifies) {
  Teller nu, tijd;
  picker->AbonneerNuButton(MaakCallback<&Teller::Tel>(&nu));
  picker->AbonneerTimeChanged(MaakCallback<&Teller::Tel>(&tijd));
  // A 30-day window near the data's start: now lies in its first half-span.
  schaal->SetMinDate(EncodeDate(2027, 2, 25));
  Zet(EncodeDate(2027, 3, 20), 30);
  // The now button sets a one-day span on kNu. It notifies the now-button subscriber but not the
  // time-changed one, and the field shows the local day.
  picker->pnlNowClick();
  EXPECT_DOUBLE_EQ(schaal->TimeSpan(), 1.0);
  EXPECT_NEAR(picker->Date(), kNu, 1e-9);
  EXPECT_EQ(nu.n, 1);
  EXPECT_EQ(tijd.n, 0);
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("ma 1 mrt 2027"));
  // After unsubscribing, a second click leaves the count at one.
  picker->OpzeggenNuButton(MaakCallback<&Teller::Tel>(&nu));
  picker->pnlNowClick();
  EXPECT_EQ(nu.n, 1);
}

// With OpStroomKaart set, the day buttons move one hour and the week buttons one day. None of them
// animates, and each click fires exactly one time-changed notification.
TEST_F(DatePicker, ChartModeStepsHoursAndDays) {
  Teller tijd, nu;
  picker->OpStroomKaart = true;
  picker->AbonneerTimeChanged(MaakCallback<&Teller::Tel>(&tijd));
  picker->AbonneerNuButton(MaakCallback<&Teller::Tel>(&nu));
  const TDateTime start = EncodeDate(2027, 3, 10) + 0.5;
  struct Geval {
    const char* naam;
    void (TformDatePicker::*knop)();
    double verschuiving;
  };
  const Geval gevallen[] = {
      {"day back: one hour", &TformDatePicker::pnlDecrDayClick, -kUur},
      {"day forward: one hour", &TformDatePicker::pnlIncrDayClick, kUur},
      {"week back: one day", &TformDatePicker::pnlDecrWeekClick, -1},
      {"week forward: one day", &TformDatePicker::pnlIncrWeekClick, 1},
      {"now", &TformDatePicker::pnlNowClick, kNu - start},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.naam);
    Zet(start, 1);
    // Only tijd is reset per case. nu keeps counting across all five cases, so the final check
    // proves that only the now case fired it.
    tijd.n = 0;
    (picker.get()->*g.knop)();
    EXPECT_FALSE(picker->DagStapBezig());
    EXPECT_NEAR(picker->Date(), start + g.verschuiving, 1e-9);
    EXPECT_EQ(tijd.n, 1);
  }
  EXPECT_EQ(nu.n, 1);
}

TEST_F(DatePicker, DateFieldShowsTheWindowsRealDay) {
  Teller tijd;
  picker->AbonneerTimeChanged(MaakCallback<&Teller::Tel>(&tijd));
  Zet(EncodeDate(2027, 3, 10) + 0.5, 1);
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("wo 10 mrt 2027"));

  // A picked day: its local noon (11:00 UTC in winter, 10:00 in summer).
  picker->edtDate()->Kies(QDate(2027, 7, 4));
  EXPECT_NEAR(picker->Date(), EncodeDate(2027, 7, 4) + EncodeTime(10, 0), 1e-9);
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("zo 4 jul 2027"));
  EXPECT_EQ(tijd.n, 0);  // ordinary use: no time-changed notification

  // Beyond the data's end: the window goes as far as it can, the field shows its day.
  schaal->SetMaxDate(EncodeDate(2027, 8, 1) + EncodeTime(3, 0));
  picker->edtDate()->Kies(QDate(2027, 9, 15));
  // The data ends 1 August 03:00 UTC and the span is one day, so the centre can go no later than
  // half a day before that: 31 July 15:00 UTC. That is 17:00 local, still 31 July.
  EXPECT_NEAR(picker->Date(), EncodeDate(2027, 7, 31) + EncodeTime(15, 0), 1e-9);
  EXPECT_EQ(picker->edtDate()->Datum(), QDate(2027, 7, 31));

  // Before the data: the window stays, and so does the field.
  picker->edtDate()->Kies(QDate(2026, 12, 1));
  // 1 December 2026 lies before kBegin, so the pick is ignored.
  EXPECT_NEAR(picker->Date(), EncodeDate(2027, 7, 31) + EncodeTime(15, 0), 1e-9);
  EXPECT_EQ(picker->edtDate()->Datum(), QDate(2027, 7, 31));

  // Late in the local evening the local day is already the next one.
  Zet(EncodeDate(2027, 3, 10) + EncodeTime(23, 30), 1);
  // 23:30 UTC on 10 March is 00:30 CET on 11 March.
  EXPECT_EQ(picker->edtDate()->Datum(), QDate(2027, 3, 11));

  // In chart use a pick tells the chart screen.
  picker->OpStroomKaart = true;
  picker->edtDate()->Kies(QDate(2027, 3, 1));
  // Exactly one notification, coming from this pick alone.
  EXPECT_EQ(tijd.n, 1);
}

TEST_F(DatePicker, LanguageChangeRewritesTheField) {
  Zet(EncodeDate(2027, 3, 10) + 0.5, 1);
  // Switching the language rewrites the field's weekday and month abbreviations without a new
  // pick.
  ZetTaal("DE");
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("Mi 10 Mär 2027"));
  ZetTaal("EN");
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("Wed 10 Mar 2027"));
  ZetTaal("NL");
  EXPECT_EQ(picker->edtDate()->Tekst(), QString::fromUtf8("wo 10 mrt 2027"));
}

TEST_F(DatePicker, NowGlyphFollowsThePanelWidthAndPaintingChangesNothing) {
  struct Geval {
    int breedte, glyph;
  };
  // Pairs on both sides of each boundary: below 340 the glyph is 8, from 340 to 411 it is 10, and
  // from 412 up it is 12.
  for (const Geval& g : {Geval{240, 8}, Geval{339, 8}, Geval{340, 10}, Geval{411, 10}, Geval{412, 12}, Geval{900, 12}}) {
    picker->resize(g.breedte, 72);
    const QString tekst = picker->edtDate()->Tekst();
    const QImage beeld = picker->grab().toImage();  // lays out a hidden widget first
    EXPECT_EQ(picker->pnlNow()->Glyph(), g.glyph) << g.breedte;
    // The grabbed image is in device pixels, so the width scales with the pixel ratio.
    EXPECT_EQ(beeld.width(), g.breedte * beeld.devicePixelRatio());
    EXPECT_EQ(picker->edtDate()->Tekst(), tekst);
  }
  // Resizing and painting never touched the scale.
  EXPECT_EQ(meldingen.n, 0);
}

// Screenshots of the strip for a reviewer: KELVARO_SHOTS=<folder> writes them there.
TEST_F(DatePicker, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  // An unset or empty variable skips the test rather than writing to an unnamed folder.
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  QDir().mkpath(map);
  Zet(EncodeDate(2027, 3, 10) + 0.5, 1);
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (int breedte : {240, 360, 800}) {
      picker->resize(breedte, 72);
      const QString pad = QString("%1/datepicker_%2_%3.png").arg(map).arg(taal).arg(breedte);
      EXPECT_TRUE(picker->grab().save(pad));
    }
    // The calendar popup is captured with the field's day selected and sized to its size hint.
    QCalendarWidget* kalender = picker->edtDate()->Kalender();
    kalender->setSelectedDate(picker->edtDate()->Datum());
    kalender->adjustSize();
    EXPECT_TRUE(kalender->grab().save(QString("%1/calendar_%2.png").arg(map).arg(taal)));
  }
  // The pressed look of the now button.
  ZetTaal("NL");
  picker->resize(360, 72);
  picker->grab();
  // The press goes straight to the now button. At width 360 its glyph is 11 while pressed and
  // returns to 10 on release.
  QMouseEvent druk(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(picker->pnlNow(), &druk);
  EXPECT_EQ(picker->pnlNow()->Glyph(), 11);
  EXPECT_TRUE(picker->grab().save(QString("%1/datepicker_NL_360_pressed.png").arg(map)));
  QMouseEvent los(QEvent::MouseButtonRelease, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(picker->pnlNow(), &los);
  EXPECT_EQ(picker->pnlNow()->Glyph(), 10);
}
