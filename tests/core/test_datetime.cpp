/*
 * Checks the day-count date type TDateTime, which holds whole days since the zero day plus a
 * fraction for the time of day. Covered are encoding, decoding with millisecond rounding, the
 * format strings, Unix conversion, day and month names per program language, and the
 * nearest-minute rounding used for display. The expected texts show language index 0 as Dutch, 1
 * as English and 2 as German. The test that changes the current language sets it back to 0 at the
 * end.
 */
#include "core/datetime.h"
#include "core/svc_utilities.h"

#include <gtest/gtest.h>

using namespace kelvaro;

TEST(DatumTijd, EpochAndKnownDates) {
  // The zero of the day scale.
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), kUnixEpoch);
  EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526.0);
  // An impossible date encodes as 0.0, the same value as the zero day.
  EXPECT_DOUBLE_EQ(EncodeDate(2027, 2, 29), 0.0);  // not a leap year
  // In a leap year the extra day is a real day, one unit after the day before it.
  EXPECT_DOUBLE_EQ(EncodeDate(2028, 2, 29) - EncodeDate(2028, 2, 28), 1.0);
}

TEST(DatumTijd, DecodeRoundsToTheMillisecond) {
  // 0.4 ms past .999 is under half a millisecond, so decoding rounds down and keeps 999 ms on the
  // same day.
  const TDateTime t = EncodeDate(2027, 3, 28) + EncodeTime(23, 59, 59, 999) + 0.4 / 86400000.0;
  DatumTijd d = DecodeDateTime(t);
  EXPECT_EQ(d.dag, 28);
  EXPECT_EQ(d.milliseconde, 999);
  // 0.2 ms before midnight rounds up to the next whole millisecond, which carries into the next
  // day at hour 0.
  d = DecodeDateTime(EncodeDate(2027, 3, 28) + 1.0 - 0.2 / 86400000.0);
  EXPECT_EQ(d.dag, 29);
  EXPECT_EQ(d.uur, 0);
}

TEST(DatumTijd, Formats) {
  const TDateTime t = EncodeDate(2027, 1, 5) + EncodeTime(3, 4, 5, 6);
  EXPECT_EQ(DatumTekst(t), "05-01-2027");
  // TijdTekst shows only hours and minutes.
  EXPECT_EQ(TijdTekst(t), "03:04");
  EXPECT_EQ(FormatDatumTijd("dd-mm-yyyy hh:nn:ss:zzz", t), "05-01-2027 03:04:05:006");
  // After hh, "mm" is read as minutes, the same as "nn".
  EXPECT_EQ(FormatDatumTijd("hh:mm", t), "03:04");
  // The ISO text stops at minutes and ends in Z.
  EXPECT_EQ(UtcIsoTekst(t), "2027-01-05T03:04Z");
  // Counting starts at Sunday, so a Wednesday gives 4.
  EXPECT_EQ(DagVanDeWeek(EncodeDate(2026, 12, 16)), 4);  // a Wednesday
}

TEST(DatumTijd, UnixRoundTrip) {
  EXPECT_DOUBLE_EQ(UnixNaarDatumTijd(0), kUnixEpoch);
  // Milliseconds since the Unix epoch; the expected value is 1798761600 seconds times 1000.
  EXPECT_EQ(DatumTijdNaarUnixMs(EncodeDate(2027, 1, 1)), 1798761600000LL);
}

// Day and month names come from the program's language, never from the machine's locale.
TEST(DatumTijd, NamesInTheProgramsLanguage) {
  // Each case gives one instant and format with the expected text in languages 0, 1 and 2.
  struct Geval {
    TDateTime t;
    const char* formaat;
    const char* nl;
    const char* en;
    const char* de;
  };
  const Geval gevallen[] = {
      {EncodeDate(2027, 3, 1) + EncodeTime(14, 5), "ddd d mmm yyyy", "ma 1 mrt 2027", "Mon 1 Mar 2027", "Mo 1 Mär 2027"},
      {EncodeDate(2027, 3, 1), "d mmm", "1 mrt", "1 Mar", "1 Mär"},
      {EncodeDate(2027, 5, 16), "dddd d mmmm", "zondag 16 mei", "Sunday 16 May", "Sonntag 16 Mai"},
      {EncodeDate(2026, 12, 31) + EncodeTime(9, 7), "ddd d/m hh:mm", "do 31/12 09:07", "Thu 31/12 09:07", "Do 31/12 09:07"},
      {EncodeDate(2028, 2, 29) + EncodeTime(18, 30), "ddd dd mmm  hh:nn", "di 29 feb  18:30", "Tue 29 Feb  18:30", "Di 29 Feb  18:30"},
      {EncodeDate(2027, 10, 3), "mmmm", "oktober", "October", "Oktober"},
      // 23:59:59.9996 rounds into the next day: the name follows the printed date.
      {EncodeDate(2027, 3, 1) - 0.0004 / 86400.0, "ddd d", "ma 1", "Mon 1", "Mo 1"},
  };
  for (const Geval& g : gevallen) {
    // The third argument picks the language explicitly, so the current program language plays no
    // part here.
    EXPECT_EQ(FormatDatumTijd(g.formaat, g.t, 0), g.nl) << g.formaat;
    EXPECT_EQ(FormatDatumTijd(g.formaat, g.t, 1), g.en) << g.formaat;
    EXPECT_EQ(FormatDatumTijd(g.formaat, g.t, 2), g.de) << g.formaat;
  }
  // Without a language the program's current one is used.
  ZetHuidigeTaalIndex(2);
  EXPECT_EQ(FormatDatumTijd("ddd d mmm", EncodeDate(2027, 3, 1)), "Mo 1 Mär");
  ZetHuidigeTaalIndex(0);
  EXPECT_EQ(FormatDatumTijd("ddd d mmm", EncodeDate(2027, 3, 1)), "ma 1 mrt");
  // A day or month number out of range yields an empty name.
  EXPECT_EQ(KorteDagNaam(0, 0), "");
  EXPECT_EQ(KorteMaandNaam(13, 1), "");
}

// The one rule from an instant to a shown minute: the nearest minute, half a minute up.
TEST(DatumTijd, ShownMinuteIsTheNearest) {
  const TDateTime d = EncodeDate(2027, 3, 10);
  struct Geval {
    TDateTime t;
    const char* tekst;
  } gevallen[] = {
      {d + EncodeTime(12, 49, 29, 999), "10-03 12:49"},
      {d + EncodeTime(12, 49, 30), "10-03 12:50"},
      {d + EncodeTime(12, 49, 59, 999), "10-03 12:50"},  // truncating would say 12:49
      {d + EncodeTime(22, 47, 40), "10-03 22:48"},
      {d + EncodeTime(23, 59, 45), "11-03 00:00"},        // into the next day
      {d + EncodeTime(0, 0, 10), "10-03 00:00"},
  };
  // OpMinuut rounds to the nearest minute with half a minute going up: 12:49:30 becomes 12:50, and
  // 23:59:45 carries into 00:00 of the next day.
  for (const Geval& g : gevallen) EXPECT_EQ(FormatDatumTijd("dd-mm hh:nn", OpMinuut(g.t)), g.tekst) << g.tekst;
}
