// The data server's request decisions on arbitrary request heads: the request line's path
// and the Range header give a published name and a range plan that always lie inside the
// tree and inside the file, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "request_plan.h"

using namespace kelvaro::dataserver;

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path as the HTTP library hands it on: the target before "?", percent-decoded.
std::string DecodedPath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string out;
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && Hex(target[i + 1]) >= 0 && Hex(target[i + 2]) >= 0) {
      out += static_cast<char>(Hex(target[i + 1]) * 16 + Hex(target[i + 2]));
      i += 2;
    } else {
      out += target[i];
    }
  }
  return out;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

void CheckName(const std::string& path) {
  const std::string name = PublishedName(path);
  if (name.empty()) return;
  Require(path == "/" + name);
  size_t begin = 0;
  for (;;) {
    const size_t end = name.find('/', begin);
    const std::string_view part = std::string_view(name).substr(begin, end == std::string::npos ? name.npos : end - begin);
    Require(!part.empty() && part[0] != '.' && part.find(".tmp") == part.npos);
    for (unsigned char c : part) Require(c >= 0x20 && c != 0x7f && c != '\\');
    if (end == std::string::npos) break;
    begin = end + 1;
  }
}

void CheckRanges(std::string_view header, uint64_t size) {
  const RangePlan plan = PlanRanges(header, size);
  if (plan.kind != RangePlan::Kind::Partial) {
    Require(plan.parts.empty());
    (void)UnsatisfiedRangeValue(size);
    return;
  }
  Require(!plan.parts.empty() && plan.parts.size() <= kMaxRanges);
  uint64_t total = 0;
  for (const ByteRange& r : plan.parts) {
    Require(r.length > 0 && r.first < size && r.length <= size - r.first);
    total += r.length;
    (void)ContentRangeValue(r, size);
  }
  Require(total <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  // Request line: METHOD SP TARGET SP VERSION.
  const size_t eol = head.find("\r\n");
  const std::string_view line = head.substr(0, eol);
  const size_t sp1 = line.find(' ');
  const size_t sp2 = sp1 == line.npos ? line.npos : line.find(' ', sp1 + 1);
  const std::string_view target = sp1 == line.npos ? line : line.substr(sp1 + 1, sp2 == line.npos ? line.npos : sp2 - sp1 - 1);
  CheckName(std::string(target.substr(0, target.find('?'))));
  CheckName(DecodedPath(target));
  // Header lines: every Range value, against files of several sizes.
  size_t pos = eol == head.npos ? head.size() : eol + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == head.npos) end = head.size();
    const std::string_view h = head.substr(pos, end - pos);
    const size_t colon = h.find(':');
    if (colon != h.npos && SameNoCase(h.substr(0, colon), "Range")) {
      std::string_view value = h.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      for (uint64_t fileSize : {uint64_t{0}, uint64_t{1}, uint64_t{973}, uint64_t{1} << 40, ~uint64_t{0}})
        CheckRanges(value, fileSize);
    }
    pos = end + 2;
  }
  return 0;
}
