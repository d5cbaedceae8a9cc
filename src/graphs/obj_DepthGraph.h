// The depth graph: the tide lines of a shallow, the bottom as a shaded band at −depth, a
// line at the lowest water level that leaves the wanted keel clearance (draught + keel
// clearance − depth, from the model's passage arithmetic), a bar along the top with the
// windows in which the water stands above it, and — when the window is narrow (less than
// one day per 250 pixels) — at every high water its time and the keel clearance, or the
// shortage ("N cm te weinig"), at that HW.
//
// The depth is an input: the screen gives a source that answers the depth to use (the
// user's own sounding, or kNietBekend for the published one). A shallow without any
// sounding gets no analysis, only the text that no sounding is known.
#pragma once
#include <functional>

#include "graphs/obj_Graph.h"

namespace kelvaro {

class TDepthGraph : public TGraph {
 public:
  // The depth to use in cm below the reference level in use (TLocatieInfo::DiepteLoding's
  // sense), or kNietBekend for the shallow's published sounding.
  using TDiepteBron = std::function<int32_t()>;
  void SetDiepteBron(TDiepteBron bron) { fDiepteBron = std::move(bron); }

  TGrafiekInvoer Verzamel(TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                          const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal) override;
  TScene Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) override;
  TActie MuisBeweging(float x, float y, bool links, const TVenster& venster) override;

  // The HW time and the keel clearance (or shortage) at every HW of the snapshot.
  void DrawHwClearance(TScene& scene, const TGrafiekInvoer& in) const;

  // HW annotations are drawn while the window shows less than one day per 250 pixels.
  static bool HwTekstenPassen(double span, float W) { return span < W / 250.0; }

 private:
  TDiepteBron fDiepteBron;
};

}  // namespace kelvaro
