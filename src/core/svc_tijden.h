// Times in the local time zone of Platform::Clock() when registered, else the system's, and
// the one reader of ISO 8601 times.
#pragma once
#include <string>

#include "core/datetime.h"

namespace kelvaro {

int LokaleOffsetMinuten(TDateTime utc);  // local minus UTC at that instant
TDateTime UtcNaarLokaal(TDateTime utc);
// The local time of an instant as it is shown: rounded to the minute (OpMinuut).
TDateTime LokaalOpMinuut(TDateTime utc);
// Local to UTC. A local time skipped when summer time starts takes the offset of one
// hour later and that hour is added (02:30 becomes the UTC time of 03:30). A local time
// that occurs twice is taken as standard time.
TDateTime LokaalNaarUtc(TDateTime lokaal);
TDateTime NuUtc();
TDateTime NuLokaal();
// ISO 8601 "yyyy-mm-ddThh:nn[:ss[.fff]][Z|+hh[[:]mm]]" to UTC: date and time at fixed
// positions, the seconds optional and not used, the offset signed ("Z" or nothing: UTC).
// Returns 0 for unreadable text.
TDateTime IsoNaarUtc(const std::string& tekst);

}  // namespace kelvaro
