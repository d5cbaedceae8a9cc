// An in-memory INI file in the Windows style: "[Section]" headers, "key=value" lines,
// ";" and "#" comment lines; section and key names compared ignoring (ASCII) case;
// sections and keys kept in file order. Texts are UTF-8.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

class TIniBestand {
 public:
  static constexpr int64_t kMaxGrootte = int64_t{16} << 20;  // 16 MiB

  TIniBestand();
  ~TIniBestand();
  TIniBestand(const TIniBestand&) = delete;
  TIniBestand& operator=(const TIniBestand&) = delete;
  TIniBestand(TIniBestand&&) noexcept;
  TIniBestand& operator=(TIniBestand&&) noexcept;

  // Replaces the contents by the file's. False when the file cannot be read, is larger
  // than kMaxGrootte or cannot be parsed (the contents are then empty). geldigUtf8 tells
  // whether the bytes were valid UTF-8; when they were not and alsAnsi is true the bytes
  // are read as Windows-1252 and converted, otherwise they are taken as they are.
  bool LaadBestand(const std::string& pad, bool* geldigUtf8 = nullptr, bool alsAnsi = true);
  bool LaadTekst(std::string_view tekst, bool* geldigUtf8 = nullptr, bool alsAnsi = true);
  void Leeg();

  std::string ReadString(const std::string& sectie, const std::string& sleutel,
                         const std::string& standaard) const;
  // Decimal, or hexadecimal with "$" or "0x"; the default for anything else.
  int ReadInteger(const std::string& sectie, const std::string& sleutel, int standaard) const;
  int64_t ReadInt64(const std::string& sectie, const std::string& sleutel, int64_t standaard) const;
  // Read as an integer: not 0 is true ("1"/"0" as written by WriteBool).
  bool ReadBool(const std::string& sectie, const std::string& sleutel, bool standaard) const;
  // "." or "," as decimal mark; the default when unreadable.
  double ReadFloat(const std::string& sectie, const std::string& sleutel, double standaard) const;

  // Line breaks in names and values are written as spaces (they would break the file).
  void WriteString(const std::string& sectie, const std::string& sleutel, const std::string& waarde);
  void WriteInteger(const std::string& sectie, const std::string& sleutel, int64_t waarde);
  void WriteBool(const std::string& sectie, const std::string& sleutel, bool waarde);
  void WriteFloat(const std::string& sectie, const std::string& sleutel, double waarde);

  bool SectionExists(const std::string& sectie) const;
  bool ValueExists(const std::string& sectie, const std::string& sleutel) const;
  std::vector<std::string> ReadSections() const;                         // file order
  std::vector<std::string> ReadSection(const std::string& sectie) const;  // keys, file order
  // key=value pairs of a section, file order.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& sectie) const;
  void EraseSection(const std::string& sectie);
  void DeleteKey(const std::string& sectie, const std::string& sleutel);

  // The whole file as text: "[Section]" and "key=value" lines ending "\r\n", an empty
  // line after each section.
  std::string ToString() const;
  // Writes ToString atomically (temporary file, flush, rename). False on any error.
  bool SaveToFile(const std::string& pad) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsGeldigUtf8(std::string_view tekst);
// Windows-1252 bytes to UTF-8.
std::string Ansi1252NaarUtf8(std::string_view tekst);

}  // namespace kelvaro
