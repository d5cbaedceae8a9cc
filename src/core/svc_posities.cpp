/*
 * Converts a pair of latitude-longitude points into a whole-metre distance, and a signed degree
 * value into a text of whole degrees plus formatted minutes. GradenMinutenTekst checks the
 * caller's printf format with IsEnkeleFloatConversie before FormatMinuten passes it to snprintf,
 * so only a format with a single floating conversion reaches snprintf. Minutes that format to 60
 * or more are carried into the degrees.
 */
#include "core/svc_posities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/svc_getallen.h"
#include "core/tekst_intern.h"

namespace kelvaro {

// Flat approximation: both differences become arc minutes, the east one scaled by the cosine of
// the mean latitude, and each arc minute counts as 1852 m. Example: one degree of latitude at
// equal longitude gives 60 * 1852 = 111120.
int AfstandInMeters(const TLatLon& a, const TLatLon& b) {
  double noord = (static_cast<double>(a.PosLat) - b.PosLat) * 60.0;
  double middenRad = (static_cast<double>(a.PosLat) + b.PosLat) / 360.0 * M_PI;
  double oost = (static_cast<double>(a.PosLon) - b.PosLon) * 60.0 * std::cos(middenRad);
  return intern::RondNaarInt(std::sqrt(noord * noord + oost * oost) * 1852.0);
}

namespace {
// True when the format holds exactly one conversion %[-+ 0#]*[width][.precision]f (or
// e, g), each number at most two digits, and otherwise only text and "%%".
bool IsEnkeleFloatConversie(const std::string& f) {
  int conversies = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < f.size() && std::strchr("-+ 0#", f[j]) && f[j] != '\0') ++j;
    size_t b = j;
    while (j < f.size() && j - b < 2 && f[j] >= '0' && f[j] <= '9') ++j;
    if (j < f.size() && f[j] == '.') {
      size_t p = ++j;
      while (j < f.size() && j - p < 2 && f[j] >= '0' && f[j] <= '9') ++j;
    }
    if (j >= f.size() || !std::strchr("fFeEgG", f[j]) || f[j] == '\0') return false;
    ++conversies;
    i = j;
  }
  return conversies == 1;
}

std::string FormatMinuten(const std::string& formaat, double minuten) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, formaat.c_str(), minuten);
  if (n < 0) return "";
  return Trim(std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1)));
}
}  // namespace

std::string GradenMinutenTekst(double value, const std::string& format) {
  const std::string formaat = IsEnkeleFloatConversie(format) ? format : std::string("%.3f");
  double v = std::fabs(value);
  // Tested after fabs, so NaN and both infinities give empty text before floor or snprintf see
  // them.
  if (!std::isfinite(v)) return "";
  double graden = std::floor(v);
  double minuten = (v - graden) * 60.0;
  std::string m = FormatMinuten(formaat, minuten);
  // A value just below a whole degree can round up to "60" minutes: carry it over.
  if (std::strtod(m.c_str(), nullptr) >= 60.0) {
    graden += 1;
    m = FormatMinuten(formaat, 0.0);
  }
  char g[64];
  std::snprintf(g, sizeof g, "%.0f", graden);
  return std::string(g) + "\xC2\xB0" + " " + m;
}

}  // namespace kelvaro
