// The demo data publisher: drawing the selection map and one current-chart archive, building
// the catalogues, and the whole publication (goal: under 30 s for the default two-year period).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "publish/assets.h"
#include "publish/catalogues.h"
#include "publish/info.h"
#include "publish/tidedata.h"

// Handed to posix_spawn so the spawned publisher inherits this process's variables, including
// QT_QPA_PLATFORM as set in main.
extern char** environ;

namespace {

using namespace kelvaro;
using namespace kelvaro::publish;

// Reads the coastline once, on the first call; every benchmark then shares the same object, which
// keeps the file read out of the timed loops.
const TKustlijn& Kust() {
  static TKustlijn k;
  static const bool gelezen = k.Lees(StandaardDataMap() + "/coastline.txt");
  (void)gelezen;
  return k;
}

void BM_Kaart(benchmark::State& state) {
  for (auto _ : state) {
    std::string png;
    int h = 0;
    if (!MaakKaartPng(Kust(), KaartGebied(), kKaartBreedte, png, h)) state.SkipWithError("map failed");
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_Kaart)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StroomkaartArchief(benchmark::State& state) {
  TStijgingen s;
  // Thirteen values of 40·sin((i − 6)·0.5 + 0.3): i = 6 gives 40·sin 0.3 ≈ 11.8, and i = 0 gives
  // about −17.1.
  for (int i = 0; i < 13; ++i) s[static_cast<size_t>(i)] = 40 * std::sin((i - 6) * 0.5 + 0.3);
  // range(0) indexes StroomGebieden(); the Arg(1) and Arg(2) registrations need at least three
  // areas.
  const auto& gebied = StroomGebieden()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    std::string zip;
    if (!MaakStroomkaartZip(Kust(), gebied, s, gebied.Station, 1800000000, zip)) state.SkipWithError("chart failed");
    benchmark::DoNotOptimize(zip.data());
  }
}
BENCHMARK(BM_StroomkaartArchief)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Catalogi(benchmark::State& state) {
  const auto stations = LeesStations(StandaardStationsBestand());
  for (auto _ : state) {
    TCatalogi c;
    if (!MaakCatalogi(stations, StandaardDataMap() + "/locations", c)) state.SkipWithError("catalogues failed");
    benchmark::DoNotOptimize(c.Ondieptes.data());
  }
}
BENCHMARK(BM_Catalogi)->Unit(benchmark::kMillisecond);

#ifdef KELVARO_PUBLISH_EXE
// The whole program, default period, into a fresh folder (wall-clock time).
void BM_VolledigePublicatie(benchmark::State& state) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array, not a
  // literal.
  char sjabloon[] = "/tmp/kelvaro_bench_publish_XXXXXX";
  if (!mkdtemp(sjabloon)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string uit = std::string(sjabloon) + "/tree";
  for (auto _ : state) {
    // argv points into args through data() and ends with nullptr, as posix_spawn requires.
    std::vector<std::string> args = {KELVARO_PUBLISH_EXE, "--out", uit, "--quiet"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // Zeroed, so the counter reads zero when wait4 fails.
    struct rusage gebruik {};
    // wait4 reaps this child and fills gebruik; a spawn or wait error, an abnormal end or a
    // nonzero exit all skip the benchmark.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || wait4(pid, &status, 0, &gebruik) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("kelvaro-publish failed");
    // The program's own processor time (both cores count), beside the wall-clock time.
    state.counters["cpu_s"] = static_cast<double>(gebruik.ru_utime.tv_sec + gebruik.ru_stime.tv_sec) +
                              (gebruik.ru_utime.tv_usec + gebruik.ru_stime.tv_usec) / 1e6;
    std::error_code ec;
    std::filesystem::remove_all(uit, ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(sjabloon, ec);
}
// Real time, because the work runs in the child; the library's CPU time would count only this
// waiting parent.
BENCHMARK(BM_VolledigePublicatie)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
#endif

}  // namespace

// Its own main instead of BENCHMARK_MAIN, so that a QGuiApplication exists before any drawing; the
// platform variable must be set before that application is constructed.
int main(int argc, char** argv) {
  // Drawing text needs Qt's font database, not a window system.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
