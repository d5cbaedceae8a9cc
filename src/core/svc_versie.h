// Program versions as the data server announces them: "major.minor.release", any number
// of parts separated by ".". Versions compare part by part as whole numbers of any size
// (no folding into one number, so "3.100.0" stays older than "4.0.0"); a missing part
// counts as 0 ("3.1" equals "3.1.0").
#pragma once
#include <optional>
#include <string>

namespace kelvaro {

// -1 when a is older than b, 0 when equal, +1 when newer. Empty when either text is not a
// version: empty, an empty part ("3..1", "3."), or a part with anything but the digits
// 0-9 (blanks around a part are allowed).
std::optional<int> VergelijkVersies(const std::string& a, const std::string& b);

// True only when the announced version is a version and newer than the running one.
bool IsNieuwereVersie(const std::string& aangekondigd, const std::string& lopend);

}  // namespace kelvaro
