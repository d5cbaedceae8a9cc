// The one place that turns a kind of graph into a graph object: the command-line tool
// and the screens ask here, so a new graph is added in one spot.
//
//   std::string reden;
//   std::unique_ptr<TGraph> g = MaakGrafiek(gtGetijKromme, &reden);  // nullptr: reden says why
#pragma once
#include <memory>
#include <string>

#include "graphs/obj_Graph.h"

namespace kelvaro {

enum TGrafiekType { gtGetijKromme, gtDroogvallen, gtBrug, gtDiepte };

// "curve", "drying", "bridge", "depth" (the command line's names).
const char* GrafiekTypeNaam(TGrafiekType t);
// False for any other name.
bool GrafiekTypeVanNaam(const std::string& naam, TGrafiekType& t);

// The graph of that kind; nullptr with the reason in *reden for the drying-out graph,
// which is made bound to its location and time scale (TDryingOutGraph's constructor).
std::unique_ptr<TGraph> MaakGrafiek(TGrafiekType t, std::string* reden = nullptr);

}  // namespace kelvaro
