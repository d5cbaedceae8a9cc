#include "graphs/graph_kinds.h"

#include "graphs/obj_TidalCurveGraph.h"

namespace kelvaro {

namespace {
constexpr const char* kNamen[] = {"curve", "drying", "bridge", "depth"};
}

const char* GrafiekTypeNaam(TGrafiekType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < 4 ? kNamen[i] : "";
}

bool GrafiekTypeVanNaam(const std::string& naam, TGrafiekType& t) {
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
    case gtDroogvallen:
    case gtBrug:
    case gtDiepte: break;
  }
  if (reden) *reden = std::string("graph kind '") + GrafiekTypeNaam(t) + "' is not available in this build";
  return nullptr;
}

}  // namespace kelvaro
