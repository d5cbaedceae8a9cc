// Tide data of the demo data service: the station records (harmonic constants from
// TICON-4, see data/NOTICE), the astronomical level and extremes files packed into
// getijdata.kvz, and the actual levels file actuals.json.zip.
//
// All levels are whole centimetres against NAP (the German gauge records are shifted by
// their datum offset, NHN taken equal to NAP). Everything written here is demo data and
// not for navigation (the archives say so in their comment).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/types.h"
#include "publish/harmonic.h"

namespace kelvaro {

struct TStationRecord {
  std::string ID;        // short id: file names and catalogues ("EEMSHVN", "DE__101P")
  std::string Naam;      // display name (UTF-8)
  std::string Bron;      // record id in the source database ("ticon/...")
  std::string Land;      // "NL" or "DE"
  double Lat = 0, Lon = 0;
  double DatumCorrectieCm = 0;  // added to the record's datums to get NAP
  double MslCm = 0;             // mean sea level against NAP, cm (Z0 of the prediction)
  int AltRef = 0;               // chart datum (LAT) against NAP, whole cm
  std::string AltRefNaam = "LAT";
  bool Actuals = false;         // published in actuals.json.zip
  std::string Licentie;         // e.g. "cc-by-4.0"
  std::string Attributie;       // the attribution text required by the licence
  std::map<std::string, double> DatumsCm;      // every datum of the record against NAP, cm
  std::vector<THarmonischeComponent> Componenten;  // amplitudes in cm, phases in degrees
};

// Reads the station data file (data/ticon_stations.json). Empty with a reason in `fout`
// when the file is missing or malformed, a station id is not a safe file name, an id
// occurs twice or a station uses a constituent the predictor does not know.
std::vector<TStationRecord> LeesStations(const std::string& dataFile, std::string* fout = nullptr);

// The data file in the source tree (KELVARO_SOURCE_DIR/data/ticon_stations.json when
// the program was built with that definition, else "data/ticon_stations.json").
std::string StandaardStationsBestand();

// A predictor set up for the station (levels in cm against NAP).
bool MaakVoorspeller(const TStationRecord& station, TGetijVoorspeller& voorspeller,
                     std::string* fout = nullptr);

// Writes `<ID>.kvnt` (10-minute astronomical levels from `van` up to, not including,
// `tot`, UTC) and `<ID>.kvxt` (the extremes in that period) for every station and packs
// them into outDir/getijdata.kvz. The station files are built in a work folder inside
// outDir that is removed afterwards; the archive is written under a temporary name and
// renamed, so a failed run leaves an existing archive alone. False with a reason when a
// station cannot be computed, a file cannot be written or the archive is not larger than
// 1,000,000 bytes (what the program requires of it). `naStation`, when given, is called after
// each station; when it answers false the work stops (false, "cancelled").
bool SchrijfGetijdata(const std::string& outDir, const std::vector<TStationRecord>& stations, TDateTime van,
                      TDateTime tot, std::string* fout = nullptr,
                      const std::function<bool()>& naStation = nullptr);

// Writes outDir/actuals.json.zip (one entry "actuals.json" whose modification time is
// `publicatieTijd`): for every station given, the "measured" levels at 10-minute steps
// from 2 days before the publication time (UTC) up to it and the "expected" levels after
// it up to 2 days later — the astronomical level plus a smooth synthetic surge of a few
// decimetres. Times are local Dutch time with their offset ("2027-01-05T14:20:00+01:00").
bool SchrijfActuals(const std::string& outDir, TDateTime publicatieTijd,
                    const std::vector<TStationRecord>& stations, std::string* fout = nullptr);

// The actuals.json text itself (used by SchrijfActuals; exposed for tests and tools).
std::string ActualsJson(TDateTime publicatieTijd, const std::vector<TStationRecord>& stations);

// The synthetic surge (cm) of a station at an instant; smooth, a few decimetres.
double SynthetischeOpzet(const std::string& stationID, TDateTime utc);

// Dutch local time (CET/CEST, EU summer-time rule) of a UTC instant, and its offset in
// whole hours. Independent of the machine's time zone.
int NederlandseOffsetUren(TDateTime utc);
// "yyyy-mm-ddThh:nn:ss+hh:00" in Dutch local time.
std::string NederlandseIsoTijd(TDateTime utc);

}  // namespace kelvaro
