// Level files: the bytes of entry "2.0", and the same bytes taken as a whole ZIP archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/kv_files.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKvnInhoud inhoud;
  if (LeesKvnEntry(data, size, inhoud)) {
    // What the reader accepts, the writer reproduces byte for byte, also through a ZIP.
    const std::string entry =
        MaakKvnEntry(inhoud.BeginTijd, inhoud.Interval, inhoud.Standen.data(), inhoud.Standen.size());
    // (Bytes after the samples are not read.)
    if (entry.size() > size || entry.compare(0, entry.size(), reinterpret_cast<const char*>(data), entry.size()) != 0)
      abort();
    const std::string archief = MaakKvnArchief(entry);
    TKvnInhoud terug;
    if (LeesKvnArchief(reinterpret_cast<const uint8_t*>(archief.data()), archief.size(), terug) !=
            TLeesUitkomst::Gelukt ||
        terug.Standen != inhoud.Standen || terug.Interval != inhoud.Interval) {
      abort();
    }
  }
  TKvnInhoud uitZip;
  LeesKvnArchief(data, size, uitZip);
  return 0;
}
