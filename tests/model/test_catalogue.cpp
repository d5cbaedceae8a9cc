// Catalogues of stations, derived locations, shallows and bridges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_Station.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

// A fresh data directory with a message catalogue whose texts name group and code, and a
// recording message dialog.
class Catalogus : public ::testing::Test {
 protected:
  // Sets up the environment before each test, in this order: a unique temporary data directory,
  // then the recording dialog, the outcome receiver, a console UI thread and language index 0, and
  // finally the message catalogue. The catalogue's texts are "m<group>/<code> %s", so each test
  // can see from a shown text which message it was and what argument it carried. All of this has
  // to be in place before a catalogue object is constructed, because the constructors tested below
  // already load their files and report problems.
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array and
    // not a string literal.
    char sjabloon[] = "/tmp/kelvaro_catalogus_XXXXXX";
    fMap = ::mkdtemp(sjabloon);
    ZetDataDirectory(fMap);
    fDialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(fDialoog);
    ZetUitkomstOntvanger(ToonUitkomst);
    Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
    ZetHuidigeTaalIndex(0);
    // Group 2 code 0 is the missing-file message, group 2 code 2 the unusable-file warning, and
    // group 0 code 3 the not-UTF-8 notice, as the tests below expect.
    Schrijf("Kelvaro.kms",
            "[MsgGroup=0-NL]\n3=m0/3 %s\n[MsgGroup=2-NL]\n0=m2/0 %s\n2=m2/2 %s\n");
  }
  // Unregisters what SetUp registered, so the next test does not start with this test's dialog or
  // receiver. Then it deletes the folder and everything the test wrote into it.
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    Platform::SetUiThread(nullptr);
    ZetDataDirectory("");
    fs::remove_all(fMap);
  }
  void Schrijf(const std::string& naam, const std::string& inhoud) {
    // Binary mode keeps "\n" exactly as written. The unnamed stream is closed at the end of the
    // statement, so the file is complete before the next line reads it.
    std::ofstream(fMap + "/" + naam, std::ios::binary) << inhoud;
  }
  std::vector<std::string> Meldingen() const {
    std::vector<std::string> uit;
    for (const auto& m : fDialoog->Meldingen()) uit.push_back(m.tekst);
    return uit;
  }
  std::string fMap;
  std::shared_ptr<TRecordingMessageDialog> fDialoog;
};

// EEMSHVN has a decimal comma in Lat and a Toelichting containing "//". LAUWOG has Prefix=1 and
// Springtij-later=3,25. CUXHVN is in area DE and has an unreadable Springtij-later.
const char* kStations =
    "[ID]\nFileType=stations\n"
    "[EEMSHVN]\nNaam=Eemshaven\nLat=53,45\nLon=6.833\nArea=NL\nAltRef=-250\nAltRefNaam=LAT\n"
    "Actuals=ja\nDatum=2026\nBron=RWS\nToelichting=Een // twee\n"
    "[LAUWOG]\nNaam=Lauwersoog\nLat=53.4117\nLon=6.2\nArea=NL\nSpringtij-later=3,25\nPrefix=1\n"
    "[CUXHVN]\nNaam=Cuxhaven\nLat=53.8678\nLon=8.7175\nArea=DE\nSpringtij-later=geen getal\n";

// The "[]" section has an empty name. SCHIERMNOG uses the hwlw derivation with all nine
// differences. DELFZL is a TijdSchuif with only one HW and one LW difference.
const char* kSublocaties =
    "[ID]\nFileType=Sublocaties\n"
    "[SCHIERMNOG]\nNaam=Schiermonnikoog\nLat=53.47\nLon=6.2\nReflocatie=LAUWOG\nAfleiding=van hwlw\n"
    "HW later 2-14=10\nHW later 8-20=15\nLW later 2-14=-5\nLW later 8-20=-7\nHW spring hoger=4\n"
    "HW doodtij hoger=3\nLW spring hoger=-2\nLW doodtij hoger=-1\nTij later=9\nWaarschuwing=Let op\n"
    "[]\nNaam=Leeg\n"
    "[DELFZL]\nNaam=Delfzijl\nLat=53.33\nLon=6.93\nReflocatie=EEMSHVN\nAfleiding=TijdSchuif\nHW later=20\nLW later=25\n";

// KIMSTERGAT refers to a sublocation rather than a station. PAESENS names a derivation kind that
// does not exist.
const char* kOndieptes =
    "[ID]\nFileType=Ondieptes\n"
    "[KIMSTERGAT]\nNaam=Kimstergat\nLat=53.40\nLon=5.80\nReflocatie=SCHIERMNOG\nDiepte=-120\n"
    "Ref niveau diepte=LAT\n"
    "[PAESENS]\nNaam=Paesens\nLat=53.41\nLon=6.0\nReflocatie=LAUWOG\nAfleiding=Onbekend\n";

// The [ID] header section is not an entry, so the station catalogue has exactly its three
// stations, in file order. CUXHVN's Area=DE sets GermanAreaPresent.
TEST_F(Catalogus, LoadsEntriesInFileOrderAndSkipsHeaderAndEmptySections) {
  Schrijf("Stations.kvi", kStations);
  Schrijf("Sublocaties.kvi", kSublocaties);
  TStation st;
  ASSERT_EQ(st.ObjectenInfo().size(), 3u);
  EXPECT_EQ(st.ObjectenInfo()[0].ID, "EEMSHVN");
  EXPECT_EQ(st.ObjectenInfo()[2].ID, "CUXHVN");
  const TObjectInfo& l = st.ObjectenInfo()[1];
  EXPECT_EQ(l.Naam, "Lauwersoog");
  EXPECT_TRUE(l.Prefixed);
  EXPECT_FLOAT_EQ(l.Position.PosLat, 53.4117f);
  EXPECT_EQ(l.ObjectType, otStation);
  // "53,45" is read as 53.45.
  EXPECT_FLOAT_EQ(st.ObjectenInfo()[0].Position.PosLat, 53.45f);  // decimal comma
  EXPECT_TRUE(GermanAreaPresent.load());
  EXPECT_TRUE(Meldingen().empty());
  EXPECT_DOUBLE_EQ(st.FileDate(), BestandsDatum(fMap + "/Stations.kvi"));
  EXPECT_GT(st.FileDate(), 0);

  // An entry without an Area key gets "--".
  TKelvaroObject sub(otSublocatie);
  ASSERT_EQ(sub.ObjectenInfo().size(), 2u);  // "[]" is no entry
  EXPECT_EQ(sub.ObjectenInfo()[0].RefId, "LAUWOG");
  EXPECT_EQ(sub.ObjectenInfo()[0].Area, "--");

  Schrijf("Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
  TKelvaroObject brug(otBrug);
  EXPECT_TRUE(brug.ObjectenInfo().empty());
}

TEST_F(Catalogus, SelectingAnEntryReadsItsRecord) {
  Schrijf("Stations.kvi", kStations);
  Schrijf("Sublocaties.kvi", kSublocaties);
  TStation st;
  st.SetID("EEMSHVN");
  EXPECT_EQ(st.Naam(), "Eemshaven");
  EXPECT_EQ(st.LatNapVerschil(), -250);
  EXPECT_EQ(st.AltRefNaam(), "LAT");
  EXPECT_EQ(st.Toelichting(), "Een // twee");
  EXPECT_EQ(st.Datum(), "2026");
  EXPECT_EQ(st.Bron(), "RWS");
  EXPECT_TRUE(st.ActualsAvailable());
  // Without a Springtij-later key the value is 2.5, while an unreadable value gives 0.0 (see
  // CUXHVN below).
  EXPECT_DOUBLE_EQ(st.SpringNaMaan(), 2.5);  // missing
  EXPECT_EQ(st.DiepteLoding(), kNietOpgegeven);
  EXPECT_EQ(st.DiepteLodingRef(), "NAP");
  // 0.45 degrees × 60 = 27.000 minutes.
  EXPECT_EQ(st.PosLatS(), "53\xC2\xB0 27.000 N");
  st.SetID("lauwog");  // sections are found without regard to case
  EXPECT_EQ(st.Naam(), "Lauwersoog");
  EXPECT_DOUBLE_EQ(st.SpringNaMaan(), 3.25);
  EXPECT_FALSE(st.ActualsAvailable());
  st.SetID("CUXHVN");
  EXPECT_DOUBLE_EQ(st.SpringNaMaan(), 0.0);  // unreadable decimal
  // The unknown ID is kept as the selection, but every field falls back to its default.
  st.SetID("ONBEKEND");  // not in the file: every value takes its default
  EXPECT_EQ(st.ID(), "ONBEKEND");
  EXPECT_EQ(st.Naam(), "");
  EXPECT_EQ(st.Area(), "--");
  EXPECT_EQ(st.AltRefNapVerschil(), kNietOpgegeven);
  EXPECT_FLOAT_EQ(st.PosLat(), 0.0f);

  TKelvaroObject sub(otSublocatie);
  sub.SetID("SCHIERMNOG");
  EXPECT_EQ(sub.AfleidingSoort(), asVanHwLw);  // name matched without regard to case
  EXPECT_EQ(sub.LaterHW2(), 10);
  EXPECT_EQ(sub.LaterHW8(), 15);
  EXPECT_EQ(sub.LaterLW2(), -5);
  EXPECT_EQ(sub.LaterLW8(), -7);
  EXPECT_EQ(sub.HogerHWs(), 4);
  EXPECT_EQ(sub.HogerHWn(), 3);
  EXPECT_EQ(sub.HogerLWs(), -2);
  EXPECT_EQ(sub.HogerLWn(), -1);
  EXPECT_EQ(sub.TijLater(), 9);
  EXPECT_EQ(sub.RefLocatieID(), "LAUWOG");
  EXPECT_EQ(sub.Waarschuwing(), "Let op");
  // SetNaam selects by name. For a TijdSchuif entry the single "HW later" fills both HW
  // differences (20) and "LW later" fills both LW differences (25).
  sub.SetNaam("Delfzijl");
  EXPECT_EQ(sub.ID(), "DELFZL");
  EXPECT_EQ(sub.AfleidingSoort(), asTijdSchuif);
  EXPECT_EQ(sub.LaterHW2(), 20);
  EXPECT_EQ(sub.LaterHW8(), 20);
  EXPECT_EQ(sub.LaterLW2(), 25);
  EXPECT_EQ(sub.LaterLW8(), 25);
  EXPECT_EQ(sub.HogerHWs(), 0);
  EXPECT_EQ(sub.TijLater(), 0);
}

// An entry without derivation must not inherit the differences of the entry selected before.
TEST_F(Catalogus, EntryWithoutDerivationHasNoDifferences) {
  // A has every difference set. B has no Afleiding key, and C names an unknown kind. Both must end
  // up as asGeenAfleiding.
  Schrijf("Ondieptes.kvi",
          "[ID]\nFileType=Ondieptes\n"
          "[A]\nNaam=A\nAfleiding=Van niveaus\nHW later 2-14=30\nHW later 8-20=31\nLW later 2-14=32\n"
          "LW later 8-20=33\nHW spring hoger=5\nHW doodtij hoger=6\nLW spring hoger=7\nLW doodtij hoger=8\n"
          "Tij later=12\nArea=XX\n"
          "[B]\nNaam=B\nDiepte=-80\n"
          "[C]\nNaam=C\nAfleiding=Iets anders\n");
  TKelvaroObject o(otOndiepte);
  // A is selected again before each of the two entries, so the previous selection always has
  // non-zero differences that must not carry over.
  for (const char* zonder : {"B", "C"}) {
    o.SetID("A");
    ASSERT_EQ(o.LaterHW2(), 30);
    o.SetID(zonder);
    EXPECT_EQ(o.AfleidingSoort(), asGeenAfleiding) << zonder;
    for (int32_t v : {o.LaterHW2(), o.LaterHW8(), o.LaterLW2(), o.LaterLW8(), o.HogerHWs(), o.HogerHWn(),
                      o.HogerLWs(), o.HogerLWn(), o.TijLater()})
      EXPECT_EQ(v, 0) << zonder;
    EXPECT_EQ(o.Area(), "--") << zonder;
  }
  // The loop ends with C selected, which has no Diepte. Selecting B gives its -80.
  EXPECT_EQ(o.DiepteLoding(), kNietOpgegeven);
  o.SetID("B");
  EXPECT_EQ(o.DiepteLoding(), -80);
}

TEST_F(Catalogus, LookupsByNameAndId) {
  Schrijf("Bruggen.kvi",
          "[ID]\nFileType=Bruggen\n[B1]\nNaam=Brug\nBrughoogte=1250\n[B2]\nNaam=brug\n[B3]\nNaam=Brug\n");
  TKelvaroObject b(otBrug);
  // Names are matched exactly. With two entries named "Brug", the later one, B3, wins.
  EXPECT_EQ(b.GetObjectID("Brug"), "B3");  // the last of equal names
  EXPECT_EQ(b.GetObjectID("brug"), "B2");  // case matters
  EXPECT_EQ(b.GetObjectID("BRUG"), "");
  // IDs are matched without regard to case, so "b1" finds B1.
  EXPECT_EQ(b.GetObjectNaam("b1"), "Brug");
  EXPECT_TRUE(b.IdExists("B2"));
  EXPECT_FALSE(b.IdExists("B4"));
  EXPECT_TRUE(b.Exists("brug"));
  EXPECT_FALSE(b.Exists(""));
  b.SetID("B1");
  EXPECT_EQ(b.BrugHoogte(), 1250);
  // Without a reference key the bridge height refers to NAP.
  EXPECT_EQ(b.BrugHoogteRef(), "NAP");
}

TEST_F(Catalogus, NumbersFallBackToTheirDefaults) {
  Schrijf("Ondieptes.kvi",
          "[ID]\nFileType=Ondieptes\n"
          "[P]\nLat=53.5\nLon=abc\nDiepte=12.5\nAltRef=99999999999\nPrefix=ja\nReferentiePeil=+3\n"
          "[Q]\nLat=53,5\nLon=1e400\nDiepte= -7 \nArea=\n");
  TKelvaroObject o(otOndiepte);
  o.SetID("P");
  // For P: "abc" gives 0. "12.5" is not an integer, and 99999999999 does not fit in 32 bits, so
  // both count as not given. "+3" reads as 3, and "ja" does not set Prefixed.
  EXPECT_FLOAT_EQ(o.PosLat(), 53.5f);
  EXPECT_FLOAT_EQ(o.PosLon(), 0.0f);
  EXPECT_EQ(o.DiepteLoding(), kNietOpgegeven);
  EXPECT_EQ(o.AltRefNapVerschil(), kNietOpgegeven);
  EXPECT_EQ(o.ReferentiePeil(), 3);
  EXPECT_FALSE(o.ObjectenInfo()[0].Prefixed);
  o.SetID("Q");
  // For Q: "53,5" uses the decimal comma, and 1e400 overflows to the default 0. The spaces around
  // " -7 " are trimmed.
  EXPECT_FLOAT_EQ(o.PosLat(), 53.5f);
  EXPECT_FLOAT_EQ(o.PosLon(), 0.0f);
  EXPECT_EQ(o.DiepteLoding(), -7);
  EXPECT_EQ(o.Area(), "");  // given but empty: not the default
  EXPECT_EQ(o.ObjectenInfo()[1].Area, "");
}

TEST(Positie, DegreesAndMinutesTexts) {
  // 0.4567 × 60 = 27.402 minutes. The sign is dropped (-4.5 → 4° 30.000). 53.9999999 rounds up to
  // 60.000 minutes, which carries into the next degree.
  EXPECT_EQ(GradenMinuten(53.4567f), "53\xC2\xB0 27.402");
  EXPECT_EQ(GradenMinuten(-4.5), "4\xC2\xB0 30.000");
  EXPECT_EQ(GradenMinuten(0.0), "0\xC2\xB0 0.000");
  EXPECT_EQ(GradenMinuten(53.9999999), "54\xC2\xB0 0.000");  // no "60.000" minutes
  // Kind names are matched without regard to case, but a trailing space prevents a match.
  EXPECT_EQ(AfleidingUitNaam("VAN NIVEAUS"), asVanNiveaus);
  EXPECT_EQ(AfleidingUitNaam("Van HwLW "), asGeenAfleiding);
  EXPECT_EQ(AfleidingNaam(asVanHwLw), "Van HwLW");
}

TEST_F(Catalogus, DistanceFromTheSelectedEntry) {
  Schrijf("Stations.kvi", "[ID]\nFileType=Stations\n[X]\nLat=53.0\nLon=5.0\n");
  TStation st;
  st.SetID("X");
  // Distances are whole metres. One minute of latitude is one nautical mile, 1852 m.
  EXPECT_EQ(st.DistanceTo(TLatLon{53.0f, 5.0f}), 0);
  EXPECT_EQ(st.DistanceTo(TLatLon{53.0f + 1.0f / 60.0f, 5.0f}), 1852);
  st.SetPosition(TLatLon{-53.4567f, -5.5f});
  EXPECT_EQ(st.PosLatS(), "53\xC2\xB0 27.402 N");
  EXPECT_EQ(st.PosLonS(), "5\xC2\xB0 30.000 E");
}

// One list is filled from three catalogues: 3 stations + 2 sublocations (the "[]" section is no
// entry) + 2 shallows = 7. It is kept in ascending distance order.
TEST_F(Catalogus, MergedDistanceListPutsTheNearestOfAnyKindFirst) {
  Schrijf("Stations.kvi", kStations);
  Schrijf("Sublocaties.kvi", kSublocaties);
  Schrijf("Ondieptes.kvi", kOndieptes);
  TStation st;
  TKelvaroObject sub(otSublocatie), ond(otOndiepte);
  TObjectLijst lijst;
  const TLatLon bij{53.40f, 5.81f};  // next to Kimstergat
  st.ObjectLijstOpAfstand(bij, lijst);
  sub.ObjectLijstOpAfstand(bij, lijst);
  ond.ObjectLijstOpAfstand(bij, lijst);
  ASSERT_EQ(lijst.size(), 7u);
  EXPECT_EQ(lijst[0].ID, "KIMSTERGAT");
  EXPECT_EQ(lijst[0].ObjectType, otOndiepte);
  EXPECT_EQ(lijst[0].RefId, "");  // not copied
  for (size_t i = 1; i < lijst.size(); ++i) EXPECT_LE(lijst[i - 1].Afstand, lijst[i].Afstand);

  // Of equal distances the entry inserted later stands first.
  TObjectLijst twee;
  // Adding the same three stations twice gives each one twice. With equal distances the copy added
  // later comes first, so the first two items are the nearest station.
  st.ObjectLijstOpAfstand(bij, twee);
  st.ObjectLijstOpAfstand(bij, twee);
  ASSERT_EQ(twee.size(), 6u);
  EXPECT_EQ(twee[0].ID, twee[1].ID);

  // The alphabetical merge gives 2 sublocations + 3 stations in name order, and the items carry
  // distance 0.
  TObjectLijst abc;
  sub.ObjectLijstAlphabetisch(abc);
  st.ObjectLijstAlphabetisch(abc);
  std::vector<std::string> namen;
  for (const auto& o : abc) namen.push_back(o.Naam);
  EXPECT_EQ(namen, (std::vector<std::string>{"Cuxhaven", "Delfzijl", "Eemshaven", "Lauwersoog", "Schiermonnikoog"}));
  EXPECT_EQ(abc[0].Afstand, 0);
}

// UTF-8 (valid) to UTF-16 code units.
std::u16string NaarUtf16(const std::string& s) {
  // The input must be valid UTF-8: a sequence cut short at the end would be read past the string's
  // end.
  std::u16string uit;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes announced by the lead byte. For example, 0xC3 gives 1
    // and 0xF0 gives 3.
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for n=1, 0x0F for n=2, 0x07 for n=3.
    // For C3 A9: 0x03, then (0x03 << 6) | 0x29 = 0xE9 (é).
    uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(n) + 1;
    // Code points above the BMP become a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D gives
    // 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
    if (cp >= 0x10000) {
      uit.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      uit.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      uit.push_back(static_cast<char16_t>(cp));
    }
  }
  return uit;
}

// The straightforward form of the list operations: insert one by one before the first
// item that is >= the new one.
template <class Groter>
void InvoegenEenVoorEen(TObjectLijst& lijst, const std::vector<TObjectInfo>& nieuw, Groter groterOfGelijk) {
  // Each new item goes before the first existing item that is not smaller. So among equal keys the
  // newest item stands first, and the existing items keep their own order even when they are
  // unsorted.
  for (const TObjectInfo& x : nieuw) {
    size_t j = 0;
    while (j < lijst.size() && !groterOfGelijk(lijst[j], x)) ++j;
    lijst.insert(lijst.begin() + static_cast<std::ptrdiff_t>(j), x);
  }
}

// The fixed seed makes every round reproducible. The IDs "tag:index" are unique, so comparing IDs
// position by position checks the whole order.
TEST(ObjectLijst, MergeGivesTheOrderOfInsertingOneByOne) {
  std::mt19937 rnd(12345);
  // The letters include case pairs, é, U+FF5E, a character outside the BMP and the empty string.
  // This way UTF-16 order and code point order disagree in some pairs.
  const std::vector<std::string> letters = {"a", "B", "b", "\xC3\xA9", "Z", "\xEF\xBD\x9E", "\xF0\x9F\x98\x80", ""};
  for (int ronde = 0; ronde < 400; ++ronde) {
    auto maak = [&](int n, int tag) {
      std::vector<TObjectInfo> v;
      for (int i = 0; i < n; ++i) {
        TObjectInfo o;
        // In every third round distances only range over 0–4, which forces many ties.
        o.Afstand = static_cast<int32_t>(rnd() % (ronde % 3 == 0 ? 5 : 1000));  // many ties in some rounds
        o.Naam = letters[rnd() % letters.size()] + letters[rnd() % letters.size()];
        o.ID = std::to_string(tag) + ":" + std::to_string(i);
        v.push_back(o);
      }
      return v;
    };
    // The existing list: empty, sorted (as the operations leave it) or in any order.
    TObjectLijst basis = maak(static_cast<int>(rnd() % 30), 0);
    // Round kinds 1 and 2 give an empty base list and a base sorted by distance. The other rounds
    // keep the base in random order.
    if (ronde % 4 == 1) basis.clear();
    if (ronde % 4 == 2)
      std::stable_sort(basis.begin(), basis.end(), [](auto& a, auto& b) { return a.Afstand < b.Afstand; });
    const auto nieuw1 = maak(static_cast<int>(rnd() % 40), 1);
    const auto nieuw2 = maak(static_cast<int>(rnd() % 40), 2);

    // Two merges in a row check that a second merge works on the result of the first.
    TObjectLijst verwacht = basis, snel = basis;
    InvoegenEenVoorEen(verwacht, nieuw1, [](auto& a, auto& b) { return a.Afstand >= b.Afstand; });
    InvoegenEenVoorEen(verwacht, nieuw2, [](auto& a, auto& b) { return a.Afstand >= b.Afstand; });
    VoegInOpAfstand(snel, nieuw1);
    VoegInOpAfstand(snel, nieuw2);
    ASSERT_EQ(snel.size(), verwacht.size());
    for (size_t i = 0; i < snel.size(); ++i) ASSERT_EQ(snel[i].ID, verwacht[i].ID) << "round " << ronde << " at " << i;

    verwacht = basis;
    snel = basis;
    // A u16string compares lexicographically by code units, which is the order VoegInOpNaam must
    // reproduce.
    auto groterNaam = [](auto& a, auto& b) { return NaarUtf16(a.Naam) >= NaarUtf16(b.Naam); };
    InvoegenEenVoorEen(verwacht, nieuw1, groterNaam);
    InvoegenEenVoorEen(verwacht, nieuw2, groterNaam);
    VoegInOpNaam(snel, nieuw1);
    VoegInOpNaam(snel, nieuw2);
    for (size_t i = 0; i < snel.size(); ++i) ASSERT_EQ(snel[i].ID, verwacht[i].ID) << "round " << ronde << " at " << i;
  }
}

TEST(ObjectLijst, NamesCompareByUtf16CodeUnits) {
  // Bytes are compared by value, so "Z" (0x5A) comes before "a", and a prefix sorts before the
  // longer string.
  EXPECT_LT(VergelijkUtf16("Z", "a"), 0);
  EXPECT_LT(VergelijkUtf16("ab", "abc"), 0);
  EXPECT_EQ(VergelijkUtf16("\xC3\xA9", "\xC3\xA9"), 0);
  // U+1F600 is a surrogate pair (0xD83D ...) and sorts before U+FF5E, unlike code point order.
  EXPECT_LT(VergelijkUtf16("\xF0\x9F\x98\x80", "\xEF\xBD\x9E"), 0);
  EXPECT_GT(VergelijkUtf16("\xEF\xBD\x9E", "\xF0\x9F\x98\x80"), 0);
  // U+D7FF lies just below the surrogate range, so it still sorts before 0xD83D.
  EXPECT_LT(VergelijkUtf16("\xED\x9F\xBF", "\xF0\x9F\x98\x80"), 0);  // U+D7FF
}

// IDs become section names and file names: an ID that could reach outside the data
// directory is never used.
TEST_F(Catalogus, UnsafeIdsAreSkippedAndNeverSelected) {
  // Of the eight sections only GOED is kept. Six IDs contain a path or control character, and
  // "goed" repeats GOED without regard to case, which makes 7 skipped. The "../GOED" reference is
  // refused as well.
  Schrijf("Stations.kvi",
          "[ID]\nFileType=Stations\n[../../etc/passwd]\nNaam=Weg\n[a/b]\nNaam=Pad\n[a\\b]\nNaam=Win\n"
          "[C:x]\nNaam=Drive\n[..]\nNaam=Boven\n[tab\x01id]\nNaam=Ctrl\n"
          "[GOED]\nNaam=Goed\nReflocatie=../GOED\n[goed]\nNaam=Dubbel\n");
  TStation st;
  ASSERT_EQ(st.ObjectenInfo().size(), 1u);
  EXPECT_EQ(st.ObjectenInfo()[0].ID, "GOED");
  EXPECT_EQ(st.ObjectenInfo()[0].RefId, "");
  EXPECT_EQ(st.AantalOvergeslagen(), 7);
  EXPECT_FALSE(st.IdExists("a/b"));
  // Selecting an unsafe ID selects nothing, so the ID stays empty.
  st.SetID("../../etc/passwd");
  EXPECT_EQ(st.ID(), "");
  EXPECT_EQ(st.Naam(), "");
  st.SetID("GOED");
  EXPECT_EQ(st.Naam(), "Goed");
  EXPECT_EQ(st.RefLocatieID(), "");
  // "." and non-ASCII UTF-8 are accepted. The empty string, "..", "a/..", a newline and DEL are
  // refused.
  for (const char* id : {"", ".", "..", "a/..", "x\ny", "a\x7F", "A.B", "EEMSHVN", "K\xC3\xA9"})
    EXPECT_EQ(IsVeiligObjectID(id), std::string(id) == "." || std::string(id) == "A.B" ||
                                        std::string(id) == "EEMSHVN" || std::string(id) == "K\xC3\xA9")
        << id;
}

TEST_F(Catalogus, MissingFileIsATerminationMessage) {
  TKelvaroObject o(otBrug);
  // The text carries the full path, and the severity is termination. Without a file there is no
  // file object and the file date is 0.
  EXPECT_EQ(Meldingen(), std::vector<std::string>{"m2/0 " + fMap + "/Bruggen.kvi"});
  EXPECT_EQ(fDialoog->Meldingen()[0].ernst, msTermination);
  EXPECT_TRUE(o.ObjectenInfo().empty());
  EXPECT_EQ(o.ObjectBestand(), nullptr);
  EXPECT_EQ(o.FileDate(), 0);
  o.SetID("X");  // nothing loaded: nothing selected
  EXPECT_EQ(o.ID(), "");
}

TEST_F(Catalogus, WrongFileTypeWarnsAndUsesTheEntries) {
  Schrijf("Bruggen.kvi", "[ID]\nFileType=Ondieptes\n[B]\nNaam=Brug\n");
  TKelvaroObject o(otBrug);
  // A mismatching FileType gives a warning naming only the file, yet the entries are still loaded.
  EXPECT_EQ(Meldingen(), std::vector<std::string>{"m2/2 Bruggen.kvi"});
  EXPECT_EQ(fDialoog->Meldingen()[0].ernst, msWarning);
  EXPECT_EQ(o.ObjectenInfo().size(), 1u);
}

TEST_F(Catalogus, NotUtf8IsReadAsWindows1252AfterANotice) {
  Schrijf("Bruggen.kvi", "[ID]\nFileType=Bruggen\n[B]\nNaam=Br\xE9ug \x80\n");
  TKelvaroObject o(otBrug);
  // A text that is not valid UTF-8 is converted as Windows-1252: 0xE9 becomes é and 0x80 becomes
  // €. The notice carries the full path.
  EXPECT_EQ(Meldingen(), std::vector<std::string>{"m0/3 " + fMap + "/Bruggen.kvi"});
  ASSERT_EQ(o.ObjectenInfo().size(), 1u);
  EXPECT_EQ(o.ObjectenInfo()[0].Naam, "Br\xC3\xA9ug \xE2\x82\xAC");
}

// A binary, huge or unreadable file: a warning, no entries and a file date of 0 so that
// the updater fetches it again.
TEST_F(Catalogus, UnusableFilesWarnAndGiveNoEntries) {
  std::string binair = "[ID]\nFileType=Bruggen\n[B]\nNaam=x\n";
  // NUL and 0xFF bytes make the file count as binary.
  binair += std::string("\0\x01\xFF\xFE", 4);
  Schrijf("Bruggen.kvi", binair);
  {
    TKelvaroObject o(otBrug);
    EXPECT_TRUE(o.ObjectenInfo().empty());
    EXPECT_EQ(o.FileDate(), 0);
    o.SetID("B");
    EXPECT_EQ(o.Naam(), "");
  }
  std::ofstream(fMap + "/Bruggen.kvi", std::ios::trunc) << "[ID]\nFileType=Bruggen\n[B]\nNaam=x\n";
  // One byte over the size limit. Extending the file costs no disk space.
  fs::resize_file(fMap + "/Bruggen.kvi", TKviBestand::kStandaardMaxGrootte + 1);  // sparse
  {
    TKelvaroObject o(otBrug);
    EXPECT_TRUE(o.ObjectenInfo().empty());
    EXPECT_EQ(o.FileDate(), 0);
  }
  fs::remove(fMap + "/Bruggen.kvi");
  // A directory with the file's name cannot be read as a file.
  fs::create_directory(fMap + "/Bruggen.kvi");
  {
    TKelvaroObject o(otBrug);
    EXPECT_TRUE(o.ObjectenInfo().empty());
  }
  // Each of the three cases gives one warning naming only the file.
  EXPECT_EQ(Meldingen(), std::vector<std::string>(3, "m2/2 Bruggen.kvi"));
}

TEST_F(Catalogus, StationReloadReadsTheSelectedStationAgain) {
  Schrijf("Stations.kvi", kStations);
  TStation st;
  st.SetID("EEMSHVN");
  EXPECT_FALSE(st.ActualsReceived());
  // ActualsReceived checks for <id>.kvna when it is called, not when the entry was selected.
  Schrijf("EEMSHVN.kvna", "x");
  EXPECT_TRUE(st.ActualsReceived());
  Schrijf("Stations.kvi", "[ID]\nFileType=Stations\n[EEMSHVN]\nNaam=Eemshaven 2\nAltRef=-240\n");
  // The catalogue read at construction stays in memory until ReloadObjectenBestand.
  EXPECT_EQ(st.Naam(), "Eemshaven");  // not seen before a reload
  st.ReloadObjectenBestand();
  EXPECT_EQ(st.ID(), "EEMSHVN");
  EXPECT_EQ(st.Naam(), "Eemshaven 2");
  EXPECT_EQ(st.LatNapVerschil(), -240);
  EXPECT_FALSE(st.ActualsAvailable());
  // The reloaded entry has no Actuals key, so ActualsReceived is false although the .kvna file is
  // still there.
  EXPECT_FALSE(st.ActualsReceived());
  EXPECT_EQ(st.ObjectenInfo().size(), 1u);
}

TEST_F(Catalogus, AreaOfEntriesCanBeReplaced) {
  Schrijf("Ondieptes.kvi", kOndieptes);
  TKelvaroObject o(otOndiepte);
  // Index 1 is PAESENS, the second entry.
  o.ZetObjectArea(1, "DE");
  o.ZetObjectArea(9, "XX");  // out of range: ignored
  // The ID is looked up without regard to case, and a miss gives nullptr.
  EXPECT_EQ(o.ZoekObjectInfo("paesens")->Area, "DE");
  EXPECT_EQ(o.ZoekObjectInfo("nope"), nullptr);
}

TEST(KviBestand, ParsesLinesAsTheProgramWritesThem) {
  TKviBestand b;
  // The text starts with a BOM and a ";" comment, followed by a key before any section. It has a
  // header padded with spaces and a value containing "=". It also has a line without "=", a lone
  // "\r" used as a line end, and a duplicate [a].
  EXPECT_TRUE(b.LeesTekst("\xEF\xBB\xBF; comment\nvoor=sectie\r\n[ A ]\r\n Sleutel = waarde met = teken \r\n"
                          "zonder gelijkteken\r[a]\nx=2\n[B]\rK=1\n[unterminated\nL=3"));
  ASSERT_EQ(b.Secties().size(), 3u);
  EXPECT_EQ(b.Secties()[0].Naam, "A");
  EXPECT_EQ(b.LeesString("a", "SLEUTEL", "?"), "waarde met = teken");
  EXPECT_EQ(b.LeesString("A", "x", "?"), "?");  // the second [a] is not looked at
  EXPECT_EQ(b.LeesInteger("b", "k", 0), 1);
  // Because "[unterminated" is not a header, L=3 still belongs to [B].
  EXPECT_EQ(b.LeesInteger("b", "L", 0), 3);  // "[unterminated" is no header
  TKviBestand c;
  // Writing the parsed text out and reading it back reproduces the same text.
  c.LeesTekst(b.NaarTekst());
  EXPECT_EQ(c.NaarTekst(), b.NaarTekst());
  // Afterwards no section named "a" is found, so the duplicate [a] is gone too.
  b.WisSectie("A");
  EXPECT_FALSE(b.SectieBestaat("a"));
  EXPECT_TRUE(b.SectieBestaat("B"));
}

}  // namespace

namespace {
// The logger is shared by the whole process. That is why the test below clears it before loading,
// so only lines from that load are counted.
std::vector<std::string> LogRegelsMet(const std::string& stuk) {
  std::vector<std::string> uit;
  for (const auto& r : TLogger::Instance().Regels())
    if (r.find(stuk) != std::string::npos) uit.push_back(r);
  return uit;
}
}  // namespace

// Values out of range: each refused value is logged once with its catalogue, entry and key;
// the number counts as not given; an entry whose position is refused is in no list (it can
// still be selected by its ID).
TEST_F(Catalogus, RefusedValuesAreLoggedAndEntriesWithoutPositionAreNotListed) {
  // The bounds are accepted (-90, -180, -14400) and one step past them is refused (91, 180,5,
  // 14401). Only a refused Lat or Lon takes an entry out of the lists.
  struct Geval {
    std::string regels;   // the entry's keys besides Naam
    std::string sleutel;  // the refused key ("" when none)
    bool gelijst;
  } gevallen[] = {
      {"Lat=53.4\nLon=6.2\n", "", true},
      {"Lat=noord\nLon=6.2\n", "Lat=noord", false},
      {"Lat=91\nLon=6.2\n", "Lat=91", false},
      {"Lat=-90\nLon=-180\n", "", true},
      {"Lat=53.4\nLon=180,5\n", "Lon=180,5", false},
      {"Lat=53.4\nLon=nan\n", "Lon=nan", false},
      {"Lat=53.4\nLon=6.2\nAfleiding=TijdSchuif\nHW later=14401\n", "HW later=14401", true},
      {"Lat=53.4\nLon=6.2\nAfleiding=TijdSchuif\nLW later=-14400\n", "", true},
      {"Lat=53.4\nLon=6.2\nAfleiding=Van HwLW\nHW spring hoger=100001\n", "HW spring hoger=100001", true},
      {"Lat=53.4\nLon=6.2\nAfleiding=Van HwLW\nTij later=tien\n", "Tij later=tien", true},
      {"Lat=53.4\nLon=6.2\nDiepte=12.5\n", "Diepte=12.5", true},
  };
  // Each case becomes entry E<i>, named "Plaats <i>".
  std::string tekst = "[ID]\nFileType=Sublocaties\n";
  for (std::size_t i = 0; i < std::size(gevallen); ++i)
    tekst += "[E" + std::to_string(i) + "]\nNaam=Plaats " + std::to_string(i) + "\n" + gevallen[i].regels;
  Schrijf("Sublocaties.kvi", tekst);
  TLogger::Instance().WisVoorTest();
  TKelvaroObject o(otSublocatie);
  TObjectLijst opNaam, opAfstand;
  o.ObjectLijstAlphabetisch(opNaam);
  o.ObjectLijstOpAfstand({53.0f, 6.0f}, opAfstand);
  ASSERT_EQ(o.ObjectenInfo().size(), std::size(gevallen));
  for (std::size_t i = 0; i < std::size(gevallen); ++i) {
    const Geval& g = gevallen[i];
    const std::string id = "E" + std::to_string(i);
    SCOPED_TRACE(id + ": " + g.regels);
    // The colon after the ID keeps "item E1:" from also matching E10's lines.
    const auto regels = LogRegelsMet("item " + id + ":");
    if (g.sleutel.empty()) {
      // The streamed message is only evaluated when the expectation fails, that is, when regels is
      // not empty.
      EXPECT_TRUE(regels.empty()) << regels.front();
    } else {
      ASSERT_EQ(regels.size(), 1u);
      EXPECT_NE(regels[0].find("Catalogus Sublocaties.kvi, item " + id + ": " + g.sleutel + " geweigerd"),
                std::string::npos)
          << regels[0];
    }
    auto in = [&id](const TObjectLijst& l) {
      return std::any_of(l.begin(), l.end(), [&id](const TObjectInfo& x) { return x.ID == id; });
    };
    EXPECT_EQ(in(opNaam), g.gelijst);
    EXPECT_EQ(in(opAfstand), g.gelijst);
    EXPECT_EQ(o.ObjectenInfo()[i].PositieBekend, g.gelijst);
    // An entry whose position was refused can still be selected by its ID.
    o.SetID(id);
    EXPECT_EQ(o.ID(), id);  // still selectable
    EXPECT_EQ(o.ObjectInfo().PositieBekend, g.gelijst);
  }
  // A refused number counts as not given.
  o.SetID("E6");
  // E6's "HW later=14401" was refused, so the difference counts as not given: 0.
  EXPECT_EQ(o.LaterHW2(), 0);
  o.SetID("E7");
  // -14400 is exactly on the bound and is kept.
  EXPECT_EQ(o.LaterLW2(), -14400);
  o.SetID("E10");
  EXPECT_EQ(o.DiepteLoding(), kNietOpgegeven);
  // Selecting entries logs nothing more.
  EXPECT_EQ(LogRegelsMet("geweigerd").size(), 8u);
}
