// The text table in three languages, the language switch and the start language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <atomic>
#include <memory>
#include <thread>

#include "core/platform.h"
#include "core/platform_console.h"

#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

// Counts calls and stores the LW wording at the moment of each call, so a test can check that
// subscribers run after the texts have been rebuilt.
struct Teller {
  int n = 0;
  std::string gezien;  // the LW name as the subscriber saw it
  void Tel() {
    ++n;
    gezien = Teksten().LW;
  }
};

// Resets the global language to Dutch before and after each test, so switch tests start from NL
// and leave NL behind for later tests.
class TaalTest : public ::testing::Test {
 protected:
  void SetUp() override { ZetTaalIndexVoorTest(kTaalNL); }
  void TearDown() override { ZetTaalIndexVoorTest(kTaalNL); }
};

// For each language index (0 NL, 1 EN, 2 DE), every table row's member pointer Veld selects a
// field of the built TTeksten; that field must be non-empty and equal the row's own wording for
// that language.
TEST(TekstTabel, EveryEntryHasAWordingInEachLanguage) {
  size_t aantal = 0;
  const TTekstRegel* regels = TekstRegels(aantal);
  // A count at or below 150 stops the test before the loops run.
  ASSERT_GT(aantal, 150u);
  for (int taal = 0; taal < 3; ++taal) {
    TTeksten t = BouwTeksten(taal);
    for (size_t i = 0; i < aantal; ++i) {
      EXPECT_FALSE((t.*(regels[i].Veld)).empty()) << regels[i].Naam << " taal " << taal;
      const char* verwacht = taal == 0 ? regels[i].NL : taal == 1 ? regels[i].EN : regels[i].DE;
      EXPECT_EQ(t.*(regels[i].Veld), verwacht) << regels[i].Naam;
    }
    // Area name arrays and composed entries are not rows of the table, so only their presence is
    // checked here.
    for (const auto& s : t.WeerGebied) EXPECT_FALSE(s.empty());
    for (const auto& s : t.StroomGebied) EXPECT_FALSE(s.empty());
    for (const std::string* s : {&t.ResetUitleg, &t.WaterniveauPasseren, &t.WaterniveauVastzetten,
                                 &t.ResetVereistInternet, &t.ServiceMastHoogteMelding})
      EXPECT_FALSE(s->empty());
  }
}

// Spot checks of single wordings, each given as a member pointer and a language index; leading and
// trailing spaces and %d/%s placeholders must come through unchanged.
TEST(TekstTabel, ExactWordings) {
  struct Geval {
    std::string TTeksten::*veld;
    int taal;
    const char* tekst;
  };
  const Geval gevallen[] = {
      {&TTeksten::NabijVoorvoegsel, 2, "Nahe "},
      {&TTeksten::UurVoor, 0, " uur voor"},
      {&TTeksten::UurNa, 1, " hours after"},
      {&TTeksten::Voor, 0, "vóór"},
      {&TTeksten::KeuzeNap, 1, "MSL  (NAP)"},
      {&TTeksten::KeuzeLat, 2, "SKN  (ALAT)"},
      {&TTeksten::KeuzeLat, 0, "ALAT"},
      {&TTeksten::NapNaam, 2, "NHN"},
      {&TTeksten::NapNaam, 1, "MSL"},
      {&TTeksten::LatNaam, 2, "SKN"},
      {&TTeksten::LW, 2, "NW"},
      {&TTeksten::LW, 1, "LW"},
      {&TTeksten::Getijdestation, 1, "Standard Port"},
      {&TTeksten::AfgeleideLocatie, 1, "Secundary Port"},
      {&TTeksten::Eerder, 1, "before"},
      {&TTeksten::TabNabij, 2, "Nähest"},
      {&TTeksten::MeerInformatie, 2, "Weitere Informationen: "},
      {&TTeksten::VerwachtingenVan, 2, "Erwartete Wasserstand für "},
      {&TTeksten::GebiedOverig, 1, "misc."},
      {&TTeksten::UpdateElkeUur, 2, "Alle %d Stunden"},
      {&TTeksten::MinutenEerder, 2, "fällt %s Min. früher"},
      {&TTeksten::BestandenOntbreken, 2,
       "Nicht alle erforderlichen Dateien sind vorhanden. // Datei %s fehlt.// Gibt es Internetzugang?"},
      {&TTeksten::BestandenOntbreken, 1, "Not all required files are present. Missing file: %s // Is there internet access?"},
      {&TTeksten::BestandenOntbrekenStart, 1,
       "Not all required files are present.// Missing file: %s// Is there internet access?"},
      {&TTeksten::BestandenOntbrekenStart, 2, "Erforderlichen Datei nicht vorhanden: %s // Gibt es Internetzugang?"},
      {&TTeksten::GewensteKielspeling, 2, "Gewunschte Kielfreiheit [m]"},
      {&TTeksten::Handleiding, 1, "Manual (Dutch)"},
      {&TTeksten::TijdVanLW, 2, "NW Zeit"},
      {&TTeksten::StartBezig, 0, "Kelvaro wordt gereed gemaakt voor gebruik"},
      {&TTeksten::TijdinstellingUitleg, 0,
       "Kelvaro gebruikt de tijdinstelling van je telefoon. Overschakelen van wintertijd naar zomertijd geschiedt "
       "automatisch."},
  };
  // Streaming the expected text names the case that failed.
  for (const Geval& g : gevallen) EXPECT_EQ(TekstenInTaal(g.taal).*(g.veld), g.tekst) << g.tekst;

  // The area arrays are indexed by position, so the same index must name the same area in every
  // language.
  EXPECT_EQ(TekstenInTaal(0).StroomGebied[5], "Schelde-west");
  EXPECT_EQ(TekstenInTaal(2).StroomGebied[7], "Halligen");
  EXPECT_EQ(TekstenInTaal(1).StroomGebied[0], "Wadden Sea NL East");
  EXPECT_EQ(TekstenInTaal(2).WeerGebied[1], "Niederlande und Deutschland");
  EXPECT_EQ(TekstenInTaal(0).WeerGebied[3], "Duitse bocht");
}

// Help texts must keep their \r\n pairs. The English text is compared in full, the others by
// fragments; a find result of 0 means the Dutch text starts with that phrase.
TEST(TekstTabel, HelpTextsKeepTheirLineBreaks) {
  EXPECT_EQ(TekstenInTaal(1).HelpBijwerken,
            "With \"Update\" new data is downloaded from the Varnox server.\r\n\r\n"
            "Dowloaded are:\r\n- the waterlevels (blue and red line)\r\n- the latest depth soundings\r\n"
            "- any warnings\r\n- passage heights of bridges\r\n\r\n"
            "An update is always performed when the app is launched. Then every four hours thereafter, "
            "unless specified otherwise.");
  EXPECT_NE(TekstenInTaal(2).HelpBijwerken.find("- die Wasserpegel (blaue bzw. rote Linie) \r\n- jüngste"),
            std::string::npos);
  const std::string& nl = TekstenInTaal(0).HelpSpeling;
  EXPECT_EQ(nl.find("Met de \"Gewenste kielspeling\" geef je aan"), 0u);
  EXPECT_NE(nl.find("meegerekend.\r\n\r\nMet de \"Gewenste mastspeling\""), std::string::npos);
}

// Entries that are not plain table rows are checked per language; the mast height message uses a
// point in English and a comma in Dutch.
TEST(TekstTabel, ComposedEntries) {
  EXPECT_EQ(TekstenInTaal(0).ResetUitleg,
            "Met de knop 'Terugzetten basis-instelling' worden alle Kelvaro-instellingen en Kelvaro-bestanden "
            "van je computer verwijderd. Daarna worden deze opnieuw gedownload.");
  EXPECT_EQ(TekstenInTaal(1).ResetUitleg,
            "The 'Reset factory settings'  button deletes all Kelvaro settings and Kelvaro files from your "
            "computer. Subsequently they will be downloaded again.");
  EXPECT_EQ(TekstenInTaal(2).ResetUitleg,
            "Die Schaltfläche 'Zurücksetzen auf Fabrikseinstellungen'  löscht alle Kelvaro-Einstellungen und "
            "-Dateien von Ihrem Rechner. Dann werden sie erneut heruntergeladen.");
  EXPECT_EQ(TekstenInTaal(0).WaterniveauPasseren, "Waterniveau voor passeren");
  EXPECT_EQ(TekstenInTaal(1).WaterniveauPasseren, "Water level for crossing");
  EXPECT_EQ(TekstenInTaal(2).WaterniveauPasseren, "Wasserpegel zur Passage-Zeit");
  EXPECT_EQ(TekstenInTaal(0).WaterniveauVastzetten, "Waterniveau bij vastzetten");
  EXPECT_EQ(TekstenInTaal(1).WaterniveauVastzetten, "Water level at grounding");
  EXPECT_EQ(TekstenInTaal(2).WaterniveauVastzetten, "Wasserpegel beim festlaufen");
  EXPECT_EQ(TekstenInTaal(0).ResetVereistInternet,
            "Terugzetten basis-instelling is alleen mogelijk als er internet-contact is.");
  EXPECT_EQ(TekstenInTaal(1).ResetVereistInternet, "Internet access is needed to enable 'Reset factory settings'.");
  EXPECT_EQ(TekstenInTaal(2).ResetVereistInternet,
            "Für 'Zurücksetzen auf Fabrikseinstellungen' ist Internetzugang erforderlich.");
  EXPECT_NE(TekstenInTaal(1).ServiceMastHoogteMelding.find("99.9 m"), std::string::npos);
  EXPECT_NE(TekstenInTaal(0).ServiceMastHoogteMelding.find("99,9 m"), std::string::npos);
}

TEST_F(TaalTest, SwitchChangesTextsNotifiesAndMessagesFollow) {
  // Static, so the reset on the next line is needed when tests are repeated in one process.
  static Teller teller;
  teller = Teller{};
  auto cb = MaakCallback<&Teller::Tel>(&teller);
  TaalAbonnementen().Abonneer(cb);

  // SetUp left the language at NL, so switching to lower-case "de" is a real change and notifies
  // the subscriber exactly once.
  ZetTaal("de");
  EXPECT_EQ(TaalIndex(), kTaalDE);
  EXPECT_EQ(TaalCode(), "DE");
  EXPECT_EQ(HuidigeTaalCode(), "DE");  // the message catalogue follows
  EXPECT_EQ(teller.n, 1);
  EXPECT_EQ(teller.gezien, "NW");  // subscribers see the new texts
  EXPECT_EQ(Teksten().NapNaam, "NHN");
  // KiesTekst takes its arguments in NL, EN, DE order and returns the one for the current
  // language.
  EXPECT_EQ(KiesTekst("ja", "yes", "ja!"), "ja!");
  EXPECT_NE(Teksten().ResetUitleg.find("Rechner"), std::string::npos);

  // The current language, an unknown code, an empty code and a three-letter code all leave the
  // language at DE and notify no one.
  ZetTaal("DE");  // the language in use: nobody runs
  ZetTaal("FR");
  ZetTaal("");
  ZetTaal("deu");
  EXPECT_EQ(teller.n, 1);
  EXPECT_EQ(TaalCode(), "DE");

  // Codes are accepted in mixed case; this is the second real change.
  ZetTaal("En");
  EXPECT_EQ(teller.n, 2);
  EXPECT_EQ(Teksten().Getijdestation, "Standard Port");
  EXPECT_EQ(Teksten().LW, "LW");
  EXPECT_EQ(KiesTekst("ja", "yes", "ja!"), "yes");
  EXPECT_EQ(HuidigeTaalIndex(), kTaalEN);

  // After unsubscribing, a switch still changes the texts but the count stays at 2.
  TaalAbonnementen().Opzeggen(cb);
  ZetTaal("NL");
  EXPECT_EQ(teller.n, 2);
  EXPECT_EQ(Teksten().Getijdestation, "Getijdestation");
}

// Records how many times it was called and the thread of the last call.
struct DraadTeller {
  int n = 0;
  std::thread::id draad;
  void Tel() {
    ++n;
    draad = std::this_thread::get_id();
  }
};

// A worker thread switches the language while this thread, registered as the UI thread, processes
// queued steps with WachtEnVerwerk(10) until the worker is done; the subscriber must then have run
// once, on this thread.
TEST_F(TaalTest, SubscribersRunOnTheUiThreadWhenAWorkerSwitches) {
  auto ui = std::make_shared<TConsoleUiThread>(false);  // this thread; steps queued
  Platform::SetUiThread(ui);
  static DraadTeller teller;
  teller = DraadTeller{};
  auto cb = MaakCallback<&DraadTeller::Tel>(&teller);
  TaalAbonnementen().Abonneer(cb);
  std::atomic<bool> klaar{false};
  std::thread werker([&] {
    ZetTaal("DE");
    klaar = true;
  });
  while (!klaar.load()) ui->WachtEnVerwerk(10);
  // Joining before the checks ensures that the worker has finished its call to ZetTaal.
  werker.join();
  EXPECT_EQ(teller.n, 1);
  EXPECT_EQ(teller.draad, std::this_thread::get_id());
  EXPECT_EQ(TaalCode(), "DE");
  TaalAbonnementen().Opzeggen(cb);
  // Clears the UI thread so that later tests do not queue work on this test's object.
  Platform::SetUiThread(nullptr);
}

// Matching ignores case and accepts only the two-letter codes nl, en and de; anything else,
// including an empty code, gives -1.
TEST(TaalCodes, IndexOfCode) {
  EXPECT_EQ(TaalIndexVanCode("nl"), 0);
  EXPECT_EQ(TaalIndexVanCode("EN"), 1);
  EXPECT_EQ(TaalIndexVanCode("dE"), 2);
  EXPECT_EQ(TaalIndexVanCode("fr"), -1);
  EXPECT_EQ(TaalIndexVanCode(""), -1);
  EXPECT_EQ(TaalIndexVanCode("NLD"), -1);
}

// Sets or clears an environment variable for the life of the object.
class Omgeving {
 public:
  // Saves any existing value, then sets the variable, or unsets it when waarde is null.
  Omgeving(const char* naam, const char* waarde) : fNaam(naam) {
    if (const char* oud = std::getenv(naam)) fOud = oud;
    if (waarde) ::setenv(naam, waarde, 1); else ::unsetenv(naam);
  }
  // Restores the saved value, or unsets the variable if it was absent before.
  ~Omgeving() {
    if (fOud) ::setenv(fNaam, fOud->c_str(), 1); else ::unsetenv(fNaam);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* fNaam;
  // Empty when the variable was absent, which is distinct from a variable set to an empty string.
  std::optional<std::string> fOud;
};

// LC_ALL comes first, then LC_MESSAGES, then LANG. Empty values are skipped, and "C" or "POSIX"
// gives English without looking further. The language letters match in either case ("DE_de" gives
// German), and other languages or no locale at all give English.
TEST(StartTaal, FromTheLocaleVariables) {
  struct Geval {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int taal;
  };
  const Geval gevallen[] = {
      {nullptr, nullptr, "nl_NL.UTF-8", kTaalNL},
      {nullptr, nullptr, "de_DE.UTF-8", kTaalDE},
      {nullptr, nullptr, "fr_FR.UTF-8", kTaalEN},  // French: English
      {nullptr, nullptr, "en_GB", kTaalEN},
      {nullptr, nullptr, nullptr, kTaalEN},  // no locale at all
      {"de_AT.UTF-8", "nl_NL", "nl_NL", kTaalDE},  // LC_ALL first
      {"", "nl_BE.UTF-8", "de_DE", kTaalNL},       // an empty LC_ALL does not count
      {nullptr, "", "DE_de", kTaalDE},
      {"C", nullptr, "nl_NL", kTaalEN},
      {"POSIX", "nl_NL", nullptr, kTaalEN},
      {nullptr, nullptr, "nl", kTaalNL},
  };
  for (const Geval& g : gevallen) {
    // All three variables are set for each case and restored in reverse order at the end of each
    // iteration.
    Omgeving a("LC_ALL", g.lcAll), b("LC_MESSAGES", g.lcMessages), c("LANG", g.lang);
    EXPECT_EQ(StartTaalIndex(), g.taal) << (g.lcAll ? g.lcAll : "-") << " " << (g.lcMessages ? g.lcMessages : "-")
                                        << " " << (g.lang ? g.lang : "-");
  }
}

}  // namespace
}  // namespace kelvaro
