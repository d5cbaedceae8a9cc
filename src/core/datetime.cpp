/*
 * Converts between day counts since 30-12-1899 and calendar fields, Unix time and text. Dates go
 * through a day count from 1-1-1970 (DagenVanafCivil and its inverse), shifted by kUnixEpoch;
 * times are the day fraction, split in whole milliseconds. FormatDatumTijd decodes once and scans
 * the format for tokens, taking names from fixed tables rather than the machine's locale.
 */
#include "core/datetime.h"

#include <cmath>
#include <cstdio>

#include "core/svc_utilities.h"

namespace kelvaro {

namespace {

// Days from 1-1-1970 for a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DagenVanafCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at a year's end. Example 1-1-1970: y becomes 1969, era 4, yoe 369, doy 306, doe 135080,
  // and 4*146097+135080-719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilVanafDagen(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Flooring the era keeps doe in 0..146096 for negative day counts as well.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool IsSchrikkeljaar(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DagenInMaand(int y, int m) {
  static const int dagen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; TryEncodeDate checks that before calling.
  return m == 2 && IsSchrikkeljaar(y) ? 29 : dagen[m - 1];
}

int TaalRij(int taal) { return taal == 0 || taal == 2 ? taal : 1; }

// [language][day]: Sunday first, as DagVanDeWeek counts.
constexpr const char* kKorteDagen[3][7] = {
    {"zo", "ma", "di", "wo", "do", "vr", "za"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}};
constexpr const char* kLangeDagen[3][7] = {
    {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}};
constexpr const char* kKorteMaanden[3][12] = {
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}};
constexpr const char* kLangeMaanden[3][12] = {
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
     "oktober", "november", "december"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"}};

}  // namespace

// An out-of-range index gives an empty name, so a bad weekday or month adds nothing to formatted
// text rather than reading past the tables.
std::string KorteDagNaam(int d, int taal) { return d >= 1 && d <= 7 ? kKorteDagen[TaalRij(taal)][d - 1] : ""; }
std::string LangeDagNaam(int d, int taal) { return d >= 1 && d <= 7 ? kLangeDagen[TaalRij(taal)][d - 1] : ""; }
std::string KorteMaandNaam(int m, int taal) { return m >= 1 && m <= 12 ? kKorteMaanden[TaalRij(taal)][m - 1] : ""; }
std::string LangeMaandNaam(int m, int taal) { return m >= 1 && m <= 12 ? kLangeMaanden[TaalRij(taal)][m - 1] : ""; }

bool TryEncodeDate(int jaar, int maand, int dag, TDateTime& uit) {
  // Years 1..9999 only; 29-2-2023 fails because DagenInMaand gives 28.
  if (jaar < 1 || jaar > 9999 || maand < 1 || maand > 12 || dag < 1 || dag > DagenInMaand(jaar, maand))
    return false;
  // Example: 2-1-1970 is day 1, so the result is 25570.
  uit = static_cast<double>(DagenVanafCivil(jaar, static_cast<unsigned>(maand), static_cast<unsigned>(dag))) +
        kUnixEpoch;
  return true;
}

TDateTime EncodeDate(int jaar, int maand, int dag) {
  TDateTime t = 0;
  return TryEncodeDate(jaar, maand, dag, t) ? t : 0;
}

TDateTime EncodeTime(int uur, int minuut, int seconde, int milliseconde) {
  // No range check: 12:00 gives 0.5, and 25:00 gives more than one day.
  return (((uur * 60.0 + minuut) * 60.0 + seconde) * 1000.0 + milliseconde) / 86400000.0;
}

TDateTime EncodeDateTime(const DatumTijd& d) {
  return EncodeDate(d.jaar, d.maand, d.dag) + EncodeTime(d.uur, d.minuut, d.seconde, d.milliseconde);
}

DatumTijd DecodeDateTime(TDateTime t) {
  // Whole milliseconds since 30-12-1899, so that 23:59:59.9996 becomes the next day.
  const int64_t ms = static_cast<int64_t>(std::llround(t * 86400000.0));
  // Floor division for negative counts: t = -0.25 gives ms -21600000, dagen -1 and rest 64800000,
  // that is 29-12-1899 18:00.
  int64_t dagen = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  int64_t rest = ms - dagen * 86400000;
  DatumTijd d;
  CivilVanafDagen(dagen - static_cast<int64_t>(kUnixEpoch), d.jaar, d.maand, d.dag);
  d.uur = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  d.minuut = static_cast<int>(rest / 60000);
  rest %= 60000;
  d.seconde = static_cast<int>(rest / 1000);
  d.milliseconde = static_cast<int>(rest % 1000);
  return d;
}

int DagVanDeWeek(TDateTime t) {
  // 30-12-1899 was a Saturday.
  const int64_t dag = static_cast<int64_t>(std::floor(t + 0.5 / 86400000.0));
  return static_cast<int>(((dag % 7) + 7 + 6) % 7) + 1;
}

TDateTime UnixNaarDatumTijd(double unixSeconden) { return unixSeconden / 86400.0 + kUnixEpoch; }

double DatumTijdNaarUnix(TDateTime t) { return (t - kUnixEpoch) * 86400.0; }

// Example: kUnixEpoch + 1 gives 86400000.
int64_t DatumTijdNaarUnixMs(TDateTime t) { return std::llround((t - kUnixEpoch) * 86400000.0); }

std::string FormatDatumTijd(const std::string& f, TDateTime t) {
  return FormatDatumTijd(f, t, HuidigeTaalIndex());
}

std::string FormatDatumTijd(const std::string& f, TDateTime t, int taal) {
  const DatumTijd d = DecodeDateTime(t);
  // The weekday of the date as decoded (rounded to the millisecond, like the fields).
  const int weekdag = DagVanDeWeek(EncodeDate(d.jaar, d.maand, d.dag));
  std::string uit;
  char buf[16];
  bool naUur = false;
  for (size_t i = 0; i < f.size();) {
    auto begint = [&](const char* tok) { return f.compare(i, std::char_traits<char>::length(tok), tok) == 0; };
    auto twee = [&](int v) { std::snprintf(buf, sizeof buf, "%02d", v); uit += buf; };
    // Longer tokens are tried first, so yyyy wins over yy and dddd over ddd.
    if (begint("yyyy")) { std::snprintf(buf, sizeof buf, "%04d", d.jaar); uit += buf; i += 4; }
    else if (begint("yy")) { twee(d.jaar % 100); i += 2; }
    else if (begint("zzz")) { std::snprintf(buf, sizeof buf, "%03d", d.milliseconde); uit += buf; i += 3; }
    else if (begint("dddd")) { uit += LangeDagNaam(weekdag, taal); i += 4; }
    else if (begint("ddd")) { uit += KorteDagNaam(weekdag, taal); i += 3; }
    else if (begint("dd")) { twee(d.dag); i += 2; }
    else if (begint("d")) { uit += std::to_string(d.dag); i += 1; }
    else if (begint("hh")) { twee(d.uur); i += 2; naUur = true; continue; }
    else if (begint("h")) { uit += std::to_string(d.uur); i += 1; naUur = true; continue; }
    else if (begint("nn")) { twee(d.minuut); i += 2; }
    else if (begint("n")) { uit += std::to_string(d.minuut); i += 1; }
    else if (begint("mmmm")) { uit += LangeMaandNaam(d.maand, taal); i += 4; }
    else if (begint("mmm")) { uit += KorteMaandNaam(d.maand, taal); i += 3; }
    else if (begint("mm")) { twee(naUur ? d.minuut : d.maand); i += 2; }
    else if (begint("m")) { uit += std::to_string(naUur ? d.minuut : d.maand); i += 1; }
    else if (begint("ss")) { twee(d.seconde); i += 2; }
    else if (begint("s")) { uit += std::to_string(d.seconde); i += 1; }
    else { uit += f[i]; i += 1; continue; }
    // Every token except h and hh reaches this line, which clears naUur; those two and literal
    // characters continue past it, so in "hh:mm" the mm is minutes while in "dd-mm-yyyy" it is the
    // month.
    naUur = false;
  }
  return uit;
}

std::string DatumTekst(TDateTime t) { return FormatDatumTijd("dd-mm-yyyy", t); }

// Example: 10:29:30 is 629.5 minutes into the day and rounds to 630, that is 10:30.
TDateTime OpMinuut(TDateTime t) { return std::round(t * 1440.0) / 1440.0; }

std::string TijdTekst(TDateTime t) { return FormatDatumTijd("hh:nn", t); }

// t is formatted as given, without any time zone shift; mm here follows no hour, so it is the
// month.
std::string UtcIsoTekst(TDateTime t) { return FormatDatumTijd("yyyy-mm-dd", t) + "T" + FormatDatumTijd("hh:nn", t) + "Z"; }

}  // namespace kelvaro
