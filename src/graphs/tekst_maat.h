// Text widths for layout rules that depend on them (legend, bar texts). The program
// measures with the painter's font metrics (src/render); tests use the fixed-width
// measure below, so layouts do not depend on the fonts of the machine.
#pragma once
#include <string>

namespace kelvaro {

class ITekstMaat {
 public:
  virtual ~ITekstMaat() = default;
  // Width in pixels of a one-line text (UTF-8) at a font size.
  virtual float Breedte(const std::string& tekst, float grootte, bool vet) const = 0;
  // Height in pixels of one line of text at a font size.
  virtual float Hoogte(float grootte) const { return grootte * 1.25f; }
};

// Every character (UTF-8 code point) is 0.6 × the font size wide.
class TVasteTekstMaat : public ITekstMaat {
 public:
  float Breedte(const std::string& tekst, float grootte, bool vet) const override {
    int tekens = 0;
    for (unsigned char c : tekst)
      if ((c & 0xC0) != 0x80) ++tekens;
    return tekens * grootte * 0.6f;
  }
};

}  // namespace kelvaro
