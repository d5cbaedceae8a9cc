// The current charts: the ten chart areas and the zip archive of 13 images for each.
#pragma once
#include <array>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "publish/kustlijn.h"

namespace kelvaro::publish {

// One of the ten current-chart areas.
struct TStroomGebied {
  int Nr = 0;
  std::string Zipnaam;     // "NL_Wad_O.zip"
  std::string FolderNaam;  // "NL_Wad_O"
  std::string Station;     // reference station ID
  std::string Titel;       // display name (Dutch / English)
  TGebied Gebied;
  double VloedRichting = 0;  // main flood direction, degrees true, the way the water goes
};
const std::vector<TStroomGebied>& StroomGebieden();

// Chart image names inside an archive, for hours -6 .. +6 from HW: "NL_Wad_W-6.png" ... "NL_Wad_W.png"
// ... "NL_Wad_W+6.png".
std::string StroomkaartBeeldNaam(const std::string& folder, int uur);

// Rise rate of the reference station's tide, cm per hour, for the hours -6 .. +6 from HW
// (index 0 = HW - 6 h). Positive: rising (flood), negative: falling (ebb).
using TStijgingen = std::array<double, 13>;

// The zip archive of one area: 13 PNG images named by StroomkaartBeeldNaam. The entries carry
// `entryTijd` as their date, so the same input gives the same bytes.
bool MaakStroomkaartZip(const TKustlijn& kust, const TStroomGebied& gebied, const TStijgingen& stijging,
                        const std::string& stationNaam, std::time_t entryTijd, std::string& zip,
                        std::string* fout = nullptr);

// Zip archive bytes from (name, content) entries; deflated when `comprimeer`.
bool MaakZip(const std::vector<std::pair<std::string, std::string>>& entries, std::time_t entryTijd,
             bool comprimeer, std::string& zip, std::string* fout = nullptr);

}  // namespace kelvaro::publish
