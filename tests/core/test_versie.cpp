// Announced program versions against the running one: compared part by part.
#include <gtest/gtest.h>

#include "core/svc_versie.h"

namespace kelvaro {
namespace {

TEST(Versie, VergelijktDeelVoorDeel) {
  struct Geval {
    const char* a;
    const char* b;
    std::optional<int> uit;
  };
  const Geval gevallen[] = {
      {"3.100.0", "4.0.0", -1},  // folded as (a*100+b)*100+c both give 40000
      {"4.0.0", "3.100.0", 1},
      {"3.10.0", "3.9.9", 1},
      {"3.1.2", "3.1.2", 0},
      {" 3 . 1 . 2 ", "3.1.2", 0},  // blanks around parts
      {"3.01.2", "3.1.2", 0},       // leading zeros
      {"3.1", "3.1.0", 0},          // a missing part counts as 0
      {"3.1", "3.1.0.1", -1},
      {"3", "2.99.99.99", 1},
      {"99999999999999999999.0", "99999999999999999998.9", 1},  // beyond 64 bits
      {"3.2.0", "", std::nullopt},
      {"", "3.2.0", std::nullopt},
      {"3.x.1", "3.0.1", std::nullopt},
      {"3..1", "3.0.1", std::nullopt},
      {"3.1.", "3.1", std::nullopt},
      {"-4.0.0", "3.0.0", std::nullopt},
      {"4.0.0beta", "3.0.0", std::nullopt},
  };
  for (const Geval& g : gevallen) {
    EXPECT_EQ(VergelijkVersies(g.a, g.b), g.uit) << g.a << " vs " << g.b;
    EXPECT_EQ(IsNieuwereVersie(g.a, g.b), g.uit == 1) << g.a << " vs " << g.b;
  }
}

}  // namespace
}  // namespace kelvaro
