// Message texts come from the downloaded catalogue: filling them in, turning "//" into
// line breaks and the other text helpers must be safe for any bytes. The input is split
// on NUL bytes into the text and the three fill-in texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/svc_utilities.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view invoer(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> delen;
  size_t begin = 0;
  while (delen.size() < 3) {
    size_t p = invoer.find('\0', begin);
    if (p == std::string_view::npos) break;
    delen.emplace_back(invoer.substr(begin, p - begin));
    begin = p + 1;
  }
  std::string tekst(invoer.substr(begin));
  delen.resize(3);

  std::string uit = VulMeldingIn(tekst, delen[0], delen[1], delen[2]);
  // A placeholder is at least two characters and yields at most 999 characters or one of
  // the fill-in texts.
  size_t langste = std::max({delen[0].size(), delen[1].size(), delen[2].size()});
  if (uit.size() > tekst.size() * (1000 + langste) + 64) std::abort();
  (void)VervangScheidingen(uit);
  (void)NaScheiding(tekst);
  (void)GradenMinutenTekst(53.123456, tekst);  // the format must be checked before use
  (void)IsoNaarUtc(tekst);
  (void)TekstNaarGetal(tekst);
  return 0;
}
