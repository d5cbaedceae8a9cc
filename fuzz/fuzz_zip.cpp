// Fuzzes the archive extractor with arbitrary bytes as a zip archive. Whatever the input,
// nothing may be written outside the target folder and no staging folder may stay behind;
// the entry-name check must never pass a name that leaves the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sync/zip_extract.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Sandbox() {
  static const fs::path pad = [] {
    fs::path p = fs::temp_directory_path() / ("kv_fuzz_zip_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "doel");
    return p;
  }();
  return pad;
}

void ControleerNaam(const std::string& naam) {
  std::string rel;
  if (!kelvaro::NormaliseerEntryNaam(naam, rel)) return;
  if (rel.empty() || rel[0] == '/' || rel.find(':') != std::string::npos ||
      rel.find('\\') != std::string::npos)
    std::abort();
  size_t begin = 0;
  while (begin <= rel.size()) {
    size_t eind = rel.find('/', begin);
    if (eind == std::string::npos) eind = rel.size();
    if (rel.compare(begin, eind - begin, "..") == 0 && eind - begin == 2) std::abort();
    begin = eind + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ControleerNaam(std::string(reinterpret_cast<const char*>(data), size));

  const fs::path& sandbox = Sandbox();
  const fs::path doel = sandbox / "doel";
  kelvaro::TUitpakOpties opties;
  opties.MaxTotaalBytes = 1 << 20;
  opties.MaxEntries = 64;
  kelvaro::PakZipUitGeheugen(data, size, doel.string(), opties);

  // Only the target folder may exist in the sandbox, and no staging folder in it.
  for (const auto& e : fs::directory_iterator(sandbox))
    if (e.path().filename() != "doel") std::abort();
  for (const auto& e : fs::directory_iterator(doel))
    if (e.path().filename().string().rfind(".kv_uitpak_", 0) == 0) std::abort();
  for (const auto& e : fs::recursive_directory_iterator(doel))
    if (fs::is_symlink(e.symlink_status())) std::abort();
  fs::remove_all(doel);
  fs::create_directories(doel);
  return 0;
}
