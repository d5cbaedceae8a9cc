// Downloads from a tree on disk ("file://" addresses): the same checks, staging and item
// marks as from a server; a network info file cannot point the program at local files; a
// source without meteo address or actual levels asks for neither.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "support_sync.h"
#include "sync/http_client.h"
#include "sync/obj_CommunicationMonitor.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;

const TDateTime kServerDatum = EncodeDate(2026, 12, 1) + EncodeTime(6, 0);
const TDateTime kOudeDatum = EncodeDate(2026, 1, 1);

class BestandsBron : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // A folder name that needs encoding in an address.
    boom = root / "usb stick #1 100%";
    fs::create_directories(boom + "/data");
    ZetInfoUrl(BestandsUrl(boom) + "/kelvaro/3.1/kelvaro_info.kvi");
    InfoGlobals().ZetDataUrl(BestandsUrl(boom + "/data"));
    for (int s = otStation; s <= otActuals; ++s) InfoGlobals().ZetFileDate(TKvObjectType(s), kServerDatum);
    InfoGlobals().ZetMessagesDate(kServerDatum);
  }
  void TearDown() override {
    ZetInfoUrl("");
    SyncTest::TearDown();
  }
  std::string Bron(const std::string& naam) const { return boom + "/data/" + naam; }
  void Lokaal(const std::string& naam, const std::string& inhoud) {
    SchrijfAlles(DataBestand(naam), inhoud);
    ASSERT_TRUE(ZetBestandsDatum(DataBestand(naam), kOudeDatum));
  }
  TCommunicationItem LaatsteItem() { return CommunicationMonitor().Items().back(); }

  TTempMap root;
  std::string boom;
};

TEST(BestandsUrl, EncodesWhatAPathMayHoldAndIsRecognised) {
  EXPECT_EQ(BestandsUrl("/tmp/a b/c#d%e?f"), "file:///tmp/a%20b/c%23d%25e%3Ff");
  EXPECT_EQ(BestandsUrl("/"), "file:///");
  EXPECT_TRUE(IsBestandsUrl("FILE:///x"));
  EXPECT_FALSE(IsBestandsUrl("https://x/file:"));
  EXPECT_FALSE(IsBestandsUrl("fil"));
}

// A file on disk answers as the server does: found (200), not found (404 "Not Found").
TEST_F(BestandsBron, HeadAndGetAnswerLikeAServer) {
  SchrijfAlles(Bron("a.txt"), "inhoud");
  THttpClient http;
  const THttpAntwoord head = http.Head(BestandsUrl(Bron("a.txt")) + "?os=Linux&language=NL");
  EXPECT_TRUE(head.Ok()) << head.Fout;
  const THttpAntwoord get = http.GetNaarBestand(BestandsUrl(Bron("a.txt")), DataBestand("a.txt"));
  EXPECT_TRUE(get.Ok()) << get.Fout;
  EXPECT_EQ(LeesAlles(DataBestand("a.txt")), "inhoud");
  const THttpAntwoord weg = http.Head(BestandsUrl(Bron("weg.txt")));
  EXPECT_TRUE(weg.Verbonden);
  EXPECT_EQ(weg.Status, 404);
  EXPECT_EQ(weg.StatusTekst, "Not Found");
  // Only http, https and file: another scheme is never fetched.
  EXPECT_FALSE(http.Head("ftp://127.0.0.1/x").Ok());
}

// The catalogue checks of a server download apply unchanged.
TEST_F(BestandsBron, CataloguesPassTheSameChecks) {
  struct Geval {
    const char* naam;
    int secties;   // sections of the file in the tree; 0: no file
    bool gehaald;  // the local file is replaced
  } gevallen[] = {
      {"Stations.kvi", 6, true},
      {"Sublocaties.kvi", 5, true},
      {"Ondieptes.kvi", 4, false},  // too few sections: refused
      {"Bruggen.kvi", 0, false},    // missing: 404
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    if (g.secties) SchrijfAlles(Bron(g.naam), KviTekst(g.secties, "bron"));
    Lokaal(g.naam, KviTekst(6, "oud"));
    // The signed list names every file, the missing one too (so it is asked for).
    TBestandsLijst lijst = LijstVanMap(boom + "/data");
    lijst.emplace("Bruggen.kvi", TBestandsVermelding{1, std::string(64, '0')});
    InfoGlobals().ZetBestandsLijst(lijst);
    const TKvObjectType soort = g.naam == std::string("Stations.kvi")      ? otStation
                                : g.naam == std::string("Sublocaties.kvi") ? otSublocatie
                                : g.naam == std::string("Ondieptes.kvi")   ? otOndiepte
                                                                           : otBrug;
    TServerConnectie c;
    CommunicationMonitor().Start();
    EXPECT_EQ(c.DownloadObjectInfo(soort, kOudeDatum, false), g.gehaald);
    const std::string lokaal = LeesAlles(DataBestand(g.naam));
    EXPECT_EQ(lokaal.find("bron") != std::string::npos, g.gehaald) << lokaal;
    EXPECT_EQ(lokaal.find("oud") != std::string::npos, !g.gehaald) << lokaal;
    if (g.gehaald) {
      EXPECT_NEAR(BestandsDatum(DataBestand(g.naam)), kServerDatum, 1.0 / 86400);
    }
    if (!g.secties) {
      EXPECT_EQ(LaatsteItem().Status(), ciHTTPError);
      EXPECT_EQ(LaatsteItem().MessageText(), "Not Found");
    }
    CommunicationMonitor().Stop();
    EXPECT_FALSE(BestandBestaat(DataBestand(std::string(g.naam) + "_temp1")));
  }
}

// The tide-data archive: larger than 1,000,000 bytes, else refused and the old levels stay.
TEST_F(BestandsBron, TideDataArchiveNeedsItsSize) {
  Lokaal("EEMSHVN.kvnt", "oud getij");
  for (const size_t ruis : {size_t(990000), size_t(1100000)}) {
    SCOPED_TRACE(ruis);
    MaakZip(Bron("getijdata.kvz"), {{"EEMSHVN.kvnt", "nieuw getij"}, {"ruis.bin", RuisBytes(ruis, 3)}});
    InfoGlobals().ZetBestandsLijst(LijstVanMap(boom + "/data"));
    omgeving->fLastTidalInfo = 0;
    TServerConnectie c;
    const bool groot = ruis > 1000000;
    EXPECT_EQ(c.DownloadGetijBestandIfNeeded(), groot);
    EXPECT_EQ(LeesAlles(DataBestand("EEMSHVN.kvnt")), groot ? "nieuw getij" : "oud getij");
  }
}

// An info file from the network that names files on disk: nothing is copied.
TEST_F(BestandsBron, ANetworkInfoFileCannotPointAtLocalFiles) {
  SchrijfAlles(Bron("Stations.kvi"), KviTekst(6, "lokaal geheim"));
  Lokaal("Stations.kvi", KviTekst(6, "oud"));
  ZetInfoUrl("https://data.example.org/kelvaro/3.1/kelvaro_info.php");
  TServerConnectie c;
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, kOudeDatum, false));
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  CommunicationMonitor().Stop();
  EXPECT_NE(LeesAlles(DataBestand("Stations.kvi")).find("oud"), std::string::npos);
  EXPECT_EQ(c.StringRequest(BestandsUrl(Bron("Stations.kvi"))), "");
}

// A source without a meteo address and without actual levels (no data server): both
// operations succeed without asking for anything, and no page or level file appears.
TEST_F(BestandsBron, NoMeteoAddressAndNoActualsDateAskForNothing) {
  InfoGlobals().ZetMeteoUrl("");
  InfoGlobals().ZetFileDate(otActuals, 0);
  TServerConnectie c;
  CommunicationMonitor().Start();
  EXPECT_TRUE(c.DownloadMeteoIfNeeded(0, true));
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(true));
  EXPECT_FALSE(CommunicationMonitor().HasErrors());
  CommunicationMonitor().Stop();
  EXPECT_FALSE(BestandBestaat(DataBestand(MeteoBestandsNaam(0))));
  EXPECT_FALSE(BestandBestaat(DataBestand("actuals.json")));
  EXPECT_EQ(omgeving->Conversies.load(), 0);
}

}  // namespace
}  // namespace kelvaro::test
