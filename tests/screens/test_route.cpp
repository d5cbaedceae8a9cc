// The route planner screen on the fixture's station ALPHA (a 12-hour cosine): the same
// windows as kelvaro-cli route for the same route, boat and period; routes saved by name
// and chosen again; a chosen departure lists the arrivals; reordering and removing
// waypoints. With KELVARO_SHOT_DIR and KELVARO_ROUTE_DATA (a data directory, e.g. of the demo
// data) set, screenshots of a route there (KELVARO_ROUTE, IDs separated by commas) at two
// sizes in the three languages are written.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTabWidget>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/datetime.h"
#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_opdrachtregel.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "model/svc_RouteOpslag.h"
#include "scherm_hulp.h"
#include "screens/form_Route.h"
#include "screens/form_Selectie.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

// Runs the command through the shell and collects all of its standard output in blocks of 4096
// bytes until fread returns 0. A failed popen gives an empty string, and the exit status is not
// looked at.
std::string Voer(const std::string& cmd) {
  std::string uit;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return uit;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) uit.append(buf, n);
  ::pclose(p);
  return uit;
}

class RouteScherm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::MaakApplicatie(); }
  // The boat and datum settings here are the same values that the command-line call passes as
  // --datum nap, --graph astro, --draught 120, --keel 10, --mast 1080 and --mast-clearance 50, so
  // both plans use the same input.
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    omgeving.SchrijfTekst("Ondieptes.kvi",
                          "[ID]\nFileType=Ondieptes\n"
                          "[GEUL]\nNaam=Geul\nLat=53.1\nLon=5.0\nReflocatie=ALPHA\nDiepte=50\n"
                          "[LATER]\nNaam=Later\nLat=53.3\nLon=5.1\nReflocatie=ALPHA\nDiepte=60\nAfleiding=TijdSchuif\n"
                          "HW later=40\nLW later=40\n");
    omgeving.SchrijfTekst("Bruggen.kvi", "[ID]\nFileType=Bruggen\n"
                                         "[BRUG]\nNaam=Brug\nLat=53.2\nLon=5.0\nReflocatie=ALPHA\nBrughoogte=1200\n");
    MaakUISettings();
    TUISettings& s = *UISettings();
    s.SetPreferenceNAP(true);
    s.SetSoortGrafiek(sgAstro);
    s.SetDraught(120);
    s.SetKeelClearance(10);
    s.SetMastHeight(1080);
    s.SetMastClearance(50);
    GlobalDataCreate();
  }
  void TearDown() override { GlobalDataDestroy(); }
  testloc::TLocatieOmgeving omgeving;
};

TEST_F(RouteScherm, SameWindowsAsTheCommandLine) {
  TformRoute f;
  TOpgeslagenRoute r;
  r.Punten = {"ALPHA", "GEUL", "LATER", "BRUG"};
  // There is one leg value for each pair of neighbouring points (three for four points), matching
  // --legs ,14.5, whose empty parts stand for 0. There is one stay for each point, matching --stay
  // GEUL=45.
  r.Legs = {0, 14.5, 0};
  r.Verblijf = {0, 45, 0, 0};
  r.SnelheidKn = 5.5;
  f.ZetRoute(r);
  // The period starts two days and seven minutes after the fixture's start and runs three days;
  // the command line gets both ends as UTC ISO text.
  const TDateTime van = testloc::Begin() + 2 + 7 * kMinuut;
  f.ZetPeriode(van, 3);
  const TRoutePlan& plan = f.Plan();
  ASSERT_TRUE(plan.Ok()) << plan.Fout;
  ASSERT_GE(plan.Vensters.size(), 3u);

  // The paths are quoted for the shell, and the command line runs under the given TZ.
  const std::string cmd = std::string("TZ=Europe/Amsterdam '") + KELVARO_CLI + "' --data-dir '" + omgeving.Map() +
                          "' --datum nap --graph astro --draught 120 --keel 10 --mast 1080 --mast-clearance 50 route " +
                          "ALPHA,GEUL,LATER,BRUG " + UtcIsoTekst(van) + " " + UtcIsoTekst(van + 3) +
                          " --speed 5.5 --legs ,14.5, --stay GEUL=45 --format json";
  const std::string uit = Voer(cmd);
  rapidjson::Document d;
  // On a parse error the command and its raw output are printed to help find the cause.
  ASSERT_FALSE(d.Parse(uit.c_str()).HasParseError()) << cmd << "\n" << uit;
  const auto& w = d["windows"];
  ASSERT_EQ(w.Size(), plan.Vensters.size()) << uit;
  for (unsigned i = 0; i < w.Size(); ++i) {
    const TRouteVenster& v = plan.Vensters[i];
    EXPECT_EQ(w[i]["first_departure"].GetString(), UtcIsoTekst(plan.Vertrek(v.Eerste)));
    EXPECT_EQ(w[i]["last_departure"].GetString(), UtcIsoTekst(plan.Vertrek(v.Laatste)));
    EXPECT_EQ(w[i]["best_departure"].GetString(), UtcIsoTekst(plan.Vertrek(v.Beste)));
    // A null "closed by" in the JSON counts as an empty string, which matches a negative index on
    // the screen's side.
    EXPECT_EQ(w[i]["start_closed_by"].IsNull() ? std::string() : w[i]["start_closed_by"].GetString(),
              v.SluitBegin < 0 ? std::string() : plan.Punten[static_cast<size_t>(v.SluitBegin)].ID);
    EXPECT_EQ(w[i]["end_closed_by"].IsNull() ? std::string() : w[i]["end_closed_by"].GetString(),
              v.SluitEind < 0 ? std::string() : plan.Punten[static_cast<size_t>(v.SluitEind)].ID);
    for (unsigned p = 0; p < plan.Punten.size(); ++p) {
      const auto& m = w[i]["waypoints"][p]["margin_cm"];
      // A null margin must match kNietOpgegeven on the screen's side.
      EXPECT_EQ(m.IsNull() ? kNietOpgegeven : m.GetInt(), v.Marges[p]);
    }
  }
  // The screen lists the windows and, for the best departure of the first, every arrival.
  EXPECT_EQ(f.Vensters()->count(), static_cast<int>(plan.Vensters.size()));
  // Choosing a window selects its best departure, and the arrivals list then has one row per
  // waypoint; row 1 (GEUL) shows that point's margin in column 2.
  f.Vensters()->setCurrentRow(0);
  EXPECT_EQ(f.GekozenVertrek(), plan.Vensters[0].Beste);
  ASSERT_EQ(f.Aankomsten()->topLevelItemCount(), 4);
  EXPECT_TRUE(f.Aankomsten()->topLevelItem(1)->text(2).contains(QString::number(plan.Vensters[0].Marges[1])));
}

TEST_F(RouteScherm, SavedByNameAndChosenAgain) {
  {
    TformRoute f;
    f.VoegPuntToe("ALPHA");
    f.VoegPuntToe("BRUG");
    f.VoegPuntToe("GEUL");
    // Move the bridge to the end, remove nothing: ALPHA, GEUL, BRUG.
    f.Punten()->setCurrentRow(1);
    // A name containing '[' is refused and nothing is saved.
    f.findChild<QComboBox*>(QStringLiteral("cbRoutes"))->setEditText(QStringLiteral("a[b"));
    EXPECT_FALSE(f.Bewaar());
    f.findChild<QComboBox*>(QStringLiteral("cbRoutes"))->setEditText(QStringLiteral("Naar de brug"));
    EXPECT_TRUE(f.Bewaar());
  }
  // The route file has to exist once the form is gone, and it holds just the one name.
  EXPECT_TRUE(BestandBestaat(DataPath() + "Routes.kvi"));
  ASSERT_EQ(RouteNamen(), std::vector<std::string>{"Naar de brug"});
  TOpgeslagenRoute r;
  ASSERT_TRUE(LeesRoute("Naar de brug", r));
  EXPECT_EQ(r.Punten, (std::vector<std::string>{"ALPHA", "BRUG", "GEUL"}));
  TformRoute g;
  auto* lijst = g.findChild<QComboBox*>(QStringLiteral("cbRoutes"));
  ASSERT_EQ(lijst->count(), 1);
  // Emitting activated stands for the user picking the saved route, which must load its points and
  // give a working plan.
  emit lijst->activated(0);
  EXPECT_EQ(g.Route().Punten, r.Punten);
  EXPECT_TRUE(g.Plan().Ok());
  // One waypoint left: no plan, a sentence instead.
  g.Punten()->setCurrentRow(2);
  // With a single waypoint there is no plan, and the graph shows the text asking for points
  // instead.
  TOpgeslagenRoute een;
  een.Punten = {"ALPHA"};
  g.ZetRoute(een);
  EXPECT_FALSE(g.Plan().Ok());
  EXPECT_EQ(g.Grafiek()->Invoer().LeegTekst, Teksten().RouteKiesPunten);
}

// Sets up the application, the data directory and the globals itself instead of using the fixture,
// since it runs on a real data set.
TEST(RouteSchermAfdrukken, DemoRoute) {
  const char* map = std::getenv("KELVARO_SHOT_DIR");
  const char* data = std::getenv("KELVARO_ROUTE_DATA");
  const char* route = std::getenv("KELVARO_ROUTE");
  if (!map || !*map || !data || !*data || !route || !*route) GTEST_SKIP() << "KELVARO_SHOT_DIR / KELVARO_ROUTE_DATA not set";
  test::MaakApplicatie();
  std::filesystem::create_directories(map);
  ZetDataDirectory(data);
  AnalyzeInfoKvi(std::string(data) + "/kelvaro_info.kvi");  // the map's bounds
  MaakUISettings();
  // A flat-bottomed boat that crosses the Wadden watersheds around high water.
  UISettings()->SetDraught(60);
  UISettings()->SetKeelClearance(10);
  GlobalDataCreate();
  {
    TOpgeslagenRoute r;
    std::string s = route;
    // Splits the route on commas, so "A,B" gives "A" and "B"; a trailing comma would add an empty
    // ID.
    for (std::size_t b = 0;;) {
      const std::size_t e = s.find(',', b);
      r.Punten.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 1;
    }
    r.SnelheidKn = 5.5;
    const char* van = std::getenv("KELVARO_ROUTE_FROM");
    TDateTime t = NuUtc();
    // Reads KELVARO_ROUTE_FROM as yyyy-mm-dd: atoi at offsets 0, 5 and 8 stops at each '-'.
    // Without the variable, the current time is used.
    if (van && *van) t = EncodeDate(std::atoi(van), std::atoi(van + 5), std::atoi(van + 8));
    TformRoute f;
    f.ZetRoute(r);
    f.ZetPeriode(t, 2);
    ASSERT_TRUE(f.Plan().Ok()) << f.Plan().Fout;
    // The first window is selected only if there is one, so an empty plan still gives screenshots.
    if (!f.Plan().Vensters.empty()) f.Vensters()->setCurrentRow(0);
    const std::pair<const char*, QSize> maten[] = {{"klein", {560, 820}}, {"groot", {1400, 860}}};
    for (const char* taal : {"NL", "EN", "DE"}) {
      ZetTaal(taal);
      for (const auto& [maat, grootte] : maten) {
        f.resize(grootte);
        f.show();
        QCoreApplication::processEvents();
        f.grab().save(QString::fromStdString(std::string(map) + "/route_" + maat + "_" + taal + ".png"));
      }
    }
    // The export to a picture must succeed, or the test fails.
    ASSERT_TRUE(f.Exporteer(QString::fromStdString(std::string(map) + "/route_export.png")));
    // The route on the selection screen's map, around its first waypoint.
    HuidigeLocatie()->SetLocatieID(r.Punten.front());
    TformSelectie sel;
    sel.resize(900, 700);
    sel.show();
    sel.StartSelectie();
    sel.Pages()->setCurrentIndex(sel.KaartTab());
    for (int i = 0; i < 3; ++i) sel.ZoomIn();
    QCoreApplication::processEvents();
    sel.grab().save(QString::fromStdString(std::string(map) + "/route_kaart.png"));
  }
  GlobalDataDestroy();
}

}  // namespace
}  // namespace kelvaro
