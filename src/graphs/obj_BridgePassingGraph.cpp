#include "graphs/obj_BridgePassingGraph.h"

#include "core/svc_utilities.h"

namespace kelvaro {

namespace {
constexpr TAlphaColor kZwart = 0xFF000000;
constexpr float kBalkY = 30;  // centre of the passage bar
}  // namespace

TScene TBridgePassingGraph::Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  TScene s = NieuweScene(in, W, H, maat);
  if (!in.LocatieGekozen) return s;
  const TPassageInvoer& p = in.Passage;
  int32_t minimum = kEigenMinimum, maximum = kEigenMinimum;
  if (p.Actief && p.Modus == 1) NeemNiveauOp(in, W, H, p.Niveau, false, minimum, maximum);
  BuildTidalGraph(in, s, minimum, maximum);
  if (!Afbeelding().Bruikbaar()) return s;
  if (p.Actief && p.Modus == 1) {
    fWaterLevelCm = p.Niveau;
    // The caption is black, as the reference box leaves it; nothing for an unknown level.
    DrawLevelLine(s, in, p.Niveau, p.Tekst + TekstMetTeken(p.Niveau, "0"), kZwart);
    DrawPassageBars(s, in, 1, p.Niveau, kBalkY, maat);
  } else {
    fWaterLevelCm = kNietBekend;
  }
  DrawZoomButton(s, in, ZoomInRect, "+");
  DrawZoomButton(s, in, ZoomOutRect, "-");
  AfrondScene(s, in);
  return s;
}

TActie TBridgePassingGraph::MuisBeweging(float x, float y, bool links, const TVenster& venster) {
  fNiveauVersleepbaar = false;  // pan only, whatever the previous picture offered
  return TGraph::MuisBeweging(x, y, links, venster);
}

}  // namespace kelvaro
