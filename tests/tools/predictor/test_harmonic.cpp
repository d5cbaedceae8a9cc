// The harmonic predictor: constituent table, astronomical arguments, derivative, extreme
// refinement and the reduction to one high and one low water per tide.
#include <gtest/gtest.h>

#include <cmath>

#include "publish/harmonic.h"
#include "support_predictor.h"

using namespace kelvaro;
using kelvaro::testhulp::Stations;

namespace {

TGetijVoorspeller Enkel(const std::string& naam, double amplitude, double fase, double z0 = 0) {
  TGetijVoorspeller v;
  EXPECT_TRUE(v.Stel({{naam, amplitude, fase}}, z0));
  return v;
}

}  // namespace

TEST(Harmonic, SpeedsMatchTheStandardTables) {
  // Degrees per hour as tabulated by Schureman / the IHO constituent list.
  const struct {
    const char* naam;
    double snelheid;
  } gevallen[] = {{"M2", 28.9841042}, {"S2", 30.0},        {"N2", 28.4397295}, {"K1", 15.0410686},
                  {"O1", 13.9430356}, {"M4", 57.9682085},  {"MS4", 58.9841042}, {"SA", 0.0410686},
                  {"MF", 1.0980331},  {"2MK5", 73.0092770}, {"M8", 115.9364166}, {"LAMBDA2", 29.4556253}};
  for (const auto& g : gevallen) EXPECT_NEAR(ComponentSnelheid(g.naam), g.snelheid, 2e-6) << g.naam;
}

TEST(Harmonic, AliasesAndUnknownNames) {
  EXPECT_TRUE(IsBekendeComponent("EP2"));
  EXPECT_TRUE(IsBekendeComponent("eps2"));
  EXPECT_TRUE(IsBekendeComponent("SGM"));
  EXPECT_TRUE(IsBekendeComponent("R3"));
  EXPECT_DOUBLE_EQ(ComponentSnelheid("3N2"), ComponentSnelheid("MKS2"));
  EXPECT_FALSE(IsBekendeComponent("XYZ9"));
  EXPECT_EQ(ComponentSnelheid("XYZ9"), 0.0);

  TGetijVoorspeller v;
  std::string fout;
  EXPECT_FALSE(v.Stel({{"M2", 100, 0}, {"XYZ9", 1, 0}}, 0, &fout));
  EXPECT_NE(fout.find("XYZ9"), std::string::npos);
  EXPECT_FALSE(v.Klaar());
  EXPECT_TRUE(v.Extremen(EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 2)).empty());
}

TEST(Harmonic, SolarConstituentFollowsTheClock) {
  // S2 has no nodal correction and V0 = 2 x the hour angle of the mean sun: at 00:00 UTC
  // its argument is 0, at 03:00 UTC -270 degrees.
  const auto v = Enkel("S2", 100, 0, 10);
  EXPECT_NEAR(v.Niveau(EncodeDate(2027, 6, 15)), 110.0, 1e-6);
  EXPECT_NEAR(v.Niveau(EncodeDate(2027, 6, 15) + 3 * kUur), 10.0, 1e-6);
  EXPECT_NEAR(v.Niveau(EncodeDate(2027, 6, 15) + 6 * kUur), -90.0, 1e-6);
  // A phase lag of 90 degrees delays it by 3 hours.
  const auto w = Enkel("S2", 100, 90);
  EXPECT_NEAR(w.Niveau(EncodeDate(2031, 2, 3) + 3 * kUur), 100.0, 1e-6);
}

TEST(Harmonic, DerivativeMatchesDifferences) {
  TGetijVoorspeller v;
  std::vector<THarmonischeComponent> c = testhulp::Station("HOEKVHLD").Componenten;
  ASSERT_TRUE(v.Stel(c, 13.7));
  for (double t = EncodeDate(2027, 3, 1); t < EncodeDate(2027, 3, 3); t += 0.0731) {
    EXPECT_NEAR(v.Niveau(std::floor(t) - 1e-12), v.Niveau(std::floor(t)), 1e-6);  // across midnight
    const double h = 1.0 / 86400.0;  // one second
    const double numeriek = (v.Niveau(t + h) - v.Niveau(t - h)) / (2 * h) / 24.0;
    // The nodal corrections change slope at midnight: the curve is continuous, its slope
    // jumps by far less than 0.001 cm per hour.
    EXPECT_NEAR(v.Afgeleide(t), numeriek, 1e-3) << t;
  }
}

TEST(Harmonic, SeriesEqualsDirectEvaluation) {
  // The series uses a rotation recurrence and per-day parameters; it must equal direct
  // evaluation, also across midnight and from an odd start.
  const auto& st = testhulp::Station("DE__509A");
  TGetijVoorspeller v;
  ASSERT_TRUE(v.Stel(st.Componenten, st.MslCm));
  const TDateTime begin = EncodeDate(2027, 12, 30) + 17 * kMinuut + 3 * kUur;
  std::vector<double> r;
  v.Reeks(begin, 10, 2000, r);
  ASSERT_EQ(r.size(), 2000u);
  for (std::size_t k = 0; k < r.size(); k += 7) EXPECT_NEAR(r[k], v.Niveau(begin + k * 10 * kMinuut), 1e-6) << k;
  const auto a = v.AfgerondeReeks(begin, 10, 50);
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], std::nearbyint(r[k]));
}

TEST(Harmonic, ExtremesLieOnTheContinuousCurve) {
  const auto& st = testhulp::Station("VLISSGN");
  TGetijVoorspeller v;
  ASSERT_TRUE(v.Stel(st.Componenten, st.MslCm));
  const TDateTime van = EncodeDate(2027, 4, 1), tot = EncodeDate(2027, 4, 8);
  const auto ruw = v.RuweExtremen(van, tot);
  ASSERT_GE(ruw.size(), 26u);
  for (const auto& e : ruw) {
    EXPECT_NEAR(v.Afgeleide(e.Tijdstip), 0.0, 1e-3);  // cm per hour
    const double s = 1.0 / 1440.0;
    if (e.Hoog) {
      EXPECT_GE(e.Niveau, v.Niveau(e.Tijdstip - s));
      EXPECT_GE(e.Niveau, v.Niveau(e.Tijdstip + s));
    } else {
      EXPECT_LE(e.Niveau, v.Niveau(e.Tijdstip - s));
      EXPECT_LE(e.Niveau, v.Niveau(e.Tijdstip + s));
    }
  }
  // Published: minute and centimetre.
  for (const auto& e : v.Extremen(van, tot)) {
    EXPECT_NEAR(e.Tijdstip * 1440.0, std::nearbyint(e.Tijdstip * 1440.0), 1e-6);
    EXPECT_GE(e.Tijdstip, van);
    EXPECT_LT(e.Tijdstip, tot);
  }
}

TEST(Harmonic, OnePerTideReduction) {
  const double u = 1.0 / 24.0;
  auto H = [&](double uur, double niv) { return TRuwExtreem{uur * u, true, niv}; };
  auto L = [&](double uur, double niv) { return TRuwExtreem{uur * u, false, niv}; };
  struct Geval {
    const char* naam;
    std::vector<TRuwExtreem> in;
    std::vector<double> tijden;  // hours of what remains
  } gevallen[] = {
      {"double low water, second lower", {H(0, 120), L(4, -60), H(5.5, -50), L(7, -70), H(12.4, 125)}, {0, 7, 12.4}},
      {"double low water, first lower", {H(0, 120), L(4, -75), H(5.5, -50), L(7, -70), H(12.4, 125)}, {0, 4, 12.4}},
      {"double high water", {L(0, -80), H(5, 100), L(6, 95), H(7.5, 110), L(12.4, -85)}, {0, 7.5, 12.4}},
      {"ordinary tide untouched", {H(0, 120), L(6.2, -60), H(12.4, 125), L(18.6, -70)}, {0, 6.2, 12.4, 18.6}},
      {"agger at the start", {L(1, -60), H(2.5, -50), L(4, -70), H(9.4, 125)}, {4, 9.4}},
      {"two aggers in one low water",
       {H(0, 120), L(3, -60), H(4, -55), L(5, -65), H(6, -58), L(7, -62), H(12.4, 125)},
       {0, 5, 12.4}},
      {"empty", {}, {}},
  };
  for (const auto& g : gevallen) {
    const auto uit = EenPerGetij(g.in);
    ASSERT_EQ(uit.size(), g.tijden.size()) << g.naam;
    for (std::size_t i = 0; i < uit.size(); ++i) {
      EXPECT_NEAR(uit[i].Tijdstip / u, g.tijden[i], 1e-9) << g.naam << " #" << i;
      if (i > 0) {
        EXPECT_NE(uit[i].Hoog, uit[i - 1].Hoog) << g.naam;
      }
    }
  }
}

// The reduction against a plain reference (merge the closest pair, rescan) on random
// alternating lists with many close extremes.
TEST(Harmonic, OnePerTideMatchesAPlainReference) {
  auto referentie = [](std::vector<TRuwExtreem> r, double minUren) {
    for (;;) {
      std::size_t beste = 0;
      double besteAfstand = minUren / 24.0;
      for (std::size_t j = 1; j + 1 < r.size(); ++j) {
        const double afstand = r[j + 1].Tijdstip - r[j - 1].Tijdstip;
        if (afstand < besteAfstand) {
          besteAfstand = afstand;
          beste = j;
        }
      }
      if (beste == 0) return r;
      const auto& a = r[beste - 1];
      const auto& b = r[beste + 1];
      const bool houdA = a.Hoog ? a.Niveau >= b.Niveau : a.Niveau <= b.Niveau;
      const std::size_t weg = houdA ? beste + 1 : beste - 1;
      r.erase(r.begin() + static_cast<std::ptrdiff_t>(std::max(weg, beste)));
      r.erase(r.begin() + static_cast<std::ptrdiff_t>(std::min(weg, beste)));
    }
  };
  unsigned zaad = 12345;
  auto willekeurig = [&] {
    zaad = zaad * 1103515245u + 12345u;
    return ((zaad >> 8) & 0xffff) / 65535.0;
  };
  for (int ronde = 0; ronde < 200; ++ronde) {
    std::vector<TRuwExtreem> in;
    double t = 0;
    bool hoog = willekeurig() < 0.5;
    const int n = static_cast<int>(willekeurig() * 60);
    for (int i = 0; i < n; ++i) {
      t += (0.2 + willekeurig() * 7.0) / 24.0;
      // Levels on a coarse grid so that ties occur.
      in.push_back({t, hoog, std::floor(willekeurig() * 8) * 10 + (hoog ? 50 : -50)});
      hoog = !hoog;
    }
    const auto verwacht = referentie(in, kMinAfstandGelijkeExtremenUren);
    const auto uit = EenPerGetij(in);
    ASSERT_EQ(uit.size(), verwacht.size()) << "round " << ronde;
    for (std::size_t i = 0; i < uit.size(); ++i) ASSERT_EQ(uit[i].Tijdstip, verwacht[i].Tijdstip) << ronde;
  }
}

// For every station over a year: the published extremes alternate, keep successive high
// waters at least 7 hours apart, count about two tides a day, and each is the highest
// (HW) or lowest (LW) level of the stored 10-minute series between its neighbours.
TEST(Harmonic, PublishedExtremesAlternateForEveryStation) {
  const TDateTime van = EncodeDate(2027, 1, 1);
  const std::size_t n = 365 * 144;
  for (const auto& st : Stations()) {
    SCOPED_TRACE(st.ID);
    TGetijVoorspeller v;
    ASSERT_TRUE(MaakVoorspeller(st, v));
    std::vector<int16_t> standen;
    std::vector<TExtreemInfo> ex;
    v.Bereken(van, n, &standen, &ex);
    ASSERT_EQ(standen.size(), n);
    EXPECT_GE(ex.size(), 1400u);
    EXPECT_LE(ex.size(), 1420u);
    for (std::size_t i = 1; i < ex.size(); ++i) {
      ASSERT_NE(ex[i].SoortExtreem, ex[i - 1].SoortExtreem) << "at " << i;
      EXPECT_GT(ex[i].Tijdstip, ex[i - 1].Tijdstip);
      if (i >= 2 && ex[i].SoortExtreem == seHW) {
        EXPECT_GE((ex[i].Tijdstip - ex[i - 2].Tijdstip) * 24.0, kMinAfstandGelijkeExtremenUren);
      }
    }
    for (std::size_t i = 1; i + 1 < ex.size(); ++i) {
      const auto eerste = static_cast<std::size_t>(std::ceil((ex[i - 1].Tijdstip - van) * 144.0 + 1e-9));
      const auto laatste = static_cast<std::size_t>(std::floor((ex[i + 1].Tijdstip - van) * 144.0 - 1e-9));
      for (std::size_t k = eerste; k <= laatste && k < n; ++k) {
        if (ex[i].SoortExtreem == seHW) {
          ASSERT_LE(standen[k], ex[i].Waterstand) << "HW " << i << " sample " << k;
        } else {
          ASSERT_GE(standen[k], ex[i].Waterstand) << "LW " << i << " sample " << k;
        }
      }
    }
    // The same extremes by the separate entry point.
    EXPECT_EQ(v.Extremen(van, van + 365).size(), ex.size());
  }
}
