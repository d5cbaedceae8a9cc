#!/usr/bin/env node
// Extracts the tide stations of the demo data set from the npm package
// @neaps/tide-database (TICON-4 harmonic constants) into data/ticon_stations.json.
//
// Run once, from a scratch folder, never from the repository:
//   mkdir /tmp/ticon && cd /tmp/ticon && npm install @neaps/tide-database@0.10.20260924
//   node <repo>/scripts/extract_ticon.mjs \
//        /tmp/ticon/node_modules/@neaps/tide-database/dist/node/index.js \
//        > <repo>/data/ticon_stations.json
//
// Output: one JSON object { "source", "notice", "stations": [...] }. Per station:
//   id           short station id used by the data service (file names, catalogues)
//   name         display name
//   source       the record's id in the database ("ticon/" + TICON id)
//   lat, lon     position in degrees
//   country      "NL" or "DE"
//   datumOffset  cm to add to the record's datums to get NAP (the German gauge zero lies
//                at NHN - 5.00 m, NHN taken equal to NAP)
//   datums       the record's datums in metres against its own reference (MSL, LAT, ...)
//   license, attribution   as given by the database for this record
//   hc           harmonic constituents [name, amplitude m, phase deg (Greenwich, UTC)]
import { pathToFileURL } from "node:url";

const modulePath = process.argv[2];
if (!modulePath) {
  console.error("usage: extract_ticon.mjs <path to @neaps/tide-database dist/node/index.js>");
  process.exit(2);
}
const db = await import(pathToFileURL(modulePath).href);

// [station id, TICON id, display name, country, actuals]
const STATIONS = [
  // Netherlands: Wadden Sea and its outer coast
  ["EEMSHVN", "eemshaven-eemshvn-nld-rws", "Eemshaven", "NL", true],
  ["DELFZL", "delfzijltg-del-nld-cmems", "Delfzijl", "NL", true],
  ["LAUWOG", "lauwersoog-lauwog-nld-rws", "Lauwersoog", "NL", true],
  ["SCHIERMNOG", "schiermonnikoog-schiermnog-nld-rws", "Schiermonnikoog", "NL", true],
  ["WIERMGDN", "wierumergronden-wiermgdn-nld-rws", "Wierumergronden", "NL", false],
  ["HARLGN", "harlingentg-har-nld-cmems", "Harlingen", "NL", true],
  ["WESTTSLG", "west_terschelling-westtslg-nld-rws", "West-Terschelling", "NL", true],
  ["OUDSD", "oudeschild-oudsd-nld-rws", "Oudeschild", "NL", false],
  ["TEXNZE", "texel_noordzee-texnze-nld-rws", "Texel Noordzee", "NL", false],
  ["DENHDR", "den_helder-denhdr-nld-rws_hist", "Den Helder", "NL", true],
  // Netherlands: North Sea coast and the Rotterdam rivers
  ["IJMDBTHVN", "ijmuiden_buitenhaven-ijmdbthvn-nld-rws", "IJmuiden", "NL", true],
  ["SCHEVNGN", "scheveningen-schevngn-nld-rws", "Scheveningen", "NL", true],
  ["HOEKVHLD", "hoekvanhollandtg-hoe-nld-cmems", "Hoek van Holland", "NL", true],
  ["SPIJKNSE", "spijkenisse-spijknse-nld-rws", "Spijkenisse", "NL", false],
  ["ROTTDM", "rotterdam-rottdm-nld-rws_hist", "Rotterdam", "NL", true],
  ["DORDT", "dordrecht-dordt-nld-rws_hist", "Dordrecht", "NL", true],
  ["MOERDK", "moerdijk-moerdk-nld-rws", "Moerdijk", "NL", false],
  // Netherlands: Zeeland and the Scheldt
  ["STAVNSE", "stavenisse-stavnse-nld-rws", "Stavenisse", "NL", false],
  ["WESTKPLE", "westkapelle-westkple-nld-rws", "Westkapelle", "NL", false],
  ["VLISSGN", "vlissingen-vlis-nld-rws", "Vlissingen", "NL", true],
  ["CADZD", "cadzand-cadzd-nld-rws", "Cadzand", "NL", false],
  ["TERNZN", "terneuzen-ternzn-nld-rws", "Terneuzen", "NL", true],
  ["WALSODN", "walsoorden-walsodn-nld-rws", "Walsoorden", "NL", false],
  // Germany: East Frisian coast, Jade, Weser, Elbe and the North Frisian Wadden Sea
  ["DE__101P", "borkumfischerbalje-9340020-deu-wsv", "Borkum Fischerbalje", "DE", true],
  ["DE__106P", "emdenneueseeschleuse-3970010-deu-wsv", "Emden Neue Seeschleuse", "DE", false],
  ["DE__111P", "norderneyriffgat-9360010-deu-wsv", "Norderney Riffgat", "DE", true],
  ["DE__204P", "wangeroogenord-9420030-deu-wsv", "Wangerooge Nord", "DE", false],
  ["DE__201P", "whvaltervorhafen-9440020-deu-wsv", "Wilhelmshaven Alter Vorhafen", "DE", true],
  ["DE__401P", "bhvalterleuchtturm-4990010-deu-wsv", "Bremerhaven Alter Leuchtturm", "DE", true],
  ["DE__506P", "cuxhavensteubenhft-5990020-deu-wsv", "Cuxhaven Steubenhöft", "DE", true],
  ["DE__510P", "helgolandbinnenhafen-9510070-deu-wsv", "Helgoland Binnenhafen", "DE", true],
  ["DE__508P", "bsum-9510095-deu-wsv", "Büsum", "DE", true],
  ["DE__509A", "husum-9530020-deu-wsv", "Husum", "DE", true],
  ["DE__613P", "dagebll-9570040-deu-wsv", "Dagebüll", "DE", false],
  ["DE__615P", "listaufsylt-9570070-deu-wsv", "List auf Sylt", "DE", false],
];

const round = (x, digits) => {
  const f = 10 ** digits;
  return Math.round(x * f) / f;
};

const out = [];
for (const [id, ticon, name, country, actuals] of STATIONS) {
  const s = db.stationsById.get("ticon/" + ticon);
  if (!s) throw new Error("station not found: ticon/" + ticon);
  if (s.type !== "reference") throw new Error("not a reference station: " + ticon);
  const datums = {};
  for (const [k, v] of Object.entries(s.datums ?? {})) datums[k] = round(v, 4);
  if (datums.MSL === undefined || datums.LAT === undefined) throw new Error("no MSL/LAT datum: " + ticon);
  const hc = s.harmonic_constituents.map((c) => [c.name, round(c.amplitude, 5), round(c.phase, 3)]);
  out.push({
    id, name, source: s.id,
    lat: round(s.latitude, 5), lon: round(s.longitude, 5),
    country,
    datumOffset: country === "DE" ? -500 : 0,
    actuals,
    epoch: s.epoch ?? null,
    datums,
    license: s.license?.type ?? "",
    attribution: s.attribution ?? "",
    hc,
  });
}

// One station per line keeps the file small and its diffs readable.
const lines = out.map((st) => "    " + JSON.stringify(st));
process.stdout.write(
  "{\n" +
  '  "source": "@neaps/tide-database (TICON-4 harmonic constants), extracted by scripts/extract_ticon.mjs",\n' +
  '  "notice": "Demo data, not for navigation. See data/NOTICE for attribution and licences.",\n' +
  '  "stations": [\n' + lines.join(",\n") + "\n  ]\n}\n");
