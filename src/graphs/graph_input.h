// What a graph needs of the model, collected once per paint into plain data. Only
// VerzamelInvoer asks the location (and only the caller reads the settings, into a
// TGrafiekStijl and TGrafiekKeuzes); building the scene from the snapshot reads nothing
// else, so it can be tested with hand-made snapshots and benchmarked on its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro {

class TUISettings;

// "Not known" for depths, heights and passage levels.
constexpr int32_t kNietBekend = 2147483647;

// The colours, font sizes and flags of the settings that the graphs use.
struct TGrafiekStijl {
  TAlphaColor LegendaTextColor = 0xFF000000;
  TAlphaColor LegendaBackgroundColor = 0xFFFFFFFF;
  TAlphaColor AxisColor = 0xFF000000;
  TAlphaColor BackGroundColor = 0xFFD3D3D3;
  TAlphaColor BottomColor = 0xFFFFFF00;
  TAlphaColor HwLwTimesInGraphColor = 0xFF000000;
  TAlphaColor PassingTimesInGraphColor = 0xFF000000;
  TAlphaColor ScaleColor = 0xFF000000;
  TAlphaColor VerticalLineColor = 0xFF808080;
  TAlphaColor CurrentTimePointerColor = 0xFF006400;
  TAlphaColor BottomLevelTextColor = 0xFF000000;
  TAlphaColor PassingBarColor = 0xFF32CD32;
  TAlphaColor AstroGraphColor = 0xFF0000FF;
  TAlphaColor ActualsGraphColor = 0xFFFF0000;
  TAlphaColor VerhogingGraphColor = 0xFF228B22;
  int FontSize = 12;
  int PassingBarFontSize = 12;
  bool SuppressBoldFonts = false;
  bool ShowZoomButtons = true;

  static TGrafiekStijl Van(const TUISettings& s);
};

// The user's choices that decide what is collected.
struct TGrafiekKeuzes {
  TSoortGrafiek SoortGrafiek = sgCombi;
  int IngesteldeVerhoging = 0;  // cm
  int Draught = 70, KeelClearance = 0, MastHeight = 600, MastClearance = 100;  // cm
  // The depth of a shallow to use instead of its published sounding (cm below the level in
  // use, as TLocatieInfo::DiepteLoding): the user's own sounding. kNietBekend: the published one.
  int32_t EigenDiepte = kNietBekend;

  static TGrafiekKeuzes Van(const TUISettings& s);
  // The kind and surge the model's answers are asked for.
  TSoortKeuze Keuze() const { return Keuze(SoortGrafiek); }
  // Another kind with the choices' surge.
  TSoortKeuze Keuze(TSoortGrafiek sg) const {
    return {sg, static_cast<int16_t>(IngesteldeVerhoging < -32768 ? -32768 : IngesteldeVerhoging > 32767 ? 32767 : IngesteldeVerhoging)};
  }
};

// Passage level of a shallow: draught + keel clearance − depth; of a bridge: clearance
// height − mast height − mast clearance. The model's passage arithmetic (svc_Passage)
// in the graphs' argument order: 64 bits, kNietBekend when a value is not known or the
// result leaves 32 bits.
int32_t PassageNiveauOndiepte(int32_t draught, int32_t keelClearance, int32_t diepte);
int32_t PassageNiveauBrug(int32_t brughoogte, int32_t mastHeight, int32_t mastClearance);

// A passage window over the visible window (shallow: mode 0, passable above the level;
// bridge: mode 1, passable below it).
struct TPassageInvoer {
  bool Actief = false;
  int Modus = 0;
  int32_t Niveau = kNietBekend;            // the passage level (cm) or kNietBekend
  TArrayOfDateTime Kruisingen;             // instants the level is crossed, ascending
  bool EersteDalend = false;               // the water falls at the first crossing
  int32_t StandBijStart = kOnbekendNiveau;  // level at the window's start (32767: unknown)
  bool MaatOnbekend = false;               // the bridge's height or the shallow's sounding is not known
  std::string Tekst;                       // caption of the passage level's line, without the level
};

// The one rule for "combined": the setting "actual" or "combined" shows actual levels
// where they are, astronomical ones elsewhere (lines, crossings, HW/LW, table).
inline bool IsCombi(TSoortGrafiek s) { return s == sgActueel || s == sgCombi; }
// The kind of level a level line, its crossings and the HW/LW times follow.
inline TSoortGrafiek LijnSoort(TSoortGrafiek s) { return IsCombi(s) ? sgCombi : s; }

// The level a level line starts at: the location's level at t for the choices' kind
// (surge included for "raised"); kNietBekend when no level is known there.
int32_t NiveauVoorLijn(const TLocatieInfo& loc, TDateTime t, const TGrafiekKeuzes& keuzes);

// The instants (to the minute, as the model's MatchWaterLevel gives them: the last minute
// before the water passes) where the location's level of kind sg crosses niveau in
// [rij's first instant, eind], found along an already collected series rij of that kind:
// only the intervals whose ends lie on different sides are walked minute by minute.
// Samples without a level are skipped.
TArrayOfDateTime KruisingenLangsRij(const TLocatieInfo& loc, const TWaterstandenRij& rij, TDateTime eind,
                                    int32_t niveau, const TSoortKeuze& k);
inline TArrayOfDateTime KruisingenLangsRij(const TLocatieInfo& loc, const TWaterstandenRij& rij, TDateTime eind,
                                           int32_t niveau, TSoortGrafiek sg) {
  return KruisingenLangsRij(loc, rij, eind, niveau, loc.Keuze(sg));
}

// One paint's worth of model data.
struct TGrafiekInvoer {
  // The window and the clock (UTC).
  TDateTime Start = 0;
  double Span = 1;
  TDateTime Nu = 0;
  bool LocatieGekozen = true;

  TSoortGrafiek SoortGrafiek = sgAstro;  // the settings' kind
  TWaterstandenRij Astro;                // 10-minute astronomical levels of the window
  TWaterstandenRij Tweede;               // the second line (surge or actual), may be empty
  int32_t StandMax = 0;                  // highest and lowest level of the data (cm)
  int32_t StandMin = 0;
  int32_t Verhoging = 0;                 // the surge in use (cm)
  int IngesteldeVerhoging = 0;
  bool ActueelAangeboden = false;        // the station publishes actual levels
  bool ActueelOntvangen = false;         // and they are here
  bool ActueelZonderServer = false;      // the data source has no actual levels (no data server)
  std::string RefNiveauNaam;
  bool KaartNulBekend = false;           // the reference box may flip to the chart datum

  // HW and LW of the window at the location (shifted, actual ones where they apply);
  // collected only for windows of at most 3 days.
  std::vector<TExtreemInfo> Extremen;

  // The horizontal level line of every location (kNietBekend: none) and its crossings in
  // the window; the passage level of a shallow or bridge is Passage.Niveau, apart from it.
  int32_t NiveauLijn = kNietBekend;
  std::string NiveauLijnTekst;           // caption without the level
  TArrayOfDateTime NiveauKruisingen;
  bool NiveauVersleepbaar = false;

  TPassageInvoer Passage;
  int32_t Bodem = kNietBekend;           // bottom level of a shallow (−depth), or kNietBekend
  int32_t Diepgang = 70;                 // the boat's draught (cm), for the keel clearance at HW
  // The location's high waters of the window, collected only on request (the depth graph's
  // keel clearance at every HW; see VerzamelHoogwaters).
  std::vector<TExtreemInfo> Hoogwaters;

  int Taal = 0;                          // 0 NL, 1 EN, 2 DE
  TGrafiekStijl Stijl;
};

// Collects a snapshot of the location for the window [start, start + span], with the
// kind of graph and the surge of the choices; it only asks the location questions.
// NiveauLijn: the level of the draggable level line (kNietBekend: the level at the centre
// of the window), for every kind of location; shallows and bridges also get their
// passage level and windows in Passage.
TGrafiekInvoer VerzamelInvoer(const TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                              const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal,
                              int32_t niveauLijn = kNietBekend);

// The location's high waters from start to start + span (HwNa from the start, then from
// each HW + 3 hours, until past the end or no further HW), as the kind of the choices
// gives them.
std::vector<TExtreemInfo> VerzamelHoogwaters(const TLocatieInfo& loc, TDateTime start, double span,
                                             const TGrafiekKeuzes& keuzes);

}  // namespace kelvaro
