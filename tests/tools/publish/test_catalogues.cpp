// The publisher's catalogue builder, message catalogue and info file, on small fixtures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "core/svc_utilities.h"
#include "model/kvi_bestand.h"
#include "publish/catalogues.h"
#include "publish/info.h"
#include "publish/messages.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::publish;

namespace {

// Each test gets a fresh temporary folder holding three small CSV lists and three stations. Maak
// builds the four catalogues from them into fCat.
class CatalogusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the array must be writable; afterwards sjabloon
    // names the folder it created.
    char sjabloon[] = "/tmp/kelvaro_catalogi_XXXXXX";
    ASSERT_NE(mkdtemp(sjabloon), nullptr);
    fMap = sjabloon;
    // Only Borkum is German. AltRef is LAT against NAP in cm, and it is used when a LAT depth is
    // converted.
    fStations = {Station("EEMSHVN", "Eemshaven", 53.45, 6.83, -200), Station("LAUWOG", "Lauwersoog", 53.41, 6.20, -179),
                 Station("DE__101P", "Borkum", 53.56, 6.75, -184, "DE")};
    // NOORD refers to ZOUTK, which refers to station LAUWOG, a chain of two steps. The comment
    // line and the header are not counted as locations.
    Schrijf("sublocaties.csv",
            "# comment\n"
            "ID;Naam;Lat;Lon;Area;Reflocatie;Afleiding;HW later;LW later;Waarschuwing\n"
            "ZOUTK;Zoutkamp;53.33;6.30;NL;LAUWOG;TijdSchuif;30;40;Let op\n"
            "NOORD;Noord;53.40;6.50;NL;ZOUTK;Van HwLW;;;\n");
    // GEUL hangs at the end of that chain. RAND is sounded against LAT at the German station.
    Schrijf("ondieptes.csv",
            "ID;Naam;Lat;Lon;Reflocatie;Diepte;Diepte t.o.v.;Prefix;Toelichting\n"
            "GEUL;Geul;53.42;6.40;NOORD;150;NAP;1;\n"
            "RAND;Randzel;53.58;6.82;DE__101P;700;LAT;0;Fahrwasser.\n");
    Schrijf("bruggen.csv", "ID;Naam;Lat;Lon;Reflocatie;Brughoogte;Ref niveau brug\nBRUG;Brug;53.3;6.9;EEMSHVN;730;NAP\n");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(fMap, ec);
  }
  static TStationRecord Station(const char* id, const char* naam, double lat, double lon, int altRef,
                                const char* land = "NL") {
    TStationRecord s;
    s.ID = id, s.Naam = naam, s.Lat = lat, s.Lon = lon, s.AltRef = altRef, s.Land = land, s.Actuals = true;
    return s;
  }
  void Schrijf(const std::string& naam, const std::string& tekst) { std::ofstream(fMap / naam) << tekst; }
  // Replaces the first occurrence of van with naar in a fixture file. The assert fails if van is
  // missing, so a mistyped case cannot pass silently.
  void Vervang(const std::string& naam, const std::string& van, const std::string& naar) {
    std::string t;
    ASSERT_TRUE(LeesBestand(fMap / naam, t));
    const auto i = t.find(van);
    ASSERT_NE(i, std::string::npos) << van;
    t.replace(i, van.size(), naar);
    Schrijf(naam, t);
  }
  bool Maak(std::string& fout) { return MaakCatalogi(fStations, fMap, fCat, &fout); }

  fs::path fMap;
  std::vector<TStationRecord> fStations;
  TCatalogi fCat;
};

std::string Waarde(const TKviBestand& k, const char* sectie, const char* sleutel) {
  return k.LeesString(sectie, sleutel, "<none>");
}

}  // namespace

TEST_F(CatalogusFixture, BuildsAllFourWithHeaderFirstAndDemoLabel) {
  std::string fout;
  ASSERT_TRUE(Maak(fout)) << fout;
  for (const auto& [tekst, type] : {std::pair{&fCat.Stations, "Stations"}, {&fCat.Sublocaties, "Sublocaties"},
                                    {&fCat.Ondieptes, "Ondieptes"}, {&fCat.Bruggen, "Bruggen"}}) {
    // The program's download check wants "[ID]" as the very first line.
    EXPECT_EQ(tekst->rfind("[ID]\n", 0), 0u) << type;
    TKviBestand k;
    k.LeesTekst(*tekst);
    EXPECT_EQ(Waarde(k, "ID", "FileType"), type);
    EXPECT_NE(Waarde(k, "ID", "Demo").find("not for navigation"), std::string::npos);
  }
  TKviBestand st;
  st.LeesTekst(fCat.Stations);
  EXPECT_EQ(Waarde(st, "EEMSHVN", "AltRef"), "-200");
  EXPECT_EQ(Waarde(st, "EEMSHVN", "AltRefNaam"), "LAT");
  EXPECT_EQ(Waarde(st, "EEMSHVN", "Actuals"), "JA");
  EXPECT_EQ(Waarde(st, "DE__101P", "Area"), "DE");
  // Only the two data lines of sublocaties.csv count.
  EXPECT_EQ(fCat.AantalStations, 3u);
  EXPECT_EQ(fCat.AantalSublocaties, 2u);
}

TEST_F(CatalogusFixture, ShallowDepthAgainstLatIsConvertedToNapAndKeptInTheNote) {
  std::string fout;
  ASSERT_TRUE(Maak(fout)) << fout;
  TKviBestand k;
  k.LeesTekst(fCat.Ondieptes);
  // 700 cm below LAT, LAT at -184 cm NAP: 884 cm below NAP.
  EXPECT_EQ(Waarde(k, "RAND", "Diepte"), "884");
  EXPECT_EQ(Waarde(k, "RAND", "Ref niveau diepte"), "NAP");
  // The original LAT sounding is added to the note, here in German.
  EXPECT_EQ(Waarde(k, "RAND", "Toelichting"), "Fahrwasser. Gelotet 700 cm unter LAT.");
  EXPECT_EQ(Waarde(k, "RAND", "Area"), "DE");
  EXPECT_EQ(Waarde(k, "RAND", "Prefix"), "<none>");  // 0 is the default: not written
  EXPECT_EQ(Waarde(k, "GEUL", "Diepte"), "150");
  EXPECT_EQ(Waarde(k, "GEUL", "Prefix"), "1");
  EXPECT_EQ(Waarde(k, "GEUL", "Area"), "NL");  // the area of the chain's station
  // The input column "Diepte t.o.v." is not written; the reference appears only as "Ref niveau
  // diepte".
  EXPECT_EQ(Waarde(k, "GEUL", "Diepte t.o.v."), "<none>");
}

// Each case breaks one field of a valid list. Building must then fail with a message that contains
// the given fragment.
TEST_F(CatalogusFixture, RefusesBrokenLists) {
  struct Geval {
    const char* bestand;
    const char* van;
    const char* naar;
    const char* melding;
  };
  const Geval gevallen[] = {
      {"sublocaties.csv", "NOORD;Noord;53.40;6.50;NL;ZOUTK", "NOORD;Noord;53.40;6.50;NL;NOORD", "loop"},
      {"sublocaties.csv", ";ZOUTK;Van HwLW", ";ONBEKEND;Van HwLW", "unknown reference ONBEKEND"},
      {"sublocaties.csv", "Van HwLW", "Van Hwlw2", "unknown Afleiding"},
      {"sublocaties.csv", "ZOUTK;Zoutkamp", "zoutk;Zoutkamp", "bad ID"},
      {"sublocaties.csv", "53.33;6.30", "58.33;6.30", "outside the service area"},
      {"sublocaties.csv", "30;40;Let op", "30;40;Let op;extra", "fields, expected"},
      {"sublocaties.csv", "TijdSchuif;30;", "TijdSchuif;dertig;", "not a whole number"},
      {"ondieptes.csv", "GEUL;Geul", "BRUG;Geul", "used twice"},
      {"ondieptes.csv", "RAND;Randzel", "RAND;Zoutkamp", "name 'Zoutkamp' used twice"},
      {"ondieptes.csv", "700;LAT", "700;MSL", "NAP or LAT"},
      {"bruggen.csv", "730;NAP", "730;LAT", "against NAP"},
  };
  for (const auto& g : gevallen) {
    // Vervang edits the files in place, so each case starts again from a new fixture folder after
    // the old one is removed.
    TearDown();  // fresh lists for every case
    SetUp();
    Vervang(g.bestand, g.van, g.naar);
    std::string fout;
    EXPECT_FALSE(Maak(fout)) << g.naar;
    EXPECT_NE(fout.find(g.melding), std::string::npos) << fout;
  }
}

// Dropping EEMSHVN from the station set must fail the build, and the message must name it.
TEST_F(CatalogusFixture, RequiresTheFallbackStations) {
  fStations.erase(fStations.begin());  // no EEMSHVN
  std::string fout;
  EXPECT_FALSE(Maak(fout));
  EXPECT_NE(fout.find("EEMSHVN"), std::string::npos);
}

TEST(SpringNaMaan, FollowsThePhaseDifferenceOfS2AndM2) {
  TStationRecord s;
  // With no constituents, SpringNaMaan gives a default of 2.5 days.
  EXPECT_DOUBLE_EQ(SpringNaMaan(s), 2.5);
  s.Componenten = {{"M2", 100, 283.86}, {"S2", 30, 350.81}};
  // 66.95 degrees at 1.0159 degrees per hour: 65.9 hours.
  EXPECT_NEAR(SpringNaMaan(s), 2.746, 0.01);
  s.Componenten = {{"M2", 100, 10}, {"S2", 30, 0}};  // S2 before M2: spring tide before the moon phase
  // A phase difference of -10 degrees gives a negative lag: -10 / 1.0159 hours, divided by 24 into
  // days.
  EXPECT_NEAR(SpringNaMaan(s), -10 / 1.0159 / 24, 0.01);
}

TEST(Meldingen, EveryTextHasThreeLanguagesAndOnlyKnownMarks) {
  std::set<std::pair<int, int>> gezien;
  // procent finds a "%" that is not followed by 0, s or S. plaats counts the %s and %S marks that
  // take text.
  const std::regex procent("%(?![0sS])"), plaats("%[sS]");
  for (const auto& m : MeldingenCatalogus()) {
    // insert returns false for a (Groep, Code) pair already seen.
    EXPECT_TRUE(gezien.insert({m.Groep, m.Code}).second) << m.Groep << "/" << m.Code << " twice";
    for (const char* t : {m.NL, m.EN, m.DE}) {
      ASSERT_NE(t, nullptr);
      EXPECT_STRNE(t, "") << m.Groep << "/" << m.Code;
      const std::string s = t;
      // A stray "%" would be taken as a format mark by the program.
      EXPECT_FALSE(std::regex_search(s, procent)) << s;
      // A text may not hold any line break.
      EXPECT_EQ(s.find_first_of("\r\n"), std::string::npos) << s;
      // At most three texts can be filled in.
      EXPECT_LE(std::distance(std::sregex_iterator(s.begin(), s.end(), plaats), std::sregex_iterator()), 3);
    }
  }
}

TEST(Meldingen, EveryMessageTheProgramNamesIsPublished) {
  std::set<std::pair<int, int>> gepubliceerd;
  for (const auto& m : MeldingenCatalogus()) gepubliceerd.insert({m.Groep, m.Code});
  // Every message constant the program uses must have a catalogue entry with the same group and
  // code.
  for (TMelding m : {melding::Tekst, melding::OnjuistFormaat, melding::WissenBevestigen, melding::Gewist,
                     melding::NieuweVersie, melding::GeenVerbinding, melding::ServerFout, melding::AllesBijgewerkt,
                     melding::ServerBericht, melding::BestandOntbreekt, melding::BestandNietTeOpenen,
                     melding::BestandNietInOrde, melding::BestandBeschadigd, melding::OnbekendeVersie,
                     melding::VerkeerdSoortBestand, melding::DataMapOntbreekt, melding::AfgeleideLocatie,
                     melding::AfgeleidVan, melding::ActueleNietVerwerkt, melding::LetOpBij, melding::DemoGegevens,
                     melding::WeerWordtOpgehaald, melding::KaartWordtOpgehaald, melding::AndereKaartBinnen})
    EXPECT_TRUE(gepubliceerd.count({m.Groep, m.Code})) << m.Groep << "/" << m.Code;
}

TEST(InfoBestand, IsLongEnoughAndNamesEveryFileDate) {
  TInfoGegevens info;
  info.BaseUrl = "https://example.org/kelvaro";
  // Only map.png gets a date; any other listed file gets an empty value.
  const std::string s = MaakInfoBestand(info, {{"map.png", 1700000000}});
  EXPECT_GE(s.size(), 800u);  // the program refuses shorter info files
  EXPECT_EQ(s.rfind("[ID]\nFileType=kelvaro_info\nVersion=3.1\n", 0), 0u);
  EXPECT_NE(s.find("Data=https://example.org/kelvaro/data/\n"), std::string::npos);
  // Every name from InfoBestandsNamen must appear as a key at the start of a line.
  for (const auto& naam : InfoBestandsNamen()) EXPECT_NE(s.find("\n" + naam + "="), std::string::npos) << naam;
  EXPECT_NE(s.find("\nKelvaro.kms=\n"), std::string::npos);  // unknown date: empty value
}

TEST(InfoBestand, ServerDatesAreLocalTime) {
  // setenv changes TZ for the rest of the test process. ServerDatumTekst formats a Unix time in
  // local time as DD-MM-YYYY HH:MM:SS.
  setenv("TZ", "Europe/Amsterdam", 1);
  tzset();
  EXPECT_EQ(ServerDatumTekst(1782900000), "01-07-2026 12:00:00");  // 10:00 UTC, summer time
  EXPECT_EQ(ServerDatumTekst(1767261600), "01-01-2026 11:00:00");  // 10:00 UTC, winter time
}

TEST(SchrijfBestand, KeepsTheDateOfUnchangedContentAndReplacesChangedContent) {
  char sjabloon[] = "/tmp/kelvaro_schrijf_XXXXXX";
  ASSERT_NE(mkdtemp(sjabloon), nullptr);
  // "sub" does not exist yet, so SchrijfBestand must create the parent folder.
  const fs::path pad = fs::path(sjabloon) / "sub" / "Bruggen.kvi";
  // The third argument is the modification time to set, in Unix seconds.
  ASSERT_TRUE(SchrijfBestand(pad, "[ID]\nFileType=Bruggen\n", 1700000000));
  EXPECT_EQ(BestandsTijd(pad), 1700000000);
  // Same content, later publication: the server date stays, so the program fetches nothing.
  ASSERT_TRUE(SchrijfBestand(pad, "[ID]\nFileType=Bruggen\n", 1700003600));
  EXPECT_EQ(BestandsTijd(pad), 1700000000);
  // Changed content is replaced, and the file is dated with the new time.
  ASSERT_TRUE(SchrijfBestand(pad, "[ID]\nFileType=Bruggen\n\n[B]\n", 1700007200));
  EXPECT_EQ(BestandsTijd(pad), 1700007200);
  std::string inhoud;
  ASSERT_TRUE(LeesBestand(pad, inhoud));
  EXPECT_EQ(inhoud, "[ID]\nFileType=Bruggen\n\n[B]\n");
  // Only the file itself is left: no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(pad.parent_path()), fs::directory_iterator()), 1);
  // A folder where the file should go is an error, not a crash.
  fs::create_directories(fs::path(sjabloon) / "map.png");
  EXPECT_FALSE(SchrijfBestand(fs::path(sjabloon) / "map.png", "x", 1700000000));
  std::error_code ec;
  fs::remove_all(sjabloon, ec);
}

TEST(PngAfmetingen, ReadsTheHeaderAndRefusesOtherBytes) {
  int b = 0, h = 0;
  // The eight-byte signature comes first, then the IHDR length and type, then width and height as
  // 32-bit big-endian values. The length is passed because the literal holds zero bytes.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x0e\x10\0\0\x0e\x1a", 24);
  ASSERT_TRUE(PngAfmetingen(png, b, h));
  EXPECT_EQ(b, 3600);
  EXPECT_EQ(h, 3610);
  EXPECT_FALSE(PngAfmetingen("GIF89a and more bytes than that", b, h));
  // Twenty bytes stop before the width, so the header is too short to read.
  EXPECT_FALSE(PngAfmetingen(png.substr(0, 20), b, h));
}
