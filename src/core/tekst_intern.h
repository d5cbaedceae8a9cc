// Small text and number steps shared by the core's own files; not for use outside src/core.
#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

namespace kelvaro::intern {

inline bool IsSpatie(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Number of code points in UTF-8 text (continuation bytes are not counted).
inline size_t AantalTekens(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first n code points of UTF-8 text.
inline std::string_view EersteTekens(std::string_view s, size_t n) {
  size_t tekens = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (tekens == n) return s.substr(0, i);
      ++tekens;
    }
  }
  return s;
}

// The nearest int, ties to even (the default rounding mode); 0 for NaN and infinity, the
// int limits beyond them.
inline int RondNaarInt(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::nearbyint(v);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace kelvaro::intern
