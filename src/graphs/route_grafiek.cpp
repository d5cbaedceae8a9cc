/*
 * Turns a route plan snapshot into a scene and maps pointer positions back to departures.
 * VulRouteGrafiek copies the plan into the input. BouwRouteScene and RouteVertrekBijX both take
 * the plot's x range from RoutePlotBereik, so a pointer maps to the departure drawn under it as
 * long as both get the same width and text measure. Departure minutes map linearly onto that
 * range: minute 0 at its left edge, Minuten at its right.
 */
#include "graphs/route_grafiek.h"

#include <algorithm>
#include <cmath>

#include "core/datetime.h"
#include "core/svc_tijden.h"

namespace kelvaro {

namespace {

// Margins in pixels: right of the plot and above the first band.
constexpr float kRechts = 10;
constexpr float kBoven = 8;

// Width of the label column: the widest of the bold route caption and the plain waypoint names,
// plus 14, kept between 60 and 35% of W but never under 60. For W=400 and a widest name of 120
// that gives 134; for W=100 the cap falls below 60, so the width is 60.
float LabelBreedte(const TRouteGrafiekInvoer& in, float W, const ITekstMaat& maat) {
  float b = maat.Breedte(in.RouteTekst, in.Letter, true);
  for (const std::string& n : in.Namen) b = std::max(b, maat.Breedte(n, in.Letter, false));
  return std::clamp(b + 14, 60.f, std::max(60.f, W * 0.35f));
}

TTekst Tekst(TRectF r, const std::string& s, float grootte, bool vet, THorUitlijning hor, TAlphaColor kleur) {
  TTekst t;
  t.Rect = r;
  t.Tekst = s;
  t.Grootte = grootte;
  t.Vet = vet;
  t.Hor = hor;
  t.Kleur = kleur;
  t.Omloop = false;
  return t;
}

// Passable uses the input's colour, impassable a fixed opaque red, and any other state the unknown
// colour.
TAlphaColor Kleur(const TRouteGrafiekInvoer& in, TPassage s) {
  switch (s) {
    case TPassage::Ja: return in.Doorvaarbaar;
    case TPassage::Nee: return 0xFFFF0000;
    default: return in.Onbekend;
  }
}

}  // namespace

void VulRouteGrafiek(TRouteGrafiekInvoer& in, const TRoutePlan& plan) {
  in.Van = plan.Van;
  // A plan that is not Ok gives no departures, so BouwRouteScene shows only LeegTekst and
  // RouteVertrekBijX returns -1.
  in.Minuten = plan.Ok() ? plan.Minuten : 0;
  in.Namen.clear();
  in.Lopen.clear();
  for (const TRoutePuntUitkomst& u : plan.Punten) {
    in.Namen.push_back(u.Naam);
    in.Lopen.push_back(u.Lopen);
  }
  in.Route = plan.Route;
}

TRoutePlotBereik RoutePlotBereik(const TRouteGrafiekInvoer& in, float W, const ITekstMaat& maat) {
  const float links = LabelBreedte(in, W, maat);
  // The right edge stays at least 1 past the left, so the plot width never reaches zero, even in a
  // very narrow picture.
  return {links, std::max(links + 1, W - kRechts)};
}

int32_t RouteVertrekBijX(const TRouteGrafiekInvoer& in, float W, float x, const ITekstMaat& maat) {
  if (in.Minuten <= 0) return -1;
  const TRoutePlotBereik b = RoutePlotBereik(in, W, maat);
  // The fraction across the plot is scaled to minutes and floored; positions left or right of the
  // plot clamp to the first or last departure. With Links 100, Rechts 500, x=300 and 120 minutes:
  // f=0.5, so departure 60.
  const double f = (x - b.Links) / (b.Rechts - b.Links);
  return std::clamp(static_cast<int32_t>(std::floor(f * in.Minuten)), 0, in.Minuten - 1);
}

TScene BouwRouteScene(const TRouteGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  TScene s;
  s.Breedte = W;
  s.Hoogte = H;
  s.Achtergrond = in.Achtergrond;
  // The three layers are made up front and in this order, so the scene has the same layers even
  // when the empty case returns below.
  TLaag& banden = s.Laag("banden");
  TLaag& teksten = s.Laag("teksten");
  TLaag& as = s.Laag("as");
  if (in.Minuten <= 0 || in.Namen.empty() || W < 40 || H < 40) {
    teksten.Items.push_back(Tekst({0, 0, W, H}, in.LeegTekst, in.Letter, false, huMidden, in.AsKleur));
    return s;
  }
  const TRoutePlotBereik b = RoutePlotBereik(in, W, maat);
  const float plotB = b.Rechts - b.Links;
  const float asHoogte = 2 * in.Letter + 24;
  const float beschikbaar = std::max(10.f, H - kBoven - asHoogte);
  const std::size_t n = in.Namen.size();
  // Each row fits the waypoint rows plus the route row and a half-row gap (n + 1.5 rows), capped
  // at 48; a band takes 72% of its row. With H=300 and Letter 12: 300-8-48=244 is free, and 3
  // waypoints give 244/4.5≈54, so rows of 48 and bands of about 34.6.
  const float rij = std::min(48.f, beschikbaar / (static_cast<float>(n) + 1.5f));
  const float band = std::max(2.f, rij * 0.72f);
  auto x = [&](double minuut) { return b.Links + static_cast<float>(minuut / in.Minuten) * plotB; };

  auto tekenLopen = [&](const std::vector<TLoop>& lopen, float y) {
    for (const TLoop& l : lopen) {
      TVlak v;
      v.Rect = {x(l.Van), y, x(l.Van + l.Aantal), y + band};
      v.Kleur = Kleur(in, l.Staat);
      banden.Items.push_back(v);
    }
  };
  // The route's band, then a half row of space, then one band per waypoint.
  float y = kBoven;
  teksten.Items.push_back(Tekst({2, y, b.Links - 6, y + band}, in.RouteTekst, in.Letter, true, huRechts, in.AsKleur));
  tekenLopen(in.Route, y);
  y += rij * 1.5f;
  for (std::size_t i = 0; i < n; ++i, y += rij) {
    teksten.Items.push_back(Tekst({2, y, b.Links - 6, y + band}, in.Namen[i], in.Letter, false, huRechts, in.AsKleur));
    if (i < in.Lopen.size()) tekenLopen(in.Lopen[i], y);
  }
  // After the loop y is one row past the last waypoint, so stepping back a row and adding the band
  // gives the bottom of the last band.
  const float bandenEind = y - rij + band;

  // The time axis in local time: ticks at a step that leaves room for the labels.
  const float asY = bandenEind + 6;
  as.Items.push_back(TLijn{{b.Links, asY}, {b.Rechts, asY}, in.AsKleur, 1, 1});
  const float labelB = maat.Breedte("00:00", in.Letter, false) + 24;
  const int stappen[] = {10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080};
  int stap = 10080;
  // Picks the first step, in minutes, whose ticks lie at least a label width apart, or a week when
  // none does. A plot 400 wide over 720 minutes with labels 60 wide: 60 minutes gives 33 px, 120
  // gives 67, so the step is 120.
  for (int st : stappen)
    if (plotB * st / in.Minuten >= labelB) {
      stap = st;
      break;
    }
  const TDateTime lokaalBegin = UtcNaarLokaal(in.Van);
  // Ticks are counted in local minutes so they fall on round local clock times; this is the first
  // multiple of the step at or after the start, and the small epsilon keeps an exact multiple from
  // being skipped by rounding.
  const double eersteMin = std::ceil(lokaalBegin * 1440 / stap - 1e-9) * stap;
  int vorigeDag = -1;
  for (double m = eersteMin; m <= lokaalBegin * 1440 + in.Minuten + 1e-6; m += stap) {
    const TDateTime lokaal = m / 1440.0;
    // Each local tick is converted back to UTC to place it, and ticks more than half a pixel
    // outside the plot are dropped.
    const float xt = x((LokaalNaarUtc(lokaal) - in.Van) * 1440.0);
    if (xt < b.Links - 0.5f || xt > b.Rechts + 0.5f) continue;
    as.Items.push_back(TLijn{{xt, asY}, {xt, asY + 5}, in.AsKleur, 1, 1});
    // A faint grid line runs through all bands, besides the short tick below the axis.
    as.Items.push_back(TLijn{{xt, kBoven}, {xt, bandenEind}, in.AsKleur, 1, 0.15f});
    const int dag = static_cast<int>(std::floor(lokaal + 1e-9));
    const std::string label = stap >= 1440 ? FormatDatumTijd("dd-mm", lokaal) : FormatDatumTijd("hh:nn", lokaal);
    teksten.Items.push_back(Tekst({xt - labelB / 2, asY + 6, xt + labelB / 2, asY + 6 + in.Letter + 4}, label,
                                  in.Letter, false, huMidden, in.AsKleur));
    // With steps under a day, a bold date goes under the first tick of each local day.
    if (stap < 1440 && dag != vorigeDag)
      teksten.Items.push_back(Tekst({xt - labelB, asY + 8 + in.Letter, xt + labelB, asY + 12 + 2 * in.Letter},
                                    FormatDatumTijd("dd-mm", lokaal), in.Letter * 0.85f, true, huMidden, in.AsKleur));
    vorigeDag = dag;
  }
  // The axis caption sits at the bottom right, kept at least 2 px inside the picture.
  const float onder = std::min(H - 2, asY + 16 + 3 * in.Letter);
  teksten.Items.push_back(Tekst({b.Links, onder - in.Letter - 4, b.Rechts, onder}, in.VertrekTekst, in.Letter * 0.85f,
                                false, huRechts, in.AsKleur));

  // The chosen departure.
  if (in.Gekozen >= 0 && in.Gekozen < in.Minuten) {
    // Adding half a minute centres the line on the chosen departure's slot.
    const float xk = x(in.Gekozen + 0.5);
    TLaag& keuze = s.Laag("keuze");
    keuze.Items.push_back(TLijn{{xk, kBoven - 4}, {xk, bandenEind + 4}, in.KeuzeKleur, 2, 1});
  }
  return s;
}

}  // namespace kelvaro
