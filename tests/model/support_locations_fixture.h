// Fixtures for the station, location and derived-tide tests: a fresh data directory with
// a few stations carrying synthetic tides, catalogues of derived locations, shallows and
// bridges, and a message catalogue whose texts name group and code.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/platform_console.h"
#include "core/types.h"

namespace kelvaro::testloc {

// Begin of the fixture series: Monday 4 January 2027 00:00 UTC.
TDateTime Begin();
// Number of days the fixture series cover.
constexpr int kDagen = 10;

// The fixture's tide of station ALPHA: a 12-hour cosine, HW +100 cm at 02:00 and 14:00,
// LW -100 cm at 08:00 and 20:00 (UTC).
double AlphaNiveau(TDateTime t);

// A data directory in a fresh temporary folder, the console UI thread (this thread) and
// a recording message dialog. Removes the folder and the registrations again.
class TLocatieOmgeving {
 public:
  TLocatieOmgeving();
  ~TLocatieOmgeving();
  TLocatieOmgeving(const TLocatieOmgeving&) = delete;
  TLocatieOmgeving& operator=(const TLocatieOmgeving&) = delete;

  const std::string& Map() const { return fMap; }  // with trailing "/"
  TRecordingMessageDialog& Dialoog() { return *fDialoog; }
  // Texts of the shown messages, in order (the catalogue's texts are "G<group>C<code>:
  // s1|s2").
  std::vector<std::string> Meldingen() const;

  void SchrijfTekst(const std::string& naam, const std::string& inhoud) const;
  // Writes <id>.kvnt (10-minute samples of f from Begin() for kDagen days) and, when
  // metExtrema, <id>.kvxt with the extremes found at whole minutes.
  void SchrijfStation(const std::string& id, const std::function<double(TDateTime)>& f,
                      bool metExtrema = true) const;
  // Writes <id>.kvna: 10-minute samples of f from van to tot.
  void SchrijfActueel(const std::string& id, TDateTime van, TDateTime tot,
                      const std::function<double(TDateTime)>& f) const;

  // The standard fixture: stations EEMSHVN, ALPHA, BETA (with actual levels), GAMMA (no
  // files); derived locations SCHUIF, HWLW, NIVEAUS, KETEN1 -> KETEN2 -> ALPHA, LUS1 <->
  // LUS2, TIJ, NIVEAUS2, NUL, WARN1..3; shallows ONDIEP, DREMPEL; bridge BRUG; message catalogue.
  void SchrijfStandaard() const;

 private:
  std::string fMap;
  std::shared_ptr<TRecordingMessageDialog> fDialoog;
};

}  // namespace kelvaro::testloc
