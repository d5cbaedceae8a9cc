// The route passage plan: 10 waypoints (a station, six derived shallows, three derived
// bridges, each derivation kind) on the synthetic station NOORD, every departure minute
// of 30 days at 6 kn. The goal is under 50 ms for the whole plan: states of every
// waypoint, the route's windows, their closing waypoints and the margins of the best
// departures.
//
//   BM_Route10Punten30Dagen   the plan, the location already on its first waypoint
#include <benchmark/benchmark.h>

#include <string>

#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Route.h"
#include "support_noord.h"

namespace kelvaro {
namespace {

using bench::kBegin;
using bench::Schrijf;

void DataMap() {
  static const TTijdelijkeDataDir tijdelijk("kelvaro_bench_route");
  static const bool klaar = [] {
    static const std::string m = tijdelijk.Pad() + "/";
    bench::SchrijfNoord(m);
    Schrijf(m + "Sublocaties.kvi", "[ID]\nFileType=Sublocaties\n");
    auto afleiding = [](const char* soort, int later) {
      const std::string l = std::to_string(later), l2 = std::to_string(later + 20);
      if (std::string(soort) == "TijdSchuif")
        return "Afleiding=TijdSchuif\nReflocatie=NOORD\nHW later=" + l + "\nLW later=" + l2 + "\n";
      return std::string("Afleiding=") + soort + "\nReflocatie=NOORD\nHW later 2-14=" + l + "\nHW later 8-20=" + l2 +
             "\nLW later 2-14=" + l + "\nLW later 8-20=" + l2 + "\nHW spring hoger=10\nHW doodtij hoger=4\n"
             "LW spring hoger=-6\nLW doodtij hoger=-2\n";
    };
    std::string o = "[ID]\nFileType=Ondieptes\n";
    const char* soorten[] = {"Van HwLW", "TijdSchuif", "Van niveaus"};
    for (int i = 0; i < 6; ++i)
      o += "[GAT" + std::to_string(i) + "]\nNaam=Gat " + std::to_string(i) + "\nLat=" + std::to_string(53.32 + 0.03 * i) +
           "\nLon=5.2\nDiepte=" + std::to_string(100 + 10 * i) + "\n" + afleiding(soorten[i % 3], 10 * i);
    Schrijf(m + "Ondieptes.kvi", o);
    std::string b = "[ID]\nFileType=Bruggen\n";
    for (int i = 0; i < 3; ++i)
      b += "[BRUG" + std::to_string(i) + "]\nNaam=Brug " + std::to_string(i) + "\nLat=" + std::to_string(53.52 + 0.03 * i) +
           "\nLon=5.25\nBrughoogte=1200\n" + afleiding(soorten[i], 70 + 10 * i);
    Schrijf(m + "Bruggen.kvi", b);
    return true;
  }();
  (void)klaar;
}

TRouteVraag Vraag() {
  TRouteVraag v;
  v.Punten = {"NOORD", "GAT0", "GAT1", "GAT2", "BRUG0", "GAT3", "GAT4", "BRUG1", "GAT5", "BRUG2"};
  v.SnelheidKn = 6;
  v.Van = kBegin + 40;
  v.Tot = v.Van + 30;
  v.Boot.Diepgang = 150;
  v.Boot.Kielspeling = 30;
  v.Boot.Masthoogte = 1000;
  v.Boot.Mastspeling = 50;
  v.Soort = sgAstro;
  return v;
}

void BM_Route10Punten30Dagen(benchmark::State& state) {
  DataMap();
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("NOORD");
  const TRouteVraag v = Vraag();
  TRoutePlan plan;
  for (auto _ : state) {
    plan = PlanRoute(loc, v);
    benchmark::DoNotOptimize(plan.Route.data());
  }
  if (!plan.Ok()) state.SkipWithError(plan.Fout.c_str());
  state.counters["vensters"] = static_cast<double>(plan.Vensters.size());
  state.counters["vertrekken"] = plan.Minuten;
}
BENCHMARK(BM_Route10Punten30Dagen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro
BENCHMARK_MAIN();
