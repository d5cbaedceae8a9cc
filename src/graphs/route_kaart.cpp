/*
 * Keeps the route's waypoints in one list shared by the whole program and draws them on the map.
 * The drawing is a polyline through their panel positions, with a white dot carrying a 1-based
 * number over each waypoint.
 */
#include "graphs/route_kaart.h"

#include <string>

#include "graphs/selectie_kaart.h"

namespace kelvaro {

namespace {

std::vector<TLatLon>& Route() {
  // A function-local static, created on first use.
  static std::vector<TLatLon> punten;
  return punten;
}

constexpr TAlphaColor kRouteKleur = 0xFFC000C0;

}  // namespace

void ZetKaartRoute(std::vector<TLatLon> punten) { Route() = std::move(punten); }

const std::vector<TLatLon>& KaartRoute() { return Route(); }

void BouwKaartRoute(const TKaartBeeld& kaart, TScene& scene) {
  const std::vector<TLatLon>& punten = Route();
  // With fewer than two points nothing is drawn, not even a single dot.
  if (punten.size() < 2) return;
  TLaag& laag = scene.Laag("route");
  TPolylijn lijn;
  lijn.Kleur = kRouteKleur;
  lijn.Dikte = 3;
  lijn.Opaciteit = 0.85f;
  for (const TLatLon& p : punten) lijn.Punten.push_back(kaart.PositieNaarPaneel(p));
  laag.Items.emplace_back(lijn);
  for (std::size_t i = 0; i < punten.size(); ++i) {
    // This index matches punten, since the line's points were appended in the same order.
    const TPointF q = lijn.Punten[i];
    TVlak stip;
    stip.Rect = {q.X - 8, q.Y - 8, q.X + 8, q.Y + 8};
    stip.Kleur = 0xFFFFFFFF;
    stip.Straal = 8;
    stip.Hoeken = hkAlle;
    stip.RandKleur = kRouteKleur;
    stip.RandDikte = 2;
    laag.Items.emplace_back(stip);
    TTekst t;
    t.Rect = stip.Rect;
    t.Tekst = std::to_string(i + 1);
    t.Grootte = 10;
    t.Vet = true;
    t.Kleur = kRouteKleur;
    t.Omloop = false;
    laag.Items.emplace_back(t);
  }
}

}  // namespace kelvaro
