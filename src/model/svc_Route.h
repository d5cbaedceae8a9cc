// The passage plan of a route: an ordered list of waypoints (shallows, bridges or any other
// location), the leg between each two (the great-circle distance of their catalogue
// positions, or a length the user gives, since a fairway is longer than the straight line),
// the boat's speed through the water, stays at waypoints and the boat's values.
//
// For every departure minute of a period the plan knows the arrival at each waypoint and
// whether the waypoint is passable then, with the passage arithmetic of svc_Passage and
// the level kind of the passage graphs (a derived location's own tide, time shift
// included): a shallow while the water stands above draught + keel clearance - depth, a
// bridge while it stands at or below clearance height - mast height - mast clearance. A
// waypoint that is neither constrains nothing. A shallow without a sounding or a bridge
// without a height, or an instant without a level, is "unknown", never "passable".
//
// The route at one departure is not passable when any waypoint is not; else unknown when
// any waypoint is unknown; else passable. The departure windows are the runs of passable
// minutes; each names the waypoint that closes it at either end and, for its best departure
// (the largest smallest margin), the margin in cm at every waypoint.
//
// How it is computed: a waypoint is reached a fixed time after the departure, so its states
// over all departures are its own states over the shifted period. These are searched along
// 10-minute samples of its level; an interval whose ends (or an extreme of the tide inside
// it) differ in state is walked minute by minute. The margins of the best departure come
// from the same samples, refined minute by minute around the best sample.
//
// No Qt; runs on the thread that owns the location object given to PlanRoute.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

class TLocatieInfo;

constexpr int kMaxRoutePunten = 50;
constexpr double kMaxRouteDagen = 62;      // the longest period of departures
constexpr double kMaxRouteSnelheid = 60;   // kn
constexpr double kMaxRouteLeg = 10000;     // NM
constexpr int kMaxRouteVerblijf = 10080;   // minutes (a week)

// The state of a waypoint, or of the route, for one departure.
enum class TPassage : uint8_t { Ja, Nee, Onbekend };

struct TRouteBoot {
  int32_t Diepgang = 70, Kielspeling = 0, Masthoogte = 600, Mastspeling = 100;  // cm
};

struct TRouteVraag {
  std::vector<std::string> Punten;  // catalogue IDs (any case)
  // Per leg (Punten.size() - 1 values, or empty): the length in NM, or a negative value
  // (or NaN) for the great-circle distance between the two catalogue positions.
  std::vector<double> Legs;
  // Per waypoint (Punten.size() values, or empty): minutes spent there after arriving.
  std::vector<int> Verblijf;
  double SnelheidKn = 5;
  TDateTime Van = 0, Tot = 0;  // departures, both included, one a minute from Van
  TRouteBoot Boot;
  TSoortGrafiek Soort = sgCombi;  // the user's kind of graph; the passage kind follows from it
  int Verhoging = 0;              // cm, for sgVerhoogd
};

// A run of departure minutes [Van, Van + Aantal) in one state.
struct TLoop {
  int32_t Van = 0;
  int32_t Aantal = 0;
  TPassage Staat = TPassage::Onbekend;
};

struct TRoutePuntUitkomst {
  std::string ID, Naam;
  TKvObjectType Soort = otUnknown;
  TLatLon Positie;
  double LegNm = 0;          // the leg from the previous waypoint (0 for the first)
  bool LegGegeven = false;   // given by the user (else computed)
  double AankomstNa = 0;     // arrival after the departure, days
  int Verblijf = 0;          // minutes
  int Modus = -1;            // -1 no constraint, 0 shallow (above the level), 1 bridge (at or below)
  int32_t Niveau = 2147483647;  // the passage level (cm), or "not known"
  bool MaatOnbekend = false;    // a shallow without sounding / a bridge without height
  TSoortGrafiek PassageSoort = sgAstro;  // the level kind its states follow
  std::vector<TLoop> Lopen;     // states over the departures, in order, covering all of them
};

struct TRouteVenster {
  int32_t Eerste = 0, Laatste = 0;  // first and last departure (minute index)
  int SluitBegin = -1;              // the waypoint not passable just before; -1: the period's start
  int SluitEind = -1;               // the waypoint not passable just after; -1: the period's end
  int32_t Beste = 0;                // the departure with the largest smallest margin
  // Per waypoint at the best departure: the margin (cm; shallow: water above the level
  // needed, bridge: room below the highest level), 2147483647 for a waypoint without a
  // constraint.
  std::vector<int32_t> Marges;
};

struct TRoutePlan {
  std::string Fout;  // empty when the plan was made
  TDateTime Van = 0;
  int32_t Minuten = 0;  // number of departures
  double SnelheidKn = 0;
  std::vector<TRoutePuntUitkomst> Punten;
  std::vector<TLoop> Route;  // the route's states over the departures
  std::vector<TRouteVenster> Vensters;

  bool Ok() const { return Fout.empty(); }
  TDateTime Vertrek(int32_t k) const { return Van + k * (1.0 / 1440.0); }
  TDateTime Aankomst(int punt, int32_t k) const { return Vertrek(k) + Punten[static_cast<size_t>(punt)].AankomstNa; }
  TPassage Staat(int32_t k) const;             // the route's
  TPassage Staat(int punt, int32_t k) const;   // one waypoint's
  // Minutes of the period in a state.
  int32_t MinutenIn(TPassage s) const;
};

// Checks the question without reading any catalogue: "" when sound, else one line saying
// what is wrong.
std::string ControleerRouteVraag(const TRouteVraag& v);

// The catalogue ID of a location given by ID (any case) or exact name; "" when unknown.
std::string ZoekRouteLocatie(TLocatieInfo& loc, const std::string& idOfNaam);

// Nautical miles along the great circle (one minute of arc is one NM).
double GrootcirkelNm(const TLatLon& a, const TLatLon& b);

// Makes the plan. `werk` is a location object of the caller's own (not the program's
// current location): it selects each waypoint in turn and its kind and surge are changed.
// An unknown waypoint or a question ControleerRouteVraag refuses gives a plan with Fout set.
TRoutePlan PlanRoute(TLocatieInfo& werk, const TRouteVraag& v);

// The margin (cm) at every waypoint for departure k of a plan made from v (as the windows'
// best departures give them): "not known" for a waypoint without a constraint or without a
// level at its arrival. Selects the waypoints in `werk`, as PlanRoute does.
std::vector<int32_t> RouteMarges(TLocatieInfo& werk, const TRoutePlan& plan, const TRouteVraag& v, int32_t k);

}  // namespace kelvaro
