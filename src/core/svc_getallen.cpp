/*
 * Converts between numbers and texts: half-to-even rounding and rounding to a multiple, lenient
 * decimal reading, signed number texts, and ASCII case folding, trimming and comparison used by
 * list lookups.
 */
#include "core/svc_getallen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/svc_opdrachtregel.h"
#include "core/tekst_intern.h"
#include "core/types.h"

namespace kelvaro {

using intern::EersteTekens;
using intern::IsSpatie;
using intern::RondNaarInt;

namespace {

char Klein(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

double RondHalfEven(double x) {
  const double f = std::floor(x);
  const double rest = x - f;
  if (rest > 0.5) return f + 1;
  if (rest < 0.5) return f;
  // An exact half: 2.5 has floor 2, which is even, giving 2; 3.5 gives 4; -2.5 has floor -3, which
  // is odd, giving -2.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

float TekstNaarGetal(const std::string& tekst) {
  std::string s = Trim(tekst);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return 0;
  size_t begin = 0;
  // std::from_chars accepts no leading '+', so it is skipped here by hand.
  if (s[0] == '+') begin = 1;
  if (begin < s.size() && s[begin] == '-' && begin == 1) return 0;  // "+-5"
  float waarde = 0;
  const char* eind = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data() + begin, eind, waarde);
  // Trailing text, out-of-range values and infinities all give 0: "12abc" stops early and "inf"
  // parses but is not finite, while "1,5" reads as 1.5.
  if (ec != std::errc() || ptr != eind || !std::isfinite(waarde)) return 0;
  return waarde;
}

std::string TekstMetTeken(int n, const std::string& zeroText) {
  if (n == 0) return zeroText;
  if (n < 0) return std::to_string(n);
  return "+" + std::to_string(n);
}

std::string TekstMetTeken(double n, const std::string& zeroText) {
  return TekstMetTeken(RondNaarInt(n), zeroText);
}

int RondAfOpVeelvoud(int a, int b) {
  if (b == 0) return a;
  // Working in 64 bits keeps -b and a plus or minus half from overflowing; only the size of b
  // counts, so multiples of -5 equal those of 5.
  int64_t bb = b < 0 ? -static_cast<int64_t>(b) : b;
  int64_t aa = a;
  int64_t half = bb / 2;
  // Shifting by half the step before the truncating division rounds halves away from zero: a = 7,
  // b = 5 gives 9 / 5 = 1, so 5; a = 8 gives 10, so 10; a = -8 gives -10.
  int64_t verschoven = aa >= 0 ? aa + half : aa - half;
  int64_t r = (verschoven / bb) * bb;  // division truncates toward zero
  // A result past the int range steps one multiple back inside it.
  if (r > std::numeric_limits<int>::max()) r -= bb;
  if (r < std::numeric_limits<int>::min()) r += bb;
  return static_cast<int>(r);
}

int RondAfOpVeelvoud(double a, double b) { return RondAfOpVeelvoud(RondNaarInt(a), RondNaarInt(b)); }

int IndexInLijst(const std::string& tekst, const std::vector<std::string>& lijst, int standaard) {
  for (size_t i = 0; i < lijst.size(); ++i)
    if (GelijkZonderHoofdletters(tekst, lijst[i])) return static_cast<int>(i);
  return standaard;
}

std::string NaScheiding(const std::string& tekst) {
  auto p = tekst.find("//");
  if (p == std::string::npos) return tekst;
  // EersteTekens cuts the rest after 1000 characters; "a//b//c" gives "b//c".
  return std::string(EersteTekens(std::string_view(tekst).substr(p + 2), 1000));
}

std::string ExtreemNaam(int soort) { return ExtreemNaam(soort, HuidigeTaalIndex()); }

std::string ExtreemNaam(int soort, int taal) {
  if (taal < 0 || taal > 2) taal = 0;
  if (soort == seHW) return "HW";
  if (soort == seLW) {
    static const char* const lw[] = {"LW", "LW", "NW"};
    return lw[taal];
  }
  return "";
}

std::string NaarHoofdletters(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string NaarKleineLetters(std::string s) {
  for (char& c : s) c = Klein(c);
  return s;
}

bool GelijkZonderHoofdletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Klein(a[i]) != Klein(b[i])) return false;
  return true;
}

std::string Trim(std::string_view s) {
  // Spaces as IsSpatie sees them and control bytes below 32 are stripped from both ends; bytes of
  // 128 and up count as text because of the unsigned cast.
  size_t b = 0, e = s.size();
  while (b < e && (IsSpatie(s[b]) || static_cast<unsigned char>(s[b]) < 32)) ++b;
  while (e > b && (IsSpatie(s[e - 1]) || static_cast<unsigned char>(s[e - 1]) < 32)) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace kelvaro
