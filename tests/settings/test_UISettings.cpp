// TUISettings: defaults, reading and writing Settings.kvi, setters, program context and
// run status, crash and hang detection, favourites, expanders, colours and bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <latch>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_uitkomst.h"
#include "settings/obj_UISettings.h"
#include "settings/support_settings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

using test::DataMapTest;

// A minimal settings file as the default-settings download delivers it.
const char* const kLeegBestand = "[ID]\r\nFiletype=Settings\r\n";

// Subscriber target whose Tel member is bound through MaakCallback; n counts the notifications
// that arrived.
struct Teller {
  int n = 0;
  void Tel() { ++n; }
};

// Fixture that routes outside effects into members: message dialogs into fDialoog, error reports
// into fRapporten, data-file wipes into fGewist, starting from Dutch texts and run status 0.
class UISettingsTest : public DataMapTest {
 protected:
  void SetUp() override {
    DataMapTest::SetUp();
    fDialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(fDialoog);
    ZetUitkomstOntvanger(ToonUitkomst);
    ZetTaalIndexVoorTest(kTaalNL);
    // Each test starts at run status 0; tests that need a running program set 2 themselves before
    // constructing.
    ZetRunStatus(0);
    ZetReportErrorSender([this](const std::string& fout, const std::string& context) {
      fRapporten.push_back({fout, context});
    });
    // The wipe hook only counts calls, so tests can check that a hang wipes data files exactly
    // once.
    ZetWisDataBestandenHook([this] { ++fGewist; });
  }
  // Every hook set in SetUp is cleared and the language reset before the base class removes the
  // directory, so nothing leaks into the next test.
  void TearDown() override {
    ZetReportErrorSender(nullptr);
    ZetWisDataBestandenHook(nullptr);
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    ZetTaalIndexVoorTest(kTaalNL);
    DataMapTest::TearDown();
  }
  // Number of messages 0/3 shown (the catalogue gives them a recognisable text).
  int Meldingen03() const {
    // Counts only informative messages whose text is catalogue message 3 with Settings.kvi filled
    // in for %s.
    int n = 0;
    for (const auto& m : fDialoog->Meldingen())
      if (m.tekst == "Onleesbaar: Settings.kvi" && m.ernst == msInformative) ++n;
    return n;
  }
  void MaakCatalogus() const {
    // Message 3 of group 0 is given in all three language groups, so Meldingen03 matches whichever
    // language is active.
    Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\r\n3=Onleesbaar: %s\r\n[MsgGroup=0-EN]\r\n3=Onleesbaar: %s\r\n"
                           "[MsgGroup=0-DE]\r\n3=Onleesbaar: %s\r\n");
  }

  std::shared_ptr<TRecordingMessageDialog> fDialoog;
  // Each report is stored as the pair of error text and program context text.
  std::vector<std::pair<std::string, std::string>> fRapporten;
  int fGewist = 0;
};

// Without Settings.kvi the defaults apply, and every path that would write (setters, context
// pushes, favourites, WriteIniFile) leaves the disk untouched.
TEST_F(UISettingsTest, WithoutFileDefaultsAndNothingWritten) {
  TUISettings s;
  EXPECT_EQ(s.Draught(), 70);
  EXPECT_EQ(s.LastLocationID(), "LAUWOG");
  s.SetDraught(120);
  s.PushProgramContext("Starting");
  s.AddFavoriet("X", otBrug);
  s.WriteIniFile();
  EXPECT_FALSE(std::filesystem::exists(SettingsPad()));
  EXPECT_TRUE(fRapporten.empty());
}

TEST_F(UISettingsTest, DefaultsAreWrittenWithEveryKey) {
  // The extra unknown section checks that a rewrite keeps content the object does not own.
  Schrijf("Settings.kvi", std::string(kLeegBestand) + "[Eigen]\r\nBlijft=ja\r\n");
  // Set before construction because the constructor writes the file at once, with this RunStatus
  // and the context Running.
  ZetRunStatus(2);
  TUISettings s;
  TIniBestand ini = LeesSettings();
  struct Sleutel {
    const char* sectie;
    const char* sleutel;
    const char* waarde;
  };
  // TDateTime 0 is written as 30-12-1899 00:00:00; Schaal is stored in tenths (10 means 1.0) and
  // Soort Grafiek 3 is sgCombi; Last Version is written as 1.0.0 while the getter below reports
  // 0.0.0.
  const Sleutel verwacht[] = {
      {"SysInfo", "ExeDate", "30-12-1899 00:00:00"},
      {"UserInfo", "RunStatus", "2"},
      {"UserInfo", "ProgramContext", "Running"},
      {"Boot", "Draught", "70"},
      {"Boot", "Keel Clearance", "0"},
      {"Boot", "Mast Height", "600"},
      {"Boot", "Mast Clearance", "100"},
      {"Boot", "Bevestigd", "0"},
      {"Voorkeur", "LanguageInUse", ""},
      {"Voorkeur", "Last LocationID", "LAUWOG"},
      {"Voorkeur", "Reference Level", "0"},
      {"Voorkeur", "Soort Grafiek", "3"},
      {"Voorkeur", "Verhoging", "0"},
      {"Voorkeur", "Library-expanders", "aan,aan,aan"},
      {"Voorkeur", "Favorieten-expanders", "aan,aan,aan"},
      {"Voorkeur", "Omgeving-expanders", "aan,aan,aan"},
      {"Voorkeur", "Update setting", "1"},
      {"Voorkeur", "Weergebied", "0"},
      {"Voorkeur", "Stroomkaart", "0"},
      {"Voorkeur", "SelectieTab", "0"},
      {"Voorkeur", "AreaSetting", ""},
      {"Voorkeur", "Schaal", "10"},
      {"Voorkeur", "WaarschuwingBuitenland", "1"},
      {"Fonts", "PassingBarFontSize", "12"},
      {"Fonts", "FontSize", "12"},
      {"Fonts", "SuppressBoldFonts", "0"},
      {"Fonts", "ShowZoomButtons", "1"},
      {"Locaties", "Favoriete Locaties", "LAUWOG"},
      {"Locaties", "Favoriete Ondieptes", "KIMSTERGAT"},
      {"Locaties", "Favoriete Bruggen", "ALGERABRUG"},
      {"Stroom", "LastZoomlevel", "0"},
      {"Stroom", "LastViewportX", "0"},
      {"Stroom", "LastViewportY", "0"},
      {"Mainform", "Top", "0"},
      {"Mainform", "Left", "0"},
      {"Mainform", "Width", "0"},
      {"Mainform", "Height", "0"},
      {"Miniform", "Top", "0"},
      {"Miniform", "Left", "0"},
      {"Updates", "Last TidalInfo", "30-12-1899 00:00:00"},
      {"Updates", "Last update", "30-12-1899 00:00:00"},
      {"Versions", "Last Version", "1.0.0"},
  };
  // One loop checks every entry, so the streamed section and key name the failing one.
  for (const Sleutel& k : verwacht) {
    EXPECT_TRUE(ini.ValueExists(k.sectie, k.sleutel)) << k.sectie << " " << k.sleutel;
    EXPECT_EQ(ini.ReadString(k.sectie, k.sleutel, "?"), k.waarde) << k.sectie << " " << k.sleutel;
  }
  // The object's own key table holds exactly these keys, in this order.
  std::vector<std::pair<std::string, std::string>> namen;
  for (const Sleutel& k : verwacht) namen.emplace_back(k.sectie, k.sleutel);
  // Ties the table to the class: a key added to or reordered in the class fails here until this
  // table matches.
  EXPECT_EQ(TUISettings::SleutelNamen(), namen);
  EXPECT_EQ(ini.ReadString("Eigen", "Blijft", ""), "ja");  // unknown sections are kept
  EXPECT_EQ(ini.ReadString("ID", "Filetype", ""), "Settings");

  // The getters give the same defaults.
  EXPECT_EQ(s.KeelClearance(), 0);
  EXPECT_EQ(s.MastHeight(), 600);
  EXPECT_EQ(s.MastClearance(), 100);
  EXPECT_FALSE(s.BootBevestigd());
  EXPECT_EQ(s.SoortGrafiek(), sgCombi);
  EXPECT_EQ(s.UpdateSetting(), 1);
  EXPECT_FLOAT_EQ(s.Schaal(), 1.0f);
  EXPECT_TRUE(s.WaarschuwingAfleiding());
  EXPECT_TRUE(s.ShowZoomButtons());
  EXPECT_EQ(s.FontSize(), 12);
  EXPECT_EQ(s.LastVersion(), "0.0.0");
  EXPECT_EQ(s.LanguageInUse(), "");
}

// Values use loose forms on purpose: a decimal comma in 2,5, a date without leading zeros or time,
// and a quoted list item containing a space.
TEST_F(UISettingsTest, StoredValuesAreRead) {
  Schrijf("Settings.kvi",
          "[Voorkeur]\r\nUpdate setting=2\r\nSchaal=15\r\nSoort Grafiek=1\r\nLast LocationID=Harlingen\r\n"
          "Reference Level=1\r\nVerhoging=-25\r\nWeergebied=4\r\n"
          "[Updates]\r\nLast update=14-03-2027 16:45:10\r\nLast TidalInfo=1-2-2027\r\n"
          "[Versions]\r\nLast Version=0.9.3\r\n"
          "[Stroom]\r\nLastZoomlevel=2,5\r\nLastViewportX=12.25\r\nLastViewportY=-3\r\n"
          "[Locaties]\r\nFavoriete Locaties=\r\nFavoriete Bruggen=\"BRUG A\",B\r\n");
  // Reading happens in the constructor; the stored Update setting 2 is not kept, so the object
  // uses 1 and writes the file back at once.
  TUISettings s;
  // No [Boot] section: the boat defaults.
  EXPECT_EQ(s.Draught(), 70);
  EXPECT_EQ(s.KeelClearance(), 0);
  EXPECT_EQ(s.MastHeight(), 600);
  EXPECT_EQ(s.MastClearance(), 100);
  EXPECT_EQ(s.UpdateSetting(), 1);
  EXPECT_EQ(LeesSettings().ReadString("Voorkeur", "Update setting", ""), "1");  // written back as 1
  // Schaal=15 is read as tenths: 15 becomes 1.5.
  EXPECT_FLOAT_EQ(s.Schaal(), 1.5f);
  EXPECT_EQ(s.SoortGrafiek(), sgVerhoogd);
  EXPECT_EQ(s.LastLocationID(), "Harlingen");
  EXPECT_TRUE(s.PreferenceNAP());
  EXPECT_EQ(s.IngesteldeVerhoging(), -25);
  EXPECT_EQ(s.WeerGebied(), 4);
  EXPECT_DOUBLE_EQ(s.LastUpdate(), EncodeDateTime({2027, 3, 14, 16, 45, 10, 0}));
  EXPECT_DOUBLE_EQ(s.LastTidalInfo(), EncodeDate(2027, 2, 1));
  EXPECT_EQ(s.LastVersion(), "0.9.3");
  EXPECT_FLOAT_EQ(s.LastZoomLevel(), 2.5f);
  EXPECT_FLOAT_EQ(s.LastViewport().X, 12.25f);
  EXPECT_FLOAT_EQ(s.LastViewport().Y, -3.0f);
  EXPECT_TRUE(s.FavorieteLocaties().empty());  // an empty stored list stays empty
  EXPECT_EQ(s.FavorieteBruggen(), (std::vector<std::string>{"BRUG A", "B"}));
  // This key is absent, so the default list applies, unlike the present but empty Favoriete
  // Locaties.
  EXPECT_EQ(s.FavorieteOndieptes(), (std::vector<std::string>{"KIMSTERGAT"}));

  s.SetSchaal(1.26f);
  // 1.26 is stored as ten times the value, rounded: 12.6 becomes 13.
  EXPECT_EQ(LeesSettings().ReadString("Voorkeur", "Schaal", ""), "13");
  s.SetLastUpdate(EncodeDateTime({2027, 12, 31, 23, 59, 58, 0}));
  EXPECT_EQ(LeesSettings().ReadString("Updates", "Last update", ""), "31-12-2027 23:59:58");
}

// Each value is malformed differently: words, a trailing 0x, Soort Grafiek out of range, Schaal 0,
// a non-existent 31 February and nan.
TEST_F(UISettingsTest, UnreadableValuesGiveTheDefaults) {
  Schrijf("Settings.kvi",
          "[Boot]\r\nDraught=veel\r\nMast Height=0x\r\n[Voorkeur]\r\nSoort Grafiek=9\r\nSchaal=0\r\n"
          "[Updates]\r\nLast update=gisteren\r\nLast TidalInfo=31-02-2027\r\n[Stroom]\r\nLastZoomlevel=nan\r\n");
  TUISettings s;
  EXPECT_EQ(s.Draught(), 70);
  EXPECT_EQ(s.MastHeight(), 600);
  EXPECT_EQ(s.SoortGrafiek(), sgCombi);
  EXPECT_FLOAT_EQ(s.Schaal(), 1.0f);
  // Dates that fail to parse fall back to 0.
  EXPECT_EQ(s.LastUpdate(), 0);
  EXPECT_EQ(s.LastTidalInfo(), 0);
  EXPECT_FLOAT_EQ(s.LastZoomLevel(), 0.0f);
}

// The setters: only-if-changed, written, and which of them notify.
TEST_F(UISettingsTest, SettersWriteOnlyOnChangeAndNotifyTheirSubscribers) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings s;
  // Reset explicitly because the static keeps its count across repeated runs of this test in one
  // process.
  static Teller teller;
  teller = Teller{};
  s.Abonneer(MaakCallback<&Teller::Tel>(&teller));

  struct Geval {
    const char* naam;
    std::function<void(TUISettings&)> zelfde;   // sets the current value again
    std::function<void(TUISettings&)> nieuw;    // sets a new value
    const char* sectie;
    const char* sleutel;
    const char* geschreven;
    bool melden;
  };
  // Each case gives the current value and a new one; LastLocationID compares case-sensitively, so
  // lauwog counts as new; sgAstro is written as 0; FlipRefNivo turns false into true, written as
  // 1; BootBevestigd and LastLocationID write without notifying.
  const Geval gevallen[] = {
      {"Draught", [](TUISettings& x) { x.SetDraught(70); }, [](TUISettings& x) { x.SetDraught(95); }, "Boot",
       "Draught", "95", true},
      {"KeelClearance", [](TUISettings& x) { x.SetKeelClearance(0); }, [](TUISettings& x) { x.SetKeelClearance(20); },
       "Boot", "Keel Clearance", "20", true},
      {"MastHeight", [](TUISettings& x) { x.SetMastHeight(600); }, [](TUISettings& x) { x.SetMastHeight(1250); },
       "Boot", "Mast Height", "1250", true},
      {"MastClearance", [](TUISettings& x) { x.SetMastClearance(100); },
       [](TUISettings& x) { x.SetMastClearance(50); }, "Boot", "Mast Clearance", "50", true},
      {"BootBevestigd", [](TUISettings& x) { x.SetBootBevestigd(false); },
       [](TUISettings& x) { x.SetBootBevestigd(true); }, "Boot", "Bevestigd", "1", false},
      {"LastLocationID", [](TUISettings& x) { x.SetLastLocationID("LAUWOG"); },
       [](TUISettings& x) { x.SetLastLocationID("lauwog"); }, "Voorkeur", "Last LocationID", "lauwog", false},
      {"WeerGebied", [](TUISettings& x) { x.SetWeerGebied(0); }, [](TUISettings& x) { x.SetWeerGebied(3); },
       "Voorkeur", "Weergebied", "3", true},
      {"Stroomkaart", [](TUISettings& x) { x.SetStroomkaart(0); }, [](TUISettings& x) { x.SetStroomkaart(9); },
       "Voorkeur", "Stroomkaart", "9", true},
      {"SelectieTab", [](TUISettings& x) { x.SetSelectieTab(0); }, [](TUISettings& x) { x.SetSelectieTab(2); },
       "Voorkeur", "SelectieTab", "2", true},
      {"SoortGrafiek", [](TUISettings& x) { x.SetSoortGrafiek(sgCombi); },
       [](TUISettings& x) { x.SetSoortGrafiek(sgAstro); }, "Voorkeur", "Soort Grafiek", "0", true},
      {"IngesteldeVerhoging", [](TUISettings& x) { x.SetIngesteldeVerhoging(0); },
       [](TUISettings& x) { x.SetIngesteldeVerhoging(-40); }, "Voorkeur", "Verhoging", "-40", true},
      {"UpdateSetting", [](TUISettings& x) { x.SetUpdateSetting(1); }, [](TUISettings& x) { x.SetUpdateSetting(0); },
       "Voorkeur", "Update setting", "0", true},
      {"PreferenceNAP", [](TUISettings& x) { x.SetPreferenceNAP(false); }, [](TUISettings& x) { x.FlipRefNivo(); },
       "Voorkeur", "Reference Level", "1", true},
      {"LastTidalInfo", [](TUISettings& x) { x.SetLastTidalInfo(0); },
       [](TUISettings& x) { x.SetLastTidalInfo(EncodeDate(2027, 5, 1)); }, "Updates", "Last TidalInfo",
       "01-05-2027 00:00:00", true},
  };
  const std::string merk = "[Merk]\r\nonaangeroerd=1\r\n";
  for (const Geval& g : gevallen) {
    // Each case starts from a marker file: a write replaces it with the full settings, a skipped
    // write leaves its bytes as they are.
    Schrijf("Settings.kvi", merk);
    teller.n = 0;
    g.zelfde(s);
    EXPECT_EQ(Lees("Settings.kvi"), merk) << g.naam << ": the same value writes nothing";
    EXPECT_EQ(teller.n, 0) << g.naam;
    // The new value must reach the file at once and notify exactly once when melden is set.
    g.nieuw(s);
    TIniBestand ini = LeesSettings();
    EXPECT_EQ(ini.ReadString(g.sectie, g.sleutel, "?"), g.geschreven) << g.naam;
    EXPECT_EQ(teller.n, g.melden ? 1 : 0) << g.naam;
  }

  // Setters without only-if-changed always write, and notify nobody.
  const std::vector<std::pair<const char*, std::function<void(TUISettings&)>>> altijd = {
      {"AreaSetting", [](TUISettings& x) { x.SetAreaSetting(""); }},
      {"Schaal", [](TUISettings& x) { x.SetSchaal(1.0f); }},
      {"LastZoomLevel", [](TUISettings& x) { x.SetLastZoomLevel(0); }},
      {"LastViewport", [](TUISettings& x) { x.SetLastViewport({}); }},
      {"ExeDate", [](TUISettings& x) { x.SetExeDate(0); }},
      {"LanguageInUse", [](TUISettings& x) { x.SetLanguageInUse(""); }},
  };
  // Each call passes a value equal to the current one (Schaal 1.0 with 1.0 set), so a changed file
  // proves the write happens without comparison.
  for (const auto& [naam, zet] : altijd) {
    Schrijf("Settings.kvi", merk);
    teller.n = 0;
    zet(s);
    EXPECT_NE(Lees("Settings.kvi"), merk) << naam;
    EXPECT_EQ(teller.n, 0) << naam;
  }

  // Plain values reach the file with the next write only.
  Schrijf("Settings.kvi", merk);
  // These three setters only change memory, which the marker comparison right after them proves.
  s.SetMainformLeft(333);
  s.SetFontSize(15);
  s.SetSuppressBoldFonts(true);
  EXPECT_EQ(Lees("Settings.kvi"), merk);
  // The table left SelectieTab at 2, so 1 is a change; its write carries the three pending values
  // along.
  s.SetSelectieTab(1);
  TIniBestand ini = LeesSettings();
  EXPECT_EQ(ini.ReadString("Mainform", "Left", ""), "333");
  EXPECT_EQ(ini.ReadString("Fonts", "FontSize", ""), "15");
  EXPECT_EQ(ini.ReadString("Fonts", "SuppressBoldFonts", ""), "1");
  // Removes the subscription made at the start, before s and the static counter part.
  s.Opzeggen(MaakCallback<&Teller::Tel>(&teller));
}

TEST_F(UISettingsTest, UpdateDatesNotifyOnlyOnTheUiThread) {
  Schrijf("Settings.kvi", kLeegBestand);
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));  // this thread is the UI thread
  {
    TUISettings s;
    static Teller teller;
    teller = Teller{};
    s.Abonneer(MaakCallback<&Teller::Tel>(&teller));
    // Date setters called from another thread still write the file but notify nobody; only the
    // later call on this thread counts one.
    std::thread([&] {
      s.SetLastUpdate(EncodeDate(2027, 1, 2));
      s.SetLastTidalInfo(EncodeDate(2027, 1, 3));
    }).join();
    EXPECT_EQ(teller.n, 0);
    EXPECT_EQ(LeesSettings().ReadString("Updates", "Last update", ""), "02-01-2027 00:00:00");
    EXPECT_EQ(LeesSettings().ReadString("Updates", "Last TidalInfo", ""), "03-01-2027 00:00:00");
    s.SetLastUpdate(EncodeDate(2027, 1, 4));
    EXPECT_EQ(teller.n, 1);
    s.Opzeggen(MaakCallback<&Teller::Tel>(&teller));
  }
  // The inner block destroys s before the UI thread is unset.
  Platform::SetUiThread(nullptr);
}

TEST_F(UISettingsTest, ProgramContextAndRunStatusRoundTrip) {
  Schrijf("Settings.kvi", kLeegBestand);
  ZetRunStatus(2);
  {
    TUISettings s;
    // Each push writes at once; the entry with spaces and an equals sign is quoted in the comma
    // text, the plain ones are not.
    s.PushProgramContext("Starting");
    s.PushProgramContext("SetLocatieID = LAUWOG");
    EXPECT_EQ(LeesSettings().ReadString("UserInfo", "ProgramContext", ""),
              "Running,Starting,\"SetLocatieID = LAUWOG\"");
    EXPECT_EQ(LeesSettings().ReadString("UserInfo", "RunStatus", ""), "2");
    s.PopProgramContext();
    s.PopProgramContext();
    // A run status change reaches the file only with a write, forced here by WriteIniFile.
    ZetRunStatus(1);
    s.WriteIniFile();
    EXPECT_EQ(LeesSettings().ReadString("UserInfo", "ProgramContext", ""), "Running");
    EXPECT_EQ(LeesSettings().ReadString("UserInfo", "RunStatus", ""), "1");
    // The first pop removes Running, the base entry added at construction; the second finds
    // nothing to remove.
    s.PopProgramContext();
    s.PopProgramContext();  // an empty stack stays empty
    EXPECT_TRUE(s.ProgramContext().empty());

    // The close of the main window.
    ZetRunStatus(0);
    // Clear plus push leaves only Closed; with status 0 the next start reads this as a normal
    // close.
    s.ClearProgramContext();
    s.PushProgramContext("Closed");
  }
  TIniBestand ini = LeesSettings();
  EXPECT_EQ(ini.ReadString("UserInfo", "ProgramContext", ""), "Closed");
  EXPECT_EQ(ini.ReadString("UserInfo", "RunStatus", ""), "0");
  TUISettings volgende;  // a normal close is no crash
  EXPECT_TRUE(fRapporten.empty());
  EXPECT_EQ(fGewist, 0);
  // The new object starts its own stack with Running instead of the stored Closed.
  EXPECT_EQ(volgende.ProgramContext(), (std::vector<std::string>{"Running"}));
}

TEST(CommaTekst, RoundTrip) {
  const std::vector<std::vector<std::string>> lijsten = {
      {},
      {"LAUWOG"},
      {"Running", "Message: 2, 0", "say \"hi\"", "", "a,b"},
      {" voor", "na "},
  };
  // Each list must come back unchanged, covering an empty list, embedded commas and quotes, an
  // empty item and edge spaces; the streamed text names the failing case.
  for (const auto& l : lijsten) EXPECT_EQ(ParseCommaText(CommaText(l)), l) << CommaText(l);
  EXPECT_EQ(CommaText({"Running", "Message: 2, 0"}), "Running,\"Message: 2, 0\"");
  // Unquoted spaces separate items like commas do, so a b,c gives three; a trailing comma yields a
  // final empty item.
  EXPECT_EQ(ParseCommaText("a b,c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ParseCommaText("a,"), (std::vector<std::string>{"a", ""}));
}

TEST_F(UISettingsTest, CrashAndHangAreReportedOnce) {
  struct Geval {
    int status;
    const char* fout;  // nullptr: no report
    bool wissen;
  };
  // The status a previous run left decides: 0 reports nothing, 1 reports Crash, 2 reports Hung and
  // also wipes the data files.
  const Geval gevallen[] = {{0, nullptr, false}, {1, "Crash", false}, {2, "Hung", true}};
  for (const Geval& g : gevallen) {
    fRapporten.clear();
    fGewist = 0;
    Schrijf("Settings.kvi", "[UserInfo]\r\nRunStatus=" + std::to_string(g.status) +
                                "\r\nProgramContext=Running,\"SetLocatieID = LAUWOG\"\r\n");
    // This run's own status is 2, so after reading the old status the constructor overwrites it.
    ZetRunStatus(2);
    TUISettings s;
    if (g.fout) {
      ASSERT_EQ(fRapporten.size(), 1u) << g.status;
      EXPECT_EQ(fRapporten[0].first, g.fout);
      // The report context is the stored ProgramContext text exactly as it stood in the file.
      EXPECT_EQ(fRapporten[0].second, "Running,\"SetLocatieID = LAUWOG\"");
    } else {
      EXPECT_TRUE(fRapporten.empty());
    }
    EXPECT_EQ(fGewist, g.wissen ? 1 : 0);
    // Re-reading the file later in the run finds the status written by this run: that is
    // no crash of a previous run.
    s.FreeIniFile();
    // A second read finds status 2 written by this run, and the counts checked below must not
    // grow.
    s.ReadIniFile();
    s.SetDraught(s.Draught() + 1);
    EXPECT_EQ(fRapporten.size(), g.fout ? 1u : 0u);
    EXPECT_EQ(fGewist, g.wissen ? 1 : 0);
  }
}

// The report needs the program's settings object (the sender checks it exists): the
// program's object reports only once it is in place.
TEST_F(UISettingsTest, TheProgramsObjectReportsAHangOnceItExists) {
  bool hadObject = false;
  ZetReportErrorSender([&](const std::string& fout, const std::string& context) {
    fRapporten.push_back({fout, context});
    // Records whether the global settings object is already reachable at the moment the report
    // goes out.
    hadObject = UISettings() != nullptr;
  });
  Schrijf("Settings.kvi", "[UserInfo]\r\nRunStatus=2\r\nProgramContext=Starting\r\n");
  // The report is expected during this call, with UISettings() already returning the new object.
  TUISettings* s = MaakUISettings();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(fRapporten.size(), 1u);
  EXPECT_EQ(fRapporten[0].first, "Hung");
  EXPECT_TRUE(hadObject);
  EXPECT_EQ(fGewist, 1);
  // Destroys the global object so the next test starts without one.
  VernietigUISettings();
}

TEST_F(UISettingsTest, TerminationMessagePushesOnTheProgramsSettings) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings* s = MaakUISettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(UISettings(), s);
  EXPECT_EQ(MaakUISettings(), s);  // one object
  // The termination message pushes an entry built from its two numbers, 2 and 1 giving Message: 2,
  // 1, and writes it; the file quotes it because it holds a comma and spaces.
  GiveMessage(2, 1, msTermination, "EEMSHVN.kvnt");
  EXPECT_EQ(s->ProgramContext().back(), "Message: 2, 1");
  EXPECT_EQ(LeesSettings().ReadString("UserInfo", "ProgramContext", ""), "Running,\"Message: 2, 1\"");
  VernietigUISettings();
  EXPECT_EQ(UISettings(), nullptr);
  GiveMessage(2, 1, msTermination, "EEMSHVN.kvnt");  // no settings object: nothing to push on
}

TEST_F(UISettingsTest, Favourites) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings s;
  // IsFavoriet searches all three lists and ignores case, so lauwog and KimsterGat match.
  EXPECT_TRUE(s.IsFavoriet("lauwog"));
  EXPECT_TRUE(s.IsFavoriet("KimsterGat"));
  EXPECT_TRUE(s.IsFavoriet("ALGERABRUG"));
  EXPECT_FALSE(s.IsFavoriet("EEMSHVN"));

  // Sublocations and stations share the locations list, shallows and bridges have their own, and
  // otUnknown goes nowhere.
  s.AddFavoriet("HARLGN", otSublocatie);
  s.AddFavoriet("EEMSHVN", otStation);
  s.AddFavoriet("EEMSHVN", otStation);  // appended again
  s.AddFavoriet("VLIESTROOM", otOndiepte);
  s.AddFavoriet("KORNWERDERZAND", otBrug);
  s.AddFavoriet("NIETS", otUnknown);
  EXPECT_EQ(s.FavorieteLocaties(), (std::vector<std::string>{"LAUWOG", "HARLGN", "EEMSHVN", "EEMSHVN"}));
  EXPECT_EQ(s.FavorieteOndieptes(), (std::vector<std::string>{"KIMSTERGAT", "VLIESTROOM"}));
  EXPECT_EQ(s.FavorieteBruggen(), (std::vector<std::string>{"ALGERABRUG", "KORNWERDERZAND"}));
  EXPECT_FALSE(s.IsFavoriet("NIETS"));
  EXPECT_EQ(LeesSettings().ReadString("Locaties", "Favoriete Locaties", ""), "LAUWOG,HARLGN,EEMSHVN,EEMSHVN");

  // Removal ignores case, so eemshvn removes one EEMSHVN.
  s.RemoveFavoriet("eemshvn", otStation);  // the first occurrence only
  s.RemoveFavoriet("VLIESTROOM", otBrug);  // not in that kind's list
  EXPECT_EQ(s.FavorieteLocaties(), (std::vector<std::string>{"LAUWOG", "HARLGN", "EEMSHVN"}));
  EXPECT_EQ(s.FavorieteOndieptes(), (std::vector<std::string>{"KIMSTERGAT", "VLIESTROOM"}));
  TIniBestand ini = LeesSettings();
  EXPECT_EQ(ini.ReadString("Locaties", "Favoriete Locaties", ""), "LAUWOG,HARLGN,EEMSHVN");

  // A fresh object reads the lists back, proving that adding and removing wrote at once.
  TUISettings opnieuw;
  EXPECT_EQ(opnieuw.FavorieteBruggen(), (std::vector<std::string>{"ALGERABRUG", "KORNWERDERZAND"}));
}

TEST_F(UISettingsTest, Expanders) {
  Schrijf("Settings.kvi", std::string(kLeegBestand) +
                              "[Voorkeur]\r\nLibrary-expanders=aan,aan,uit\r\nFavorieten-expanders=uit\r\n");
  TUISettings s;
  // The number picks the list (3 Library, 1 Favorieten, 2 Omgeving, as the keys below confirm) and
  // the kind picks the item: sublocation and station the first, shallow the second, bridge the
  // third.
  EXPECT_FALSE(s.GetExpander(3, otBrug));       // third item of the library list
  EXPECT_TRUE(s.GetExpander(3, otSublocatie));  // first item
  EXPECT_TRUE(s.GetExpander(3, otOndiepte));
  EXPECT_FALSE(s.GetExpander(1, otStation));
  EXPECT_TRUE(s.GetExpander(1, otBrug));  // missing items count as expanded
  // List numbers outside 1 to 3 give false, not the expanded default.
  EXPECT_FALSE(s.GetExpander(4, otStation));
  EXPECT_FALSE(s.GetExpander(0, otStation));

  Schrijf("Settings.kvi", "[Merk]\r\n");
  // SetExpander changes memory only; list 9 does not exist and is ignored.
  s.SetExpander(2, otOndiepte, false);
  s.SetExpander(9, otOndiepte, false);  // nothing
  EXPECT_EQ(Lees("Settings.kvi"), "[Merk]\r\n");  // not written
  EXPECT_FALSE(s.GetExpander(2, otOndiepte));
  s.WriteIniFile();
  TIniBestand ini = LeesSettings();
  EXPECT_EQ(ini.ReadString("Voorkeur", "Omgeving-expanders", ""), "aan,uit,aan");
  // The stored one-item list is padded with aan for its missing items when written.
  EXPECT_EQ(ini.ReadString("Voorkeur", "Favorieten-expanders", ""), "uit,aan,aan");
}

TEST_F(UISettingsTest, ColoursAreFixed) {
  // Colours stored in the file are ignored: AxisColor and AstroGraphColor below keep their
  // built-in values.
  Schrijf("Settings.kvi", std::string(kLeegBestand) + "[Colors]\r\nAxisColor=FFFF0000\r\nAstroGraphColor=1\r\n");
  TUISettings s;
  const std::pair<TAlphaColor, TAlphaColor> kleuren[] = {
      {s.LegendaTextColor, 0xFF000000},       {s.LegendaBackgroundColor, 0xFFFFFFFF},
      {s.AxisColor, 0xFF000000},              {s.BackGroundColor, 0xFFD3D3D3},
      {s.BottomColor, 0xFFFFFF00},            {s.HwLwTimesInGraphColor, 0xFF000000},
      {s.PassingTimesInGraphColor, 0xFF000000}, {s.ScaleColor, 0xFF000000},
      {s.VerticalLineColor, 0xFF808080},      {s.CurrentTimePointerColor, 0xFF006400},
      {s.BottomLevelTextColor, 0xFF000000},   {s.PassingBarColor, 0xFF32CD32},
      {s.DryBarColor, 0xFFFFFF00},            {s.StuckBarColor, 0xFF9ACD32},
      {s.TidalInfoTextColor, 0xFFFFFFFF},     {s.AstroGraphColor, 0xFF0000FF},
      {s.ActualsGraphColor, 0xFFFF0000},      {s.VerhogingGraphColor, 0xFF228B22},
  };
  for (size_t i = 0; i < std::size(kleuren); ++i) EXPECT_EQ(kleuren[i].first, kleuren[i].second) << i;
  // No colour key is written under Voorkeur either.
  EXPECT_FALSE(LeesSettings().ValueExists("Voorkeur", "AxisColor"));
}

TEST_F(UISettingsTest, StoredLanguageIsUsed) {
  Schrijf("Settings.kvi", std::string(kLeegBestand) + "[Voorkeur]\r\nLanguageInUse=DE\r\n");
  {
    // Construction applies the stored code DE to the global language, and the text tables switch
    // with it.
    TUISettings s;
    EXPECT_EQ(TaalCode(), "DE");
    EXPECT_EQ(Teksten().LW, "NW");
    // Setting EN switches the language at once and writes it.
    s.SetLanguageInUse("EN");
    EXPECT_EQ(TaalCode(), "EN");
    EXPECT_EQ(LeesSettings().ReadString("Voorkeur", "LanguageInUse", ""), "EN");
  }
  Schrijf("Settings.kvi", std::string(kLeegBestand) + "[Voorkeur]\r\nLanguageInUse=\r\n");
  TUISettings leeg;  // an empty code leaves the language as it is
  EXPECT_EQ(TaalCode(), "EN");
}

TEST_F(UISettingsTest, NothingIsWrittenWhileTheFileIsMissing) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings s;
  std::filesystem::remove(SettingsPad());  // factory reset
  // With its contents dropped and the file gone, neither setters nor context pushes may create the
  // file again.
  s.FreeIniFile();
  s.SetDraught(130);
  s.PushProgramContext("na reset");
  EXPECT_FALSE(std::filesystem::exists(SettingsPad()));

  // The default settings are downloaded again: the next write reads and keeps them.
  Schrijf("Settings.kvi", "[Boot]\r\nDraught=55\r\nMast Height=900\r\n");
  // With the file back, the write first reads it: Mast Height 900 survives and Draught 55 replaces
  // the 130 held in memory.
  s.SetKeelClearance(7);
  TIniBestand ini = LeesSettings();
  EXPECT_EQ(ini.ReadString("Boot", "Mast Height", ""), "900");
  EXPECT_EQ(s.Draught(), 55);
  // Once the file is held again, writes behave normally.
  s.SetKeelClearance(8);
  EXPECT_EQ(LeesSettings().ReadString("Boot", "Keel Clearance", ""), "8");
}

// Several threads change different settings at the same moment: every value is in the
// file once the setters have returned (no write is skipped while another one runs).
TEST_F(UISettingsTest, ConcurrentWritesLoseNoChange) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings s;
  const std::vector<std::function<void(int)>> zetters = {
      [&](int r) { s.SetDraught(100 + r); },
      [&](int r) { s.SetMastHeight(1000 + r); },
      [&](int r) { s.SetLastLocationID("LOC" + std::to_string(r)); },
      [&](int r) { s.AddFavoriet("B" + std::to_string(r), otBrug); },
      [&](int r) { s.SetLastUpdate(EncodeDate(2027, 1, 1) + r * kMinuut); },
      [&](int r) { s.PushProgramContext("stap " + std::to_string(r)); },
  };
  constexpr int kRondes = 12;
  for (int r = 1; r <= kRondes; ++r) {
    // The latch releases all six threads together so their writes overlap as much as possible.
    std::latch start(static_cast<std::ptrdiff_t>(zetters.size()));
    std::vector<std::thread> draden;
    for (const auto& zet : zetters)
      draden.emplace_back([&start, &zet, r] {
        start.arrive_and_wait();  // all at the same moment
        zet(r);
      });
    for (auto& d : draden) d.join();

    TIniBestand ini = LeesSettings();
    EXPECT_EQ(ini.ReadString("Boot", "Draught", ""), std::to_string(100 + r)) << r;
    EXPECT_EQ(ini.ReadString("Boot", "Mast Height", ""), std::to_string(1000 + r)) << r;
    EXPECT_EQ(ini.ReadString("Voorkeur", "Last LocationID", ""), "LOC" + std::to_string(r)) << r;
    TDateTime t = 0;
    EXPECT_TRUE(TekstNaarDatumTijd(ini.ReadString("Updates", "Last update", ""), t));
    // The file stores whole seconds, so the time is compared within one second.
    EXPECT_NEAR(t, EncodeDate(2027, 1, 1) + r * kMinuut, kSeconde) << r;
    auto bruggen = ParseCommaText(ini.ReadString("Locaties", "Favoriete Bruggen", ""));
    // Bridges start with the default ALGERABRUG and gain one per round, so round r holds r + 1;
    // the context likewise holds Running plus r pushes.
    EXPECT_EQ(bruggen.size(), static_cast<size_t>(r + 1)) << r;
    auto context = ParseCommaText(ini.ReadString("UserInfo", "ProgramContext", ""));
    EXPECT_EQ(context.size(), static_cast<size_t>(r + 1)) << r;
    // Stops after the first failing round to keep the output short.
    if (HasFailure()) break;
  }
}

// A reader never sees a half-written settings file, and no temporary file stays behind.
TEST_F(UISettingsTest, WritesAreAtomic) {
  Schrijf("Settings.kvi", kLeegBestand);
  TUISettings s;
  std::atomic<bool> klaar{false};
  int gelezen = 0, kapot = 0;
  std::thread lezer([&] {
    while (!klaar.load()) {
      std::string inhoud = Lees("Settings.kvi");
      ++gelezen;
      // Each read must hold the Versions section and its Last Version key, or it counts as broken.
      if (inhoud.find("[Versions]") == std::string::npos || inhoud.find("Last Version=") == std::string::npos)
        ++kapot;
    }
  });
  // 150 appends with long names make the file grow on every write, widening the window in which a
  // rewrite could be seen half done.
  for (int i = 0; i < 150; ++i) s.AddFavoriet("LOCATIE_MET_EEN_LANGE_NAAM_" + std::to_string(i), otStation);
  klaar = true;
  lezer.join();
  EXPECT_GT(gelezen, 0);
  EXPECT_EQ(kapot, 0);
  std::vector<std::string> namen;
  for (const auto& e : std::filesystem::directory_iterator(fMap)) namen.push_back(e.path().filename().string());
  // Only Settings.kvi may remain: any temporary file used for writing must be gone.
  EXPECT_EQ(namen, (std::vector<std::string>{"Settings.kvi"}));
}

TEST_F(UISettingsTest, NonUtf8FileIsReadAsAnsiAndKept) {
  MaakCatalogus();
  // The byte after K is not valid UTF-8, so the file is read as ANSI.
  const std::string origineel = "[Boot]\r\nDraught=90\r\n[Voorkeur]\r\nLast LocationID=K\xF6ln\r\n";
  Schrijf("Settings.kvi", origineel);
  TUISettings s;
  // One informative message reports the file, yet its values are still used.
  EXPECT_EQ(Meldingen03(), 1);
  EXPECT_EQ(s.Draught(), 90);
  EXPECT_EQ(s.LastLocationID(), "K\xC3\xB6ln");
  EXPECT_EQ(Lees("Settings.kvi.bad"), origineel);  // the user's bytes are kept
  EXPECT_EQ(LeesSettings().ReadString("Voorkeur", "Last LocationID", ""), "K\xC3\xB6ln");  // now UTF-8
}

TEST_F(UISettingsTest, UnreadableFilesAreKeptAsideAndNotOverwritten) {
  MaakCatalogus();
  struct Geval {
    const char* naam;
    std::string inhoud;
  };
  std::string binair = "[Boot]\r\nDraught=90\r\n";
  binair += std::string("\0\x01\x02\xff\xfe", 5);
  std::string groot(TIniBestand::kMaxGrootte + 1, 'x');
  const Geval gevallen[] = {{"binary", binair}, {"huge", groot}};
  for (const Geval& g : gevallen) {
    // Removing the previous copy per case makes the check below see this case's bytes only.
    std::filesystem::remove(Pad("Settings.kvi.bad"));
    fDialoog->Wis();
    Schrijf("Settings.kvi", g.inhoud);
    TUISettings s;
    EXPECT_EQ(Meldingen03(), 1) << g.naam;
    EXPECT_EQ(s.Draught(), 70) << g.naam;
    // The original is moved aside to Settings.kvi.bad instead of being rewritten, and the defaults
    // are used.
    EXPECT_FALSE(std::filesystem::exists(SettingsPad())) << g.naam;
    EXPECT_EQ(Lees("Settings.kvi.bad"), g.inhoud) << g.naam;
    s.SetDraught(140);  // no settings file: nothing written
    EXPECT_FALSE(std::filesystem::exists(SettingsPad())) << g.naam;
  }
}

TEST_F(UISettingsTest, TextWithoutSettingsIsKeptBeforeItIsRewritten) {
  MaakCatalogus();
  Schrijf("Settings.kvi", "dit is geen instellingenbestand\r\n");
  {
    TUISettings s;
    // Plain text gets no message, but it is still kept aside before the defaults replace it.
    EXPECT_EQ(Meldingen03(), 0);
    EXPECT_EQ(Lees("Settings.kvi.bad"), "dit is geen instellingenbestand\r\n");
    EXPECT_EQ(LeesSettings().ReadString("Boot", "Draught", ""), "70");
  }
  std::filesystem::remove(Pad("Settings.kvi.bad"));
  Schrijf("Settings.kvi", "");  // an empty file simply gets the defaults
  TUISettings s;
  // An empty file is not kept aside.
  EXPECT_FALSE(std::filesystem::exists(Pad("Settings.kvi.bad")));
  EXPECT_EQ(LeesSettings().ReadString("Boot", "Draught", ""), "70");
}

TEST_F(UISettingsTest, FileWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  MaakCatalogus();
  Schrijf("Settings.kvi", "[Boot]\r\nDraught=91\r\n");
  // With no permissions the open fails, handled like an unreadable file: message, defaults, file
  // moved aside.
  std::filesystem::permissions(SettingsPad(), std::filesystem::perms::none);
  TUISettings s;
  EXPECT_EQ(Meldingen03(), 1);
  EXPECT_EQ(s.Draught(), 70);
  EXPECT_FALSE(std::filesystem::exists(SettingsPad()));
  // Restores access so the test can read the moved copy.
  std::filesystem::permissions(Pad("Settings.kvi.bad"), std::filesystem::perms::owner_all);
  EXPECT_EQ(Lees("Settings.kvi.bad"), "[Boot]\r\nDraught=91\r\n");
}

TEST(DatumTijdTekst, ReadsWhatItWrites) {
  TDateTime t = EncodeDateTime({2027, 6, 9, 7, 5, 3, 0});
  TDateTime terug = 0;
  // Writing and reading back gives the same moment within a tenth of a second.
  ASSERT_TRUE(TekstNaarDatumTijd(DatumTijdNaarTekst(t), terug));
  EXPECT_NEAR(terug, t, kSeconde / 10);
  // Single-digit day, month and hour and missing seconds are accepted.
  EXPECT_TRUE(TekstNaarDatumTijd("9-6-2027 7:05", terug));
  EXPECT_NEAR(terug, EncodeDateTime({2027, 6, 9, 7, 5, 0, 0}), kSeconde / 10);
  // Empty text, year-first order, day 32, hour 25, trailing text and plain letters are all
  // rejected.
  for (const char* fout : {"", "2027-06-09", "32-01-2027", "09-06-2027 25:00", "09-06-2027 x", "abc"})
    EXPECT_FALSE(TekstNaarDatumTijd(fout, terug)) << fout;
}

}  // namespace
}  // namespace kelvaro
