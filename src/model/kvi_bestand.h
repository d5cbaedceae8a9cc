// The ".kvi" text files of the model (catalogues, the user's soundings): INI text kept in
// memory in file order. Section and key names are matched without regard to (ASCII) case;
// of two sections or keys with the same name the first one counts. Lines are trimmed, lines
// starting with ";" are comments, lines before the first section are ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvaro {

// Names and values are views into text the document owns: they stay valid until the
// document is read again, emptied or destroyed (a changed value gets new storage; the old
// view stays valid too).
class TKviBestand {
 public:
  struct Sleutel {
    std::string_view Naam;
    std::string_view Waarde;
  };
  struct Sectie {
    std::string_view Naam;
    std::vector<Sleutel> Sleutels;
  };

  // Hash and equality of names without regard to (ASCII) case, for maps of views.
  struct HashZonderHoofdletters {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
  };
  struct GelijkZonderHoofdlettersFn {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return GelijkZonderHoofdletters(a, b); }
  };

  TKviBestand() = default;
  TKviBestand(const TKviBestand&) = delete;
  TKviBestand& operator=(const TKviBestand&) = delete;

  // Outcome of LeesBestand.
  enum class TLeesResultaat {
    Gelezen,       // valid UTF-8, parsed
    Herkodeerd,    // not valid UTF-8: read as Windows-1252 and parsed
    Ontbreekt,     // no such file
    LeesFout,      // exists but could not be read (a directory, no permission, I/O error)
    TeGroot,       // larger than the limit, or more than kMaxSecties sections: nothing kept
    GeenTekst,     // holds NUL bytes (binary data): nothing parsed
  };

  static constexpr std::size_t kStandaardMaxGrootte = 32u * 1024u * 1024u;
  // More sections than this make a file unusable (TeGroot): each costs memory far beyond
  // its few bytes of text.
  static constexpr std::size_t kMaxSecties = 100000;

  // Reads and parses a file; the document is emptied first. When the result is not
  // Gelezen/Herkodeerd the document stays empty.
  TLeesResultaat LeesBestand(const std::string& pad, std::size_t maxGrootte = kStandaardMaxGrootte);

  // Parses text (bytes as in a file: a UTF-8 BOM is skipped, invalid UTF-8 is taken as
  // Windows-1252). Returns false when the text held invalid UTF-8 (it was recoded). A text
  // of more than kMaxSecties sections leaves the document empty.
  bool LeesTekst(std::string_view tekst);

  // The text of the document ("[Sectie]" lines, "Naam=Waarde" lines, a blank line after
  // every section), in UTF-8 with "\r\n" line ends.
  std::string NaarTekst() const;

  void Wis();

  const std::vector<Sectie>& Secties() const { return fSecties; }
  const Sectie* ZoekSectie(std::string_view naam) const;
  bool SectieBestaat(std::string_view naam) const { return ZoekSectie(naam) != nullptr; }

  // The value of a key; nullptr when the section or the key does not exist.
  const std::string_view* Waarde(std::string_view sectie, std::string_view sleutel) const;
  static const std::string_view* Waarde(const Sectie& sectie, std::string_view sleutel);

  std::string LeesString(std::string_view sectie, std::string_view sleutel, std::string_view standaard) const;
  // A whole number in text (optional sign, decimal digits, fits in 32 bits); otherwise the default.
  int32_t LeesInteger(std::string_view sectie, std::string_view sleutel, int32_t standaard) const;
  // LeesInteger(..., standaard ? 1 : 0) != 0.
  bool LeesBool(std::string_view sectie, std::string_view sleutel, bool standaard) const;

  // Changes. A new section or key is added at the end; an existing key keeps its place.
  void SchrijfString(std::string_view sectie, std::string_view sleutel, std::string_view waarde);
  void SchrijfInteger(std::string_view sectie, std::string_view sleutel, int32_t waarde);
  void WisSectie(std::string_view sectie);

  // Helpers shared by the readers of these files.
  static bool IsGeldigeUtf8(std::string_view tekst);
  static std::string Cp1252NaarUtf8(std::string_view tekst);
  // Whole number as LeesInteger reads it.
  static bool LeesGeheelGetal(std::string_view tekst, int32_t& uit);
  // Decimal number with "," or "." as decimal mark; false for an empty, unreadable or
  // non-finite text.
  static bool LeesDecimaalGetal(std::string_view tekst, double& uit);
  static bool GelijkZonderHoofdletters(std::string_view a, std::string_view b);
  static std::string KleineLetters(std::string_view tekst);

 private:
  bool Ontleed(std::string tekst);
  void BouwIndex();
  std::string_view Bewaar(std::string_view tekst);
  bool fTeVeelSecties = false;      // the last parse stopped at kMaxSecties
  std::string fTekst;               // the text read
  std::deque<std::string> fExtra;   // names and values written since
  std::vector<Sectie> fSecties;
  // name (any case) -> first section of that name
  std::unordered_map<std::string_view, std::size_t, HashZonderHoofdletters, GelijkZonderHoofdlettersFn> fIndex;
};

}  // namespace kelvaro
