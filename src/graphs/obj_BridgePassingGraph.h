// The bridge passing graph: the tide lines of a bridge, a line at the highest water level
// at which the mast still passes with the wanted clearance (bridge height − mast height −
// mast clearance, from the model's passage arithmetic) and a bar along the top with the
// windows in which the water stands at or below it. A bridge without a known height gets
// no analysis, only the text that its height is unknown.
//
// The level line follows the boat and the bridge: it cannot be dragged; the pointer only
// pans and zooms.
#pragma once
#include "graphs/obj_Graph.h"

namespace kelvaro {

class TBridgePassingGraph : public TGraph {
 public:
  TScene Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) override;
  TActie MuisBeweging(float x, float y, bool links, const TVenster& venster) override;
};

}  // namespace kelvaro
