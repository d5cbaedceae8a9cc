// The route plan as a picture: departure time along the x axis, one band per waypoint
// (green where that waypoint is passable for that departure, red where not, grey where
// unknown) under a band for the whole route, a time axis in local time, and a line at the
// chosen departure. Built from a plain snapshot of the plan (svc_Route), so the screen,
// the file export and the print all paint the same scene through the one painter.
#pragma once
#include <string>
#include <vector>

#include "graphs/scene.h"
#include "graphs/tekst_maat.h"
#include "model/svc_Route.h"

namespace kelvaro {

struct TRouteGrafiekInvoer {
  TDateTime Van = 0;     // the first departure (UTC)
  int32_t Minuten = 0;   // departures, one a minute
  std::vector<std::string> Namen;           // per waypoint
  std::vector<std::vector<TLoop>> Lopen;    // per waypoint
  std::vector<TLoop> Route;
  int32_t Gekozen = -1;  // the chosen departure, or -1
  std::string RouteTekst;    // "Route"
  std::string VertrekTekst;  // caption of the axis ("Vertrektijd")
  std::string LeegTekst;     // shown when there is no plan
  TAlphaColor Doorvaarbaar = 0xFF32CD32;
  TAlphaColor Onbekend = 0xFFA9A9A9;
  TAlphaColor Achtergrond = 0xFFD3D3D3;
  TAlphaColor AsKleur = 0xFF000000;
  TAlphaColor KeuzeKleur = 0xFF006400;
  float Letter = 12;
};

// The snapshot of a plan (the colours and texts are left as they are).
void VulRouteGrafiek(TRouteGrafiekInvoer& in, const TRoutePlan& plan);

// The scene for a W x H rectangle.
TScene BouwRouteScene(const TRouteGrafiekInvoer& in, float W, float H, const ITekstMaat& maat);

// The plot's x range of the scene (for mapping a pointer to a departure): left and right.
struct TRoutePlotBereik {
  float Links = 0, Rechts = 0;
};
TRoutePlotBereik RoutePlotBereik(const TRouteGrafiekInvoer& in, float W, const ITekstMaat& maat);
// The departure under x (clamped to the period), or -1 without departures.
int32_t RouteVertrekBijX(const TRouteGrafiekInvoer& in, float W, float x, const ITekstMaat& maat);

}  // namespace kelvaro
