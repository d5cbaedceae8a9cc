// The check of a signed info file on arbitrary bytes: splitting off the signature, decoding
// it, verifying it and reading the size and hash lines must stay in bounds; an accepted text
// (only possible with a valid signature) always lists every required file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sync/svc_Ondertekening.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string tekst(reinterpret_cast<const char*>(data), size);
  const TInfoOordeel o = ControleerInfoTekst(tekst, {DemoPubliekeSleutel()});
  if (o.Goed) {
    for (const auto& naam : VerplichteLijstNamen())
      if (!o.Lijst.count(naam)) std::abort();
  } else if (o.Fout.empty() || !o.Lijst.empty()) {
    std::abort();
  }
  return 0;
}
