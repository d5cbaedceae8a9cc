#include "graphs/obj_DepthGraph.h"

// GCC 12's false "may be used uninitialized" on moving a TLijn into the item variant (see
// obj_Graph.cpp).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <cmath>

#include "core/svc_utilities.h"
#include "model/svc_Passage.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {
constexpr float kBalkY = 30;  // centre of the passage bar
constexpr float kBodemTekstRuimte = 22;  // the bottom's caption: 2 .. 20 px below its line
// The widest window for which high waters are collected: no screen is 8000 pixels wide.
constexpr double kMaxDagenHw = 8000.0 / 250.0;

bool Bekend(int32_t v) { return v != kOnbekendNiveau && v != kOntbrekend && v != kNietBekend; }
}  // namespace

TGrafiekInvoer TDepthGraph::Verzamel(TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                                     const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal) {
  TGrafiekKeuzes k = keuzes;
  if (fDiepteBron) k.EigenDiepte = fDiepteBron();
  TGrafiekInvoer in = VerzamelInvoer(loc, start, span, nu, k, stijl, taal);
  if (in.Passage.Actief && in.Passage.Modus == 0 && Bekend(in.Passage.Niveau) && span < kMaxDagenHw)
    in.Hoogwaters = VerzamelHoogwaters(loc, start, span, k);
  return in;
}

TScene TDepthGraph::Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  TScene s = NieuweScene(in, W, H, maat);
  if (!in.LocatieGekozen) return s;
  // The scale takes in the bottom and the passage level, so that the shaded bottom and
  // the clearance are always in view; the bottom's caption below the bottom line gets
  // room of its own above the axis labels when the bottom is the lowest level shown.
  int32_t minimum = kEigenMinimum, maximum = kEigenMinimum;
  float ruimteOnder = 0;
  if (in.Passage.Actief && Bekend(in.Bodem) && Bekend(in.StandMin)) {
    minimum = std::min(in.StandMin, in.Bodem);
    if (in.Bodem <= in.StandMin) ruimteOnder = kBodemTekstRuimte;
  }
  if (in.Passage.Actief && Bekend(in.Passage.Niveau)) maximum = in.Passage.Niveau;
  BuildTidalGraph(in, s, minimum, maximum, ruimteOnder);
  if (!Afbeelding().Bruikbaar()) return s;
  const TPassageInvoer& p = in.Passage;
  if (p.Actief && p.Modus == 0) {
    fWaterLevelCm = p.Niveau;
    DrawBottom(s, in, in.Bodem);  // nothing when the sounding is not known
    DrawPassageBars(s, in, 0, p.Niveau, kBalkY, maat);
    DrawLevelLine(s, in, p.Niveau, p.Tekst + TekstMetTeken(p.Niveau, "0"),
                  in.Stijl.PassingTimesInGraphColor);
    if (HwTekstenPassen(in.Span, W)) DrawHwClearance(s, in);
  } else {
    fWaterLevelCm = kNietBekend;
  }
  DrawZoomButton(s, in, ZoomInRect, "+");
  DrawZoomButton(s, in, ZoomOutRect, "-");
  AfrondScene(s, in);
  return s;
}

void TDepthGraph::DrawHwClearance(TScene& scene, const TGrafiekInvoer& in) const {
  const int32_t R = in.Passage.Niveau;
  if (!Bekend(R) || !Bekend(in.Bodem) || !Afbeelding().Bruikbaar()) return;
  const int32_t diepte = in.Bodem == kNietBekend ? kNietBekend : -in.Bodem;
  const float H = std::floor(Afbeelding().H);
  const float yb = H - 40;
  const TTeksten& tk = TekstenInTaal(in.Taal);
  const float fs = static_cast<float>(in.Stijl.FontSize);
  const TAlphaColor kleur = in.Stijl.HwLwTimesInGraphColor;
  const float W = Afbeelding().W;
  // A text box kept inside the graph, so that an HW near an edge is still readable.
  auto binnen = [W](TRectF r) {
    if (r.Width() <= W) {
      if (r.Left < 0) r = TRectF{0, r.Top, r.Right - r.Left, r.Bottom};
      if (r.Right > W) r = TRectF{W - r.Width(), r.Top, W, r.Bottom};
    }
    return r;
  };
  TLaag* laag = nullptr;  // made with the first HW in the window
  uint16_t groep = 0;
  for (const TExtreemInfo& h : in.Hoogwaters) {
    if (h.SoortExtreem != seHW || h.Tijdstip < in.Start || h.Tijdstip >= in.Start + in.Span) continue;
    if (!laag) laag = &scene.Laag("hwclearance");
    const float x = static_cast<float>(RondHalfEven(TimeToX(h.Tijdstip)));
    TTekst tijd;
    tijd.Rect = binnen({x - 64, yb - 25, x + 64, yb + 25});
    tijd.Tekst = tk.HW + " " + FormatDatumTijd("hh:nn", LokaalOpMinuut(h.Tijdstip));
    tijd.Kleur = kleur;
    tijd.Grootte = fs;
    tijd.Vet = !in.Stijl.SuppressBoldFonts;
    tijd.Plaatsing = plVerplicht;
    tijd.Rang = trHwLw;
    tijd.Omloop = false;
    tijd.Groep = ++groep;  // the time and the clearance below it move together
    laag->Items.push_back(tijd);
    // Down to the axis's labels, not through the HW's own hour.
    laag->Items.push_back(TLijn{{x, yb + 10}, {x, H - kAsRij}, in.Stijl.VerticalLineColor, 1, 1});
    std::string tekst;
    if (R < h.Waterstand) {
      const int32_t speling = KielspelingBijStand(diepte, in.Diepgang, h.Waterstand);
      if (speling == kNietBekend) continue;
      tekst = tk.KielspelingBijHW + " " + std::to_string(speling) + " cm";
    } else {
      tekst = std::to_string(int64_t{R} - h.Waterstand) + " cm " + tk.TeWeinig;
    }
    TTekst t;
    t.Rect = binnen({x - 100, yb - 41, x + 100, yb + 9});
    t.Tekst = tekst;
    t.Kleur = kleur;
    t.Grootte = fs;
    t.Plaatsing = plVerplicht;
    t.Rang = trHwLw;
    t.Omloop = false;
    t.Groep = groep;
    laag->Items.push_back(t);
  }
}

TActie TDepthGraph::MuisBeweging(float x, float y, bool links, const TVenster& venster) {
  fNiveauVersleepbaar = false;  // the level follows the boat and the sounding: pan only
  return TGraph::MuisBeweging(x, y, links, venster);
}

}  // namespace kelvaro
