// What the data server answers to one request, decided without sockets or files: which name
// of the published tree a request path stands for, and which bytes of a file a Range header
// asks for. Kept free of the HTTP library so that a fuzz harness can drive it directly.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::dataserver {

// The name inside the served tree (no leading "/") that a decoded request path stands for;
// empty when the path names nothing the publisher writes: a path out of the tree (".."
// or "." parts, empty parts, a backslash, control characters), a hidden name (a part that
// starts with "."), a half-written file (a part containing ".tmp", or ending in ".new"), or
// a path ending in "/".
std::string PublishedName(std::string_view path);

// One byte range of a file: `first` and `length` always lie inside the file.
struct ByteRange {
  uint64_t first = 0;
  uint64_t length = 0;
};

struct RangePlan {
  enum class Kind {
    Whole,           // 200 with the whole file (no Range header, or one the server ignores)
    Partial,         // 206 with `parts` (several: multipart/byteranges)
    NotSatisfiable,  // 416 with "Content-Range: bytes */size"
  };
  Kind kind = Kind::Whole;
  std::vector<ByteRange> parts;
};

// At most this many ranges are answered part by part; a longer list, or ranges that
// together ask for more than the file holds (overlaps), get the whole file instead.
constexpr std::size_t kMaxRanges = 16;

// The answer to a Range header for a file of `size` bytes. Forms: "bytes=first-last",
// "bytes=first-", "bytes=-suffix", and comma-separated lists of them. A last position
// past the end is cut to the end; a range that starts at or past the end, or a suffix of 0,
// is left out, and when none is left the answer is 416. A header that is no valid list of
// byte ranges (another unit, a reversed range "5-2", a bare "-", not a number) is 416 too,
// as the HTTP library and nginx answer it.
RangePlan PlanRanges(std::string_view rangeHeader, uint64_t size);

// "bytes first-last/size" for a part; "bytes */size" for the 416 answer.
std::string ContentRangeValue(const ByteRange& part, uint64_t size);
std::string UnsatisfiedRangeValue(uint64_t size);

}  // namespace kelvaro::dataserver
