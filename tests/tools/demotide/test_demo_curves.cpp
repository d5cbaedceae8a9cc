// Every location of the demo catalogue: its level curve against its own HW/LW table
// (support_kromme_tabel.h).
//
// The data directory is made here with the publisher's code (the catalogues and ten days of
// astronomical levels and extremes of every station), then each station, derived location,
// shallow and bridge is selected as the program does and checked over eight days: every
// one meets its own table within a minute and a centimetre.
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
#include "core/svc_uitkomst.h"
#include "model/obj_Extrema.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_Waterstanden.h"
#include "model/support_kromme_tabel.h"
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
    ZetUitkomstOntvanger(ToonUitkomst);
  }
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    Platform::SetUiThread(nullptr);
    ZetDataDirectory("");
  }

  static std::string sMap;
  std::shared_ptr<TRecordingMessageDialog> fDialoog;
};
std::string DemoCatalogus::sMap;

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
      const testkromme::TUitkomst u = testkromme::ControleerLocatie(loc, Begin() + 1, Begin() + kDagen - 1);
      EXPECT_GT(u.extremen, 2 * (kDagen - 2)) << id;
      // Every location has a tide of its own to check (its smallest half-tide range at
      // least 10 cm), and the worst mismatch of each time-shift location is in the report.
      EXPECT_GE(u.kleinsteVerval, 10) << id;
      if (id == "GORINCHM")
        RecordProperty(id, "range " + std::to_string(u.kleinsteVerval) + " .. " + std::to_string(u.grootsteVerval) + " cm");
      if (loc.Afleidingsoort() == asTijdSchuif)
        RecordProperty(id, std::to_string(u.ergsteMinuten) + " min " + std::to_string(u.ergsteCm) + " cm");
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
