/*
 * Exercises the file helpers against a fresh test::TijdelijkeMap per test: size and timestamp
 * queries, copying, renaming, deleting by mask, mask matching, atomic writes and whole-file reads
 * with a size limit. Paths are built with In, and fixture contents are written and checked with
 * Schrijf and Lees. The delete test passes VerwijderBestanden only a mask, yet expects it to act
 * inside the temporary folder. So that test depends on the map serving as the data directory while
 * it lives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/file_utils.h"
#include "core/svc_utilities.h"
#include "tijdelijke_map.h"

using namespace kelvaro;

TEST(Bestanden, SizeDateCopyAndRename) {
  test::TijdelijkeMap map;
  const std::string a = map.In("a.txt"), b = map.In("b.txt"), c = map.In("c.txt");
  // A missing file reports size -1 and date 0.0, so "absent" stays distinct from an empty file of
  // size 0.
  EXPECT_EQ(BestandsGrootte(a), -1);
  EXPECT_EQ(BestandsDatum(a), 0.0);
  map.Schrijf("a.txt", "hallo");
  EXPECT_EQ(BestandsGrootte(a), 5);

  // TDateTime counts days, with the time of day as the fraction; the value is local time.
  const TDateTime lokaal = EncodeDate(2027, 7, 1) + EncodeTime(12, 30, 15);
  ASSERT_TRUE(ZetBestandsDatum(a, lokaal));
  // The date that was set must read back within one millisecond (kSeconde / 1000).
  EXPECT_NEAR(BestandsDatum(a), lokaal, kSeconde / 1000);
  EXPECT_FALSE(ZetBestandsDatum(map.In("weg.txt"), lokaal));

  // The target first gets contents longer than "hallo", so that leftover bytes would show if the
  // copy overwrote in place instead of emptying the target.
  map.Schrijf("b.txt", "een veel langere oude inhoud");
  ASSERT_TRUE(KopieerBestand(a, b));  // the target is emptied first
  EXPECT_EQ(map.Lees("b.txt"), "hallo");
  // Copying a file onto itself must keep its contents; emptying the target first would wipe the
  // source here.
  ASSERT_TRUE(KopieerBestand(b, b));  // onto itself: the contents stay
  EXPECT_EQ(map.Lees("b.txt"), "hallo");
  // Both a missing source and a target in a missing folder make the copy return false.
  EXPECT_FALSE(KopieerBestand(map.In("weg.txt"), c));
  EXPECT_FALSE(KopieerBestand(a, map.In("geen/map/x")));

  // Renaming refuses an existing target and leaves that target's contents as they were.
  EXPECT_FALSE(HernoemBestand(a, b));  // target exists
  EXPECT_EQ(map.Lees("b.txt"), "hallo");
  ASSERT_TRUE(HernoemBestand(a, c));
  EXPECT_FALSE(BestandBestaat(a));
  EXPECT_EQ(map.Lees("c.txt"), "hallo");
  // After the successful move the source is gone, so a second rename of it fails.
  EXPECT_FALSE(HernoemBestand(a, map.In("d.txt")));
}

// Four .kvnt names are set up, but only the two plain files in the top folder may go: the one with
// the upper-case extension, yes; the folder named map.kvnt and the file in sub, no.
TEST(Bestanden, DeleteByMaskOnlyPlainFilesInTheDataDirectory) {
  test::TijdelijkeMap map;
  map.Schrijf("A.kvnt", "1");
  map.Schrijf("b.KVNT", "2");
  map.Schrijf("c.kvna", "3");
  std::filesystem::create_directory(map.In("map.kvnt"));
  std::filesystem::create_directory(map.In("sub"));
  map.Schrijf("sub/d.kvnt", "4");
  // The return value is the number of files deleted, here 2.
  EXPECT_EQ(VerwijderBestanden("*.kvnt"), 2);
  EXPECT_FALSE(BestandBestaat(map.In("A.kvnt")));
  EXPECT_FALSE(BestandBestaat(map.In("b.KVNT")));
  EXPECT_TRUE(BestandBestaat(map.In("c.kvna")));
  EXPECT_TRUE(MapBestaat(map.In("map.kvnt")));
  EXPECT_TRUE(BestandBestaat(map.In("sub/d.kvnt")));
  // A mask containing a folder part, a parent reference or nothing at all gives -1 instead of a
  // count, and the file in sub survives.
  EXPECT_EQ(VerwijderBestanden("sub/*"), -1);
  EXPECT_EQ(VerwijderBestanden("../*"), -1);
  EXPECT_EQ(VerwijderBestanden(""), -1);
  EXPECT_TRUE(BestandBestaat(map.In("sub/d.kvnt")));
}

TEST(Bestanden, MaskMatching) {
  struct Geval {
    const char* naam;
    const char* masker;
    bool past;
  } gevallen[] = {
      {"abc.kvnt", "*.kvnt", true}, {"abc.kvnt", "a?c.*", true}, {"abc.kvnt", "*", true},
      {"abc.kvnt", "*.kvna", false}, {"ABC.KVNT", "abc.kvnt", true}, {"a", "??", false},
      {"aXbXc", "a*b*c", true},     {"aXbX", "a*b*c", false},       {"", "*", true},
  };
  // The name and mask are streamed into the failure text so a failing row can be identified.
  for (const auto& g : gevallen) EXPECT_EQ(PastOpMasker(g.naam, g.masker), g.past) << g.naam << " " << g.masker;
}

TEST(Bestanden, AtomicWriteReplacesWholeOrNothing) {
  test::TijdelijkeMap map;
  const std::string doel = map.In("Settings.kvi");
  ASSERT_TRUE(SchrijfBestandAtomisch(doel, "oud"));
  // The second write replaces a three-byte file with 100000 bytes, and the size must then be
  // exactly 100000.
  ASSERT_TRUE(SchrijfBestandAtomisch(doel, std::string(100000, 'x')));
  EXPECT_EQ(BestandsGrootte(doel), 100000);
  // A target inside a missing folder cannot be written.
  EXPECT_FALSE(SchrijfBestandAtomisch(map.In("geen/map/x"), "a"));
  // A target that cannot be replaced (a folder) keeps no temporary file behind.
  std::filesystem::create_directory(map.In("bezet"));
  // A non-empty subfolder makes sure the folder bezet cannot be replaced by a file.
  std::filesystem::create_directory(map.In("bezet/iets"));
  EXPECT_FALSE(SchrijfBestandAtomisch(map.In("bezet"), "a"));
  // Counting the entries after the failed write shows that any temporary file written beside the
  // target was removed again.
  int aantal = 0;
  for (auto& e : std::filesystem::directory_iterator(map.Pad())) {
    (void)e;
    ++aantal;
  }
  EXPECT_EQ(aantal, 2);  // Settings.kvi and bezet

  map.Schrijf("tmp.part", "nieuw");
  // VervangBestandAtomisch moves an existing file over the target; the source name no longer
  // exists afterwards.
  ASSERT_TRUE(VervangBestandAtomisch(map.In("tmp.part"), doel));
  EXPECT_EQ(map.Lees("Settings.kvi"), "nieuw");
  EXPECT_FALSE(BestandBestaat(map.In("tmp.part")));
  // A missing source fails and leaves the target's earlier contents in place.
  EXPECT_FALSE(VervangBestandAtomisch(map.In("weg.part"), doel));
  EXPECT_EQ(map.Lees("Settings.kvi"), "nieuw");
}

TEST(Bestanden, ReadWholeFileWithLimit) {
  test::TijdelijkeMap map;
  map.Schrijf("f", "0123456789");
  std::string s;
  EXPECT_TRUE(LeesBestand(map.In("f"), s));
  EXPECT_EQ(s, "0123456789");
  // The limit is a maximum size: a 10-byte file with a limit of 9 is refused.
  EXPECT_FALSE(LeesBestand(map.In("f"), s, 9));
  EXPECT_FALSE(LeesBestand(map.In("weg"), s));
  EXPECT_FALSE(LeesBestand(map.Pad(), s));  // a folder
}

// The reason a whole file was not read, which the model's file readers pass on; nothing is
// handed back unless the file was read.
TEST(Bestanden, LeesBestandMetRedenSaysWhy) {
  // For each case, the reason returned and the output string are checked together.
  test::TijdelijkeMap map;
  map.Schrijf("f", "0123456789");
  // A limit equal to the size (10) is still Gelezen. A missing parent folder counts as Ontbreekt,
  // just like a missing file. A folder gives LeesFout.
  struct Geval {
    std::string pad;
    int64_t max;
    TBestandGelezen verwacht;
  } gevallen[] = {
      {map.In("f"), 10, TBestandGelezen::Gelezen},
      {map.In("f"), 9, TBestandGelezen::TeGroot},
      {map.In("weg"), 10, TBestandGelezen::Ontbreekt},
      {map.In("weg/f"), 10, TBestandGelezen::Ontbreekt},
      {map.Pad(), 10, TBestandGelezen::LeesFout},
  };
  for (const auto& g : gevallen) {
    // The output starts as "oud", so the check below proves that a failed read empties it instead
    // of leaving old contents.
    std::string s = "oud";
    EXPECT_EQ(LeesBestandMetReden(g.pad, s, g.max), g.verwacht) << g.pad << " " << g.max;
    EXPECT_EQ(s, g.verwacht == TBestandGelezen::Gelezen ? "0123456789" : "") << g.pad;
  }
}
