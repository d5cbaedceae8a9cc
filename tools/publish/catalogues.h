// The four object catalogues of the data server: Stations.kvi from the station records,
// Sublocaties.kvi, Ondieptes.kvi and Bruggen.kvi from the hand-made lists in data/locations.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "publish/tidedata.h"

namespace kelvaro::publish {

namespace fs = std::filesystem;

// One line of a source list: (column name, value) pairs in column order.
struct TBronRegel {
  int Regel = 0;  // line number in the file, for messages
  std::vector<std::pair<std::string, std::string>> Velden;
  std::string Waarde(const std::string& kolom) const;  // empty when the column is missing
};

// Reads a ';'-separated list whose first non-comment line names the columns. False with a
// reason on a missing file or a line with the wrong number of fields.
bool LeesBronLijst(const fs::path& pad, std::vector<TBronRegel>& regels, std::string* fout = nullptr);

struct TCatalogi {
  std::string Stations, Sublocaties, Ondieptes, Bruggen;  // file texts
  // Counts, for the report.
  size_t AantalStations = 0, AantalSublocaties = 0, AantalOndieptes = 0, AantalBruggen = 0;
};

// Builds all four catalogues. Checks that every ID is a plain, unique name, every position
// lies in the service area, every reference resolves through derived locations to a
// station without a loop, and every derivation name is known. False with a reason otherwise.
bool MaakCatalogi(const std::vector<kelvaro::TStationRecord>& stations, const fs::path& locatieMap, TCatalogi& uit,
                  std::string* fout = nullptr);

// The days by which spring tide follows new or full moon, from the phases of M2 and S2
// (the "age" of the tide); 2.5 when either constituent is missing.
double SpringNaMaan(const kelvaro::TStationRecord& station);

}  // namespace kelvaro::publish
