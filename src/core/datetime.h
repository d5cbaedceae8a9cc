// Date-time values: days since 30-12-1899 as a double, the fraction being the time of day.
// This module owns the conversions between that form, calendar fields and Unix time,
// and the program's text formats ("dd-mm-yyyy", "hh:nn" ...).
#pragma once
#include <cstdint>
#include <string>

namespace kelvaro {

using TDateTime = double;

constexpr double kMinuut = 1.0 / 1440.0;   // one minute as a fraction of a day
constexpr double kUur = 1.0 / 24.0;        // one hour as a fraction of a day
constexpr double kSeconde = 1.0 / 86400.0;
constexpr double kUnixEpoch = 25569.0;     // 1-1-1970 00:00 as a date-time

struct DatumTijd {
  int jaar = 1899, maand = 12, dag = 30;
  int uur = 0, minuut = 0, seconde = 0, milliseconde = 0;
};

// Calendar date (proleptic Gregorian) to a date-time at midnight; false for an invalid date.
bool TryEncodeDate(int jaar, int maand, int dag, TDateTime& uit);
TDateTime EncodeDate(int jaar, int maand, int dag);  // 0 for an invalid date
TDateTime EncodeTime(int uur, int minuut, int seconde = 0, int milliseconde = 0);
TDateTime EncodeDateTime(const DatumTijd& d);

// The one rule from an instant to a shown minute: the nearest whole minute (half a minute
// and more rounds up). Every time shown to the minute — graphs, tables, screens, the
// command line — goes through it, so that they never disagree by a minute.
TDateTime OpMinuut(TDateTime t);

// Splits a date-time into its fields, rounded to the nearest millisecond.
DatumTijd DecodeDateTime(TDateTime t);
int DagVanDeWeek(TDateTime t);  // 1 = Sunday ... 7 = Saturday

TDateTime UnixNaarDatumTijd(double unixSeconden);
double DatumTijdNaarUnix(TDateTime t);
int64_t DatumTijdNaarUnixMs(TDateTime t);  // rounded to the millisecond

// Day and month names in a language of the program (0 Dutch, 1 English, 2 German; any
// other index gives English), independent of the machine's locale. dagVanDeWeek as
// DagVanDeWeek gives it (1 = Sunday), maand 1..12; out of range gives "".
std::string KorteDagNaam(int dagVanDeWeek, int taal);   // "ma" / "Mon" / "Mo"
std::string LangeDagNaam(int dagVanDeWeek, int taal);   // "maandag" / "Monday" / "Montag"
std::string KorteMaandNaam(int maand, int taal);        // "mrt" / "Mar" / "Mär"
std::string LangeMaandNaam(int maand, int taal);        // "maart" / "March" / "März"

// Formats with the tokens dddd (day name), ddd (short day name), dd, d, mmmm (month
// name), mmm (short month name), mm, m, yyyy, yy, hh, h, nn, n, ss, s, zzz; every other
// character is copied. "mm" and "m" directly after "h"/"hh" mean minutes, as "nn" does.
// Names come in the program's current language (HuidigeTaalIndex), or in the given one.
std::string FormatDatumTijd(const std::string& formaat, TDateTime t);
std::string FormatDatumTijd(const std::string& formaat, TDateTime t, int taal);
std::string DatumTekst(TDateTime t);  // "dd-mm-yyyy"
std::string TijdTekst(TDateTime t);   // "hh:nn"

// ISO 8601 in UTC to the minute: "2027-01-01T03:04Z".
std::string UtcIsoTekst(TDateTime t);

}  // namespace kelvaro
