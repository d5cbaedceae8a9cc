// A station's water levels as an evenly spaced series of whole-centimetre samples, with
// its level file (<station>.kvnt for the astronomical levels, <station>.kvna for the
// actual levels) and the conversion of the received actual levels (actuals.json).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

class TKvnaPartij;

class TWaterStanden {
 public:
  explicit TWaterStanden(TSoortNiveau SoortNiveau = snAstro);

  // --- properties ----------------------------------------------------------------------
  int Aantalstanden() const { return static_cast<int>(fWaterstanden.size()); }
  // Sets the length; new samples are 0.
  void SetAantalstanden(int aantal);
  const std::vector<int16_t>& Waterstanden() const { return fWaterstanden; }
  // Replaces the samples (series built by the program itself, tests).
  void SetWaterstanden(std::vector<int16_t> standen) { fWaterstanden = std::move(standen); }
  void SetStand(int index, int16_t waarde);
  const std::string& StationID() const { return fStationID; }
  void SetStationID(const std::string& id) { fStationID = id; }
  TSoortNiveau SoortNiveau() const { return fSoortNiveau; }
  TDateTime BeginTijd() const { return fBeginTijd; }
  void SetBeginTijd(TDateTime t) { fBeginTijd = t; }
  // After a read: one interval past the last sample; after MaakKvnaBestanden: the time
  // of the last sample.
  TDateTime EindTijd() const { return fEindTijd; }
  void SetEindTijd(TDateTime t) { fEindTijd = t; }
  int16_t Interval() const { return fInterval; }  // minutes; 0 = no series
  void SetInterval(int16_t minuten) { fInterval = minuten; }
  // The interval as a fraction of a day; 10 minutes when Interval is 0.
  double IntervalT() const { return fInterval != 0 ? fInterval / 1440.0 : 10.0 / 1440.0; }

  // --- the level file in the data directory ---------------------------------------------
  // Reads <StationID>.kvnt (snAstro) or .kvna. A missing file gives false silently. A
  // damaged or unreadable file is deleted and reported as a termination outcome
  // (MeldUitkomst: 2/3 bad content, 2/1 not an archive); for an astronomical file the date of the tide
  // data in use is cleared as well, so that the next start fetches the tide data again.
  bool LeesKvn(const std::string& StationID, TSoortNiveau Soortniveau);
  // Writes the samples from Vanaf to TotMet as <StationID>.<kvnt|kvna>; when FileDatum
  // (local time) is not 0 the file's modification time is set to it.
  bool SchrijfKvn(TSoortNiveau Soortniveau, TDateTime Vanaf, TDateTime TotMet, TDateTime FileDatum);
  // Merges received lines "time text=level" into the station's actual series and writes
  // its .kvna file. An id that could leave the data directory is refused.
  bool MaakKvnaBestanden(const std::string& StationID, const std::vector<std::string>& OntvangenData);

  // --- answers --------------------------------------------------------------------------
  // The level at an instant (UTC) by linear interpolation; 32767 when unknown. An empty
  // series sends one error report "WATERSTAND" per load of the series.
  int16_t Waterstand(TDateTime Tijdstip) const;
  // The same level before rounding; NaN when unknown (and no report).
  double WaterstandReeel(TDateTime Tijdstip) const;
  bool Beschikbaar() const { return fInterval > 0; }
  bool Beschikbaar(TDateTime Tijdstip) const;

  // --- actual levels --------------------------------------------------------------------
  // Converts actuals.json into one .kvna file per station in the data directory. Each new
  // file is written beside the old one and renamed over it when the conversion ends (the
  // old series is replaced, not merged); files of stations missing from the text stay. The
  // optional check is asked before each station; when it answers true the conversion
  // stops (the caller's thread was asked to terminate).
  static bool ConverteerActuals(const std::string& FileName,
                                const std::function<bool()>& afgebroken = {});

  // --- files by explicit path (tools, the data publisher, tests) --------------------------
  // Writes a level file (ZIP archive, one Deflate entry "2.0") atomically: a temporary
  // file in the same folder renamed over the target. False on any error (bad arguments,
  // more samples than the format bound, write failure); the old file then stays.
  static bool SchrijfKvnBestand(const std::string& pad, TDateTime begin, int16_t interval,
                                const std::vector<int16_t>& standen);
  // Reads a level file by path without messages or deleting anything: true and the
  // contents, or false for a missing, unreadable or damaged file.
  static bool LeesKvnBestand(const std::string& pad, TDateTime& begin, int16_t& interval,
                             std::vector<int16_t>& standen);

  // The file name of a station's level file of a kind (no folder).
  static std::string KvnBestandsNaam(const std::string& StationID, TSoortNiveau soort);
  static const char* SoortNiveauNaam(TSoortNiveau soort);  // "snAstro", ...

  // Error reports of Waterstand go here (default: StartReportError). Tests replace it.
  using TReportFunctie = std::function<void(const std::string&, const std::string&)>;
  static void ZetReportFunctie(TReportFunctie f);

 private:
  void Leeg();
  bool SchrijfKvnIntern(TSoortNiveau soort, TDateTime vanaf, TDateTime totMet, TDateTime fileDatum,
                        bool fileDatumNuMin3Uur);

  TSoortNiveau fSoortNiveau;
  std::string fStationID;
  TDateTime fBeginTijd = 0;
  TDateTime fEindTijd = 0;
  int16_t fInterval = 0;
  std::vector<int16_t> fWaterstanden;
  // Set once the "no levels" report has gone out for the loaded series. Copies of a
  // series carry the flag along.
  struct TMeldVlag {
    std::atomic<bool> v{false};
    TMeldVlag() = default;
    TMeldVlag(const TMeldVlag& o) : v(o.v.load()) {}
    TMeldVlag& operator=(const TMeldVlag& o) {
      v.store(o.v.load());
      return *this;
    }
  };
  mutable TMeldVlag fLeegGemeld;
  // During ConverteerActuals: the files written are flushed to disk together at the end.
  TKvnaPartij* fPartij = nullptr;
};

}  // namespace kelvaro
