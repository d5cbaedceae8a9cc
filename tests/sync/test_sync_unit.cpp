// Tests of the sync layer that need no server: request URLs and their encoding, version
// numbers, file checks, the communication monitor, the archive extractor and the
// background updater's waits.
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"
#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"
#include "support_sync.h"
#include "sync/svc_FoutLog.h"
#include "wacht_tot.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_CommunicationMonitor.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_StartDownloads.h"
#include "sync/zip_extract.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// URLs

TEST(SyncUrl, QueryValuesArePercentEncoded) {
  // Each case gives a base URL, parallel lists of keys and values, and the expected result. The
  // cases show that any query already on the base URL is dropped, that every byte outside the
  // unreserved set is percent-encoded (multi-byte text byte by byte), and that with no keys the
  // "?" is left off entirely.
  struct Geval {
    std::string url;
    std::vector<std::string> keys, values;
    std::string verwacht;
  } gevallen[] = {
      {"http://h/p.php", {"area"}, {"Noordzee"}, "http://h/p.php?area=Noordzee"},
      {"http://h/p.php?oud=1", {"a", "b"}, {"1", "2"}, "http://h/p.php?a=1&b=2"},
      {"http://h/p", {"devicename"}, {"Jan's PC & co=1"}, "http://h/p?devicename=Jan%27s%20PC%20%26%20co%3D1"},
      {"http://h/p", {"e"}, {"a/b?c#d+e%"}, "http://h/p?e=a%2Fb%3Fc%23d%2Be%25"},
      {"http://h/p", {"t"}, {"Br\xC3\xBC" "cken"}, "http://h/p?t=Br%C3%BCcken"},
      {"http://h/p", {"t"}, {"-._~Az09"}, "http://h/p?t=-._~Az09"},
      {"http://h/p?x", {}, {}, "http://h/p"},
  };
  // The base URL is streamed as the failure message, so a failing case names itself.
  for (const auto& g : gevallen) EXPECT_EQ(MaakQueryUrl(g.url, g.keys, g.values), g.verwacht) << g.url;
}

class FakeService : public IVarnoxPlatformService {
 public:
  std::string GetDeviceTypeName(int) override { return "desktop"; }
  std::string GetModel() override { return "Jan's PC & co"; }
  std::string GetOSName() override { return "Linux"; }
  std::string GetParamValue(void*, const std::string&) override { return ""; }
  void LaunchBrowser(const std::string&) override {}
};

TEST(SyncUrl, RequestAndErrorReportUrlsCarryEncodedDeviceAndTexts) {
  // MaakRequestUrl reads the os and devicename values from the installed platform service, so this
  // fake decides what those parameters hold.
  Platform::SetService(std::make_shared<FakeService>());
  std::string url = MaakRequestUrl("https://s/logging.php");
  // rfind with position 0 is a prefix check: os must come first, directly followed by version.
  EXPECT_EQ(url.rfind("https://s/logging.php?os=Linux&version=", 0), 0u) << url;
  // The model name appears percent-encoded as devicename, with language as the next parameter.
  EXPECT_NE(url.find("&devicename=Jan%27s%20PC%20%26%20co&language="), std::string::npos) << url;

  // The error context holds quotes and an ampersand; both must be encoded so they cannot end the
  // value or start a new parameter.
  std::string rapport = MaakErrorReportUrl("https://s/e.php", "Error", "File \"actuals.json\" incorrect & more");
  EXPECT_NE(rapport.find("&error=Error&errorcontext=File%20%22actuals.json%22%20incorrect%20%26%20more"),
            std::string::npos)
      << rapport;
  // With no service installed, os falls back to the parenthesised placeholder, its parentheses
  // percent-encoded.
  Platform::SetService(nullptr);
  EXPECT_NE(MaakRequestUrl("http://s/l").find("os=%28onbekend%29"), std::string::npos);
}

TEST(SyncUrl, VersionNumbers) {
  // The cases show each part weighted as major*10000 + minor*100 + patch: 3.5.4 gives 30000 + 500
  // + 4 = 30504.
  EXPECT_EQ(VersieNummer("3.5.4"), 30504);
  EXPECT_EQ(VersieNummer("3.10.0"), 31000);
  EXPECT_EQ(VersieNummer("3.9.9"), 30909);
  // Because of the weighting, minor 10 beats minor 9 even though "3.10.0" sorts before "3.9.9" as
  // text: 31000 > 30909.
  EXPECT_GT(VersieNummer("3.10.0"), VersieNummer("3.9.9"));
  EXPECT_EQ(VersieNummer(""), 0);
  EXPECT_EQ(VersieNummer("?"), 0);
  // A non-numeric part counts as 0: 3.x.1 gives 30000 + 0 + 1 = 30001, so only that part is lost,
  // not the whole number.
  EXPECT_EQ(VersieNummer("3.x.1"), 30001);
  // Oversized parts must still give a result no greater than two billion.
  EXPECT_LE(VersieNummer("99999999.99999999.99999999.9"), 2000000000);
}

TEST(SyncUrl, DataUrlGetsTrailingSlash) {
  // With the start-up's info hook installed, setting a value must not loop through it.
  InstalleerInfoKoppeling();
  // A trailing slash is added when it is missing; when one is already present it is not doubled.
  InfoGlobals().ZetDataUrl("http://h/data");
  EXPECT_EQ(InfoGlobals().DataUrl(), "http://h/data/");
  InfoGlobals().ZetDataUrl("http://h/data/");
  EXPECT_EQ(InfoGlobals().DataUrl(), "http://h/data/");
  // Wis resets the globals, so later tests do not see this data URL.
  InfoGlobals().Wis();
}

// Closing the UI steps lets a worker that waits for one go on without it, so the UI thread
// can join the worker without running events; a step left in the queue never runs, also
// not once the steps are open again (its worker and what it refers to are gone).
TEST_F(SyncTest, ClosedUiStepsReleaseAWaitingWorkerAndNeverRun) {
  // A console UI thread whose queued steps run only when ProcessMessages is called on it.
  auto ui = std::make_shared<TConsoleUiThread>();
  Platform::SetUiThread(ui);
  // HervatWorkers opens the UI steps for this test; it is called again near the end to reopen them
  // after closing.
  HervatWorkers();
  std::atomic<int> gelopen{0};
  std::atomic<bool> klaar{false};

  // Open: the step runs on the UI thread and the worker waits for it.
  std::thread open([&] {
    OpUiThread([&] { ++gelopen; });
    klaar = true;
  });
  // OpUiThread on the worker blocks until its step has run, so the test must pump the UI queue
  // inside each poll; without ProcessMessages here the worker would never finish.
  ASSERT_TRUE(WachtTot([&] {
    ui->ProcessMessages();
    return klaar.load();
  }));
  open.join();
  EXPECT_EQ(gelopen.load(), 1);

  // A worker waiting for a step that the UI thread does not run: closing releases it.
  klaar = false;
  // Nobody pumps the queue now, so this worker stays blocked in OpUiThread.
  std::thread wachtend([&] {
    OpUiThread([&] { ++gelopen; });
    klaar = true;
  });
  // The 50 ms sleep gives the worker time to queue its step and block; the check then confirms it
  // is still waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(klaar.load());
  // Closing the steps releases the blocked worker without its step running, so the join below
  // returns without any events being processed.
  SluitUiStappen();
  wachtend.join();  // no events run meanwhile
  EXPECT_TRUE(klaar.load());
  EXPECT_FALSE(UiStappenOpen());

  // Closed: a new step returns at once; the queued one never runs.
  OpUiThread([&] { ++gelopen; });  // on the UI thread itself it still runs
  // From another thread the call returns at once and its step does not run.
  std::thread nieuw([&] { OpUiThread([&] { ++gelopen; }); });
  nieuw.join();
  // After reopening and pumping, neither the step left by the released worker nor the new one
  // runs, so the count stays at 2.
  HervatWorkers();
  ui->ProcessMessages();
  EXPECT_EQ(gelopen.load(), 2);
  Platform::SetUiThread(nullptr);
}

TEST_F(SyncTest, MeldNieuweVersieShowsTheInfoMessageOrANewerVersion) {
  // All three language groups hold the same texts, so the result does not depend on the active
  // language. Key 99 formats the info message and key 10 the new version, each through %s.
  SchrijfAlles(DataBestand("Kelvaro.kms"),
               "[MsgGroup=0-NL]\r\n99=Bericht: %s\r\n10=Nieuwe versie %s\r\n"
               "[MsgGroup=0-EN]\r\n99=Bericht: %s\r\n10=Nieuwe versie %s\r\n"
               "[MsgGroup=0-DE]\r\n99=Bericht: %s\r\n10=Nieuwe versie %s\r\n");
  auto dialoog = std::make_shared<TRecordingMessageDialog>();
  Platform::SetMessageDialog(dialoog);
  // ToonUitkomst passes shown results on to the recording dialog installed above.
  ZetUitkomstOntvanger(ToonUitkomst);
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>());

  // Three calls: with an info message set, only that message is shown, even though a newer version
  // is also set; with it empty, the newer version is announced; with an older version, nothing is
  // shown. That gives two messages in all.
  InfoGlobals().ZetInfoMessage("Let op");
  InfoGlobals().ZetNewProgVersion("999.0.0");
  MeldNieuweVersie();
  InfoGlobals().ZetInfoMessage("");
  MeldNieuweVersie();
  InfoGlobals().ZetNewProgVersion("0.0.1");
  MeldNieuweVersie();

  auto meldingen = dialoog->Meldingen();
  ASSERT_EQ(meldingen.size(), 2u);
  EXPECT_EQ(meldingen[0].tekst, "Bericht: Let op");
  EXPECT_EQ(meldingen[1].tekst, "Nieuwe versie 999.0.0");
  // The new-version message is shown with informative severity.
  EXPECT_EQ(meldingen[1].ernst, msInformative);
  Platform::SetMessageDialog(nullptr);
  ZetUitkomstOntvanger(nullptr);
  Platform::SetUiThread(nullptr);
}

// ---------------------------------------------------------------------------------------
// File checks

// A step that throws gives the failure value and logs the calling function's own name;
// one that returns passes its value on and logs nothing.
bool StapDieGooit() {
  // MetFoutLog runs the lambda and, when it throws, catches the exception, logs it and returns the
  // given failure value, here false.
  return MetFoutLog([]() -> bool { throw std::runtime_error("kapot"); }, false);
}
int StapMetMerk(int& merk) {
  // The optional third argument runs on the caught exception; here it records the length of
  // "stuk", which is 4.
  return MetFoutLog([]() -> int { throw std::runtime_error("stuk"); }, -1,
                    [&merk](const std::exception& e) { merk = static_cast<int>(std::string(e.what()).size()); });
}

TEST_F(SyncTest, TheErrorGuardLogsTheFunctionNameAndGivesTheFailureValue) {
  // The logger is cleared first, so only the lines written by this test are counted.
  TLogger::Instance().WisVoorTest();
  EXPECT_FALSE(StapDieGooit());
  int merk = 0;
  EXPECT_EQ(StapMetMerk(merk), -1);
  EXPECT_EQ(merk, 4);
  // A lambda that does not throw passes its value on and writes no log line, which is why exactly
  // two lines are expected.
  EXPECT_EQ(MetFoutLog([] { return 7; }, 0), 7);
  const auto regels = TLogger::Instance().Regels();
  ASSERT_EQ(regels.size(), 2u);
  // Each log line holds the exception text, then "in" and the bare name of the function that
  // called MetFoutLog.
  EXPECT_NE(regels[0].find("kapot in StapDieGooit"), std::string::npos) << regels[0];
  EXPECT_NE(regels[1].find("stuk in StapMetMerk"), std::string::npos) << regels[1];
  // KaleFunctieNaam strips the return type, namespaces, class name and parameter list from a full
  // function signature.
  EXPECT_EQ(KaleFunctieNaam("bool kelvaro::TServerConnectie::DownloadKaartIfNeeded()"), "DownloadKaartIfNeeded");
  EXPECT_EQ(KaleFunctieNaam("int f(std::vector<int>)"), "f");
}

TEST_F(SyncTest, KviCheckNeedsFiveSectionsAndAFileType) {
  // Four sections are refused and five accepted.
  SchrijfAlles(DataBestand("Vier.kvi"), KviTekst(4));
  SchrijfAlles(DataBestand("Vijf.kvi"), KviTekst(5));
  // The same five bare sections pass under the Settings name with a temporary suffix but fail
  // under another name, so the check depends on the file name as well as the content.
  SchrijfAlles(DataBestand("Settings.kvi_temp1"), "[A]\n[B]\n[C]\n[D]\n[E]\n");
  SchrijfAlles(DataBestand("Anders.kvi"), "[A]\n[B]\n[C]\n[D]\n[E]\n");
  EXPECT_FALSE(ValideerKviBestand(DataBestand("Vier.kvi")));
  EXPECT_TRUE(ValideerKviBestand(DataBestand("Vijf.kvi")));
  EXPECT_TRUE(ValideerKviBestand(DataBestand("Settings.kvi_temp1")));
  EXPECT_FALSE(ValideerKviBestand(DataBestand("Anders.kvi")));
  EXPECT_FALSE(ValideerKviBestand(DataBestand("Ontbreekt.kvi")));

  // A byte order mark and spaces around the header are tolerated, but "[ID]" must be on the first
  // line: in geen.kvi an empty line comes before it, and that file fails.
  SchrijfAlles(DataBestand("bom.kvi"), "\xEF\xBB\xBF  [ID]  \r\nx=1\r\n");
  SchrijfAlles(DataBestand("geen.kvi"), "\r\n[ID]\r\n");
  EXPECT_TRUE(HeeftIdKop(DataBestand("Vijf.kvi")));
  EXPECT_TRUE(HeeftIdKop(DataBestand("bom.kvi")));
  EXPECT_FALSE(HeeftIdKop(DataBestand("geen.kvi")));
  EXPECT_FALSE(HeeftIdKop(DataBestand("Ontbreekt.kvi")));
}

TEST_F(SyncTest, JsonCheckAcceptsOneValueOnlyAndSurvivesDeepNesting) {
  SchrijfAlles(DataBestand("a.json"), R"({"stations":[{"id":"X","v":[1,2]}]})");
  SchrijfAlles(DataBestand("b.json"), R"({"stations":[)");
  // Two complete top-level values in one file are refused.
  SchrijfAlles(DataBestand("c.json"), R"({} {})");
  // 200000 opening brackets must be rejected with false rather than crash the parser through deep
  // nesting.
  SchrijfAlles(DataBestand("d.json"), std::string(200000, '['));
  EXPECT_TRUE(ValideerJson(DataBestand("a.json")));
  EXPECT_FALSE(ValideerJson(DataBestand("b.json")));
  EXPECT_FALSE(ValideerJson(DataBestand("c.json")));
  EXPECT_FALSE(ValideerJson(DataBestand("d.json")));
  EXPECT_FALSE(ValideerJson(DataBestand("ontbreekt.json")));
}

TEST(SyncRegister, SecondStartOfTheSameFileIsRefused) {
  // The manager registers downloads by path. A second start of the same path is refused until
  // FinishDownload, and other paths are not affected.
  TDownloadManager m;
  EXPECT_TRUE(m.ProbeerStart("/d/a"));
  EXPECT_TRUE(m.IsDownloading("/d/a"));
  EXPECT_FALSE(m.ProbeerStart("/d/a"));
  EXPECT_TRUE(m.ProbeerStart("/d/b"));
  m.FinishDownload("/d/a");
  EXPECT_FALSE(m.IsDownloading("/d/a"));
  EXPECT_TRUE(m.IsDownloading("/d/b"));
}

// ---------------------------------------------------------------------------------------
// Communication monitor

TEST_F(SyncTest, MonitorErrorQueriesAndLastSuccesfulRun) {
  TCommunicationMonitor m;
  // Start takes LastUpdate from the fixture's environment, and LastSuccesfulRun falls back to that
  // value while the list is empty.
  omgeving->fLastUpdate = 100.0;
  m.Start();
  EXPECT_EQ(m.Status(), cmStarted);
  EXPECT_FALSE(m.HasErrors());
  EXPECT_DOUBLE_EQ(m.LastSuccesfulRun(), 100.0);  // empty list: LastUpdate at Start

  // NewItem adds an item to the monitor's list and hands back a shared pointer to it, which the
  // test keeps.
  auto a = m.NewItem();
  a->SetStatus(ciNoCommNecessary);
  a->SetStartedAt(150.0);
  auto meteo = m.NewItem();  // a failed meteo download stays ciUnknown
  meteo->SetStartedAt(160.0);
  EXPECT_FALSE(m.HasErrors());
  // LastSuccesfulRun is the latest start time among items not in error: of 150 and 160, that is
  // 160. A ciUnknown item is not counted as an error.
  EXPECT_DOUBLE_EQ(m.LastSuccesfulRun(), 160.0);

  auto fout = m.NewItem();
  fout->SetStatus(ciHTTPError);
  fout->SetStartedAt(200.0);
  EXPECT_TRUE(m.HasErrors());
  EXPECT_TRUE(m.HasErrorsOfType(ciHTTPError));
  EXPECT_FALSE(m.HasErrorsOfType(ciException));
  EXPECT_DOUBLE_EQ(m.LastSuccesfulRun(), 160.0);  // the failed item does not count

  bool gestopt = false;
  // Stop calls the callback while the status is cmFinished, and only afterwards sets the status to
  // cmIdle.
  m.Stop([&] {
    gestopt = true;
    EXPECT_EQ(m.Status(), cmFinished);
  });
  EXPECT_TRUE(gestopt);
  EXPECT_EQ(m.Status(), cmIdle);

  // A new run clears the list; an item kept by a worker stays usable.
  m.Start();
  EXPECT_FALSE(m.HasErrors());
  // The item was removed from the list by Start, but the pointer the test kept still works, and
  // setting its status does not bring back errors.
  fout->SetStatus(ciException);
  EXPECT_EQ(m.Items().size(), 0u);
}

// ---------------------------------------------------------------------------------------
// Archive extraction

TEST(SyncZip, EntryNames) {
  // Each case gives an entry name, whether it is accepted, and the normalised relative path
  // expected when it is.
  struct Geval {
    std::string naam;
    bool goed;
    std::string relatief;
  } gevallen[] = {
      {"a.kvnt", true, "a.kvnt"},
      {"map/b.png", true, "map/b.png"},
      {"./map//b.png", true, "map/b.png"},
      {"map\\b.png", true, "map/b.png"},
      {"map/", true, "map/"},
      {"../x", false, ""},
      {"a/../../x", false, ""},
      {"a/..", false, ""},
      {"..\\x", false, ""},
      {"/etc/passwd", false, ""},
      {"\\\\server\\share\\x", false, ""},
      {"C:/x", false, ""},
      {"C:x", false, ""},
      {"a\nb", false, ""},
      {"", false, ""},
      {"./", false, ""},
  };
  for (const auto& g : gevallen) {
    std::string rel;
    EXPECT_EQ(NormaliseerEntryNaam(g.naam, rel), g.goed) << g.naam;
    // The relative path is only checked for accepted names, because a refused name gives no path.
    if (g.goed) {
      EXPECT_EQ(rel, g.relatief) << g.naam;
    }
  }
}

class SyncZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a target folder holding one old file with known content.
    fs::create_directories(*tmp / "doel");
    SchrijfAlles(*tmp / "doel/oud.kvnt", "oude inhoud");
  }
  // The target folder holds exactly the old file, unchanged, and nothing escaped.
  void VerwachtOngewijzigd() {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(*tmp / "doel")) namen.push_back(e.path().filename().string());
    EXPECT_EQ(namen, std::vector<std::string>{"oud.kvnt"});
    EXPECT_EQ(LeesAlles(*tmp / "doel/oud.kvnt"), "oude inhoud");
    // These two paths sit beside the target folder, where the escaping entries below would land.
    EXPECT_FALSE(fs::exists(*tmp / "evil.txt"));
    EXPECT_FALSE(fs::exists(*tmp / "buiten"));
  }
  std::unique_ptr<TTempMap> tmp = std::make_unique<TTempMap>();
};

TEST_F(SyncZipTest, UnsafeArchivesAreRefusedAndChangeNothing) {
  // Most cases put a harmless entry before the bad one, so passing also requires that oud.kvnt is
  // not replaced. The third field marks an entry as a link whose content is its target.
  struct Geval {
    const char* wat;
    std::vector<TZipEntry> entries;
  } gevallen[] = {
      {"zip-slip", {{"oud.kvnt", "nieuw"}, {"../evil.txt", "x"}}},
      {"deep zip-slip", {{"oud.kvnt", "nieuw"}, {"a/../../evil.txt", "x"}}},
      {"backslash slip", {{"oud.kvnt", "nieuw"}, {"..\\evil.txt", "x"}}},
      {"absolute", {{"oud.kvnt", "nieuw"}, {"/tmp/kv_evil_abs.txt", "x"}}},
      {"drive letter", {{"oud.kvnt", "nieuw"}, {"C:/evil.txt", "x"}}},
      {"symlink", {{"buiten", "..", true}, {"oud.kvnt", "nieuw"}}},
      {"symlink to file", {{"oud.kvnt", "/etc/passwd", true}}},
      {"protected user file", {{"oud.kvnt", "nieuw"}, {"settings.KVI", "[x]"}}},
  };
  TUitpakOpties opties;
  // The protected name is matched without regard to case: "settings.KVI" is refused against
  // "Settings.kvi".
  opties.Beschermd = {"Settings.kvi"};
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.wat);
    std::string zip = *tmp / "a.zip";
    MaakZip(zip, g.entries);
    TUitpakResultaat r = PakZipUit(zip, *tmp / "doel", opties);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Fout.empty());
    VerwachtOngewijzigd();
  }
  // The absolute entry points outside the temporary folder, so it is checked at its own path.
  EXPECT_FALSE(fs::exists("/tmp/kv_evil_abs.txt"));
}

TEST_F(SyncZipTest, ZipBombIsRefusedByTotalSizeAndEntryCount) {
  std::string zip = *tmp / "bom.zip";
  // Two entries of 3 << 20 = 3,145,728 zero bytes each, about 6 MiB together, compress to a very
  // small archive.
  MaakZip(zip, {{"oud.kvnt", "nieuw"}, {"nul1", std::string(3 << 20, '\0')}, {"nul2", std::string(3 << 20, '\0')}});
  EXPECT_LT(fs::file_size(zip), 100000u);  // it really is a bomb: tiny archive, 6 MB unpacked
  TUitpakOpties opties;
  // The limit of 4 << 20 bytes (4 MiB) is below the 6 MiB total, so the archive is refused with a
  // "more than" message.
  opties.MaxTotaalBytes = 4 << 20;
  TUitpakResultaat r = PakZipUit(zip, *tmp / "doel", opties);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Fout.find("more than"), std::string::npos) << r.Fout;
  VerwachtOngewijzigd();

  // The options are reset, so only the entry limit applies: three entries against a maximum of
  // two.
  opties = {};
  opties.MaxEntries = 2;
  r = PakZipUit(zip, *tmp / "doel", opties);
  EXPECT_FALSE(r.Ok);
  VerwachtOngewijzigd();

  // Garbage is no archive at all.
  SchrijfAlles(*tmp / "rommel.zip", RuisBytes(5000));
  // Random bytes are not recognised as an archive, and unpacking them fails without touching the
  // target.
  EXPECT_FALSE(IsZipArchief(*tmp / "rommel.zip"));
  EXPECT_FALSE(PakZipUit(*tmp / "rommel.zip", *tmp / "doel").Ok);
  VerwachtOngewijzigd();
}

TEST_F(SyncZipTest, GoodArchiveReplacesFilesAndMayKeepEntryTimes) {
  std::string zip = *tmp / "goed.zip";
  const time_t t = 1700000000;  // 14-11-2023
  // The folder entry has no time. The file entries carry time t, which BehoudTijd applies to the
  // unpacked files.
  MaakZip(zip, {{"oud.kvnt", "nieuw", false, t}, {"NL_Wad_O/", ""}, {"NL_Wad_O/NL_Wad_O+1.png", "png", false, t}});
  EXPECT_TRUE(IsZipArchief(zip));
  TUitpakOpties opties;
  opties.BehoudTijd = true;
  TUitpakResultaat r = PakZipUit(zip, *tmp / "doel", opties);
  ASSERT_TRUE(r.Ok) << r.Fout;
  EXPECT_EQ(LeesAlles(*tmp / "doel/oud.kvnt"), "nieuw");
  EXPECT_EQ(LeesAlles(*tmp / "doel/NL_Wad_O/NL_Wad_O+1.png"), "png");
  struct stat st;
  ASSERT_EQ(::stat((*tmp / "doel/oud.kvnt").c_str(), &st), 0);
  // The two-second tolerance allows for the two-second resolution of zip entry times.
  EXPECT_NEAR(static_cast<double>(st.st_mtime), static_cast<double>(t), 2.0);
  // No staging folder is left behind.
  for (const auto& e : fs::directory_iterator(*tmp / "doel"))
    EXPECT_EQ(e.path().filename().string().find(".kv_uitpak_"), std::string::npos);

  // Only a named entry; a missing one is an error.
  opties = {};
  // A named entry that is not in the archive makes the whole unpack fail.
  opties.AlleenEntries = {"actuals.json"};
  EXPECT_FALSE(PakZipUit(zip, *tmp / "doel", opties).Ok);
  opties.AlleenEntries = {"oud.kvnt"};
  r = PakZipUit(zip, *tmp / "doel", opties);
  ASSERT_TRUE(r.Ok) << r.Fout;
  // Bestanden lists what was unpacked; with AlleenEntries that is just the named entry.
  EXPECT_EQ(r.Bestanden, std::vector<std::string>{"oud.kvnt"});
}

// All or nothing: a failure while the files are moved into place puts back every file
// already moved, and a target that is in the way refuses the archive before anything moves.
TEST_F(SyncZipTest, AFailureWhileMovingRestoresEveryFileAlreadyMoved) {
  SchrijfAlles(*tmp / "doel/map.png", "kaart");
  const std::string zip = *tmp / "a.zip";
  MaakZip(zip, {{"oud.kvnt", "ander station"}, {"nieuw.kvnt", "n"}, {"derde.kvxt", "d"}});
  TUitpakOpties opties;
  std::vector<std::string> gevraagd;
  // VoorVerplaatsen is called with each name before that file is moved, and returning false fails
  // that move. The size reaches 3 on the third call, so that call returns false.
  opties.VoorVerplaatsen = [&](const std::string& naam) {
    gevraagd.push_back(naam);
    return gevraagd.size() < 3;  // the third move fails
  };
  TUitpakResultaat r = PakZipUit(zip, *tmp / "doel", opties);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(gevraagd.size(), 3u);
  // The first move put back the old content, the second file was removed again, and the third was
  // never placed.
  EXPECT_EQ(LeesAlles(*tmp / "doel/oud.kvnt"), "oude inhoud");
  EXPECT_FALSE(fs::exists(*tmp / "doel/nieuw.kvnt"));
  EXPECT_FALSE(fs::exists(*tmp / "doel/derde.kvxt"));

  // "map.png/x" while map.png is a file; a folder where a file goes.
  fs::create_directories(*tmp / "doel/map.kvnt/sub");
  // Two archives whose second entry cannot be placed: one needs a path through the existing file
  // map.png, the other a file where a folder stands. Both are refused before the first entry
  // moves, so oud.kvnt keeps its old content.
  for (auto entries : {std::vector<TZipEntry>{{"oud.kvnt", "ander station"}, {"map.png/x", "x"}},
                       std::vector<TZipEntry>{{"oud.kvnt", "ander station"}, {"map.kvnt", "x"}}}) {
    MaakZip(zip, entries);
    r = PakZipUit(zip, *tmp / "doel");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(LeesAlles(*tmp / "doel/oud.kvnt"), "oude inhoud");
    EXPECT_EQ(LeesAlles(*tmp / "doel/map.png"), "kaart");
  }
  // This test's own additions are removed, so the shared check sees only oud.kvnt.
  fs::remove_all(*tmp / "doel/map.kvnt");
  fs::remove(*tmp / "doel/map.png");
  VerwachtOngewijzigd();
}

// With AlleenExtensies only plain files of those kinds in the top folder are unpacked.
TEST_F(SyncZipTest, OnlyTheRequestedFileKindsAreUnpacked) {
  // Only oud.kvnt and LAUWOG.KVXT are plain top-level files with a wanted extension, and the match
  // ignores case. groot.bin, the two entries in subfolders and the folder entry leeg.kvnt/ are
  // skipped, plus the 500 text files: 4 + 500 = 504.
  std::vector<TZipEntry> entries = {{"oud.kvnt", "nieuw"}, {"LAUWOG.KVXT", "x"}, {"groot.bin", RuisBytes(200000)},
                                    {"map.png/x", "x"}, {"sub/diep.kvnt", "d"}, {"leeg.kvnt/", ""}};
  for (int i = 0; i < 500; ++i) entries.push_back({"klein" + std::to_string(i) + ".txt", "k"});
  const std::string zip = *tmp / "a.zip";
  MaakZip(zip, entries);
  TUitpakOpties opties;
  opties.AlleenExtensies = {".kvnt", ".kvxt"};
  TUitpakResultaat r = PakZipUit(zip, *tmp / "doel", opties);
  ASSERT_TRUE(r.Ok) << r.Fout;
  EXPECT_EQ(r.Overgeslagen, 504);
  std::vector<std::string> namen;
  for (const auto& e : fs::directory_iterator(*tmp / "doel")) namen.push_back(e.path().filename().string());
  std::sort(namen.begin(), namen.end());
  EXPECT_EQ(namen, (std::vector<std::string>{"LAUWOG.KVXT", "oud.kvnt"}));
  EXPECT_EQ(LeesAlles(*tmp / "doel/oud.kvnt"), "nieuw");
}

// A process killed while unpacking leaves its staging folder; the next unpack removes it,
// but never the folder of a process that still runs.
TEST_F(SyncZipTest, StagingFoldersOfKilledRunsAreRemoved) {
  // The child exits at once and is reaped, so its pid names a process that no longer runs.
  const pid_t dood = ::fork();
  if (dood == 0) ::_exit(0);
  ::waitpid(dood, nullptr, 0);
  // The staging folder of the dead process gets a subfolder, so removing it must work recursively.
  fs::create_directories(fs::path(*tmp / "doel") / (".kv_uitpak_" + std::to_string(dood) + "_0") / "sub");
  // The parent of the test process is still running, so its staging folder must stay.
  const std::string levend = ".kv_uitpak_" + std::to_string(::getppid()) + "_3";
  fs::create_directories(fs::path(*tmp / "doel") / levend);
  std::string zip = *tmp / "goed.zip";
  MaakZip(zip, {{"a.kvnt", "x"}});
  ASSERT_TRUE(PakZipUit(zip, *tmp / "doel").Ok);
  EXPECT_FALSE(fs::exists(fs::path(*tmp / "doel") / (".kv_uitpak_" + std::to_string(dood) + "_0")));
  EXPECT_TRUE(fs::exists(fs::path(*tmp / "doel") / levend));
}

TEST_F(SyncZipTest, ALinkAlreadyInTheTargetFolderIsNotFollowed) {
  fs::create_directories(*tmp / "buiten");
  // doel/sub is a link to a folder outside the target, so the entry sub/x.png would be written
  // outside it.
  fs::create_directory_symlink(*tmp / "buiten", *tmp / "doel/sub");
  std::string zip = *tmp / "a.zip";
  MaakZip(zip, {{"sub/x.png", "x"}});
  EXPECT_FALSE(PakZipUit(zip, *tmp / "doel").Ok);
  EXPECT_FALSE(fs::exists(*tmp / "buiten/x.png"));
}

// ---------------------------------------------------------------------------------------
// Background updater: waits between runs, on a clock that runs hours in milliseconds.

class TVirtueleKlok : public IWachtKlok {
 public:
  // Returns the virtual time, which moves only when Slaap is called.
  std::chrono::steady_clock::time_point Nu() override {
    std::lock_guard<std::mutex> l(fLock);
    return fNu;
  }
  // Slaap advances the virtual time by d instead of waiting. The 20 µs real sleep lets the
  // background and polling threads interleave, so virtual hours pass in milliseconds of real time.
  void Slaap(std::chrono::milliseconds d) override {
    {
      std::lock_guard<std::mutex> l(fLock);
      fNu += d;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  std::chrono::milliseconds Verstreken() {
    std::lock_guard<std::mutex> l(fLock);
    return std::chrono::duration_cast<std::chrono::milliseconds>(fNu - fBegin);
  }

 private:
  std::mutex fLock;
  // Both points start at the same default value, so Verstreken is the total time passed to Slaap.
  std::chrono::steady_clock::time_point fBegin{}, fNu{};
};

// Records the virtual time at which each run starts.
struct TRunLog {
  std::mutex lock;
  std::vector<std::chrono::milliseconds> starts;
  size_t Aantal() {
    std::lock_guard<std::mutex> l(lock);
    return starts.size();
  }
  std::chrono::milliseconds Start(size_t i) {
    std::lock_guard<std::mutex> l(lock);
    // at throws if fewer runs than i + 1 have been recorded.
    return starts.at(i);
  }
};

TEST_F(SyncTest, FailedPeriodicRunsBackOffAndAOneOffRequestIsStillTakenAtOnce) {
  // A setting of 1 turns periodic updates on; the next test uses 0 for none.
  omgeving->fUpdateSetting = 1;
  auto klok = std::make_shared<TVirtueleKlok>();
  TRunLog log;
  TBackGroundOpties opties;
  opties.Klok = klok;
  // Returning false marks the run as failed, which is what triggers the back-off.
  opties.DataRun = [&] {
    std::lock_guard<std::mutex> l(log.lock);
    log.starts.push_back(klok->Verstreken());
    return false;  // the server cannot be reached
  };
  std::vector<std::string> statussen;
  std::mutex statusLock;
  TBackgroundUi ui;
  // UpdateStatus is called from the background thread, so the lines are collected under a lock.
  ui.UpdateStatus = [&](const TUpdateStatus& s) {
    std::lock_guard<std::mutex> l(statusLock);
    statussen.push_back(StatusRegel(s));
  };
  {
    // Constructing the object starts the thread, and leaving this scope destroys it, which stops
    // the thread before the checks below.
    TBackGroundThread thread(ui, opties);
    ASSERT_TRUE(WachtTot([&] { return log.Aantal() >= 3; }));
    // No retry every 100 ms: at least 10 s, then doubling.
    EXPECT_GE(log.Start(1) - log.Start(0), std::chrono::milliseconds(10000));
    EXPECT_GE(log.Start(2) - log.Start(1), std::chrono::milliseconds(20000));
    EXPECT_LE(log.Start(1) - log.Start(0), std::chrono::milliseconds(10300));

    // A one-off request during the wait is taken within about 100 ms.
    size_t voor = log.Aantal();
    auto gevraagd = klok->Verstreken();
    thread.DoeUpdatesEenmalig();
    ASSERT_TRUE(WachtTot([&] { return log.Aantal() > voor; }));
    // The one-off run must start within 250 ms of virtual time after the request, despite the long
    // back-off wait.
    EXPECT_LE(log.Start(voor) - gevraagd, std::chrono::milliseconds(250));
  }
  // Failed runs never set LastUpdate and end with "stop".
  EXPECT_EQ(omgeving->fLastUpdate.load(), 0.0);
  std::lock_guard<std::mutex> l(statusLock);
  ASSERT_FALSE(statussen.empty());
  EXPECT_EQ(statussen.back(), "stop");
}

TEST_F(SyncTest, WithoutPeriodicUpdatesNothingRunsUntilARequest) {
  omgeving->fUpdateSetting = 0;
  auto klok = std::make_shared<TVirtueleKlok>();
  TRunLog log;
  TBackGroundOpties opties;
  opties.Klok = klok;
  opties.DataRun = [&] {
    std::lock_guard<std::mutex> l(log.lock);
    log.starts.push_back(klok->Verstreken());
    return true;
  };
  TBackgroundUi ui;
  std::atomic<int> updateTijden{0};
  // SetUpdateTime is counted to check that it is called once for the one good run.
  ui.SetUpdateTime = [&] { ++updateTijden; };
  TBackGroundThread thread(ui, opties);
  // Ten virtual minutes pass without any run, because periodic updates are off.
  ASSERT_TRUE(WachtTot([&] { return klok->Verstreken() > std::chrono::minutes(10); }));
  EXPECT_EQ(log.Aantal(), 0u);

  auto gevraagd = klok->Verstreken();
  thread.DoeUpdatesEenmalig();
  // The request flag is cleared once the run it asked for has been taken.
  ASSERT_TRUE(WachtTot([&] { return log.Aantal() == 1 && !thread.UpdatesEenmaligGevraagd(); }));
  EXPECT_LE(log.Start(0) - gevraagd, std::chrono::milliseconds(250));
  // A good run sets LastUpdate, unlike the failed runs in the test above.
  EXPECT_GT(omgeving->fLastUpdate.load(), 0.0);
  EXPECT_EQ(updateTijden.load(), 1);
  // After a good run the next one waits for a request (or four hours of periodic updates).
  auto na = klok->Verstreken();
  ASSERT_TRUE(WachtTot([&] { return klok->Verstreken() > na + std::chrono::minutes(5); }));
  EXPECT_EQ(log.Aantal(), 1u);
}

TEST_F(SyncTest, TerminateEndsTheThreadQuickly) {
  omgeving->fUpdateSetting = 0;
  auto begin = std::chrono::steady_clock::now();
  {
    // Default options and no UI callbacks. Destroying the object must end the thread's wait and
    // join it well within two seconds.
    TBackGroundThread thread(TBackgroundUi{});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}

}  // namespace
}  // namespace kelvaro::test
