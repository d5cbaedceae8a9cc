// The tide table of the tide information screen as plain data: one row per high water
// with the low water that follows it, over the whole period of the location's data, in
// four columns (time of HW, level of HW, time of LW, level of LW). The rows are built
// once per location, setting or data change (FillInitial); scrolling and painting only
// read them. The widget side (a Qt model and view, src/screens) asks for cell texts and
// colours, the row for the time scale's centre and the extreme under a clicked cell.
//
//   TTidalStringGrid tabel;
//   tabel.FillInitial(loc, TGrafiekKeuzes::Van(settings), TGrafiekStijl::Van(settings));
//   int top = tabel.RijVoor(ts.MidScale());            // -1: no rows
//   TDateTime t;
//   if (tabel.ExtreemBijCel(rij, kolom, t)) ts.SetMidScale(t);
//
// Levels are whole centimetres against the reference level in use, with the surge for
// the kind "raised" and the actual extremes (where the actual data has one of the same
// kind within 4 hours) for "actual" and "combined". Times are UTC; texts show local time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "graphs/graph_input.h"

namespace kelvaro {

class TLocatieInfo;

enum TGetijKolom { colTijdHw = 0, colLevelHw = 1, colTijdLw = 2, colLevelLw = 3 };

class TTidalStringGrid {
 public:
  static constexpr int kAantalKolommen = 4;
  // Marks a missing level (and with it the time) of a cell.
  static constexpr int32_t kGeenNiveau = -9999;

  struct TGetijRij {
    TDateTime TijdHW = 0;
    int32_t NivoHW = kGeenNiveau;
    TAlphaColor KleurHW = 0;
    TDateTime TijdLW = 0;
    int32_t NivoLW = kGeenNiveau;
    TAlphaColor KleurLW = 0;
  };

  // Rebuilds the rows for the location (empty when no location is chosen or it has no
  // extremes). Neither the location nor its extremes lists change.
  void FillInitial(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl);
  void Leeg();

  int AantalRijen() const { return static_cast<int>(fRijen.size()); }
  const std::vector<TGetijRij>& Rijen() const { return fRijen; }
  // Instants of all extremes in the table, HW and LW interleaved, in time order.
  const std::vector<TDateTime>& RowTime() const { return fRowTime; }
  bool RowTimeStartsOnHW() const { return fStartsOnHW; }

  // The cell's text: a signed level ("+182", "0", "-95") or the local time as
  // "ddd d/m hh:mm"; empty for a missing value or a cell outside the table.
  std::string CelTekst(int rij, int kolom) const;
  // The colour of a level cell: the source of the level (astronomical, raised, actual).
  TAlphaColor CelKleur(int rij, int kolom) const;
  // The row holding the last extreme at or before t (the first row before the first
  // extreme, the last row after the last one); -1 when the table is empty.
  int RijVoor(TDateTime t) const;
  // The extreme a click on the cell centres on: the HW of the row for the HW columns,
  // its LW for the LW columns, the other one of the row when that side is empty. False
  // for a cell outside the table.
  bool ExtreemBijCel(int rij, int kolom, TDateTime& t) const;

 private:
  std::vector<TGetijRij> fRijen;
  std::vector<TDateTime> fRowTime;
  bool fStartsOnHW = false;
};

}  // namespace kelvaro
