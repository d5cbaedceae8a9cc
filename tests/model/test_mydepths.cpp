// The user's own soundings (MijnOndieptes.kvi).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/datetime.h"
#include "core/platform.h"
#include "core/svc_utilities.h"
#include "model/obj_MyDepths.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

class MijnDieptes : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the template has to be a writable char
    // array rather than a string literal.
    char sjabloon[] = "/tmp/kelvaro_mydepths_XXXXXX";
    fMap = ::mkdtemp(sjabloon);
    ZetDataDirectory(fMap);
    fPad = fMap + "/MijnOndieptes.kvi";
  }
  void TearDown() override {
    // The data directory setting is cleared before the folder is deleted, so nothing set up here
    // still points at the removed folder.
    ZetDataDirectory("");
    fs::remove_all(fMap);
  }
  // Reads the whole file in binary mode, so CRLF line ends are compared byte for byte; a file that
  // cannot be opened gives an empty string.
  std::string Lees(const std::string& pad) const {
    std::ifstream f(pad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Binary mode keeps a bare \n as written, so tests can hand the reader LF-only files.
  void Schrijf(const std::string& inhoud) const { std::ofstream(fPad, std::ios::binary) << inhoud; }
  std::string fMap, fPad;
};

TEST_F(MijnDieptes, SoundingSetMarkedAndWrittenOnClose) {
  const TDateTime datum = EncodeDate(2027, 3, 14);
  {
    TMyDepths d;
    EXPECT_EQ(d.Pad(), fPad);
    ASSERT_TRUE(d.SetDepth("KIMSTERGAT", -135, datum + 0.75));
    d.SetMyDepthActive(true);
  }
  // The destructor has written this: CRLF line ends, the date as dd-mm-yyyy and a blank line after
  // the section.
  EXPECT_EQ(Lees(fPad), "[KIMSTERGAT]\r\nDiepteLoding=-135\r\nLodingDatum=14-03-2027\r\nActive=1\r\n\r\n");
  TMyDepths d;
  ASSERT_TRUE(d.Available("KIMSTERGAT"));
  EXPECT_EQ(d.DepthID(), "KIMSTERGAT");
  EXPECT_EQ(d.DepthSounding(), -135);
  EXPECT_DOUBLE_EQ(d.DepthDate(), datum);
  EXPECT_TRUE(d.MyDepthActive());
}

TEST_F(MijnDieptes, AvailableWithoutSoundingChangesNothing) {
  Schrijf("[A]\nDiepteLoding=20\nLodingDatum=1-2-2027\n[B]\nDiepteLoding=geen\nActive=ja\n");
  TMyDepths d;
  ASSERT_TRUE(d.Available("a"));
  EXPECT_EQ(d.DepthSounding(), 20);
  EXPECT_DOUBLE_EQ(d.DepthDate(), EncodeDate(2027, 2, 1));
  EXPECT_FALSE(d.MyDepthActive());
  EXPECT_FALSE(d.Available("C"));
  EXPECT_FALSE(d.Available(""));
  EXPECT_EQ(d.DepthID(), "a");
  EXPECT_EQ(d.DepthSounding(), 20);
  ASSERT_TRUE(d.Available("B"));  // unreadable values take their defaults
  EXPECT_EQ(d.DepthSounding(), 0);
  EXPECT_DOUBLE_EQ(d.DepthDate(), 0);
  EXPECT_FALSE(d.MyDepthActive());
  // Only lookups were made, so there is nothing to write.
  EXPECT_FALSE(d.Gewijzigd());
}

TEST_F(MijnDieptes, RemoveErasesTheSection) {
  {
    TMyDepths d;
    d.SetDepth("A", 10, EncodeDate(2027, 1, 1));
    d.SetDepth("B", 20, EncodeDate(2027, 1, 2));
    // Removing the selected sounding also clears the selection.
    d.Remove("A");
    EXPECT_EQ(d.DepthID(), "");
    EXPECT_FALSE(d.Available("A"));
    d.SetMyDepthActive(true);  // no current sounding: nothing is marked
  }
  TMyDepths d;
  EXPECT_FALSE(d.Available("A"));
  ASSERT_TRUE(d.Available("B"));
  EXPECT_FALSE(d.MyDepthActive());
}

// The user's data is on disk after every change, not only when the screen closes, and
// what the program does not know is kept.
TEST_F(MijnDieptes, EveryChangeIsOnDiskAndUnknownContentIsKept) {
  // The comment line, the unknown key Opmerking and the whole section [ANDER] have to survive each
  // rewrite.
  Schrijf("; eigen aantekening\n[OUD]\nDiepteLoding=5\nOpmerking=zelf gemeten\n[ANDER]\nX=1\n");
  TMyDepths d;
  d.SetDepth("NIEUW", -40, EncodeDate(2027, 6, 1));
  // SetDepth has already written to disk, so no change is pending.
  EXPECT_FALSE(d.Gewijzigd());
  {
    TMyDepths tweede;  // as after a crash: read what is on disk now
    ASSERT_TRUE(tweede.Available("NIEUW"));
    EXPECT_EQ(tweede.DepthSounding(), -40);
  }
  ASSERT_TRUE(d.Available("OUD"));
  d.SetMyDepthActive(true);
  const std::string tekst = Lees(fPad);
  EXPECT_NE(tekst.find("[OUD]\r\nDiepteLoding=5\r\nOpmerking=zelf gemeten\r\nActive=1\r\n"), std::string::npos);
  EXPECT_NE(tekst.find("[ANDER]\r\nX=1\r\n"), std::string::npos);
  // No temporary files left behind.
  int bestanden = 0;
  // rfind(prefix, 0) == 0 is a prefix test, so one match means no temporary or kept-aside copy
  // remains.
  for (const auto& e : fs::directory_iterator(fMap)) bestanden += e.path().filename().string().rfind("MijnOndieptes", 0) == 0;
  EXPECT_EQ(bestanden, 1);
}

TEST_F(MijnDieptes, IdsThatWouldBreakTheFileAreRefused) {
  TMyDepths d;
  for (const char* id : {"", "a]b", "[x", "../x", "a/b", "a\nb", " A", "A ", ";A"})
    EXPECT_FALSE(d.SetDepth(id, 1, 0)) << id;
  EXPECT_FALSE(d.Gewijzigd());
  EXPECT_FALSE(fs::exists(fPad));
  EXPECT_TRUE(d.SetDepth("A.B-1", 1, 0));
}

// A file that cannot be used is moved aside, never written over.
TEST_F(MijnDieptes, UnusableFileIsKeptAside) {
  // The explicit length 22 keeps the bytes after the embedded NUL, which the plain literal would
  // cut off.
  const std::string binair = std::string("[A]\nDiepteLoding=7\n\0\x01\x02", 22);
  Schrijf(binair);
  {
    TMyDepths d;
    EXPECT_FALSE(d.Available("A"));
    d.SetDepth("B", 3, EncodeDate(2027, 1, 1));
  }
  EXPECT_EQ(Lees(fPad + ".bewaard-1"), binair);
  TMyDepths d;
  EXPECT_TRUE(d.Available("B"));
}

TEST_F(MijnDieptes, Windows1252FileIsReadAndItsOriginalKept) {
  Schrijf("[A]\nDiepteLoding=7\nNotitie=G\xE9\xE9n\n");
  {
    TMyDepths d;
    ASSERT_TRUE(d.Available("A"));
    d.SetMyDepthActive(true);
  }
  EXPECT_EQ(Lees(fPad + ".bewaard-1"), "[A]\nDiepteLoding=7\nNotitie=G\xE9\xE9n\n");
  EXPECT_NE(Lees(fPad).find("Notitie=G\xC3\xA9\xC3\xA9n"), std::string::npos);
}

TEST_F(MijnDieptes, FailedWriteKeepsTheChangesForTheNextTry) {
  const std::string map = fMap + "/sub";
  // While the folder is missing, Schrijf fails and Gewijzigd stays true, so the later Schrijf can
  // still write the change.
  TMyDepths d(map + "/MijnOndieptes.kvi");  // the folder does not exist yet
  d.SetDepth("A", 1, 0);
  EXPECT_TRUE(d.Gewijzigd());
  EXPECT_FALSE(d.Schrijf());
  fs::create_directory(map);
  EXPECT_TRUE(d.Schrijf());
  EXPECT_FALSE(d.Gewijzigd());
  TMyDepths e(map + "/MijnOndieptes.kvi");
  EXPECT_TRUE(e.Available("A"));
}

TEST(MijnDieptesDatum, DatesAsTheProgramWritesThem) {
  TDateTime t = 0;
  // Day-month-year is accepted with dashes or slashes, and a two-digit year such as 27 is read as
  // 2027.
  EXPECT_TRUE(TMyDepths::LeesDatum("14-03-2027", t));
  EXPECT_DOUBLE_EQ(t, EncodeDate(2027, 3, 14));
  EXPECT_TRUE(TMyDepths::LeesDatum("1/2/27", t));
  EXPECT_DOUBLE_EQ(t, EncodeDate(2027, 2, 1));
  for (const char* fout : {"", "31-02-2027", "14-03-2027x", "14-03/2027", "2027-03-14T00", "abc"})
    EXPECT_FALSE(TMyDepths::LeesDatum(fout, t)) << fout;
}

}  // namespace
