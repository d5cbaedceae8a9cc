/*
 * Decides, without sockets or files, which tree name a decoded request path stands for and which
 * bytes of a file a Range header selects. PublishedName checks the whole path for forbidden bytes
 * first, then walks it part by part between slashes. PlanRanges reads a comma list of ranges
 * against a known file size and returns Whole, Partial or NotSatisfiable. ContentRangeValue and
 * UnsatisfiedRangeValue format the headers for those answers. All functions are pure and keep no
 * state between calls.
 */
#include "request_plan.h"

#include <limits>

namespace kelvaro::dataserver {

namespace {

// ".tmp" is refused anywhere in a part, ".new" only at its end: "a.tmp.zip" is refused while
// "a.new.zip" passes.
bool HalfWritten(std::string_view part) {
  if (part.find(".tmp") != std::string_view::npos) return true;
  return part.size() >= 4 && part.substr(part.size() - 4) == ".new";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number without sign; false when empty, not all digits or too large.
bool ReadNumber(std::string_view s, uint64_t& v) {
  // Any number of up to 19 digits fits in uint64_t, so v * 10 + digit cannot wrap; a 20-digit
  // value is refused even when it would fit.
  if (s.empty() || s.size() > 19) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

std::string PublishedName(std::string_view path) {
  if (path.size() < 2 || path.front() != '/') return {};
  const std::string_view rel = path.substr(1);
  // The bytes are checked as unsigned char, so UTF-8 bytes of 0x80 and above pass; only control
  // bytes, DEL and backslash are refused.
  for (unsigned char c : rel)
    if (c < 0x20 || c == 0x7f || c == '\\') return {};
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = rel.find('/', begin);
    // When no further slash follows, the part runs to the end of the path. "a//b" gives an empty
    // middle part and "a/" an empty last part, and both are refused below.
    const std::string_view part = rel.substr(begin, end == std::string_view::npos ? rel.npos : end - begin);
    // Also an empty last part: a directory is never served.
    if (part.empty() || part.front() == '.' || HalfWritten(part)) return {};
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return std::string(rel);
}

RangePlan PlanRanges(std::string_view header, uint64_t size) {
  RangePlan plan;
  // With no Range header the plan is left at its default, the whole file.
  if (header.empty()) return plan;
  RangePlan refused;
  refused.kind = RangePlan::Kind::NotSatisfiable;
  constexpr std::string_view kUnit = "bytes=";
  if (header.substr(0, kUnit.size()) != kUnit) return refused;
  std::string_view list = header.substr(kUnit.size());
  std::size_t count = 0;
  uint64_t total = 0;
  bool tooMuch = false;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view stuk = Trim(list.substr(0, comma));
    const std::size_t dash = stuk.find('-');
    if (dash == std::string_view::npos) return refused;
    const std::string_view a = stuk.substr(0, dash), b = stuk.substr(dash + 1);
    uint64_t first = 0, last = 0;
    ByteRange part;
    bool satisfiable = false;
    if (a.empty()) {  // "-suffix": the last `suffix` bytes
      if (!ReadNumber(b, last)) return refused;
      satisfiable = last > 0 && size > 0;
      // A suffix longer than the file is cut to the whole file: with size 100, "-500" gives first
      // 0 and length 100. With size 0 the length is 0 and the part is dropped as not satisfiable.
      part.length = last < size ? last : size;
      part.first = size - part.length;
    } else {
      if (!ReadNumber(a, first)) return refused;
      if (b.empty()) {
        // For "first-" the range runs to the last byte. With size 0 last stays 0, and first < size
        // fails below, so the part is dropped.
        last = size > 0 ? size - 1 : 0;
      } else {
        if (!ReadNumber(b, last) || last < first) return refused;
        // The end is cut to the file: with size 100, "90-999" becomes 90-99, which is 10 bytes.
        if (size > 0 && last > size - 1) last = size - 1;
      }
      satisfiable = first < size;
      part.first = first;
      part.length = satisfiable ? last - first + 1 : 0;
    }
    ++count;
    if (satisfiable) {
      total += part.length;
      // count includes dropped parts, but total adds only kept ones. With size 100, "0-59,40-99"
      // sums to 120 and so falls back to the whole file. Parsing still continues, so a later
      // malformed piece still turns the answer into 416.
      if (total > size || count > kMaxRanges) tooMuch = true;
      if (!tooMuch) plan.parts.push_back(part);
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (tooMuch) return RangePlan{};
  // Every part started at or past the end (e.g. "200-" on 100 bytes), so 416.
  if (plan.parts.empty()) return refused;
  plan.kind = RangePlan::Kind::Partial;
  return plan;
}

std::string ContentRangeValue(const ByteRange& part, uint64_t size) {
  // The caller must pass a part with length > 0, or the last position underflows. For first 10,
  // length 5 and size 100 this gives "bytes 10-14/100".
  return "bytes " + std::to_string(part.first) + "-" + std::to_string(part.first + part.length - 1) + "/" +
         std::to_string(size);
}

std::string UnsatisfiedRangeValue(uint64_t size) { return "bytes */" + std::to_string(size); }

}  // namespace kelvaro::dataserver
