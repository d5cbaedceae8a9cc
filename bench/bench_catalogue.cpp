// Catalogue of 10,000 entries: loading, listing by distance and by name, selecting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/tijdelijke_datadir.h"
#include "core/platform.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_Station.h"

using namespace kelvaro;

namespace {

// Entry count, used both to write the catalogue and to check that BM_CatalogusLaden read every
// entry back.
constexpr int kAantal = 10000;

// A data directory with a station catalogue of kAantal entries of the usual size.
const std::string& DataMap() {
  // The lambda runs once per process, on the first call. Each benchmark calls DataMap() before it
  // makes a TStation, so the file exists by then.
  static const std::string map = [] {
    const std::string m = HarnasDataDir("kelvaro_bench_catalogue");
    // The fixed seed makes every run write the same names and coordinates.
    std::mt19937 rnd(7);
    std::uniform_real_distribution<double> lat(50.5, 55.5), lon(2.5, 9.5);
    std::ofstream f(m + "/Stations.kvi", std::ios::binary);
    f << "[ID]\r\nFileType=Stations\r\n";
    char buf[64];
    for (int i = 0; i < kAantal; ++i) {
      f << "[ST" << i << "]\r\n";
      // Names take a random number below 100000, so two entries can share a name.
      f << "Naam=Station nummer " << (rnd() % 100000) << "\r\n";
      std::snprintf(buf, sizeof buf, "%.4f", lat(rnd));
      f << "Lat=" << buf << "\r\n";
      std::snprintf(buf, sizeof buf, "%.4f", lon(rnd));
      f << "Lon=" << buf << "\r\n";
      // Area is DE when i is a multiple of 3 (0, 3, 6, …) and NL otherwise. The bool streams as 1
      // for every seventh entry and 0 for the rest.
      f << "Area=" << (i % 3 ? "NL" : "DE") << "\r\nPrefix=" << (i % 7 == 0) << "\r\n";
      // ST0 and ST1 both refer to ST0, and ST5 refers to ST2.
      f << "Reflocatie=ST" << (i / 2) << "\r\nDatum=01-01-2027\r\nBron=Rijkswaterstaat\r\n";
      f << "Toelichting=Een toelichting van enige lengte // met een tweede regel\r\n";
      f << "AltRef=-" << (150 + i % 200) << "\r\nAltRefNaam=LAT\r\nAfleiding=Van HwLW\r\n";
      f << "HW later 2-14=10\r\nHW later 8-20=15\r\nLW later 2-14=-5\r\nLW later 8-20=-7\r\n";
      f << "HW spring hoger=4\r\nHW doodtij hoger=3\r\nLW spring hoger=-2\r\nLW doodtij hoger=-1\r\n";
      f << "Tij later=9\r\nActuals=JA\r\nSpringtij-later=2,5\r\n";
    }
    return m;
  }();
  return map;
}

void BM_CatalogusLaden(benchmark::State& state) {
  DataMap();
  for (auto _ : state) {
    // The station is made inside the loop, so each iteration times a full load of the catalogue.
    TStation st;
    benchmark::DoNotOptimize(st.ObjectenInfo().data());
    if (st.ObjectenInfo().size() != kAantal) state.SkipWithError("wrong number of entries");
  }
}

void BM_LijstOpAfstand(benchmark::State& state) {
  DataMap();
  // The station is made once, outside the loop, so only the building of the list is timed.
  TStation st;
  for (auto _ : state) {
    TObjectLijst lijst;
    st.ObjectLijstOpAfstand(TLatLon{53.2f, 5.4f}, lijst);
    benchmark::DoNotOptimize(lijst.data());
  }
}

void BM_LijstAlfabetisch(benchmark::State& state) {
  DataMap();
  TStation st;
  for (auto _ : state) {
    TObjectLijst lijst;
    st.ObjectLijstAlphabetisch(lijst);
    benchmark::DoNotOptimize(lijst.data());
  }
}

void BM_EntryKiezen(benchmark::State& state) {
  DataMap();
  TStation st;
  int i = 0;
  for (auto _ : state) {
    st.SetID("ST" + std::to_string(i));
    // Because 7919 and 10000 share no factor, the ids run 0, 7919, 5838, … and visit all 10000
    // entries before any repeats.
    i = (i + 7919) % kAantal;
    benchmark::DoNotOptimize(st.HogerLWs());
  }
}

}  // namespace

BENCHMARK(BM_CatalogusLaden)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LijstOpAfstand)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LijstAlfabetisch)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EntryKiezen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code fout;
  // The error_code overload puts any failure in fout instead of throwing, so the exit code stays
  // 0.
  std::filesystem::remove_all(DataMap(), fout);
  return 0;
}
