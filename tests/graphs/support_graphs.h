// Helpers of the graph tests: hand-made snapshots with a known cosine tide, and golden
// scene dumps (tests/graphs/golden/<name>.txt; KELVARO_UPDATE_GOLDEN=1 rewrites them).
#pragma once
#include <string>

#include "graphs/graph_input.h"
#include "graphs/scene.h"

namespace kelvaro::testgraph {

// A 12-hour cosine of ±100 cm with HW at 02:00 UTC, sampled every `stap` days from start
// for span days; scale data 100 / −100; reference "LAT" (chart datum known); English.
double Cosinus(TDateTime t);
TGrafiekInvoer CosinusInvoer(TDateTime start, double span, TDateTime nu, double stap = 10 * kMinuut);

// Compares the dump with the golden file; with KELVARO_UPDATE_GOLDEN=1 writes it instead.
// Returns an empty string when equal, else a description of the first difference.
std::string VergelijkGolden(const std::string& naam, const TScene& scene);

// Items of a type in a layer (empty when the layer is missing).
template <class T>
std::vector<T> Items(const TScene& s, const std::string& laag) {
  std::vector<T> uit;
  if (const TLaag* l = s.ZoekLaag(laag))
    for (const TSceneItem& i : l->Items)
      if (const T* t = std::get_if<T>(&i)) uit.push_back(*t);
  return uit;
}

}  // namespace kelvaro::testgraph
