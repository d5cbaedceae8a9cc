// The tide graph as a display list: TGraph lays out the tide lines of a snapshot
// (graph_input.h) over the visible window with the time axis, the current-time pointer,
// the level scale, the reference-level box and the zoom buttons, and the annotations the
// graphs put on top (level line, vertical lines, bars, bottom band, legend, HW/LW times,
// passage windows). It draws nothing itself: it fills a TScene, which the painter of
// src/render paints on a widget or into a file.
//
// Interaction is plain code as well: a pointer event goes in, an action comes out (pan
// to, zoom, flip the reference level, move the level line); the widget applies it.
//
//   TGraph g;
//   TScene s = g.BouwGetijGrafiek(VerzamelInvoer(loc, ...), 800, 400, maat);
//   TActie a = g.MuisBeweging(x, y, true, TVenster{ts.MidScale(), ts.TimeSpan()});
//   PasToe(a, ts);
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphs/graph_input.h"
#include "graphs/graph_mapping.h"
#include "graphs/scene.h"
#include "graphs/tekst_maat.h"

namespace kelvaro {

class TLocatieInfo;
class TTimeScale;

// Declared with the graph base; used by the drying-out bars.
enum TTimeType { ttDroog, ttTerug, ttVast, ttLos };

enum TActieSoort { acGeen, acPanNaar, acZoom, acZoomIn, acZoomOut, acFlipRefNiveau, acNiveauLijn };
enum TCursor { crPijl, crHand, crHorizontaal, crVerticaal };

// What a pointer event asks for. acPanNaar: Waarde = the new centre; acZoom: Waarde =
// the zoom factor; acNiveauLijn: Niveau = the level line's new level.
struct TActie {
  TActieSoort Soort = acGeen;
  double Waarde = 0;
  int32_t Niveau = 0;
  TCursor Cursor = crPijl;
};

// The time window as the time scale has it at the event.
struct TVenster {
  TDateTime MidScale = 0;
  double TimeSpan = 1;
};

// Placement ranks of the graphs' texts in the label step (tekst_plaatsing.h): lower ranks
// are placed first and keep their wanted place; later ones move aside.
enum TTekstRang : int16_t {
  trBalkTekst = 5,
  trNiveauTekst = 10,
  trBodemTekst = 15,
  trHwLw = 20,
  trTijden = 30,
  trBalkNaast = 40,
  trDatum = 70,
  trSchaal = 80,
  trUur = 90,
};
// A text that must be read: kept inside the picture, moved aside on a collision.
TTekst Annotatie(TRectF r, std::string s, TAlphaColor kleur, float grootte, bool vet, int16_t rang,
                 uint8_t uitwijk = uwBeide);

// Reduces points in time order to what a pixel column can show: of each column with more
// than four points its first, lowest, highest and last (in their order) remain.
void ReduceerPerKolom(std::vector<TPointF>& punten);

// The two ends of a level scale (cm): Max at the top edge, Min at the bottom edge.
struct TSchaalEinden {
  int32_t Max = 0, Min = 0;
};
// The scale on which the levels laagste .. hoogste lie at least boven pixels below the top
// and onder pixels above the bottom of a picture H high (on a low picture the room shrinks
// so that the levels keep half the height). Levels outside ±10 km are clamped; a single
// level (hoogste ≤ laagste) gets 20 cm of scale above it.
TSchaalEinden SchaalMetRuimte(int64_t laagste, int64_t hoogste, float H, float boven, float onder);

// Applies a pan or zoom action to the time scale (one notification each); other
// actions are the caller's. True when the action was a pan or a zoom.
bool PasToe(const TActie& actie, TTimeScale& ts);

// The four graphs of the screens (tide curve, drying-out, bridge, depth) derive from
// TGraph and override Bouw and the pointer handling; the widget of src/screens hosts any
// of them.
class TGraph {
 public:
  virtual ~TGraph() = default;
  static constexpr TRectF ZoomInRect{4, 54, 34, 84};
  static constexpr TRectF ZoomOutRect{4, 82, 34, 112};
  static constexpr float kMarge = 4;  // left and right margin of the plot
  static constexpr int32_t kEigenMinimum = INT32_MIN;  // MyMinScale: the location's own minimum
  // The time axis's labels lie in the bottom kAsRij pixels; lines ending at the axis stop
  // above them.
  static constexpr float kAsRij = 22;
  // The date of a midnight above the hour labels lies in the bottom kDatumRij pixels.
  static constexpr float kDatumRij = 39;
  // Room in pixels kept free of the tide lines: at the top, the rows of the HW/LW names
  // and times and of the bars with their times (down to 56 px); at the bottom, the time
  // axis's labels.
  static constexpr float kRuimteBoven = 59;
  static constexpr float kRuimteOnder = kAsRij + 3;

  // ---- whole pictures -----------------------------------------------------------------
  // The snapshot this graph paints, collected from the location for the window; the base
  // graph collects VerzamelInvoer with its own level line.
  virtual TGrafiekInvoer Verzamel(TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                                  const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal);
  // The tide graph of a location: base layers, for a station or derived location the
  // level line with its crossings and the HW/LW times, for a shallow or bridge the
  // passage bars with their level line (and a shallow's bottom), the legend and the zoom
  // buttons. Background only when no location is chosen or nothing fits.
  TScene BouwGetijGrafiek(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat);
  // The picture of this graph; the base graph draws BouwGetijGrafiek.
  virtual TScene Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) {
    return BouwGetijGrafiek(in, W, H, maat);
  }

  // ---- base layers ----------------------------------------------------------------------
  // Sets the scale, draws the tide lines, axis, scale and reference box. True when the
  // second (expected) line was drawn. Draws nothing (false) when the mapping is unusable.
  // MyMaxScale: a level the scale takes in as well (kEigenMinimum: none). The lowest
  // level lies kRuimteOnder + ruimteOnder pixels above the bottom edge, the highest
  // kRuimteBoven pixels below the top edge.
  bool BuildTidalGraph(const TGrafiekInvoer& in, TScene& scene, int32_t MyMinScale = kEigenMinimum,
                       int32_t MyMaxScale = kEigenMinimum, float ruimteOnder = 0);
  // The scale BuildTidalGraph sets with these arguments on a picture W × H.
  TSchaalEinden Schaal(const TGrafiekInvoer& in, float W, float H, int32_t MyMinScale = kEigenMinimum,
                       int32_t MyMaxScale = kEigenMinimum, float ruimteOnder = 0) const;
  // Widens MyMinScale/MyMaxScale to take in a passage level. Beyond the lines on the side
  // where passage is never possible (above them for a shallow, nooitBoven; below them for
  // a bridge) always, so that the shortfall is in view and the line stands clear of the
  // rows of texts (the bars at the top, the time axis's labels at the bottom). On the other
  // side only when it lies within the picture the other levels give, where its line would
  // otherwise run through those rows; further away it stays out of the scale, so that it
  // does not squeeze the tide lines, and the bar says passage is always possible.
  void NeemNiveauOp(const TGrafiekInvoer& in, float W, float H, int32_t niveau, bool nooitBoven,
                    int32_t& MyMinScale, int32_t& MyMaxScale, float ruimteOnder = 0) const;
  void DrawSeries(TScene& scene, const TWaterstandenRij& rij, TAlphaColor kleur, float dikte) const;
  void DrawTimeAxis(TScene& scene, const TGrafiekInvoer& in) const;
  // The hour label step of the time axis on a picture W wide (0: days).
  int UurLabelStap(const TGrafiekInvoer& in, float W) const;
  // True when the time axis on a picture W wide writes a date above its hour labels (a
  // local midnight in view).
  bool DatumBovenUren(const TGrafiekInvoer& in, float W) const;
  void DrawLevelScale(TScene& scene, const TGrafiekInvoer& in, int32_t top, int32_t bottom) const;
  void DrawRefLevelBox(TScene& scene, const TGrafiekInvoer& in, const std::string& naam);
  void DrawZoomButton(TScene& scene, const TGrafiekInvoer& in, const TRectF& rect, const std::string& teken);

  // ---- annotations ----------------------------------------------------------------------
  void DrawLevelLine(TScene& scene, const TGrafiekInvoer& in, int32_t level, const std::string& caption,
                     TAlphaColor tekstKleur);
  void DrawVerticalLines(TScene& scene, const TGrafiekInvoer& in, const TArrayOfDateTime& tijden, float y1,
                         float y2) const;
  // The level line's crossings (in.NiveauKruisingen): lines from the level line down to
  // the axis's labels.
  void DrawLevelCrossings(TScene& scene, const TGrafiekInvoer& in) const;
  void DrawBar(TScene& scene, const TGrafiekInvoer& in, TRectF rect, TAlphaColor kleur, const std::string& lang,
               const std::string& kort, const ITekstMaat& maat) const;
  void DrawBottom(TScene& scene, const TGrafiekInvoer& in, int32_t level) const;
  void DrawLegend(TScene& scene, const TGrafiekInvoer& in, bool tweedeGetekend) const;
  void DrawHwLwTimes(TScene& scene, const TGrafiekInvoer& in, TAlphaColor kleur) const;
  // Mode 0: passable above the level (shallows); mode 1: below it (bridges). y: centre
  // of the bar.
  void DrawPassageBars(TScene& scene, const TGrafiekInvoer& in, int modus, int32_t level, float y,
                       const ITekstMaat& maat) const;
  // A small legend of the colours of the bars drawn, when there are bars: along the bottom,
  // where it covers least of the lines (bottom left when it is free).
  void DrawBarLegend(TScene& scene, const TGrafiekInvoer& in) const;

  // ---- mapping of the last build ---------------------------------------------------------
  const TAfbeelding& Afbeelding() const { return fAfb; }
  float TimeToX(TDateTime t) const { return fAfb.TimeToX(t); }
  TDateTime XToTime(float x) const { return fAfb.XToTime(x); }
  float LevelToY(int32_t l) const { return fAfb.LevelToY(l); }
  int32_t YToLevel(float y) const { return fAfb.YToLevel(y); }
  float WaterLevelY() const { return fAfb.LevelToY(fWaterLevelCm); }
  int32_t WaterLevelCm() const { return fWaterLevelCm; }
  void SetWaterLevel(int32_t level) { fWaterLevelCm = level; }
  int32_t SetWaterLevelFromY(float y) { return fWaterLevelCm = YToLevel(y); }
  int32_t MaxScale() const { return fMaxScale; }
  int32_t MinScale() const { return fMinScale; }
  const TRectF& RefLevelRect() const { return fRefLevelRect; }

  // ---- interaction ------------------------------------------------------------------------
  // Pointer moved, with the primary button down or up.
  virtual TActie MuisBeweging(float x, float y, bool links, const TVenster& venster);
  // Primary button pressed.
  virtual TActie MuisDruk(float x, float y);
  // Wheel turned: small steps add up until the zoom they ask for counts (2 minutes).
  TActie Wiel(int delta, const TVenster& venster);
  // Pinch: begin stores the distance; every later event compares with the previous one.
  TActie Pinch(bool begin, float afstand);
  bool IsMoving() const { return fGraphIsMoving; }

 protected:
  enum TMuisStand { msUp, msNiveau, msGraph };
  // An empty scene of the size with the background, and the mapping and offers of the
  // previous picture forgotten: the start of every Bouw.
  TScene NieuweScene(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat);
  // The end of every Bouw: the bar legend and the label step (tekst_plaatsing.h).
  void AfrondScene(TScene& s, const TGrafiekInvoer& in);
  // The text measure of the picture being built (a fixed-width one before any).
  const ITekstMaat& Maat() const;
  TCursor CursorBij(float x, float y) const;
  TActie Pan(float x, float y, bool links, const TVenster& venster);

  int32_t fWaterLevelCm = kNietBekend;
  TPointF fMouseStartPosition;
  bool fGraphIsMoving = false;
  int32_t fMaxScale = 0;
  int32_t fMinScale = 0;
  TRectF fRefLevelRect;
  float PinchDistanceBegin = 0;
  float fWielRest = 0;
  TMuisStand fMuisStand = msUp;
  TAfbeelding fAfb;
  bool fRefFlipAangeboden = false;
  bool fZoomKnoppen = false;
  bool fNiveauVersleepbaar = false;
  const ITekstMaat* fMaat = nullptr;
  // Colours of the bars of the picture being built, with what they mean.
  mutable std::vector<std::pair<TAlphaColor, std::string>> fBalkKleuren;
};

}  // namespace kelvaro
