// Speed of the demo data service's tide predictor: one station-year of 10-minute levels
// plus the published extremes (what the publisher computes per station), and its parts.
// tests/tools/predictor/speed_compare.mjs runs the station-year case next to
// @neaps/tide-predictor on the same constituents.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "publish/tidedata.h"

using namespace kelvaro;

namespace {

const std::vector<TStationRecord>& Stations() {
  static const std::vector<TStationRecord> s = [] {
    std::string fout;
    auto r = LeesStations(std::string(KELVARO_SOURCE_DIR) + "/data/ticon_stations.json", &fout);
    if (r.empty()) throw std::runtime_error(fout);
    return r;
  }();
  return s;
}

TGetijVoorspeller Voorspeller(const std::string& id) {
  for (const auto& s : Stations())
    if (s.ID == id) {
      TGetijVoorspeller v;
      if (!MaakVoorspeller(s, v)) throw std::runtime_error(id);
      return v;
    }
  throw std::runtime_error("no station " + id);
}

const TDateTime kVan = EncodeDate(2027, 1, 1);
constexpr std::size_t kJaar = 365 * 144;

// A fresh predictor per run: nothing is reused from an earlier run (astronomical
// arguments and nodal corrections are computed anew), as in the publisher.
void BM_StationYear(benchmark::State& state, const char* id) {
  std::vector<int16_t> standen;
  std::vector<TExtreemInfo> ex;
  for (auto _ : state) {
    const auto v = Voorspeller(id);
    v.Bereken(kVan, kJaar, &standen, &ex);
    benchmark::DoNotOptimize(standen.data());
    benchmark::DoNotOptimize(ex.data());
  }
  state.counters["extremes"] = static_cast<double>(ex.size());
}
BENCHMARK_CAPTURE(BM_StationYear, HOEKVHLD, "HOEKVHLD")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StationYear, DE__509A, "DE__509A")->Unit(benchmark::kMillisecond);

void BM_YearLevelsOnly(benchmark::State& state) {
  std::vector<int16_t> standen;
  for (auto _ : state) {
    const auto v = Voorspeller("HOEKVHLD");
    v.Bereken(kVan, kJaar, &standen, nullptr);
    benchmark::DoNotOptimize(standen.data());
  }
}
BENCHMARK(BM_YearLevelsOnly)->Unit(benchmark::kMillisecond);

void BM_SingleLevel(benchmark::State& state) {
  const auto v = Voorspeller("HOEKVHLD");
  TDateTime t = kVan;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.Niveau(t));
    t += 0.001;
  }
}
BENCHMARK(BM_SingleLevel);

// The whole archive as the publisher writes it: every station, one year, zipped.
void BM_TideDataArchive(benchmark::State& state) {
  const auto map = std::filesystem::temp_directory_path() / "kelvaro_bench_getijdata";
  std::filesystem::create_directories(map);
  for (auto _ : state) {
    std::string fout;
    if (!SchrijfGetijdata(map.string(), Stations(), kVan, kVan + 365, &fout)) state.SkipWithError(fout.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(map, ec);
}
BENCHMARK(BM_TideDataArchive)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
