/*
 * Checks and makes Ed25519 signatures on the info text and reads the signed file list it carries,
 * using OpenSSL. A signed text ends in a "[Signature]" section whose single "Ed25519=" line holds
 * the base64 signature of everything before it. ControleerInfoTekst splits that off, tries each
 * trusted key, then reads the .size and .sha256 lines of [FileDates] and demands an entry for
 * every required name. The trusted keys come from the build macro, plus the built-in demo key when
 * enabled, unless ZetVertrouwdeSleutels replaces them; OndertekenInfoTekst and LijstRegels write
 * texts in exactly the form the checker reads.
 */
#include "sync/svc_Ondertekening.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "core/file_utils.h"
#include "core/svc_getallen.h"
#include "core/svc_utilities.h"

#ifndef KELVARO_PUBLIC_KEYS
// Without a key list supplied at build time, SplitsSleutels yields no keys.
#define KELVARO_PUBLIC_KEYS ""
#endif
#ifndef KELVARO_TRUST_DEMO_KEY
// Nonzero makes VertrouwdeSleutels add the demo key to the list.
#define KELVARO_TRUST_DEMO_KEY 1
#endif

namespace kelvaro {

namespace {

constexpr const char* kSectie = "[Signature]";
constexpr const char* kSleutel = "Ed25519=";
constexpr size_t kSleutelBytes = 32;
constexpr size_t kHandtekeningBytes = 64;
// Upper bound for reading an info file: 1 MiB, 1048576 bytes.
constexpr int64_t kMaxInfoBytes = 1 << 20;

// Deleters for the unique_ptr types below, so the OpenSSL objects are freed on every return path.
struct TPkeyVrij {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct TMdCtxVrij {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct TBioVrij {
  void operator()(BIO* p) const { BIO_free(p); }
};
using TPkey = std::unique_ptr<EVP_PKEY, TPkeyVrij>;
using TMdCtx = std::unique_ptr<EVP_MD_CTX, TMdCtxVrij>;
using TBio = std::unique_ptr<BIO, TBioVrij>;

// gLock guards gSleutels and gSleutelsGezet; the list is built once on first use unless
// ZetVertrouwdeSleutels set it first.
std::mutex gLock;
bool gSleutelsGezet = false;
std::vector<std::string> gSleutels;

std::string Base64(const unsigned char* data, size_t n) {
  // Four characters per three bytes, rounded up, plus one for the NUL that EVP_EncodeBlock writes;
  // 32 bytes need 44 characters and a 45-byte buffer.
  std::string uit(4 * ((n + 2) / 3) + 1, '\0');
  const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(uit.data()), data, static_cast<int>(n));
  uit.resize(len > 0 ? static_cast<size_t>(len) : 0);
  return uit;
}

// Decodes base64 of exactly `verwacht` bytes; false otherwise.
bool VanBase64(std::string tekst, size_t verwacht, std::vector<unsigned char>& uit) {
  tekst = Trim(tekst);
  // Base64 length must be a multiple of four; the 4096-character limit bounds the decode buffer.
  if (tekst.empty() || tekst.size() % 4 != 0 || tekst.size() > 4096) return false;
  for (char c : tekst)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return false;
  std::vector<unsigned char> buf(tekst.size() / 4 * 3);
  const int len = EVP_DecodeBlock(buf.data(), reinterpret_cast<const unsigned char*>(tekst.data()),
                                  static_cast<int>(tekst.size()));
  if (len < 0) return false;
  size_t n = static_cast<size_t>(len);
  // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is removed per trailing '=';
  // a 32-byte key is 44 characters ending in one '=', decodes to 33 and becomes 32.
  if (tekst.size() >= 1 && tekst[tekst.size() - 1] == '=') --n;
  if (tekst.size() >= 2 && tekst[tekst.size() - 2] == '=') --n;
  if (n != verwacht) return false;
  buf.resize(n);
  uit = std::move(buf);
  return true;
}

std::string Hex(const unsigned char* data, size_t n) {
  static const char* hex = "0123456789abcdef";
  std::string uit;
  uit.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    uit.push_back(hex[data[i] >> 4]);
    uit.push_back(hex[data[i] & 15]);
  }
  return uit;
}

std::vector<std::string> SplitsSleutels(const std::string& lijst) {
  std::vector<std::string> uit;
  std::string deel;
  // Keys may be separated by ';', ',' or whitespace; the appended ';' flushes the last key and
  // empty pieces are dropped.
  for (char c : lijst + ";") {
    if (c == ';' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (!deel.empty()) uit.push_back(deel);
      deel.clear();
    } else {
      deel.push_back(c);
    }
  }
  return uit;
}

std::string Kleine(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EindigtOp(const std::string& s, const std::string& eind) {
  // The string must be longer than the suffix, so a bare ".size" with no name does not match; only
  // the suffix is compared in lower case.
  return s.size() > eind.size() && Kleine(s.substr(s.size() - eind.size())) == eind;
}

// Splits an info text into the signed part and the signature; false when there is no
// well-formed signature section at the end.
bool SplitsHandtekening(const std::string& tekst, std::string& ondertekend, std::vector<unsigned char>& handtekening) {
  // The header must stand on its own line, and rfind takes the last one, so only a signature
  // section at the end counts.
  const std::string kop = std::string("\n") + kSectie + "\n";
  const size_t pos = tekst.rfind(kop);
  if (pos == std::string::npos) return false;
  std::string rest = tekst.substr(pos + kop.size());
  // One trailing newline is allowed; a second line or any other text after the Ed25519 line
  // rejects the signature.
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  if (rest.rfind(kSleutel, 0) != 0 || rest.find('\n') != std::string::npos) return false;
  if (!VanBase64(rest.substr(std::char_traits<char>::length(kSleutel)), kHandtekeningBytes, handtekening))
    return false;
  // The signed part runs up to and including the newline before the header, which is exactly what
  // OndertekenInfoTekst signs.
  ondertekend = tekst.substr(0, pos + 1);
  return true;
}

bool VerifieerMet(const std::string& sleutel, const std::string& tekst, const std::vector<unsigned char>& handtekening) {
  std::vector<unsigned char> ruw;
  if (!VanBase64(sleutel, kSleutelBytes, ruw)) return false;
  // Ed25519 takes the raw 32-byte key; a key that is not base64 of 32 bytes only fails for itself,
  // and the caller tries the next.
  TPkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, ruw.data(), ruw.size()));
  if (!pkey) return false;
  TMdCtx ctx(EVP_MD_CTX_new());
  // Ed25519 signs the message without a separate digest, so init gets no digest type and the whole
  // text is verified in one call.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), handtekening.data(), handtekening.size(),
                          reinterpret_cast<const unsigned char*>(tekst.data()), tekst.size()) == 1;
}

// The size and hash lines of [FileDates].
TBestandsLijst LeesLijst(const std::string& tekst) {
  TBestandsLijst lijst;
  std::istringstream in(tekst);
  std::string regel;
  bool inSectie = false;
  while (std::getline(in, regel)) {
    regel = Trim(regel);
    // Any section header switches the state; only lines under [FileDates], in any letter case, are
    // read.
    if (!regel.empty() && regel.front() == '[') {
      inSectie = Kleine(regel) == "[filedates]";
      continue;
    }
    if (!inSectie || regel.empty() || regel.front() == ';') continue;
    const size_t is = regel.find('=');
    if (is == std::string::npos) continue;
    const std::string sleutel = Trim(regel.substr(0, is));
    const std::string waarde = Trim(regel.substr(is + 1));
    if (EindigtOp(sleutel, ".size")) {
      // The name keeps its own case; 5 and 7 are the lengths of ".size" and ".sha256".
      const std::string naam = sleutel.substr(0, sleutel.size() - 5);
      // At most 15 digits, so stoll cannot overflow; a value that is not all digits is ignored.
      const bool getal = !waarde.empty() && waarde.size() <= 15 &&
                         waarde.find_first_not_of("0123456789") == std::string::npos;
      if (getal) lijst[naam].Grootte = std::stoll(waarde);
    } else if (EindigtOp(sleutel, ".sha256")) {
      const std::string naam = sleutel.substr(0, sleutel.size() - 7);
      const bool hex = waarde.size() == 64 && waarde.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
      // Stored in lower case to match the lowercase hex of Sha256VanBestand.
      if (hex) lijst[naam].Sha256 = Kleine(waarde);
    }
  }
  // Only complete entries count.
  for (auto it = lijst.begin(); it != lijst.end();) {
    // An entry missing either a size or a hash is dropped; a repeated key line overwrites the
    // earlier value.
    if (it->second.Grootte < 0 || it->second.Sha256.empty()) it = lijst.erase(it);
    else ++it;
  }
  return lijst;
}

}  // namespace

// Every accepted info file must list a size and hash for each of these names; only
// actuals.json.zip may instead appear with an empty value.
const std::vector<std::string>& VerplichteLijstNamen() {
  static const std::vector<std::string> namen = {"Stations.kvi",  "Sublocaties.kvi", "Ondieptes.kvi",
                                                 "Bruggen.kvi",   "getijdata.kvz",   "map.png",
                                                 "actuals.json.zip", "Kelvaro.kms"};
  return namen;
}

std::string Sha256VanTekst(const std::string& tekst) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // Failure gives an empty string, which never equals a 64-character hash.
  if (EVP_Digest(tekst.data(), tekst.size(), md, &n, EVP_sha256(), nullptr) != 1) return "";
  return Hex(md, n);
}

std::string Sha256VanBestand(const std::string& pad) {
  std::FILE* f = std::fopen(pad.c_str(), "rb");
  if (!f) return "";
  TMdCtx ctx(EVP_MD_CTX_new());
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    if (n > 0) ok = EVP_DigestUpdate(ctx.get(), buffer.data(), n) == 1;
    // A short read means end of file or an error; ferror tells them apart, and a read error gives
    // an empty result.
    if (n < buffer.size()) {
      ok = ok && !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!ok || EVP_DigestFinal_ex(ctx.get(), md, &n) != 1) return "";
  return Hex(md, n);
}

const char* DemoPubliekeSleutel() { return "oK1z2HD+ZP115fsD0VK+MVN7Sf2xMbbFvjfnr8GPdfI="; }

// Returns a copy, so callers use the keys without holding gLock.
std::vector<std::string> VertrouwdeSleutels() {
  std::lock_guard<std::mutex> l(gLock);
  if (!gSleutelsGezet) {
    gSleutels = SplitsSleutels(KELVARO_PUBLIC_KEYS);
    if (KELVARO_TRUST_DEMO_KEY) gSleutels.push_back(DemoPubliekeSleutel());
    gSleutelsGezet = true;
  }
  return gSleutels;
}

// Marks the list as set, so the build-time keys and the demo key are not added later, even when
// the new list is empty.
void ZetVertrouwdeSleutels(const std::vector<std::string>& sleutels) {
  std::lock_guard<std::mutex> l(gLock);
  gSleutels = sleutels;
  gSleutelsGezet = true;
}

TInfoOordeel ControleerInfoTekst(const std::string& tekst, const std::vector<std::string>& sleutels) {
  TInfoOordeel o;
  std::string ondertekend;
  std::vector<unsigned char> handtekening;
  if (!SplitsHandtekening(tekst, ondertekend, handtekening)) {
    // Only picks the message; an unsigned text is never accepted.
    const bool zonderLijst = LeesLijst(tekst).empty();
    o.Fout = zonderLijst ? "kelvaro_info.kvi is not signed and lists no file sizes and SHA-256 hashes "
                           "(an info file of an older data server); it is not used"
                         : "kelvaro_info.kvi is not signed; it is not used";
    return o;
  }
  bool geverifieerd = false;
  for (const auto& sleutel : sleutels)
    if (VerifieerMet(sleutel, ondertekend, handtekening)) {
      geverifieerd = true;
      break;
    }
  if (!geverifieerd) {
    // An empty key list gets its own message, since no signature could ever match.
    o.Fout = sleutels.empty() ? "kelvaro_info.kvi cannot be checked: this build trusts no signing key"
                              : "the signature of kelvaro_info.kvi does not match a trusted key; it is not used";
    return o;
  }
  // The list is read from the signed part only, so nothing after the signature can add entries.
  o.Lijst = LeesLijst(ondertekend);
  for (const auto& naam : VerplichteLijstNamen()) {
    // A name given without a date is not published (a tree without a data server has no
    // actual levels): there is nothing to list.
    if (naam == "actuals.json.zip" && ondertekend.find("\n" + naam + "=\n") != std::string::npos &&
        !o.Lijst.count(naam))
      continue;
    // Any other missing required name rejects the whole file and empties the list, so a rejected
    // result carries no entries.
    if (!o.Lijst.count(naam)) {
      o.Fout = "kelvaro_info.kvi lists no size and SHA-256 for " + naam + "; it is not used";
      o.Lijst.clear();
      return o;
    }
  }
  o.Goed = true;
  return o;
}

TInfoOordeel ControleerInfoBestand(const std::string& pad, const std::vector<std::string>& sleutels) {
  std::string tekst;
  if (!LeesBestand(pad, tekst, kMaxInfoBytes)) {
    TInfoOordeel o;
    o.Fout = "kelvaro_info.kvi cannot be read";
    return o;
  }
  return ControleerInfoTekst(tekst, sleutels);
}

bool ControleerBestand(const std::string& pad, const TBestandsVermelding& v, std::string& fout) {
  const int64_t grootte = BestandsGrootte(pad);
  // Size is compared first, so a file of the wrong size is rejected without being hashed.
  if (grootte != v.Grootte) {
    fout = "size " + std::to_string(grootte) + " bytes, the signed list says " + std::to_string(v.Grootte);
    return false;
  }
  const std::string hash = Sha256VanBestand(pad);
  if (hash.empty()) {
    fout = "cannot be read for its SHA-256";
    return false;
  }
  // Both sides are lowercase hex: Hex writes lowercase and LeesLijst lowercases the listed value.
  if (hash != v.Sha256) {
    fout = "SHA-256 differs from the signed list";
    return false;
  }
  return true;
}

std::string LijstRegels(const std::string& naam, const std::string& datum, const std::string& pad) {
  // Writes the three lines LeesLijst reads; when the file cannot be hashed the sha256 value is
  // empty and LeesLijst will drop that entry.
  return naam + "=" + datum + "\n" + naam + ".size=" + std::to_string(BestandsGrootte(pad)) + "\n" + naam +
         ".sha256=" + Sha256VanBestand(pad) + "\n";
}

namespace {

TPkey LeesGeheimeSleutel(const std::string& pem) {
  TBio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  TPkey pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  // Only an Ed25519 key is accepted; a PEM key of any other type gives null.
  if (!pkey || EVP_PKEY_id(pkey.get()) != EVP_PKEY_ED25519) return nullptr;
  return pkey;
}

std::string PubliekVan(EVP_PKEY* pkey) {
  unsigned char ruw[kSleutelBytes];
  size_t n = sizeof ruw;
  if (EVP_PKEY_get_raw_public_key(pkey, ruw, &n) != 1 || n != kSleutelBytes) return "";
  return Base64(ruw, n);
}

}  // namespace

std::string PubliekeSleutelVan(const std::string& geheimeSleutelPem) {
  TPkey pkey = LeesGeheimeSleutel(geheimeSleutelPem);
  return pkey ? PubliekVan(pkey.get()) : "";
}

std::string OndertekenInfoTekst(const std::string& tekst, const std::string& geheimeSleutelPem, std::string& fout) {
  TPkey pkey = LeesGeheimeSleutel(geheimeSleutelPem);
  if (!pkey) {
    fout = "the key is not an Ed25519 secret key in PEM form";
    return "";
  }
  std::string ondertekend = tekst;
  // A final newline is ensured before signing, so the signed part ends just where
  // SplitsHandtekening cuts it.
  if (ondertekend.empty() || ondertekend.back() != '\n') ondertekend += '\n';
  TMdCtx ctx(EVP_MD_CTX_new());
  unsigned char handtekening[kHandtekeningBytes];
  size_t n = sizeof handtekening;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1 ||
      EVP_DigestSign(ctx.get(), handtekening, &n, reinterpret_cast<const unsigned char*>(ondertekend.data()),
                     ondertekend.size()) != 1 ||
      n != kHandtekeningBytes) {
    fout = "signing failed";
    return "";
  }
  // Signed text, header line and one Ed25519 line with a trailing newline: the exact form
  // SplitsHandtekening accepts.
  return ondertekend + kSectie + "\n" + kSleutel + Base64(handtekening, n) + "\n";
}

bool MaakSleutelPaar(std::string& geheimPem, std::string& publiekBase64, std::string& fout) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                  EVP_PKEY_CTX_free);
  EVP_PKEY* ruw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &ruw) != 1) {
    fout = "no key could be made";
    return false;
  }
  // The new key is owned from here on, so each later failure still frees it.
  TPkey pkey(ruw);
  TBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    fout = "the key cannot be written";
    return false;
  }
  char* data = nullptr;
  // The PEM text is copied out of the memory BIO before the BIO is freed on return.
  const long len = BIO_get_mem_data(bio.get(), &data);
  geheimPem.assign(data, static_cast<size_t>(len));
  publiekBase64 = PubliekVan(pkey.get());
  if (publiekBase64.empty()) {
    fout = "the public key cannot be read";
    return false;
  }
  return true;
}

}  // namespace kelvaro
