/*
 * Parses INI-style text into sections of key/value views that point into one owned text buffer,
 * and writes the sections back out as text. Ontleed strips a UTF-8 BOM, recodes invalid UTF-8 as
 * Windows-1252, stores the result in fTekst and cuts it into lines. BouwIndex then maps each
 * section name to the first section of that name. Edits never touch fTekst: new names and values
 * are copied into the fExtra deque, whose elements stay in place as it grows, so views made
 * earlier stay valid. The case-blind hash and equality must agree for the index to find a name
 * written in any case.
 */
#include "model/kvi_bestand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "core/file_utils.h"

namespace kelvaro {

namespace {

// Lowers ASCII only; every other byte passes unchanged, so UTF-8 sequences are compared byte for
// byte.
inline char Klein(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts every byte up to and including the space from both ends, which includes tabs and other
// control bytes; the unsigned cast keeps UTF-8 bytes (0x80 and up) from counting as blanks.
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Encodes a code point below 0x10000 as one to three UTF-8 bytes; the callers pass at most 0xFF or
// a kCp1252 entry. Example: 0x20AC gives E2 82 AC, and 0xE9 gives C3 A9.
void VoegUtf8Toe(std::string& uit, uint32_t cp) {
  if (cp < 0x80) {
    uit.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    uit.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    uit.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    uit.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    uit.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    uit.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1252 code points of the bytes 0x80..0x9F (undefined bytes map to the C1 control).
constexpr uint16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool TKviBestand::GelijkZonderHoofdletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Klein(a[i]) != Klein(b[i])) return false;
  return true;
}

std::string TKviBestand::KleineLetters(std::string_view tekst) {
  std::string s(tekst);
  for (char& c : s) c = Klein(c);
  return s;
}

// Lead bytes C0, C1 and F5..FF are refused at once; after decoding, the value is checked so that
// overlong three- and four-byte forms, surrogates and anything past U+10FFFF fail. Example: E2 82
// AC decodes to 0x20AC and passes, while ED A0 80 decodes to 0xD800 and fails.
bool TKviBestand::IsGeldigeUtf8(std::string_view t) {
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  const auto* e = p + t.size();
  while (p < e) {
    // Fast path over ASCII, eight bytes at a time.
    while (e - p >= 8) {
      uint64_t w;
      // memcpy reads the eight bytes without any alignment requirement, and a single AND tests all
      // eight high bits.
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= e) break;
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte must be followed by n continuation bytes, so at least n + 1 bytes must remain.
    if (e - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    p += n + 1;
  }
  return true;
}

// Bytes below 0x80 are copied as they are, 0x80..0x9F go through kCp1252, and 0xA0..0xFF keep
// their own value as the code point. The output can grow by up to two bytes per input byte; the
// reserve is only a guess.
std::string TKviBestand::Cp1252NaarUtf8(std::string_view t) {
  std::string uit;
  uit.reserve(t.size() + t.size() / 4);
  for (char ch : t) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      uit.push_back(ch);
    else if (c < 0xA0)
      VoegUtf8Toe(uit, kCp1252[c - 0x80]);
    else
      VoegUtf8Toe(uit, c);
  }
  return uit;
}

// One leading '+' is stripped because from_chars accepts '-' but not '+'; a second '+' is refused,
// so "++5" fails. from_chars fails on values outside 32 bits, and the ptr check refuses trailing
// text such as "12a". Example: " +42 " gives 42.
bool TKviBestand::LeesGeheelGetal(std::string_view s, int32_t& uit) {
  s = Trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  uit = v;
  return true;
}

bool TKviBestand::LeesDecimaalGetal(std::string_view s, double& uit) {
  s = Trim(s);
  // The text is copied into a local buffer so that ',' can become '.', the only decimal mark
  // from_chars reads; the 64-byte cap keeps the copy inside buf. Example: "3,25" is read as 3.25.
  if (s.empty() || s.size() > 64) return false;
  char buf[65];
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == ',') c = '.';
    // Only plain decimal notation with an optional exponent: no "inf", "nan" or hex.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    buf[n++] = c;
  }
  const char* b = buf;
  if (*b == '+') ++b;
  double v = 0;
  const auto r = std::from_chars(b, buf + n, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v)) return false;
  uit = v;
  return true;
}

// FNV-1a over the lowered bytes: names that GelijkZonderHoofdletters calls equal get the same
// hash, which the index needs in order to find "Station" when asked for "STATION".
std::size_t TKviBestand::HashZonderHoofdletters::operator()(std::string_view s) const noexcept {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : s) {
    h ^= static_cast<unsigned char>(Klein(c));
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h);
}

// Drops every stored view together with the text and extra strings they point into; fTeVeelSecties
// is reset so that the next parse reports on its own.
void TKviBestand::Wis() {
  fTeVeelSecties = false;
  fIndex.clear();
  fSecties.clear();
  fExtra.clear();
  fTekst.clear();
}

// A deque keeps its existing elements in place on emplace_back, so views it returned earlier stay
// valid.
std::string_view TKviBestand::Bewaar(std::string_view tekst) {
  fExtra.emplace_back(tekst);
  return fExtra.back();
}

// maxGrootte is clamped to INT64_MAX to fit the reader's signed limit. A file containing a NUL
// byte is treated as binary and is not parsed; Wis has already emptied the document.
TKviBestand::TLeesResultaat TKviBestand::LeesBestand(const std::string& pad, std::size_t maxGrootte) {
  Wis();
  std::string inhoud;
  const int64_t max = maxGrootte > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(maxGrootte);
  switch (LeesBestandMetReden(pad, inhoud, max)) {
    case TBestandGelezen::Gelezen: break;
    case TBestandGelezen::Ontbreekt: return TLeesResultaat::Ontbreekt;
    case TBestandGelezen::TeGroot: return TLeesResultaat::TeGroot;
    case TBestandGelezen::LeesFout: return TLeesResultaat::LeesFout;
  }
  if (std::memchr(inhoud.data(), '\0', inhoud.size()) != nullptr) return TLeesResultaat::GeenTekst;
  const bool utf8 = Ontleed(std::move(inhoud));
  // Ontleed empties the document before it sets this flag, so a TeGroot result keeps nothing.
  if (fTeVeelSecties) return TLeesResultaat::TeGroot;
  return utf8 ? TLeesResultaat::Gelezen : TLeesResultaat::Herkodeerd;
}

bool TKviBestand::LeesTekst(std::string_view invoer) { return Ontleed(std::string(invoer)); }

// The text is taken by value so that valid UTF-8 without a BOM can be moved into fTekst without a
// copy; every view made below points into fTekst.
bool TKviBestand::Ontleed(std::string invoer) {
  Wis();
  std::size_t begin = 0;
  if (invoer.size() >= 3 && std::string_view(invoer).substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
  const bool utf8 = IsGeldigeUtf8(std::string_view(invoer).substr(begin));
  // One invalid sequence anywhere makes the whole text count as Windows-1252, so any valid UTF-8
  // elsewhere in it is recoded as well.
  if (!utf8)
    fTekst = Cp1252NaarUtf8(std::string_view(invoer).substr(begin));
  else if (begin == 0)
    fTekst = std::move(invoer);
  else
    fTekst = invoer.substr(begin);
  const std::string_view tekst = fTekst;
  Sectie* huidig = nullptr;
  std::size_t pos = 0;
  const std::size_t n = tekst.size();
  while (pos < n) {
    std::size_t eind = pos;
    while (eind < n && tekst[eind] != '\n' && tekst[eind] != '\r') ++eind;
    const std::string_view regel = Trim(tekst.substr(pos, eind - pos));
    pos = eind;
    if (pos < n && tekst[pos] == '\r') ++pos;
    if (pos < n && tekst[pos] == '\n') ++pos;
    if (regel.empty() || regel[0] == ';') continue;
    // A header is a whole trimmed line in brackets, and the name inside is trimmed again, so "[
    // Haven ]" gives "Haven".
    if (regel.front() == '[' && regel.back() == ']' && regel.size() >= 2) {
      // The check runs before the push, so the section after kMaxSecties clears the document and
      // stops the parse.
      if (fSecties.size() >= kMaxSecties) {
        Wis();
        fTeVeelSecties = true;
        return utf8;
      }
      fSecties.push_back(Sectie{Trim(regel.substr(1, regel.size() - 2)), {}});
      huidig = &fSecties.back();
      continue;
    }
    // Key lines before the first section and lines without '=' are dropped, along with comments,
    // so NaarTekst does not reproduce them.
    if (!huidig) continue;
    const std::size_t is = regel.find('=');
    if (is == std::string_view::npos) continue;
    if (huidig->Sleutels.empty()) huidig->Sleutels.reserve(8);
    // The line is split at the first '=', so a value may itself contain '=': "Pad = a=b" gives key
    // "Pad" and value "a=b".
    huidig->Sleutels.push_back(Sleutel{Trim(regel.substr(0, is)), Trim(regel.substr(is + 1))});
  }
  BouwIndex();
  return utf8;
}

// emplace leaves an existing entry in place, so when two section names differ only in case, the
// first section is the one found.
void TKviBestand::BouwIndex() {
  fIndex.clear();
  fIndex.reserve(fSecties.size());
  for (std::size_t i = 0; i < fSecties.size(); ++i) fIndex.emplace(fSecties[i].Naam, i);
}

std::string TKviBestand::NaarTekst() const {
  std::string uit;
  for (const Sectie& s : fSecties) {
    uit += '[';
    uit += s.Naam;
    uit += "]\r\n";
    for (const Sleutel& k : s.Sleutels) {
      uit += k.Naam;
      uit += '=';
      uit += k.Waarde;
      uit += "\r\n";
    }
    uit += "\r\n";
  }
  return uit;
}

const TKviBestand::Sectie* TKviBestand::ZoekSectie(std::string_view naam) const {
  const auto it = fIndex.find(naam);
  return it == fIndex.end() ? nullptr : &fSecties[it->second];
}

// Linear scan in key order; the first matching key wins. The pointer addresses the view inside the
// section's key vector, so it lasts only until a key is added to that section.
const std::string_view* TKviBestand::Waarde(const Sectie& sectie, std::string_view sleutel) {
  for (const Sleutel& k : sectie.Sleutels)
    if (GelijkZonderHoofdletters(k.Naam, sleutel)) return &k.Waarde;
  return nullptr;
}

const std::string_view* TKviBestand::Waarde(std::string_view sectie, std::string_view sleutel) const {
  const Sectie* s = ZoekSectie(sectie);
  return s ? Waarde(*s, sleutel) : nullptr;
}

std::string TKviBestand::LeesString(std::string_view sectie, std::string_view sleutel, std::string_view standaard) const {
  const std::string_view* w = Waarde(sectie, sleutel);
  return std::string(w ? *w : standaard);
}

int32_t TKviBestand::LeesInteger(std::string_view sectie, std::string_view sleutel, int32_t standaard) const {
  const std::string_view* w = Waarde(sectie, sleutel);
  int32_t v = standaard;
  // LeesGeheelGetal writes v only on success, so any unreadable text falls back to the default.
  if (w && LeesGeheelGetal(*w, v)) return v;
  return standaard;
}

bool TKviBestand::LeesBool(std::string_view sectie, std::string_view sleutel, bool standaard) const {
  return LeesInteger(sectie, sleutel, standaard ? 1 : 0) != 0;
}

void TKviBestand::SchrijfString(std::string_view sectie, std::string_view sleutel, std::string_view waarde) {
  Sectie* s = const_cast<Sectie*>(ZoekSectie(sectie));
  if (!s) {
    fSecties.push_back(Sectie{Bewaar(sectie), {}});
    // BouwIndex rebuilds the whole map, which also enters the new section's name.
    BouwIndex();  // the section vector may have moved
    s = &fSecties.back();
  }
  for (Sleutel& k : s->Sleutels)
    if (GelijkZonderHoofdletters(k.Naam, sleutel)) {
      // New storage is taken only when the value actually changes, so writing the same value again
      // does not grow fExtra.
      if (k.Waarde != waarde) k.Waarde = Bewaar(waarde);
      return;
    }
  s->Sleutels.push_back(Sleutel{Bewaar(sleutel), Bewaar(waarde)});
}

void TKviBestand::SchrijfInteger(std::string_view sectie, std::string_view sleutel, int32_t waarde) {
  SchrijfString(sectie, sleutel, std::to_string(waarde));
}

// Lookups use the first section of a name, but this removes every section that matches it in any
// case. Walking backwards keeps the indices of sections not yet visited valid while erasing, and
// the index is rebuilt because later positions shift.
void TKviBestand::WisSectie(std::string_view sectie) {
  bool gewist = false;
  for (std::size_t i = fSecties.size(); i-- > 0;)
    if (GelijkZonderHoofdletters(fSecties[i].Naam, sectie)) {
      fSecties.erase(fSecties.begin() + static_cast<std::ptrdiff_t>(i));
      gewist = true;
    }
  if (gewist) BouwIndex();
}

}  // namespace kelvaro
