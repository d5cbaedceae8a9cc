// Level series and extremes: converting the received actual levels, and loading a
// station's two-year astronomical series and extremes (part of selecting a location).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

using namespace kelvaro;

namespace {

// Start instant of both the synthetic actual levels and the two-year series.
const TDateTime kBegin = EncodeDate(2027, 1, 1);

// A fresh data directory for the whole run, removed at exit.
struct DataMap {
  TTijdelijkeDataDir tijdelijk{"kelvaro_bench_series"};
  // pad reads the directory's path, so tijdelijk must be declared above it, because members
  // initialise in declaration order.
  std::string pad = tijdelijk.Pad();
  // An empty report function, so reports from TWaterStanden go nowhere during the run.
  DataMap() { TWaterStanden::ZetReportFunctie([](const std::string&, const std::string&) {}); }
};
// Created on the first call and destroyed at program exit, so all benchmarks share one directory.
DataMap& Map() {
  static DataMap m;
  return m;
}

// A semi-diurnal tide with a spring-neap cycle and a little shallow-water overtide, cm.
double Getij(double dagen, double fase) {
  // The 12.4206 h and 12.0 h terms beat to a spring-neap cycle of 1/(1/12 − 1/12.4206) ≈ 354 h ≈
  // 14.8 days, and 6.2103 is half of 12.4206. The amplitudes sum to 160, so values stay within
  // ±160 cm, inside int16.
  const double uren = dagen * 24;
  const double pi2 = 2 * std::numbers::pi;
  return 110 * std::cos(pi2 * uren / 12.4206 + fase) + 30 * std::cos(pi2 * uren / 12.0 + 2 * fase) +
         12 * std::cos(pi2 * uren / 6.2103 + fase / 3) + 8 * std::cos(pi2 * uren / 25.8193);
}

// actuals.json for 100 stations, about 5 MB: 5 days of 10-minute samples each.
std::string MaakActualsJson(int stations, int monsters) {
  std::string json = "{";
  char buf[160];
  for (int s = 0; s < stations; ++s) {
    if (s) json += ",";
    std::snprintf(buf, sizeof buf, "\"STATION%03d\":{\"resource type\":\"station\",\"name\":\"Station %d\","
                  "\"source\":\"rws\",\"actual_levels\":{", s, s);
    json += buf;
    for (int i = 0; i < monsters; ++i) {
      // Sample i lies i × 10 minutes after kBegin, in days: i = 6 gives 60/1440 = 1/24.
      const TDateTime utc = kBegin + i * 10.0 / 1440;
      // Adding one hour and labelling the result +01:00 names the same instant: 00:00 UTC becomes
      // T01:00:00+01:00.
      const DatumTijd d = DecodeDateTime(utc + 1.0 / 24);
      // The phase s × 0.1 gives each station its own curve.
      const int stand = static_cast<int>(std::lround(Getij(utc - kBegin, s * 0.1)));
      // With 720 samples, 0–359 are measured and 360–719 expected.
      std::snprintf(buf, sizeof buf, "%s\"%04d-%02d-%02dT%02d:%02d:00+01:00\":{\"value\":%d,\"value_type\":\"%s\"}",
                    i ? "," : "", d.jaar, d.maand, d.dag, d.uur, d.minuut, stand,
                    i < monsters / 2 ? "measured" : "expected");
      json += buf;
    }
    json += "}}";
  }
  json += "}";
  return json;
}

void BM_ConverteerActuals(benchmark::State& state) {
  const std::string map = Map().pad;
  const std::string pad = map + "/actuals.json";
  // 100 stations × 720 ten-minute samples = 72,000 entries, written once before the loop.
  const std::string json = MaakActualsJson(100, 720);
  std::ofstream(pad, std::ios::binary) << json;
  for (auto _ : state) {
    // Timing is paused while earlier .kvna output is deleted, so each conversion starts without
    // it.
    state.PauseTiming();
    VerwijderBestanden("*.kvna");  // as the download does before converting
    state.ResumeTiming();
    if (!TWaterStanden::ConverteerActuals(pad)) state.SkipWithError("conversion failed");
  }
  state.counters["MB"] = json.size() / 1e6;
  // Throughput in JSON bytes per second across all iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
// Five repetitions of 20 iterations each, reporting only their aggregates.
BENCHMARK(BM_ConverteerActuals)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Two years of 10-minute samples and their extremes, written once.
void MaakStation() {
  // The flag is set before the work, so the files are written at most once per process.
  static bool klaar = false;
  if (klaar) return;
  klaar = true;
  const std::string map = Map().pad;
  // 730 days × 144 ten-minute samples per day = 105,120 values.
  const int n = 730 * 144;
  std::vector<int16_t> standen(n);
  for (int i = 0; i < n; ++i) standen[i] = static_cast<int16_t>(std::lround(Getij(i / 144.0, 0.3)));
  TWaterStanden::SchrijfKvnBestand(map + "/BENCH.kvnt", kBegin, 10, standen);
  TWaterStanden w(snAstro);
  // Read back through LeesKvn, so the stored extremes come from the series as the benchmarks load
  // it.
  w.LeesKvn("BENCH", snAstro);
  TExtrema x;
  x.BepaalExtrema(w);
  TExtrema::SchrijfKvxtBestand(map + "/BENCH.kvxt", x.Extrema());
}

void BM_LeesKvnt2Jaar(benchmark::State& state) {
  MaakStation();
  TWaterStanden w(snAstro);
  for (auto _ : state) {
    if (!w.LeesKvn("BENCH", snAstro)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(w.Waterstanden().data());
  }
}
BENCHMARK(BM_LeesKvnt2Jaar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LeesKvxt2Jaar(benchmark::State& state) {
  MaakStation();
  TExtrema x;
  for (auto _ : state) {
    if (!x.LeesKvx("BENCH")) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(x.Extrema().data());
  }
  state.counters["extremes"] = x.AantalExtrema();
}
BENCHMARK(BM_LeesKvxt2Jaar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BepaalExtrema2Jaar(benchmark::State& state) {
  MaakStation();
  TWaterStanden w(snAstro);
  // Loaded once; only the search for extremes is timed.
  w.LeesKvn("BENCH", snAstro);
  TExtrema x;
  for (auto _ : state) {
    x.BepaalExtrema(w);
    benchmark::DoNotOptimize(x.Extrema().data());
  }
  state.counters["extremes"] = x.AantalExtrema();
}
BENCHMARK(BM_BepaalExtrema2Jaar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reading both files and finding the extremes in the series, as one station load.
void BM_StationLaden2Jaar(benchmark::State& state) {
  MaakStation();
  TWaterStanden w(snAstro);
  // x holds the stored extremes, and y holds those found in the series.
  TExtrema x, y;
  for (auto _ : state) {
    x.LeesKvx("BENCH");
    w.LeesKvn("BENCH", snAstro);
    y.BepaalExtrema(w);
    benchmark::DoNotOptimize(y.Extrema().data());
  }
}
BENCHMARK(BM_StationLaden2Jaar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
