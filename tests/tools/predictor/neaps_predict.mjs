// Runs @neaps/tide-predictor on the stations of data/ticon_stations.json, with exactly the
// constituents of that file, for the accuracy test and the speed comparison.
//
//   node neaps_predict.mjs <neaps index.js> <data file> <from ISO> <to ISO> <ID,ID,...>
//     prints per station:  "S <id>", then "L <level cm>" for every 10 minutes from <from>
//     up to and including <to>, then "E <unix ms> <H|L> <level cm>" for every extreme.
//     Levels are the harmonic sum only (no datum), unrounded, in cm.
//   node neaps_predict.mjs <neaps index.js> <data file> <from ISO> <to ISO> <ID> --time <runs>
//     prints "NEAPS_MS <wall ms> CPU_MS <cpu ms>" per run for one station: the 10-minute
//     levels plus the extremes over the period, medians of <runs> runs after a warm-up.
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

const [modulePath, dataFile, fromIso, toIso, idList, timeFlag, runsText] = process.argv.slice(2);
if (!idList) {
  console.error("usage: neaps_predict.mjs <neaps index.js> <data file> <from> <to> <ids> [--time runs]");
  process.exit(2);
}
const neaps = await import(pathToFileURL(modulePath).href);
const data = JSON.parse(readFileSync(dataFile, "utf8"));
const start = new Date(fromIso);
const end = new Date(toIso);

function predictorFor(id) {
  const st = data.stations.find((s) => s.id === id);
  if (!st) throw new Error("unknown station " + id);
  const constituents = st.hc.map(([name, amplitude, phase]) => ({ name, amplitude, phase }));
  for (const c of constituents) {
    // neaps skips names it does not know; the comparison needs every one of them.
    if (!neaps.constituents[c.name]) throw new Error(`neaps does not know ${c.name} (${id})`);
  }
  return neaps.createTidePredictor(constituents);
}

if (timeFlag === "--time") {
  const runs = Math.max(1, parseInt(runsText ?? "5", 10));
  const p = predictorFor(idList);
  const once = () => {
    const c0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    const levels = p.getTimelinePrediction({ start, end, timeFidelity: 600 });
    const extremes = p.getExtremesPrediction({ start, end });
    const t1 = process.hrtime.bigint();
    const c1 = process.cpuUsage(c0);
    if (levels.length === 0 || extremes.length === 0) throw new Error("no prediction");
    return { wall: Number(t1 - t0) / 1e6, cpu: (c1.user + c1.system) / 1e3 };
  };
  once();
  const walls = [], cpus = [];
  for (let i = 0; i < runs; i++) {
    const r = once();
    walls.push(r.wall);
    cpus.push(r.cpu);
  }
  const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log("NEAPS_MS " + median(walls).toFixed(3) + " CPU_MS " + median(cpus).toFixed(3));
} else {
  const out = [];
  for (const id of idList.split(",")) {
    const p = predictorFor(id);
    out.push("S " + id);
    for (const x of p.getTimelinePrediction({ start, end, timeFidelity: 600 }))
      out.push("L " + (x.level * 100).toFixed(5));
    for (const e of p.getExtremesPrediction({ start, end }))
      out.push(`E ${e.time.getTime()} ${e.high ? "H" : "L"} ${(e.level * 100).toFixed(5)}`);
  }
  process.stdout.write(out.join("\n") + "\n");
}
