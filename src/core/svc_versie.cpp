/*
 * Compares dotted version texts part by part. Delen splits each text at '.', trims blanks, rejects
 * empty or non-digit parts and strips leading zeros. VergelijkDeel can then order two parts by
 * length first and by text second, so parts of any size compare without being turned into
 * integers. VergelijkVersies pads the shorter list with "0", and IsNieuwereVersie turns its result
 * into a yes or no.
 */
#include "core/svc_versie.h"

#include <algorithm>
#include <vector>

#include "core/svc_getallen.h"

namespace kelvaro {

namespace {

// The parts as digit strings without leading zeros ("0" stays "0"); false for no version.
bool Delen(const std::string& s, std::vector<std::string>& delen) {
  delen.clear();
  size_t begin = 0;
  while (true) {
    size_t eind = s.find('.', begin);
    if (eind == std::string::npos) eind = s.size();
    std::string deel = Trim(std::string_view(s).substr(begin, eind - begin));
    if (deel.empty()) return false;
    for (char c : deel)
      if (c < '0' || c > '9') return false;
    // Leading zeros go so that length alone can rank numbers: "007" becomes "7", and "000" becomes
    // "0".
    const size_t nul = deel.find_first_not_of('0');
    delen.push_back(nul == std::string::npos ? "0" : deel.substr(nul));
    if (eind == s.size()) return true;
    begin = eind + 1;
  }
}

// Two digit strings without leading zeros: the longer is larger, else the text order.
int VergelijkDeel(const std::string& a, const std::string& b) {
  // Without leading zeros a longer part is always the larger one: "100" beats "99" even though '1'
  // sorts before '9'.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::optional<int> VergelijkVersies(const std::string& a, const std::string& b) {
  std::vector<std::string> da, db;
  if (!Delen(a, da) || !Delen(b, db)) return std::nullopt;
  const size_t n = std::max(da.size(), db.size());
  for (size_t i = 0; i < n; ++i) {
    // A part that one side lacks is compared as "0", so "3.1" against "3.1.0" ends at 0.
    const std::string& x = i < da.size() ? da[i] : std::string("0");
    const std::string& y = i < db.size() ? db[i] : std::string("0");
    // The first unequal part decides. For "3.100.0" against "4.0.0", "3" against "4" gives -1 at
    // once.
    if (const int c = VergelijkDeel(x, y); c != 0) return c;
  }
  return 0;
}

bool IsNieuwereVersie(const std::string& aangekondigd, const std::string& lopend) {
  const std::optional<int> c = VergelijkVersies(aangekondigd, lopend);
  // A text that is not a version (nullopt) never counts as newer.
  return c && *c > 0;
}

}  // namespace kelvaro
