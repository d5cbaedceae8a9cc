// The plain tide graph of the tide information screen: the astronomical and expected
// lines over the visible window, a level line the user drags to a level of interest with
// thin vertical lines where the water passes it, the HW/LW times along the top, the
// legend and the zoom buttons.
//
// The level line keeps its level between paints (the working level). It starts at the
// level at the window's centre, follows a drag in whole centimetres and jumps to the
// level of the moment on the date strip's now button (NiveauNu). A level that is not
// known (outside the data) never becomes the working level: the previous one stays, and
// while there has never been one the graph says that no level is known.
//
//   auto g = std::make_unique<TTidalCurveGraph>();
//   TScene s = g->Bouw(VerzamelInvoer(loc, start, span, nu, keuzes, stijl, taal, g->WaterLevelCm()), W, H, maat);
//   g->NiveauNu(loc, NuUtc(), keuzes);  // the now button
#pragma once
#include "graphs/obj_Graph.h"

namespace kelvaro {

class TLocatieInfo;

class TTidalCurveGraph : public TGraph {
 public:
  enum TMousePositionState { mpsUp, mpsMoveLevel, mpsMoveGraph };
  // A press at most this many pixels from the level line grabs it; further away pans.
  static constexpr int kGrijpAfstand = 9;

  TScene Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) override;
  TActie MuisBeweging(float x, float y, bool links, const TVenster& venster) override;

  // The level-now step: the working level becomes the location's level at nu for the
  // choices' kind. False (and the level unchanged) when no level is known at nu.
  bool NiveauNu(TLocatieInfo& loc, TDateTime nu, const TGrafiekKeuzes& keuzes);
  // Takes a level as the working level unless it is not known; false when refused.
  bool ZetWerkNiveau(int32_t level);
  // The caption of the level line: "Waterniveau" + " " + reference name + signed level.
  static std::string Bijschrift(const TGrafiekInvoer& in, int32_t level);

  TMousePositionState MousePositionState() const { return fMousePositionState; }

 private:
  TMousePositionState fMousePositionState = mpsUp;
};

}  // namespace kelvaro
