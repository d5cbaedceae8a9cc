// The message catalogue Kelvaro.kms: one text per message group, code and language.
#pragma once
#include <string>
#include <vector>

namespace kelvaro::publish {

struct TMeldingTekst {
  int Groep = 0;
  int Code = 0;
  const char* NL = "";
  const char* EN = "";
  const char* DE = "";
};

// Every message the program shows, in group and code order.
const std::vector<TMeldingTekst>& MeldingenCatalogus();

// The whole catalogue file as UTF-8 INI text: sections "[MsgGroup=<group>-<NL|EN|DE>]",
// keys the message codes. "%0" stands for the product name, "%s" for the message's texts in
// order, "//" for a line break.
std::string MaakMeldingenBestand();

}  // namespace kelvaro::publish
