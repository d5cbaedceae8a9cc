// The settings screen offscreen: what the controls store (and that it is written and told at
// once), the exclusive graph-kind boxes, the update schedule, the update status after a
// completed, a failed and an ended run of a real updater, service mode with the info-address
// override, and the two-press factory reset in a temporary data directory while the updater
// is in the middle of a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "scherm_hulp.h"
#include "screens/form_Instellingen.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_Stroomkaarten.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

class Instellingen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::MaakApplicatie(); }

  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving = std::make_unique<testloc::TLocatieOmgeving>();
    omgeving->SchrijfStandaard();
    test::SchrijfCatalogus(*omgeving, {0}, {6, 7, 20, 21, 24});
    omgeving->SchrijfTekst("Settings.kvi", "[Boot]\nDraught=70\n[Voorkeur]\nUpdate setting=0\n");
    MaakUISettings();
    UISettings()->Abonneer(MaakCallback<&Teller::Tel>(&meldingen));
    loc = std::make_unique<TLocatieInfo>(false, true);
    loc->SetLocatieID("ALPHA");
  }

  void TearDown() override {
    scherm.reset();
    bg.reset();
    loc.reset();
    if (UISettings()) UISettings()->Opzeggen(MaakCallback<&Teller::Tel>(&meldingen));
    VernietigUISettings();
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.reset();
  }

  void Maak() {
    scherm = std::make_unique<TformInstellingen>(nullptr, loc.get());
    scherm->resize(360, 640);
    scherm->show();
  }
  std::string Pad(const std::string& naam) const { return omgeving->Map() + naam; }
  std::string OpSchijf(const char* sectie, const char* sleutel) const {
    TIniBestand ini;
    if (!ini.LaadBestand(Pad("Settings.kvi"))) return "<geen bestand>";
    return ini.ReadString(sectie, sleutel, "<geen>");
  }
  // Types the text into a field and presses Enter, as a user would.
  static void Typ(QWidget* veld, const QString& tekst) {
    QKeyEvent alles(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QCoreApplication::sendEvent(veld, &alles);
    for (QChar c : tekst) {
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(veld, &e);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(veld, &enter);
  }
  static bool Wacht(const std::function<bool()>& klaar, int ms = 20000) { return test::WachtMetUi(klaar, ms); }
  // An updater whose run is the given body, its status going to the screen.
  void StartUpdater(std::function<bool()> run) {
    TBackgroundUi ui;
    ui.UpdateStatus = [this](const TUpdateStatus& s) { scherm->UpdateStatus(s); };
    TBackGroundOpties o;
    o.DataRun = std::move(run);
    bg = std::make_unique<TBackGroundThread>(ui, o);
    scherm->ZetAchtergrond(bg.get());
  }
  std::string Status() const { return scherm->lbiUpdateStatus()->text().toStdString(); }

  std::unique_ptr<testloc::TLocatieOmgeving> omgeving;
  std::unique_ptr<TLocatieInfo> loc;
  std::unique_ptr<TformInstellingen> scherm;
  std::unique_ptr<TBackGroundThread> bg;
  Teller meldingen;
};

TEST_F(Instellingen, BoatFieldsStoreCentimetresAtOnce) {
  Maak();
  scherm->ToonPagina(TformInstellingen::tabBoot);
  TUISettings& s = *UISettings();
  Typ(scherm->sbxDiepgang(), "1.25");
  EXPECT_EQ(s.Draught(), 125);
  EXPECT_EQ(OpSchijf("Boot", "Draught"), "125");
  EXPECT_EQ(meldingen.n, 1);  // the draught is told too
  Typ(scherm->sbxDiepgang(), "1,7");  // a decimal comma is a point
  EXPECT_EQ(s.Draught(), 170);
  // A step lands on a tenth: 1.2 -> 1.3 stores 130, a step from 1.25 stores 140.
  struct {
    TMeterVeld* veld;
    double van;
    int stap;
    int cm;
    std::function<int()> opgeslagen;
  } gevallen[] = {
      {scherm->sbxDiepgang(), 1.2, 1, 130, [&] { return s.Draught(); }},
      {scherm->sbxDiepgang(), 1.25, 1, 140, [&] { return s.Draught(); }},
      {scherm->sbxKielspeling(), 0.3, -1, 20, [&] { return s.KeelClearance(); }},
      {scherm->sbxMastspeling(), 1.0, 1, 110, [&] { return s.MastClearance(); }},
      {scherm->sbxMasthoogte(), 6.0, 1, 610, [&] { return s.MastHeight(); }},
  };
  for (auto& g : gevallen) {
    g.veld->ZetStil(g.van);
    g.veld->stepBy(g.stap);
    EXPECT_EQ(g.opgeslagen(), g.cm) << g.van;
  }
  EXPECT_EQ(OpSchijf("Boot", "Mast Height"), "610");
  // The mast height reaches the service value.
  Typ(scherm->sbxMasthoogte(), "99.9");
  EXPECT_EQ(s.MastHeight(), kServiceMastHoogteCm);
  EXPECT_TRUE(TformInstellingen::IsServiceModus());
}

// Out-of-range input stays in the field, marked, with the range said, and is not stored;
// the arrows bring it back into the range.
TEST_F(Instellingen, NumberFieldsRefuseValuesOutsideTheirRangeAndSaySo) {
  Maak();
  scherm->ToonPagina(TformInstellingen::tabBoot);
  TUISettings& s = *UISettings();
  struct Geval {
    TMeterVeld* veld;
    const char* tekst;
    bool opgeslagen;
    int cm;
    std::function<int()> waarde;
  };
  auto diepgang = [&] { return s.Draught(); };
  auto mast = [&] { return s.MastHeight(); };
  const Geval gevallen[] = {
      {scherm->sbxDiepgang(), "-1", false, 0, diepgang},
      {scherm->sbxDiepgang(), "99999", false, 0, diepgang},
      {scherm->sbxDiepgang(), "0", false, 0, diepgang},
      {scherm->sbxDiepgang(), "10,01", false, 0, diepgang},
      {scherm->sbxDiepgang(), "1,25", true, 125, diepgang},
      {scherm->sbxDiepgang(), "10", true, 1000, diepgang},
      {scherm->sbxKielspeling(), "-0,5", false, 0, [&] { return s.KeelClearance(); }},
      {scherm->sbxKielspeling(), "0", true, 0, [&] { return s.KeelClearance(); }},
      {scherm->sbxMastspeling(), "11", false, 0, [&] { return s.MastClearance(); }},
      {scherm->sbxMasthoogte(), "45", false, 0, mast},
      {scherm->sbxMasthoogte(), "0", false, 0, mast},
      {scherm->sbxMasthoogte(), "40", true, 4000, mast},
      {scherm->sbxMasthoogte(), "99,90", true, kServiceMastHoogteCm, mast},  // the service value
      {scherm->sbxMasthoogte(), "60", false, 0, mast},
      {scherm->sbVerhoging(), "-3,5", false, 0, [&] { return s.IngesteldeVerhoging(); }},
      {scherm->sbVerhoging(), "-0,4", true, -40, [&] { return s.IngesteldeVerhoging(); }},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.tekst);
    const int voor = g.waarde();
    const int meldingenVoor = meldingen.n;
    Typ(g.veld, g.tekst);
    if (g.opgeslagen) {
      EXPECT_EQ(g.waarde(), g.cm);
      EXPECT_FALSE(g.veld->Gemarkeerd());
      EXPECT_TRUE(g.veld->MeldingLabel()->isHidden());
    } else {
      EXPECT_EQ(g.waarde(), voor) << "not stored";
      EXPECT_EQ(meldingen.n, meldingenVoor) << "nobody told";
      EXPECT_TRUE(g.veld->Gemarkeerd());
      EXPECT_FALSE(g.veld->MeldingLabel()->isHidden());
      const QString getypt = QString(g.tekst).replace(',', '.');
      EXPECT_DOUBLE_EQ(g.veld->value(), getypt.toDouble()) << "the field keeps what was typed";
    }
  }
  // The range in the message, with the language's decimal mark.
  Typ(scherm->sbxDiepgang(), "-1");
  const QString nl = scherm->sbxDiepgang()->MeldingLabel()->text();
  EXPECT_TRUE(nl.contains(QStringLiteral("0,1")) && nl.contains(QStringLiteral("10"))) << nl.toStdString();
  ZetTaal("EN");
  const QString en = scherm->sbxDiepgang()->MeldingLabel()->text();
  EXPECT_TRUE(en.contains(QStringLiteral("0.1")) && en.startsWith(QStringLiteral("Not stored"))) << en.toStdString();
  ZetTaal("NL");
  // An arrow from the marked value goes to the range's nearest end and stores it.
  scherm->sbxDiepgang()->stepBy(1);
  EXPECT_EQ(s.Draught(), 10);
  EXPECT_FALSE(scherm->sbxDiepgang()->Gemarkeerd());
  // A stored value outside the range is shown marked when the page loads.
  s.SetMastHeight(4500);
  scherm->UpdateControls();
  EXPECT_TRUE(scherm->sbxMasthoogte()->Gemarkeerd());
}

TEST_F(Instellingen, PreferencesAreStoredWrittenAndTold) {
  Maak();
  TUISettings& s = *UISettings();
  // The graph-kind boxes: never both checked.
  QCheckBox* act = scherm->cbActuals();
  QCheckBox* verh = scherm->cbVerhoging();
  EXPECT_TRUE(act->isChecked());  // sgCombi by default
  struct {
    QCheckBox* klik;
    TSoortGrafiek soort;
  } stappen[] = {{verh, sgVerhoogd}, {act, sgCombi}, {verh, sgVerhoogd}, {verh, sgAstro}, {act, sgCombi}};
  for (const auto& st : stappen) {
    st.klik->click();
    EXPECT_EQ(s.SoortGrafiek(), st.soort);
    EXPECT_FALSE(act->isChecked() && verh->isChecked());
    EXPECT_EQ(scherm->sbVerhoging()->isVisibleTo(scherm.get()), verh->isChecked());
  }
  EXPECT_EQ(OpSchijf("Voorkeur", "Soort Grafiek"), "3");

  // Plain settings are written and told as well.
  const int voor = meldingen.n;
  scherm->cbxDikkeLetters()->click();
  EXPECT_TRUE(s.SuppressBoldFonts());
  EXPECT_EQ(OpSchijf("Fonts", "SuppressBoldFonts"), "1");
  scherm->cbxShowZoomButtons()->click();
  EXPECT_FALSE(s.ShowZoomButtons());
  EXPECT_EQ(OpSchijf("Fonts", "ShowZoomButtons"), "0");
  scherm->cbxAfgeleideLoc()->click();
  EXPECT_FALSE(s.WaarschuwingAfleiding());
  EXPECT_EQ(meldingen.n, voor + 3);

  // NAP / LAT: LAT only where the location has a chart datum.
  scherm->rbNAP()->click();
  EXPECT_TRUE(s.PreferenceNAP());
  scherm->rbLAT()->click();
  EXPECT_FALSE(s.PreferenceNAP());
  EXPECT_TRUE(scherm->rbLAT()->isVisibleTo(scherm.get()));
  omgeving->SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n"
                                         "[DELTA]\nNaam=Delta\nLat=53.0\nLon=5.0\nArea=NL\n");
  fs::copy_file(Pad("ALPHA.kvnt"), Pad("DELTA.kvnt"));
  fs::copy_file(Pad("ALPHA.kvxt"), Pad("DELTA.kvxt"));
  TLocatieInfo zonder(false, true);
  zonder.SetLocatieID("DELTA");
  TformInstellingen ander(nullptr, &zonder);
  EXPECT_FALSE(ander.rbLAT()->isVisibleTo(&ander));
  EXPECT_TRUE(ander.rbNAP()->isChecked());

  // The schedule: the second item stores 2; a stored 1 shows the second item.
  emit scherm->cbUpdates()->activated(1);
  EXPECT_EQ(s.UpdateSetting(), 2);
  emit scherm->cbUpdates()->activated(0);
  EXPECT_EQ(s.UpdateSetting(), 0);
  s.SetUpdateSetting(1);
  scherm->UpdateControls();
  EXPECT_EQ(scherm->cbUpdates()->currentIndex(), 1);

  // The language.
  emit scherm->cbTaal()->activated(2);
  EXPECT_EQ(TaalCode(), "DE");
  EXPECT_EQ(s.LanguageInUse(), "DE");
  EXPECT_EQ(scherm->cbxDikkeLetters()->text().toStdString(), TekstenInTaal(kTaalDE).DikkeLetters);
}

TEST_F(Instellingen, UpdateStatusTellsWhetherTheRunCompleted) {
  Maak();
  scherm->ToonPagina(TformInstellingen::tabBijwerken);
  std::atomic<int> soort{0};  // 0 completes, 1 fails, 2 runs until ended
  TBackGroundThread* draad = nullptr;
  StartUpdater([&] {
    if (soort == 2) {
      while (!draad->Terminated()) QThread::msleep(10);
      return false;
    }
    return soort == 0;
  });
  draad = bg.get();
  auto klaar = [&] { return scherm->btnUpdateNow()->isEnabled(); };

  scherm->btnUpdateNowClick();
  EXPECT_FALSE(scherm->btnUpdateNow()->isEnabled());
  EXPECT_TRUE(scherm->StatusRijZichtbaar());
  ASSERT_TRUE(Wacht(klaar));
  EXPECT_EQ(Status(), "G0C24");
  EXPECT_GT(UISettings()->LastUpdate(), 0);

  soort = 1;
  scherm->btnUpdateNowClick();
  ASSERT_TRUE(Wacht(klaar));
  EXPECT_EQ(Status(), "G0C20");  // no connection

  soort = 2;
  scherm->btnUpdateNowClick();
  Wacht([] { return false; }, 300);
  EXPECT_FALSE(klaar());
  bg->Stop();  // the run is ended from outside
  ASSERT_TRUE(Wacht(klaar));
  EXPECT_EQ(Status(), Teksten().BijwerkenNietVoltooid);

  // The status steps in any order: "end" after an error is not a completed run.
  scherm->UpdateStatus(TUpdateStatus::Begonnen());
  scherm->UpdateStatus(TUpdateStatus::Bezig("Bruggen", 2, 4));
  EXPECT_EQ(Status(), "...Bruggen...");
  scherm->UpdateStatus(TUpdateStatus::Gestopt());
  EXPECT_EQ(Status(), Teksten().BijwerkenNietVoltooid);
  scherm->UpdateStatus(TUpdateStatus::Begonnen());
  scherm->UpdateStatus(TUpdateStatus::Mislukt("G0C21"));
  scherm->UpdateStatus(TUpdateStatus::Voltooid());
  EXPECT_EQ(Status(), Teksten().BijwerkenNietVoltooid);
}

TEST_F(Instellingen, ServiceModeAndTheInfoAddress) {
  Maak();
  scherm->ToonPagina(TformInstellingen::tabSysteem);
  EXPECT_FALSE(!scherm->SysteemRijen()->isHidden());
  scherm->memVarnoxInfo()->setPlainText("https://elders.example/info.php");
  scherm->btnInfoAdresClick();
  EXPECT_FALSE(BestandBestaat(RedirectPad()));

  scherm->ToonPagina(TformInstellingen::tabBoot);
  Typ(scherm->sbxMasthoogte(), "99.9");
  ASSERT_TRUE(TformInstellingen::IsServiceModus());
  EXPECT_TRUE(!scherm->SysteemRijen()->isHidden());
  for (const char* fout : {"ftp://elders.example/info.php", "https://elders.example/info.php extra", "elders.example",
                           "http://", "javascript:alert(1)", "https://user:pw@elders.example/"}) {
    scherm->memVarnoxInfo()->setPlainText(fout);
    scherm->btnInfoAdresClick();
    EXPECT_FALSE(BestandBestaat(RedirectPad())) << fout;
    EXPECT_EQ(scherm->lblInfoAdresMelding()->text().toStdString(), Teksten().InfoAdresOngeldig) << fout;
  }
  // Typing alone writes nothing; the confirm button writes the first line.
  scherm->memVarnoxInfo()->setPlainText("  https://elders.example/kelvaro/info.php  \nrest");
  EXPECT_FALSE(BestandBestaat(RedirectPad()));
  scherm->btnInfoAdresClick();
  TIniBestand ini;
  ASSERT_TRUE(ini.LaadBestand(RedirectPad()));
  EXPECT_EQ(ini.ReadString("Server", "Redirect", ""), "https://elders.example/kelvaro/info.php");

  // Out of service mode the redirect goes.
  Typ(scherm->sbxMasthoogte(), "12");
  EXPECT_FALSE(TformInstellingen::IsServiceModus());
  EXPECT_FALSE(BestandBestaat(RedirectPad()));
  EXPECT_FALSE(!scherm->SysteemRijen()->isHidden());
}

TEST_F(Instellingen, FactoryResetNeedsTwoPressesAndStopsTheWorkersFirst) {
  for (const char* naam : {"Stations.kvi", "kelvaro_info.Okvi", "actuals.json", "map.png", "NL_Wad_W.zip",
                           "weer.meteo.html", "keep.txt", "MijnOndieptes.kvi"})
    omgeving->SchrijfTekst(naam, "x");
  fs::create_directories(Pad("NL_Wad_W"));
  omgeving->SchrijfTekst("NL_Wad_W/NL_Wad_W.png", "png");
  fs::create_directories(Pad(".NL_Wad_W.kv_nieuw_" + std::to_string(::getpid()) + "_7"));
  Maak();
  TStroomkaarten kaarten;
  scherm->ZetStroomkaarten(&kaarten);
  // An updater in the middle of a run that writes one more file after it is told to end.
  std::atomic<bool> bezig{false};
  TBackGroundThread* draad = nullptr;
  StartUpdater([&] {
    bezig = true;
    while (!draad->Terminated()) QThread::msleep(10);
    QThread::msleep(200);
    std::ofstream(Pad("laat.kvnt")) << "late";
    return false;
  });
  draad = bg.get();
  bg->DoeUpdatesEenmalig();
  ASSERT_TRUE(Wacht([&] { return bezig.load(); }));
  scherm->ToonPagina(TformInstellingen::tabSysteem);

  // One press only arms it; leaving the page disarms it.
  scherm->btnFactoryResetClick();
  EXPECT_TRUE(scherm->AlEenmaalGedrukt());
  EXPECT_TRUE(BestandBestaat(Pad("Stations.kvi")));
  ASSERT_FALSE(omgeving->Dialoog().Meldingen().empty());
  EXPECT_EQ(omgeving->Dialoog().Meldingen().back().tekst, "G0C6");
  scherm->ToonPagina(TformInstellingen::tabVoorkeuren);
  scherm->ToonPagina(TformInstellingen::tabSysteem);
  EXPECT_FALSE(scherm->AlEenmaalGedrukt());
  scherm->btnFactoryResetClick();
  EXPECT_TRUE(BestandBestaat(Pad("Settings.kvi")));

  scherm->btnFactoryResetClick();
  EXPECT_TRUE(bg->Terminated());
  for (const char* weg : {"Stations.kvi", "kelvaro_info.Okvi", "actuals.json", "map.png", "NL_Wad_W.zip",
                          "weer.meteo.html", "Settings.kvi", "ALPHA.kvnt", "ALPHA.kvxt", "BETA.kvna", "Kelvaro.kms",
                          "laat.kvnt"})
    EXPECT_FALSE(fs::exists(Pad(weg))) << weg;
  EXPECT_FALSE(fs::exists(Pad("NL_Wad_W")));
  EXPECT_FALSE(fs::exists(Pad(".NL_Wad_W.kv_nieuw_" + std::to_string(::getpid()) + "_7")));
  EXPECT_TRUE(BestandBestaat(Pad("MijnOndieptes.kvi")));
  EXPECT_TRUE(BestandBestaat(Pad("keep.txt")));
  EXPECT_EQ(omgeving->Dialoog().AantalEindes(), 1);
  EXPECT_EQ(omgeving->Dialoog().Meldingen().back().ernst, msTermination);
  // Nothing writes the settings again.
  UISettings()->SetKeelClearance(55);
  EXPECT_FALSE(fs::exists(Pad("Settings.kvi")));
  EXPECT_FALSE(kaarten.DownloadEnPrepareerKaart(1, nullptr));  // the chart tasks are stopped
}

}  // namespace
}  // namespace kelvaro

namespace kelvaro {
namespace {

// Screenshots for a reviewer: KELVARO_SHOTS=<folder> writes them there.
TEST_F(Instellingen, Screenshots) {
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  UISettings()->SetLastUpdate(EncodeDate(2027, 1, 6) + EncodeTime(14, 5));
  Maak();
  const struct {
    int w, h;
    const char* naam;
  } maten[] = {{800, 600, "klein"}, {1600, 1000, "groot"}};
  const char* paginas[] = {"voorkeuren", "boot", "bijwerken", "systeem"};
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const auto& m : maten) {
      scherm->resize(m.w, m.h);
      for (int p = 0; p < 4; ++p) {
        if (p == TformInstellingen::tabSysteem) UISettings()->SetMastHeight(kServiceMastHoogteCm);
        scherm->ToonPagina(p);
        if (p == TformInstellingen::tabBijwerken) {
          scherm->UpdateStatus(TUpdateStatus::Begonnen());
          scherm->UpdateStatus(TUpdateStatus::Bezig("Bruggen", 2, 4));
        }
        if (p == TformInstellingen::tabSysteem) scherm->btnFactoryResetClick();
        QCoreApplication::processEvents();
        scherm->grab().save(QString("%1/settings_%2_%3_%4.png").arg(map, m.naam, taal, paginas[p]));
        UISettings()->SetMastHeight(600);
      }
    }
  }
  ZetTaal("NL");
}

}  // namespace
}  // namespace kelvaro
