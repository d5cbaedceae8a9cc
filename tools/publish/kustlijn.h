// The coastline of the published images: the polygons of data/coastline.txt, the areas they
// are drawn over, and the whole-area selection map.
#pragma once
#include <filesystem>
#include <string>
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

}  // namespace kelvaro::publish
