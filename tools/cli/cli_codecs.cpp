// The output codecs: times, numbers and texts as text, JSON and iCalendar; and the ISO 8601
// reader of the command line's times.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

// Rounds the instant to the minute before formatting it as UTC.
std::string IsoUtc(TDateTime t) { return UtcIsoTekst(OpMinuut(t)); }

std::string IsoLokaal(TDateTime utc) {
  utc = OpMinuut(utc);
  const int off = LokaleOffsetMinuten(utc);
  const TDateTime lok = utc + off * kMinuut;
  char buf[16];
  // The offset is printed with its sign and as hours and minutes. For example, 60 gives "+01:00"
  // and -90 gives "-01:30", because abs(-90) is 90, 90/60 is 1 and 90%60 is 30.
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60);
  return FormatDatumTijd("yyyy-mm-dd", lok) + "T" + FormatDatumTijd("hh:nn", lok) + buf;
}

std::string LokaleTekst(TDateTime utc) { return FormatDatumTijd("dd-mm-yyyy hh:nn", LokaalOpMinuut(utc)); }

// These are fixed machine-readable names, independent of the language; any other object type gives
// an empty string.
const char* SoortNaam(TKvObjectType s) {
  switch (s) {
    case otStation: return "station";
    case otSublocatie: return "sublocatie";
    case otOndiepte: return "ondiepte";
    case otBrug: return "brug";
    default: return "";
  }
}

std::string SoortTekst(TKvObjectType s) {
  switch (s) {
    case otStation: return KiesTekst("getijstation", "tide station", "Gezeitenstation");
    case otSublocatie: return KiesTekst("afgeleide locatie", "derived location", "abgeleiteter Ort");
    case otOndiepte: return KiesTekst("ondiepte", "shallow", "Untiefe");
    // The literal is split after the hex escape so that the letter that follows is not read as
    // more hex digits of that escape.
    case otBrug: return KiesTekst("brug", "bridge", "Br\xC3\xBC""cke");
    default: return "";
  }
}

std::string JsonGetal(double v) {
  // JSON has no NaN or infinity, so non-finite values become null. Finite values keep 7
  // significant digits, so 3.14159265 becomes "3.141593".
  if (!std::isfinite(v)) return "null";
  std::ostringstream s;
  s << std::setprecision(7) << v;
  return s.str();
}

std::string JsonNiveau(int v) { return v == kOnbekendNiveau ? "null" : std::to_string(v); }
std::string TekstNiveau(int v) { return v == kOnbekendNiveau ? "--" : std::to_string(v); }

std::string JsonCm(int32_t v) { return v == kNietOpgegeven ? "null" : std::to_string(v); }
std::string TekstCm(int32_t v) { return v == kNietOpgegeven ? "--" : std::to_string(v); }

// Only ASCII letters are changed. Bytes of 0x80 and above pass through untouched, so UTF-8 text
// stays valid.
std::string Kleine(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Gives the compact UTC form with a trailing Z, such as "20270101T000000Z". The caller must pass a
// UTC value.
std::string IcalTijd(TDateTime t) { return FormatDatumTijd("yyyymmdd", t) + "T" + FormatDatumTijd("hhnnss", t) + "Z"; }

bool LeesIsoTijd(const std::string& s, TDateTime& utc) {
  auto cijfers = [&](std::size_t p, std::size_t n, int& v) {
    if (p + n > s.size()) return false;
    v = 0;
    for (std::size_t i = p; i < p + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  int j, m, d, u = 0, mi = 0, se = 0;
  // Short-circuiting means the size check runs before s[4] and s[7] are read. TryEncodeDate then
  // rejects dates that do not exist, such as the 30th of February.
  if (!cijfers(0, 4, j) || s.size() < 10 || s[4] != '-' || !cijfers(5, 2, m) || s[7] != '-' || !cijfers(8, 2, d))
    return false;
  TDateTime datum;
  if (!TryEncodeDate(j, m, d, datum)) return false;
  std::size_t p = 10;
  if (p == s.size()) {
    utc = LokaalNaarUtc(datum);
    return true;
  }
  if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') return false;
  // The p + 3 >= size test keeps s[p + 3] in range, because the hour check only proved that the
  // string reaches p + 3.
  if (!cijfers(p + 1, 2, u) || p + 3 >= s.size() || s[p + 3] != ':' || !cijfers(p + 4, 2, mi)) return false;
  p += 6;
  if (p < s.size() && s[p] == ':') {
    if (!cijfers(p + 1, 2, se)) return false;
    p += 3;
  }
  // 24:00 and leap seconds such as :60 are refused.
  if (u > 23 || mi > 59 || se > 59) return false;
  const TDateTime t = datum + EncodeTime(u, mi, se);
  if (p == s.size()) {
    utc = LokaalNaarUtc(t);
    return true;
  }
  // Z is accepted only as the last character, so "…Zx" falls through and fails the sign test
  // below.
  if ((s[p] == 'Z' || s[p] == 'z') && p + 1 == s.size()) {
    utc = t;
    return true;
  }
  if (s[p] != '+' && s[p] != '-') return false;
  const int teken = s[p] == '-' ? -1 : 1;
  int oh = 0, om = 0;
  if (!cijfers(p + 1, 2, oh)) return false;
  std::size_t q = p + 3;
  // The colon in the offset is optional, and so are its minutes. "+01", "+0100" and "+01:00" all
  // give oh = 1 and om = 0.
  if (q < s.size() && s[q] == ':') ++q;
  if (q < s.size()) {
    if (!cijfers(q, 2, om) || q + 2 != s.size()) return false;
  }
  if (oh > 18 || om > 59) return false;
  // The offset is subtracted to reach UTC. For "2027-01-01T01:00+01:00", t is 01:00 and teken is
  // 1, so utc = 01:00 - 60 min = 00:00Z. A "-05:30" offset adds 330 minutes.
  utc = t - teken * (oh * 60 + om) * kMinuut;
  return true;
}

std::string JsonTekst(const std::string& s) {
  std::string uit = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': uit += "\\\""; break;
        case '\\': uit += "\\\\"; break;
        case '\n': uit += "\\n"; break;
        case '\r': uit += "\\r"; break;
        case '\t': uit += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            uit += buf;
          } else {
            uit += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // Copy a valid UTF-8 sequence, replace anything else.
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    bool goed = n > 0 && i + n <= s.size() && c <= 0xF4;
    // The lead byte keeps its 7 - n low bits (masks 0x1F, 0x0F and 0x07). For bytes C3 A9 this
    // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    uint32_t cp = n ? (c & (0x7F >> n)) : 0;
    for (std::size_t k = 1; goed && k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      goed = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong three- and four-byte forms, UTF-16 surrogates and code points above 0x10FFFF are
    // refused, even when their byte pattern is well formed.
    if (goed && ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
      goed = false;
    if (goed) {
      uit.append(s, i, n);
      i += n;
    } else {
      uit += "\xEF\xBF\xBD";
      // Only one byte is skipped, so the next byte is looked at again. A lead byte E2 cut off
      // after 82 at the end of the string gives two replacement characters.
      ++i;
    }
  }
  return uit + "\"";
}

std::string IcalTekst(const std::string& s) {
  std::string uit;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\' || c == ';' || c == ',') {
      uit += '\\';
      uit += c;
    } else if (c == '\r') {
      // A CRLF pair becomes a single \n, and so does a lone CR. Other control characters become a
      // space, because a text value cannot hold them.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      uit += "\\n";
    } else if (c == '\n') {
      uit += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      uit += ' ';
    } else {
      uit += c;
    }
  }
  return uit;
}

std::string IcalRegel(const std::string& regel) {
  std::string uit;
  std::size_t lengte = 0;  // octets on the current physical line
  for (std::size_t i = 0; i < regel.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(regel[i]);
    // A lead byte takes up to three following continuation bytes with it, so the sequence is never
    // split. A stray continuation byte is counted on its own.
    if (c >= 0xC0) {
      while (i + n < regel.size() && (static_cast<unsigned char>(regel[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
    }
    if (lengte + n > 75) {
      uit += "\r\n ";
      // The fold's leading space is an octet of the new physical line. With 80 ASCII octets, the
      // first line holds 75 and the second holds " " plus 5, which is 6.
      lengte = 1;
    }
    uit.append(regel, i, n);
    lengte += n;
    i += n;
  }
  return uit + "\r\n";
}

}  // namespace kelvaro::cli
