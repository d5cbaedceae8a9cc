/*
 * Maps graph kinds to their command-line names and back, and makes the graph object of a kind. The
 * drying-out kind yields nullptr with a reason instead.
 */
#include "graphs/graph_kinds.h"

#include "graphs/obj_BridgePassingGraph.h"
#include "graphs/obj_DepthGraph.h"
#include "graphs/obj_TidalCurveGraph.h"

namespace kelvaro {

namespace {
// Indexed by TGrafiekType's value, so the order must follow the enum.
constexpr const char* kNamen[] = {"curve", "drying", "bridge", "depth"};
}

const char* GrafiekTypeNaam(TGrafiekType t) {
  const int i = static_cast<int>(t);
  // A value outside the four kinds gives an empty name.
  return i >= 0 && i < 4 ? kNamen[i] : "";
}

bool GrafiekTypeVanNaam(const std::string& naam, TGrafiekType& t) {
  // Exact, case-sensitive match; t is left unchanged on failure.
  for (int i = 0; i < 4; ++i)
    if (naam == kNamen[i]) {
      t = static_cast<TGrafiekType>(i);
      return true;
    }
  return false;
}

std::unique_ptr<TGraph> MaakGrafiek(TGrafiekType t, std::string* reden) {
  switch (t) {
    case gtGetijKromme: return std::make_unique<TTidalCurveGraph>();
    // Goes on to the reason and nullptr below.
    case gtDroogvallen: break;  // bound to a location and a time scale: its screen and the CLI make it
    case gtBrug: return std::make_unique<TBridgePassingGraph>();
    case gtDiepte: return std::make_unique<TDepthGraph>();
  }
  // A null reden just skips the message.
  if (reden) *reden = std::string("graph kind '") + GrafiekTypeNaam(t) + "' is made with its location and time scale";
  return nullptr;
}

}  // namespace kelvaro
