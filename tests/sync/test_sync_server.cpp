// Downloads against the data server on loopback, with its fault switches. Every test says
// what the data directory holds afterwards: nothing lost, old files intact, items marked.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <functional>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "dataserver.h"
#include "support_sync.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_CommunicationMonitor.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/zip_extract.h"
#include "core/svc_GlobalData.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;
using dataserver::Fault;

const TDateTime kServerDatum = EncodeDate(2026, 12, 1) + EncodeTime(6, 0);
const TDateTime kOudeDatum = EncodeDate(2026, 1, 1);

class ServerTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The test's main thread is the UI thread; steps from workers run directly.
    Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
    THttpInstellingen h;
    h.ConnectTimeoutSec = 5;
    h.LowSpeedSec = 5;
    h.KortTimeoutSec = 10;
    ZetHttpInstellingen(h);
    VulServer();
    Start({});
  }
  void TearDown() override {
    server.reset();
    Platform::SetUiThread(nullptr);
    ZetHttpInstellingen(THttpInstellingen{});
    SyncTest::TearDown();
  }

  void Start(dataserver::Options o) {
    server.reset();
    o.root = root.Pad();
    o.port = 0;
    server = std::make_unique<dataserver::DataServer>(o);
    ASSERT_TRUE(server->Start());
    const std::string basis = std::string(server->IsTls() ? "https://" : "http://") + Host() + ":" +
                              std::to_string(server->Port()) + "/";
    InfoGlobals().ZetDataUrl(basis);
    InfoGlobals().ZetMeteoUrl(basis + "kelvaro/3.1/meteo.php");
    InfoGlobals().ZetLoggingUrl(basis + "kelvaro/3.1/logging.php");
    InfoGlobals().ZetErrorLoggingUrl(basis + "kelvaro/3.1/errorlogging.php");
    for (int s = otStation; s <= otActuals; ++s) InfoGlobals().ZetFileDate(TKvObjectType(s), kServerDatum);
    InfoGlobals().ZetMessagesDate(kServerDatum);
    Herlijst();
  }
  // The signed list of what the server holds now (as an accepted info file would give it).
  void Herlijst() { InfoGlobals().ZetBestandsLijst(LijstVanMap(root.Pad())); }
  virtual std::string Host() const { return "127.0.0.1"; }

  // The server's tree: catalogues, message catalogue, map, tide-data archive, actual levels,
  // meteo page and the ten chart archives.
  void VulServer() {
    for (auto naam : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi"})
      SchrijfAlles(root / naam, KviTekst(6, "server"));
    SchrijfAlles(root / "Settings.kvi", "[Voorkeur]\r\nx=1\r\n[A]\r\n[B]\r\n[C]\r\n[D]\r\n");
    SchrijfAlles(root / "Kelvaro.kms", "[MsgGroup=0-NL]\r\n21=Fout bij HTTP\r\n20=Fout\r\n24=Klaar\r\n");
    MaakPng(root / "map.png", 600, 600, 3);
    MaakZip(root / "getijdata.kvz", {{"EEMSHVN.kvnt", "nieuw getij"}, {"LAUWOG.kvnt", "lauwog"},
                                     {"ruis.bin", RuisBytes(1100000, 4)}});
    MaakZip(root / "actuals.json.zip", {{"actuals.json", R"({"stations":[]})", false, 1764561600}});
    fs::create_directories(root.Pad() + "/meteo");
    SchrijfAlles(root / "meteo/Nederland.meteo.html", "<html>meteo</html>");
    for (const auto& kaart : StroomkaartArchieven()) MaakZip(root / kaart, {{"k.png", "png"}});
  }

  // A local file with content and date.
  void Lokaal(const std::string& naam, const std::string& inhoud, TDateTime datum = kOudeDatum) {
    SchrijfAlles(DataBestand(naam), inhoud);
    ASSERT_TRUE(ZetBestandsDatum(DataBestand(naam), datum));
  }
  // No temporary or staging file is left in the data directory.
  void GeenRestanten() {
    for (const auto& e : fs::directory_iterator(data->Pad())) {
      const std::string n = e.path().filename().string();
      EXPECT_EQ(n.find("_temp"), std::string::npos) << n;
      EXPECT_EQ(n.find(".kv_uitpak_"), std::string::npos) << n;
    }
  }
  TCommunicationItem LaatsteItem() { return CommunicationMonitor().Items().back(); }

  TTempMap root;
  std::unique_ptr<dataserver::DataServer> server;
};

// Waits until every worker thread has ended (without asking them to stop).
bool StopWorkersNaWacht() {
  for (int i = 0; i < 1000 && AantalActieveWorkers() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return AantalActieveWorkers() == 0;
}

Fault MaakFault(const std::string& regel) {
  Fault f;
  EXPECT_TRUE(dataserver::ParseFault(regel, f)) << regel;
  return f;
}

// ---------------------------------------------------------------------------------------
// Failed transfers: the item is marked and the old file stays.

TEST_F(ServerTest, FailedTransfersMarkTheItemAndKeepTheOldFile) {
  struct Geval {
    const char* regel;
    TCommunicationItemStatus status;
    const char* tekst;  // expected message text ("" = any)
  } gevallen[] = {
      {"status=404", ciHTTPError, "Not Found"},          // HEAD answers 404
      {"get-status=500", ciHTTPError, "Internal Server Error"},  // good HEAD, failed GET
      {"get-status=404", ciHTTPError, "Not Found"},
      {"truncate=20", ciException, ""},                   // body cut off
      {"drop", ciException, ""},                          // connection closed without body
      {"corrupt", ciException, ""},                       // garbage: refused by the check
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.regel);
    CommunicationMonitor().Start();
    Lokaal("Ondieptes.kvi", KviTekst(5, "oud"));
    server->ClearFaults();
    server->SetFault("/Ondieptes.kvi", MaakFault(g.regel));
    TServerConnectie c;
    EXPECT_FALSE(c.DownloadObjectInfo(otOndiepte, 0, true));
    TCommunicationItem item = LaatsteItem();
    EXPECT_EQ(item.Name(), "DownloadObjectInfo");
    EXPECT_EQ(item.Status(), g.status);
    if (*g.tekst) {
      EXPECT_EQ(item.MessageText(), g.tekst);
    }
    EXPECT_TRUE(CommunicationMonitor().HasErrors());
    // The data directory: the old catalogue with its old date, nothing half-written.
    EXPECT_EQ(LeesAlles(DataBestand("Ondieptes.kvi")), KviTekst(5, "oud"));
    EXPECT_NEAR(BestandsDatum(DataBestand("Ondieptes.kvi")), kOudeDatum, 1e-5);
    GeenRestanten();
  }
}

TEST_F(ServerTest, CatalogueDownloadsReplaceOrRefuse) {
  Lokaal("Stations.kvi", KviTekst(5, "oud"));
  Lokaal("Bruggen.kvi", KviTekst(5, "oud"));
  SchrijfAlles(root / "Bruggen.kvi", KviTekst(4, "server"));  // four sections are too few
  Herlijst();
  TServerConnectie c;
  EXPECT_TRUE(c.DownloadKviBestandenIfNeeded({otStation}));
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(6, "server"));
  EXPECT_NEAR(BestandsDatum(DataBestand("Stations.kvi")), kServerDatum, 1e-5);

  EXPECT_FALSE(c.DownloadKviBestandenIfNeeded({otBrug}));
  EXPECT_EQ(LeesAlles(DataBestand("Bruggen.kvi")), KviTekst(5, "oud"));
  EXPECT_NEAR(BestandsDatum(DataBestand("Bruggen.kvi")), kOudeDatum, 1e-5);  // tried again next run

  // A current file is not fetched again.
  int voor = server->RequestCount("/Stations.kvi");
  EXPECT_TRUE(c.DownloadKviBestandenIfNeeded({otStation}));
  EXPECT_EQ(server->RequestCount("/Stations.kvi"), voor);

  // The default settings only when missing; the settings object is then created.
  omgeving->Settings = false;
  EXPECT_TRUE(c.DownloadKviBestandenIfNeeded({otUnknown}));
  EXPECT_TRUE(BestandBestaat(DataBestand("Settings.kvi")));
  EXPECT_TRUE(omgeving->Settings.load());
  GeenRestanten();
}

TEST_F(ServerTest, MapAndMessageCatalogue) {
  Lokaal("map.png", "oude kaart");
  Lokaal("Kelvaro.kms", "[oud]");
  TServerConnectie c;
  // The map is never fetched on the UI thread (here: the test's main thread).
  EXPECT_FALSE(c.DownloadKaartIfNeeded());
  EXPECT_EQ(server->RequestCount("/map.png"), 0);
  auto kaart = [&c] {
    bool ok = false;
    std::thread t([&] { ok = c.DownloadKaartIfNeeded(); });
    t.join();
    return ok;
  };
  // Refused before it replaces the old map: 1,000,000 bytes or less, garbage of any size, a
  // PNG cut off inside its image data, and a PNG of another size than the info file's map data.
  const TInfoWaarden infoVoor = InfoWaarden();
  TInfoWaarden info = infoVoor;
  info.MapPixelsWidth = 600;
  info.MapPixelsHeight = 600;
  ZetInfoWaarden(info);
  MaakPng(root / "goed.png", 600, 600, 6);
  Herlijst();
  const std::string goed = LeesAlles(root / "goed.png");
  MaakPng(root / "ander.png", 620, 600, 6);
  Herlijst();
  std::string afgekapt = goed.substr(0, goed.size() - 5000) + RuisBytes(4988, 7) + goed.substr(goed.size() - 12);
  struct Geval {
    const char* wat;
    std::string inhoud;
  } geweigerd[] = {
      {"1,000,000 bytes", RuisBytes(1000000, 6)},
      {"garbage", RuisBytes(1000001, 6)},
      {"damaged image data", afgekapt},
      {"other size", LeesAlles(root / "ander.png")},
  };
  for (const auto& g : geweigerd) {
    SCOPED_TRACE(g.wat);
    SchrijfAlles(root / "map.png", g.inhoud);
    Herlijst();
    EXPECT_FALSE(kaart());
    EXPECT_EQ(LeesAlles(DataBestand("map.png")), "oude kaart");
    EXPECT_NEAR(BestandsDatum(DataBestand("map.png")), kOudeDatum, 1e-5);
  }
  EXPECT_GT(server->RequestCount("/map.png"), 0);
  SchrijfAlles(root / "map.png", goed);
  Herlijst();
  EXPECT_TRUE(kaart());
  EXPECT_EQ(LeesAlles(DataBestand("map.png")), goed);
  EXPECT_NEAR(BestandsDatum(DataBestand("map.png")), kServerDatum, 1e-5);
  ZetInfoWaarden(infoVoor);

  // A failed message-catalogue transfer keeps the old file out of date (tried again).
  server->SetFault("/Kelvaro.kms", MaakFault("get-status=500"));
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadMessagesIfNeeded());
  EXPECT_EQ(LaatsteItem().Status(), ciHTTPError);
  EXPECT_EQ(LeesAlles(DataBestand("Kelvaro.kms")), "[oud]");
  EXPECT_NEAR(BestandsDatum(DataBestand("Kelvaro.kms")), kOudeDatum, 1e-5);
  server->ClearFaults();
  EXPECT_TRUE(c.DownloadMessagesIfNeeded());
  EXPECT_EQ(LeesAlles(DataBestand("Kelvaro.kms")), LeesAlles(root / "Kelvaro.kms"));
  EXPECT_NEAR(BestandsDatum(DataBestand("Kelvaro.kms")), kServerDatum, 1e-5);
  GeenRestanten();
}

// Files that are not what the publisher signed: a catalogue cut at a section boundary, junk of
// a few sections, a garbage message catalogue, an archive swapped for another. Each is whole
// and well-formed as far as the file's own check can tell; only the signed size and hash
// show it. The old file stays, with its old date (so the next run tries again), and the
// transfer is a failed download that says why.
TEST_F(ServerTest, FilesThatDifferFromTheSignedListAreFailedDownloads) {
  const std::string stations = KviTekst(36, "server");
  SchrijfAlles(root / "Stations.kvi", stations);
  SchrijfAlles(root / "Sublocaties.kvi", KviTekst(33, "server"));
  MaakZip(root / "NL_Wad_O.zip", {{"NL_Wad_O.png", "\x89PNG echte kaart"}});
  Herlijst();
  // Cut after 9 of 36 sections: still a catalogue with [ID] and more than 4 sections.
  size_t snede = 0;
  for (int i = 0; i < 10; ++i) snede = stations.find("\r\n[", snede + 1);
  ASSERT_NE(snede, std::string::npos);
  struct Geval {
    const char* naam;
    const char* bestand;
    std::string serverInhoud;
    std::function<bool(TServerConnectie&)> download;
    bool metItem;  // the download records an item in the communication monitor
  } gevallen[] = {
      {"Stations.kvi cut at a section boundary", "Stations.kvi", stations.substr(0, snede + 2),
       [](TServerConnectie& c) { return c.DownloadKviBestandenIfNeeded({otStation}); }, false},
      {"junk Sublocaties.kvi of five sections", "Sublocaties.kvi", KviTekst(5, "junk"),
       [](TServerConnectie& c) { return c.DownloadObjectInfo(otSublocatie, 0, false); }, true},
      {"garbage Kelvaro.kms", "Kelvaro.kms", "[MsgGroup=0-NL]\r\n99=Message: 0, 99 /tmp/x\r\n",
       [](TServerConnectie& c) { return c.DownloadMessagesIfNeeded(); }, true},
      {"map of another size", "map.png", "", [](TServerConnectie& c) {
         bool ok = true;
         std::thread t([&] { ok = c.DownloadKaartIfNeeded(); });
         t.join();
         return ok;
       }, false},
  };
  MaakPng(DataBestand("ander.png"), 610, 600, 9);
  gevallen[3].serverInhoud = LeesAlles(DataBestand("ander.png"));
  fs::remove(DataBestand("ander.png"));
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    Lokaal(g.bestand, "oud " + std::string(g.bestand));
    SchrijfAlles(root / g.bestand, g.serverInhoud);  // served, but not what was signed
    CommunicationMonitor().Start();
    TServerConnectie c;
    EXPECT_FALSE(g.download(c));
    EXPECT_NE(c.LaatsteFout().find("does not match the signed list"), std::string::npos) << c.LaatsteFout();
    EXPECT_EQ(CommunicationMonitor().HasErrorsOfType(ciException), g.metItem);
    EXPECT_EQ(LeesAlles(DataBestand(g.bestand)), "oud " + std::string(g.bestand));
    EXPECT_NEAR(BestandsDatum(DataBestand(g.bestand)), kOudeDatum, 1e-5);
    GeenRestanten();
  }

  // A chart archive swapped for one whose images are text: the old archive stays, and the
  // download says that it was not renewed and why.
  Lokaal("NL_Wad_O.zip", "oud archief", EncodeDate(2020, 1, 1));
  MaakZip(root / "NL_Wad_O.zip", {{"NL_Wad_O.png", "dit is tekst"}, {"NL_Wad_O+1.png", "ook tekst"}});
  TServerConnectie c;
  EXPECT_TRUE(c.DownloadStroomkaartIfNeeded(0));  // the old archive stays usable
  EXPECT_NE(c.OudeKopie().find("does not match the signed list"), std::string::npos) << c.OudeKopie();
  EXPECT_EQ(LeesAlles(DataBestand("NL_Wad_O.zip")), "oud archief");

  // A file the signed list does not name is never taken.
  InfoGlobals().ZetBestandsLijst({});
  Lokaal("Bruggen.kvi", KviTekst(5, "oud"));
  EXPECT_FALSE(c.DownloadKviBestandenIfNeeded({otBrug}));
  EXPECT_NE(c.LaatsteFout().find("Bruggen.kvi is not in the signed list"), std::string::npos) << c.LaatsteFout();
  EXPECT_EQ(server->RequestCount("/Bruggen.kvi"), 0);
}

// A write error (here the file size limit, standing for a full disk) is reported with the
// system's reason, not as a connection problem; the old files stay.
TEST_F(ServerTest, AWriteErrorSaysWhatWentWrong) {
  Lokaal("EEMSHVN.kvnt", "oud getij");
  omgeving->fLastTidalInfo = kOudeDatum;
  struct rlimit oud {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oud), 0);
  auto oudSignaal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit klein = oud;
  klein.rlim_cur = 200000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
  TServerConnectie c;
  const bool ok = c.DownloadGetijBestandIfNeeded();
  ::setrlimit(RLIMIT_FSIZE, &oud);
  std::signal(SIGXFSZ, oudSignaal);
  EXPECT_FALSE(ok);
  EXPECT_NE(c.LaatsteFout().find(std::strerror(EFBIG)), std::string::npos) << c.LaatsteFout();
  EXPECT_EQ(LeesAlles(DataBestand("EEMSHVN.kvnt")), "oud getij");
  GeenRestanten();
}

// One failed catalogue fails the whole call, even when a later one succeeds.
TEST_F(ServerTest, AFailedCatalogueFailsTheCallWhateverFollows) {
  for (auto naam : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi"}) Lokaal(naam, KviTekst(5, "oud"));
  server->SetFault("/Stations.kvi", MaakFault("status=404"));
  TServerConnectie c;
  EXPECT_FALSE(c.DownloadKviBestandenIfNeeded({otStation, otSublocatie, otOndiepte, otBrug}));
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5, "oud"));
  EXPECT_NEAR(BestandsDatum(DataBestand("Stations.kvi")), kOudeDatum, 1e-5);
  for (auto naam : {"Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi"})
    EXPECT_EQ(LeesAlles(DataBestand(naam)), KviTekst(6, "server")) << naam;
  server->ClearFaults();
  EXPECT_TRUE(c.DownloadKviBestandenIfNeeded({otStation, otSublocatie, otOndiepte, otBrug}));
}

// A server that trickles above the low-speed limit is cut off by the total limit of the
// transfer, which is reported as a failed download; the old file stays.
TEST_F(ServerTest, ATricklingServerIsCutOffByTheTotalLimit) {
  const THttpInstellingen standaard;
  // The time the program allows, by the expected size (the published tide-data archive is a
  // few MB; the largest download allowed is 512 MiB).
  for (double mb : {0.0, 1.0, 5.0, 50.0, 512.0})
    std::printf("total limit of a %.0f MB download: %.0f s\n", mb, TotaleTijdslimiet(standaard, mb * 1048576));
  EXPECT_DOUBLE_EQ(TotaleTijdslimiet(standaard, 0), 300);
  EXPECT_DOUBLE_EQ(TotaleTijdslimiet(standaard, 5 * 1048576), 300 + 160);
  EXPECT_DOUBLE_EQ(TotaleTijdslimiet(standaard, 1e12), 300 + 16384);  // capped at the size limit

  // Here: a floor of 2 s; 25 bytes per second stays above the low-speed limit.
  THttpInstellingen h = HttpInstellingen();
  h.TotaalVloerSec = 2;
  h.LowSpeedBytes = 10;
  h.LowSpeedSec = 30;
  ZetHttpInstellingen(h);
  Lokaal("Stations.kvi", KviTekst(5, "oud"));
  SchrijfAlles(root / "Stations.kvi", KviTekst(2000, "groot"));
  Herlijst();
  server->SetFault("/Stations.kvi", MaakFault("rate=25"));
  CommunicationMonitor().Start();
  TServerConnectie c;
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, false));
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("a 25 bytes/s trickle was cut off after %.1f s (floor 2 s)\n", sec);
  EXPECT_GT(sec, 1.5);
  EXPECT_LT(sec, 6.0);
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_NE(LaatsteItem().MessageText().find("longer than"), std::string::npos) << LaatsteItem().MessageText();
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5, "oud"));
  GeenRestanten();
}

TEST_F(ServerTest, ReplacingAFileNeverLeavesTheDirectoryWithoutIt) {
  Lokaal("Stations.kvi", KviTekst(5, "oud"));
  std::atomic<bool> klaar{false};
  std::atomic<int> weg{0}, gelezen{0};
  std::thread lezer([&] {
    while (!klaar) {
      if (!BestandBestaat(DataBestand("Stations.kvi"))) ++weg;
      ++gelezen;
    }
  });
  TServerConnectie c;
  for (int i = 0; i < 40; ++i) {
    SchrijfAlles(root / "Stations.kvi", KviTekst(5 + i % 3, "server" + std::to_string(i)));
    Herlijst();
    EXPECT_TRUE(c.DownloadObjectInfo(otStation, 0, true));
  }
  klaar = true;
  lezer.join();
  EXPECT_GT(gelezen.load(), 0);
  EXPECT_EQ(weg.load(), 0);
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5 + 39 % 3, "server39"));
  GeenRestanten();
}

TEST_F(ServerTest, MeteoWorkerShowsThePageOnTheUiThread) {
  std::mutex lock;
  std::vector<std::string> getoond;
  TDownloadMeteo::Start([&](const std::string& b) {
    std::lock_guard<std::mutex> l(lock);
    getoond.push_back(b);
  });
  ASSERT_TRUE(StopWorkersNaWacht());
  std::lock_guard<std::mutex> l(lock);
  EXPECT_EQ(getoond, std::vector<std::string>{DataBestand("Nederland.meteo.html")});
  EXPECT_EQ(LeesAlles(DataBestand("Nederland.meteo.html")), "<html>meteo</html>");
}

TEST_F(ServerTest, DownloadSizeIsCapped) {
  Lokaal("Stations.kvi", KviTekst(5, "oud"));
  THttpInstellingen h = HttpInstellingen();
  h.MaxDownloadBytes = 50;
  ZetHttpInstellingen(h);
  CommunicationMonitor().Start();
  TServerConnectie c;
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, false));
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5, "oud"));
  GeenRestanten();
}

TEST_F(ServerTest, ADeadServerDoesNotHangTheWorker) {
  THttpInstellingen h = HttpInstellingen();
  h.LowSpeedSec = 1;
  ZetHttpInstellingen(h);
  server->SetFault("/Stations.kvi", MaakFault("delay=4000"));
  auto begin = std::chrono::steady_clock::now();
  TServerConnectie c;
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, false));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(3500));
  EXPECT_EQ(LaatsteItem().Status(), ciException);
}

// ---------------------------------------------------------------------------------------
// Archives

TEST_F(ServerTest, TideDataArchiveIsUnpackedOrRefusedAsAWhole) {
  Lokaal("EEMSHVN.kvnt", "oud getij");
  omgeving->fLastTidalInfo = kOudeDatum;
  // A zip-slip archive: refused, counted as a failed download, old files intact.
  MaakZip(root / "getijdata.kvz", {{"EEMSHVN.kvnt", "kwaad"}, {"../ontsnapt.kvnt", "x"},
                                   {"ruis.bin", RuisBytes(1100000, 5)}});
  Herlijst();
  CommunicationMonitor().Start();
  TServerConnectie c;
  EXPECT_FALSE(c.DownloadGetijBestandIfNeeded());
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_EQ(LeesAlles(DataBestand("EEMSHVN.kvnt")), "oud getij");
  EXPECT_FALSE(fs::exists(fs::path(data->Pad()).parent_path() / "ontsnapt.kvnt"));
  EXPECT_DOUBLE_EQ(omgeving->fLastTidalInfo.load(), kOudeDatum);
  EXPECT_FALSE(BestandBestaat(DataBestand("getijdata.kvz")));

  // Too small: refused before it replaces anything.
  MaakZip(root / "getijdata.kvz", {{"EEMSHVN.kvnt", "klein"}});
  Herlijst();
  EXPECT_FALSE(c.DownloadGetijBestandIfNeeded());
  EXPECT_EQ(LeesAlles(DataBestand("EEMSHVN.kvnt")), "oud getij");

  // A good archive: every file in place, LastTidalInfo set, the archive deleted.
  MaakZip(root / "getijdata.kvz", {{"EEMSHVN.kvnt", "nieuw getij"}, {"LAUWOG.kvnt", "lauwog"},
                                   {"ruis.bin", RuisBytes(1100000, 4)}});
  Herlijst();
  EXPECT_TRUE(c.DownloadGetijBestandIfNeeded());
  EXPECT_EQ(LeesAlles(DataBestand("EEMSHVN.kvnt")), "nieuw getij");
  EXPECT_EQ(LeesAlles(DataBestand("LAUWOG.kvnt")), "lauwog");
  EXPECT_DOUBLE_EQ(omgeving->fLastTidalInfo.load(), kServerDatum);
  EXPECT_NEAR(BestandsDatum(DataBestand("EEMSHVN.kvnt")), kServerDatum, 1e-5);
  EXPECT_FALSE(BestandBestaat(DataBestand("getijdata.kvz")));
  // Now current: no transfer.
  int voor = server->RequestCount("/getijdata.kvz");
  EXPECT_TRUE(c.DownloadGetijBestandIfNeeded());
  EXPECT_EQ(server->RequestCount("/getijdata.kvz"), voor);
  GeenRestanten();
}

TEST_F(ServerTest, ActualLevelsAreUnpackedCheckedAndConverted) {
  Lokaal("actuals.json", R"({"oud":1})", kOudeDatum);
  TServerConnectie c;
  CommunicationMonitor().Start();
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(LeesAlles(DataBestand("actuals.json")), R"({"stations":[]})");
  EXPECT_EQ(omgeving->Conversies.load(), 1);
  EXPECT_FALSE(BestandBestaat(DataBestand("actuals.json.backup")));
  // The file keeps the entry's time (1-12-2025 04:00 UTC), which the next age check uses.
  EXPECT_NEAR(DatumTijdNaarUnix(LokaalNaarUtc(BestandsDatum(DataBestand("actuals.json")))), 1764561600.0, 2.0);
  // The request carried the request parameters.
  EXPECT_FALSE(CommunicationMonitor().HasErrors());

  // Damaged JSON: the previous file is put back, an error report goes out, result true.
  Lokaal("actuals.json", R"({"oud":1})", kOudeDatum);
  MaakZip(root / "actuals.json.zip", {{"actuals.json", R"({"stations":[)"}});
  Herlijst();
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(LeesAlles(DataBestand("actuals.json")), R"({"oud":1})");
  bool gemeld = false;
  for (int i = 0; i < 300 && !gemeld; ++i) {
    for (const auto& r : server->Recorded())
      gemeld = gemeld || r.find("errorcontext=File \"actuals.json\" incorrect") != std::string::npos;
    if (!gemeld) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gemeld);

  // A link where actuals.json should be: refused, a failed download, old file intact.
  MaakZip(root / "actuals.json.zip", {{"actuals.json", "/etc/passwd", true}});
  Herlijst();
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_EQ(LeesAlles(DataBestand("actuals.json")), R"({"oud":1})");
  EXPECT_FALSE(fs::is_symlink(DataBestand("actuals.json")));

  // Conversion fails: the previous file is converted instead.
  MaakZip(root / "actuals.json.zip", {{"actuals.json", R"({"nieuw":2})"}});
  Herlijst();
  omgeving->ConversieGoed = false;
  omgeving->Conversies = 0;
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(omgeving->Conversies.load(), 2);
  EXPECT_EQ(LeesAlles(DataBestand("actuals.json")), R"({"oud":1})");

  // The failed conversion left its mark: the next run converts again, even though
  // actuals.json is current; once done, the mark is gone and nothing runs again.
  ASSERT_TRUE(BestandBestaat(DataBestand("actuals.conversie")));
  Lokaal("actuals.json", R"({"nieuw":3})", kServerDatum + 1);
  omgeving->ConversieGoed = true;
  omgeving->Conversies = 0;
  const int transfers = server->RequestCount("/actuals.json.zip");
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(omgeving->Conversies.load(), 1);
  EXPECT_EQ(server->RequestCount("/actuals.json.zip"), transfers);
  EXPECT_FALSE(BestandBestaat(DataBestand("actuals.conversie")));
  EXPECT_TRUE(c.DownloadActualsInfoIfNeeded(false));
  EXPECT_EQ(omgeving->Conversies.load(), 1);
  Lokaal("actuals.json", R"({"oud":1})", kOudeDatum);

  // Server unreachable for the archive: false, reported, json kept.
  server->SetFault("/actuals.json.zip", MaakFault("status=503"));
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadActualsInfoIfNeeded(true));
  EXPECT_EQ(LaatsteItem().Status(), ciHTTPError);
  EXPECT_EQ(LeesAlles(DataBestand("actuals.json")), R"({"oud":1})");
  GeenRestanten();
}

TEST_F(ServerTest, ChartArchiveOncePerDayAndOldCopyCounts) {
  const std::string kaart = StroomkaartArchieven()[0];
  TServerConnectie c;
  CommunicationMonitor().Start();
  EXPECT_TRUE(c.DownloadStroomkaartIfNeeded(0));
  EXPECT_TRUE(IsZipArchief(DataBestand(kaart)));
  int na = server->RequestCount("/" + kaart);
  EXPECT_TRUE(c.DownloadStroomkaartIfNeeded(0));  // fetched today: no transfer
  EXPECT_EQ(server->RequestCount("/" + kaart), na);

  // Fetched yesterday 23:59: fetched again; a corrupt answer keeps the old archive.
  ZetBestandsDatum(DataBestand(kaart), std::floor(NuLokaal()) - kMinuut);
  server->SetFault("/" + kaart, MaakFault("corrupt"));
  EXPECT_TRUE(c.DownloadStroomkaartIfNeeded(0));  // the older copy counts
  EXPECT_GT(server->RequestCount("/" + kaart), na);
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_TRUE(IsZipArchief(DataBestand(kaart)));
  GeenRestanten();
}

// ---------------------------------------------------------------------------------------
// Meteo

TEST_F(ServerTest, MeteoPageAgeAndConcurrentRequests) {
  const std::string pagina = DataBestand("Nederland.meteo.html");
  TServerConnectie c;
  EXPECT_TRUE(c.DownloadMeteoIfNeeded(0, false));
  EXPECT_EQ(LeesAlles(pagina), "<html>meteo</html>");
  const int n = server->RequestCount(dataserver::kMeteoPath);

  ZetBestandsDatum(pagina, NuLokaal() - (2 * kUur - kMinuut));  // 1 h 59 min old
  EXPECT_TRUE(c.DownloadMeteoIfNeeded(0, false));
  EXPECT_EQ(server->RequestCount(dataserver::kMeteoPath), n);
  ZetBestandsDatum(pagina, NuLokaal() - (2 * kUur + kMinuut));  // 2 h 1 min old
  EXPECT_TRUE(c.DownloadMeteoIfNeeded(0, false));
  EXPECT_GT(server->RequestCount(dataserver::kMeteoPath), n);

  // Two threads at once: the second transfer is refused; it counts only with an old copy.
  server->SetFault(dataserver::kMeteoPath, MaakFault("delay=1500"));
  std::thread eerste([] {
    TServerConnectie x;
    x.DownloadMeteoIfNeeded(0, true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(c.DownloadMeteoIfNeeded(0, true));  // refused, old copy exists
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000));
  eerste.join();
  bool gelogd = false;
  for (const auto& r : TLogger::Instance().Regels())
    gelogd = gelogd || r.find("Download al bezig: " + pagina) != std::string::npos;
  EXPECT_TRUE(gelogd);

  // Unreachable with no old copy: false; the meteo item is never marked as failed.
  fs::remove(pagina);
  server->SetFault(dataserver::kMeteoPath, MaakFault("status=500"));
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadMeteoIfNeeded(0, true));
  EXPECT_EQ(LaatsteItem().Status(), ciUnknown);
  EXPECT_FALSE(CommunicationMonitor().HasErrors());
}

// ---------------------------------------------------------------------------------------
// Whole background runs

class FakeService : public IVarnoxPlatformService {
 public:
  std::string GetDeviceTypeName(int) override { return "desktop"; }
  std::string GetModel() override { return "Jan's PC & co=1"; }
  std::string GetOSName() override { return "Linux"; }
  std::string GetParamValue(void*, const std::string&) override { return ""; }
  void LaunchBrowser(const std::string&) override {}
};

struct TUiLog {
  std::mutex lock;
  std::vector<std::string> statussen;
  int updateTijden = 0;
  std::vector<std::string> browser;
  TBackgroundUi Ui() {
    TBackgroundUi ui;
    ui.UpdateStatus = [this](const TUpdateStatus& s) {
      std::lock_guard<std::mutex> l(lock);
      statussen.push_back(StatusRegel(s));
    };
    ui.SetUpdateTime = [this] {
      std::lock_guard<std::mutex> l(lock);
      ++updateTijden;
    };
    ui.MeteoZichtbaar = [] { return true; };
    ui.ToonInBrowser = [this](const std::string& b) {
      std::lock_guard<std::mutex> l(lock);
      browser.push_back(b);
    };
    return ui;
  }
};

class RunTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Platform::SetService(std::make_shared<FakeService>());
    // Everything current except what a test changes.
    for (auto naam : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi"})
      Lokaal(naam, KviTekst(5, "lokaal"), kServerDatum);
    Lokaal("Kelvaro.kms", LeesAlles(root / "Kelvaro.kms"), kServerDatum);
    for (int s = otStation; s <= otBrug; ++s) omgeving->FileDates[s] = kServerDatum;
    omgeving->fLastTidalInfo = kServerDatum;
    Lokaal("EEMSHVN.kvnt", "getij");
  }
  void TearDown() override {
    Platform::SetService(nullptr);
    ServerTest::TearDown();
  }
};

TEST_F(RunTest, OneOffRunOnAShallowFetchesItsCatalogueAndEndsWell) {
  omgeving->LocType = otOndiepte;
  TUiLog log;
  TBackGroundOpties opties;
  opties.Starten = false;
  TBackGroundThread thread(log.Ui(), opties);
  thread.DoeUpdatesEenmalig();
  EXPECT_TRUE(thread.CheckForUpdates());
  EXPECT_FALSE(CommunicationMonitor().HasErrors());

  // Ondieptes.kvi is fetched although its date is unchanged; the location re-reads it.
  EXPECT_EQ(LeesAlles(DataBestand("Ondieptes.kvi")), KviTekst(6, "server"));
  EXPECT_EQ(LeesAlles(DataBestand("Bruggen.kvi")), KviTekst(5, "lokaal"));
  EXPECT_EQ(omgeving->Geactiveerd, std::vector<int>{otOndiepte});
  // Meteo page shown, all chart archives present, actual levels converted.
  EXPECT_EQ(log.browser, std::vector<std::string>{DataBestand("Nederland.meteo.html")});
  for (const auto& k : StroomkaartArchieven()) EXPECT_TRUE(BestandBestaat(DataBestand(k))) << k;
  EXPECT_EQ(omgeving->Conversies.load(), 1);
  EXPECT_EQ(server->RequestCount("/getijdata.kvz"), 0);
  // Status texts, LastUpdate and the update-time callback.
  std::vector<std::string> verwacht = {"...Vaarwegen...", "...Bruggen...", "...Waterniveaus...",
                                       "...Waterniveaus...", "end"};
  EXPECT_EQ(log.statussen, verwacht);
  EXPECT_EQ(log.updateTijden, 1);
  EXPECT_GT(omgeving->fLastUpdate.load(), kServerDatum);
  // The download logging went out with the device name intact (percent-encoded on the way).
  bool gelogd = false;
  for (const auto& r : server->Recorded())
    gelogd = gelogd || (r.find(dataserver::kLoggingPath) != std::string::npos &&
                        r.find("devicename=Jan's PC & co=1&") != std::string::npos);
  EXPECT_TRUE(gelogd);
  GeenRestanten();
}

TEST_F(RunTest, ARunWithAFailedTransferEndsWithAnErrorAndKeepsLastUpdate) {
  struct Geval {
    const char* regel;
    int code;
  } gevallen[] = {{"status=404", 21}, {"get-status=500", 21}, {"drop", 20}};
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.regel);
    server->ClearFaults();
    server->SetFault("/Bruggen.kvi", MaakFault(g.regel));
    omgeving->FileDates[otBrug] = kOudeDatum;  // the server has a newer bridge catalogue
    omgeving->fLastUpdate = 1000.0;
    omgeving->fUpdateSetting = 1;
    TUiLog log;
    TBackGroundOpties opties;
    opties.Starten = false;
    TBackGroundThread thread(log.Ui(), opties);
    EXPECT_FALSE(thread.CheckForUpdates());
    ASSERT_GE(log.statussen.size(), 2u);
    EXPECT_EQ(log.statussen[log.statussen.size() - 2], MeldingTekst(0, g.code));
    EXPECT_EQ(log.statussen.back(), "stop");
    EXPECT_DOUBLE_EQ(omgeving->fLastUpdate.load(), 1000.0);
    EXPECT_EQ(log.updateTijden, 0);
    EXPECT_EQ(LeesAlles(DataBestand("Bruggen.kvi")), KviTekst(5, "lokaal"));
  }
}

TEST_F(RunTest, ARunThatStopsAtTheMeteoPageIsNotAGoodRun) {
  server->SetFault(dataserver::kMeteoPath, MaakFault("status=500"));
  omgeving->fUpdateSetting = 1;
  TUiLog log;
  TBackGroundOpties opties;
  opties.Starten = false;
  TBackGroundThread thread(log.Ui(), opties);
  EXPECT_FALSE(thread.CheckForUpdates());
  EXPECT_EQ(omgeving->fLastUpdate.load(), 0.0);
  ASSERT_FALSE(log.statussen.empty());
  EXPECT_EQ(log.statussen.back(), "stop");
}

// ---------------------------------------------------------------------------------------
// TLS

// A CA, a server certificate for "localhost" signed by it, and an unrelated CA.
class TlsTest : public ServerTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
    THttpInstellingen h;
    h.ConnectTimeoutSec = 5;
    h.KortTimeoutSec = 10;
    ZetHttpInstellingen(h);
    VulServer();
    const std::string d = certs.Pad();
    const std::string cmd =
        "cd '" + d + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=KvTestCA 2>/dev/null && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ander.key -out ander.pem -days 2 -subj /CN=Ander 2>/dev/null && "
        "openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=localhost 2>/dev/null && "
        "printf 'subjectAltName=DNS:localhost\\n' > ext.cnf && "
        "openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2 -extfile ext.cnf 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    dataserver::Options o;
    o.tlsCert = d + "/srv.pem";
    o.tlsKey = d + "/srv.key";
    Start(o);
    ASSERT_TRUE(server->IsTls());
  }
  std::string Host() const override { return "localhost"; }
  void ZetCa(const std::string& naam) {
    THttpInstellingen h = HttpInstellingen();
    h.CaBundle = naam.empty() ? "" : certs / naam;
    ZetHttpInstellingen(h);
  }
  TTempMap certs;
};

TEST_F(TlsTest, TrustedCertificateIsAcceptedOthersAreRefused) {
  Lokaal("Stations.kvi", KviTekst(5, "oud"));
  TServerConnectie c;

  // Not trusted (the system store, or another CA): refused, old file intact.
  ZetCa("ander.pem");
  CommunicationMonitor().Start();
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, false));
  EXPECT_EQ(LaatsteItem().Status(), ciException);
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5, "oud"));

  // Trusted CA but the wrong host name: refused.
  ZetCa("ca.pem");
  InfoGlobals().ZetDataUrl("https://127.0.0.1:" + std::to_string(server->Port()) + "/");
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, false));
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(5, "oud"));

  // Trusted CA, right name: fetched.
  InfoGlobals().ZetDataUrl("https://localhost:" + std::to_string(server->Port()) + "/");
  EXPECT_TRUE(c.DownloadObjectInfo(otStation, 0, false));
  EXPECT_EQ(LeesAlles(DataBestand("Stations.kvi")), KviTekst(6, "server"));
  GeenRestanten();

  // The test CA through the environment; verification stays on.
  ZetCa("");
  ::setenv("KELVARO_CA_BUNDLE", (certs / "ca.pem").c_str(), 1);
  EXPECT_TRUE(c.DownloadObjectInfo(otStation, 0, true));
  ::setenv("KELVARO_CA_BUNDLE", (certs / "ander.pem").c_str(), 1);
  EXPECT_FALSE(c.DownloadObjectInfo(otStation, 0, true));
  ::unsetenv("KELVARO_CA_BUNDLE");
}

TEST_F(TlsTest, RedirectsAreBoundedAndNeverGoFromHttpsToHttp) {
  ZetCa("ca.pem");
  // A plain-HTTP server with a file, and an HTTPS server that redirects.
  httplib::Server plat;
  plat.Get("/x.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("plat", "text/plain"); });
  plat.Get("/lus", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/lus"); });
  int platPoort = plat.bind_to_any_port("127.0.0.1");
  std::thread t1([&] { plat.listen_after_bind(); });
  httplib::SSLServer veilig((certs / "srv.pem").c_str(), (certs / "srv.key").c_str());
  veilig.Get("/naar-http", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://127.0.0.1:" + std::to_string(platPoort) + "/x.txt");
  });
  veilig.Get("/naar-https", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("https://localhost:" + std::to_string(server->Port()) + "/Stations.kvi");
  });
  int veiligPoort = veilig.bind_to_any_port("127.0.0.1");
  std::thread t2([&] { veilig.listen_after_bind(); });

  THttpClient http;
  const std::string basis = "https://localhost:" + std::to_string(veiligPoort);
  THttpAntwoord a = http.GetTekst(basis + "/naar-https");
  EXPECT_TRUE(a.Ok()) << a.Fout;
  a = http.GetTekst(basis + "/naar-http");
  EXPECT_FALSE(a.Ok());
  EXPECT_NE(a.Body, "plat");
  a = http.GetTekst("http://127.0.0.1:" + std::to_string(platPoort) + "/lus");
  EXPECT_FALSE(a.Ok());

  plat.stop();
  veilig.stop();
  t1.join();
  t2.join();
}

}  // namespace
}  // namespace kelvaro::test
