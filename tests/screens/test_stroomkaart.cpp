// The current chart screen offscreen, with the chart archives served by the data server on
// loopback: an absent area is fetched by one task however often the date moves, the callout
// says what is happening, a chart of another area that arrives late is announced, a zoom
// keeps the middle of the view and stays within its limits, stored zoom values are checked,
// and a closed screen gets no callback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "core/file_utils.h"
#include "core/platform.h"
#include "dataserver.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_Extrema.h"
#include "model/support_locations_fixture.h"
#include "scherm_hulp.h"
#include "screens/form_DatePicker.h"
#include "screens/form_Stroomkaart.h"
#include "settings/obj_UISettings.h"
#include "support_sync.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/zip_extract.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;
using test::TZipEntry;

constexpr int kWadO = 0;  // NL_Wad_O, station DELFZL
constexpr int kWadW = 1;  // NL_Wad_W, station HARLGN
constexpr int kBreedte = 1000, kHoogte = 1400;

// The chart of an hour (made once per run: encoding takes a while).
std::string Png(int uur) {
  static std::map<int, std::string> gemaakt;
  if (auto it = gemaakt.find(uur); it != gemaakt.end()) return it->second;
  QImage beeld(kBreedte, kHoogte, QImage::Format_RGB32);
  beeld.fill(QColor(200, 220, 255));
  QPainter p(&beeld);
  p.drawText(QRect(0, 0, kBreedte, kHoogte), Qt::AlignCenter, QString::number(uur));
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  beeld.save(&buf, "PNG");
  return gemaakt[uur] = bytes.toStdString();
}

std::vector<TZipEntry> KaartEntries(const std::string& folder) {
  std::vector<TZipEntry> e;
  for (int uur = -6; uur <= 6; ++uur) {
    const std::string tekst = uur == 0 ? "" : (uur > 0 ? "+" : "") + std::to_string(uur);
    e.push_back({folder + tekst + ".png", Png(uur)});
  }
  return e;
}

// HW at 02:00 and 14:00 UTC every day, LW six hours later.
void SchrijfExtrema(const std::string& map, const std::string& station) {
  std::vector<TExtreemInfo> ex;
  for (int i = 0; i < 4 * testloc::kDagen; ++i) {
    TExtreemInfo e;
    e.Tijdstip = testloc::Begin() + (2 + 6.0 * i) / 24.0;
    e.SoortExtreem = i % 2 == 0 ? seHW : seLW;
    e.Waterstand = i % 2 == 0 ? 100 : -100;
    ex.push_back(e);
  }
  ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(map + station + ".kvxt", ex));
}

class Stroomkaart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::MaakApplicatie(); }

  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving = std::make_unique<testloc::TLocatieOmgeving>();
    omgeving->SchrijfStandaard();
    SchrijfExtrema(omgeving->Map(), "HARLGN");
    SchrijfExtrema(omgeving->Map(), "DELFZL");
    test::SchrijfCatalogus(*omgeving, {0, 9}, {6, 7, 20, 21, 24});
    omgeving->SchrijfTekst("Settings.kvi", "[Voorkeur]\nStroomkaart=1\n");
    MaakUISettings();
    for (int id : {kWadO, kWadW}) {
      const std::string zip = StroomkaartArchieven()[static_cast<size_t>(id)];
      test::MaakZip(root / zip, KaartEntries(zip.substr(0, zip.size() - 4)));
    }
    dataserver::Options o;
    o.root = root.Pad();
    o.port = 0;
    server = std::make_unique<dataserver::DataServer>(o);
    ASSERT_TRUE(server->Start());
    InfoGlobals().ZetDataUrl("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
    InfoGlobals().ZetBestandsLijst(test::LijstVanMap(root.Pad()));

    ts = std::make_unique<TTimeScale>();
    ts->SetMinDate(testloc::Begin());
    ts->SetMaxDate(testloc::Begin() + testloc::kDagen);
    ts->SetMidScale(testloc::Begin() + 1 + 4 / 24.0);  // 04:00 UTC: 2 hours after HW
  }

  void TearDown() override {
    scherm.reset();
    server.reset();
    ts.reset();
    VernietigUISettings();
    InfoGlobals().Wis();
    omgeving.reset();
  }

  void Maak() {
    scherm = std::make_unique<TformStroomkaart>(nullptr, ts.get());
    scherm->resize(400, 600);
    scherm->show();
  }
  // An area already in the data directory.
  void Aanwezig(int id) {
    const std::string zip = StroomkaartArchieven()[static_cast<size_t>(id)];
    fs::copy_file(root / zip, omgeving->Map() + zip);
    ASSERT_TRUE(PakZipUit(omgeving->Map() + zip, omgeving->Map() + zip.substr(0, zip.size() - 4)).Ok);
  }
  void Fout(const std::string& pad, const std::string& regel) {
    dataserver::Fault f;
    ASSERT_TRUE(dataserver::ParseFault(regel, f));
    server->SetFault(pad, f);
  }
  static bool Wacht(const std::function<bool()>& klaar, int ms = 10000) { return test::WachtMetUi(klaar, ms); }
  std::string Melding() const { return scherm->lblDownloadMessage()->text().toStdString(); }
  void Kies(int id) { emit scherm->cbStroomGebied()->activated(id); }
  double Schaal() const { return scherm->ImageViewer1()->BitmapScale(); }
  QPointF Scroll() const { return scherm->ImageViewer1()->ViewportPosition(); }

  test::TTempMap root;
  std::unique_ptr<testloc::TLocatieOmgeving> omgeving;
  std::unique_ptr<dataserver::DataServer> server;
  std::unique_ptr<TTimeScale> ts;
  std::unique_ptr<TformStroomkaart> scherm;
};

TEST_F(Stroomkaart, AnAbsentAreaIsFetchedOnceAndShownWhenItArrives) {
  Fout("/NL_Wad_W.zip", "delay=400");
  Maak();
  scherm->ToonStroomkaart();
  EXPECT_TRUE(scherm->DownloadMeldingZichtbaar());
  EXPECT_EQ(Melding().rfind("G9C20", 0), 0u) << Melding();
  // Steps of the date strip while it is fetched start nothing new.
  for (int i = 0; i < 5; ++i) ts->SetMidScale(ts->MidScale() + 1 / 24.0);
  ts->SetMidScale(testloc::Begin() + 1 + 4 / 24.0);
  EXPECT_EQ(scherm->Stroomkaarten().AantalTaken(), 1);
  EXPECT_EQ(scherm->GetoondGebied(), -1);

  ASSERT_TRUE(Wacht([&] { return scherm->GetoondGebied() == kWadW; }));
  EXPECT_FALSE(scherm->DownloadMeldingZichtbaar());
  EXPECT_EQ(scherm->Stroomkaarten().AantalTaken(), 1);
  EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 2);  // one HEAD, one GET
  // 04:00 UTC is 2 h after the HW of 02:00; the chart time 04:00 UTC is 05:00 in Amsterdam.
  EXPECT_EQ(fs::path(scherm->GetoondBeeld()).filename(), "NL_Wad_W+2.png");
  const std::string label = scherm->lblPeriodeReferentie()->text().toStdString();
  EXPECT_EQ(label.rfind("2 uur na HW ", 0), 0u) << label;
  EXPECT_NE(label.find("  (05:00 uur)"), std::string::npos) << label;
  // 13:31 UTC: 29 minutes before the 14:00 HW gives the HW chart.
  ts->SetMidScale(testloc::Begin() + 1 + (13 + 31 / 60.0) / 24.0);
  EXPECT_EQ(fs::path(scherm->GetoondBeeld()).filename(), "NL_Wad_W.png");
}

TEST_F(Stroomkaart, AnAreaArrivingAfterAnotherWasChosenIsAnnounced) {
  Aanwezig(kWadO);
  Fout("/NL_Wad_W.zip", "delay=400");
  Maak();
  scherm->ToonStroomkaart();
  ASSERT_TRUE(scherm->Stroomkaarten().IsBezig(kWadW));
  Kies(kWadO);
  EXPECT_EQ(UISettings()->Stroomkaart(), kWadO);
  EXPECT_EQ(scherm->GetoondGebied(), kWadO);
  EXPECT_FALSE(scherm->DownloadMeldingZichtbaar());
  ASSERT_TRUE(Wacht([&] { return scherm->DownloadMeldingZichtbaar(); }));
  EXPECT_EQ(Melding().rfind("G9C21", 0), 0u) << Melding();
  EXPECT_TRUE(scherm->Stroomkaarten().IsKaartAanwezig(kWadW));
  EXPECT_EQ(scherm->GetoondGebied(), kWadO);
  // Choosing the area shown once more shows it anew (the callout goes).
  Kies(kWadO);
  EXPECT_FALSE(scherm->DownloadMeldingZichtbaar());
  EXPECT_EQ(scherm->GetoondGebied(), kWadO);
}

TEST_F(Stroomkaart, AFailedFetchIsRetriedOnlyWhenTheAreaIsChosenAgain) {
  Fout("/NL_Wad_W.zip", "status=404");
  Maak();
  scherm->ToonStroomkaart();
  ASSERT_TRUE(Wacht([&] { return !scherm->Stroomkaarten().IsBezig(kWadW); }));
  Wacht([] { return false; }, 100);
  EXPECT_EQ(Melding(), Teksten().KaartNietOpgehaald);
  for (int i = 0; i < 3; ++i) ts->SetMidScale(ts->MidScale() + 1 / 24.0);
  EXPECT_EQ(scherm->Stroomkaarten().AantalTaken(), 1);
  server->ClearFaults();
  Kies(kWadW);
  EXPECT_EQ(scherm->Stroomkaarten().AantalTaken(), 2);
  ASSERT_TRUE(Wacht([&] { return scherm->GetoondGebied() == kWadW; }));
}

TEST_F(Stroomkaart, AMissingChartImageShowsAMessage) {
  Aanwezig(kWadW);
  fs::remove(omgeving->Map() + "NL_Wad_W/NL_Wad_W+2.png");
  Maak();
  scherm->ToonStroomkaart();
  EXPECT_TRUE(scherm->DownloadMeldingZichtbaar());
  EXPECT_EQ(Melding(), Teksten().KaartOntbreekt);
  EXPECT_TRUE(scherm->ImageViewer1()->Beeld().isNull());
  EXPECT_EQ(scherm->Stroomkaarten().AantalTaken(), 0);
  ts->SetMidScale(ts->MidScale() + 1 / 24.0);  // +3 is there
  EXPECT_FALSE(scherm->DownloadMeldingZichtbaar());
  EXPECT_FALSE(scherm->ImageViewer1()->Beeld().isNull());
}

TEST_F(Stroomkaart, ZoomKeepsTheMiddleAndStaysWithinItsLimits) {
  Aanwezig(kWadW);
  Maak();
  scherm->ImageViewer1()->setFixedSize(336, 441);
  Wacht([&] { return scherm->ImageViewer1()->size() == QSize(336, 441); }, 2000);
  scherm->ToonStroomkaart();
  ASSERT_EQ(scherm->GetoondGebied(), kWadW);
  const double scaleMin = std::min(441.0 / kHoogte, 336.0 / kBreedte);  // 0.315
  EXPECT_NEAR(scherm->ScaleMin(), scaleMin, 1e-9);
  scherm->NewScale(0.1);
  EXPECT_NEAR(Schaal(), scaleMin, 1e-9);
  scherm->NewScale(100);
  EXPECT_DOUBLE_EQ(Schaal(), TformStroomkaart::kMaxScale);
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    scherm->NewScale(bad);
    EXPECT_TRUE(Schaal() > 0 && std::isfinite(Schaal())) << bad;
  }

  // The chart point in the middle of the view stays there.
  scherm->NewScale(1.0);
  scherm->ImageViewer1()->Zet(1.0, QPointF(300, 400));
  auto midden = [&] { return (Scroll() + QPointF(336 / 2.0, 441 / 2.0)) / Schaal(); };
  const QPointF voor = midden();
  scherm->btnPlusClick();
  EXPECT_NEAR(Schaal(), 1.1, 1e-9);
  EXPECT_NEAR(midden().x(), voor.x(), 1e-6);
  EXPECT_NEAR(midden().y(), voor.y(), 1e-6);
  scherm->Wiel(120);
  EXPECT_NEAR(Schaal(), 1.14, 1e-9);
  scherm->Pinch(true, 100);
  scherm->Pinch(false, 124);  // d = 12: ignored
  EXPECT_NEAR(Schaal(), 1.14, 1e-9);
  scherm->Pinch(false, 134);  // d = 5
  EXPECT_NEAR(Schaal(), 1.19, 1e-9);
  EXPECT_NEAR(midden().x(), voor.x(), 1e-6);
  // Stored as it is now.
  EXPECT_NEAR(UISettings()->LastZoomLevel(), 1.19, 1e-6);
  EXPECT_NEAR(UISettings()->LastViewport().X, Scroll().x(), 1e-3);

  // A new run takes the stored zoom up again.
  const QPointF scroll = Scroll();
  scherm.reset();
  Maak();
  scherm->ImageViewer1()->setFixedSize(336, 441);
  Wacht([&] { return scherm->ImageViewer1()->size() == QSize(336, 441); }, 2000);
  scherm->ToonStroomkaart();
  EXPECT_NEAR(Schaal(), 1.19, 1e-6);
  EXPECT_NEAR(Scroll().x(), scroll.x(), 1e-3);

  // Stored values that make no sense are kept within bounds.
  struct {
    float zoom, x, y;
  } gevallen[] = {{std::nanf(""), std::nanf(""), 5}, {-3, -50, -50}, {1e9f, 1e12f, 1e12f}, {1e-9f, 0, 0}};
  for (const auto& g : gevallen) {
    UISettings()->SetLastZoomLevel(g.zoom);
    UISettings()->SetLastViewport(TPointF{g.x, g.y});
    scherm->ToonStroomkaart();
    EXPECT_GE(Schaal(), scaleMin - 1e-9);
    EXPECT_LE(Schaal(), TformStroomkaart::kMaxScale);
    EXPECT_TRUE(std::isfinite(Scroll().x()) && std::isfinite(Scroll().y()));
    EXPECT_GE(Scroll().x(), 0);
    EXPECT_LE(Scroll().x(), kBreedte * Schaal());
  }
}

// Decoded charts are kept within a bound, however many hours and areas are shown; the
// chart in view and the one before it stay decoded for stepping back.
TEST_F(Stroomkaart, DecodedChartsStayWithinTheirBound) {
  Aanwezig(kWadO);
  Aanwezig(kWadW);
  Maak();
  const int64_t perKaart = int64_t{kBreedte} * kHoogte * 4;
  for (int id : {kWadW, kWadO}) {
    Kies(id);
    for (int uur = 0; uur < 26; ++uur) {
      ts->SetMidScale(testloc::Begin() + 1 + uur / 24.0);
      ASSERT_EQ(scherm->GetoondGebied(), id);
      EXPECT_LE(scherm->CacheBytes(), std::max(TformStroomkaart::kCacheBytes, perKaart));
    }
  }
  EXPECT_GE(scherm->CacheAantal(), 2u);
  EXPECT_LE(scherm->CacheAantal(), static_cast<size_t>(TformStroomkaart::kCacheBytes / perKaart));
  // Back one hour and forward again: the same chart shows.
  const std::string nu = scherm->GetoondBeeld();
  ts->SetMidScale(ts->MidScale() - 1 / 24.0);
  ts->SetMidScale(ts->MidScale() + 1 / 24.0);
  EXPECT_EQ(scherm->GetoondBeeld(), nu);
  EXPECT_FALSE(scherm->ImageViewer1()->Beeld().isNull());
}

TEST_F(Stroomkaart, ZoomButtonsFollowTheSetting) {
  Aanwezig(kWadW);
  Maak();
  scherm->ToonStroomkaart();
  EXPECT_TRUE(scherm->imgZoomIn()->isVisible());
  UISettings()->SetShowZoomButtons(false);
  UISettings()->Abonnementen().Verzenden();
  EXPECT_FALSE(scherm->imgZoomIn()->isVisible());
  EXPECT_FALSE(scherm->imgZoomOut()->isVisible());
}

TEST_F(Stroomkaart, NoCallbackReachesAClosedScreen) {
  Fout("/NL_Wad_W.zip", "delay=300");
  Maak();
  scherm->ToonStroomkaart();
  scherm->close();
  // The fetch ends, but the closed screen hears nothing of it.
  ASSERT_TRUE(Wacht([&] { return !scherm->Stroomkaarten().IsBezig(kWadW); }));
  Wacht([] { return false; }, 100);
  EXPECT_EQ(scherm->GetoondGebied(), -1);
  EXPECT_EQ(Melding().rfind("G9C20", 0), 0u);

  // Freed while a fetch runs: the destructor ends the worker and returns.
  server->SetFault("/NL_Wad_O.zip", [] {
    dataserver::Fault f;
    f.delayMs = 3000;
    return f;
  }());
  UISettings()->SetStroomkaart(kWadO);
  Maak();
  scherm->ToonStroomkaart();
  ASSERT_TRUE(scherm->Stroomkaarten().IsBezig(kWadO));
  QElapsedTimer t;
  t.start();
  scherm.reset();
  EXPECT_LT(t.elapsed(), 2500);
  Wacht([] { return false; }, 100);
}

}  // namespace
}  // namespace kelvaro

namespace kelvaro {
namespace {

// Screenshots for a reviewer: KELVARO_SHOTS=<folder> writes them there.
TEST_F(Stroomkaart, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  Aanwezig(kWadO);
  Aanwezig(kWadW);
  Fout("/NL_Noordzee.zip", "status=404");
  TformDatePicker picker(*ts);
  Maak();
  scherm->ZetDatePicker(&picker);
  const struct {
    int w, h;
    const char* naam;
  } maten[] = {{800, 600, "klein"}, {1600, 1000, "groot"}};
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const auto& m : maten) {
      scherm->resize(m.w, m.h);
      for (int id : {kWadO, kWadW, 2}) {
        Kies(id);
        Wacht([&] { return scherm->GetoondGebied() == id || scherm->Stroomkaarten().AantalTaken() > 0; }, 3000);
        Wacht([] { return false; }, 150);
        scherm->grab().save(QString("%1/chart_%2_%3_area%4.png").arg(map, m.naam, taal).arg(id));
      }
    }
  }
  ZetTaal("NL");
  scherm->ZetDatePicker(nullptr);
}

}  // namespace
}  // namespace kelvaro
