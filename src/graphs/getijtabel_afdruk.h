// The printed tide table: the HW and LW of a location over a period, laid out as scenes of
// one page each (the header of graphs/afdruk_kop.h, a header row, one row per extreme grouped by local day, a page
// number). The same scenes go to the printer, to a PDF or to the screen through the scene
// painter (src/render).
#pragma once
#include <string>
#include <vector>

#include "core/datetime.h"
#include "graphs/afdruk_kop.h"
#include "graphs/scene.h"
#include "graphs/tekst_maat.h"
#include "model/obj_Extrema.h"

namespace kelvaro {

class TLocatieInfo;
struct TSoortKeuze;

// One row of the table: an extreme at its local time.
struct TGetijRegel {
  TDateTime Lokaal = 0;    // local date-time of the extreme
  TSoortExtreem Soort = seHW;
  int32_t Waterstand = 0;  // cm against the reference level; 32767: not known
};

// The extremes of the location from vanUtc up to totUtc (UTC), in time order, with their
// local times, for the kind and surge of keuze. Stops at the end of the location's data.
std::vector<TGetijRegel> VerzamelGetijTabel(const TLocatieInfo& loc, TDateTime vanUtc, TDateTime totUtc,
                                            const TSoortKeuze& keuze);
// The same for the location's own kind and surge (Keuze()).
std::vector<TGetijRegel> VerzamelGetijTabel(const TLocatieInfo& loc, TDateTime vanUtc, TDateTime totUtc);

struct TGetijTabelOpmaak {
  TAfdrukKop Kop;          // what, where, when, datum and kind of levels, demo line
  std::string KopDatum, KopTijd, KopSoort, KopHoogte;
  std::string HW = "HW", LW = "LW";
  std::string Pagina = "Pagina";  // "Pagina 2 / 5"
  int Taal = 0;                   // day and month names
  float Letter = 11;              // font size of the rows (pixels of the page)
};

// The pages of the table on pages of W × H pixels (at least one page, also without rows).
std::vector<TScene> BouwGetijTabelPaginas(const std::vector<TGetijRegel>& regels, const TGetijTabelOpmaak& opmaak,
                                          float W, float H, const ITekstMaat& maat);

}  // namespace kelvaro
