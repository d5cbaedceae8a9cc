// A fresh temporary folder per test, set as the data directory while it lives.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/svc_utilities.h"

namespace kelvaro::test {

class TijdelijkeMap {
 public:
  TijdelijkeMap() {
    // mkdtemp writes its unique suffix into the string's own buffer, so the buffer is passed
    // through data().
    std::string sjabloon = (std::filesystem::temp_directory_path() / "kelvaro_core_XXXXXX").string();
    char* p = ::mkdtemp(sjabloon.data());
    // A failed mkdtemp ends the process at once.
    if (!p) std::abort();
    fPad = p;
    ZetDataDirectory(fPad);
  }
  ~TijdelijkeMap() {
    // The override is cleared first, so nothing points at the folder while remove_all deletes it;
    // any deletion error is swallowed in ec.
    ZetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(fPad, ec);
  }
  const std::string& Pad() const { return fPad; }
  std::string In(const std::string& naam) const { return fPad + "/" + naam; }
  void Schrijf(const std::string& naam, const std::string& inhoud) const {
    std::ofstream f(In(naam), std::ios::binary);
    f << inhoud;
  }
  std::string Lees(const std::string& naam) const {
    std::ifstream f(In(naam), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

 private:
  std::string fPad;
};

}  // namespace kelvaro::test
