/*
 * Converts between UTC and local TDateTime values with the offset of the registered Platform
 * clock, or the system's when none is registered, and reads ISO 8601 text into UTC. Local-to-UTC
 * works backward: it tries candidate offsets and keeps one that the forward UTC-to-local offset
 * confirms. That check is what resolves the missing hour and the repeated hour at summer-time
 * changes.
 */
#include "core/svc_tijden.h"

#include <cmath>
#include <string_view>

#include "core/platform.h"
#include "core/platform_console.h"

namespace kelvaro {

int LokaleOffsetMinuten(TDateTime utc) {
  if (IClock* klok = Platform::Clock()) return klok->OffsetMinutenOpUtc(utc);
  return SysteemOffsetMinuten(utc);
}

TDateTime UtcNaarLokaal(TDateTime utc) { return utc + LokaleOffsetMinuten(utc) * kMinuut; }

namespace {
// The offsets (minutes) o for which local time L exists as UTC L - o.
bool LokaalGeldigeOffset(TDateTime lokaal, int& gekozen) {
  // A candidate counts only when the offset at UTC L - o is o again. Example: with offsets 120
  // before and 60 after a switch at 01:00 UTC, local 02:30 passes for 120 (00:30 UTC) and for 60
  // (01:30 UTC), and 60 is chosen.
  int kandidaten[4] = {LokaleOffsetMinuten(lokaal), LokaleOffsetMinuten(lokaal - 1.0),
                       LokaleOffsetMinuten(lokaal + 1.0), 0};
  kandidaten[3] = LokaleOffsetMinuten(lokaal - kandidaten[0] * kMinuut);
  bool gevonden = false;
  for (int o : kandidaten) {
    if (LokaleOffsetMinuten(lokaal - o * kMinuut) != o) continue;
    if (!gevonden || o < gekozen) gekozen = o;  // twice-occurring time: standard time
    gevonden = true;
  }
  return gevonden;
}
}  // namespace

TDateTime LokaalNaarUtc(TDateTime lokaal) {
  if (!std::isfinite(lokaal)) return lokaal;
  int o = 0;
  // Example with a gap from 02:00 to 03:00 and offsets 60 then 120: local 02:30 fails for both
  // offsets, while 03:30 passes with 120, so the result is 01:30 UTC.
  if (LokaalGeldigeOffset(lokaal, o)) return lokaal - o * kMinuut;
  // Skipped when summer time starts: the offset of one hour later, and that hour added.
  if (LokaalGeldigeOffset(lokaal + kUur, o)) return lokaal + kUur - o * kMinuut;
  // Reached only when neither the time nor the time an hour later passes the check; the plain
  // offset at the local value is then used.
  return lokaal - LokaleOffsetMinuten(lokaal) * kMinuut;
}

TDateTime NuUtc() {
  if (IClock* klok = Platform::Clock()) return klok->NuUtc();
  return SysteemKlok().NuUtc();
}

TDateTime LokaalOpMinuut(TDateTime utc) { return UtcNaarLokaal(OpMinuut(utc)); }

TDateTime NuLokaal() { return UtcNaarLokaal(NuUtc()); }

TDateTime IsoNaarUtc(const std::string& tekst) {
  // Sixteen characters is the shortest accepted form, yyyy-mm-ddThh:nn. Only the digit fields are
  // checked, so any character is accepted at the separator positions.
  if (tekst.size() < 16) return 0;
  auto getal = [&](size_t begin, size_t lengte, int& uit) {
    int v = 0;
    for (size_t k = begin; k < begin + lengte; ++k) {
      char c = tekst[k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    uit = v;
    return true;
  };
  int jaar, maand, dag, uur, minuut;
  if (!getal(0, 4, jaar) || !getal(5, 2, maand) || !getal(8, 2, dag) || !getal(11, 2, uur) ||
      !getal(14, 2, minuut))
    return 0;
  // Hour 24 passes, so "T24:00" yields midnight at the end of that date.
  if (uur > 24 || minuut > 59) return 0;
  TDateTime datum;
  if (!TryEncodeDate(jaar, maand, dag, datum)) return 0;
  // Seconds (also with a fraction) are optional and not used; then the offset: "Z" or
  // nothing for UTC, else a sign, hours and optionally minutes ("+01", "+01:00", "+0100").
  size_t p = 16;
  if (p < tekst.size() && tekst[p] == ':') {
    int seconden;
    if (p + 3 > tekst.size() || !getal(p + 1, 2, seconden)) return 0;
    p += 3;
    if (p < tekst.size() && (tekst[p] == '.' || tekst[p] == ',')) {
      ++p;
      while (p < tekst.size() && tekst[p] >= '0' && tekst[p] <= '9') ++p;
    }
  }
  int offsetMinuten = 0;
  std::string_view rest(tekst.data() + p, tekst.size() - p);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (!rest.empty() && rest != "Z" && rest != "z") {
    if (rest[0] != '+' && rest[0] != '-') return 0;
    const bool negatief = rest[0] == '-';
    rest.remove_prefix(1);
    auto cijfers = [&](int& uit) {
      if (rest.size() < 2 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9') return false;
      uit = (rest[0] - '0') * 10 + (rest[1] - '0');
      rest.remove_prefix(2);
      return true;
    };
    int uren = 0, minuten = 0;
    if (!cijfers(uren)) {
      // A single hour digit ("+1").
      if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return 0;
      uren = rest[0] - '0';
      rest.remove_prefix(1);
    }
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    // Minutes, when present, must be exactly two digits that end the text: "+01:0" and "+0100x"
    // both give 0.
    if (!rest.empty() && (!cijfers(minuten) || !rest.empty() || minuten > 59)) return 0;
    if (uren > 23) return 0;
    offsetMinuten = (negatief ? -1 : 1) * (uren * 60 + minuten);
  }
  // The offset is subtracted to reach UTC: 12:00+02:00 gives 10:00 on the same date.
  return datum + uur * kUur + minuut * kMinuut - offsetMinuten * kMinuut;
}

}  // namespace kelvaro
