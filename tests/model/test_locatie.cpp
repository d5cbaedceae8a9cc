// Locations: selection by ID, name and position, reference chains (also cyclic ones),
// depths and bridge clearances, warnings shown once, texts, subscribers and the reload of
// the catalogues under the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "model/obj_LocatieInfo.h"
#include "model/svc_ModelVoorkeuren.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "support_locations_fixture.h"

namespace kelvaro {
namespace {

using testloc::Begin;

TDateTime T(int dag, int uur, int minuut = 0) { return Begin() + dag + uur / 24.0 + minuut / 1440.0; }

class LocatieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving.SchrijfStandaard();
  }
  void TearDown() override {
    VernietigUISettings();
    ZetTaalIndexVoorTest(kTaalEN);
  }

  // A location whose messages are shown as the program's edge shows them.
  static std::unique_ptr<TLocatieInfo> Maak(bool onderdruk) {
    auto loc = std::make_unique<TLocatieInfo>(false, onderdruk);
    loc->SetMelder(ToonUitkomst);
    return loc;
  }

  std::unique_ptr<TLocatieInfo> Kies(const std::string& id, bool onderdruk = false) {
    auto loc = Maak(onderdruk);
    loc->SetIsNAP(true);
    loc->SetLocatieID(id);
    return loc;
  }

  testloc::TLocatieOmgeving omgeving;
};

TEST_F(LocatieTest, KiezenOpIdInElkeSchrijfwijze) {
  struct Geval {
    const char* invoer;
    const char* id;
    TKvObjectType soort;
    const char* station;
  };
  for (const Geval& g : {Geval{"alpha", "ALPHA", otStation, "ALPHA"}, Geval{"Schuif", "SCHUIF", otSublocatie, "ALPHA"},
                         Geval{"ondiep", "ONDIEP", otOndiepte, "ALPHA"}, Geval{"BRUG", "BRUG", otBrug, "ALPHA"},
                         Geval{"keten1", "KETEN1", otSublocatie, "ALPHA"}}) {
    auto loc = Kies(g.invoer);
    EXPECT_EQ(g.id, loc->LocatieID()) << g.invoer;
    EXPECT_EQ(g.soort, loc->LocatieType()) << g.invoer;
    EXPECT_EQ(g.station, loc->GetijdestationID()) << g.invoer;
  }
  EXPECT_TRUE(omgeving.Meldingen().empty() ||
              omgeving.Meldingen() == std::vector<std::string>{"G4C10:Keten een|Keten-waarschuwing"});
}

TEST_F(LocatieTest, OnbekendIdKiestLaatsteLocatieEnAndersEemshaven) {
  EXPECT_EQ("EEMSHVN", Kies("ONBEKEND")->LocatieID());
  omgeving.SchrijfTekst("Settings.kvi", "[Voorkeur]\nLast LocationID=BETA\n");
  ASSERT_NE(nullptr, MaakUISettings());
  EXPECT_EQ("BETA", Kies("ONBEKEND")->LocatieID());
  UISettings()->SetLastLocationID("OOK-ONBEKEND");
  EXPECT_EQ("EEMSHVN", Kies("ONBEKEND")->LocatieID());
}

TEST_F(LocatieTest, VasteVoorkeurenZonderInstellingenbestand) {
  auto v = std::make_shared<TVasteVoorkeuren>();
  v->NAP = true;
  v->LaatsteLocatie = "BETA";
  ZetModelVoorkeuren(v);
  EXPECT_EQ("BETA", Kies("ONBEKEND")->LocatieID());
  TLocatieInfo loc(/*update=*/false, true);
  EXPECT_TRUE(loc.IsNAP());
  ZetModelVoorkeuren(nullptr);
  EXPECT_EQ("EEMSHVN", Kies("ONBEKEND")->LocatieID());
}

TEST_F(LocatieTest, KetenTeltDeVerschillenOp) {
  // KETEN1 (TijdSchuif, 10 min) -> KETEN2 (Van HwLW, 20 min, +5 cm, Tij later 6) -> ALPHA.
  auto loc = Kies("KETEN1");
  EXPECT_EQ("Keten een", loc->LocatieNaam());
  EXPECT_EQ(asTijdSchuif, loc->Afleidingsoort());
  for (TTime x : {loc->LaterHW2(), loc->LaterHW8(), loc->LaterLW2(), loc->LaterLW8()})
    EXPECT_NEAR(30 * kMinuut, x, 1e-12);
  for (int h : {loc->HogerHWs(), loc->HogerHWn(), loc->HogerLWs(), loc->HogerLWn()}) EXPECT_EQ(5, h);
  EXPECT_NEAR(30 * kMinuut, loc->TijLater(), 1e-12);  // mean of the chain's four (not the links' Tij later)
  // The location's own entry answers for its texts and position, not the last link.
  EXPECT_EQ("Keten1-noot//" + Teksten().GeenVerwachtingen, loc->Toelichting());
  EXPECT_EQ("Keten-waarschuwing", loc->Waarschuwing());
  EXPECT_EQ("Keten twee", loc->RefLocatie());
  EXPECT_FLOAT_EQ(54.0f, loc->Position().PosLat);
  EXPECT_EQ("54° 0.000 N -- 6° 0.000 E", loc->PositionStr());
  EXPECT_EQ("Afgeleid van Alpha", loc->SoortLocatie());
  EXPECT_TRUE(loc->IsAfgeleid());
  // TijdSchuif: the station's level 30 minutes earlier, with the chain's 5 cm.
  EXPECT_EQ(loc->TGetijdestation::Waterstand(T(1, 3), sgAstro) + 5, loc->Waterstand(T(1, 3, 30), sgAstro));
}

TEST_F(LocatieTest, OndiepteViaAfgeleideLocatieNaarStation) {
  // DREMPEL (Van HwLW, 10 min, HW +1, LW +2 cm) -> KETEN2 (20 min, +5 cm) -> ALPHA.
  auto loc = Kies("DREMPEL");
  EXPECT_EQ(otOndiepte, loc->LocatieType());
  EXPECT_EQ("ALPHA", loc->GetijdestationID());
  EXPECT_EQ(asVanHwLw, loc->Afleidingsoort());
  EXPECT_NEAR(30 * kMinuut, loc->LaterHW2(), 1e-12);
  EXPECT_EQ(6, loc->HogerHWs());
  EXPECT_EQ(7, loc->HogerLWn());
  EXPECT_NEAR(30 * kMinuut, loc->TijLater(), 1e-12);
  EXPECT_TRUE(loc->IsAfgeleid());
  EXPECT_EQ("--", loc->Ondiepte().ObjectenInfo()[1].Area);  // area of a derived reference

  // Depths: NAP, then chart datum (ALPHA's chart datum 150 below NAP, plus HogerLWs).
  EXPECT_EQ(7, loc->VerschilMetNap());
  EXPECT_EQ(-80 + 7, loc->DiepteLoding());
  loc->SetIsNAP(false);
  EXPECT_EQ(-150 + 7, loc->VerschilMetNAP());
  EXPECT_EQ(-143 + 7, loc->VerschilMetNap());
  EXPECT_EQ(-80 - 136, loc->DiepteLoding());
  EXPECT_EQ(-80 + loc->Waterstand(T(1, 5), sgAstro) - 136, loc->ActueleDiepte(T(1, 5)));
}

TEST_F(LocatieTest, OndiepteEnBrugTegenNapEnKaartnul) {
  auto ondiep = Kies("ONDIEP");
  EXPECT_EQ(asGeenAfleiding, ondiep->Afleidingsoort());
  EXPECT_FALSE(ondiep->IsAfgeleid());
  EXPECT_EQ("NL", ondiep->Ondiepte().ObjectenInfo()[0].Area);  // area of its station
  ondiep->SetSoortGrafiek(sgAstro);
  EXPECT_EQ(-150, ondiep->DiepteLoding());
  EXPECT_EQ(-150 + 100, ondiep->ActueleDiepte(T(1, 2)));
  ondiep->SetIsNAP(false);
  EXPECT_EQ(-300, ondiep->DiepteLoding());
  EXPECT_EQ(-150 + 250 - 150, ondiep->ActueleDiepte(T(1, 2)));

  auto brug = Kies("BRUG");
  brug->SetSoortGrafiek(sgAstro);
  EXPECT_EQ(1200, brug->Brughoogte());
  EXPECT_EQ(1100, brug->ActueleBrugHoogte(T(1, 2)));
  brug->SetIsNAP(false);
  EXPECT_EQ(1350, brug->Brughoogte());
  EXPECT_EQ(1350 - 250, brug->ActueleBrugHoogte(T(1, 2)));
  // A shallow without a sounding keeps "not given".
  EXPECT_EQ(2147483647, Kies("BRUG")->DiepteLoding());
}

TEST_F(LocatieTest, AfgeleideLocatieZonderVerschillenGedraagtZichAlsStation) {
  auto loc = Kies("NUL");
  EXPECT_EQ(asGeenAfleiding, loc->Afleidingsoort());
  EXPECT_EQ(otSublocatie, loc->LocatieType());
  EXPECT_TRUE(loc->IsStation());
  EXPECT_TRUE(loc->IsAfgeleid());
  EXPECT_EQ("met getijdentabel", loc->SoortLocatie());
  EXPECT_EQ(100, loc->Waterstand(T(1, 2), sgAstro));
}

TEST_F(LocatieTest, KringverwijzingEindigt) {
  auto loc = Kies("LUS1");  // LUS1 -> LUS2 -> LUS1
  EXPECT_EQ("LUS1", loc->LocatieID());
  // A loop is a catalogue error, not missing data: the message names the loop and the entry;
  // the fallback station is shown.
  const auto meldingen = omgeving.Meldingen();
  ASSERT_EQ(1u, meldingen.size());
  EXPECT_NE(std::string::npos, meldingen[0].find("LUS1 (Sublocaties.kvi)")) << meldingen[0];
  EXPECT_NE(std::string::npos, meldingen[0].find("LUS1 -> LUS2 -> LUS1")) << meldingen[0];
  EXPECT_EQ(std::string::npos, meldingen[0].find("Ontbrekend bestand")) << meldingen[0];
  EXPECT_EQ("EEMSHVN", loc->GetijdestationID());
  EXPECT_NEAR(10 * kMinuut, loc->LaterHW2(), 1e-12);  // each entry counted once
  auto twee = Kies("LUS2");
  EXPECT_EQ("EEMSHVN", twee->GetijdestationID());
}

TEST_F(LocatieTest, WaarschuwingEenmaal) {
  auto loc = Maak(false);
  const std::vector<std::pair<const char*, int>> stappen = {
      {"WARN1", 1}, {"WARN1", 1},  // the same ID: nothing happens
      {"ALPHA", 1}, {"WARN1", 1},  // same text as the last one shown
      {"WARN2", 1},                // another location, same text
      {"WARN3", 2},                // another text
      {"WARN1", 3},                // A differs from the last one (B)
  };
  for (const auto& [id, aantal] : stappen) {
    loc->SetLocatieID(id);
    EXPECT_EQ(static_cast<size_t>(aantal), omgeving.Meldingen().size()) << id;
  }
  EXPECT_EQ("G4C10:Warn een|Let op A", omgeving.Meldingen()[0]);
  EXPECT_EQ("G4C10:Warn drie|Let op B", omgeving.Meldingen()[1]);
  EXPECT_EQ("Let op A", loc->LaatsteWaarschuwing());
  EXPECT_TRUE(loc->WaarschuwingGegeven());

  omgeving.Dialoog().Wis();
  auto stil = Kies("WARN3", /*onderdruk=*/true);
  stil->SetLocatieID("WARN1");
  EXPECT_TRUE(omgeving.Meldingen().empty());
}

// The model shows nothing itself: what a selection has to say is its outcome, which the
// owner reads or has shown through its Melder.
TEST_F(LocatieTest, MeldingenZijnDeUitkomstVanDeKeuze) {
  TLocatieInfo loc(false, false);
  // "group/code/severity:text1|text2"; the chain error's long text is KringverwijzingEindigt's.
  auto tekst = [](const std::vector<TUitkomst>& l) {
    std::vector<std::string> uit;
    for (const TUitkomst& m : l)
      uit.push_back(std::to_string(m.Reden.Groep) + "/" + std::to_string(m.Reden.Code) + "/" +
                    std::to_string(static_cast<int>(m.Ernst)) + ":" + (m.Reden.Groep == 0 ? "" : m.Onderwerp) + "|" +
                    m.Tweede);
    return uit;
  };
  struct Geval {
    std::function<void(TLocatieInfo&)> kies;
    std::vector<std::string> verwacht;
  };
  const std::vector<Geval> gevallen = {
      {[](TLocatieInfo& l) { l.SetLocatieID("WARN1"); }, {"4/10/0:Warn een|Let op A"}},
      {[](TLocatieInfo& l) { l.SetLocatieID("WARN1"); }, {}},  // the same ID: nothing to say
      {[](TLocatieInfo& l) { l.SetLocatieID("ALPHA"); }, {}},
      {[](TLocatieInfo& l) { l.SetLocatieNaam("Nergens"); }, {"2/4/3:Nergens|"}},
      {[](TLocatieInfo& l) { l.SetLocatieID("LUS1"); }, {"0/0/2:|"}},
  };
  for (const Geval& g : gevallen) {
    g.kies(loc);
    EXPECT_EQ(g.verwacht, tekst(loc.Meldingen()));
  }
  EXPECT_TRUE(omgeving.Meldingen().empty());

  // With a Melder each message is handed over as it is found, in the same order.
  std::vector<TUitkomst> gemeld;
  loc.SetMelder([&](const TUitkomst& m) { gemeld.push_back(m); });
  loc.SetLocatieID("WARN3");
  EXPECT_EQ(tekst(loc.Meldingen()), tekst(gemeld));
  EXPECT_EQ(std::vector<std::string>{"4/10/0:Warn drie|Let op B"}, tekst(gemeld));
  EXPECT_TRUE(omgeving.Meldingen().empty());
}

TEST_F(LocatieTest, KiezenOpNaam) {
  auto loc = Kies("ALPHA");
  loc->SetLocatieNaam("Keten twee");
  EXPECT_EQ("KETEN2", loc->LocatieID());
  loc->SetLocatieNaam("");
  EXPECT_EQ("KETEN2", loc->LocatieID());
  loc->SetLocatieNaam("Brug");
  EXPECT_EQ("BRUG", loc->LocatieID());
  omgeving.Dialoog().Wis();
  loc->SetLocatieNaam("Nergens");
  EXPECT_EQ(std::vector<std::string>{"G2C4:Nergens|"}, omgeving.Meldingen());
}

TEST_F(LocatieTest, KiezenOpPositie) {
  auto loc = Kies("EEMSHVN");
  loc->SetNearPositionStr("53.1N-5.1E");
  EXPECT_EQ("SCHUIF", loc->LocatieID());
  loc->SetNearPositionStr("52.9N-4.9");
  EXPECT_EQ("ONDIEP", loc->LocatieID());
  loc->SetNearPositionStr("53.1N 5.1E");  // no hyphen: nothing happens
  EXPECT_EQ("ONDIEP", loc->LocatieID());
  loc->SetNearPositionStr("51.0N-3.0W");  // west: nearest to 51 N 3 W is GAMMA (51 N 3 E)
  EXPECT_EQ("GAMMA", loc->LocatieID());
  // Bridges are not among the candidates.
  loc->SetNearPosition(TLatLon{52.5f, 4.5f});
  EXPECT_NE("BRUG", loc->LocatieID());

  EXPECT_EQ(nullptr, loc->LocatieVlakbij(TLatLon{53.05f, 5.05f}, 100));
  auto vlakbij = loc->LocatieVlakbij(TLatLon{53.0f, 5.0f}, 10);
  ASSERT_NE(nullptr, vlakbij);
  EXPECT_EQ("ALPHA", vlakbij->LocatieID());
  EXPECT_TRUE(vlakbij->OnderdrukWaarschuwing());

  EXPECT_EQ("Ondiep", loc->LocatieInRechthoek(TLatLon{53.0f, 4.8f}, TLatLon{52.8f, 5.0f}));
  EXPECT_EQ("Alpha", loc->LocatieInRechthoek(TLatLon{53.01f, 4.99f}, TLatLon{52.99f, 5.01f}));
  EXPECT_EQ("", loc->LocatieInRechthoek(TLatLon{10.0f, 0.0f}, TLatLon{9.0f, 1.0f}));
}

TEST_F(LocatieTest, LijstenEnNamen) {
  auto loc = Kies("ALPHA");
  TObjectLijst lijst;
  loc->ObjectLijstOpAfstand(lijst, otSublocatie);
  ASSERT_FALSE(lijst.empty());
  EXPECT_EQ("SCHUIF", lijst.front().ID);  // nearest to Alpha
  lijst.clear();
  loc->ObjectLijstAlphabetisch(lijst, otBrug);
  ASSERT_EQ(1u, lijst.size());
  lijst.clear();
  loc->ObjectLijstOpAfstand(lijst, otKaart);
  EXPECT_TRUE(lijst.empty());
  EXPECT_EQ("Keten een", loc->ObjectNaam("KETEN1", otSublocatie));
  EXPECT_EQ("", loc->ObjectNaam("keten1", otSublocatie));  // compared with case
}

TEST_F(LocatieTest, TeksteVanDeLocatie) {
  EXPECT_EQ(Teksten().GeenVerwachtingen, Kies("EEMSHVN")->Toelichting());
  EXPECT_EQ("", Kies("BETA")->Toelichting());
  EXPECT_EQ("HW circa 12 min. later", Kies("TIJ")->TijLaterTekst(seHW));
  EXPECT_EQ("LW circa 10 min. eerder", Kies("TIJ")->TijLaterTekst(seLW));
  EXPECT_EQ("HW valt gelijk", Kies("ALPHA")->TijLaterTekst(seHW));
  EXPECT_EQ("HW valt gelijk", Kies("NIVEAUS")->TijLaterTekst(seHW));
  EXPECT_EQ("LW circa 30 min. later", Kies("SCHUIF")->TijLaterTekst(seLW));
  ZetTaalIndexVoorTest(kTaalDE);
  EXPECT_EQ("NW fällt 10 Min. früher", Kies("TIJ")->TijLaterTekst(seLW));
}

TEST_F(LocatieTest, SchaalwaardenVanDeLocatie) {
  auto loc = Kies("HWLW");  // HW +10, LW -20 cm
  loc->SetSoortGrafiek(sgAstro);
  EXPECT_EQ(110, loc->StandMax());
  EXPECT_EQ(-120, loc->StandMin());
  EXPECT_EQ(230, loc->MaxVerval());
  EXPECT_EQ(110, loc->GemHW());
  EXPECT_EQ(-120, loc->GemLW());
}

TEST_F(LocatieTest, AbonneesHorenEenNieuweLocatie) {
  auto loc = Kies("ALPHA");
  struct Teller {
    int n = 0;
    void Tel() { ++n; }
  } teller;
  loc->Abonneer(MaakCallback<&Teller::Tel>(&teller));
  loc->SetLocatieID("BETA");
  EXPECT_EQ(1, teller.n);
  loc->SetLocatieID("BETA");  // the current one: nothing
  EXPECT_EQ(1, teller.n);
  loc->Opzeggen(MaakCallback<&Teller::Tel>(&teller));
  loc->SetLocatieID("ALPHA");
  EXPECT_EQ(1, teller.n);
}

TEST_F(LocatieTest, HerleesCatalogiOnderHetSlot) {
  auto loc = Kies("SCHUIF");
  struct Teller {
    int n = 0;
    void Tel() { ++n; }
  } teller;
  loc->Abonneer(MaakCallback<&Teller::Tel>(&teller));
  ASSERT_NEAR(30 * kMinuut, loc->LaterHW2(), 1e-12);
  std::filesystem::remove(omgeving.Map() + "BETA.kvna");
  omgeving.SchrijfTekst("Sublocaties.kvi",
                        "[ID]\nFileType=Sublocaties\n[SCHUIF]\nNaam=Schuif nieuw\nAfleiding=TijdSchuif\n"
                        "Reflocatie=BETA\nHW later=40\nLW later=40\n");

  // While another thread holds the lock the reload waits.
  std::atomic<bool> vrij{false};
  std::atomic<bool> vast{false};
  std::thread houder([&] {
    std::lock_guard<TLocatieInfo> slot(*loc);
    vast = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    vrij = true;
  });
  while (!vast) std::this_thread::yield();
  loc->HerleesCatalogi();
  EXPECT_TRUE(vrij);
  houder.join();

  EXPECT_EQ("Schuif nieuw", loc->LocatieNaam());
  EXPECT_EQ("BETA", loc->GetijdestationID());
  EXPECT_NEAR(40 * kMinuut, loc->LaterHW2(), 1e-12);
  EXPECT_EQ(1, teller.n);
  loc->Opzeggen(MaakCallback<&Teller::Tel>(&teller));
}

TEST_F(LocatieTest, StationGegevensWordenBijHerlezenOpnieuwGelezen) {
  auto loc = Kies("BETA");
  ASSERT_TRUE(loc->ActueleStanden().Beschikbaar());
  std::filesystem::remove(omgeving.Map() + "BETA.kvna");
  loc->HerleesCatalogi();
  EXPECT_EQ("BETA", loc->LocatieID());
  EXPECT_FALSE(loc->ActueleStanden().Beschikbaar());
}

TEST_F(LocatieTest, StationZonderBestandenWistDeDatumVanDeGetijdata) {
  omgeving.SchrijfTekst("Settings.kvi", "[Updates]\nLast TidalInfo=01-01-2027 00:00:00\n");
  ASSERT_NE(nullptr, MaakUISettings());
  ASSERT_NE(0, UISettings()->LastTidalInfo());
  Kies("ALPHA");
  EXPECT_NE(0, UISettings()->LastTidalInfo());
  Kies("GAMMA");  // in the catalogue, but its files are missing
  EXPECT_EQ(0, UISettings()->LastTidalInfo());
}

TEST_F(LocatieTest, BeschadigdAstronomischBestandWistDeDatumVanDeGetijdata) {
  omgeving.SchrijfTekst("Settings.kvi", "[Updates]\nLast TidalInfo=01-01-2027 00:00:00\n");
  ASSERT_NE(nullptr, MaakUISettings());
  omgeving.SchrijfTekst("ALPHA.kvnt", "PK\x03\x04 kapot");
  Kies("ALPHA");
  EXPECT_EQ(0, UISettings()->LastTidalInfo());
  EXPECT_FALSE(std::filesystem::exists(omgeving.Map() + "ALPHA.kvnt"));
  EXPECT_EQ(1u, omgeving.Meldingen().size());
}

}  // namespace
}  // namespace kelvaro

namespace kelvaro {
namespace {

TEST_F(LocatieTest, DeHuidigeLocatieVolgtDeInstellingen) {
  omgeving.SchrijfTekst("Settings.kvi", "[Voorkeur]\nReference Level=1\nSoort Grafiek=1\nVerhoging=0\n");
  ASSERT_NE(nullptr, MaakUISettings());
  ASSERT_TRUE(UISettings()->PreferenceNAP());
  {
    TLocatieInfo huidig(/*update=*/true, false);
    EXPECT_TRUE(huidig.IsNAP());
    huidig.SetLocatieID("ALPHA");
    struct Teller {
      int n = 0;
      void Tel() { ++n; }
    } teller;
    huidig.Abonneer(MaakCallback<&Teller::Tel>(&teller));

    UISettings()->SetPreferenceNAP(false);
    EXPECT_FALSE(huidig.IsNAP());
    EXPECT_EQ(1, teller.n);
    EXPECT_EQ(250, huidig.Waterstand(T(1, 2), sgAstro));
    UISettings()->SetIngesteldeVerhoging(40);
    EXPECT_EQ(40, huidig.Verhoging());
    EXPECT_EQ(2, teller.n);
    UISettings()->SetSoortGrafiek(sgActueel);
    EXPECT_EQ(sgActueel, huidig.SoortGrafiek());
    huidig.Opzeggen(MaakCallback<&Teller::Tel>(&teller));
  }
  // The location has gone and unsubscribed: a later change reaches nobody.
  UISettings()->SetPreferenceNAP(true);
  EXPECT_TRUE(UISettings()->PreferenceNAP());
  // A temporary location (update = false) neither follows nor unsubscribes.
  TLocatieInfo tijdelijk(false, true);
  UISettings()->SetPreferenceNAP(false);
  EXPECT_TRUE(tijdelijk.IsNAP());
}

// Questions take their kind and surge along and leave the location as it was: asked for
// several kinds in turn, each gives what it gives on a location asked for that kind alone.
// Stations and every kind of derivation, on a station with actual levels for part of the
// data (so the kinds answer from different series and extremes).
TEST_F(LocatieTest, VragenVoorVerschillendeSoortenStorenElkaarNiet) {
  std::ifstream in(omgeving.Map() + "Sublocaties.kvi", std::ios::binary);
  std::string cat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cat += "[BSCHUIF]\nNaam=B schuif\nLat=52.1\nLon=4.1\nAfleiding=TijdSchuif\nReflocatie=BETA\n"
         "HW later=30\nLW later=30\n"
         "[BHWLW]\nNaam=B hwlw\nLat=52.2\nLon=4.2\nAfleiding=Van HwLW\nReflocatie=BETA\n"
         "HW later 2-14=60\nLW later 8-20=120\nHW spring hoger=10\nLW spring hoger=-20\n"
         "[BNIVEAUS]\nNaam=B niveaus\nLat=52.3\nLon=4.3\nAfleiding=Van niveaus\nReflocatie=BETA\n"
         "HW later 2-14=20\nLW later 2-14=40\nHW spring hoger=10\nLW spring hoger=30\n";
  omgeving.SchrijfTekst("Sublocaties.kvi", cat);

  const std::vector<TSoortKeuze> keuzes = {{sgAstro, 0}, {sgVerhoogd, 35}, {sgVerhoogd, -20}, {sgActueel, 0}, {sgCombi, 0}};
  // Everything a view asks, for one kind, around the start of the actual levels (day 2).
  auto antwoorden = [](const TLocatieInfo& loc, const TSoortKeuze& k) {
    std::vector<std::string> a;
    auto x = [&](const TExtreemInfo& e) { a.push_back(std::to_string(e.Tijdstip) + "/" + std::to_string(e.Waterstand)); };
    for (double uur = 36; uur <= 60; uur += 2.5) {
      const TDateTime t = T(0, 0) + uur / 24;
      a.push_back(std::to_string(loc.Waterstand(t, k)));
      x(loc.ExtreemVoor(t, k));
      x(loc.ExtreemNa(t, k));
      x(loc.HwNa(t, k));
      x(loc.LwVoor(t, k));
      a.push_back(loc.TijdTovHoogwaterStr(t, k) + loc.TijdTovLaagwaterStr(t, k));
      a.push_back(std::to_string(loc.Verval(t, k)) + (loc.IsStijgend(t, k) ? "+" : "-"));
      a.push_back(std::to_string(loc.ActueleDiepte(t, k)));
    }
    for (const TExtreemInfo& e : loc.ExtremenTussen(T(1, 0), T(3, 0), k)) x(e);
    for (TDateTime t : loc.MatchWaterLevel(T(1, 0), T(3, 0), 50, k)) a.push_back(std::to_string(t));
    TWaterstandenRij rij;
    loc.WaterstandRij(T(1, 12), T(2, 12), kUur, k, rij);
    for (const TWaterstandInfo& w : rij) a.push_back(std::to_string(w.Niveau));
    a.push_back(std::to_string(loc.StandMax(k)) + " " + std::to_string(loc.StandMin(k)) + " " +
                std::to_string(loc.GemHW(k)) + " " + std::to_string(loc.GemLW(k)));
    return a;
  };
  for (const char* id : {"BETA", "BSCHUIF", "BHWLW", "BNIVEAUS", "SCHUIF"}) {
    std::vector<std::vector<std::string>> alleen;
    for (const TSoortKeuze& k : keuzes) alleen.push_back(antwoorden(*Kies(id), k));
    auto loc = Kies(id);
    const TSoortKeuze eigen = loc->Keuze();
    // Each kind twice, interleaved, forwards and backwards.
    for (int ronde = 0; ronde < 2; ++ronde)
      for (std::size_t i = 0; i < keuzes.size(); ++i) {
        const std::size_t j = ronde == 0 ? i : keuzes.size() - 1 - i;
        EXPECT_EQ(alleen[j], antwoorden(*loc, keuzes[j])) << id << " kind " << keuzes[j].Soort << " surge "
                                                          << keuzes[j].Verhoging;
      }
    EXPECT_EQ(eigen.Soort, loc->Keuze().Soort) << id;
    EXPECT_EQ(eigen.Verhoging, loc->Keuze().Verhoging) << id;
  }
  // The kinds do differ here, so the comparison above has something to find.
  auto beta = Kies("BETA");
  EXPECT_NE(antwoorden(*beta, keuzes[0]), antwoorden(*beta, keuzes[3]));
  EXPECT_NE(antwoorden(*beta, keuzes[0]), antwoorden(*beta, keuzes[1]));
}

}  // namespace
}  // namespace kelvaro
