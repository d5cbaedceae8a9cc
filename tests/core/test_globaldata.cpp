/*
 * Tests the global data service against a per-test data folder. It covers accepting a downloaded
 * info file into TInfoWaarden, choosing the info address and handling the redirect file, listing
 * missing required files, wiping downloaded data while keeping the user's files, the write test
 * and the info date format. SetUp creates the folder and makes it the data directory. It also
 * installs a recording dialog, sends outcomes to ToonUitkomst, installs a direct UI thread so
 * messages appear on the test thread, clears the info values and sets the default and test-server
 * addresses. TearDown removes the dialog, receiver, data directory and folder again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/file_utils.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"

namespace fs = std::filesystem;
using namespace kelvaro;

namespace {

// Writing in binary keeps the CRLF line ends exactly as given.
void Schrijf(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// A valid info file, padded with a comment to the given size.
std::string InfoTekst(const std::string& fileType = "kelvaro_info", const std::string& versie = "3.1",
                      const std::string& extra = "", size_t grootte = 1200) {
  // The sections cover the identity, app, address, map and file-date parts. LatMax uses a decimal
  // comma, one file date carries no time, and the date for the catalogue file is unreadable on
  // purpose. The extra text goes in before the padding section.
  std::string s = "[ID]\r\nFileType=" + fileType + "\r\nVersion=" + versie +
                  "\r\n[KelvaroApp]\r\nWindowsVersion=1.2.3\r\nMessage=Hallo\r\n[Urls]\r\n"
                  "Data=http://127.0.0.1:8787/data\r\nLogging=http://h/log\r\nMeteo=http://h/meteo\r\n"
                  "[MapData]\r\nLatMax=55,5\r\nLatMin=51.0\r\nPixelsWidth=4000\r\n"
                  "[FileDates]\r\nStations.kvi=01-12-2026 10:00:00\r\ngetijdata.kvz=02-12-2026\r\n"
                  "Kelvaro.kms=bad\r\n" + extra;
  // The padding section is filled with ';' characters up to the requested size.
  s += "[Pad]\r\n";
  while (s.size() < grootte) s += ';';
  // Resizing gives exactly grootte bytes, which also cuts the text when it is already longer.
  s.resize(grootte);
  return s;
}

class GlobalData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name in the folder name keep parallel runs and separate tests out of
    // each other's folders.
    map = fs::temp_directory_path() / ("kelvaro-gd-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier, aborted run are removed first.
    fs::remove_all(map);
    fs::create_directories(map);
    ZetDataDirectory(map.string());
    dialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(dialoog);
    ZetUitkomstOntvanger(ToonUitkomst);
    Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
    ZetInfoWaarden({});
    // These defaults are what KiesInfoUrl falls back to, and the base the test mode switches to.
    ZetStandaardInfoUrl("http://default/kelvaro/3.1/kelvaro_info.php", "http://127.0.0.1:9999/");
    ZetInfoUrl("");
  }
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    ZetDataDirectory("");
    fs::remove_all(map);
  }
  fs::path map;
  std::shared_ptr<TRecordingMessageDialog> dialoog;
};

TEST_F(GlobalData, InfoFileSizeLimit) {
  Schrijf(map / "a.kvi", InfoTekst("kelvaro_info", "3.1", "", 799));
  // 799 bytes is refused without any message shown; 800 is the smallest size accepted. A missing
  // file is refused.
  EXPECT_FALSE(AnalyzeInfoKvi((map / "a.kvi").string()));
  EXPECT_TRUE(dialoog->Meldingen().empty());
  Schrijf(map / "a.kvi", InfoTekst("kelvaro_info", "3.1", "", 800));
  EXPECT_TRUE(AnalyzeInfoKvi((map / "a.kvi").string()));
  EXPECT_FALSE(AnalyzeInfoKvi((map / "missing.kvi").string()));
}

TEST_F(GlobalData, AcceptedInfoFileFillsTheValues) {
  // FileType is compared without regard to case.
  Schrijf(map / "a.kvi", InfoTekst("KELVARO_INFO"));
  ASSERT_TRUE(AnalyzeInfoKvi((map / "a.kvi").string()));
  const TInfoWaarden w = InfoWaarden();
  // A slash is appended to the data address.
  EXPECT_EQ(w.DataUrl, "http://127.0.0.1:8787/data/");
  EXPECT_EQ(w.NewProgVersion, "1.2.3");
  EXPECT_EQ(w.InfoMessage, "Hallo");
  // "55,5" is read with its decimal comma.
  EXPECT_FLOAT_EQ(w.LatMax, 55.5f);
  EXPECT_FLOAT_EQ(w.LatMin, 51.0f);
  EXPECT_FLOAT_EQ(w.MapPixelsWidth, 4000.0f);
  // File dates are indexed by object type. Both d-m-yyyy with a time and without one are accepted.
  EXPECT_DOUBLE_EQ(w.FileDates[otStation], EncodeDate(2026, 12, 1) + EncodeTime(10, 0));
  EXPECT_DOUBLE_EQ(w.FileDates[otGetijData], EncodeDate(2026, 12, 2));
  EXPECT_DOUBLE_EQ(w.FileDates[otKaart], 0.0);  // missing key
  // The catalogue file's unreadable date leaves its date at 0.0.
  EXPECT_DOUBLE_EQ(w.MessagesDate, 0.0);        // unreadable value
}

TEST_F(GlobalData, WrongKindOrVersionDropsTheRedirect) {
  struct Geval {
    std::string fileType, versie;
    int code;
  };
  // A wrong FileType, or a version that is not exactly "3.1" ("3.10" and "3.1 x"), is rejected.
  for (const Geval& g : {Geval{"other", "3.1", 5}, Geval{"kelvaro_info", "3.10", 4}, Geval{"kelvaro_info", "3.1 x", 4}}) {
    dialoog->Wis();
    // A redirect is written and picked up first, so the test can see that a rejected info file
    // deletes redirect.kvi, restores the default address and shows one message.
    ASSERT_TRUE(SchrijfRedirect("http://elsewhere/info.php"));
    KiesInfoUrl();
    ASSERT_EQ(InfoUrl(), "http://elsewhere/info.php");
    Schrijf(map / "a.kvi", InfoTekst(g.fileType, g.versie));
    EXPECT_FALSE(AnalyzeInfoKvi((map / "a.kvi").string())) << g.versie;
    EXPECT_FALSE(fs::exists(map / "redirect.kvi"));
    EXPECT_EQ(InfoUrl(), "http://default/kelvaro/3.1/kelvaro_info.php");
    ASSERT_EQ(dialoog->Meldingen().size(), 1u);
  }
}

TEST_F(GlobalData, UnreadableInfoFileIsNeverAccepted) {
  // A folder with an info-file name exists but cannot be read as a file.
  fs::create_directories(map / "dir.kvi");  // exists, but cannot be read as a file
  EXPECT_FALSE(AnalyzeInfoKvi((map / "dir.kvi").string()));
  // 2000 zero bytes pass the size limit but are still not accepted.
  Schrijf(map / "bin.kvi", std::string(2000, '\0'));
  EXPECT_FALSE(AnalyzeInfoKvi((map / "bin.kvi").string()));
}

TEST_F(GlobalData, MissingRequiredFilesInOrder) {
  // Only the last two required files are missing. The list names them in a fixed order, each
  // followed by ", ", and is empty once all are present.
  for (const char* f : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi", "EEMSHVN.kvnt", "Settings.kvi"})
    Schrijf(map / f, "x");
  EXPECT_EQ(OntbrekendeBestanden(), "Kelvaro.kms, map.png, ");
  Schrijf(map / "Kelvaro.kms", "x");
  Schrijf(map / "map.png", "x");
  EXPECT_EQ(OntbrekendeBestanden(), "");
}

TEST_F(GlobalData, WipeKeepsTheUsersFiles) {
  // Known data files are deleted, while the user's settings, own shoals, log and the unknown
  // notes.txt stay. Only the top folder is touched, so the subfolder and its file survive.
  for (const char* f : {"Settings.kvi", "MijnOndieptes.kvi", "kelvaro_log.txt", "EEMSHVN.kvnt", "EEMSHVN.kvxt",
                        "EEMSHVN.kvna", "Stations.kvi", "kelvaro_info.Okvi", "actuals.json", "Kelvaro.kms", "map.png",
                        "Noordzee.meteo.html", "kelvaro_info.kvi", "notes.txt"})
    Schrijf(map / f, "inhoud");
  fs::create_directories(map / "sub");
  Schrijf(map / "sub" / "x.kvi", "x");
  WisDataBestanden();
  std::vector<std::string> over;
  for (const auto& e : fs::directory_iterator(map)) over.push_back(e.path().filename().string());
  std::sort(over.begin(), over.end());
  EXPECT_EQ(over, (std::vector<std::string>{"MijnOndieptes.kvi", "Settings.kvi", "kelvaro_log.txt", "notes.txt", "sub"}));
  std::string s;
  // A kept file also keeps its contents.
  ASSERT_TRUE(LeesBestand((map / "Settings.kvi").string(), s));
  EXPECT_EQ(s, "inhoud");
  EXPECT_TRUE(fs::exists(map / "sub" / "x.kvi"));
}

TEST_F(GlobalData, WriteTestLeavesNothingBehind) {
  // The write test removes its Test.dat again and shows nothing when it succeeds.
  EXPECT_TRUE(TestSchrijfbaarheid());
  EXPECT_FALSE(fs::exists(map / "Test.dat"));
  EXPECT_TRUE(dialoog->Meldingen().empty());
}

TEST_F(GlobalData, InfoAddressChoice) {
  KiesInfoUrl();
  EXPECT_EQ(InfoUrl(), "http://default/kelvaro/3.1/kelvaro_info.php");
  // A redirect file without a usable entry is ignored.
  Schrijf(map / "redirect.kvi", "[Server]\r\nOther=1\r\n");
  KiesInfoUrl();
  EXPECT_EQ(InfoUrl(), "http://default/kelvaro/3.1/kelvaro_info.php");
  // The /test parameter keeps the default address's path but puts it on the test-server base.
  ZetProgramParameters(std::vector<std::string>{"/test"});
  KiesInfoUrl();
  EXPECT_EQ(InfoUrl(), "http://127.0.0.1:9999/kelvaro/3.1/kelvaro_info.php");
  // The parameters are reset so later tests do not run in test mode.
  ZetProgramParameters(std::vector<std::string>{});
}

TEST(InfoDatum, Formats) {
  // Day and month may be one digit, and the time is optional.
  EXPECT_DOUBLE_EQ(LeesInfoDatum("16-12-2026 08:30:15"), EncodeDate(2026, 12, 16) + EncodeTime(8, 30, 15));
  EXPECT_DOUBLE_EQ(LeesInfoDatum("1-2-2027"), EncodeDate(2027, 2, 1));
  // Year-first order, an impossible date, hour 25, junk and empty text all give 0.0.
  for (const char* fout : {"", "2026-12-16", "31-02-2027", "16-12-2026 25:00", "x"}) EXPECT_EQ(LeesInfoDatum(fout), 0.0) << fout;
  // Writing always uses two-digit fields and includes the seconds.
  EXPECT_EQ(SchrijfInfoDatum(EncodeDate(2026, 12, 16) + EncodeTime(8, 30, 15)), "16-12-2026 08:30:15");
}

}  // namespace
