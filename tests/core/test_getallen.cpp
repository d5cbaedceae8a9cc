/*
 * Tests the small numeric and text helpers: parsing numbers, signed integer text, rounding to a
 * multiple, list lookup, text after a separator, names of tide extremes per language, the current
 * language code, distances between positions in metres, and degrees-and-minutes text. The language
 * index is changed globally here and left at an out-of-range value, which falls back to Dutch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/svc_utilities.h"

using namespace kelvaro;

TEST(Getallen, TekstNaarGetal) {
  // Either a point or a comma is accepted as the decimal sign, along with surrounding spaces, one
  // leading sign and an exponent. Anything else, including trailing characters, a second
  // separator, nan or inf, gives 0.
  struct Geval {
    const char* tekst;
    float verwacht;
  } gevallen[] = {
      {"1.5", 1.5f}, {"1,5", 1.5f}, {"-2,25", -2.25f}, {" 3 ", 3.0f}, {"+4", 4.0f},
      {"", 0},       {"abc", 0},    {"1.2.3", 0},      {"1,5x", 0},   {"nan", 0},
      {"inf", 0},    {"1e3", 1000}, {"+-1", 0},
  };
  for (const auto& g : gevallen) EXPECT_FLOAT_EQ(TekstNaarGetal(g.tekst), g.verwacht) << g.tekst;
}

TEST(Getallen, TekstMetTeken) {
  // A value of zero gives the supplied zero text unchanged.
  EXPECT_EQ(TekstMetTeken(0, "="), "=");
  EXPECT_EQ(TekstMetTeken(5, ""), "+5");
  EXPECT_EQ(TekstMetTeken(-5, ""), "-5");
  // Rounding to an integer uses ties-to-even: 2.5 gives +2, 3.5 gives +4, -2.5 gives -2.
  EXPECT_EQ(TekstMetTeken(2.5, "0"), "+2");   // ties to even
  EXPECT_EQ(TekstMetTeken(3.5, "0"), "+4");
  EXPECT_EQ(TekstMetTeken(-2.5, "0"), "-2");
  // 0.4 rounds to 0, so the zero text appears; -0.6 rounds to -1 and gets its sign.
  EXPECT_EQ(TekstMetTeken(0.4f, "nul"), "nul");
  EXPECT_EQ(TekstMetTeken(-0.6, "nul"), "-1");
}

TEST(Getallen, RondAfOpVeelvoud) {
  // Rounding goes to the nearest multiple of b, with halves away from zero, so 25 becomes 30 and
  // -25 becomes -30. A b of 0 returns a unchanged. A negative b acts as its magnitude. The largest
  // int rounds down to 2147483640 without overflowing.
  struct Geval {
    int a, b, verwacht;
  } gevallen[] = {
      {25, 10, 30}, {-25, 10, -30}, {24, 10, 20}, {-24, 10, -20}, {0, 10, 0},
      {7, 5, 5},    {8, 5, 10},     {5, 0, 5},    {25, -10, 30},
      {2147483647, 10, 2147483640},  // no overflow at the end of the range
  };
  for (const auto& g : gevallen) EXPECT_EQ(RondAfOpVeelvoud(g.a, g.b), g.verwacht) << g.a << " " << g.b;
  // Floating arguments are first rounded to integers with ties-to-even: 24.5 becomes 24, which
  // rounds to 20. 25.5 and 9.5 become 26 and 10, which give 30.
  EXPECT_EQ(RondAfOpVeelvoud(24.5, 10.0), 20);  // 24.5 rounds to 24 first
  EXPECT_EQ(RondAfOpVeelvoud(25.5, 9.5), 30);   // 26 and 10
}

TEST(Getallen, TextsAndLists) {
  // The lookup ignores case and returns the given default when the text is absent.
  EXPECT_EQ(IndexInLijst("lauwog", {"EEMSHVN", "LAUWOG"}, -1), 1);
  EXPECT_EQ(IndexInLijst("x", {"a"}, 7), 7);
  // The text after the first "//" is returned with its leading space. Without a separator the
  // whole text comes back. The result is cut to 1000 characters, so 1500 x's give 1000.
  EXPECT_EQ(NaScheiding("Titel // rest // meer"), " rest // meer");
  EXPECT_EQ(NaScheiding("geen scheiding"), "geen scheiding");
  EXPECT_EQ(NaScheiding("a//" + std::string(1500, 'x')).size(), 1000u);
  // The second argument is the language: only language 2 names low water "NW". An unknown kind (5)
  // gives an empty name. Without an argument the current language is used.
  EXPECT_EQ(ExtreemNaam(seHW, 2), "HW");
  EXPECT_EQ(ExtreemNaam(seLW, 0), "LW");
  EXPECT_EQ(ExtreemNaam(seLW, 1), "LW");
  EXPECT_EQ(ExtreemNaam(seLW, 2), "NW");
  EXPECT_EQ(ExtreemNaam(5, 0), "");
  ZetHuidigeTaalIndex(2);
  EXPECT_EQ(ExtreemNaam(seLW), "NW");
  EXPECT_EQ(HuidigeTaalCode(), "DE");
  ZetHuidigeTaalIndex(9);  // out of range: Dutch
  EXPECT_EQ(HuidigeTaalCode(), "NL");
}

TEST(Posities, AfstandInMeters) {
  // One minute of latitude is 1852 m, the same in both directions, and 0 for a single point.
  TLatLon a{53.0f + 1.0f / 60.0f, 5.0f}, b{53.0f, 5.0f};
  EXPECT_EQ(AfstandInMeters(a, b), 1852);
  EXPECT_EQ(AfstandInMeters(b, a), 1852);
  EXPECT_EQ(AfstandInMeters(a, a), 0);
  // One minute of longitude at 60 degrees north is half a mile.
  TLatLon c{60.0f, 5.0f}, d{60.0f, 5.0f + 1.0f / 60.0f};
  // At 60 degrees the cosine is 0.5, so one minute of longitude gives 1852 / 2 = 926 m.
  EXPECT_EQ(AfstandInMeters(c, d), 926);
}

TEST(Posities, GradenMinutenTekst) {
  // The whole degrees are followed by the degree mark, a space and the minutes in the given
  // format. The sign is dropped, so -4.25 prints as 4 degrees 15 minutes.
  EXPECT_EQ(GradenMinutenTekst(53.5, "%7.3f"), "53\xC2\xB0 30.000");
  EXPECT_EQ(GradenMinutenTekst(-4.25, "%7.3f"), "4\xC2\xB0 15.000");
  // 52.9999999 would print its minutes as 60.000; the text carries them into 53 degrees and 0.000
  // instead.
  EXPECT_EQ(GradenMinutenTekst(52.9999999, "%7.3f"), "53\xC2\xB0 0.000");
  EXPECT_EQ(GradenMinutenTekst(53.5, "%5.1f'"), "53\xC2\xB0 30.0'");
  // Unusable formats fall back to "%.3f".
  for (const char* f : {"%s", "%n", "%f %f", "%d", "", "%99999f", "%.3f%s", "%*f"})
    EXPECT_EQ(GradenMinutenTekst(53.5, f), "53\xC2\xB0 30.000") << f;
}
