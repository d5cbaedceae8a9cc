/*
 * Builds the plain tide graph and keeps its working level between paints. Bouw starts a fresh
 * scene, draws the base layers, then either the level line with its grab zone or a centred "level
 * not known" text, followed by the HW/LW times, the crossings, the legend and the zoom buttons,
 * and finishes the scene. ZetWerkNiveau is the one gate for the working level, used by both Bouw
 * and NiveauNu, so an unknown level never replaces a stored one. MuisBeweging uses the base
 * pointer handling and mirrors its state.
 */
#include "graphs/obj_TidalCurveGraph.h"

#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// A level that stands for a number: not "no level", not "missing", not "not known".
bool Bekend(int32_t v) { return v != kOnbekendNiveau && v != kOntbrekend && v != kNietBekend; }

}  // namespace

std::string TTidalCurveGraph::Bijschrift(const TGrafiekInvoer& in, int32_t level) {
  const TTeksten& tk = TekstenInTaal(in.Taal);
  // Without a number, the caption ends with the "not known" text in place of the signed level.
  if (!Bekend(level)) return tk.Waterniveau + " " + in.RefNiveauNaam + " " + tk.NiveauOnbekend;
  return tk.Waterniveau + " " + in.RefNiveauNaam + TekstMetTeken(level, "0");
}

bool TTidalCurveGraph::ZetWerkNiveau(int32_t level) {
  if (!Bekend(level)) return false;
  fWaterLevelCm = level;
  return true;
}

bool TTidalCurveGraph::NiveauNu(TLocatieInfo& loc, TDateTime nu, const TGrafiekKeuzes& keuzes) {
  return ZetWerkNiveau(NiveauVoorLijn(loc, nu, keuzes));
}

TScene TTidalCurveGraph::Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  TScene s = NieuweScene(in, W, H, maat);
  if (!in.LocatieGekozen) return s;
  const bool tweede = BuildTidalGraph(in, s);
  // An unusable mapping means nothing was drawn, so the level line and the times would have no
  // pixels to map to.
  if (!fAfb.Bruikbaar()) return s;

  // The snapshot's level is the working level when it is known; the crossings belong to it.
  const bool snapshotNiveau = ZetWerkNiveau(in.NiveauLijn);
  if (Bekend(fWaterLevelCm)) {
    DrawLevelLine(s, in, fWaterLevelCm, Bijschrift(in, fWaterLevelCm), in.Stijl.PassingTimesInGraphColor);
    fNiveauVersleepbaar = true;
    const float y = WaterLevelY();
    // A full-width band of ±kGrijpAfstand pixels: with the line at y = 200, presses between 191
    // and 209 grab it.
    s.Zones.push_back(THitZone{TRectF{0, y - kGrijpAfstand, W, y + kGrijpAfstand}, zsNiveauLijn});
  } else {
    TTekst t;
    t.Rect = TRectF{0, H / 2 - 9, W, H / 2 + 9};
    t.Tekst = Bijschrift(in, kNietBekend);
    t.Kleur = in.Stijl.PassingTimesInGraphColor;
    t.Grootte = static_cast<float>(in.Stijl.FontSize);
    t.Vet = !in.Stijl.SuppressBoldFonts;
    t.Plaatsing = plVerplicht;
    t.Rang = trNiveauTekst;
    s.Laag("levelline").Items.push_back(t);
  }
  DrawHwLwTimes(s, in, in.Stijl.HwLwTimesInGraphColor);
  if (snapshotNiveau) DrawLevelCrossings(s, in);
  DrawLegend(s, in, tweede);
  DrawZoomButton(s, in, ZoomInRect, "+");
  DrawZoomButton(s, in, ZoomOutRect, "-");
  AfrondScene(s, in);
  return s;
}

TActie TTidalCurveGraph::MuisBeweging(float x, float y, bool links, const TVenster& venster) {
  const TActie a = TGraph::MuisBeweging(x, y, links, venster);
  // Translates the base class's protected mouse state into the public one.
  fMousePositionState = fMuisStand == msNiveau ? mpsMoveLevel : fMuisStand == msGraph ? mpsMoveGraph : mpsUp;
  return a;
}

}  // namespace kelvaro
