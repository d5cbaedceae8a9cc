// The data of the graph and drying-out benchmarks: a station NOORD of 120 days with a
// mixed semidiurnal tide (10-minute levels and its extremes at whole minutes) and a
// derived location HWLW (HW/LW derivation), written once into a temporary data directory.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/svc_utilities.h"
#include "core/tijdelijke_datadir.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro::benchdata {

inline const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 120;

inline double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

// Writes the data once per program into a folder "<naam>_XXXXXX", the data directory.
inline void DataMap(const char* naam) {
  static const TTijdelijkeDataDir tijdelijk(naam);
  static const bool klaar = [] {
    static const std::string m = tijdelijk.Pad() + "/";
    auto schrijf = [](const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; };
    std::vector<int16_t> standen(kDagen * 144);
    for (size_t i = 0; i < standen.size(); ++i) standen[i] = static_cast<int16_t>(std::lround(Getij(kBegin + i * 10 * kMinuut)));
    TWaterStanden::SchrijfKvnBestand(m + "NOORD.kvnt", kBegin, 10, standen);
    std::vector<TExtreemInfo> extrema;
    for (int i = 1; i + 1 < kDagen * 1440; ++i) {
      const double a = Getij(kBegin + (i - 1) * kMinuut), b = Getij(kBegin + i * kMinuut), c = Getij(kBegin + (i + 1) * kMinuut);
      const bool hw = b > a && b >= c, lw = b < a && b <= c;
      if ((hw || lw) && (extrema.empty() || extrema.back().SoortExtreem != (hw ? seHW : seLW)))
        extrema.push_back(TExtreemInfo{kBegin + i * kMinuut, hw ? seHW : seLW, static_cast<int32_t>(std::lround(b))});
    }
    TExtrema::SchrijfKvxtBestand(m + "NOORD.kvxt", extrema);
    schrijf(m + "Stations.kvi", "[ID]\nFileType=Stations\n[NOORD]\nNaam=Noord\nLat=53.3\nLon=5.2\nAltRef=-180\nAltRefNaam=LAT\n");
    schrijf(m + "Sublocaties.kvi",
            "[ID]\nFileType=Sublocaties\n"
            "[HWLW]\nNaam=HwLw\nLat=53.36\nLon=5.4\nAfleiding=Van HwLW\nReflocatie=NOORD\n"
            "HW later 2-14=30\nHW later 8-20=50\nLW later 2-14=40\nLW later 8-20=70\n"
            "HW spring hoger=15\nHW doodtij hoger=5\nLW spring hoger=-10\nLW doodtij hoger=-4\n");
    schrijf(m + "Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n");
    schrijf(m + "Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(m, ec);
    });
    return true;
  }();
  (void)klaar;
}

}  // namespace kelvaro::benchdata
