// The signed list of what the data server publishes.
//
// The publisher writes, under [FileDates] of the info file, next to the date of every file
// it publishes a line "<name>.size=<bytes>" and a line "<name>.sha256=<64 hex digits>", and
// signs the info file with Ed25519: the file ends with a section
//
//   [Signature]
//   Ed25519=<base64 of the 64-byte signature>
//
// and the signature covers every byte before the line "[Signature]". The section is the last
// one of the file; anything after its one line makes the file unsigned. The INI reader of the
// info file reads the section as one more section and ignores it.
//
// The program trusts the public keys of its build (KELVARO_PUBLIC_KEYS) and, when the build
// says so, the demo key of the demo data (data/demo-key). An info file is used only when its
// signature verifies with one of them and it lists a size and SHA-256 for every file it
// dates; every downloaded file must then have exactly the listed size and hash before it
// replaces the old one.
//
// Every function takes the keys or the list it checks against as an argument, so any data
// source (the data server, a local folder) checks the same way.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvaro {

// The size and SHA-256 (64 lowercase hex digits) of one published file.
struct TBestandsVermelding {
  int64_t Grootte = -1;
  std::string Sha256;
};
// Published name ("Stations.kvi", "NL_Wad_O.zip") -> its size and hash.
using TBestandsLijst = std::map<std::string, TBestandsVermelding>;

// The names whose size and hash an info file must list (the files it dates).
const std::vector<std::string>& VerplichteLijstNamen();

// SHA-256 as lowercase hex; empty when the file cannot be read.
std::string Sha256VanBestand(const std::string& pad);
std::string Sha256VanTekst(const std::string& tekst);

// The public keys the program trusts (base64 of the 32 raw key bytes): those of the build
// and, when the build trusts it, the demo key. Tests and tools may replace them.
std::vector<std::string> VertrouwdeSleutels();
void ZetVertrouwdeSleutels(const std::vector<std::string>& sleutels);
// The demo key's public half (base64), as data/demo-key/kelvaro-demo.pub holds it.
const char* DemoPubliekeSleutel();

// The outcome of checking an info text.
struct TInfoOordeel {
  bool Goed = false;
  std::string Fout;     // why it was refused (names the cause)
  TBestandsLijst Lijst; // the listed files (when Goed)
};

// Checks the signature of an info text against the keys, then that it lists a size and
// hash for every file of VerplichteLijstNamen. An info file of an older publisher (no
// signature, no sizes and hashes) is refused with a message that says so.
TInfoOordeel ControleerInfoTekst(const std::string& tekst, const std::vector<std::string>& sleutels);
TInfoOordeel ControleerInfoBestand(const std::string& pad, const std::vector<std::string>& sleutels);

// The file has exactly the listed size and SHA-256; else false with the reason.
bool ControleerBestand(const std::string& pad, const TBestandsVermelding& v, std::string& fout);

// The "[FileDates]" lines of one file: "<name>=<date>", "<name>.size=", "<name>.sha256=".
std::string LijstRegels(const std::string& naam, const std::string& datum, const std::string& pad);

// Signs an info text with a secret key (PEM, PKCS#8): the text (ending with a line break)
// followed by the signature section. Empty with the reason when the key cannot be used.
std::string OndertekenInfoTekst(const std::string& tekst, const std::string& geheimeSleutelPem,
                                std::string& fout);
// A new key pair: the secret key as PEM (PKCS#8) and the public key as base64.
bool MaakSleutelPaar(std::string& geheimPem, std::string& publiekBase64, std::string& fout);
// The public key (base64) of a secret key (PEM); empty when it is no Ed25519 key.
std::string PubliekeSleutelVan(const std::string& geheimeSleutelPem);

}  // namespace kelvaro
