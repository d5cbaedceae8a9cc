// The depth and bridge screens on the program-wide objects, offscreen: the own-sounding
// switch (with and without a published sounding), the sounding field taking a typed "-",
// repaints after a change of the boat, the bridge's values (and a bridge without a
// height), the layouts. With KELVARO_SHOTS_DIR set, screenshots of both screens at two
// sizes in the three languages are written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <cmath>
#include <cstdlib>

#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_MyDepths.h"
#include "model/support_locations_fixture.h"
#include "screens/form_BridgeInfo.h"
#include "screens/form_DepthInfo.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

// Sends a key press and then its release straight to the widget with sendEvent, so the spin box
// handles the typed character at once without running the event loop.
void Toets(QWidget* w, Qt::Key k, const QString& tekst = QString()) {
  QKeyEvent in(QEvent::KeyPress, k, Qt::NoModifier, tekst);
  QCoreApplication::sendEvent(w, &in);
  QKeyEvent uit(QEvent::KeyRelease, k, Qt::NoModifier, tekst);
  QCoreApplication::sendEvent(w, &uit);
}

// Each test gets fresh global objects over one data directory: three shoals (one with a sounding
// of -150, one without a sounding, one with 50) and two bridges (one at 1200, one without a
// height).
class PassageSchermen : public ::testing::Test {
 protected:
  // Creates the application once for the whole suite, since the screens need it to exist before
  // any widget is built.
  static void SetUpTestSuite() {
    kelvaro::test::MaakApplicatie();
  }

  void SetUp() override {
    // English is set so that the expected texts, such as "bridge height unknown", match.
    ZetTaalIndexVoorTest(kTaalEN);
    omgeving.SchrijfStandaard();
    omgeving.SchrijfTekst("Ondieptes.kvi",
                          "[ID]\nFileType=Ondieptes\n"
                          "[ONDIEP]\nNaam=Ondiep\nLat=52.9\nLon=4.9\nReflocatie=ALPHA\nDiepte=-150\n"
                          "[GEENLOOD]\nNaam=Geen lood\nLat=52.8\nLon=4.8\nReflocatie=ALPHA\n"
                          "[GEUL]\nNaam=Geul\nLat=52.7\nLon=4.7\nReflocatie=ALPHA\nDiepte=50\n");
    omgeving.SchrijfTekst("Bruggen.kvi",
                          "[ID]\nFileType=Bruggen\n"
                          "[BRUG]\nNaam=Brug\nLat=52.5\nLon=4.5\nReflocatie=ALPHA\nBrughoogte=1200\n"
                          "[GEENHOOGTE]\nNaam=Geen hoogte\nLat=52.4\nLon=4.4\nReflocatie=ALPHA\n");
    // The report address is put into the info values before the forms are built; the first test
    // checks that the label shows it without its scheme.
    TInfoWaarden w = InfoWaarden();
    w.MeldDiepteUrl = "https://example.org/meld-diepte";
    ZetInfoWaarden(w);
    // The files, the info values and the settings are all in place before GlobalDataCreate, so the
    // global objects are created over them.
    MaakUISettings();
    GlobalDataCreate();
    // The time scale is bounded to the fixture's period, with its middle three and a half days
    // after the start.
    TTimeScale& ts = *TijdSchaal();
    ts.SetMinDate(testloc::Begin());
    ts.SetMaxDate(testloc::Begin() + testloc::kDagen);
    ts.SetMidScale(testloc::Begin() + 3.5);
  }
  // Destroying the globals after each test keeps one test's location or own sounding from leaking
  // into the next.
  void TearDown() override { GlobalDataDestroy(); }

  TLocatieInfo& loc() { return *HuidigeLocatie(); }
  testloc::TLocatieOmgeving omgeving;
};

TEST_F(PassageSchermen, OwnSoundingSwitchStoresThePublishedOneAndRemovesItAgain) {
  loc().SetLocatieID("ONDIEP");
  TFormDepthInfo f;
  EXPECT_FALSE(f.Schakelaar()->isChecked());
  EXPECT_FALSE(f.DiepteVeld()->isVisibleTo(&f));
  EXPECT_EQ(f.MeldLabel()->text().contains("example.org/meld-diepte"), true);
  EXPECT_FALSE(f.MeldLabel()->text().contains("https:"));
  const int32_t officieel = loc().DiepteLoding();
  const int32_t verschil = loc().VerschilMetNap();
  // Rounds the published sounding to the field's step of 5, e.g. -150 stays -150 and 143 becomes
  // lround(28.6) = 29, times 5 = 145.
  const int verwacht = static_cast<int>(std::lround(officieel / 5.0)) * 5;

  f.Schakelaar()->setChecked(true);
  ASSERT_TRUE(f.MijnDieptes().Available("ONDIEP"));
  EXPECT_TRUE(f.MijnDieptes().MyDepthActive());
  // The stored sounding is the field's value minus VerschilMetNap, while the field and EigenDiepte
  // keep the unshifted value.
  EXPECT_EQ(f.MijnDieptes().DepthSounding(), verwacht - verschil);
  // The date stored is today's local date: floor drops the fraction of the day from the local
  // time.
  EXPECT_EQ(f.MijnDieptes().DepthDate(), std::floor(UtcNaarLokaal(NuUtc())));
  EXPECT_EQ(f.DiepteVeld()->value(), verwacht);
  EXPECT_TRUE(f.DiepteVeld()->isVisibleTo(&f));
  EXPECT_EQ(f.EigenDiepte(), verwacht);

  f.Schakelaar()->setChecked(false);
  EXPECT_FALSE(f.MijnDieptes().Available("ONDIEP"));
  EXPECT_EQ(f.EigenDiepte(), kNietBekend);
}

TEST_F(PassageSchermen, WithoutAPublishedSoundingTheFieldsValueIsTheStart) {
  loc().SetLocatieID("GEENLOOD");
  TFormDepthInfo f;
  {
    // The blocker keeps the form from reacting to this preset, so the switch later takes 120 as
    // the field's starting value.
    const QSignalBlocker stil(f.DiepteVeld());
    f.DiepteVeld()->setValue(120);
  }
  f.Schakelaar()->setChecked(true);
  ASSERT_TRUE(f.MijnDieptes().Available("GEENLOOD"));
  EXPECT_EQ(f.MijnDieptes().DepthSounding(), 120 - loc().VerschilMetNap());
  EXPECT_EQ(f.EigenDiepte(), 120);
  EXPECT_EQ(f.DiepteVeld()->value(), 120);
  // Off again: the entry differs from "no sounding" and is only marked inactive.
  f.Schakelaar()->setChecked(false);
  ASSERT_TRUE(f.MijnDieptes().Available("GEENLOOD"));
  EXPECT_FALSE(f.MijnDieptes().MyDepthActive());
}

TEST_F(PassageSchermen, MinusTypedIntoTheSoundingField) {
  loc().SetLocatieID("ONDIEP");
  TFormDepthInfo f;
  f.Schakelaar()->setChecked(true);
  QSpinBox* veld = f.DiepteVeld();
  // Selecting all makes the typed "-43" replace the current value instead of being inserted into
  // it; on Return, -43 / 5 = -8.6 rounds to -9, giving -45.
  veld->selectAll();
  Toets(veld, Qt::Key_Minus, "-");
  Toets(veld, Qt::Key_4, "4");
  Toets(veld, Qt::Key_3, "3");
  Toets(veld, Qt::Key_Return);
  EXPECT_EQ(veld->value(), -45);  // rounded to the step of 5
  EXPECT_EQ(f.MijnDieptes().DepthSounding(), -45 - loc().VerschilMetNap());
  EXPECT_EQ(f.EigenDiepte(), -45);
}

TEST_F(PassageSchermen, BoatChangesRepaintTheGraphs) {
  TUISettings& s = *UISettings();
  struct Geval {
    const char* naam;
    std::function<void()> zet;
  };
  const Geval gevallen[] = {
      {"draught", [&] { s.SetDraught(s.Draught() + 10); }},
      {"keel clearance", [&] { s.SetKeelClearance(s.KeelClearance() + 10); }},
      {"mast", [&] { s.SetMastHeight(s.MastHeight() + 10); }},
      {"mast clearance", [&] { s.SetMastClearance(s.MastClearance() + 10); }},
  };
  // Shows the screen and drains pending events first, so that the count taken before each change
  // already includes the first paints.
  auto kijk = [&](QWidget& scherm, TGraphWidget& grafiek) {
    scherm.resize(600, 400);
    scherm.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (const Geval& g : gevallen) {
      SCOPED_TRACE(g.naam);
      const int a = grafiek.AantalPaints();
      g.zet();
      // Five rounds of processEvents let the queued repaints run before the paint count is
      // compared.
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      EXPECT_GT(grafiek.AantalPaints(), a);
    }
    scherm.hide();
  };
  loc().SetLocatieID("ONDIEP");
  {
    TFormDepthInfo diepte;
    kijk(diepte, *diepte.Grafiek());
  }
  loc().SetLocatieID("BRUG");
  {
    TFormBridgeInfo brug;
    kijk(brug, *brug.Grafiek());
  }
}

TEST_F(PassageSchermen, BridgeValuesAndAnUnknownHeight) {
  loc().SetLocatieID("BRUG");
  TFormBridgeInfo f;
  TUISettings& s = *UISettings();
  const int32_t hoogte = loc().Brughoogte();
  // With a mast of 1000 and a clearance of 100, a height of 1200 gives 100, prefixed by the
  // reference level's name.
  auto niveau = [&] { return hoogte - s.MastHeight() - s.MastClearance(); };  // independent sum
  EXPECT_EQ(f.Waarde(0)->text(), QString::number(hoogte));
  EXPECT_EQ(f.Waarde(3)->text().toStdString(), loc().RefNiveauNaam() + TekstMetTeken(niveau(), "0"));
  // Only the setting changes; the label must follow it on the already open form without any
  // refresh call.
  s.SetMastClearance(s.MastClearance() + 10);
  EXPECT_EQ(f.Waarde(3)->text().toStdString(), loc().RefNiveauNaam() + TekstMetTeken(niveau(), "0"));

  // The same form is switched to the bridge without a height, so its values must be replaced and
  // not kept from the previous bridge.
  loc().SetLocatieID("GEENHOOGTE");
  EXPECT_EQ(f.Waarde(0)->text(), QString::fromUtf8("\xE2\x80\x94"));
  EXPECT_EQ(f.Waarde(3)->text(), "bridge height unknown");
  EXPECT_FALSE(f.Waarde(3)->text().contains("2147483647"));
}

TEST_F(PassageSchermen, SmallLayoutsHideThePanelsAndOtherLocationsLeaveTheControls) {
  loc().SetLocatieID("ONDIEP");
  TFormDepthInfo diepte;
  TFormBridgeInfo brug;
  // Layouts 1 and 3 are the small ones and hide the edit and value panels, while 0 and 2 show
  // them.
  for (int indeling : {0, 1, 2, 3}) {
    diepte.ZetIndeling(indeling);
    brug.ZetIndeling(indeling);
    const bool klein = indeling == 1 || indeling == 3;
    EXPECT_EQ(diepte.EditPaneel()->isVisibleTo(&diepte), !klein);
    EXPECT_EQ(brug.WaardenPaneel()->isVisibleTo(&brug), !klein);
  }
  diepte.Schakelaar()->setChecked(true);
  const int waarde = diepte.DiepteVeld()->value();
  // ALPHA is not a shoal, so the switch and the field keep the state of the previous location.
  loc().SetLocatieID("ALPHA");  // no shallow: nothing changes
  EXPECT_TRUE(diepte.Schakelaar()->isChecked());
  EXPECT_EQ(diepte.DiepteVeld()->value(), waarde);
}

// Not a check: screenshots for looking at (KELVARO_SHOTS_DIR=/some/folder).
TEST_F(PassageSchermen, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS_DIR");
  // Without the folder the test is skipped, so an ordinary run writes no files.
  if (!map) GTEST_SKIP() << "KELVARO_SHOTS_DIR not set";
  QDir().mkpath(map);
  const char* talen[] = {"NL", "EN", "DE"};
  struct Maat {
    const char* naam;
    int w, h, indeling;
  };
  // The small shots use layout 0 and the large shots layout 2.
  const Maat maten[] = {{"small", 800, 600, 0}, {"large", 1600, 1000, 2}};
  TijdSchaal()->SetMidScale(testloc::Begin() + 3.5);
  for (int t = 0; t < 3; ++t) {
    ZetTaal(talen[t]);
    for (const Maat& m : maten) {
      loc().SetLocatieID("GEUL");
      {
        // The draught is set before the form is built, so its first paint already shows it.
        UISettings()->SetDraught(40);
        TFormDepthInfo f;
        f.ZetIndeling(m.indeling);
        f.resize(m.w, m.h);
        f.grab().save(QString("%1/depth_%2_%3.png").arg(map, m.naam, talen[t]));
        f.Schakelaar()->setChecked(true);
        f.grab().save(QString("%1/depth_own_%2_%3.png").arg(map, m.naam, talen[t]));
        // Switching off removes the stored sounding, as the first test shows, so the next size and
        // language start without an own sounding.
        f.Schakelaar()->setChecked(false);
      }
      loc().SetLocatieID("BRUG");
      {
        UISettings()->SetMastHeight(1100);
        TFormBridgeInfo f;
        f.ZetIndeling(m.indeling);
        f.resize(m.w, m.h);
        f.grab().save(QString("%1/bridge_%2_%3.png").arg(map, m.naam, talen[t]));
      }
    }
  }
  // A single extra shot of the bridge without a height, at 800 by 600 in the default layout.
  loc().SetLocatieID("GEENHOOGTE");
  TFormBridgeInfo f;
  f.resize(800, 600);
  f.grab().save(QString("%1/bridge_unknown_EN.png").arg(map));
}

}  // namespace
}  // namespace kelvaro
