/*
 * Test helpers: a temporary directory that exists for one object's lifetime, the repository's
 * station records loaded once and shared, a plain file writer, and two readers for ZIP archives.
 */
#include "support_predictor.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kelvaro::testhulp {

TijdelijkeMap::TijdelijkeMap() {
  // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable buffer.
  std::string sjabloon = (std::filesystem::temp_directory_path() / "kelvaro_predictor_XXXXXX").string();
  if (!mkdtemp(sjabloon.data())) throw std::runtime_error("mkdtemp failed");
  fPad = sjabloon;
}

TijdelijkeMap::~TijdelijkeMap() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(fPad, ec);
}

const std::vector<TStationRecord>& Stations() {
  // Loaded on the first call; if loading throws, the next call tries again.
  static const std::vector<TStationRecord> stations = [] {
    std::string fout;
    auto s = LeesStations(std::string(KELVARO_SOURCE_DIR) + "/data/ticon_stations.json", &fout);
    if (s.empty()) throw std::runtime_error("station data: " + fout);
    return s;
  }();
  return stations;
}

const TStationRecord& Station(const std::string& id) {
  // Linear scan that returns the first record whose ID matches.
  for (const auto& s : Stations())
    if (s.ID == id) return s;
  throw std::runtime_error("no station " + id);
}

void SchrijfTekst(const std::string& pad, const std::string& tekst) {
  std::ofstream uit(pad, std::ios::binary);
  uit << tekst;
}

bool LeesZipEntry(const std::string& archief, const std::string& entry, std::string& uit) {
  int err = 0;
  zip_t* za = zip_open(archief.c_str(), ZIP_RDONLY, &err);
  if (!za) return false;
  zip_stat_t st;
  bool ok = false;
  if (zip_stat(za, entry.c_str(), 0, &st) == 0) {
    zip_file_t* f = zip_fopen(za, entry.c_str(), 0);
    if (f) {
      // The buffer is sized from zip_stat, and the read counts only if exactly that many bytes
      // arrive.
      uit.resize(st.size);
      ok = zip_fread(f, uit.data(), st.size) == static_cast<zip_int64_t>(st.size);
      zip_fclose(f);
    }
  }
  zip_close(za);
  return ok;
}

std::vector<std::string> ZipEntryNamen(const std::string& archief) {
  std::vector<std::string> namen;
  int err = 0;
  zip_t* za = zip_open(archief.c_str(), ZIP_RDONLY, &err);
  if (!za) return namen;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) namen.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  zip_close(za);
  return namen;
}

}  // namespace kelvaro::testhulp
