// The signed list of the info file and the writer lock of the data directory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/file_utils.h"
#include "core/svc_utilities.h"
#include "ondertekening_hulp.h"
#include "support_sync.h"
#include "sync/svc_DataSlot.h"
#include "sync/svc_Ondertekening.h"

namespace kelvaro::test {
namespace {

// An info text as the publisher writes it, without its signature.
std::string InfoTekst(bool metLijst = true) {
  // Every mandatory name gets a date. With metLijst it also gets size 3 and the hash of its first
  // three characters, so map.png is listed as 3 bytes with the hash of "map", which the last
  // checks of the next test expect.
  std::string s = "[ID]\nFileType=kelvaro_info\nVersion=3.1\n[Urls]\nData=http://127.0.0.1:1/data/\n[FileDates]\n";
  for (const auto& naam : VerplichteLijstNamen()) {
    s += naam + "=01-12-2026 06:00:00\n";
    if (metLijst) s += naam + ".size=3\n" + naam + ".sha256=" + Sha256VanTekst(naam.substr(0, 3)) + "\n";
  }
  return s + "; " + std::string(900, '-') + "\n";
}

TEST(Ondertekening, Sha256MatchesTheStandardTestVectors) {
  // FIPS 180-2 examples.
  EXPECT_EQ(Sha256VanTekst("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256VanTekst(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  TTempMap map;
  SchrijfAlles(map / "abc", "abc");
  EXPECT_EQ(Sha256VanBestand(map / "abc"), Sha256VanTekst("abc"));
  // A missing file gives an empty hash, not an exception.
  EXPECT_EQ(Sha256VanBestand(map / "ontbreekt"), "");
}

TEST(Ondertekening, InfoFilesAreAcceptedOnlyWhenSignedByATrustedKeyAndComplete) {
  const std::string sleutel = DemoGeheimeSleutel();
  std::string fout;
  // Signing with the demo secret key; on failure the text is empty and fout holds the reason.
  const std::string goed = OndertekenInfoTekst(InfoTekst(), sleutel, fout);
  ASSERT_FALSE(goed.empty()) << fout;
  std::string andereGeheim, anderePubliek;
  // A second key pair that the demo list never trusts, used both as an extra trusted key and as an
  // untrusted signer.
  ASSERT_TRUE(MaakSleutelPaar(andereGeheim, anderePubliek, fout)) << fout;
  const std::vector<std::string> demo = {DemoPubliekeSleutel()};

  std::string getamperd = goed;
  // Replaces the 11 characters of the loopback host and port after signing, so the signature no
  // longer matches the text.
  getamperd.replace(getamperd.find("127.0.0.1:1"), 11, "10.6.6.6:80");
  // Text appended after the signature is not covered by it, so the whole file counts as unsigned.
  std::string dataNaHandtekening = goed + "[Urls]\nData=http://10.6.6.6/\n";
  std::string zonderStations = InfoTekst();
  // Erases the key and its = (18 characters) from the Stations.kvi size line, leaving only its
  // value; the text is then signed, so only the completeness check can refuse it.
  zonderStations.erase(zonderStations.find("Stations.kvi.size"), 18);
  struct Geval {
    const char* naam;
    std::string tekst;
    std::vector<std::string> sleutels;
    const char* fout;  // "" = accepted
  } gevallen[] = {
      {"signed with the demo key", goed, demo, ""},
      {"one of several keys", goed, {anderePubliek, DemoPubliekeSleutel()}, ""},
      {"a value changed after signing", getamperd, demo, "does not match a trusted key"},
      {"a section added after the signature", dataNaHandtekening, demo, "is not signed"},
      {"signed by a key this build does not trust", OndertekenInfoTekst(InfoTekst(), andereGeheim, fout), demo,
       "does not match a trusted key"},
      {"no trusted key at all", goed, {}, "trusts no signing key"},
      {"hashes but no signature", InfoTekst(), demo, "is not signed; it is not used"},
      {"an info file of an older data server", InfoTekst(false), demo, "older data server"},
      {"signed, but a file without its size",
       OndertekenInfoTekst(zonderStations, sleutel, fout), demo, "lists no size and SHA-256 for Stations.kvi"},
      {"a garbled signature", goed.substr(0, goed.size() - 6) + "AAAA=\n", demo, "not signed"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    const TInfoOordeel o = ControleerInfoTekst(g.tekst, g.sleutels);
    // A case is expected to pass exactly when its expected message is empty.
    EXPECT_EQ(o.Goed, std::string(g.fout).empty()) << o.Fout;
    if (!o.Goed) {
      EXPECT_NE(o.Fout.find(g.fout), std::string::npos) << o.Fout;
      // A refused file must never hand out a partial list.
      EXPECT_TRUE(o.Lijst.empty());
    }
  }
  const TInfoOordeel o = ControleerInfoTekst(goed, demo);
  // An accepted file lists exactly one entry per mandatory name.
  ASSERT_EQ(o.Lijst.size(), VerplichteLijstNamen().size());
  EXPECT_EQ(o.Lijst.at("map.png").Grootte, 3);
  EXPECT_EQ(o.Lijst.at("map.png").Sha256, Sha256VanTekst("map"));
}

TEST(Ondertekening, ANewKeyPairSignsWhatItsPublicHalfVerifies) {
  std::string geheim, publiek, fout;
  ASSERT_TRUE(MaakSleutelPaar(geheim, publiek, fout)) << fout;
  // The public half is derived from the secret one, for a new pair and for the demo pair alike.
  EXPECT_EQ(PubliekeSleutelVan(geheim), publiek);
  EXPECT_EQ(PubliekeSleutelVan(DemoGeheimeSleutel()), DemoPubliekeSleutel());
  EXPECT_TRUE(ControleerInfoTekst(OndertekenInfoTekst(InfoTekst(), geheim, fout), {publiek}).Goed);
  // A string that is not a secret key gives an empty text, and fout says why.
  EXPECT_EQ(OndertekenInfoTekst(InfoTekst(), "no key", fout), "");
  EXPECT_NE(fout.find("not an Ed25519 secret key"), std::string::npos);
}

TEST(Ondertekening, AFileMustHaveTheListedSizeAndHash) {
  TTempMap map;
  SchrijfAlles(map / "f", "inhoud");
  // "inhoud" is 6 bytes, the size the listing must match.
  const TBestandsVermelding goed{6, Sha256VanTekst("inhoud")};
  std::string fout;
  EXPECT_TRUE(ControleerBestand(map / "f", goed, fout)) << fout;
  // The size is compared before the hash, and the message names both numbers.
  EXPECT_FALSE(ControleerBestand(map / "f", {7, goed.Sha256}, fout));
  EXPECT_NE(fout.find("size 6 bytes, the signed list says 7"), std::string::npos) << fout;
  SchrijfAlles(map / "f", "INHOUD");  // same size, other bytes
  EXPECT_FALSE(ControleerBestand(map / "f", goed, fout));
  EXPECT_NE(fout.find("SHA-256 differs"), std::string::npos) << fout;
  // A missing file fails as well.
  EXPECT_FALSE(ControleerBestand(map / "ontbreekt", goed, fout));
}

// ---------------------------------------------------------------------------------------
// One writer per data directory

TEST_F(SyncTest, OneWriterPerDataDirectoryAndTheNextWaitsForIt) {
  // A zero wait tries to take the lock once, without waiting.
  auto eerste = std::make_unique<TSchrijfSlot>(std::chrono::milliseconds(0));
  ASSERT_TRUE(eerste->Genomen()) << eerste->Fout();
  {
    TSchrijfSlot tweede(std::chrono::milliseconds(100));
    // The first writer still holds the lock, so a 100 ms wait runs out and gives a reason.
    EXPECT_FALSE(tweede.Genomen());
    EXPECT_NE(tweede.Fout().find("is updating the data directory"), std::string::npos) << tweede.Fout();
  }
  // A waiting writer gets the lock once the first one lets go.
  std::atomic<bool> genomen{false};
  std::thread wachter([&] {
    TSchrijfSlot tweede(std::chrono::seconds(10));
    genomen = tweede.Genomen();
  });
  // After 200 ms the waiter still has nothing, because the first writer has not let go yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(genomen.load());
  // Destroying the first writer releases the lock, and the waiter takes it well before its 10 s
  // are up.
  eerste.reset();
  wachter.join();
  EXPECT_TRUE(genomen.load());
  // A wait that is asked to end ends without the lock.
  TSchrijfSlot houder(std::chrono::milliseconds(0));
  // The stop flag is set before the wait starts, so the constructor must notice it instead of
  // waiting out the full timeout.
  std::atomic<bool> afbreken{true};
  const auto begin = std::chrono::steady_clock::now();
  TSchrijfSlot afgebroken(std::chrono::seconds(10), &afbreken);
  EXPECT_FALSE(afgebroken.Genomen());
  // It ends within 2 s although a 10 s wait was asked for.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}

TEST_F(SyncTest, TheProgramLockRefusesASecondProgramOnTheSameDataDirectory) {
  std::string fout;
  ASSERT_TRUE(NeemProgrammaSlot(fout)) << fout;
  // Another open of the lock file stands for another program.
  EXPECT_FALSE(NeemProgrammaSlot(fout));
  EXPECT_NE(fout.find("already runs with the data directory"), std::string::npos) << fout;
  // Another data directory is free.
  TTempMap ander;
  // Another data directory has its own lock file, so the program lock is taken again.
  ZetDataDirectory(ander.Pad());
  EXPECT_TRUE(NeemProgrammaSlot(fout)) << fout;
  // Restores the test's own data directory so that TearDown clears it as usual.
  ZetDataDirectory(data->Pad());
}

}  // namespace
}  // namespace kelvaro::test
