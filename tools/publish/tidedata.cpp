/*
 * Reads the harmonic station records and writes the two tide files of the data folder.
 * LeesStations checks the JSON and converts it into TStationRecord values, and MaakVoorspeller
 * turns one record into a TGetijVoorspeller. SchrijfGetijdata predicts each station's levels every
 * 10 minutes and its extremes, writes them as .kvnt and .kvxt files in a work folder and zips them
 * into getijdata.kvz. SchrijfActuals builds JSON of astronomical tide plus a repeatable synthetic
 * surge around the publication instant. Both archives go through SchrijfZip, which writes a
 * temporary file and renames it.
 */
#include "publish/tidedata.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/file_utils.h"
#include "model/kv_files.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

namespace fs = std::filesystem;

namespace kelvaro {

namespace {

void Zet(std::string* fout, const std::string& tekst) {
  if (fout) *fout = tekst;
}

constexpr double kPi = 3.14159265358979323846;

// Unix seconds, rounded to the nearest whole second.
time_t NaarTimeT(TDateTime t) { return static_cast<time_t>(std::llround(DatumTijdNaarUnix(t))); }

// Packs files into a ZIP archive at `doel` (written as doel + ".tmp", then renamed).
// Each item: entry name and either a file path or in-memory bytes.
struct ZipItem {
  std::string naam;
  std::string pad;    // when not empty: the file to add
  std::string bytes;  // otherwise: these bytes
  time_t mtime = 0;   // 0: leave libzip's default
};

// On any failure the archive is discarded and `doel` stays as it was; only a completed temporary
// file replaces it by rename. Entries are deflated.
bool SchrijfZip(const std::string& doel, const std::vector<ZipItem>& items, std::string* fout) {
  const std::string tmp = doel + ".tmp";
  std::error_code ec;
  fs::remove(tmp, ec);
  int err = 0;
  zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) {
    Zet(fout, "cannot create " + tmp);
    return false;
  }
  for (const ZipItem& it : items) {
    zip_source_t* src = it.pad.empty()
                            ? zip_source_buffer(za, it.bytes.data(), it.bytes.size(), 0)
                            : zip_source_file(za, it.pad.c_str(), 0, -1);
    if (!src) {
      Zet(fout, "cannot read " + (it.pad.empty() ? it.naam : it.pad));
      zip_discard(za);
      return false;
    }
    const zip_int64_t idx = zip_file_add(za, it.naam.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      // A source that zip_file_add refused still belongs to the caller.
      zip_source_free(src);
      Zet(fout, "cannot add " + it.naam + " to " + doel);
      zip_discard(za);
      return false;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
    if (it.mtime != 0) zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), it.mtime, 0);
  }
  static const char kCommentaar[] = "Kelvaro demo data - not for navigation";
  zip_set_archive_comment(za, kCommentaar, static_cast<zip_uint16_t>(sizeof kCommentaar - 1));
  // The buffers and files are read here, while `items` is still alive.
  if (zip_close(za) != 0) {
    Zet(fout, std::string("cannot write ") + tmp + ": " + zip_strerror(za));
    zip_discard(za);
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, doel, ec);
  if (ec) {
    Zet(fout, "cannot rename " + tmp + " to " + doel + ": " + ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// 32-bit FNV-1a: each byte is xored in, then the value is multiplied. The same ID always gives the
// same value, which SynthetischeOpzet uses as a per-station seed.
uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The 31st stepped back by DagVanDeWeek(d) - 1 days; it is called only for March and October,
// which both have a 31st.
TDateTime LaatsteZondag(int jaar, int maand) {
  const TDateTime d = EncodeDate(jaar, maand, 31);
  return d - (DagVanDeWeek(d) - 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Station records

std::string StandaardStationsBestand() {
#ifdef KELVARO_SOURCE_DIR
  return std::string(KELVARO_SOURCE_DIR) + "/data/ticon_stations.json";
#else
  return "data/ticon_stations.json";
#endif
}

// All stations or none: a bad record, repeated ID, missing position, missing MSL or LAT datum or
// bad constituent returns an empty list with a reason. An empty "stations" array also gives an
// empty list, with "no stations".
std::vector<TStationRecord> LeesStations(const std::string& dataFile, std::string* fout) {
  std::vector<TStationRecord> uit;
  std::string tekst;
  if (!LeesBestand(dataFile, tekst)) {
    Zet(fout, "cannot open " + dataFile);
    return {};
  }
  rapidjson::Document doc;
  doc.Parse(tekst.c_str(), tekst.size());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("stations") || !doc["stations"].IsArray()) {
    Zet(fout, dataFile + ": not a station data file");
    return {};
  }
  std::set<std::string> gezien;
  for (const auto& s : doc["stations"].GetArray()) {
    auto fouteStation = [&](const std::string& waarom) {
      Zet(fout, dataFile + ": " + waarom);
      return std::vector<TStationRecord>{};
    };
    if (!s.IsObject()) return fouteStation("station is not an object");
    auto tekstVan = [&](const char* k) -> std::string {
      return s.HasMember(k) && s[k].IsString() ? std::string(s[k].GetString(), s[k].GetStringLength()) : "";
    };
    auto getalVan = [&](const char* k, double& v) {
      if (!s.HasMember(k) || !s[k].IsNumber()) return false;
      v = s[k].GetDouble();
      return std::isfinite(v);
    };
    TStationRecord r;
    r.ID = tekstVan("id");
    if (!IsVeiligStationID(r.ID)) return fouteStation("bad station id \"" + r.ID + "\"");
    if (!gezien.insert(r.ID).second) return fouteStation("station " + r.ID + " occurs twice");
    r.Naam = tekstVan("name");
    r.Bron = tekstVan("source");
    r.Land = tekstVan("country");
    r.Licentie = tekstVan("license");
    r.Attributie = tekstVan("attribution");
    if (!getalVan("lat", r.Lat) || !getalVan("lon", r.Lon))
      return fouteStation("station " + r.ID + " has no position");
    // datumOffset is optional and already in cm, added after each datum's metres become cm: 0.12 m
    // with offset 3 gives 15 cm.
    if (!getalVan("datumOffset", r.DatumCorrectieCm)) r.DatumCorrectieCm = 0;
    r.Actuals = s.HasMember("actuals") && s["actuals"].IsBool() && s["actuals"].GetBool();
    if (!s.HasMember("datums") || !s["datums"].IsObject()) return fouteStation("station " + r.ID + " has no datums");
    for (const auto& d : s["datums"].GetObject()) {
      if (!d.value.IsNumber()) continue;
      r.DatumsCm[d.name.GetString()] = d.value.GetDouble() * 100.0 + r.DatumCorrectieCm;
    }
    if (!r.DatumsCm.count("MSL") || !r.DatumsCm.count("LAT"))
      return fouteStation("station " + r.ID + " lacks the MSL or LAT datum");
    r.MslCm = r.DatumsCm["MSL"];
    // LAT rounded to whole cm.
    r.AltRef = static_cast<int>(std::nearbyint(r.DatumsCm["LAT"]));
    if (!s.HasMember("hc") || !s["hc"].IsArray()) return fouteStation("station " + r.ID + " has no constituents");
    for (const auto& c : s["hc"].GetArray()) {
      // Each constituent is [name, amplitude in metres, phase]; the amplitude becomes cm, the
      // phase stays as given.
      if (!c.IsArray() || c.Size() != 3 || !c[0].IsString() || !c[1].IsNumber() || !c[2].IsNumber())
        return fouteStation("station " + r.ID + ": bad constituent");
      THarmonischeComponent k{c[0].GetString(), c[1].GetDouble() * 100.0, c[2].GetDouble()};
      if (!std::isfinite(k.Amplitude) || !std::isfinite(k.Fase) || k.Amplitude < 0)
        return fouteStation("station " + r.ID + ": bad constituent " + k.Naam);
      if (!IsBekendeComponent(k.Naam))
        return fouteStation("station " + r.ID + ": unknown constituent " + k.Naam);
      r.Componenten.push_back(k);
    }
    if (r.Componenten.empty()) return fouteStation("station " + r.ID + " has no constituents");
    uit.push_back(std::move(r));
  }
  if (uit.empty()) Zet(fout, dataFile + ": no stations");
  return uit;
}

bool MaakVoorspeller(const TStationRecord& station, TGetijVoorspeller& voorspeller, std::string* fout) {
  std::string waarom;
  if (!voorspeller.Stel(station.Componenten, station.MslCm, &waarom)) {
    Zet(fout, station.ID + ": " + waarom);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// getijdata.kvz

bool SchrijfGetijdata(const std::string& outDir, const std::vector<TStationRecord>& stations, TDateTime van,
                      TDateTime tot, std::string* fout, const std::function<bool()>& naStation) {
  if (stations.empty()) {
    Zet(fout, "no stations");
    return false;
  }
  // Whole 10-minute steps from `van`.
  const long aantal = std::lround((tot - van) * 144.0);
  if (!(tot > van) || aantal <= 0 || aantal > kMaxAantalStanden) {
    Zet(fout, "bad period for the tide data");
    return false;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  // Cleared first so leftovers of an interrupted run do not get in; opruimen removes it on every
  // return after it is defined.
  const fs::path werk = fs::path(outDir) / ".getijdata.werk";
  fs::remove_all(werk, ec);
  fs::create_directories(werk, ec);
  if (ec) {
    Zet(fout, "cannot create " + werk.string() + ": " + ec.message());
    return false;
  }
  auto opruimen = [&] {
    std::error_code e2;
    fs::remove_all(werk, e2);
  };
  std::vector<ZipItem> items;
  for (const TStationRecord& st : stations) {
    TGetijVoorspeller v;
    if (!MaakVoorspeller(st, v, fout)) {
      opruimen();
      return false;
    }
    std::vector<int16_t> standen;
    std::vector<TExtreemInfo> extremen;
    v.Bereken(van, static_cast<std::size_t>(aantal), &standen, &extremen);
    const std::string kvnt = (werk / (st.ID + ".kvnt")).string();
    if (!TWaterStanden::SchrijfKvnBestand(kvnt, van, 10, standen)) {
      Zet(fout, "cannot write " + kvnt);
      opruimen();
      return false;
    }
    const std::string kvxt = (werk / (st.ID + ".kvxt")).string();
    if (!TExtrema::SchrijfKvxtBestand(kvxt, extremen)) {
      Zet(fout, "cannot write " + kvxt);
      opruimen();
      return false;
    }
    // These items name files, which libzip reads at zip_close inside SchrijfZip, so the work
    // folder must still exist then.
    items.push_back({st.ID + ".kvnt", kvnt, {}, 0});
    items.push_back({st.ID + ".kvxt", kvxt, {}, 0});
    // Returning false cancels after the current station and removes the work folder.
    if (naStation && !naStation()) {
      Zet(fout, "cancelled");
      opruimen();
      return false;
    }
  }
  const std::string doel = (fs::path(outDir) / "getijdata.kvz").string();
  // Check the size before replacing a good archive.
  const std::string proef = (werk / "getijdata.kvz").string();
  if (!SchrijfZip(proef, items, fout)) {
    opruimen();
    return false;
  }
  const auto grootte = fs::file_size(proef, ec);
  if (ec || grootte <= 1000000) {
    Zet(fout, "getijdata.kvz would be " + std::to_string(ec ? 0 : grootte) +
                  " bytes; it must be larger than 1,000,000 (use a longer period or more stations)");
    opruimen();
    return false;
  }
  fs::rename(proef, doel, ec);
  if (ec) {
    // Another file system: copy next to the target, then rename.
    std::error_code e2;
    fs::copy_file(proef, doel + ".tmp", fs::copy_options::overwrite_existing, e2);
    if (!e2) fs::rename(doel + ".tmp", doel, e2);
    if (e2) {
      Zet(fout, "cannot write " + doel + ": " + e2.message());
      opruimen();
      return false;
    }
  }
  opruimen();
  return true;
}

// ---------------------------------------------------------------------------------------
// actuals.json.zip

int NederlandseOffsetUren(TDateTime utc) {
  const int jaar = DecodeDateTime(utc).jaar;
  const TDateTime begin = LaatsteZondag(jaar, 3) + 1.0 / 24.0;   // 01:00 UTC
  const TDateTime einde = LaatsteZondag(jaar, 10) + 1.0 / 24.0;  // 01:00 UTC
  return (utc >= begin && utc < einde) ? 2 : 1;
}

std::string NederlandseIsoTijd(TDateTime utc) {
  // Whole seconds first, so that 59.9996 s does not print as 60.
  const double sec = std::nearbyint(utc * 86400.0);
  const TDateTime t = sec / 86400.0;
  // The offset is chosen for the rounded instant, the one that is printed: 12:00 UTC on a July day
  // prints as 14:00:00+02:00.
  const int off = NederlandseOffsetUren(t);
  const DatumTijd d = DecodeDateTime(t + off / 24.0);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d+%02d:00", d.jaar, d.maand, d.dag, d.uur, d.minuut,
                d.seconde, off);
  return buf;
}

double SynthetischeOpzet(const std::string& stationID, TDateTime utc) {
  // A regional wind set-up shared by all stations (slow, period ~3.7 days) with a station
  // share of 0.7-1.3, plus faster station-specific wiggles. At most about 40 cm.
  const uint32_t h = Fnv1a(stationID);
  // The low 16 bits set the station share; the next two bytes set the phases of the 1.3-day and
  // 0.53-day terms. The largest possible value is 1.3 × (20 + 7) + 3 = 38.1 cm.
  const double deel = 0.7 + 0.6 * ((h & 0xffff) / 65535.0);
  const double f2 = 2 * kPi * (((h >> 16) & 0xff) / 255.0);
  const double f3 = 2 * kPi * (((h >> 24) & 0xff) / 255.0);
  const double t = utc;  // days
  return deel * (20.0 * std::sin(2 * kPi * t / 3.7 + 0.3 * deel) + 7.0 * std::sin(2 * kPi * t / 1.3 + f2)) +
         3.0 * std::sin(2 * kPi * t / 0.53 + f3);
}

std::string ActualsJson(TDateTime publicatieTijd, const std::vector<TStationRecord>& stations) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  // The grid: whole 10 minutes (UTC) from 2 days before to 2 days after publication.
  const long long m0 = static_cast<long long>(std::floor(publicatieTijd * 144.0 + 1e-9));
  const long long eerste = m0 - 2 * 144, laatste = m0 + 2 * 144;
  w.StartObject();
  for (const TStationRecord& st : stations) {
    TGetijVoorspeller v;
    // A station without a predictor is left out silently here; SchrijfActuals checks all of them
    // first.
    if (!MaakVoorspeller(st, v, nullptr)) continue;
    std::vector<double> astro;
    v.Reeks(eerste / 144.0, 10, static_cast<std::size_t>(laatste - eerste + 1), astro);
    w.Key(st.ID.c_str());
    w.StartObject();
    w.Key("resource type");
    w.String("waterlevel");
    w.Key("name");
    w.String(st.Naam.c_str());
    w.Key("source");
    w.String("Kelvaro demo data: astronomical tide (TICON-4 constants) plus a synthetic surge. Not for navigation.");
    w.Key("actual_levels");
    w.StartObject();
    for (long long k = eerste; k <= laatste; ++k) {
      const TDateTime t = k / 144.0;
      const double niveau = astro[static_cast<std::size_t>(k - eerste)] + SynthetischeOpzet(st.ID, t);
      // The offset in the key keeps October's repeated hour apart: on that Sunday 00:30 UTC is
      // "02:30:00+02:00" and 01:30 UTC is "02:30:00+01:00".
      const std::string tijd = NederlandseIsoTijd(t);
      w.Key(tijd.c_str());
      w.StartObject();
      w.Key("value");
      // Whole cm, clamped to the int16 range.
      w.Int(static_cast<int>(std::clamp(std::nearbyint(niveau), -32767.0, 32767.0)));
      w.Key("value_type");
      // Steps up to and including the publication instant are measured, later ones expected.
      w.String(t <= publicatieTijd ? "measured" : "expected");
      w.EndObject();
    }
    w.EndObject();
    w.EndObject();
  }
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

bool SchrijfActuals(const std::string& outDir, TDateTime publicatieTijd, const std::vector<TStationRecord>& stations,
                    std::string* fout) {
  if (!std::isfinite(publicatieTijd) || publicatieTijd <= 0) {
    Zet(fout, "bad publication time");
    return false;
  }
  // Setting up every predictor first makes one bad station fail the whole write with a reason.
  for (const TStationRecord& st : stations) {
    TGetijVoorspeller v;
    if (!MaakVoorspeller(st, v, fout)) return false;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  std::vector<ZipItem> items;
  // The entry's date is the publication instant.
  items.push_back({"actuals.json", {}, ActualsJson(publicatieTijd, stations), NaarTimeT(publicatieTijd)});
  return SchrijfZip((fs::path(outDir) / "actuals.json.zip").string(), items, fout);
}

}  // namespace kelvaro
