/*
 * Predicts the astronomical tide at one station as a mean level plus a sum of cosine terms, one
 * per harmonic constituent, and finds its high and low waters. Stel turns constituent names into
 * indices into a fixed table and stores each amplitude and phase. Nothing but the mean level comes
 * out until Stel has succeeded. Dag turns the station data and the astronomy of one UTC day into
 * per-constituent amplitude, amplitude change, phase and speed, cached by day number in a mutable
 * map that every prediction call shares. Evalueer sums the curve and its first two derivatives
 * analytically at one instant, while series and grids are filled by rotating each term's cosine
 * and sine from sample to sample. Extremes are bracketed by sign changes of the derivative on a
 * 10-minute grid, refined by Verfijn and reduced to one high and one low water per tide by
 * EenPerGetij.
 */
#include "publish/harmonic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <queue>

namespace kelvaro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGraad = kPi / 180.0;
constexpr double kJulianDag1899 = 2415018.5;  // Julian day of 30-12-1899 00:00 UTC
// Julian day of the J2000.0 epoch; AstroOp counts T in Julian centuries from it.
constexpr double kJ2000 = 2451545.0;

// Basic nodal corrections; every constituent's correction is a product of these.
enum Knoop { kMm, kMf, kO1, kK1, kJ1, kM1, kM2, kK2, kL2, kAantalKnopen };

// One factor of a constituent's nodal correction. For example MKS2 lists M2 and K2 once each,
// giving f = f_M2 * f_K2 and u = u_M2 + u_K2, while MSF lists M2 with -1, giving u = -u_M2 and f =
// f_M2.
struct KnoopDeel {
  Knoop knoop;
  double factor;  // u = sum factor*u_k, f = prod f_k^|factor|
};

struct Definitie {
  const char* naam;
  const char* aliassen;      // space separated, upper case
  int doodson[7];            // multiples of tau, s, h, p, N' (= -N), p', 90 degrees
  std::vector<KnoopDeel> knoop;
};

// Doodson numbers and nodal dependencies after the IHO TWCWG constituent list. The
// seventh number is the multiple of 90 degrees in the usual (Schureman) phase convention.
const std::vector<Definitie>& Tabel() {
  // Component::index keeps positions in this vector. ZoekComponent returns the first entry whose
  // name or alias matches, so a later duplicate name or alias would never be found.
  static const std::vector<Definitie> tabel = {
      // long period
      {"SA", "", {0, 0, 1, 0, 0, 0, 0}, {}},
      {"SSA", "", {0, 0, 2, 0, 0, 0, 0}, {}},
      {"MM", "", {0, 1, 0, -1, 0, 0, 0}, {{kMm, 1}}},
      {"MSF", "", {0, 2, -2, 0, 0, 0, 0}, {{kM2, -1}}},
      {"MF", "", {0, 2, 0, 0, 0, 0, 0}, {{kMf, 1}}},
      {"MTM", "MFM", {0, 3, 0, -1, 0, 0, 0}, {{kMm, 1}}},
      {"MSQM", "", {0, 4, -2, 0, 0, 0, 0}, {{kM2, -1}}},
      // diurnal
      {"2Q1", "", {1, -3, 0, 2, 0, 0, 1}, {{kO1, 1}}},
      {"SIGMA1", "SGM", {1, -3, 2, 0, 0, 0, 1}, {{kO1, 1}}},
      {"Q1", "", {1, -2, 0, 1, 0, 0, 1}, {{kO1, 1}}},
      {"RHO1", "RHO", {1, -2, 2, -1, 0, 0, 1}, {{kO1, 1}}},
      {"O1", "", {1, -1, 0, 0, 0, 0, 1}, {{kO1, 1}}},
      {"M1", "", {1, 0, 0, 1, 0, 0, -1}, {{kM1, 1}}},
      {"P1", "", {1, 1, -2, 0, 0, 0, 1}, {}},
      {"S1", "", {1, 1, -1, 0, 0, 0, 0}, {}},
      {"K1", "", {1, 1, 0, 0, 0, 0, -1}, {{kK1, 1}}},
      {"J1", "", {1, 2, 0, -1, 0, 0, -1}, {{kJ1, 1}}},
      {"OO1", "", {1, 3, 0, 0, 0, 0, -1}, {{kK2, 1}, {kO1, -1}}},
      // semi-diurnal
      {"EPS2", "EP2", {2, -3, 2, 1, 0, 0, 0}, {{kM2, 1}}},
      {"2N2", "", {2, -2, 0, 2, 0, 0, 0}, {{kM2, 1}}},
      {"MU2", "", {2, -2, 2, 0, 0, 0, 0}, {{kM2, 1}}},
      {"N2", "", {2, -1, 0, 1, 0, 0, 0}, {{kM2, 1}}},
      {"NU2", "", {2, -1, 2, -1, 0, 0, 0}, {{kM2, 1}}},
      {"MA2", "", {2, 0, -1, 0, 0, 0, 0}, {}},
      {"M2", "", {2, 0, 0, 0, 0, 0, 0}, {{kM2, 1}}},
      {"MB2", "", {2, 0, 1, 0, 0, 0, 0}, {}},
      {"MKS2", "3N2", {2, 0, 2, 0, 0, 0, 0}, {{kM2, 1}, {kK2, 1}}},
      {"LAMBDA2", "LDA2", {2, 1, -2, 1, 0, 0, -2}, {{kM2, 1}}},
      {"L2", "", {2, 1, 0, -1, 0, 0, -2}, {{kL2, 1}}},
      {"3L2", "", {2, 1, 0, 0, 0, 0, 0}, {{kL2, 1}}},
      {"T2", "", {2, 2, -3, 0, 0, 1, 0}, {}},
      {"S2", "", {2, 2, -2, 0, 0, 0, 0}, {}},
      {"R2", "", {2, 2, -1, 0, 0, -1, -2}, {}},
      {"K2", "", {2, 2, 0, 0, 0, 0, 0}, {{kK2, 1}}},
      {"2SM2", "", {2, 4, -4, 0, 0, 0, 0}, {{kM2, -1}}},
      // ter-diurnal
      {"M3", "", {3, 0, 0, 0, 0, 0, -2}, {{kM2, 1.5}}},
      {"S3", "", {3, 3, -3, 0, 0, 0, -2}, {}},
      {"T3", "", {3, 3, -4, 0, 0, 0, 0}, {}},
      {"SK3", "R3", {3, 3, -2, 0, 0, 0, -1}, {{kK1, 1}}},
      // shallow water
      {"N4", "", {4, -2, 0, 2, 0, 0, 0}, {{kM2, 2}}},
      {"MN4", "", {4, -1, 0, 1, 0, 0, 0}, {{kM2, 2}}},
      {"M4", "", {4, 0, 0, 0, 0, 0, 0}, {{kM2, 2}}},
      {"MS4", "", {4, 2, -2, 0, 0, 0, 0}, {{kM2, 1}}},
      {"S4", "", {4, 4, -4, 0, 0, 0, 0}, {}},
      {"2MO5", "", {5, -1, 0, 0, 0, 0, 1}, {{kM2, 2}, {kO1, 1}}},
      {"2MK5", "", {5, 1, 0, 0, 0, 0, -1}, {{kM2, 2}, {kK1, 1}}},
      {"M6", "", {6, 0, 0, 0, 0, 0, 0}, {{kM2, 3}}},
      {"2MS6", "", {6, 2, -2, 0, 0, 0, 0}, {{kM2, 2}}},
      {"M8", "", {8, 0, 0, 0, 0, 0, 0}, {{kM2, 4}}},
  };
  return tabel;
}

// The cast to unsigned char keeps std::toupper from receiving a negative char, which is undefined
// for it.
std::string Hoofdletters(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Linear scan comparing the upper-cased name with each entry's name and then each of its aliases;
// -1 when nothing matches. For example "sgm" becomes "SGM", which is the alias of SIGMA1, and
// index 8 is returned.
int ZoekComponent(const std::string& naam) {
  const std::string n = Hoofdletters(naam);
  const auto& tabel = Tabel();
  for (std::size_t i = 0; i < tabel.size(); ++i) {
    if (n == tabel[i].naam) return static_cast<int>(i);
    std::string alias;
    // Walks the alias text up to and including its terminator. A token ends at a space or at the
    // end, and empty tokens (an empty alias list, doubled spaces) never match.
    for (const char* p = tabel[i].aliassen;; ++p) {
      if (*p == ' ' || *p == 0) {
        if (!alias.empty() && alias == n) return static_cast<int>(i);
        alias.clear();
        if (*p == 0) break;
      } else {
        alias += *p;
      }
    }
  }
  return -1;
}

// Mean astronomical longitudes (degrees) at an instant, from the polynomials in Julian
// centuries since J2000 of the mean lunar and solar elements (Meeus, Astronomical
// Algorithms, 2nd ed.). The hour angle is that of the mean sun.
struct Astro {
  // All angles are in degrees and are not reduced to [0, 360); tau also carries the time of day.
  double tau, s, h, p, N, pp;
};

// Horner evaluation with c[0] as the constant term. For example c = {1, 2, 3} at x = 2: r = 3,
// then 3*2+2 = 8, then 8*2+1 = 17 = 1 + 2*2 + 3*4.
double Polynoom(const double* c, int n, double x) {
  double r = 0;
  for (int i = n - 1; i >= 0; --i) r = r * x + c[i];
  return r;
}

// Coefficients in degrees and degrees per power of Julian centuries, constant term first, for the
// mean longitudes s, h, p, N and p'.
constexpr double kS[] = {218.3164477, 481267.88123421, -0.0015786, 1.0 / 538841.0, -1.0 / 65194000.0};
constexpr double kH[] = {280.46646, 36000.76983, 0.0003032};
constexpr double kP[] = {83.3532465, 4069.0137287, -0.0103200, -1.0 / 80053.0, 1.0 / 18999000.0};
constexpr double kN[] = {125.0445479, -1934.1362891, 0.0020754, 1.0 / 467441.0, -1.0 / 60616000.0};
constexpr double kPP[] = {282.937348, 1.7195269, 0.00045962, 0.000000499};
// 876600 hours per Julian century; it turns the linear century coefficients into rates per hour.
constexpr double kUurPerEeuw = 36525.0 * 24.0;

// t is a TDateTime in days since the 1899 epoch. The day fraction times 360, minus 180, is the
// hour angle of the mean sun, -180 degrees at 00:00 UTC and 0 at noon. Adding h - s turns it into
// mean lunar time.
Astro AstroOp(TDateTime t) {
  const double jd = t + kJulianDag1899;
  const double T = (jd - kJ2000) / 36525.0;
  Astro a;
  a.s = Polynoom(kS, 5, T);
  a.h = Polynoom(kH, 3, T);
  a.p = Polynoom(kP, 5, T);
  a.N = Polynoom(kN, 5, T);
  a.pp = Polynoom(kPP, 4, T);
  const double dagdeel = t - std::floor(t);
  a.tau = (dagdeel * 360.0 - 180.0) + a.h - a.s;  // mean lunar time: T + h - s
  return a;
}

// Rates in degrees per hour (linear terms; the higher terms change the speeds by far
// less than 1e-9 degree per hour over this century).
struct Snelheden {
  // Only the linear coefficients are used. For example s = 481267.88123421 / 876600 ≈ 0.5490165
  // and h ≈ 0.0410686 degrees per hour, so tau ≈ 15 + 0.0410686 - 0.5490165 = 14.4920521 degrees
  // per hour.
  double s = kS[1] / kUurPerEeuw;
  double h = kH[1] / kUurPerEeuw;
  double p = kP[1] / kUurPerEeuw;
  double N = kN[1] / kUurPerEeuw;
  double pp = kPP[1] / kUurPerEeuw;
  double tau = 15.0 + h - s;
};

// Sums the first six Doodson multiples times the rates. N is negated because the table counts N' =
// -N, and the seventh multiple is a fixed angle that adds no speed. For example M2 = 2 *
// 14.4920521 ≈ 28.9841042 degrees per hour.
double SnelheidVan(const Definitie& d) {
  static const Snelheden v;
  const double r[6] = {v.tau, v.s, v.h, v.p, -v.N, v.pp};
  double w = 0;
  for (int k = 0; k < 6; ++k) w += d.doodson[k] * r[k];
  return w;
}

// The same combination applied to the angles themselves, plus the multiple of 90 degrees. For
// example K1 {1, 1, 0, 0, 0, 0, -1} gives V0 = tau + s - 90.
double V0Van(const Definitie& d, const Astro& a) {
  const double arg[7] = {a.tau, a.s, a.h, a.p, -a.N, a.pp, 90.0};
  double v = 0;
  for (int k = 0; k < 7; ++k) v += d.doodson[k] * arg[k];
  return v;
}

struct FU {
  double f = 1, u = 0;  // u in degrees
};

// Polar form of a correction given as sine and cosine parts: f is the length and u the angle in
// degrees. For example (0, 1) gives f = 1 and u = 0.
FU UitSinCos(double fsin, double fcos) {
  return {std::sqrt(fsin * fsin + fcos * fcos), std::atan2(fsin, fcos) / kGraad};
}

// The IHO Annex A formulas; N (longitude of the moon's ascending node), p (lunar
// perigee) in radians.
std::array<FU, kAantalKnopen> BasisKnopen(double N, double p) {
  // Mm keeps u = 0. M1 and L2 are built from their sine and cosine parts through UitSinCos; the
  // other basic corrections are given directly as f and u in degrees.
  std::array<FU, kAantalKnopen> k;
  k[kMm] = {1.0 - 0.1311 * std::cos(N) + 0.0538 * std::cos(2 * p) + 0.0205 * std::cos(2 * p - N), 0.0};
  k[kMf] = {1.084 + 0.415 * std::cos(N) + 0.039 * std::cos(2 * N),
            -23.7 * std::sin(N) + 2.7 * std::sin(2 * N) - 0.4 * std::sin(3 * N)};
  k[kO1] = {1.0176 + 0.1871 * std::cos(N) - 0.0147 * std::cos(2 * N),
            10.8 * std::sin(N) - 1.34 * std::sin(2 * N) + 0.19 * std::sin(3 * N)};
  k[kK1] = {1.006 + 0.115 * std::cos(N) - 0.0088 * std::cos(2 * N) + 0.0006 * std::cos(3 * N),
            -8.86 * std::sin(N) + 0.68 * std::sin(2 * N) - 0.07 * std::sin(3 * N)};
  k[kJ1] = {1.1029 + 0.1676 * std::cos(N) - 0.017 * std::cos(2 * N) + 0.0016 * std::cos(3 * N),
            -12.94 * std::sin(N) + 1.34 * std::sin(2 * N) - 0.19 * std::sin(3 * N)};
  k[kM2] = {1.0007 - 0.0373 * std::cos(N) + 0.0002 * std::cos(2 * N), -2.14 * std::sin(N)};
  k[kK2] = {1.0246 + 0.2863 * std::cos(N) + 0.0083 * std::cos(2 * N) - 0.0015 * std::cos(3 * N),
            -17.74 * std::sin(N) + 0.68 * std::sin(2 * N) - 0.04 * std::sin(3 * N)};
  k[kM1] = UitSinCos(std::sin(p) + 0.2 * std::sin(p - N), 2.0 * (std::cos(p) + 0.2 * std::cos(p - N)));
  k[kL2] = UitSinCos(-0.2505 * std::sin(2 * p) - 0.1102 * std::sin(2 * p - N) -
                         0.0156 * std::sin(2 * p - 2 * N) - 0.037 * std::sin(N),
                     1.0 - 0.2505 * std::cos(2 * p) - 0.1102 * std::cos(2 * p - N) -
                         0.0156 * std::cos(2 * p - 2 * N) - 0.037 * std::cos(N));
  return k;
}

// x^e for the exponents of the table (whole numbers and 1.5).
double Macht(double x, double e) {
  if (e == 1) return x;
  if (e == 2) return x * x;
  if (e == 3) return x * x * x;
  if (e == 4) return (x * x) * (x * x);
  return std::pow(x, e);
}

// std::fmod keeps the sign of x, so a negative remainder is shifted up. For example -1 becomes 2π
// - 1.
double Mod2Pi(double x) {
  x = std::fmod(x, 2 * kPi);
  return x < 0 ? x + 2 * kPi : x;
}

}  // namespace

bool IsBekendeComponent(const std::string& naam) { return ZoekComponent(naam) >= 0; }

double ComponentSnelheid(const std::string& naam) {
  const int i = ZoekComponent(naam);
  return i < 0 ? 0.0 : SnelheidVan(Tabel()[i]);
}

// Every field is reset first, so on failure the predictor stays unready with no constituents. The
// day cache is dropped because its entries depend on the constituent list. Phases are stored in
// radians.
bool TGetijVoorspeller::Stel(const std::vector<THarmonischeComponent>& componenten, double gemiddeld,
                             std::string* fout) {
  fComponenten.clear();
  fKlaar = false;
  fZ0 = gemiddeld;
  fCache.clear();
  std::string onbekend;
  for (const auto& c : componenten) {
    const int i = ZoekComponent(c.Naam);
    if (i < 0) {
      // Gathers every unknown name before failing, joined as "A, B, C".
      onbekend += (onbekend.empty() ? "" : ", ") + c.Naam;
      continue;
    }
    // A zero amplitude adds nothing to any sum, so the constituent is left out.
    if (c.Amplitude == 0) continue;
    fComponenten.push_back({i, c.Amplitude, c.Fase * kGraad});
  }
  if (!onbekend.empty()) {
    if (fout) *fout = "unknown constituents: " + onbekend;
    fComponenten.clear();
    return false;
  }
  fKlaar = true;
  return true;
}

// Evaluates the astronomy at midnight of `dag` and of `dag + 1`, so that f can be interpolated
// linearly and u folded into the speed. The returned reference survives later insertions, because
// unordered_map keeps element addresses on rehash, but not a clear of the cache. Callers therefore
// finish with one day before asking for another.
const TGetijVoorspeller::DagParameters& TGetijVoorspeller::Dag(long dag) const {
  if (const auto it = fCache.find(dag); it != fCache.end()) return it->second;
  // The cache is emptied as a whole once it holds more than 2000 days, which bounds memory for
  // long runs.
  if (fCache.size() > 2000) fCache.clear();
  // operator[] inserts an empty entry that the loop below fills.
  DagParameters& p = fCache[dag];
  const auto& tabel = Tabel();
  const Astro a0 = AstroOp(static_cast<double>(dag));
  const Astro a1 = AstroOp(static_cast<double>(dag) + 1.0);
  const auto knopen0 = BasisKnopen(a0.N * kGraad, a0.p * kGraad);
  const auto knopen1 = BasisKnopen(a1.N * kGraad, a1.p * kGraad);
  const std::size_t n = fComponenten.size();
  p.a.resize(n);
  p.da.resize(n);
  p.fase.resize(n);
  p.w.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Definitie& d = tabel[fComponenten[i].index];
    double f0 = 1, u0 = 0, f1 = 1, u1 = 0;
    for (const KnoopDeel& k : d.knoop) {
      f0 *= Macht(knopen0[k.knoop].f, std::fabs(k.factor));
      u0 += k.factor * knopen0[k.knoop].u;
      f1 *= Macht(knopen1[k.knoop].f, std::fabs(k.factor));
      u1 += k.factor * knopen1[k.knoop].u;
    }
    // u changes by a fraction of a degree a day; take the short way round.
    const double du = std::remainder(u1 - u0, 360.0);
    // a is the amplitude at midnight and da its change up to the next midnight, so that a(t) = a +
    // da * dt over the day.
    p.a[i] = f0 * fComponenten[i].amplitude;
    p.da[i] = (f1 - f0) * fComponenten[i].amplitude;
    // The phase at midnight, V0 + u - g, is reduced to [0, 2π) so that cosine arguments stay small
    // as dt grows.
    p.fase[i] = Mod2Pi((V0Van(d, a0) + u0) * kGraad - fComponenten[i].faseRad);
    // Adding du makes the phase pick up the day's change of u along with the constituent's own
    // motion, which brings it to the next midnight's value of u.
    p.w[i] = (SnelheidVan(d) * 24.0 + du) * kGraad;  // radians per day
  }
  return p;
}

// For a term A cos θ with A' = da, A'' = 0 and θ' = w, the first derivative is da cos θ - A w sin
// θ and the second is -2 da w sin θ - A w² cos θ; both are per day. When the predictor is not
// ready, the result is Z0 with zero derivatives.
void TGetijVoorspeller::Evalueer(TDateTime t, double& h, double& h1, double& h2) const {
  h = fZ0;
  h1 = h2 = 0;
  if (!fKlaar) return;
  // The floor keeps dt in [0, 1) for negative times as well.
  const long dag = static_cast<long>(std::floor(t));
  const DagParameters& p = Dag(dag);
  const double dt = t - static_cast<double>(dag);
  // term = A(t) cos(th(t)), A linear in t, th' = w.
  for (std::size_t i = 0; i < p.a.size(); ++i) {
    const double th = p.fase[i] + p.w[i] * dt;
    const double c = std::cos(th), s = std::sin(th);
    const double a = p.a[i] + p.da[i] * dt, w = p.w[i], da = p.da[i];
    h += a * c;
    h1 += da * c - a * w * s;
    h2 += -2.0 * da * w * s - a * w * w * c;
  }
}

double TGetijVoorspeller::Niveau(TDateTime t) const {
  double h, h1, h2;
  Evalueer(t, h, h1, h2);
  return h;
}

double TGetijVoorspeller::Afgeleide(TDateTime t) const {
  double h, h1, h2;
  Evalueer(t, h, h1, h2);
  // Evalueer's derivative is per day; dividing by 24 gives units per hour.
  return h1 / 24.0;
}

namespace {

// Fills `uit[k]` (and `afg[k]` when given: the derivative per day) for samples
// t_k = begin + k*stap, day by day with a rotation recurrence per constituent.
template <class DagFn>
void ReeksMetRecurrentie(const DagFn& dagFn, double z0, bool klaar, TDateTime begin, double stap,
                         std::size_t n, double* uit, double* afg) {
  // Each output starts at Z0, so an unready predictor yields a constant series.
  std::fill(uit, uit + n, z0);
  if (afg) std::fill(afg, afg + n, 0.0);
  if (!klaar) return;
  std::size_t k0 = 0;
  while (k0 < n) {
    const double t0 = begin + static_cast<double>(k0) * stap;
    // The 1e-9-day tolerance, about 86 microseconds, puts a sample that should fall exactly on
    // midnight but lands just before it in floating point into the new day.
    const long dag = static_cast<long>(std::floor(t0 + 1e-9));
    // Samples of this day: t_k < dag + 1 (with the same tolerance).
    std::size_t k1 = k0 + 1;
    while (k1 < n && std::floor(begin + static_cast<double>(k1) * stap + 1e-9) == static_cast<double>(dag)) ++k1;
    const auto& p = dagFn(dag);
    const double dt0 = t0 - static_cast<double>(dag);
    const std::size_t m = k1 - k0;
    double* u = uit + k0;
    double* d = afg ? afg + k0 : nullptr;
    // Four constituents at a time: four independent rotation chains per sample.
    const std::size_t nc = p.a.size();
    // Unused slots of a group keep a = da = 0 with c = 1 and s = 0, so they add nothing.
    for (std::size_t i0 = 0; i0 < nc; i0 += 4) {
      double a[4] = {0, 0, 0, 0}, da[4] = {0, 0, 0, 0}, w[4] = {0, 0, 0, 0};
      double c[4] = {1, 1, 1, 1}, s[4] = {0, 0, 0, 0}, cd[4] = {1, 1, 1, 1}, sd[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < 4 && i0 + j < nc; ++j) {
        const std::size_t i = i0 + j;
        // Exact cosine and sine at the first sample of the day. Restarting the rotation each day
        // keeps rounding drift to a single day's samples.
        const double th = p.fase[i] + p.w[i] * dt0;
        c[j] = std::cos(th);
        s[j] = std::sin(th);
        cd[j] = std::cos(p.w[i] * stap);
        sd[j] = std::sin(p.w[i] * stap);
        a[j] = p.a[i] + p.da[i] * dt0;
        da[j] = p.da[i];
        w[j] = p.w[i];
      }
      // The amplitude grows by da * stap from one sample to the next.
      const double das[4] = {da[0] * stap, da[1] * stap, da[2] * stap, da[3] * stap};
      for (std::size_t k = 0; k < m; ++k) {
        u[k] += (a[0] * c[0] + a[1] * c[1]) + (a[2] * c[2] + a[3] * c[3]);
        if (d) {
          d[k] += (da[0] * c[0] - a[0] * w[0] * s[0] + da[1] * c[1] - a[1] * w[1] * s[1]) +
                  (da[2] * c[2] - a[2] * w[2] * s[2] + da[3] * c[3] - a[3] * w[3] * s[3]);
        }
        // Rotation by w * stap: cos(θ+δ) = c cd - s sd and sin(θ+δ) = s cd + c sd. cn holds the
        // new cosine because the sine update still needs the old one.
        for (int j = 0; j < 4; ++j) {
          const double cn = c[j] * cd[j] - s[j] * sd[j];
          s[j] = s[j] * cd[j] + c[j] * sd[j];
          c[j] = cn;
          a[j] += das[j];
        }
      }
    }
    k0 = k1;
  }
}

}  // namespace

// The step is in days, for example 10 minutes = 10 / 1440 ≈ 0.006944. With n = 0 the result is
// empty, and with a non-positive interval it is n copies of Z0.
void TGetijVoorspeller::Reeks(TDateTime begin, int intervalMinuten, std::size_t n,
                              std::vector<double>& uit) const {
  uit.assign(n, fZ0);
  if (n == 0 || intervalMinuten <= 0) return;
  ReeksMetRecurrentie([this](long dag) -> const DagParameters& { return Dag(dag); }, fZ0, fKlaar, begin,
                      intervalMinuten / 1440.0, n, uit.data(), nullptr);
}

// std::nearbyint rounds in the current rounding mode, ties to even by default. Clamping to ±32767
// keeps -32768 out of the output.
std::vector<int16_t> TGetijVoorspeller::AfgerondeReeks(TDateTime begin, int intervalMinuten,
                                                       std::size_t n) const {
  std::vector<double> r;
  Reeks(begin, intervalMinuten, n, r);
  std::vector<int16_t> uit(r.size());
  for (std::size_t k = 0; k < r.size(); ++k) {
    const double v = std::nearbyint(r[k]);
    uit[k] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  }
  return uit;
}

// The bracket shrinks on every evaluation: x replaces whichever end has a derivative of the same
// sign. For example the secant start with a = 0, b = 1, da = 2 and db = -2 gives x = 0 - 2*1/(-4)
// = 0.5. The function always returns true.
bool TGetijVoorspeller::Verfijn(double a, double b, double da, double db, TRuwExtreem& uit) const {
  // Safeguarded Newton on h' = 0 inside the bracket [a, b] (da, db of opposite sign),
  // starting from the secant estimate.
  const bool hoog = da > 0;  // rising before, falling after: a high water
  double x = a - da * (b - a) / (db - da);
  if (!(x > a && x < b)) x = 0.5 * (a + b);
  double h = 0, h1 = 0, h2 = 0;
  for (int iter = 0; iter < 60; ++iter) {
    Evalueer(x, h, h1, h2);
    // An exact zero of the derivative is the extreme itself.
    if (h1 == 0) break;
    if ((h1 > 0) == (da > 0)) {
      a = x;
      da = h1;
    } else {
      b = x;
      db = h1;
    }
    double xn = h2 != 0 ? x - h1 / h2 : 0.5 * (a + b);
    const bool newton = xn > a && xn < b;
    if (!newton) xn = 0.5 * (a + b);
    if ((b - a) < 1e-7) break;  // 9 ms
    // A Newton step of less than a second lands within microseconds of the root (the
    // error shrinks quadratically); the level there differs from h(x) by h'' dx^2 / 2,
    // far below a micrometre, so the step is taken without evaluating again.
    if (newton && std::fabs(xn - x) < 1e-5) {
      // With dx = -h1/h2, the quadratic Taylor value h + h1 dx + h2 dx²/2 equals h + h1 dx / 2.
      h += 0.5 * h1 * (xn - x);
      x = xn;
      break;
    }
    x = xn;
  }
  uit.Tijdstip = x;
  uit.Niveau = h;
  // The kind comes from the sign of the derivative at the left end of the bracket, not from the
  // last iteration.
  uit.Hoog = hoog;
  return true;
}

void TGetijVoorspeller::Raster(TDateTime begin, std::size_t n, double* niveaus, double* afgeleiden) const {
  ReeksMetRecurrentie([this](long dag) -> const DagParameters& { return Dag(dag); }, fZ0, fKlaar, begin,
                      kRasterStap, n, niveaus, afgeleiden);
}

// A maximum has a derivative going from positive to zero or negative, and a minimum the mirror
// case. A sample with a derivative of exactly zero fails both strict tests as d0, so it is
// reported once, at the end of the interval before it.
void TGetijVoorspeller::ZoekExtremen(TDateTime begin, const std::vector<double>& afg, TDateTime van, TDateTime tot,
                                     std::vector<TRuwExtreem>& uit) const {
  for (std::size_t k = 0; k + 1 < afg.size(); ++k) {
    const double d0 = afg[k], d1 = afg[k + 1];
    const bool max = d0 > 0 && d1 <= 0;
    const bool min = d0 < 0 && d1 >= 0;
    if (!max && !min) continue;
    const double a = begin + static_cast<double>(k) * kRasterStap;
    const double b = begin + static_cast<double>(k + 1) * kRasterStap;
    TRuwExtreem e;
    if (d1 == 0) {
      double h, h1, h2;
      Evalueer(b, h, h1, h2);
      e = {b, max, h};
    } else {
      Verfijn(a, b, d0, d1, e);
    }
    // The range is half-open, so an extreme exactly at `tot` is left out.
    if (e.Tijdstip >= van && e.Tijdstip < tot) uit.push_back(e);
  }
}

std::vector<TRuwExtreem> TGetijVoorspeller::RuweExtremen(TDateTime van, TDateTime tot) const {
  std::vector<TRuwExtreem> uit;
  if (!fKlaar || !(tot > van)) return uit;
  // The +1 makes the grid reach `tot`: for example one day gives 144 steps and 145 samples.
  const std::size_t n = static_cast<std::size_t>(std::ceil((tot - van) / kRasterStap)) + 1;
  std::vector<double> niv(n), afg(n);
  Raster(van, n, niv.data(), afg.data());
  uit.reserve(static_cast<std::size_t>((tot - van) * 4.5) + 4);
  ZoekExtremen(van, afg, van, tot, uit);
  return uit;
}

// j is the middle of three neighbours. Each call to overweeg raises the version of j, which
// invalidates any older heap entry for it. For example an LW of -50 at 02:00, an HW at 03:00 and
// an LW of -55 at 04:00 are 2 h apart; the HW and the -50 LW are dropped.
std::vector<TRuwExtreem> EenPerGetij(const std::vector<TRuwExtreem>& ruw, double minAfstandUren) {
  // Repeatedly merge the closest same-kind pair around an interior extreme (the earliest
  // of equally close ones), on a linked list with a heap of candidates: n log n.
  const double minAfstand = minAfstandUren / 24.0;
  const long n = static_cast<long>(ruw.size());
  std::vector<long> vorige(n), volgende(n);
  std::vector<unsigned> versie(n, 0);
  std::vector<bool> levend(n, true);
  for (long i = 0; i < n; ++i) {
    vorige[i] = i - 1;
    volgende[i] = i + 1 < n ? i + 1 : -1;
  }
  struct Kandidaat {
    double afstand;
    long j;
    unsigned versie;
    // With std::greater the queue yields the smallest distance first, and between equal distances
    // the lower index.
    bool operator>(const Kandidaat& o) const { return afstand != o.afstand ? afstand > o.afstand : j > o.j; }
  };
  std::priority_queue<Kandidaat, std::vector<Kandidaat>, std::greater<Kandidaat>> heap;
  auto overweeg = [&](long j) {
    if (j < 0 || !levend[j]) return;
    ++versie[j];
    const long a = vorige[j], b = volgende[j];
    if (a < 0 || b < 0) return;
    // A candidate needs both neighbours to be of one kind and j of the other kind.
    if (ruw[a].Hoog != ruw[b].Hoog || ruw[j].Hoog == ruw[a].Hoog) return;
    const double afstand = ruw[b].Tijdstip - ruw[a].Tijdstip;
    if (afstand < minAfstand) heap.push({afstand, j, versie[j]});
  };
  auto verwijder = [&](long i) {
    levend[i] = false;
    if (vorige[i] >= 0) volgende[vorige[i]] = volgende[i];
    if (volgende[i] >= 0) vorige[volgende[i]] = vorige[i];
  };
  for (long j = 0; j < n; ++j) overweeg(j);
  while (!heap.empty()) {
    const Kandidaat k = heap.top();
    heap.pop();
    // Skips entries that were removed, or whose neighbourhood has changed since they were pushed.
    if (!levend[k.j] || versie[k.j] != k.versie) continue;
    const long a = vorige[k.j], b = volgende[k.j];
    // Keep the more extreme of the pair: the higher HW, the lower LW.
    const bool houdA = ruw[a].Hoog ? ruw[a].Niveau >= ruw[b].Niveau : ruw[a].Niveau <= ruw[b].Niveau;
    const long blijft = houdA ? a : b;
    verwijder(k.j);
    verwijder(houdA ? b : a);
    // Removals change the neighbours of the survivor and of those next to it, so all three are
    // checked again.
    overweeg(blijft);
    overweeg(vorige[blijft]);
    overweeg(volgende[blijft]);
  }
  std::vector<TRuwExtreem> uit;
  uit.reserve(ruw.size());
  for (long i = 0; i < n; ++i)
    if (levend[i]) uit.push_back(ruw[i]);
  return uit;
}

// The grid starts 144 steps (one day) before `van` and has n + 2*144 + 1 samples, so level k is
// niv[144 + k] at van + k*10 min. Derivatives are computed only when extremes are requested.
// Published times are rounded to the nearest minute with nearbyint(t * 1440) / 1440.
void TGetijVoorspeller::Bereken(TDateTime van, std::size_t n, std::vector<int16_t>* standen,
                                std::vector<TExtreemInfo>* extremen) const {
  if (standen) standen->clear();
  if (extremen) extremen->clear();
  if (n == 0) return;
  // One grid from a day before to a day after the period: a double low water across the
  // edges is judged whole.
  const std::size_t marge = 144;
  const TDateTime begin = van - marge * kRasterStap;
  const std::size_t totaal = n + 2 * marge + 1;
  std::vector<double> niv(totaal), afg(totaal);
  Raster(begin, totaal, niv.data(), extremen ? afg.data() : nullptr);
  if (standen) {
    standen->resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      const double v = std::nearbyint(niv[marge + k]);
      (*standen)[k] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
    }
  }
  // When the predictor is not ready, the levels already hold Z0 rounded, and no extremes are
  // produced.
  if (!extremen || !fKlaar) return;
  const TDateTime tot = van + static_cast<double>(n) * kRasterStap;
  std::vector<TRuwExtreem> ruw;
  ruw.reserve(static_cast<std::size_t>(totaal / 144.0 * 4.5) + 4);
  ZoekExtremen(begin, afg, begin, begin + static_cast<double>(totaal) * kRasterStap, ruw);
  for (const auto& e : EenPerGetij(ruw)) {
    if (e.Tijdstip < van || e.Tijdstip >= tot) continue;
    TExtreemInfo x;
    x.Tijdstip = std::nearbyint(e.Tijdstip * 1440.0) / 1440.0;
    x.SoortExtreem = e.Hoog ? seHW : seLW;
    x.Waterstand = static_cast<int32_t>(std::clamp(std::nearbyint(e.Niveau), -32767.0, 32767.0));
    extremen->push_back(x);
  }
}

std::vector<TExtreemInfo> TGetijVoorspeller::Extremen(TDateTime van, TDateTime tot) const {
  std::vector<TExtreemInfo> uit;
  if (!fKlaar || !(tot > van)) return uit;
  // Subtracting 1e-9 keeps a span of a whole number of steps from gaining an extra sample through
  // rounding.
  const std::size_t n = static_cast<std::size_t>(std::ceil((tot - van) / kRasterStap - 1e-9));
  Bereken(van, n, nullptr, &uit);
  // The grid may reach a little past `tot`.
  while (!uit.empty() && uit.back().Tijdstip >= tot) uit.pop_back();
  return uit;
}

}  // namespace kelvaro
