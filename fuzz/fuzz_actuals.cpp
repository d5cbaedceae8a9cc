// actuals.json: the conversion into actual-level files, in a private data directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/platform.h"
#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "model/obj_Waterstanden.h"

using namespace kelvaro;

namespace {

const std::string& Map() {
  const std::string& map = HarnasDataDir("kelvaro_fuzz_actuals");
  [[maybe_unused]] static const bool stil = [] {
    TWaterStanden::ZetReportFunctie([](const std::string&, const std::string&) {});
    return true;
  }();
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& map = Map();
  std::error_code ec;
  std::filesystem::create_directories(map, ec);
  const std::string json = map + "/actuals.json";
  {
    std::ofstream uit(json, std::ios::binary | std::ios::trunc);
    uit.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TWaterStanden::ConverteerActuals(json);
  // The directory goes after every input, so nothing is left behind when the run ends.
  std::filesystem::remove_all(map, ec);
  return 0;
}
