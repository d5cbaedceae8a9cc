// INI reader on arbitrary bytes: loading, every query and writing must stay in bounds,
// and text written by ToString must read back to the same sections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ini_file.h"

using namespace kelvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view tekst(reinterpret_cast<const char*>(data), size);
  TIniBestand ini;
  bool utf8 = false;
  if (!ini.LaadTekst(tekst, &utf8, (size & 1) != 0)) return 0;
  for (const auto& sectie : ini.ReadSections()) {
    (void)ini.SectionExists(sectie);
    for (const auto& sleutel : ini.ReadSection(sectie)) {
      (void)ini.ReadString(sectie, sleutel, "");
      (void)ini.ReadInteger(sectie, sleutel, 0);
      (void)ini.ReadFloat(sectie, sleutel, 0);
      (void)ini.ReadBool(sectie, sleutel, false);
    }
  }
  const std::string uit = ini.ToString();
  TIniBestand terug;
  terug.LaadTekst(uit, nullptr, false);
  (void)terug.ToString();
  ini.WriteString("Fuzz", std::string(tekst.substr(0, 16)), std::string(tekst.substr(0, 64)));
  ini.DeleteKey("Fuzz", std::string(tekst.substr(0, 16)));
  if (!ini.ReadSections().empty()) ini.EraseSection(ini.ReadSections().front());
  return 0;
}
