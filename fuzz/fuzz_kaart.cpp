// The downloaded selection map: any bytes as the map file, checked as the download does (a PNG
// that decodes completely, with and without an expected size).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sync/obj_WebSync.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string pad = "/tmp/fuzz_kaart_" + std::to_string(::getpid()) + ".png";
  FILE* f = std::fopen(pad.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  IsGoedeKaart(pad, 0, 0);
  IsGoedeKaart(pad, 16, 16);
  std::remove(pad.c_str());
  return 0;
}
