#include "core/datetime.h"

#include <gtest/gtest.h>

using namespace kelvaro;

TEST(DatumTijd, EpochAndKnownDates) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), kUnixEpoch);
  EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_DOUBLE_EQ(EncodeDate(2027, 2, 29), 0.0);  // not a leap year
  EXPECT_DOUBLE_EQ(EncodeDate(2028, 2, 29) - EncodeDate(2028, 2, 28), 1.0);
}

TEST(DatumTijd, DecodeRoundsToTheMillisecond) {
  const TDateTime t = EncodeDate(2027, 3, 28) + EncodeTime(23, 59, 59, 999) + 0.4 / 86400000.0;
  DatumTijd d = DecodeDateTime(t);
  EXPECT_EQ(d.dag, 28);
  EXPECT_EQ(d.milliseconde, 999);
  d = DecodeDateTime(EncodeDate(2027, 3, 28) + 1.0 - 0.2 / 86400000.0);
  EXPECT_EQ(d.dag, 29);
  EXPECT_EQ(d.uur, 0);
}

TEST(DatumTijd, Formats) {
  const TDateTime t = EncodeDate(2027, 1, 5) + EncodeTime(3, 4, 5, 6);
  EXPECT_EQ(DatumTekst(t), "05-01-2027");
  EXPECT_EQ(TijdTekst(t), "03:04");
  EXPECT_EQ(FormatDatumTijd("dd-mm-yyyy hh:nn:ss:zzz", t), "05-01-2027 03:04:05:006");
  EXPECT_EQ(FormatDatumTijd("hh:mm", t), "03:04");
  EXPECT_EQ(UtcIsoTekst(t), "2027-01-05T03:04Z");
  EXPECT_EQ(DagVanDeWeek(EncodeDate(2026, 12, 16)), 4);  // a Wednesday
}

TEST(DatumTijd, UnixRoundTrip) {
  EXPECT_DOUBLE_EQ(UnixNaarDatumTijd(0), kUnixEpoch);
  EXPECT_EQ(DatumTijdNaarUnixMs(EncodeDate(2027, 1, 1)), 1798761600000LL);
}
