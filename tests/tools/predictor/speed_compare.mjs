// Times one station-year (10-minute levels plus extremes) with our predictor and with
// @neaps/tide-predictor on the same constituents, in one run, and prints both.
//
//   node speed_compare.mjs <bench_predictor binary> <neaps dist/index.js> [station] [runs]
//
// Our figure is the Google Benchmark time of BM_StationYear/<station> (CPU time of
// levels + extremes); neaps's is the median wall time of getTimelinePrediction plus
// getExtremesPrediction over the same year, after a warm-up run (wall and process CPU
// time). On a busy machine the CPU figures are the fairer comparison.
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [bench, neapsModule, station = "HOEKVHLD", runs = "5"] = process.argv.slice(2);
if (!bench || !neapsModule) {
  console.error("usage: speed_compare.mjs <bench_predictor> <neaps index.js> [station] [runs]");
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const dataFile = join(here, "../../../data/ticon_stations.json");

const json = JSON.parse(execFileSync(bench, [
  `--benchmark_filter=BM_StationYear/${station}$`, "--benchmark_format=json",
  "--benchmark_min_time=1",
], { encoding: "utf8" }));
const b = json.benchmarks.find((x) => x.name.startsWith("BM_StationYear"));
const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
const oursCpu = b.cpu_time * toMs;
const oursReal = b.real_time * toMs;

const out = execFileSync("node", [join(here, "neaps_predict.mjs"), neapsModule, dataFile,
  "2027-01-01T00:00:00Z", "2028-01-01T00:00:00Z", station, "--time", runs], { encoding: "utf8" });
const m = out.match(/NEAPS_MS ([0-9.]+) CPU_MS ([0-9.]+)/);
const neapsMs = parseFloat(m[1]);
const neapsCpu = parseFloat(m[2]);

console.log(`station-year ${station}, 10-minute levels + extremes`);
console.log(`  kelvaro predictor : ${oursReal.toFixed(2)} ms wall, ${oursCpu.toFixed(2)} ms cpu`);
console.log(`  @neaps/tide-predictor: ${neapsMs.toFixed(2)} ms wall, ${neapsCpu.toFixed(2)} ms cpu`);
console.log(`  ratio             : ${(neapsMs / oursReal).toFixed(1)}x wall, ${(neapsCpu / oursCpu).toFixed(1)}x cpu`);
