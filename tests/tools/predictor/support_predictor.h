// Shared helpers of the tide data tests.
#pragma once
#include <string>
#include <vector>

#include "publish/tidedata.h"

namespace kelvaro::testhulp {

// A fresh, empty temporary folder, removed when the object goes.
class TijdelijkeMap {
 public:
  TijdelijkeMap();
  ~TijdelijkeMap();
  TijdelijkeMap(const TijdelijkeMap&) = delete;
  TijdelijkeMap& operator=(const TijdelijkeMap&) = delete;
  const std::string& Pad() const { return fPad; }
  std::string operator/(const std::string& naam) const { return fPad + "/" + naam; }

 private:
  std::string fPad;
};

// The station records of the repository's data file (read once).
const std::vector<TStationRecord>& Stations();
const TStationRecord& Station(const std::string& id);

void SchrijfTekst(const std::string& pad, const std::string& tekst);
// The bytes of one entry of a ZIP archive; false when the archive or entry is missing.
bool LeesZipEntry(const std::string& archief, const std::string& entry, std::string& uit);
std::vector<std::string> ZipEntryNamen(const std::string& archief);

}  // namespace kelvaro::testhulp
