// Images and pages of the data server: the selection map, the current-chart archives, the
// meteo pages and the small web pages the info file points at. Everything is drawn from the
// coastline polygons in data/coastline.txt with Qt Gui (QImage + QPainter; no window system).
#pragma once
#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kelvaro::publish {

namespace fs = std::filesystem;

struct TLonLat {
  double Lon = 0, Lat = 0;
};

// One closed shoreline polygon. Level 1 is land, 2 a lake, 3 an island in a lake, 4 a pond.
struct TKustPolygoon {
  int Niveau = 1;
  std::vector<TLonLat> Punten;
};

struct TKustlijn {
  std::vector<TKustPolygoon> Polygonen;
  // Open lines (rivers 1, canals 2, national borders 3) in `Niveau`.
  std::vector<TKustPolygoon> Lijnen;
  // Reads the file written by scripts/extract_coastline.sh; false with a reason on error.
  bool Lees(const fs::path& pad, std::string* fout = nullptr);
};

struct TGebied {
  double LonMin = 0, LonMax = 0, LatMin = 0, LatMax = 0;
};

// The image height that keeps a plain lat/lon grid of this width undistorted at the area's
// middle latitude.
int HoogteVoorBreedte(const TGebied& g, int breedte);

// PNG bytes of the whole-area selection map, `breedte` pixels wide; `hoogte` receives its height.
bool MaakKaartPng(const TKustlijn& kust, const TGebied& gebied, int breedte, std::string& png, int& hoogte,
                  std::string* fout = nullptr);

// The map's area and width used for the published map.png.
TGebied KaartGebied();
constexpr int kKaartBreedte = 3600;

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

// The six meteo areas in `WeerGebied` order, and the page of one area (file area + ".meteo.html").
const std::vector<std::string>& MeteoGebieden();
std::string MaakMeteoPagina(const std::string& gebied, std::time_t moment);

// Product page, manual and depth-report page ("index", "handleiding", "melddiepte").
std::string MaakWebPagina(const std::string& soort);

}  // namespace kelvaro::publish
