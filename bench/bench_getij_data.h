// The data of the graph benchmarks: a station NOORD with a two-component tide and a
// derived location HWLW (HW/LW derivation), written once per process into a temporary
// data directory that is removed at exit.
#pragma once
#include <cmath>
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

inline double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

inline void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// Writes the station (dagen days of levels and extremes from kBegin) and the catalogues
// the first time; the data directory stays set for the process. A location reads its
// catalogues when it is made: call this first.
inline void DataMap(int dagen) {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_getij");
  static const bool klaar = [dagen] {
    static const std::string m = tijdelijk.Pad() + "/";
    std::vector<int16_t> standen(static_cast<std::size_t>(dagen) * 144);
    for (size_t i = 0; i < standen.size(); ++i) standen[i] = static_cast<int16_t>(std::lround(Getij(kBegin + i * 10 * kMinuut)));
    TWaterStanden::SchrijfKvnBestand(m + "NOORD.kvnt", kBegin, 10, standen);
    std::vector<TExtreemInfo> extrema;
    for (int i = 1; i + 1 < dagen * 1440; ++i) {
      const double a = Getij(kBegin + (i - 1) * kMinuut), b = Getij(kBegin + i * kMinuut), c = Getij(kBegin + (i + 1) * kMinuut);
      const bool hw = b > a && b >= c, lw = b < a && b <= c;
      if ((hw || lw) && (extrema.empty() || extrema.back().SoortExtreem != (hw ? seHW : seLW)))
        extrema.push_back(TExtreemInfo{kBegin + i * kMinuut, hw ? seHW : seLW, static_cast<int32_t>(std::lround(b))});
    }
    TExtrema::SchrijfKvxtBestand(m + "NOORD.kvxt", extrema);
    Schrijf(m + "Stations.kvi", "[ID]\nFileType=Stations\n[NOORD]\nNaam=Noord\nLat=53.3\nLon=5.2\nAltRef=-180\nAltRefNaam=LAT\n");
    Schrijf(m + "Sublocaties.kvi",
            "[ID]\nFileType=Sublocaties\n"
            "[HWLW]\nNaam=HwLw\nLat=53.36\nLon=5.4\nAfleiding=Van HwLW\nReflocatie=NOORD\n"
            "HW later 2-14=30\nHW later 8-20=50\nLW later 2-14=40\nLW later 8-20=70\n"
            "HW spring hoger=15\nHW doodtij hoger=5\nLW spring hoger=-10\nLW doodtij hoger=-4\n");
    Schrijf(m + "Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n");
    Schrijf(m + "Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(m, ec);
    });
    return true;
  }();
  (void)klaar;
}

}  // namespace kelvaro::benchdata
