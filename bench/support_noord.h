// The synthetic station NOORD of the graph benchmarks: a two-component tide of 120 days
// from 1 January 2027 (10-minute levels and the extremes found at whole minutes), and a
// derived location HWLW (HW/LW derivation) beside it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/tijdelijke_datadir.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro::bench {

const TDateTime kBegin = EncodeDate(2027, 1, 1);
constexpr int kDagen = 120;

inline double Getij(TDateTime t) {
  const double uren = (t - kBegin) * 24;
  return 20 + 120 * std::cos(2 * M_PI * uren / 12.4206) + 35 * std::cos(2 * M_PI * uren / 12.0);
}

inline void Schrijf(const std::string& pad, const std::string& inhoud) {
  std::ofstream(pad, std::ios::binary) << inhoud;
}

// NOORD.kvnt, NOORD.kvxt and a Stations.kvi naming it, in the folder m (with "/").
inline void SchrijfNoord(const std::string& m, int dagen = kDagen) {
  std::vector<int16_t> standen(static_cast<std::size_t>(dagen) * 144);
  for (size_t i = 0; i < standen.size(); ++i)
    standen[i] = static_cast<int16_t>(std::lround(Getij(kBegin + i * 10 * kMinuut)));
  TWaterStanden::SchrijfKvnBestand(m + "NOORD.kvnt", kBegin, 10, standen);
  std::vector<TExtreemInfo> extrema;
  for (int i = 1; i + 1 < dagen * 1440; ++i) {
    const double a = Getij(kBegin + (i - 1) * kMinuut), b = Getij(kBegin + i * kMinuut),
                 c = Getij(kBegin + (i + 1) * kMinuut);
    const bool hw = b > a && b >= c, lw = b < a && b <= c;
    if ((hw || lw) && (extrema.empty() || extrema.back().SoortExtreem != (hw ? seHW : seLW)))
      extrema.push_back(TExtreemInfo{kBegin + i * kMinuut, hw ? seHW : seLW, static_cast<int32_t>(std::lround(b))});
  }
  TExtrema::SchrijfKvxtBestand(m + "NOORD.kvxt", extrema);
  Schrijf(m + "Stations.kvi",
          "[ID]\nFileType=Stations\n[NOORD]\nNaam=Noord\nLat=53.3\nLon=5.2\nAltRef=-180\nAltRefNaam=LAT\n");
}

// NOORD (dagen days), HWLW and empty shallow and bridge catalogues, written once per
// program into a folder "<naam>_XXXXXX" that is removed at exit.
inline void DataMap(const char* naam, int dagen = kDagen) {
  static const TTijdelijkeDataDir tijdelijk(naam);
  static const bool klaar = [dagen] {
    static const std::string m = tijdelijk.Pad() + "/";
    SchrijfNoord(m, dagen);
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

}  // namespace kelvaro::bench
