// Drying out: when a boat lying on a tidal flat runs aground and floats again, when the
// bottom under it falls dry and when the water returns, and the other way round which
// bottom level gives a wanted time dry. Plain functions on a location; the drying-out
// graph (src/graphs/obj_DryingOutGraph.h) and the command line use them.
//
// Three levels (cm against the reference level in use): the grounding level G (the water
// level at which the keel touches), the bottom B under the boat, the draught D; B = G − D.
//
// Instants passed in and given back are in the boat's own time: the local tide runs
// `GetijLater` days later than the location's (negative: earlier), so the level at an
// instant t is the location's level at t − GetijLater. Nothing here processes UI events;
// every search ends at the ends of the data and says so.
//
//   TDroogvalContext c{loc, sgAstro, sgAstro, /*D*/ 70, /*GetijLater*/ 0, NuUtc()};
//   TDroogvalUitkomst u = AnalyseVanTijdstip(c, tijdstip, /*G*/ 40);
//   if (!u.Gelukt) toon(DroogvalFoutTekst(u.Fout, taal));
//   TArrayOfDateTime ... = DroogvalGebeurtenissen(c, van, tot, u.Bodem);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "model/obj_GetijdestationInfo.h"

namespace kelvaro {

class TLocatieInfo;

// Declared here as well as with the graph base (same values): the kinds of drying events.
enum TDroogvalSoort { dsDroog, dsTerug, dsVast, dsLos };

enum TDroogvalFout {
  dfGeen,              // succeeded
  dfGeenHw,            // no HW above the level before / after the instant within the data
  dfGeenNiveau,        // no level known at the instant (the data end there)
  dfDuurOnhaalbaar,    // the wanted time dry is longer than this tide allows
};

// What every analysis works on.
struct TDroogvalContext {
  const TLocatieInfo& Loc;
  TSoortGrafiek Soort = sgAstro;      // kind of levels of the analysis
  TSoortGrafiek SoortVast = sgAstro;  // kind for the grounding crossings of the duration mode
  int32_t Diepgang = 0;               // D, cm
  double GetijLater = 0;              // days
  TDateTime Nu = 0;                   // the current instant (UTC)
};

// The kinds by the settings' kind and whether the location's actual levels are here:
// Soort: sgCombi for sgActueel and sgCombi with actual levels, else sgAstro. SoortVast:
// sgCombi only for sgActueel with actual levels. Bars: sgAstro and sgVerhoogd as they are.
TSoortGrafiek DroogvalSoort(TSoortGrafiek instelling, bool actueelHier);
TSoortGrafiek DroogvalSoortVast(TSoortGrafiek instelling, bool actueelHier);
TSoortGrafiek DroogvalSoortBalken(TSoortGrafiek instelling, bool actueelHier);

// A HW found by the searches below (instant in the boat's time).
struct THwZoek {
  bool Gevonden = false;
  TDateTime Tijdstip = 0;
  int32_t Waterstand = 0;
};

// The last HW before t whose level lies above `niveau`, walking back HW by HW; not found
// when the walk reaches the start of the data or stops moving. HwAfterAbove is the mirror
// image towards the end of the data.
THwZoek HwBeforeAbove(const TDroogvalContext& c, TDateTime t, int32_t niveau);
THwZoek HwAfterAbove(const TDroogvalContext& c, TDateTime t, int32_t niveau);

struct TDroogvalUitkomst {
  bool Gelukt = false;
  TDroogvalFout Fout = dfGeen;
  TDateTime StartTijd = 0, EindTijd = 0;  // the period analysed
  int32_t Bodem = 0;                      // B
  int32_t Vastzetniveau = 0;              // G
  double Duur = 0;                        // time dry, days
  int32_t ActueleDiepte = kNietOpgegeven; // water over the bottom now; not known: kNietOpgegeven
  bool Dalend = false;                    // time mode: the tide falls at the instant
  // Duration mode: the grounding instant the analysis moves to (always set, also when the
  // wanted time is not reached).
  TDateTime NieuweAnalyseTijd = 0;
};

// Time mode: the boat grounds (falling tide) or floats (rising tide) at `tijdstip` with
// grounding level G. The period runs from the instant to the first HW above G after it,
// or from the last HW above G before it to the instant.
TDroogvalUitkomst AnalyseVanTijdstip(const TDroogvalContext& c, TDateTime tijdstip, int32_t G);

// Duration mode: the lowest bottom (cm steps from the LW) that lies dry for longer than
// `duur` days between the HWs around `tijdstip`, and the grounding instant of that bottom
// nearest to `tijdstip`. Not reached: dfDuurOnhaalbaar, with the bottom at the lower HW.
TDroogvalUitkomst AnalyseVanDuur(const TDroogvalContext& c, TDateTime tijdstip, double duur);

// The crossings of B and of B + D in [van, tot] as events, by time; on equal instants the
// crossing of B + D first. `soort` is the kind the bars follow.
struct TDroogvalGebeurtenis {
  TDateTime Tijdstip = 0;
  TDroogvalSoort Soort = dsDroog;
};
std::vector<TDroogvalGebeurtenis> DroogvalGebeurtenissen(const TDroogvalContext& c, TSoortGrafiek soort,
                                                         TDateTime van, TDateTime tot, int32_t B);

// The crossings of `niveau` between the HW before and the HW after t (kind c.Soort).
TArrayOfDateTime KruisingenRondTijdstip(const TDroogvalContext& c, TDateTime t, int32_t niveau);

// The level at t in the boat's time (t − GetijLater); kOnbekendNiveau when not known.
int16_t DroogvalStand(const TDroogvalContext& c, TDateTime t, TSoortGrafiek soort);

// The failure as a sentence in a language (0 NL, 1 EN, 2 DE); empty for dfGeen.
std::string DroogvalFoutTekst(TDroogvalFout fout, int taal);

}  // namespace kelvaro
