// Harmonic tide prediction for the demo data service.
//
// The astronomical tide at a station is the sum of its harmonic constituents
//   h(t) = Z0 + sum_i f_i(t) A_i cos(V0_i(t) + u_i(t) - g_i)
// with A_i, g_i the station's amplitude and Greenwich phase lag (UTC), V0_i the
// astronomical argument from the constituent's Doodson numbers and the mean longitudes
// of moon, sun, lunar perigee, lunar node and solar perigee, and f_i, u_i the nodal
// corrections of the IHO Tidal and Water Level Working Group constituent list (Annex A
// formulas for the basic constituents; compound and related constituents take the
// corrections of their members). The astronomical arguments are taken at 00:00 UTC of
// each day and advanced with the constituent's speed; the nodal corrections are taken at
// each midnight and interpolated linearly over the day, which keeps the curve continuous.
//
// Extremes are the zeros of the analytic derivative, bracketed on a 10-minute grid and
// refined by safeguarded Newton steps to well under a second.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/types.h"

namespace kelvaro {

// One constituent of a station: amplitude in the unit of the predicted levels (cm in
// this program), phase lag in degrees (Greenwich, UTC).
struct THarmonischeComponent {
  std::string Naam;
  double Amplitude = 0;
  double Fase = 0;
};

// An extreme on the continuous curve: exact time (UTC) and unrounded level.
struct TRuwExtreem {
  TDateTime Tijdstip = 0;
  bool Hoog = true;
  double Niveau = 0;
};

// True when the constituent name (or one of its usual aliases) is known to the predictor.
bool IsBekendeComponent(const std::string& naam);
// Speed of a known constituent in degrees per hour; 0 for an unknown name.
double ComponentSnelheid(const std::string& naam);

// Not for use by several threads at once (it caches per-day parameters); give each
// thread its own predictor.
class TGetijVoorspeller {
 public:
  TGetijVoorspeller() = default;

  // Sets the constituents and the mean level Z0 (same unit as the amplitudes).
  // False, with the offending names in `fout`, when a constituent is unknown; the
  // predictor is then unusable.
  bool Stel(const std::vector<THarmonischeComponent>& componenten, double gemiddeld,
            std::string* fout = nullptr);
  bool Klaar() const { return fKlaar; }
  double Gemiddeld() const { return fZ0; }

  // Level at an instant (UTC), and its time derivative in units per hour.
  double Niveau(TDateTime t) const;
  double Afgeleide(TDateTime t) const;

  // n levels from `begin` every `intervalMinuten` minutes, unrounded.
  void Reeks(TDateTime begin, int intervalMinuten, std::size_t n, std::vector<double>& uit) const;
  // The same, rounded to whole units (ties to even) and clamped to 16 bits, as stored in
  // the level files.
  std::vector<int16_t> AfgerondeReeks(TDateTime begin, int intervalMinuten, std::size_t n) const;

  // Levels every 10 minutes from `van` (n samples, rounded as stored in level files) and
  // the published extremes in [van, van + n x 10 min), computed in one pass. Either
  // output may be null.
  void Bereken(TDateTime van, std::size_t n, std::vector<int16_t>* standen,
               std::vector<TExtreemInfo>* extremen) const;

  // Every extreme of the continuous curve in [van, tot): HW and LW alternate by nature.
  std::vector<TRuwExtreem> RuweExtremen(TDateTime van, TDateTime tot) const;

  // The extremes as published: one HW and one LW per tide (see EenPerGetij), time
  // rounded to the minute and level to whole units (ties to even).
  std::vector<TExtreemInfo> Extremen(TDateTime van, TDateTime tot) const;

 private:
  struct Component {
    int index = -1;     // into the constituent table
    double amplitude = 0;
    double faseRad = 0;
  };
  // Per day: for each constituent the effective amplitude f*A at 00:00 UTC and its change
  // per day (da), the phase at 00:00 UTC in radians and the speed in radians per day
  // including the day's change of u. The nodal corrections are taken at each midnight
  // and vary linearly in between, so the curve is continuous from day to day.
  struct DagParameters {
    std::vector<double> a, da, fase, w;
  };
  static constexpr double kRasterStap = 10.0 / 1440.0;  // search grid: 10 minutes
  const DagParameters& Dag(long dag) const;
  void Raster(TDateTime begin, std::size_t n, double* niveaus, double* afgeleiden) const;
  void ZoekExtremen(TDateTime begin, const std::vector<double>& afg, TDateTime van, TDateTime tot,
                    std::vector<TRuwExtreem>& uit) const;
  // h, h' (per day) and h'' (per day^2) at an instant.
  void Evalueer(TDateTime t, double& h, double& h1, double& h2) const;
  bool Verfijn(double a, double b, double da, double db, TRuwExtreem& uit) const;

  std::vector<Component> fComponenten;
  double fZ0 = 0;
  bool fKlaar = false;
  // Day parameters computed so far (a year is ~370 entries; cleared beyond a few years).
  mutable std::unordered_map<long, DagParameters> fCache;
};

// Same-kind extremes closer together than this belong to one tide (semi-diurnal tides
// of this coast put successive high waters 11 to 13.5 hours apart).
inline constexpr double kMinAfstandGelijkeExtremenUren = 7.0;

// Reduces an alternating list of extremes to one HW and one LW per tide: where two
// extremes of the same kind lie less than `minAfstandUren` apart (a double low water
// with its small intermediate high, or a double high water), the intermediate extreme
// of the other kind and the less extreme of the pair are dropped — the lower of a double
// low water and the higher of a double high water remain. Pairs are merged closest first.
// The result alternates HW and LW.
std::vector<TRuwExtreem> EenPerGetij(const std::vector<TRuwExtreem>& ruw,
                                     double minAfstandUren = kMinAfstandGelijkeExtremenUren);
}  // namespace kelvaro
