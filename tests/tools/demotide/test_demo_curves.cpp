// Every location of the demo catalogue: its level curve against its own HW/LW table.
//
// The data directory is made here with the publisher's code (the catalogues and ten days of
// astronomical levels and extremes of every station), then each station, derived location,
// shallow and bridge is selected as the program does. For each HW and LW of the table
// (ExtreemNa walked forward) the curve (WaterstandRij, one-minute steps) must
//  - pass through the table's level at the point where its HW or LW belongs: the table's
//    instant, or for a time-shift location the station's instant moved by the mean time
//    difference of the chain (the table uses the difference for the extreme's own kind
//    and clock time, the curve one difference for the whole tide), and
//  - have no point beyond that level nearby, so that it is the curve's HW or LW; for the
//    half-cosine kind ("Van HwLW") the curve rises to the table's minute and falls after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/datetime.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "publish/catalogues.h"
#include "publish/tidedata.h"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

constexpr int kDagen = 10;
TDateTime Begin() { return EncodeDate(2027, 3, 1); }

class DemoCatalogus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char sjabloon[] = "/tmp/kelvaro_demotide_XXXXXX";
    ASSERT_NE(mkdtemp(sjabloon), nullptr);
    sMap = sjabloon;
    std::string fout;
    const std::vector<TStationRecord> stations = LeesStations(StandaardStationsBestand(), &fout);
    ASSERT_FALSE(stations.empty()) << fout;
    publish::TCatalogi cat;
    ASSERT_TRUE(publish::MaakCatalogi(stations, fs::path(KELVARO_SOURCE_DIR) / "data/locations", cat, &fout)) << fout;
    std::ofstream(sMap + "/Stations.kvi", std::ios::binary) << cat.Stations;
    std::ofstream(sMap + "/Sublocaties.kvi", std::ios::binary) << cat.Sublocaties;
    std::ofstream(sMap + "/Ondieptes.kvi", std::ios::binary) << cat.Ondieptes;
    std::ofstream(sMap + "/Bruggen.kvi", std::ios::binary) << cat.Bruggen;
    for (const TStationRecord& st : stations) {
      TGetijVoorspeller v;
      ASSERT_TRUE(MaakVoorspeller(st, v, &fout)) << fout;
      std::vector<int16_t> standen;
      std::vector<TExtreemInfo> extremen;
      v.Bereken(Begin(), kDagen * 144, &standen, &extremen);
      ASSERT_TRUE(TWaterStanden::SchrijfKvnBestand(sMap + "/" + st.ID + ".kvnt", Begin(), 10, standen));
      ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(sMap + "/" + st.ID + ".kvxt", extremen));
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(sMap, ec);
  }
  void SetUp() override {
    ZetDataDirectory(sMap);
    Platform::SetUiThread(std::make_shared<TConsoleUiThread>());
    fDialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(fDialoog);
  }
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    Platform::SetUiThread(nullptr);
    ZetDataDirectory("");
  }

  static std::string sMap;
  std::shared_ptr<TRecordingMessageDialog> fDialoog;
};
std::string DemoCatalogus::sMap;

std::string Tekst(TDateTime t) { return UtcIsoTekst(t); }

struct TUitkomst {
  int extremen = 0;
  int fouten = 0;
};

// Checks one location; failures name the location and the extreme.
TUitkomst ControleerLocatie(TLocatieInfo& loc) {
  TUitkomst uit;
  const TDateTime van = Begin() + 1, tot = Begin() + kDagen - 1;
  TWaterstandenRij rij;
  loc.WaterstandRij(van - 0.25, tot + 0.25, kMinuut, sgAstro, rij);
  auto niveau = [&](TDateTime t) {
    const long i = std::lround((t - rij.front().Tijdstip) / kMinuut);
    if (i < 0 || i >= static_cast<long>(rij.size())) return static_cast<int>(kOnbekendNiveau);
    return static_cast<int>(rij[static_cast<size_t>(i)].Niveau);
  };
  const TAfleidingSoort soort = loc.Afleidingsoort();
  // The station's extremes in the same order as the location's (for the time shift).
  std::vector<TExtreemInfo> station;
  for (TDateTime t = van - 0.5; station.size() < 200;) {
    const TExtreemInfo e = loc.TGetijdestation::ExtreemNa(t);
    if (!(e.Tijdstip > t)) break;
    station.push_back(e);
    t = e.Tijdstip;
  }
  for (TDateTime t = van;;) {
    const TExtreemInfo e = loc.ExtreemNa(t);
    if (!(e.Tijdstip > t) || e.Tijdstip > tot) break;
    t = e.Tijdstip;
    ++uit.extremen;
    const int teken = e.SoortExtreem == seHW ? 1 : -1;
    TDateTime plek = e.Tijdstip;
    if (soort == asTijdSchuif) {
      // The station extreme of this one: the one whose moved instant is nearest.
      TDateTime best = 1e9;
      for (const TExtreemInfo& s : station)
        if (s.SoortExtreem == e.SoortExtreem && std::fabs(s.Tijdstip + loc.TijLater() - e.Tijdstip) < std::fabs(best - e.Tijdstip))
          best = s.Tijdstip + loc.TijLater();
      plek = best;
    }
    const int opPlek = niveau(plek);
    // The highest (for a HW) point within 20 minutes of its place.
    int uiterste = opPlek;
    TDateTime eerste = plek, laatste = plek;
    for (int m = -20; m <= 20; ++m) {
      const int w = niveau(plek + m * kMinuut);
      if (w == kOnbekendNiveau) continue;
      if (teken * (w - uiterste) > 0) {
        uiterste = w;
        eerste = laatste = plek + m * kMinuut;
      } else if (w == uiterste) {
        laatste = std::max(laatste, plek + m * kMinuut);
        eerste = std::min(eerste, plek + m * kMinuut);
      }
    }
    bool goed = std::abs(opPlek - e.Waterstand) <= 1 && teken * (uiterste - e.Waterstand) <= 1;
    if (soort == asVanHwLw) {
      // The curve rises (for a HW) minute by minute up to the table's minute and falls
      // after it, for an hour on either side.
      const TDateTime minuut = std::round(e.Tijdstip / kMinuut) * kMinuut;
      for (int m = 1; m <= 60 && goed; ++m) {
        goed = teken * (niveau(minuut - m * kMinuut) - niveau(minuut - (m - 1) * kMinuut)) <= 0 &&
               teken * (niveau(minuut + m * kMinuut) - niveau(minuut + (m - 1) * kMinuut)) <= 0;
      }
    }
    if (!goed) {
      ++uit.fouten;
      ADD_FAILURE() << loc.LocatieID() << " (" << static_cast<int>(soort) << ") "
                    << (e.SoortExtreem == seHW ? "HW " : "LW ") << Tekst(e.Tijdstip) << " " << e.Waterstand
                    << " cm: curve " << opPlek << " cm at " << Tekst(plek) << ", top " << uiterste << " cm "
                    << Tekst(eerste) << " .. " << Tekst(laatste);
    }
  }
  return uit;
}

TEST_F(DemoCatalogus, KrommeDoorDeEigenHwEnLw) {
  TLocatieInfo loc(false, true);
  loc.SetIsNAP(true);
  std::map<int, int> perSoort;
  int locaties = 0;
  for (TKelvaroObject* cat : std::vector<TKelvaroObject*>{&loc.Station(), &loc.SubLocatie(), &loc.Ondiepte(), &loc.Brug()}) {
    std::vector<std::string> ids;
    for (const TObjectInfo& o : cat->ObjectenInfo()) ids.push_back(o.ID);
    for (const std::string& id : ids) {
      loc.SetLocatieID(id);
      loc.SetSoortGrafiek(sgAstro);
      ASSERT_EQ(id, loc.LocatieID());
      const TUitkomst u = ControleerLocatie(loc);
      EXPECT_GT(u.extremen, 2 * (kDagen - 2)) << id;
      ++perSoort[static_cast<int>(loc.Afleidingsoort())];
      ++locaties;
    }
  }
  // Every derivation kind occurs in the demo catalogue.
  for (TAfleidingSoort s : {asGeenAfleiding, asTijdSchuif, asVanHwLw, asVanNiveaus}) EXPECT_GT(perSoort[s], 0) << s;
  EXPECT_GT(locaties, 100);
  EXPECT_TRUE(fDialoog->Meldingen().empty());
}

}  // namespace
}  // namespace kelvaro
