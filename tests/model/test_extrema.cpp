// Extremes: the extremes file, finding HW/LW in a series, walking, current charts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"
#include "model/kv_files.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"
#include "model/test_waterstanden_fixture.h"
#include "settings/obj_UISettings.h"

namespace kelvaro {
namespace {

using testseries::SeriesTest;

const TDateTime kDag = EncodeDate(2027, 6, 1);
constexpr double kMin = 1.0 / 1440;

TExtreemInfo E(TDateTime t, TSoortExtreem s, int stand) { return TExtreemInfo{t, s, stand}; }

// HW and LW alternating every 6 h 12 min from 1 June 2027 03:00, starting with a HW.
std::vector<TExtreemInfo> Getij(int aantal, TSoortExtreem eerste = seHW) {
  std::vector<TExtreemInfo> uit;
  TSoortExtreem s = eerste;
  for (int i = 0; i < aantal; ++i) {
    uit.push_back(E(kDag + 3.0 / 24 + i * 372 * kMin, s, s == seHW ? 150 + i : -120 - i));
    s = s == seHW ? seLW : seHW;
  }
  return uit;
}

void VerwachtGelijk(const std::vector<TExtreemInfo>& a, const std::vector<TExtreemInfo>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(a[i].Tijdstip, b[i].Tijdstip, 1e-9);
    EXPECT_EQ(a[i].SoortExtreem, b[i].SoortExtreem);
    EXPECT_EQ(a[i].Waterstand, b[i].Waterstand);
  }
}

// ---------------------------------------------------------------------------------------
// The extremes file

TEST_F(SeriesTest, KvxtSchrijverEnLezerZijnElkaarsInverse) {
  for (TSoortExtreem eerste : {seHW, seLW}) {
    SCOPED_TRACE(eerste);
    const auto getij = Getij(9, eerste);
    ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(Pad("HARLGN.kvxt"), getij));
    EXPECT_EQ(Lees("HARLGN.kvxt").size(), 17u + 4 * 9);
    EXPECT_EQ(Lees("HARLGN.kvxt").substr(0, 4), std::string("\x03" "2.0", 4));
    TExtrema x;
    ASSERT_TRUE(x.LeesKvx("HARLGN"));
    VerwachtGelijk(x.Extrema(), getij);
    EXPECT_EQ(x.StationID(), "HARLGN");
    EXPECT_EQ(x.Positie(), 0);
    EXPECT_EQ(x.MaxHW(), eerste == seHW ? 158 : 157);
    EXPECT_EQ(x.MinLW(), eerste == seHW ? -127 : -128);
    EXPECT_EQ(x.MaxVerval(), eerste == seHW ? 285 : 285);
    EXPECT_EQ(x.MinVerval(), eerste == seHW ? 271 : 271);
  }
  EXPECT_TRUE(Meldingen().empty());
}

TEST_F(SeriesTest, KvxtTijdenWordenOpDeMinuutOpgeslagenZonderOpstapeling) {
  std::vector<TExtreemInfo> getij;
  for (int i = 0; i < 2000; ++i) {
    // 6 h 12 min 25 s apart: every step rounds, the error must not add up.
    getij.push_back(E(kDag + i * (372 * kMin + 25.0 / 86400), i % 2 ? seLW : seHW, i % 2 ? -100 : 100));
  }
  ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(Pad("X.kvxt"), getij));
  std::vector<TExtreemInfo> terug;
  ASSERT_TRUE(TExtrema::LeesKvxtBestand(Pad("X.kvxt"), terug));
  ASSERT_EQ(terug.size(), getij.size());
  for (size_t i = 0; i < getij.size(); ++i) {
    ASSERT_LE(std::abs(terug[i].Tijdstip - getij[i].Tijdstip), 0.5 * kMin + 1e-9) << i;
  }
}

TEST_F(SeriesTest, KvxtSchrijverWeigertWatHetFormaatNietKanBevatten) {
  auto getij = Getij(4);
  std::vector<std::vector<TExtreemInfo>> slecht;
  slecht.push_back({});
  auto dubbel = getij;
  dubbel[2].SoortExtreem = seLW;  // two LWs in a row
  slecht.push_back(dubbel);
  auto terug = getij;
  terug[2].Tijdstip = terug[1].Tijdstip - 10 * kMin;
  slecht.push_back(terug);
  auto ver = getij;
  ver[3].Tijdstip = ver[2].Tijdstip + 32768 * kMin;
  slecht.push_back(ver);
  auto hoog = getij;
  hoog[0].Waterstand = 40000;
  slecht.push_back(hoog);
  for (size_t i = 0; i < slecht.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(TExtrema::SchrijfKvxtBestand(Pad("S.kvxt"), slecht[i]));
    EXPECT_FALSE(Bestaat("S.kvxt"));
  }
}

TEST_F(SeriesTest, BeschadigdeKvxtGeeftDeJuisteMelding) {
  std::string goed;
  ASSERT_TRUE(MaakKvxtData(Getij(5), goed));
  auto metAantal = [&](int32_t n) {
    std::string s = goed;
    memcpy(s.data() + 4, &n, 4);
    return s;
  };
  std::string versie21 = goed;
  versie21[3] = '1';
  std::string soort2 = goed;
  soort2[16] = 2;
  struct Geval {
    const char* naam;
    std::string data;
  } gevallen[] = {
      {"versie 2.1", versie21},
      {"lange versie", std::string("\x04" "2.0x", 5) + goed.substr(4)},
      {"versielengte 200", std::string("\xc8" "2.0", 4)},
      {"aantal 0", metAantal(0)},
      {"aantal -1", metAantal(-1)},
      {"aantal te groot", metAantal(6)},
      {"aantal enorm", metAantal(0x7fffffff)},
      {"afgekapt", goed.substr(0, goed.size() - 2)},
      {"alleen kop", goed.substr(0, 10)},
      {"leeg", std::string()},
      {"soort 2", soort2},
      {"tekst", std::string("dit is geen extremenbestand")},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    fDialoog->Wis();
    Schrijf("KAPOT.kvxt", g.data);
    TExtrema x;
    EXPECT_FALSE(x.LeesKvx("KAPOT"));
    EXPECT_EQ(x.AantalExtrema(), 0);
    EXPECT_TRUE(EenMelding("M2/3 " + Pad("KAPOT.kvxt"), msTermination))
        << (Meldingen().empty() ? "geen melding" : Meldingen()[0].tekst);
    // The damaged file is gone, so the next start fetches the tide data again.
    EXPECT_FALSE(Bestaat("KAPOT.kvxt"));
  }
  // Missing: false without a message. Bytes after the last record are not read.
  fDialoog->Wis();
  TExtrema x;
  EXPECT_FALSE(x.LeesKvx("NERGENS"));
  Schrijf("STAART.kvxt", goed + "rest");
  EXPECT_TRUE(x.LeesKvx("STAART"));
  EXPECT_EQ(x.AantalExtrema(), 5);
  EXPECT_TRUE(Meldingen().empty());
}

// The readers only report what they found: with the edge's own receiver installed nothing is
// shown, and the receiver gets the reason, its gravity and the file.
TEST_F(SeriesTest, ReadersReportTheirOutcomeAndShowNothing) {
  std::vector<TUitkomst> ontvangen;
  ZetUitkomstOntvanger([&](const TUitkomst& u) { ontvangen.push_back(u); });
  struct Geval {
    const char* naam;
    std::string bestand;
    std::function<bool()> lees;
    TMelding reden;
  } gevallen[] = {
      {"KAPOT.kvxt", "geen extremen", [] { return TExtrema().LeesKvx("KAPOT"); }, melding::BestandBeschadigd},
      {"KAPOT.kvnt", "geen archief", [] { return TWaterStanden(snAstro).LeesKvn("KAPOT", snAstro); },
       melding::BestandNietTeOpenen},
      {"KAPOT.kvna", "geen archief", [] { return TWaterStanden(snActuals).LeesKvn("KAPOT", snActuals); },
       melding::BestandNietTeOpenen},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    ontvangen.clear();
    Schrijf(g.naam, g.bestand);
    EXPECT_FALSE(g.lees());
    ASSERT_EQ(ontvangen.size(), 1u);
    EXPECT_EQ(ontvangen[0].Reden.Groep, g.reden.Groep);
    EXPECT_EQ(ontvangen[0].Reden.Code, g.reden.Code);
    EXPECT_EQ(ontvangen[0].Ernst, msTermination);
    EXPECT_EQ(ontvangen[0].Onderwerp, Pad(g.naam));
  }
  // Missing files are no outcome at all.
  ontvangen.clear();
  EXPECT_FALSE(TExtrema().LeesKvx("NERGENS"));
  EXPECT_FALSE(TWaterStanden(snAstro).LeesKvn("NERGENS", snAstro));
  EXPECT_TRUE(ontvangen.empty());
  EXPECT_TRUE(Meldingen().empty());
}

// ---------------------------------------------------------------------------------------
// Finding extremes in a series

TWaterStanden Reeks(const std::vector<int16_t>& s, TDateTime begin = kDag) {
  TWaterStanden w(snActuals);
  w.SetStationID("TEST");
  w.SetInterval(10);
  w.SetBeginTijd(begin);
  w.SetWaterstanden(s);
  w.SetEindTijd(begin + s.size() * w.IntervalT());
  return w;
}

// A tide with a period of 74 samples (12 h 20 min at 10 minutes): HW where
// (i - fase) is a multiple of 74, LW halfway.
std::vector<int16_t> Cosinus(size_t n, int fase, double amplitude = 150) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::cos(2 * std::numbers::pi * (double(i) - fase) / 74)));
  }
  return s;
}

TEST(BepaalExtrema, VindtHwEnLwOpDeMinuut) {
  // First HW at sample 20 (03:20), then every 12 h 20 min; LW at 37 samples after each.
  const auto w = Reeks(Cosinus(600, 20));
  TExtrema x;
  x.BepaalExtrema(w);
  EXPECT_EQ(x.StationID(), "TEST");
  // 600 samples: HWs at 20, 94, ..., 538 (8), the series ends rising after the last LW.
  ASSERT_EQ(x.AantalExtrema(), 15);
  for (int k = 0; k < x.AantalExtrema(); ++k) {
    SCOPED_TRACE(k);
    const auto& e = x.Extrema()[k];
    const int pos = 20 + 37 * k;
    EXPECT_EQ(e.SoortExtreem, k % 2 ? seLW : seHW);
    EXPECT_EQ(std::lround((e.Tijdstip - kDag) / kMin), pos * 10);
    EXPECT_EQ(e.Waterstand, k % 2 ? -150 : 150);
  }
  EXPECT_EQ(x.MaxHW(), 150);
  EXPECT_EQ(x.MinLW(), -150);
  EXPECT_EQ(x.MaxVerval(), 300);
  EXPECT_EQ(x.GemHW(), 150);
  EXPECT_EQ(x.GemLW(), -150);
}

TEST(BepaalExtrema, RandgevallenUitDeBeschrijving) {
  TExtrema x;
  // Steadily rising: the highest of the first window is the last sample, no extreme.
  std::vector<int16_t> stijgend(100);
  for (int i = 0; i < 100; ++i) stijgend[i] = static_cast<int16_t>(i);
  x.BepaalExtrema(Reeks(stijgend));
  EXPECT_EQ(x.AantalExtrema(), 0);
  // Too short or no series.
  x.BepaalExtrema(Reeks({5}));
  EXPECT_EQ(x.AantalExtrema(), 0);
  TWaterStanden leeg(snAstro);
  x.BepaalExtrema(leeg);
  EXPECT_EQ(x.AantalExtrema(), 0);

  // Two equally high samples in the window: the earlier one is the HW.
  auto s = Cosinus(200, 40);
  s[41] = s[40];
  x.BepaalExtrema(Reeks(s));
  int hwOp40 = 0, hwOp41 = 0;
  for (const auto& e : x.Extrema()) {
    const long p = std::lround((e.Tijdstip - kDag) / kMin) / 10;
    hwOp40 += e.SoortExtreem == seHW && p == 40;
    hwOp41 += e.SoortExtreem == seHW && p == 41;
  }
  EXPECT_EQ(hwOp40, 1);
  EXPECT_EQ(hwOp41, 0);

  // Begins just after a LW, first HW at 35, a lower HW one tide later: the list starts
  // with a HW and a LW at sample 5 (the highest of 0 .. 5), then the HW at 35.
  std::vector<int16_t> t(200);
  for (int i = 0; i < 200; ++i) {
    const double a = i < 72 ? 150 : 100;
    t[i] = static_cast<int16_t>(std::lround(a * std::cos(2 * std::numbers::pi * (i - 35) / 74)));
  }
  x.BepaalExtrema(Reeks(t));
  ASSERT_GE(x.AantalExtrema(), 3);
  auto pos = [&](int k) { return std::lround((x.Extrema()[k].Tijdstip - kDag) / kMin) / 10; };
  EXPECT_EQ(pos(0), 5);
  EXPECT_EQ(x.Extrema()[0].SoortExtreem, seHW);
  EXPECT_EQ(pos(1), 5);
  EXPECT_EQ(x.Extrema()[1].SoortExtreem, seLW);
  EXPECT_EQ(pos(2), 35);
  EXPECT_EQ(x.Extrema()[2].SoortExtreem, seHW);
}

TEST(BepaalExtrema, TweeJaarAanTienMinutenMonsters) {
  // 105,120 samples: far more than 16 bits of positions.
  const size_t n = 730 * 144;
  const auto w = Reeks(Cosinus(n, 20));
  TExtrema x;
  x.BepaalExtrema(w);
  const int hws = static_cast<int>((n - 1 - 20) / 74) + 1;
  ASSERT_GE(x.AantalExtrema(), 2 * hws - 3);
  for (int k = 0; k < x.AantalExtrema(); ++k) {
    ASSERT_EQ(std::lround((x.Extrema()[k].Tijdstip - kDag) / kMin), (20 + 37 * k) * 10) << k;
  }
  EXPECT_GT(x.LaatsteTijdstip() - kDag, 725);
}

// ---------------------------------------------------------------------------------------
// Walking

TEST(Positie, VolgendEnVorigAanDeRanden) {
  TExtrema x;
  x.SetExtrema(Getij(6));
  const auto& e = x.Extrema();
  // Exactly on an extreme: the next one after it, or that one itself.
  EXPECT_TRUE(x.SetVolgendExtreem(e[2].Tijdstip));
  EXPECT_EQ(x.Positie(), 3);
  EXPECT_TRUE(x.SetVorigExtreem(e[2].Tijdstip));
  EXPECT_EQ(x.Positie(), 2);
  // Between extremes.
  EXPECT_TRUE(x.SetVolgendExtreem(e[3].Tijdstip - kMin));
  EXPECT_EQ(x.Positie(), 3);
  EXPECT_TRUE(x.SetVorigExtreem(e[3].Tijdstip - kMin));
  EXPECT_EQ(x.Positie(), 2);
  // Stepping.
  EXPECT_TRUE(x.SetVolgendExtreem(0));
  EXPECT_EQ(x.Positie(), 3);
  EXPECT_TRUE(x.SetVorigExtreem(0));
  EXPECT_EQ(x.Positie(), 2);
  // At the last extreme a step forward fails and keeps the position.
  EXPECT_TRUE(x.SetVorigExtreem(e[5].Tijdstip));
  EXPECT_EQ(x.Positie(), 5);
  EXPECT_FALSE(x.SetVolgendExtreem(0));
  EXPECT_EQ(x.Positie(), 5);
  // After the last but within one mean spacing: Volgend stays on the last, Vorig too.
  EXPECT_TRUE(x.SetVolgendExtreem(e[5].Tijdstip + 60 * kMin));
  EXPECT_EQ(x.Positie(), 5);
  EXPECT_TRUE(x.SetVorigExtreem(e[5].Tijdstip + 60 * kMin));
  EXPECT_EQ(x.Positie(), 5);
  // Before the first within one spacing.
  EXPECT_TRUE(x.SetVolgendExtreem(e[0].Tijdstip - 60 * kMin));
  EXPECT_EQ(x.Positie(), 0);
  EXPECT_TRUE(x.SetVorigExtreem(e[0].Tijdstip - 60 * kMin));
  EXPECT_EQ(x.Positie(), 0);
  EXPECT_FALSE(x.SetVorigExtreem(0));
  // Far outside: false and a defined position.
  EXPECT_FALSE(x.SetVolgendExtreem(e[5].Tijdstip + 30));
  EXPECT_EQ(x.Positie(), 5);
  EXPECT_FALSE(x.SetVolgendExtreem(e[0].Tijdstip - 30));
  EXPECT_EQ(x.Positie(), 0);
  EXPECT_FALSE(x.SetVorigExtreem(e[5].Tijdstip + 30));
  EXPECT_EQ(x.Positie(), 0);

  // An empty list or a single extreme: never near.
  TExtrema leeg;
  EXPECT_FALSE(leeg.SetVolgendExtreem(kDag));
  EXPECT_FALSE(leeg.SetVorigExtreem(kDag));
  EXPECT_FALSE(leeg.SetVolgendExtreem(0));
  EXPECT_FALSE(leeg.SetExtreemNabij(kDag, seHW));
  TExtreemInfo ongewijzigd = E(1, seLW, 7);
  EXPECT_FALSE(leeg.GetExtreem(ongewijzigd));
  EXPECT_EQ(ongewijzigd.Waterstand, 7);
  EXPECT_EQ(leeg.WaterstandUitExtrema(kDag), kOnbekendNiveau);
}

TEST(Positie, ExtreemNabij) {
  TExtrema x;
  x.SetExtrema(Getij(6));  // HW, LW, ... 6 h 12 min apart
  const auto& e = x.Extrema();
  EXPECT_TRUE(x.SetExtreemNabij(e[2].Tijdstip + 3 * 60 * kMin, seHW));  // 3 h after HW 2
  EXPECT_EQ(x.Positie(), 2);
  EXPECT_TRUE(x.SetExtreemNabij(e[2].Tijdstip + 3 * 60 * kMin, seLW));  // 3 h 12 before LW 3
  EXPECT_EQ(x.Positie(), 3);
  EXPECT_FALSE(x.SetExtreemNabij(e[2].Tijdstip + 1 * 60 * kMin, seLW));  // LW 5 h 12 away
  EXPECT_FALSE(x.SetExtreemNabij(e[0].Tijdstip - kMin, seHW));          // outside the list
}

// ---------------------------------------------------------------------------------------
// Levels from extremes and current charts

TEST(UitExtrema, HalveCosinusEnReeks) {
  TExtrema x;
  x.SetExtrema({E(kDag + 0.25, seHW, 200), E(kDag + 0.25 + 0.25, seLW, -100), E(kDag + 0.75, seHW, 180)});
  EXPECT_EQ(x.WaterstandUitExtrema(kDag + 0.375), 50);  // halfway
  EXPECT_EQ(x.WaterstandUitExtrema(kDag + 0.25), 200);
  EXPECT_EQ(x.WaterstandUitExtrema(kDag + 0.5), -100);
  EXPECT_EQ(x.WaterstandUitExtrema(kDag + 0.75), 180);  // the last extreme

  TWaterStanden w(snAstro);
  x.MaakWaterstanden(w);
  EXPECT_EQ(w.Interval(), 10);
  EXPECT_EQ(w.BeginTijd(), kDag);
  EXPECT_EQ(w.EindTijd(), kDag + 1);
  ASSERT_EQ(w.Aantalstanden(), 144);
  EXPECT_EQ(w.Waterstanden()[36], 200);   // 06:00
  EXPECT_EQ(w.Waterstanden()[54], 50);    // 09:00
  EXPECT_EQ(w.Waterstanden()[72], -100);  // 12:00
  EXPECT_EQ(w.Waterstand(kDag + 0.375), 50);
}

class StroomkaartTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    ZetHuidigeTaalIndex(0);
    fX.SetStationNaam("Vlissingen");
    // HW 12:00, LW 18:15, HW 00:25, LW 06:40, HW 12:50
    fX.SetExtrema({E(kDag + 0.5, seHW, 200), E(kDag + 0.5 + 375 * kMin, seLW, -150),
                   E(kDag + 0.5 + 745 * kMin, seHW, 210), E(kDag + 0.5 + 1120 * kMin, seLW, -140),
                   E(kDag + 0.5 + 1490 * kMin, seHW, 190)});
  }
  void TearDown() override {
    ZetHuidigeTaalIndex(0);
    SeriesTest::TearDown();
  }
  TExtrema fX;
};

TEST_F(StroomkaartTest, UurTovHoogwater) {
  const TDateTime hw2 = kDag + 0.5 + 745 * kMin;
  struct Geval {
    TDateTime t;
    int h;
    TDateTime hw;
    const char* tekst;
  } gevallen[] = {
      {hw2 - 149 * kMin, -2, hw2, "2 uur voor HW Vlissingen"},
      {hw2 - 151 * kMin, -3, hw2, "3 uur voor HW Vlissingen"},
      {hw2 - 150 * kMin, -2, hw2, "2 uur voor HW Vlissingen"},  // a half: to even
      {hw2 - 90 * kMin, -2, hw2, "2 uur voor HW Vlissingen"},   // -1.5: to even
      {hw2 - 30 * kMin, 0, hw2, " HW Vlissingen"},              // -0.5: to even
      {hw2 - 60 * kMin, -1, hw2, "1 uur voor HW Vlissingen"},
      {hw2 + 60 * kMin, 1, hw2, "1 uur na HW Vlissingen"},
      {hw2 + 5 * 60 * kMin, 5, hw2, "5 uur na HW Vlissingen"},
      // 6 h 40 after HW 1 with the next HW 5 h 45 away: -6 from the next.
      {kDag + 0.5 + 400 * kMin, -6, hw2, "6 uur voor HW Vlissingen"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.tekst);
    TDateTime kaartTijd = 0;
    std::string tekst;
    EXPECT_EQ(fX.StroomkaartNr(g.t, kaartTijd, tekst), g.h);
    EXPECT_EQ(tekst, g.tekst);
    EXPECT_NEAR(kaartTijd, g.hw + g.h / 24.0, 1e-9);
  }
}

TEST_F(StroomkaartTest, TalenEnZonderHw) {
  const TDateTime hw2 = kDag + 0.5 + 745 * kMin;
  TDateTime kaartTijd = 0;
  std::string tekst;
  ZetHuidigeTaalIndex(1);
  EXPECT_EQ(fX.StroomkaartNr(hw2 + 3 * 60 * kMin, kaartTijd, tekst), 3);
  EXPECT_EQ(tekst, "3 hours after HW Vlissingen");
  ZetHuidigeTaalIndex(2);
  EXPECT_EQ(fX.StroomkaartNr(hw2 - 60 * kMin, kaartTijd, tekst), -1);
  EXPECT_EQ(tekst, "1 Stunde vor HW Vlissingen");
  // Far outside the list: no HW, caption says so (in the language), the chart time is
  // left alone.
  kaartTijd = 123;
  EXPECT_EQ(fX.StroomkaartNr(kDag + 40, kaartTijd, tekst), 0);
  EXPECT_EQ(tekst, "Kein HW bekannt für Vlissingen");
  EXPECT_EQ(kaartTijd, 123);
}

// Like a damaged level file, a damaged extremes file clears the date of the tide data in
// use, so that the next start fetches the archive again instead of ending every time.
TEST_F(SeriesTest, BeschadigdeKvxtLaatDeGetijdataOpnieuwHalen) {
  Schrijf("Settings.kvi", "[Updates]\nLast TidalInfo=01-03-2027 10:00:00\n");
  TUISettings* s = MaakUISettings();
  ASSERT_NE(s, nullptr);
  s->SetLastTidalInfo(EncodeDate(2027, 3, 1));
  Schrijf("EEMSHVN.kvxt", "dit is geen extremenbestand");
  TExtrema x;
  EXPECT_FALSE(x.LeesKvx("EEMSHVN"));
  EXPECT_FALSE(Bestaat("EEMSHVN.kvxt"));
  EXPECT_EQ(s->LastTidalInfo(), 0);
  VernietigUISettings();
}

}  // namespace
}  // namespace kelvaro
