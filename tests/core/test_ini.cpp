/*
 * Tests TIniBestand: loading text, section and key lookup that ignores case, typed reads with
 * defaults, writing in insertion order, saving and loading again, deleting keys and sections,
 * UTF-8 detection with the Windows-1252 fallback, and the size limit. The read test uses one
 * sample text. The write test saves into a temporary folder and loads the result back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "tijdelijke_map.h"

using namespace kelvaro;

namespace {
// The sample mixes CRLF and LF line ends and includes a comment line, spaces around '=', a
// trailing space, a $ hex value, a decimal comma, a key repeated in another case, a section name
// containing '=', an empty section and keys that are not in sorted order.
const char* kVoorbeeld =
    "; opmerking\r\n"
    "[Algemeen]\r\n"
    "Versie = 3\r\n"
    "Naam=Kelvaro \r\n"
    "Hex=$1F\r\n"
    "Factor=1,5\r\n"
    "Aan=1\r\n"
    "Uit=0\r\n"
    "Tekst=ja\r\n"
    "Dubbel=eerste\r\n"
    "dubbel=tweede\r\n"
    "\r\n"
    "[MsgGroup=2-NL]\n"
    "0=Tekst met = teken // en meer\n"
    "[Leeg]\n"
    "[Zuid]\n"
    "b=2\n"
    "a=1\n";
}  // namespace

TEST(IniBestand, ReadsWindowsStyleFilesCaseInsensitively) {
  TIniBestand ini;
  bool utf8 = false;
  // The flag reports whether the text was valid UTF-8; this plain sample is.
  ASSERT_TRUE(ini.LaadTekst(kVoorbeeld, &utf8));
  EXPECT_TRUE(utf8);
  // Sections come back in file order with their names as written.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Algemeen", "MsgGroup=2-NL", "Leeg", "Zuid"}));
  // Keys come back in file order, not sorted.
  EXPECT_EQ(ini.ReadSection("zuid"), (std::vector<std::string>{"b", "a"}));
  // The trailing space of the value is trimmed.
  EXPECT_EQ(ini.ReadString("ALGEMEEN", "naam", "?"), "Kelvaro");
  EXPECT_EQ(ini.ReadInteger("Algemeen", "Versie", 0), 3);
  // "$1F" is read as hexadecimal, giving 31.
  EXPECT_EQ(ini.ReadInteger("Algemeen", "Hex", 0), 31);
  // A value that is not a number gives the default.
  EXPECT_EQ(ini.ReadInteger("Algemeen", "Tekst", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Algemeen", "Weg", 42), 42);
  // "1,5" is read with its decimal comma.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Algemeen", "Factor", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Algemeen", "Tekst", 2.5), 2.5);
  EXPECT_TRUE(ini.ReadBool("Algemeen", "Aan", false));
  EXPECT_FALSE(ini.ReadBool("Algemeen", "Uit", true));
  EXPECT_TRUE(ini.ReadBool("Algemeen", "Weg", true));
  // With duplicate keys, the first one is used.
  EXPECT_EQ(ini.ReadString("Algemeen", "Dubbel", ""), "eerste");  // the first one counts
  // Only the first '=' splits key from value.
  EXPECT_EQ(ini.ReadString("msggroup=2-nl", "0", ""), "Tekst met = teken // en meer");
  EXPECT_TRUE(ini.SectionExists("leeg"));
  EXPECT_FALSE(ini.SectionExists("Noord"));
  EXPECT_TRUE(ini.ValueExists("Zuid", "A"));
  EXPECT_FALSE(ini.ValueExists("Zuid", "c"));
  EXPECT_FALSE(ini.ValueExists("Noord", "a"));
}

TEST(IniBestand, WritesAndSavesInOrder) {
  test::TijdelijkeMap map;
  TIniBestand ini;
  ini.WriteString("Instellingen", "Locatie", "LAUWOG");
  ini.WriteInteger("Instellingen", "Diepgang", 150);
  ini.WriteBool("Instellingen", "NAP", true);
  ini.WriteFloat("Instellingen", "Factor", 0.25);
  ini.WriteString("Favorieten", "1", "KIMSTERGAT");
  // Rewriting a key in another case replaces its value in place and keeps the original spelling.
  ini.WriteString("instellingen", "locatie", "EEMSHVN");  // replaces, keeps its place
  // Each CR and LF in a value becomes one space, so a value cannot open a new section, as the
  // saved text and the reload below show.
  ini.WriteString("Instellingen", "Naam", "regel\r\n[Kwaad]\nx=1");
  // Booleans are written as 1 and floats with a point. Each section ends with a blank line, and
  // lines end in CRLF.
  EXPECT_EQ(ini.ToString(),
            "[Instellingen]\r\nLocatie=EEMSHVN\r\nDiepgang=150\r\nNAP=1\r\nFactor=0.25\r\n"
            "Naam=regel  [Kwaad] x=1\r\n\r\n[Favorieten]\r\n1=KIMSTERGAT\r\n\r\n");
  ASSERT_TRUE(ini.SaveToFile(map.In("Settings.kvi")));

  TIniBestand terug;
  ASSERT_TRUE(terug.LaadBestand(map.In("Settings.kvi")));
  EXPECT_EQ(terug.ReadSections(), (std::vector<std::string>{"Instellingen", "Favorieten"}));
  EXPECT_FALSE(terug.SectionExists("Kwaad"));
  EXPECT_DOUBLE_EQ(terug.ReadFloat("Instellingen", "Factor", 0), 0.25);
  EXPECT_TRUE(terug.ReadBool("Instellingen", "NAP", false));

  terug.DeleteKey("Instellingen", "NAP");
  EXPECT_FALSE(terug.ValueExists("Instellingen", "NAP"));
  // The section name is matched without regard to case.
  terug.EraseSection("favorieten");
  EXPECT_EQ(terug.ReadSections(), (std::vector<std::string>{"Instellingen"}));
  // Saving into a missing folder fails.
  EXPECT_FALSE(ini.SaveToFile(map.In("geen/map/Settings.kvi")));
}

TEST(IniBestand, BadInput) {
  TIniBestand ini;
  // The flag starts true so the test can see the load set it to false.
  bool utf8 = true;
  // Windows-1252: reported, and read as such.
  ASSERT_TRUE(ini.LaadTekst("[S]\nNaam=Caf\xE9\n", &utf8));
  EXPECT_FALSE(utf8);
  EXPECT_EQ(ini.ReadString("S", "Naam", ""), "Caf\xC3\xA9");
  // Taken as they are when asked.
  ASSERT_TRUE(ini.LaadTekst("[S]\nNaam=Caf\xE9\n", &utf8, false));
  EXPECT_EQ(ini.ReadString("S", "Naam", ""), "Caf\xE9");
  // Overlong forms and surrogates are not UTF-8.
  EXPECT_FALSE(IsGeldigUtf8("\xC0\xAF"));
  EXPECT_FALSE(IsGeldigUtf8("\xED\xA0\x80"));
  EXPECT_FALSE(IsGeldigUtf8("\xF4\x90\x80\x80"));
  EXPECT_FALSE(IsGeldigUtf8("\xE2\x82"));
  EXPECT_TRUE(IsGeldigUtf8("\xE2\x82\xAC \xF0\x9F\x8C\x8A"));

  // Binary data: no crash, whatever comes out.
  std::string binair;
  // Multiplying by the odd number 7919 runs through every byte value once in each 256 steps.
  for (int i = 0; i < 4096; ++i) binair += static_cast<char>((i * 7919) & 0xFF);
  ini.LaadTekst(binair, &utf8);
  (void)ini.ReadSections();
  (void)ini.ToString();

  // Too large: refused, contents empty.
  ASSERT_TRUE(ini.LaadTekst("[A]\nb=c\n"));
  // One byte over kMaxGrootte is refused.
  std::string groot(static_cast<size_t>(TIniBestand::kMaxGrootte) + 1, 'a');
  EXPECT_FALSE(ini.LaadTekst(groot));
  EXPECT_TRUE(ini.ReadSections().empty());

  test::TijdelijkeMap map;
  map.Schrijf("groot.kvi", groot);
  EXPECT_FALSE(ini.LaadBestand(map.In("groot.kvi")));
  // A missing file also fails and leaves the contents empty.
  EXPECT_FALSE(ini.LaadBestand(map.In("weg.kvi")));
  EXPECT_TRUE(ini.ReadSections().empty());
}
