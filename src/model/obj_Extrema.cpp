/*
 * Holds a time-ordered list of high and low waters for one station, with a cursor fPositie and
 * summary statistics. The list comes from a .kvxt file (LeesKvx), from a level series
 * (BepaalExtrema) or from a caller (SetExtrema), and these recompute the statistics through
 * BepaalStatistiek. Lookups by time estimate an index from the list's span and walk from there, so
 * they rely on the extremes being sorted by time. WaterstandUitExtrema interpolates levels between
 * extremes with a half cosine, and MaakWaterstanden samples that curve into a ten-minute level
 * series of whole days.
 */
#include "model/obj_Extrema.h"
#include "model/kv_services.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/file_utils.h"
#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"
#include "model/kv_files.h"
#include "model/obj_Waterstanden.h"
#include "model/stroomkaart_uur.h"

namespace kelvaro {

namespace {

// nearbyint rounds in the current rounding mode, which by default sends ties to even: 2.5 gives 2
// and 3.5 gives 4.
double RondAf(double x) { return std::nearbyint(x); }

int16_t Begrens16(long long x) {
  return static_cast<int16_t>(std::clamp<long long>(x, INT16_MIN, INT16_MAX));
}

// Times are in days: 1/6 day is four hours and 1/86400 day is one second.
constexpr double kVierUur = 1.0 / 6.0;
constexpr double kEenSeconde = 1.0 / 86400.0;

}  // namespace

// Growing the list adds default extremes and shrinking it drops the tail. Statistics are not
// recomputed here, and a cursor past the new end returns to 0.
void TExtrema::SetAantalExtrema(int aantal) {
  fExtrema.resize(static_cast<size_t>(std::max(aantal, 0)));
  if (fPositie >= AantalExtrema()) fPositie = 0;
}

// The cursor restarts at the first extreme, and statistics are computed only for a non-empty list.
void TExtrema::SetExtrema(std::vector<TExtreemInfo> extrema) {
  fExtrema = std::move(extrema);
  fPositie = 0;
  if (!fExtrema.empty()) BepaalStatistiek();
}

TExtreemInfo TExtrema::Extreem() const { return ExtreemOp(fPositie); }

bool TExtrema::GetExtreem(TExtreemInfo& e) const {
  if (fExtrema.empty()) return false;
  e = Extreem();
  return true;
}

// ---------------------------------------------------------------------------------------

bool TExtrema::LeesKvx(const std::string& StationID) {
  // The list and cursor are cleared first, so every failure path below leaves an empty list; the
  // ID is checked before it becomes part of a file path.
  fStationID = StationID;
  fExtrema.clear();
  fPositie = 0;
  if (!IsVeiligStationID(StationID)) return false;
  const std::string map = DataDirectory();
  const std::string pad = DataPath() + StationID + ".kvxt";
  if (!MapBestaat(map)) {
    MeldUitkomst({melding::DataMapOntbreekt, msTermination, pad});
    return false;
  }
  std::vector<TExtreemInfo> extrema;
  const TLeesUitkomst uitkomst = kelvaro::LeesKvxtBestand(pad, extrema);
  switch (uitkomst) {
    case TLeesUitkomst::Gelukt:
      fExtrema = std::move(extrema);
      BepaalStatistiek();
      return true;
    // A missing file is not reported here.
    case TLeesUitkomst::NietGevonden:
      return false;
    case TLeesUitkomst::Beschadigd:
    case TLeesUitkomst::NietTeOpenen:
      // As with a damaged level file: the file goes and the tide data is marked as never
      // fetched, so that the next start fetches the archive again instead of ending here
      // every time.
      VerwijderBestand(pad);
      KvWisLastTidalInfo();
      MeldUitkomst({uitkomst == TLeesUitkomst::Beschadigd ? melding::BestandBeschadigd : melding::BestandNietTeOpenen,
                    msTermination, pad});
      return false;
  }
  return false;
}

// Nothing is written for an empty path or for a list the format cannot hold; otherwise the bytes
// go through SchrijfBestandAtomisch.
bool TExtrema::SchrijfKvxtBestand(const std::string& pad, const std::vector<TExtreemInfo>& extrema) {
  std::string data;
  if (pad.empty() || !MaakKvxtData(extrema, data)) return false;
  return SchrijfBestandAtomisch(pad, data);
}

bool TExtrema::LeesKvxtBestand(const std::string& pad, std::vector<TExtreemInfo>& extrema) {
  return kelvaro::LeesKvxtBestand(pad, extrema) == TLeesUitkomst::Gelukt;
}

// Works in one pass. Every extreme that is not seHW counts as low water, and a range (verval) is
// the absolute difference between an extreme and the one before it. Example: HW 120, LW -80, HW
// 110 gives maxHW 120, minLW -80, ranges 200 and 190, gemHW 115 and gemLW -80. With a single
// extreme, the range bounds keep their start values INT16_MIN and INT16_MAX.
void TExtrema::BepaalStatistiek() {
  int maxHW = INT16_MIN, minLW = INT16_MAX, maxVerval = INT16_MIN, minVerval = INT16_MAX;
  long long somHW = 0, somLW = 0, aantalHW = 0, aantalLW = 0;
  for (size_t i = 0; i < fExtrema.size(); ++i) {
    const TExtreemInfo& e = fExtrema[i];
    if (e.SoortExtreem == seHW) {
      maxHW = std::max(maxHW, e.Waterstand);
      somHW += e.Waterstand;
      ++aantalHW;
    } else {
      minLW = std::min(minLW, e.Waterstand);
      somLW += e.Waterstand;
      ++aantalLW;
    }
    if (i > 0) {
      const int verval = std::abs(e.Waterstand - fExtrema[i - 1].Waterstand);
      maxVerval = std::max(maxVerval, verval);
      minVerval = std::min(minVerval, verval);
    }
  }
  fMaxHW = Begrens16(maxHW);
  fMinLW = Begrens16(minLW);
  fMaxVerval = Begrens16(maxVerval);
  fMinVerval = Begrens16(minVerval);
  // Means are rounded with RondAf, so an average of 112.5 becomes 112.
  fGemHW = aantalHW > 0 ? Begrens16(static_cast<long long>(RondAf(static_cast<double>(somHW) / aantalHW))) : 0;
  fGemLW = aantalLW > 0 ? Begrens16(static_cast<long long>(RondAf(static_cast<double>(somLW) / aantalLW))) : 0;
}

// ---------------------------------------------------------------------------------------

void TExtrema::BepaalExtrema(const TWaterStanden& Standen) {
  fExtrema.clear();
  fPositie = 0;
  const std::vector<int16_t>& s = Standen.Waterstanden();
  // Positions are sample indices; a series may hold far more than 32767 samples.
  const long long n = static_cast<long long>(s.size());
  if (!Standen.Beschikbaar() || n <= 1) return;
  constexpr long long kGeen = -1;

  // The highest sample 30 .. 120 samples after i (the earliest of equals); none when the
  // window is empty or the highest is the last sample (still rising at the end).
  auto volgendHW = [&](long long i) {
    // The window is clipped at the last sample. Because of the strict > below, the earliest of
    // equal maxima wins.
    const long long van = i + 30, tot = std::min(i + 120, n - 1);
    if (van > tot) return kGeen;
    long long beste = van;
    for (long long k = van + 1; k <= tot; ++k) {
      if (s[k] > s[beste]) beste = k;
    }
    // A maximum on the last sample may still be rising, so it ends the chain instead of counting
    // as a high water.
    return beste == n - 1 ? kGeen : beste;
  };
  // The highest sample 120 .. 30 samples before i (the latest of equals); none when it is
  // the first sample.
  auto vorigHW = [&](long long i) {
    const long long van = std::max(i - 120, 0LL), tot = std::max(i - 30, 0LL);
    if (van > tot) return kGeen;
    long long beste = van;
    for (long long k = van + 1; k <= tot; ++k) {
      // >= makes the latest of equal samples win, the mirror of the strict > in volgendHW.
      if (s[k] >= s[beste]) beste = k;
    }
    return beste == 0 ? kGeen : beste;
  };

  // Searching from sample 0 only covers samples 30..120. If vorigHW finds a highest sample 30..120
  // before that result, and it is not sample 0, that earlier sample becomes the first high water.
  // Example: h = 100 searches samples 0..70.
  long long h = volgendHW(0);
  if (h == kGeen) return;
  const long long eerder = vorigHW(h);
  if (eerder != kGeen) h = eerder;
  std::vector<long long> hws;
  // Each further high water is the highest sample 30..120 samples after the previous one, until
  // the window is empty or its maximum is the last sample.
  while (h != kGeen) {
    hws.push_back(h);
    h = volgendHW(h);
  }

  const double begin = Standen.BeginTijd();
  const double stap = Standen.IntervalT();
  auto voegToe = [&](long long pos, TSoortExtreem soort) {
    TExtreemInfo e;
    // The time is the series start plus the sample index times the sample step in days.
    e.Tijdstip = begin + static_cast<double>(pos) * stap;
    e.SoortExtreem = soort;
    e.Waterstand = s[static_cast<size_t>(pos)];
    fExtrema.push_back(e);
  };
  fExtrema.reserve(hws.size() * 2);
  // Between each pair of consecutive high waters, the lowest sample (earliest of equals) becomes
  // the low water. The list therefore alternates HW, LW, ..., HW and starts and ends with a high
  // water.
  for (size_t p = 0; p + 1 < hws.size(); ++p) {
    const long long a = hws[p], b = hws[p + 1];
    voegToe(a, seHW);
    long long laagste = a;
    for (long long k = a + 1; k <= b; ++k) {
      if (s[k] < s[laagste]) laagste = k;
    }
    voegToe(laagste, seLW);
  }
  voegToe(hws.back(), seHW);

  fStationID = Standen.StationID();
  // Statistics are computed only for more than one extreme; a single high water leaves the old
  // values in place.
  if (fExtrema.size() > 1) BepaalStatistiek();
}

int TExtrema::WaterstandUitExtrema(TDateTime Tijdstip) const {
  if (fExtrema.empty()) return kOnbekendNiveau;
  const int positie = IndexVorig(Tijdstip);
  const TExtreemInfo& huidig = fExtrema[static_cast<size_t>(positie)];
  const double a = huidig.Tijdstip;
  const double b = huidig.Waterstand;
  // The last extreme has no successor, so its level is returned for every later time.
  if (positie >= AantalExtrema() - 1) return huidig.Waterstand;
  const TExtreemInfo& volgend = fExtrema[static_cast<size_t>(positie) + 1];
  const double e = volgend.Tijdstip;
  const double c = volgend.Waterstand;
  // Extremes less than a second apart would make the divisor nearly zero, so the earlier level is
  // used instead. Otherwise the half cosine runs from b at a to c at e: HW 150 at a and LW -50 at
  // a + 0.25 give 50 at a + 0.125.
  if (a < e - kEenSeconde) {
    return static_cast<int>(
        RondAf(b + (c - b) * (0.5 - 0.5 * std::cos(std::numbers::pi * (Tijdstip - a) / (e - a)))));
  }
  return huidig.Waterstand;
}

void TExtrema::MaakWaterstanden(TWaterStanden& Standen) {
  // The interval is set before the empty check, which then sets it back to 0.
  Standen.SetInterval(10);
  Standen.SetStationID(fStationID);
  if (fExtrema.empty()) {
    Standen.SetInterval(0);
    Standen.SetBeginTijd(0);
    Standen.SetEindTijd(0);
    Standen.SetWaterstanden({});
    return;
  }
  // The series spans whole days. Example: a first extreme at 3.4 and a last at 5.7 give begin 3,
  // end 6, 3 days, and 432 samples at 144 a day, one every 10/1440 day.
  const double begin = std::floor(EersteTijdstip());
  const double eind = std::floor(LaatsteTijdstip()) + 1;
  Standen.SetBeginTijd(begin);
  Standen.SetEindTijd(eind);
  // Whole days; a list spanning more than the series bound is cut at the bound.
  const double dagen = std::clamp(RondAf(eind - begin), 0.0, double(kMaxAantalStanden) / 144);
  const long long aantal = static_cast<long long>(dagen) * 144;
  std::vector<int16_t> standen(static_cast<size_t>(aantal));
  for (long long i = 0; i < aantal; ++i) {
    standen[static_cast<size_t>(i)] = Begrens16(WaterstandUitExtrema(begin + static_cast<double>(i) * 10.0 / 1440.0));
  }
  Standen.SetWaterstanden(std::move(standen));
}

// ---------------------------------------------------------------------------------------
// Positioning

bool TExtrema::Beschikbaar(TDateTime Tijdstip) const {
  // Both ends are inclusive, so the times of the first and last extremes count as available.
  return Beschikbaar() && EersteTijdstip() <= Tijdstip && Tijdstip <= LaatsteTijdstip();
}

// Near means within one mean gap of either end: 11 extremes from 0 to 10 give a gap of 1, so times
// from -1 to 11 are near. A list of fewer than two extremes has no time near it.
bool TExtrema::DichtBijLijst(TDateTime t) const {
  const int n = AantalExtrema();
  if (n < 2) return false;
  const double eerste = EersteTijdstip(), laatste = LaatsteTijdstip();
  const double g = (laatste - eerste) / (n - 1);
  return eerste - g <= t && t <= laatste + g;
}

// Assumes evenly spaced extremes: with 11 extremes from 0 to 10, t = 3.4 gives round(3.4) = 3. The
// negated comparisons also send a NaN to 0, and the result is clamped to 0..n-1.
int TExtrema::Schatting(TDateTime t) const {
  const int n = AantalExtrema();
  if (n < 2) return 0;
  const double eerste = EersteTijdstip(), laatste = LaatsteTijdstip();
  if (!(laatste > eerste)) return 0;
  const double s = RondAf((n - 1) * (t - eerste) / (laatste - eerste));
  if (!(s > 0)) return 0;
  if (s > n - 1) return n - 1;
  return static_cast<int>(s);
}

// Returns the first extreme strictly after Tijdstip, n-1 when none lies after it, and 0 before the
// first extreme. The estimate is corrected by walking down and then up. Far from the list,
// *gevonden becomes false and the clamped estimate is returned without a walk.
int TExtrema::IndexVolgend(TDateTime Tijdstip, bool* gevonden) const {
  const int n = AantalExtrema();
  bool ok = true;
  int i = 0;
  if (!DichtBijLijst(Tijdstip)) {
    ok = false;
    i = Schatting(Tijdstip);
  } else if (Tijdstip >= EersteTijdstip()) {
    i = Schatting(Tijdstip);
    while (Tijdstip < fExtrema[static_cast<size_t>(i)].Tijdstip && i > 0) --i;
    while (fExtrema[static_cast<size_t>(i)].Tijdstip <= Tijdstip && i < n - 1) ++i;
  }
  if (gevonden) *gevonden = ok;
  return i;
}

// Returns the last extreme at or before Tijdstip, 0 when Tijdstip precedes the list and n-1 when
// it follows it. Far from the list, *gevonden becomes false and 0 is returned. The walk moves up
// past earlier extremes first, then down past later ones.
int TExtrema::IndexVorig(TDateTime Tijdstip, bool* gevonden) const {
  const int n = AantalExtrema();
  bool ok = true;
  int i = n - 1;
  if (!DichtBijLijst(Tijdstip)) {
    ok = false;
    i = 0;
  } else if (Tijdstip <= LaatsteTijdstip()) {
    i = Schatting(Tijdstip);
    while (fExtrema[static_cast<size_t>(i)].Tijdstip < Tijdstip && i < n - 1) ++i;
    while (fExtrema[static_cast<size_t>(i)].Tijdstip > Tijdstip && i > 0) --i;
  }
  if (gevonden) *gevonden = ok;
  return i;
}

TExtreemInfo TExtrema::ExtreemOp(int index) const {
  if (fExtrema.empty()) return TExtreemInfo{};
  // Out-of-range indices are clamped to the first or last extreme, and an empty list gives a
  // default TExtreemInfo.
  return fExtrema[static_cast<size_t>(std::clamp(index, 0, AantalExtrema() - 1))];
}

TExtreemInfo TExtrema::VolgendExtreem(TDateTime Tijdstip, bool* gevonden) const {
  return ExtreemOp(IndexVolgend(Tijdstip, gevonden));
}

TExtreemInfo TExtrema::VorigExtreem(TDateTime Tijdstip, bool* gevonden) const {
  return ExtreemOp(IndexVorig(Tijdstip, gevonden));
}

// Both bounds are inclusive, and the binary searches need the list sorted by time. The span points
// into fExtrema and lasts only until the list changes.
std::span<const TExtreemInfo> TExtrema::Tussen(TDateTime Van, TDateTime Tot) const {
  const auto vroeger = [](const TExtreemInfo& e, TDateTime t) { return e.Tijdstip < t; };
  const auto later = [](TDateTime t, const TExtreemInfo& e) { return t < e.Tijdstip; };
  const auto begin = std::lower_bound(fExtrema.begin(), fExtrema.end(), Van, vroeger);
  const auto eind = std::upper_bound(begin, fExtrema.end(), Tot, later);
  if (eind <= begin) return {};
  return {&*begin, static_cast<size_t>(eind - begin)};
}

// A Tijdstip of 0 steps the cursor one extreme forward and returns false at the end without
// moving. Any other time puts the cursor on IndexVolgend and returns whether that time was near
// the list.
bool TExtrema::SetVolgendExtreem(TDateTime Tijdstip) {
  const int n = AantalExtrema();
  // A cursor outside the list is reset first, so stepping starts from a valid index.
  if (fPositie < 0 || fPositie >= std::max(n, 1)) fPositie = 0;
  if (Tijdstip == 0) {
    if (fPositie < n - 1) {
      ++fPositie;
      return true;
    }
    return false;
  }
  bool ok;
  fPositie = IndexVolgend(Tijdstip, &ok);
  return ok;
}

// Mirrors SetVolgendExtreem: 0 steps back one extreme, and any other time uses IndexVorig.
bool TExtrema::SetVorigExtreem(TDateTime Tijdstip) {
  const int n = AantalExtrema();
  if (fPositie < 0 || fPositie >= std::max(n, 1)) fPositie = 0;
  if (Tijdstip == 0) {
    if (fPositie > 0) {
      --fPositie;
      return true;
    }
    return false;
  }
  bool ok;
  fPositie = IndexVorig(Tijdstip, &ok);
  return ok;
}

// Tries the next extreme, then the previous one. A match must be of the given kind and less than
// four hours from Tijdstip. laatste receives the previous extreme's index whether or not it
// matched, and -1 when Tijdstip lies outside the list.
int TExtrema::IndexNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem, int* laatste) const {
  if (laatste) *laatste = -1;
  if (!Beschikbaar(Tijdstip)) return -1;
  const auto past = [&](int i) {
    const TExtreemInfo& e = fExtrema[static_cast<size_t>(i)];
    return std::abs(e.Tijdstip - Tijdstip) < kVierUur && e.SoortExtreem == SoortExtreem;
  };
  bool ok;
  int i = IndexVolgend(Tijdstip, &ok);
  if (ok && past(i)) return i;
  i = IndexVorig(Tijdstip, &ok);
  if (laatste) *laatste = i;
  if (ok && past(i)) return i;
  return -1;
}

const TExtreemInfo* TExtrema::ExtreemNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem) const {
  const int i = IndexNabij(Tijdstip, SoortExtreem);
  return i < 0 ? nullptr : &fExtrema[static_cast<size_t>(i)];
}

bool TExtrema::SetExtreemNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem) {
  int laatste;
  const int i = IndexNabij(Tijdstip, SoortExtreem, &laatste);
  // On a miss, the cursor still moves to the previous extreme when there is one; the result tells
  // whether a matching extreme was found.
  if (i >= 0) fPositie = i;
  else if (laatste >= 0) fPositie = laatste;
  return i >= 0;
}

// ---------------------------------------------------------------------------------------
// Current charts

std::string TExtrema::UurTekst(int h, int taal) { return KaartUurTekst(h, taal); }

// KaartTijd is written only when BepaalKaartUur found a high water; otherwise the caller's value
// stays.
int TExtrema::StroomkaartNr(TDateTime Tijdstip, TDateTime& KaartTijd, std::string& KaartTekst) {
  const TKaartUur k = BepaalKaartUur(fExtrema, Tijdstip);
  KaartTekst = KaartOnderschrift(k, fStationNaam, HuidigeTaalIndex());
  if (k.HeeftHW) KaartTijd = k.KaartTijd;
  return k.Uur;
}

}  // namespace kelvaro
