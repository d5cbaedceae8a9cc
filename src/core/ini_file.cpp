/*
 * Keeps an INI document in memory on top of SimpleIni's CSimpleIniA, hidden behind a pimpl.
 * Loading caps the size, checks UTF-8 and optionally converts Windows-1252 bytes before SimpleIni
 * parses the text. Reads parse integers, booleans and floats with this file's own rules and fall
 * back to the caller's default. Writes turn line breaks into spaces and keep the existing spelling
 * of a key. Listing picks the first of duplicate keys and restores file order. ToString builds the
 * text, and SaveToFile passes it to SchrijfBestandAtomisch.
 */
#include "core/ini_file.h"

// Bytes are taken as they are (UTF-8 is checked here before loading).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the templates are instantiated here, header-only
#include <SimpleIni.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/file_utils.h"

namespace kelvaro {

namespace {

// Line breaks would end the line and start a new key or section: write them as spaces.
std::string ZonderRegeleinden(std::string_view s) {
  std::string uit(s);
  for (char& c : uit)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return uit;
}

std::string TrimSpaties(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Accepts an optional sign, then "$" or "0x" for hexadecimal, then digits only: "-$FF" gives -255,
// while "12abc" or a lone "$" fails. The sign is read apart because from_chars into an unsigned
// value rejects it.
bool LeesGeheel(std::string_view s, int64_t& uit) {
  std::string t = TrimSpaties(s);
  if (t.empty()) return false;
  size_t i = 0;
  bool negatief = false;
  if (t[0] == '+' || t[0] == '-') {
    negatief = t[0] == '-';
    i = 1;
  }
  int grondtal = 10;
  if (i < t.size() && t[i] == '$') {
    grondtal = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    grondtal = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  const char* eind = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data() + i, eind, v, grondtal);
  if (ec != std::errc() || ptr != eind) return false;
  if (negatief) {
    // The negative range reaches one further than the positive: "-9223372036854775808" gives v =
    // max + 1, and 0 - v wraps to the int64 minimum.
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
    uit = static_cast<int64_t>(0 - v);
  } else {
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    uit = static_cast<int64_t>(v);
  }
  return true;
}

}  // namespace

struct TIniBestand::Impl {
  // Case-insensitive sections and keys; duplicate keys are kept so that the first one
  // in the file is the one read, as Windows does.
  CSimpleIniA ini{true, true, false};
};

TIniBestand::TIniBestand() : d(std::make_unique<Impl>()) {}
TIniBestand::~TIniBestand() = default;
TIniBestand::TIniBestand(TIniBestand&&) noexcept = default;
TIniBestand& TIniBestand::operator=(TIniBestand&&) noexcept = default;

void TIniBestand::Leeg() { d->ini.Reset(); }

bool TIniBestand::LaadBestand(const std::string& pad, bool* geldigUtf8, bool alsAnsi) {
  // Cleared first so that a failed read leaves the contents empty, as LaadTekst also ensures.
  Leeg();
  if (geldigUtf8) *geldigUtf8 = true;
  std::string inhoud;
  if (!LeesBestand(pad, inhoud, kMaxGrootte)) return false;
  return LaadTekst(inhoud, geldigUtf8, alsAnsi);
}

bool TIniBestand::LaadTekst(std::string_view tekst, bool* geldigUtf8, bool alsAnsi) {
  // Reset at the start and again on a parse error, so a failure never leaves a half-loaded
  // document.
  Leeg();
  if (geldigUtf8) *geldigUtf8 = true;
  if (static_cast<int64_t>(tekst.size()) > kMaxGrootte) return false;
  bool utf8 = IsGeldigUtf8(tekst);
  if (geldigUtf8) *geldigUtf8 = utf8;
  std::string omgezet;
  // Text that is not UTF-8 and not converted is passed on byte for byte, which SI_NO_CONVERSION
  // allows.
  if (!utf8 && alsAnsi) {
    omgezet = Ansi1252NaarUtf8(tekst);
    tekst = omgezet;
  }
  // An empty text is a valid, empty document and is not passed to the parser.
  if (tekst.empty()) return true;
  SI_Error rc = d->ini.LoadData(tekst.data(), tekst.size());
  if (rc < 0) {
    Leeg();
    return false;
  }
  return true;
}

std::string TIniBestand::ReadString(const std::string& sectie, const std::string& sleutel,
                                    const std::string& standaard) const {
  const char* v = d->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr);
  return v ? std::string(v) : standaard;
}

int64_t TIniBestand::ReadInt64(const std::string& sectie, const std::string& sleutel,
                               int64_t standaard) const {
  const char* v = d->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr);
  int64_t uit;
  if (!v || !LeesGeheel(v, uit)) return standaard;
  return uit;
}

int TIniBestand::ReadInteger(const std::string& sectie, const std::string& sleutel,
                             int standaard) const {
  int64_t v = ReadInt64(sectie, sleutel, standaard);
  // A value out of int range gives the default rather than a clipped number: "3000000000" gives
  // standaard.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return standaard;
  return static_cast<int>(v);
}

bool TIniBestand::ReadBool(const std::string& sectie, const std::string& sleutel,
                           bool standaard) const {
  // Any nonzero integer is true ("2" or "$10"); text such as "yes" does not parse and gives the
  // default.
  return ReadInt64(sectie, sleutel, standaard ? 1 : 0) != 0;
}

double TIniBestand::ReadFloat(const std::string& sectie, const std::string& sleutel,
                              double standaard) const {
  const char* v = d->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr);
  if (!v) return standaard;
  std::string t = TrimSpaties(v);
  // Both decimal marks are accepted, so "1,5" reads as 1.5; there is no thousands separator.
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return standaard;
  // from_chars does not accept a leading "+", so it is skipped. A "-" straight after it ("+-3") is
  // refused here because from_chars would accept it.
  size_t b = (t[0] == '+') ? 1 : 0;
  if (b < t.size() && b == 1 && t[b] == '-') return standaard;
  double uit = 0;
  const char* eind = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data() + b, eind, uit);
  // from_chars also reads "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || ptr != eind || !std::isfinite(uit)) return standaard;
  return uit;
}

void TIniBestand::WriteString(const std::string& sectie, const std::string& sleutel,
                              const std::string& waarde) {
  std::string s = ZonderRegeleinden(sectie), k = ZonderRegeleinden(sleutel),
              w = ZonderRegeleinden(waarde);
  // An existing key keeps its own spelling.
  if (const CSimpleIniA::TKeyVal* sec = d->ini.GetSection(s.c_str())) {
    auto it = sec->find(CSimpleIniA::Entry(k.c_str()));
    // Section and key names compare case-blind, so writing "Breedte" over a stored "breedte"
    // updates it under the stored spelling.
    if (it != sec->end() && it->first.pItem) k = it->first.pItem;
  }
  // The last argument asks SimpleIni to replace an existing value rather than add a further entry,
  // which it would otherwise do because duplicate keys are enabled.
  d->ini.SetValue(s.c_str(), k.c_str(), w.c_str(), nullptr, true);
}

void TIniBestand::WriteInteger(const std::string& sectie, const std::string& sleutel, int64_t waarde) {
  WriteString(sectie, sleutel, std::to_string(waarde));
}

void TIniBestand::WriteBool(const std::string& sectie, const std::string& sleutel, bool waarde) {
  WriteString(sectie, sleutel, waarde ? "1" : "0");
}

void TIniBestand::WriteFloat(const std::string& sectie, const std::string& sleutel, double waarde) {
  char buf[64];
  // %.15g gives up to 15 significant digits, so 0.1 is written as "0.1" and not with binary noise.
  std::snprintf(buf, sizeof buf, "%.15g", waarde);
  WriteString(sectie, sleutel, buf);
}

bool TIniBestand::SectionExists(const std::string& sectie) const {
  return d->ini.GetSection(sectie.c_str()) != nullptr;
}

bool TIniBestand::ValueExists(const std::string& sectie, const std::string& sleutel) const {
  return d->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniBestand::ReadSections() const {
  CSimpleIniA::TNamesDepend namen;
  d->ini.GetAllSections(namen);
  // GetAllSections does not return file order; sorting on the load order restores it.
  namen.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> uit;
  for (const auto& n : namen) uit.emplace_back(n.pItem);
  return uit;
}

std::vector<std::string> TIniBestand::ReadSection(const std::string& sectie) const {
  std::vector<std::string> uit;
  for (auto& kv : ReadSectionValues(sectie)) uit.push_back(std::move(kv.first));
  return uit;
}

std::vector<std::pair<std::string, std::string>> TIniBestand::ReadSectionValues(
    const std::string& sectie) const {
  std::vector<std::pair<std::string, std::string>> uit;
  const CSimpleIniA::TKeyVal* sec = d->ini.GetSection(sectie.c_str());
  if (!sec) return uit;
  // The first of equal keys (load order) wins.
  std::vector<std::pair<int, std::pair<const char*, const char*>>> regels;
  const char* vorige = nullptr;
  int vorigeOrde = 0;
  // The section map is sorted case-blind, so duplicate keys are adjacent. Of each run the entry
  // with the lowest nOrder is kept: "A" at order 3 and "a" at order 7 keep "A".
  for (auto it = sec->begin(); it != sec->end(); ++it) {
    bool zelfde = vorige && CSimpleIniA::Entry::KeyOrder()(CSimpleIniA::Entry(vorige), it->first) == false &&
                  CSimpleIniA::Entry::KeyOrder()(it->first, CSimpleIniA::Entry(vorige)) == false;
    if (zelfde) {
      if (it->first.nOrder < vorigeOrde) {
        regels.back() = {it->first.nOrder, {it->first.pItem, it->second}};
        vorigeOrde = it->first.nOrder;
      }
      continue;
    }
    regels.push_back({it->first.nOrder, {it->first.pItem, it->second}});
    vorige = it->first.pItem;
    vorigeOrde = it->first.nOrder;
  }
  // The section map is in key order; sorting on nOrder puts the kept entries back in file order.
  std::sort(regels.begin(), regels.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // A key with no value gives an empty string.
  for (const auto& r : regels) uit.emplace_back(r.second.first, r.second.second ? r.second.second : "");
  return uit;
}

void TIniBestand::EraseSection(const std::string& sectie) { d->ini.Delete(sectie.c_str(), nullptr); }

void TIniBestand::DeleteKey(const std::string& sectie, const std::string& sleutel) {
  d->ini.Delete(sectie.c_str(), sleutel.c_str(), false);
}

// Built from ReadSections and ReadSectionValues, so only the first of duplicate keys is written
// and SimpleIni's comments do not appear.
std::string TIniBestand::ToString() const {
  std::string uit;
  for (const auto& sectie : ReadSections()) {
    uit += "[" + sectie + "]\r\n";
    for (const auto& [k, v] : ReadSectionValues(sectie)) uit += k + "=" + v + "\r\n";
    uit += "\r\n";
  }
  return uit;
}

bool TIniBestand::SaveToFile(const std::string& pad) const {
  return SchrijfBestandAtomisch(pad, ToString());
}

// The lead byte sets the length (110xxxxx two, 1110xxxx three, 11110xxx four), and each following
// byte must be 10xxxxxx. The decoded code point must need that length and be a scalar value: C0 80
// decodes to 0 in two bytes and is rejected as overlong.
bool IsGeldigUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// Bytes below 0x80 stay as they are, 0xA0 to 0xFF become the code point of the same number, and
// 0x80 to 0x9F go through the table. Every result is at most U+FFFF, so three UTF-8 bytes are
// enough: 0xE9 gives 0xC3 0xA9.
std::string Ansi1252NaarUtf8(std::string_view tekst) {
  // 0x80-0x9F of Windows-1252; 0 where the code page has no character (kept as U+FFFD).
  static const uint16_t kHoog[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string uit;
  // Reserves a quarter extra for bytes that grow to several UTF-8 bytes; the string still grows if
  // more are needed.
  uit.reserve(tekst.size() + tekst.size() / 4);
  for (unsigned char c : tekst) {
    uint32_t cp = c;
    if (c >= 0x80 && c < 0xA0) cp = kHoog[c - 0x80] ? kHoog[c - 0x80] : 0xFFFD;
    if (cp < 0x80) {
      uit += static_cast<char>(cp);
    } else if (cp < 0x800) {
      uit += static_cast<char>(0xC0 | (cp >> 6));
      uit += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      uit += static_cast<char>(0xE0 | (cp >> 12));
      uit += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      uit += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return uit;
}

}  // namespace kelvaro
