// Signed info files for tests: the list of a served folder, signed with the demo key.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sync/svc_Ondertekening.h"

namespace kelvaro::test {

inline std::string DemoGeheimeSleutel() {
  std::ifstream in(KELVARO_DEMO_KEY, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `info` (an info text without [FileDates]) with a [FileDates] section listing the size and
// SHA-256 of every plain file directly in `map` (no dates), signed with the demo key. Names the
// info file must list but the folder does not hold are listed as empty files.
inline std::string OndertekendeInfo(const std::string& info, const std::string& map) {
  std::string tekst = info;
  if (!tekst.empty() && tekst.back() != '\n') tekst += '\n';
  tekst += "[FileDates]\n";
  for (const auto& naam : VerplichteLijstNamen())
    if (!std::filesystem::is_regular_file(map + "/" + naam))
      tekst += naam + ".size=0\n" + naam + ".sha256=" + Sha256VanTekst("") + "\n";
  for (const auto& e : std::filesystem::directory_iterator(map))
    if (e.is_regular_file()) tekst += LijstRegels(e.path().filename().string(), "", e.path().string());
  std::string fout;
  return OndertekenInfoTekst(tekst, DemoGeheimeSleutel(), fout);
}

}  // namespace kelvaro::test
