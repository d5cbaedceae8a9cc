// The two binary tide-data formats, independent of the data directory:
//  - level files (.kvnt/.kvna): a ZIP archive with one Deflate entry "2.0" holding
//    begin time (double), interval (int16), count (int32) and count int16 samples;
//  - extremes files (.kvxt): version text "2.0", count, time and kind of the first
//    extreme, then per extreme the minutes since the previous one and the level.
// All values little-endian. Readers never read past their input and refuse sizes that
// cannot be real; writers produce exactly what the readers accept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

// Upper bounds far above any real station (two years at one minute is ~1.05 million).
constexpr int32_t kMaxAantalStanden = 4'000'000;
constexpr int32_t kMaxAantalExtrema = 1'000'000;
constexpr size_t kKvnKopGrootte = 14;   // bytes before the samples in entry "2.0"
constexpr size_t kKvxtKopGrootte = 17;  // bytes before the compact records

struct TKvnInhoud {
  TDateTime BeginTijd = 0;
  int16_t Interval = 0;
  std::vector<int16_t> Standen;
};

enum class TLeesUitkomst {
  Gelukt,
  NietGevonden,  // the file does not exist
  NietTeOpenen,  // the file cannot be read or is not a ZIP archive
  Beschadigd     // the content is not a valid level / extremes file
};

// --- level files -----------------------------------------------------------------------

// The bytes of entry "2.0". Exactly 14 + 2 x count bytes; everything else is damaged.
bool LeesKvnEntry(const uint8_t* data, size_t grootte, TKvnInhoud& uit);
std::string MaakKvnEntry(TDateTime begin, int16_t interval, const int16_t* standen, size_t aantal);

// A complete level file held in memory (the ZIP archive).
TLeesUitkomst LeesKvnArchief(const uint8_t* data, size_t grootte, TKvnInhoud& uit);
// A level file on disk.
TLeesUitkomst LeesKvnArchiefBestand(const std::string& pad, TKvnInhoud& uit);
// The ZIP archive bytes with the given entry as "2.0", Deflate compressed. Empty on failure.
std::string MaakKvnArchief(const std::string& entry);

// --- extremes files --------------------------------------------------------------------

TLeesUitkomst LeesKvxtData(const uint8_t* data, size_t grootte, std::vector<TExtreemInfo>& uit);
TLeesUitkomst LeesKvxtBestand(const std::string& pad, std::vector<TExtreemInfo>& uit);
// The file bytes for a list of extremes. False (and nothing made) when the list cannot be
// stored in this format: empty, longer than the bound, kinds that do not alternate, a
// step between two extremes that is negative or longer than 32767 minutes, or a level
// outside 16 bits. Times are stored to the minute.
bool MaakKvxtData(const std::vector<TExtreemInfo>& extrema, std::string& uit);

// --- small file helpers ----------------------------------------------------------------

// Station ids become file names: refuse what could leave the data directory.
bool IsVeiligStationID(const std::string& id);

}  // namespace kelvaro
