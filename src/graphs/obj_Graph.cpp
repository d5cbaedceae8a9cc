#include "graphs/obj_Graph.h"

// GCC 12 reports moving a fully initialised TLijn into the item variant as "may be used
// uninitialized" (a known false positive of std::variant); silence it for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/svc_utilities.h"
#include "graphs/obj_TimeScale.h"
#include "graphs/tekst_plaatsing.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr TAlphaColor kWit = 0xFFFFFFFF;
constexpr TAlphaColor kZwart = 0xFF000000;
constexpr TAlphaColor kGrijs = 0xFF808080;
constexpr TAlphaColor kRood = 0xFFFF0000;
constexpr TAlphaColor kDonkerGrijs = 0xFF2F4F4F;  // dark slate grey
constexpr double kTweeMinuten = 0.001388888888888889;
// Upper bound of ticks on either axis: more would only come from a broken snapshot.
constexpr int kMaxStreepjes = 5000;

bool Bekend(int32_t v) { return v != kOnbekendNiveau && v != kOntbrekend && v != kNietBekend; }
bool Vet(const TGrafiekInvoer& in) { return !in.Stijl.SuppressBoldFonts; }

// The lowest and highest level the scale takes in before the second line widens it: the
// data's extremes (0 and 20 when not known), or the caller's lowest level instead of the
// data's, and the caller's highest level as well.
std::pair<int64_t, int64_t> EigenBereik(const TGrafiekInvoer& in, int32_t MyMinScale, int32_t MyMaxScale) {
  int64_t max = Bekend(in.StandMax) ? in.StandMax : 20;
  if (MyMaxScale != TGraph::kEigenMinimum) max = std::max<int64_t>(max, MyMaxScale);
  const int64_t min = MyMinScale != TGraph::kEigenMinimum ? MyMinScale : (Bekend(in.StandMin) ? in.StandMin : 0);
  return {min, max};
}

TTekst Tekst(TRectF r, std::string s, TAlphaColor kleur, float grootte, bool vet = false) {
  TTekst t;
  t.Rect = r;
  t.Tekst = std::move(s);
  t.Kleur = kleur;
  t.Grootte = grootte;
  t.Vet = vet;
  return t;
}

// Axis and scale labels stay on one line, whatever their box, and are left out where
// there is no room for them.
TTekst Label(TRectF r, std::string s, TAlphaColor kleur, float grootte, bool vet = false) {
  TTekst t = Tekst(r, std::move(s), kleur, grootte, vet);
  t.Omloop = false;
  t.Plaatsing = plOptioneel;
  t.Uitwijk = uwGeen;
  return t;
}



// A level as y, or NaN when the level lies so far off that it is meaningless.
float RondY(const TAfbeelding& a, int32_t level) { return static_cast<float>(RondHalfEven(a.LevelToY(level))); }

std::string GeenGegevens(int taal) {
  static const char* const t[] = {"geen gegevens", "no data", "keine Daten"};
  return t[(taal >= 0 && taal <= 2) ? taal : 0];
}

// A time as shown: the local time rounded to the minute (the rule of tables and the CLI).
std::string Lokaal(const char* formaat, TDateTime utc) { return FormatDatumTijd(formaat, LokaalOpMinuut(utc)); }

}  // namespace

TTekst Annotatie(TRectF r, std::string s, TAlphaColor kleur, float grootte, bool vet, int16_t rang, uint8_t uitwijk) {
  TTekst t = Tekst(r, std::move(s), kleur, grootte, vet);
  t.Plaatsing = plVerplicht;
  t.Rang = rang;
  t.Uitwijk = uitwijk;
  return t;
}

bool PasToe(const TActie& a, TTimeScale& ts) {
  switch (a.Soort) {
    case acPanNaar: ts.SetMidScale(a.Waarde); return true;
    case acZoom: ts.Zoom(static_cast<float>(a.Waarde)); return true;
    case acZoomIn: ts.ZoomIn(); return true;
    case acZoomOut: ts.ZoomOut(); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------
// Whole pictures

TGrafiekInvoer TGraph::Verzamel(TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                                const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal) {
  return VerzamelInvoer(loc, start, span, nu, keuzes, stijl, taal, fWaterLevelCm);
}

const ITekstMaat& TGraph::Maat() const {
  static const TVasteTekstMaat vast;
  return fMaat ? *fMaat : vast;
}

TScene TGraph::NieuweScene(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  fMaat = &maat;
  fBalkKleuren.clear();
  TScene s;
  s.Breedte = W;
  s.Hoogte = H;
  s.Achtergrond = in.Stijl.BackGroundColor;
  fAfb = TAfbeelding{W, H, kMarge, in.Start, in.Span, 0, 0};
  fRefFlipAangeboden = false;
  fZoomKnoppen = false;
  fNiveauVersleepbaar = false;
  return s;
}

TScene TGraph::BouwGetijGrafiek(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
  TScene s = NieuweScene(in, W, H, maat);
  if (!in.LocatieGekozen) return s;
  int32_t minimum = kEigenMinimum, maximum = kEigenMinimum;
  if (in.Passage.Actief) NeemNiveauOp(in, W, H, in.Passage.Niveau, in.Passage.Modus == 0, minimum, maximum);
  const bool tweede = BuildTidalGraph(in, s, minimum, maximum);
  if (!fAfb.Bruikbaar()) return s;

  if (in.Passage.Actief) {
    const TPassageInvoer& p = in.Passage;
    fWaterLevelCm = p.Niveau;
    if (p.Modus == 0 && Bekend(in.Bodem)) DrawBottom(s, in, in.Bodem);
    DrawPassageBars(s, in, p.Modus, p.Niveau, 30, maat);
    if (Bekend(p.Niveau))
      DrawLevelLine(s, in, p.Niveau, p.Tekst + TekstMetTeken(p.Niveau, "0"),
                    p.Modus == 0 ? in.Stijl.PassingTimesInGraphColor : kZwart);
  } else {
    fWaterLevelCm = in.NiveauLijn;
    if (Bekend(in.NiveauLijn)) {
      DrawLevelLine(s, in, in.NiveauLijn, in.NiveauLijnTekst + TekstMetTeken(in.NiveauLijn, "0"),
                    in.Stijl.PassingTimesInGraphColor);
      DrawLevelCrossings(s, in);
      fNiveauVersleepbaar = in.NiveauVersleepbaar;
      if (fNiveauVersleepbaar) {
        const float y = WaterLevelY();
        s.Zones.push_back(THitZone{TRectF{0, y - 9, W, y + 9}, zsNiveauLijn});
      }
    }
    DrawHwLwTimes(s, in, in.Stijl.HwLwTimesInGraphColor);
  }
  DrawLegend(s, in, tweede);
  DrawZoomButton(s, in, ZoomInRect, "+");
  DrawZoomButton(s, in, ZoomOutRect, "-");
  AfrondScene(s, in);
  return s;
}

void TGraph::AfrondScene(TScene& s, const TGrafiekInvoer& in) {
  if (!fAfb.Bruikbaar()) return;
  DrawBarLegend(s, in);
  // The thin crossing lines lie under all but the tide lines: under the bars, and under
  // the texts, whose backgrounds hide them where they cross.
  const auto plaats = [&](const std::string& naam) {
    return std::find_if(s.Lagen.begin(), s.Lagen.end(), [&](const TLaag& l) { return l.Naam == naam; });
  };
  const auto vert = plaats("verticals"), reeks = plaats("series");
  if (vert != s.Lagen.end() && reeks != s.Lagen.end() && vert > reeks + 1) std::rotate(reeks + 1, vert, vert + 1);
  // Areas no text may lie on: the buttons, the reference box, the legends' boxes, the
  // drying-out marker's handle and the bars (whose words are theirs and stay put).
  PlaatsTeksten(s, Maat(), s.Vlakken({"zoom", "refbox", "legend", "barlegend", "marker", "bars"}));
}

void TGraph::DrawBarLegend(TScene& scene, const TGrafiekInvoer& in) const {
  if (fBalkKleuren.empty() || !fAfb.Bruikbaar()) return;
  const ITekstMaat& maat = Maat();
  const float fs = std::max(8.f, static_cast<float>(in.Stijl.PassingBarFontSize) - 2);
  const float regelH = maat.Hoogte(fs);
  const float vlakB = 12, tussen = 4, rand = 6;
  // One row when it fits, else one entry per row; bottom left, above the axis labels.
  float rij = rand;
  for (const auto& [kleur, tekst] : fBalkKleuren) rij += vlakB + tussen + maat.Breedte(tekst, fs, false) + rand;
  const float links = 40;
  const bool eenRij = links + rij <= fAfb.W - 40;
  float breedste = 0;
  for (const auto& [kleur, tekst] : fBalkKleuren) breedste = std::max(breedste, maat.Breedte(tekst, fs, false));
  const float B = eenRij ? rij : rand + vlakB + tussen + breedste + rand;
  const float Hh = (eenRij ? 1 : static_cast<float>(fBalkKleuren.size())) * regelH + 4;
  const float onder = fAfb.H - 40;
  // Along the bottom, above the axis labels, covering as few pixel columns of the tide lines
  // and the crossing lines as it can, and never on or beside the drying-out marker's handle
  // or its lines.
  std::vector<TRectF> vormen = scene.Vlakken({"marker"});
  if (const TLaag* marker = scene.ZoekLaag("marker"))
    for (const TSceneItem& item : marker->Items)
      if (const TLijn* l = std::get_if<TLijn>(&item))
        vormen.push_back(TRectF{std::min(l->A.X, l->B.X), std::min(l->A.Y, l->B.Y), std::max(l->A.X, l->B.X),
                                std::max(l->A.Y, l->B.Y)});
  for (TRectF& r : vormen) r = TRectF{r.Left - 4, r.Top - 4, r.Right + 4, r.Bottom + 4};
  auto vrij = [&](const TRectF& r) {
    return r.Left >= 0 && r.Right <= fAfb.W && r.Top >= 0 &&
           std::none_of(vormen.begin(), vormen.end(), [&](const TRectF& v) { return Overlappen(r, v); });
  };
  // Per pixel column, whether a tide or crossing line (with its thickness, and a pixel more
  // all round) passes through the box's rows.
  std::vector<TPolylijn> kruisingen;  // the crossing lines, as runs of two points
  if (const TLaag* laag = scene.ZoekLaag("verticals"))
    for (const TSceneItem& item : laag->Items)
      if (const TLijn* l = std::get_if<TLijn>(&item)) kruisingen.push_back(TPolylijn{{l->A, l->B}, l->Kleur, l->Dikte});
  std::vector<const TPolylijn*> lijnen;
  if (const TLaag* reeks = scene.ZoekLaag("series"))
    for (const TSceneItem& item : reeks->Items)
      if (const TPolylijn* l = std::get_if<TPolylijn>(&item)) lijnen.push_back(l);
  for (const TPolylijn& l : kruisingen) lijnen.push_back(&l);
  const int kolommen = static_cast<int>(std::max(0.f, std::ceil(fAfb.W)));
  const std::vector<int> bezet = BezetteKolommen(lijnen, onder - Hh, onder, kolommen, 1);
  // Sideways the lines count with their thickness too: the box's columns, widened by half
  // the thickest line.
  float opzij = 0;
  for (const TPolylijn* l : lijnen) opzij = std::max(opzij, l->Dikte / 2);
  const auto bedekt = [&](const TRectF& r) {
    const auto kolom = [&](float x) { return static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(x)), 0, kolommen)); };
    return bezet[kolom(r.Right + opzij)] - bezet[kolom(r.Left - opzij)];
  };
  // Bottom left, else bottom right, else the first free place from the left; unless another
  // covers at most half as much (where lines are everywhere, as in a long window, it stays
  // put while the window moves).
  std::optional<TRectF> eerste, beste;
  int nEerste = 0, minst = INT_MAX;
  const float laatste = fAfb.W - 44 - B;
  std::vector<float> plaatsen{links, laatste};
  for (float x = links + 4; x < laatste; x += 4) plaatsen.push_back(x);
  for (const float x : plaatsen) {
    const TRectF r{x, onder - Hh, x + B, onder};
    if (!vrij(r)) continue;
    const int n = bedekt(r);
    if (!eerste) eerste = r, nEerste = n;
    if (n < minst) minst = n, beste = r;
    if (minst == 0) break;
  }
  if (!eerste) return;  // no room at all
  const TRectF vak = 2 * minst <= nEerste ? *beste : *eerste;
  TLaag& laag = scene.Laag("barlegend");
  laag.Items.push_back(TVlak{vak, in.Stijl.LegendaBackgroundColor, 0.8f, 3, hkAlle});
  float x = vak.Left + rand, y = vak.Top + 2;
  for (const auto& [kleur, tekst] : fBalkKleuren) {
    laag.Items.push_back(TVlak{TRectF{x, y + regelH / 2 - 5, x + vlakB, y + regelH / 2 + 5}, kleur, 0.8f, 2, hkAlle});
    const float w = maat.Breedte(tekst, fs, false);
    TTekst t = Tekst({x + vlakB + tussen, y, x + vlakB + tussen + w, y + regelH}, tekst, in.Stijl.LegendaTextColor, fs);
    t.Hor = huLinks;
    t.Omloop = false;
    laag.Items.push_back(std::move(t));
    if (eenRij) x += vlakB + tussen + w + rand;
    else y += regelH;
  }
}

// ---------------------------------------------------------------------------------------
// Base layers

TSchaalEinden SchaalMetRuimte(int64_t laagste, int64_t hoogste, float H, float boven, float onder) {
  // On a low picture the room shrinks so that the lines keep at least half the height.
  if (boven + onder > H / 2 && boven + onder > 0) {
    const float f = H / 2 / (boven + onder);
    boven *= f;
    onder *= f;
  }
  laagste = std::clamp<int64_t>(laagste, -1000000, 1000000);
  hoogste = std::clamp<int64_t>(hoogste, -1000000, 1000000);
  if (hoogste <= laagste) hoogste = laagste + 20;  // one level only: 20 cm of scale above it
  if (!(H > 0) || !(H - boven - onder > 0)) return {static_cast<int32_t>(hoogste), static_cast<int32_t>(laagste)};
  const double perPixel = double(hoogste - laagste) / (H - boven - onder);  // cm per pixel
  // Whole centimetres, rounded outwards; as rounding one end shrinks the room at the
  // other, each end then moves on by a centimetre while its room is less than asked.
  int64_t max = static_cast<int64_t>(std::ceil(double(hoogste) + boven * perPixel - 1e-9));
  int64_t min = static_cast<int64_t>(std::floor(double(laagste) - onder * perPixel + 1e-9));
  for (int i = 0; i < 64; ++i) {
    const double d = double(max - min);
    const bool boventekort = double(max - hoogste) * H / d < boven - 1e-6;
    const bool ondertekort = H - double(max - laagste) * H / d < onder - 1e-6;
    if (!boventekort && !ondertekort) break;
    max += boventekort;
    min -= ondertekort;
  }
  return {static_cast<int32_t>(max), static_cast<int32_t>(min)};
}

TSchaalEinden TGraph::Schaal(const TGrafiekInvoer& in, float W, float H, int32_t MyMinScale, int32_t MyMaxScale,
                             float ruimteOnder) const {
  // The levels the lines reach: the data's extremes, widened by the second line only
  // (unknown levels never widen it), and what the caller wants in view.
  auto [min, max] = EigenBereik(in, MyMinScale, MyMaxScale);
  for (const TWaterstandInfo& w : in.Tweede) {
    if (!Bekend(w.Niveau)) continue;
    max = std::max<int64_t>(max, w.Niveau);
    min = std::min<int64_t>(min, w.Niveau);
  }
  // The scale keeps the lines clear of the rows of texts at the top (HW/LW names and
  // times, bars with their times) and of the time axis's labels at the bottom, the dates
  // above the hours included.
  const float asRuimte = DatumBovenUren(in, W) ? kDatumRij + kRuimteOnder - kAsRij : kRuimteOnder;
  return SchaalMetRuimte(min, max, H, kRuimteBoven, asRuimte + std::max(ruimteOnder, 0.f));
}

void TGraph::NeemNiveauOp(const TGrafiekInvoer& in, float W, float H, int32_t niveau, bool nooitBoven,
                          int32_t& MyMinScale, int32_t& MyMaxScale, float ruimteOnder) const {
  if (!Bekend(niveau)) return;
  const auto [laagste, hoogste] = EigenBereik(in, MyMinScale, MyMaxScale);
  if (nooitBoven ? niveau <= hoogste : niveau >= laagste) {
    const TSchaalEinden eigen = Schaal(in, W, H, MyMinScale, MyMaxScale, ruimteOnder);
    if (niveau < eigen.Min || niveau > eigen.Max) return;
  }
  MyMaxScale = static_cast<int32_t>(std::max<int64_t>(hoogste, niveau));
  MyMinScale = static_cast<int32_t>(std::min<int64_t>(laagste, niveau));
}

bool TGraph::BuildTidalGraph(const TGrafiekInvoer& in, TScene& scene, int32_t MyMinScale, int32_t MyMaxScale,
                             float ruimteOnder) {
  const float W = scene.Breedte, H = scene.Hoogte;
  const TSchaalEinden e = Schaal(in, W, H, MyMinScale, MyMaxScale, ruimteOnder);
  fMaxScale = e.Max;
  fMinScale = e.Min;
  fAfb = TAfbeelding{W, H, kMarge, in.Start, in.Span, fMaxScale, fMinScale};
  fRefFlipAangeboden = false;
  if (!fAfb.Bruikbaar()) return false;

  DrawSeries(scene, in.Astro, in.Stijl.AstroGraphColor, 3);
  bool getekend = false;
  const bool heeftTweede = std::any_of(in.Tweede.begin(), in.Tweede.end(), [](const TWaterstandInfo& w) { return Bekend(w.Niveau); });
  if (heeftTweede) {
    if (IsCombi(in.SoortGrafiek)) {
      DrawSeries(scene, in.Tweede, in.Stijl.ActualsGraphColor, 3);
      getekend = true;
    } else if (in.Verhoging != 0) {
      DrawSeries(scene, in.Tweede, in.Stijl.VerhogingGraphColor, 3);
    }
  }
  DrawTimeAxis(scene, in);
  DrawLevelScale(scene, in, fMaxScale, fMinScale);
  DrawRefLevelBox(scene, in, in.RefNiveauNaam);
  return getekend;
}

void ReduceerPerKolom(std::vector<TPointF>& punten) {
  if (punten.size() < 5) return;
  std::vector<TPointF> uit;
  uit.reserve(std::min<std::size_t>(punten.size(), 4 * (static_cast<std::size_t>(punten.back().X - punten.front().X) + 2)));
  std::size_t i = 0;
  while (i < punten.size()) {
    // The points of one pixel column: [i, j).
    const float kolom = std::floor(punten[i].X);
    std::size_t j = i + 1;
    while (j < punten.size() && std::floor(punten[j].X) == kolom) ++j;
    if (j - i <= 4) {
      uit.insert(uit.end(), punten.begin() + static_cast<std::ptrdiff_t>(i), punten.begin() + static_cast<std::ptrdiff_t>(j));
    } else {
      std::size_t lo = i, hi = i;
      for (std::size_t k = i + 1; k < j; ++k) {
        if (punten[k].Y < punten[lo].Y) lo = k;
        if (punten[k].Y > punten[hi].Y) hi = k;
      }
      // First, the extremes in their order, last: the column's whole vertical run.
      uit.push_back(punten[i]);
      for (std::size_t k : {std::min(lo, hi), std::max(lo, hi)})
        if (k != i && k != j - 1 && !(k == std::max(lo, hi) && lo == hi)) uit.push_back(punten[k]);
      uit.push_back(punten[j - 1]);
    }
    i = j;
  }
  punten.swap(uit);
}

void TGraph::DrawSeries(TScene& scene, const TWaterstandenRij& rij, TAlphaColor kleur, float dikte) const {
  TLaag& laag = scene.Laag("series");
  const float onder = fAfb.H - 1;
  TPolylijn lijn;
  lijn.Kleur = kleur;
  lijn.Dikte = dikte;
  lijn.Punten.reserve(rij.size());
  auto sluit = [&]() {
    // No more than a pixel column can show: a window of many days has several samples
    // per column; the first, lowest, highest and last of each column draw the same line.
    ReduceerPerKolom(lijn.Punten);
    if (lijn.Punten.size() >= 2) laag.Items.push_back(lijn);
    lijn.Punten.clear();
  };
  for (const TWaterstandInfo& w : rij) {
    if (!Bekend(w.Niveau)) {  // the line breaks where the level is not known
      sluit();
      continue;
    }
    const TPointF p{fAfb.TimeToX(w.Tijdstip), fAfb.LevelToY(w.Niveau)};
    // A segment lying wholly on the last pixel row is not drawn.
    if (!lijn.Punten.empty() && p.Y == onder && lijn.Punten.back().Y == onder) sluit();
    lijn.Punten.push_back(p);
  }
  sluit();
}

int TGraph::UurLabelStap(const TGrafiekInvoer& in, float W) const {
  const double pxPerUur = W / (in.Span * 24);
  const float uurRuimte = Maat().Breedte("00:00", static_cast<float>(in.Stijl.FontSize), false) + 10;
  for (int s : {1, 2, 3, 6, 12})
    if (s * pxPerUur >= uurRuimte) return s;
  return 0;
}

bool TGraph::DatumBovenUren(const TGrafiekInvoer& in, float W) const {
  if (UurLabelStap(in, W) == 0) return false;
  const double Ls = UtcNaarLokaal(in.Start);
  return std::ceil(Ls) <= Ls + in.Span;  // a local midnight, whose date stands above its hour
}

void TGraph::DrawTimeAxis(TScene& scene, const TGrafiekInvoer& in) const {
  const float W = fAfb.W, H = fAfb.H;
  const double span = in.Span;
  // The pointer lies under the axis labels: created before them, painted before them.
  TLaag& wijzer = scene.Laag("pointer");
  TLaag& laag = scene.Laag("axis");
  const TAlphaColor kleur = in.Stijl.ScaleColor;
  const float fs = static_cast<float>(in.Stijl.FontSize);
  const ITekstMaat& maat = Maat();
  const bool vet = Vet(in);

  // Label steps by the room the labels need: hours while an hour label fits, then days
  // with their date, then day numbers (every day, every other day, every week) with the
  // month's name once.
  const double pxPerUur = W / (span * 24);
  const int labelStap = UurLabelStap(in, W);
  // Tick step: the density table, never finer than 4 pixels, always dividing the label step.
  const double c = std::floor(span * 12000.0 / W);
  int stap = 24;
  if (c >= 0 && c <= 35) stap = 1;
  else if (c >= 36 && c <= 71) stap = 3;
  else if (c >= 72 && c <= 143) stap = 6;
  while (stap < 24 && stap * pxPerUur < 4) stap = stap == 1 ? 3 : stap == 3 ? 6 : stap == 6 ? 12 : 24;
  if (labelStap > 0 && labelStap % stap != 0) stap = labelStap % 3 == 0 && stap == 6 ? 3 : 1;

  // The grid uses the UTC offset of the start for the whole window.
  const double Ls = UtcNaarLokaal(in.Start);
  const double Le = Ls + span;

  // The current-time pointer, at both ends included.
  TRectF wijzerRect{-1000, -1000, -1000, -1000};
  if (in.Start <= in.Nu && in.Nu <= in.Start + span) {
    const float x = fAfb.PlainX(in.Nu) - 5;
    wijzerRect = TRectF{x, H - 36, x + 10, H - 1};
    wijzer.Items.push_back(TVlak{wijzerRect, in.Stijl.CurrentTimePointerColor, 1, 5, hkLinksOnder | hkRechtsOnder});
  }
  auto label = [&](TRectF r, std::string tekst, bool dik, int16_t rang) {
    TTekst t = Label(r, std::move(tekst), kleur, fs, dik);
    t.Rang = rang;
    t.Achtergrond = Overlappen(r, wijzerRect);  // readable on the pointer
    laag.Items.push_back(std::move(t));
  };

  if (labelStap > 0) {
    const double F = std::ceil(Ls * 24 / stap) * stap / 24;
    const double laatste = std::floor(Le * 24 / stap) * stap / 24;
    const int N = static_cast<int>(std::min<double>(RondHalfEven((laatste - F) * 24), double(kMaxStreepjes) * stap));
    const TDateTime eersteUtc = in.Start + (F - Ls);
    for (int k = 0; k <= N; k += stap) {
      const double T = F + k / 24.0;
      const float x = static_cast<float>((T - Ls) / span * W);
      const int h = static_cast<int>(RondHalfEven((T - std::floor(T)) * 24)) % 24;
      if (h % labelStap != 0) {
        laag.Items.push_back(TLijn{{x, H - 4}, {x, H}, kleur, 2, 0.5f});
        continue;
      }
      const TDateTime utc = eersteUtc + k / 24.0;  // each label shows its own local hour
      // Midnight's tick stays short here: the hour label sits on it, the date above that.
      laag.Items.push_back(TLijn{{x, H - 6}, {x, H}, kleur, 2, 0.5f});
      label({x - 20, H - 22, x + 20, H - 2}, Lokaal("hh:nn", utc), false, trUur);
      if (h == 0) label({x - 20, H - kDatumRij, x + 20, H - kDatumRij + 20}, FormatDatumTijd("d mmm", LokaalOpMinuut(utc), in.Taal), vet, trDatum);
    }
    return;
  }

  // Days: a tick at every local midnight (while they stay 4 pixels apart).
  const double pxPerDag = W / span;
  const double eersteDag = std::ceil(Ls - 1e-9);
  const int dagen = static_cast<int>(std::min<double>(std::floor(Le + 1e-9) - eersteDag, kMaxStreepjes));
  float datumBreedte = 0;
  for (int d = 0; d <= dagen; ++d)
    datumBreedte = std::max(datumBreedte, maat.Breedte(FormatDatumTijd("d mmm", eersteDag + d, in.Taal), fs, vet));
  const bool heleDatum = pxPerDag >= datumBreedte + 10;
  int dagStap = 1;
  if (!heleDatum) {
    const float nummerRuimte = maat.Breedte("30", fs, vet) + 12;
    dagStap = 14;
    for (int s : {1, 2, 7})
      if (s * pxPerDag >= nummerRuimte) {
        dagStap = s;
        break;
      }
  }
  int vorigeMaand = -1;
  for (int d = 0; d <= dagen; ++d) {
    const double T = eersteDag + d;
    const float x = static_cast<float>((T - Ls) / span * W);
    const DatumTijd dt = DecodeDateTime(T);
    // Weeks start on Monday; other steps count from the 1st of the month.
    const bool gelabeld = dagStap == 7 || dagStap == 14 ? DagVanDeWeek(T) == 2 && (dagStap == 7 || (dt.dag - 1) / 7 % 2 == 0)
                                                        : (dt.dag - 1) % dagStap == 0 && dt.dag <= 31 - dagStap / 2;
    if (pxPerDag >= 4 || gelabeld) laag.Items.push_back(TLijn{{x, gelabeld ? H - 16 : H - 6}, {x, H}, kleur, 2, 0.5f});
    if (!gelabeld) continue;
    if (heleDatum) {
      label({x - 20, H - 22, x + 20, H - 2}, FormatDatumTijd("d mmm", T, in.Taal), vet, trDatum);
      continue;
    }
    label({x - 20, H - 22, x + 20, H - 2}, std::to_string(dt.dag), vet, trDatum);
    if (dt.maand != vorigeMaand) {  // the month's name once, over its first labelled day
      TTekst t = Label({x - 2, H - kDatumRij, x + 60, H - kDatumRij + 20}, FormatDatumTijd("mmm", T, in.Taal), kleur, fs, false);
      t.Hor = huLinks;
      t.Rang = trDatum - 1;
      laag.Items.push_back(std::move(t));
      vorigeMaand = dt.maand;
    }
  }
}

void TGraph::DrawLevelScale(TScene& scene, const TGrafiekInvoer& in, int32_t top, int32_t bottom) const {
  const float W = fAfb.W;
  TLaag& laag = scene.Laag("scale");
  const TAlphaColor kleur = in.Stijl.ScaleColor;
  const int64_t T = static_cast<int64_t>(RondHalfEven(top / 10.0)) * 10;
  const int64_t B = static_cast<int64_t>(RondHalfEven(bottom / 10.0)) * 10;
  const int64_t n = std::min<int64_t>((T - B) / 10 + 1, kMaxStreepjes);
  for (int64_t i = 0; i <= n; ++i) {
    const int64_t l = T - 10 * i;
    const float y = fAfb.LevelToY(static_cast<double>(l));
    const bool label = l % 50 == 0 && i != 0 && i != n;
    laag.Items.push_back(TLijn{{label ? W - 6 : W - 4, y}, {W - 1, y}, kleur, 2, 0.5f});
    if (label) {
      TTekst t = Label({W - 36, y - 9, W - 11, y + 7}, std::to_string(l), kleur, static_cast<float>(in.Stijl.FontSize));
      t.Hor = huRechts;
      t.Rang = trSchaal;
      laag.Items.push_back(t);
    }
  }
}

void TGraph::DrawRefLevelBox(TScene& scene, const TGrafiekInvoer& in, const std::string& naam) {
  const float W = fAfb.W;
  fRefLevelRect = TRectF{W - 49, 4, W - 10, 20};
  TLaag& laag = scene.Laag("refbox");
  laag.Items.push_back(TVlak{fRefLevelRect, kWit, 1, 2, hkAlle});
  laag.Items.push_back(Tekst(fRefLevelRect, naam, kZwart, static_cast<float>(in.Stijl.FontSize), Vet(in)));
  // The flip is offered only where the location has a chart datum to flip to.
  fRefFlipAangeboden = in.KaartNulBekend;
  if (fRefFlipAangeboden) scene.Zones.push_back(THitZone{fRefLevelRect, zsRefNiveau});
}

void TGraph::DrawZoomButton(TScene& scene, const TGrafiekInvoer& in, const TRectF& r, const std::string& teken) {
  fZoomKnoppen = in.Stijl.ShowZoomButtons;
  if (!fZoomKnoppen) return;
  TLaag& laag = scene.Laag("zoom");
  laag.Items.push_back(TVlak{r, kGrijs, 0.5f, 5, hkAlle});
  const float d = r.Height() * 0.05f;
  laag.Items.push_back(TVlak{TRectF{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}, kWit, 1, 5, hkAlle});
  laag.Items.push_back(Tekst({r.Left, r.Top - 5, r.Right, r.Bottom}, teken, kDonkerGrijs,
                             static_cast<float>(in.Stijl.FontSize + 8), Vet(in)));
  scene.Zones.push_back(THitZone{r, teken == "+" ? zsZoomIn : zsZoomOut});
}

// ---------------------------------------------------------------------------------------
// Annotations

void TGraph::DrawLevelLine(TScene& scene, const TGrafiekInvoer& in, int32_t level, const std::string& caption,
                           TAlphaColor tekstKleur) {
  // A level beyond the picture has no line in it, and no caption stranded at its edge.
  if (!Bekend(level) || !fAfb.Bruikbaar() || level > fAfb.Max || level < fAfb.Min) return;
  const float W = fAfb.W, H = fAfb.H;
  float y = RondY(fAfb, level);
  TLaag& laag = scene.Laag("levelline");
  laag.Items.push_back(TLijn{{1, y}, {W - 1, y}, in.Stijl.AstroGraphColor, 1, 1});
  const bool onder = H / 2 > y;
  if (onder) y += 18;
  if (y > 34) {
    TTekst t = Annotatie({0, y - 18, W, y}, caption, tekstKleur, static_cast<float>(in.Stijl.FontSize), Vet(in), trNiveauTekst);
    t.Omloop = false;
    t.LijnVrij = true;  // along its line to where the curve and the crossing lines leave it free
    // Else the row on the other side of the line, where that stays clear of the rows of
    // texts at the top and of the axis's labels.
    const float lijnY = onder ? y - 18 : y;
    if (onder ? lijnY - 18 >= kRuimteBoven : lijnY + 18 <= H - kDatumRij) t.AndereKant = onder ? -18.f : 18.f;
    laag.Items.push_back(std::move(t));
  }
}

void TGraph::DrawVerticalLines(TScene& scene, const TGrafiekInvoer& in, const TArrayOfDateTime& tijden, float y1,
                               float y2) const {
  if (!fAfb.Bruikbaar() || !std::isfinite(y1) || !std::isfinite(y2)) return;
  TLaag& laag = scene.Laag("verticals");
  for (TDateTime t : tijden) {
    const float x = fAfb.PlainX(t);
    laag.Items.push_back(TLijn{{x, y1}, {x, y2}, in.Stijl.VerticalLineColor, 1, 0.5f});
  }
}

void TGraph::DrawLevelCrossings(TScene& scene, const TGrafiekInvoer& in) const {
  // Down to the axis's labels, not through them.
  DrawVerticalLines(scene, in, in.NiveauKruisingen, WaterLevelY(), std::max(WaterLevelY(), fAfb.H - kAsRij));
}

void TGraph::DrawBar(TScene& scene, const TGrafiekInvoer& in, TRectF r, TAlphaColor kleur, const std::string& lang,
                     const std::string& kort, const ITekstMaat& maat) const {
  const float links = kMarge, rechts = fAfb.W - kMarge;
  r.Left = std::max(r.Left, links);
  r.Right = std::min(r.Right, rechts);
  if (!(r.Right > r.Left)) return;
  uint8_t hoeken = hkAlle;
  if (r.Left == links) hoeken &= ~(hkLinksBoven | hkLinksOnder);
  if (r.Right == rechts) hoeken &= ~(hkRechtsBoven | hkRechtsOnder);
  TLaag& laag = scene.Laag("bars");
  laag.Items.push_back(TVlak{r, kleur, 0.8f, 5, hoeken});
  // The bar legend names each colour once, by the first bar's long text.
  if (!lang.empty() && std::none_of(fBalkKleuren.begin(), fBalkKleuren.end(), [&](const auto& k) { return k.first == kleur; }))
    fBalkKleuren.emplace_back(kleur, lang);
  const float fs = static_cast<float>(in.Stijl.PassingBarFontSize);
  std::string tekst;
  if (r.Width() > maat.Breedte(lang, fs, false) + 10) tekst = lang;
  else if (!kort.empty() && r.Width() > maat.Breedte(kort, fs, false) + 10) tekst = kort;
  if (tekst.empty()) {
    // Too narrow for its words: the short (or long) word just above the bar, or moved
    // along the bar where there is room, never down into the graph; the legend says what
    // the colour means anyway.
    const std::string woord = kort.empty() ? lang : kort;
    if (woord.empty()) return;
    const float w = maat.Breedte(woord, fs, false), h = maat.Hoogte(fs);
    const float xm = (r.Left + r.Right) / 2;
    TTekst t = Tekst({xm - w / 2, r.Top - 1 - h, xm + w / 2, r.Top - 1}, woord, in.Stijl.PassingTimesInGraphColor, fs);
    t.Plaatsing = plOptioneel;
    t.Rang = trBalkNaast;
    t.Uitwijk = uwHorizontaal;
    t.Omloop = false;
    t.Achtergrond = true;
    scene.Laag("bar-words").Items.push_back(std::move(t));
    return;
  }
  // Chosen to fit the bar: it stays there, and the bar with it is kept free of other texts.
  TTekst t = Tekst({r.Left, r.Top - 1, r.Right, r.Bottom - 1}, tekst, kleur == kRood ? kWit : kZwart, fs);
  t.Plaatsing = plVast;
  t.Uitwijk = uwGeen;
  t.Rang = trBalkTekst;
  laag.Items.push_back(std::move(t));
}

void TGraph::DrawBottom(TScene& scene, const TGrafiekInvoer& in, int32_t level) const {
  if (!Bekend(level) || !fAfb.Bruikbaar()) return;
  const float W = fAfb.W, H = fAfb.H;
  const float y = RondY(fAfb, level);
  TLaag& laag = scene.Laag("bottom");
  if (y < H) laag.Items.push_back(TVlak{TRectF{0, std::max(y, 0.f), W, H}, in.Stijl.BottomColor, 0.3f, 0, hkGeen});
  const std::string tekst = TekstenInTaal(in.Taal).Bodem + " " + in.RefNiveauNaam + TekstMetTeken(level, "0");
  TTekst t = Annotatie({W / 2 - 70, y + 2, W / 2 + 70, y + 20}, tekst, in.Stijl.BottomLevelTextColor,
                       static_cast<float>(in.Stijl.FontSize), Vet(in), trBodemTekst);
  t.Omloop = false;
  t.LijnVrij = true;
  laag.Items.push_back(std::move(t));
}

void TGraph::DrawLegend(TScene& scene, const TGrafiekInvoer& in, bool tweedeGetekend) const {
  const float W = fAfb.W;
  const bool actueel = IsCombi(in.SoortGrafiek);
  float f = 140;
  if (in.SoortGrafiek == sgVerhoogd && in.Verhoging != 0) f = 280;
  if (actueel) f = (in.ActueelAangeboden && in.ActueelOntvangen && tweedeGetekend) ? 264 : 284;
  if (f > W) return;  // too wide: no legend at all
  const float links = static_cast<float>(static_cast<int>(RondHalfEven(W - f)) / 2 - 16);
  const float rechts = static_cast<float>(static_cast<int>(RondHalfEven(W + f)) / 2 - 16);
  const float top = 4;
  TLaag& laag = scene.Laag("legend");
  laag.Items.push_back(TVlak{TRectF{links, top, rechts, 20}, in.Stijl.LegendaBackgroundColor, 0.8f, 0, hkGeen});
  const TTeksten& tk = TekstenInTaal(in.Taal);
  auto regel = [&](float o, TAlphaColor kleur, const std::string& tekst, bool cursief) {
    laag.Items.push_back(TLijn{{links + o, top + 9}, {links + o + 20, top + 9}, kleur, 4, 1});
    TTekst t = Tekst({links + o + 25, top, rechts, 20}, " " + tekst, in.Stijl.LegendaTextColor,
                     static_cast<float>(in.Stijl.FontSize), Vet(in));
    t.Cursief = cursief;
    t.Hor = huLinks;
    t.Ver = vuBoven;
    t.Omloop = false;
    laag.Items.push_back(t);
  };
  regel(10, in.Stijl.AstroGraphColor, tk.Getijdentabel, false);
  if (actueel) {
    if (in.ActueelZonderServer) regel(150, in.Stijl.ActualsGraphColor, tk.AlleenMetServer, true);
    else if (!in.ActueelAangeboden) regel(150, in.Stijl.ActualsGraphColor, tk.NietBeschikbaar, true);
    else if (!in.ActueelOntvangen) regel(150, in.Stijl.ActualsGraphColor, tk.NietOntvangen, true);
    else if (tweedeGetekend) regel(150, in.Stijl.ActualsGraphColor, tk.Verwachting, false);
    else regel(150, in.Stijl.ActualsGraphColor, tk.NietBeschikbaar, true);
  } else if (in.SoortGrafiek == sgVerhoogd && in.Verhoging != 0) {
    regel(150, in.Stijl.VerhogingGraphColor, in.IngesteldeVerhoging < 1 ? tk.MetVerlaging : tk.MetVerhoging, false);
  }
}

void TGraph::DrawHwLwTimes(TScene& scene, const TGrafiekInvoer& in, TAlphaColor kleur) const {
  if (in.Span > 3 || !fAfb.Bruikbaar()) return;
  TLaag& laag = scene.Laag("hwlw");
  const float fs = static_cast<float>(in.Stijl.FontSize);
  uint16_t groep = 0;
  for (const TExtreemInfo& e : in.Extremen) {
    if (e.Tijdstip < in.Start || e.Tijdstip > in.Start + in.Span) continue;
    const float x = static_cast<float>(RondHalfEven(fAfb.PlainX(e.Tijdstip)));
    // Name and time move together.
    ++groep;
    TTekst naam = Annotatie({x - 20, 23, x + 20, 38}, ExtreemNaam(e.SoortExtreem, in.Taal), kleur, fs, Vet(in), trHwLw);
    TTekst tijd = Annotatie({x - 20, 38, x + 20, 53}, Lokaal("hh:nn", e.Tijdstip), kleur, fs, false, trHwLw);
    naam.Groep = tijd.Groep = groep;
    laag.Items.push_back(std::move(naam));
    laag.Items.push_back(std::move(tijd));
  }
}

void TGraph::DrawPassageBars(TScene& scene, const TGrafiekInvoer& in, int modus, int32_t level, float y,
                             const ITekstMaat& maat) const {
  if (!fAfb.Bruikbaar()) return;
  const float W = fAfb.W;
  const TTeksten& tk = TekstenInTaal(in.Taal);
  const TPassageInvoer& p = in.Passage;
  const float boven = y - 8, onder = y + 8;
  // Nothing known to decide on: say so instead of guessing.
  if (!Bekend(level) || (p.Kruisingen.empty() && !Bekend(p.StandBijStart))) {
    // A bridge without a height or a shallow without a sounding says which is missing.
    const std::string tekst = !Bekend(level) && p.MaatOnbekend
                                  ? (modus == 1 ? tk.BrughoogteOnbekend : tk.GeenLodingBekend)
                                  : GeenGegevens(in.Taal);
    DrawBar(scene, in, {0, boven, W, onder}, kGrijs, tekst, "", maat);
    return;
  }
  if (p.Kruisingen.empty()) {
    if ((level < p.StandBijStart) == (modus == 1))
      DrawBar(scene, in, {0, boven, W, onder}, kRood, tk.PasserenNietMogelijk, "", maat);
    else
      DrawBar(scene, in, {0, boven, W, onder}, in.Stijl.PassingBarColor, tk.PasserenAltijdMogelijk, "", maat);
    return;
  }
  const bool labels = in.Span / W < 0.01;
  // The time row ends 2 px higher than y − 30 .. y so that a time's box stays clear of the
  // bar's word below it: otherwise the two count as side by side and the time is pushed
  // away from its crossing, or left out.
  const float r = static_cast<float>(RondHalfEven(y - 32));
  const float fs = static_cast<float>(in.Stijl.PassingBarFontSize);
  TLaag& tijden = scene.Laag("passage-times");
  auto label = [&](float x, TDateTime t) {
    if (labels)
      tijden.Items.push_back(
          Annotatie({x - 20, r, x + 20, r + 30}, Lokaal("hh:nn", t), in.Stijl.PassingTimesInGraphColor, fs, false, trTijden,
                    uwHorizontaal));  // beside each other in their row, never onto the bar
  };
  auto bar = [&](float van, float tot) {
    DrawBar(scene, in, {van, boven, tot, onder}, in.Stijl.PassingBarColor, tk.PasserenMogelijk, tk.Mogelijk, maat);
  };
  const auto& k = p.Kruisingen;
  std::size_t i = 0;
  if ((p.EersteDalend && modus == 0) || (!p.EersteDalend && modus == 1)) {
    const float x = fAfb.PlainX(k[0]);
    bar(kMarge, x);
    label(x, k[0]);
    i = 1;
  }
  for (; i + 1 < k.size(); i += 2) {
    float xa = fAfb.PlainX(k[i]), xb = fAfb.PlainX(k[i + 1]);
    bar(xa, xb);
    if (xb - xa < 40) {  // labels centred 40 pixels apart
      const float tekort = 40 - (xb - xa);
      xa -= tekort / 2;
      xb += tekort / 2;
    }
    label(xa, k[i]);
    label(xb, k[i + 1]);
  }
  if (i < k.size()) {
    const float x = fAfb.PlainX(k[i]);
    bar(x, W - kMarge);
    label(x, k[i]);
  }
  DrawVerticalLines(scene, in, k, y, fAfb.LevelToY(level));
}

// ---------------------------------------------------------------------------------------
// Interaction

TCursor TGraph::CursorBij(float x, float y) const {
  if (fZoomKnoppen && (ZoomInRect.Contains(x, y) || ZoomOutRect.Contains(x, y))) return crHand;
  if (fRefFlipAangeboden && fRefLevelRect.Contains(x, y)) return crHand;
  if (fNiveauVersleepbaar && Bekend(fWaterLevelCm) && std::fabs(RondHalfEven(y - WaterLevelY())) <= 9) return crVerticaal;
  return crHorizontaal;
}

TActie TGraph::Pan(float x, float y, bool links, const TVenster& v) {
  TActie a;
  if (!links) {
    fGraphIsMoving = false;
    return a;
  }
  if (fGraphIsMoving) {
    if (fAfb.W > 0 && x != fMouseStartPosition.X) {
      a.Soort = acPanNaar;  // dragging to the right shows earlier times
      a.Waarde = v.MidScale - (x - fMouseStartPosition.X) / fAfb.W * v.TimeSpan;
    }
  } else {
    fGraphIsMoving = true;
  }
  fMouseStartPosition = TPointF{x, y};
  return a;
}

TActie TGraph::MuisBeweging(float x, float y, bool links, const TVenster& v) {
  TActie a;
  if (fMuisStand != msUp && !links) {
    fMuisStand = msUp;
    a = Pan(x, y, false, v);
  } else if (fMuisStand == msUp && links) {
    const bool bijLijn = fNiveauVersleepbaar && Bekend(fWaterLevelCm) && std::fabs(RondHalfEven(y - WaterLevelY())) <= 9;
    fMuisStand = bijLijn ? msNiveau : msGraph;
  }
  if (fMuisStand == msNiveau) {
    // Within the picture, where the line stays in view and can be taken again.
    fWaterLevelCm = YToLevel(static_cast<float>(RondHalfEven(std::clamp(y, 0.f, fAfb.H))));
    a.Soort = acNiveauLijn;
    a.Niveau = fWaterLevelCm;
    a.Cursor = crVerticaal;
    return a;
  }
  if (fMuisStand == msGraph) a = Pan(x, y, links, v);
  a.Cursor = CursorBij(x, y);
  return a;
}

TActie TGraph::MuisDruk(float x, float y) {
  TActie a;
  a.Cursor = CursorBij(x, y);
  if (fZoomKnoppen && ZoomInRect.Contains(x, y)) a.Soort = acZoomIn;  // the overlap counts as zoom-in
  else if (fZoomKnoppen && ZoomOutRect.Contains(x, y)) a.Soort = acZoomOut;
  else if (fRefFlipAangeboden && fRefLevelRect.Contains(x, y)) a.Soort = acFlipRefNiveau;
  return a;
}

TActie TGraph::Wiel(int delta, const TVenster& v) {
  TActie a;
  fWielRest += static_cast<float>(delta);
  const double factor = 1 + fWielRest * 0.001;
  const double gevraagd = v.TimeSpan * factor;
  const double nieuw = KlemWaarde(gevraagd, TTimeScale::kMinSpan, TTimeScale::kMaxSpan);
  if (std::fabs(nieuw - v.TimeSpan) >= kTweeMinuten) {
    a.Soort = acZoom;
    a.Waarde = factor;
    fWielRest = 0;
  } else if (std::fabs(gevraagd - v.TimeSpan) >= kTweeMinuten || factor <= 0) {
    fWielRest = 0;  // against a limit: nothing to save up for
  }
  return a;
}

TActie TGraph::Pinch(bool begin, float afstand) {
  TActie a;
  if (!begin) {
    if (afstand > PinchDistanceBegin) a = TActie{acZoom, 0.90909094, 0, crPijl};
    else if (afstand < PinchDistanceBegin) a = TActie{acZoom, 1.1, 0, crPijl};
  }
  PinchDistanceBegin = afstand;
  return a;
}

}  // namespace kelvaro
