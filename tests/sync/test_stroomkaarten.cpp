// Current charts against the data server on loopback: an absent area is fetched and
// unpacked by one task however often it is asked for, a failed preparation calls back with
// a reason and leaves the old charts as they were, nothing is written outside the data
// directory, the updater's slot holds a preparation back, and closing never waits for a
// worker (not even one waiting for the UI thread).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"
#include "dataserver.h"
#include "model/obj_Extrema.h"
#include "texts/svc_MultiLangText.h"
#include "support_sync.h"
#include "wacht_tot.h"
#include "sync/obj_Stroomkaarten.h"
#include "sync/svc_DataSlot.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/zip_extract.h"

namespace kelvaro::test {
namespace {

namespace fs = std::filesystem;
using Klok = std::chrono::steady_clock;

constexpr int kWadW = 1;  // NL_Wad_W, reference station HARLGN

// The entries of a chart archive: the 13 chart images and a notice.
std::vector<TZipEntry> KaartEntries(const std::string& folder, const std::string& merk) {
  std::vector<TZipEntry> e;
  // The HW chart first and large, so a damaged byte early in the file lands in its data.
  e.push_back({folder + ".png", merk + RuisBytes(5000, 7)});
  for (int uur = -6; uur <= 6; ++uur)
    if (uur != 0) e.push_back({folder + (uur > 0 ? "+" : "") + std::to_string(uur) + ".png", merk + " " + std::to_string(uur)});
  e.push_back({"LEESMIJ.txt", "demo"});
  return e;
}

// Every file below a folder with its content, by relative name.
std::map<std::string, std::string> Inhoud(const std::string& map) {
  std::map<std::string, std::string> uit;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(map, ec))
    if (e.is_regular_file()) uit[fs::relative(e.path(), map).string()] = LeesAlles(e.path().string());
  return uit;
}

class Stroomkaarten : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The data directory one level down: whatever lands beside it was written outside it.
    dataMap = data->Pad() + "/data";
    fs::create_directories(dataMap);
    ZetDataDirectory(dataMap);
    // The program's UI thread: workers' steps wait until this thread processes them.
    ui = std::make_shared<TConsoleUiThread>(false);
    Platform::SetUiThread(ui);
    ZetTaalIndexVoorTest(kTaalNL);

    for (int i = 0; i < kAantalStroomkaarten; ++i) {
      const std::string zip = StroomkaartArchieven()[static_cast<size_t>(i)];
      MaakZip(root / zip, KaartEntries(zip.substr(0, zip.size() - 4), "nieuw"));
    }
    dataserver::Options o;
    o.root = root.Pad();
    o.port = 0;
    server = std::make_unique<dataserver::DataServer>(o);
    ASSERT_TRUE(server->Start());
    InfoGlobals().ZetDataUrl("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
    Herlijst();
  }
  // The signed list of what the server holds now (as an accepted info file gives it).
  void Herlijst() { InfoGlobals().ZetBestandsLijst(LijstVanMap(root.Pad())); }
  void TearDown() override {
    server.reset();
    Platform::SetUiThread(nullptr);
    ZetDataDirectory(data->Pad());
    SyncTest::TearDown();
  }

  void Fout(const std::string& pad, const std::string& regel) {
    dataserver::Fault f;
    ASSERT_TRUE(dataserver::ParseFault(regel, f)) << regel;
    server->SetFault(pad, f);
  }
  // Processes UI steps until the condition holds (false after the time limit).
  bool Wacht(const std::function<bool()>& klaar, int ms = 10000) {
    return WachtTot(klaar, ms, [this] { ui->WachtEnVerwerk(10); });
  }
  void Verwerk(int ms) { Wacht([] { return false; }, ms); }

  // An area already in the data directory: archive dated yesterday (so out of date) and its
  // unpacked folder.
  void OudeKaarten(int id) {
    const std::string zip = StroomkaartArchieven()[static_cast<size_t>(id)];
    const std::string folder = zip.substr(0, zip.size() - 4);
    MaakZip(D(zip), KaartEntries(folder, "oud"));
    ASSERT_TRUE(ZetBestandsDatum(D(zip), NuLokaal() - 1));
    ASSERT_TRUE(PakZipUit(D(zip), D(folder)).Ok);
  }
  std::string D(const std::string& naam) const { return dataMap + "/" + naam; }

  // Nothing beside the data directory, and no temporary or helper file or folder in it.
  void AllesOpzijnPlek() {
    std::vector<std::string> buiten;
    for (const auto& e : fs::directory_iterator(data->Pad())) buiten.push_back(e.path().filename().string());
    EXPECT_EQ(buiten, std::vector<std::string>{"data"});
    for (const auto& e : fs::recursive_directory_iterator(dataMap)) {
      const std::string n = e.path().filename().string();
      EXPECT_EQ(n.find("_temp"), std::string::npos) << n;
      EXPECT_EQ(n.find(".kv_"), std::string::npos) << n;
    }
  }

  // Records the callbacks.
  struct TOntvangen {
    int klaar = 0, mislukt = 0;
    std::string fout;
  };
  TKaartFinishedEvent Klaar(TOntvangen& o) {
    return [&o](int id) { ++o.klaar; };
  }
  TKaartFailedEvent Mislukt(TOntvangen& o) {
    return [&o](int, const std::string& fout) {
      ++o.mislukt;
      o.fout = fout;
    };
  }

  TTempMap root;
  std::string dataMap;
  std::shared_ptr<TConsoleUiThread> ui;
  std::unique_ptr<dataserver::DataServer> server;
};

TEST_F(Stroomkaarten, AnAbsentAreaIsPreparedByOneTaskForManyRequests) {
  Fout("/NL_Wad_W.zip", "delay=300");
  TStroomkaarten kaarten;
  TOntvangen o;
  EXPECT_FALSE(kaarten.IsKaartAanwezig(kWadW));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
  EXPECT_TRUE(kaarten.IsBezig(kWadW));
  ASSERT_TRUE(Wacht([&] { return o.klaar + o.mislukt > 0; }));
  Verwerk(300);
  EXPECT_EQ(o.klaar, 1);
  EXPECT_EQ(o.mislukt, 0);
  EXPECT_EQ(kaarten.AantalTaken(), 1);
  EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 2);  // one HEAD, one GET
  EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  EXPECT_FALSE(kaarten.IsBezig(kWadW));
  const auto inhoud = Inhoud(D("NL_Wad_W"));
  EXPECT_EQ(inhoud.size(), 14u);
  EXPECT_EQ(inhoud.at("NL_Wad_W-6.png"), "nieuw -6");
  EXPECT_EQ(inhoud.at("NL_Wad_W+3.png"), "nieuw 3");
  AllesOpzijnPlek();

  // Present and fetched today: a new preparation needs no transfer but rebuilds the folder.
  fs::remove(D("NL_Wad_W/NL_Wad_W+3.png"));
  EXPECT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
  ASSERT_TRUE(Wacht([&] { return o.klaar == 2; }));
  EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 2);
  EXPECT_EQ(LeesAlles(D("NL_Wad_W/NL_Wad_W+3.png")), "nieuw 3");
}

TEST_F(Stroomkaarten, PresenceMeansArchiveAndHwChart) {
  TStroomkaarten kaarten;
  OudeKaarten(kWadW);
  EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  EXPECT_FALSE(kaarten.IsKaartAanwezig(0));
  // The folder holds other charts but not the HW chart, or an empty one.
  fs::remove(D("NL_Wad_W/NL_Wad_W.png"));
  EXPECT_FALSE(kaarten.IsKaartAanwezig(kWadW));
  SchrijfAlles(D("NL_Wad_W/NL_Wad_W.png"), "");
  EXPECT_FALSE(kaarten.IsKaartAanwezig(kWadW));
  SchrijfAlles(D("NL_Wad_W/NL_Wad_W.png"), "png");
  EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  fs::remove(D("NL_Wad_W.zip"));
  EXPECT_FALSE(kaarten.IsKaartAanwezig(kWadW));
  EXPECT_FALSE(kaarten.IsKaartAanwezig(-1));
  EXPECT_FALSE(kaarten.IsKaartAanwezig(10));
}

TEST_F(Stroomkaarten, AFailedPreparationCallsBackAndKeepsTheOldCharts) {
  // A damaged archive: consistent zip structure (the transfer's check passes), a byte of
  // the HW chart's data changed.
  const std::string beschadigd = LeesAlles(root / "NL_Wad_W.zip");
  std::string b = beschadigd;
  b[300] = static_cast<char>(b[300] ^ 0x55);
  // An archive without the HW chart.
  auto zonderHw = KaartEntries("NL_Wad_W", "nieuw");
  zonderHw.erase(zonderHw.begin());
  struct Geval {
    const char* naam;
    std::function<void()> server;
    bool oudeKaarten;
    bool verwachtKlaar;
  } gevallen[] = {
      {"damaged archive", [&] { SchrijfAlles(root / "NL_Wad_W.zip", b); }, true, false},
      {"archive without the HW chart", [&] { MaakZip(root / "NL_Wad_W.zip", zonderHw); }, true, false},
      {"dropped transfer, nothing before", [&] { Fout("/NL_Wad_W.zip", "drop"); }, false, false},
      // The archive of yesterday is shown when the server cannot give a new one, but the
      // preparation says that it was not renewed.
      {"dropped transfer, an older archive", [&] { Fout("/NL_Wad_W.zip", "drop"); }, true, false},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    fs::remove_all(dataMap);
    fs::create_directories(dataMap);
    server->ClearFaults();
    SchrijfAlles(root / "NL_Wad_W.zip", beschadigd);
    g.server();
    Herlijst();  // the publisher signed what it serves: the archive's own checks are tested
    if (g.oudeKaarten) OudeKaarten(kWadW);
    const auto voor = Inhoud(D("NL_Wad_W"));

    TStroomkaarten kaarten;
    TOntvangen o;
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
    ASSERT_TRUE(Wacht([&] { return o.klaar + o.mislukt > 0; }));
    EXPECT_EQ(o.klaar, g.verwachtKlaar ? 1 : 0);
    EXPECT_EQ(o.mislukt, g.verwachtKlaar ? 0 : 1);
    if (!g.verwachtKlaar) {
      EXPECT_NE(o.fout.find("NL_Wad_W"), std::string::npos) << o.fout;
    }
    EXPECT_EQ(Inhoud(D("NL_Wad_W")), voor);  // old charts as they were (or still none)
    EXPECT_EQ(kaarten.IsKaartAanwezig(kWadW), g.oudeKaarten);
    if (g.oudeKaarten && !g.verwachtKlaar) {
      // The refused archive is fetched again next time.
      EXPECT_LT(BestandsDatum(D("NL_Wad_W.zip")), NuLokaal() - 1);
    }
    AllesOpzijnPlek();
  }
}

TEST_F(Stroomkaarten, APreparationWaitsForTheUpdatersSlot) {
  TStroomkaarten kaarten;
  TOntvangen o;
  {
    // The updater's run: the writer lock of the data directory, and the slot of the archive it
    // is fetching.
    TSchrijfSlot schrijver(std::chrono::milliseconds(0));
    ASSERT_TRUE(schrijver.Genomen());
    TStroomkaartSlot updater(kWadW);
    ASSERT_TRUE(updater.Genomen());
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
    Verwerk(300);
    EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 0);
    EXPECT_EQ(o.klaar + o.mislukt, 0);
    // One writer per data directory: another area waits as well.
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(0, Klaar(o), Mislukt(o)));
    Verwerk(300);
    EXPECT_EQ(o.klaar + o.mislukt, 0);
  }
  ASSERT_TRUE(Wacht([&] { return o.klaar == 2; }));
  EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  // A stop request ends the wait for a slot.
  std::atomic<bool> stop{true};
  TStroomkaartSlot bezet(kWadW);
  EXPECT_FALSE(TStroomkaartSlot(kWadW, &stop).Genomen());
}

TEST_F(Stroomkaarten, ClosingNeverWaitsAndNoCallbackReachesAClosedOwner) {
  TOntvangen o;
  {
    // A transfer in progress on a slow server ends at once.
    Fout("/NL_Wad_W.zip", "delay=4000");
    TStroomkaarten kaarten;
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto begin = Klok::now();
    kaarten.Stop();
    EXPECT_LT(Klok::now() - begin, std::chrono::seconds(3));
    EXPECT_FALSE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
  }
  server->ClearFaults();
  {
    // The worker finished and waits for the UI thread to run its callback; the owner
    // closes without processing it.
    TStroomkaarten kaarten;
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
    const auto eind = Klok::now() + std::chrono::seconds(10);
    while (kaarten.IsBezig(kWadW) && Klok::now() < eind) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  }  // destructor: Stop
  {
    // Cancelled callbacks: the area is still prepared, nothing is called.
    fs::remove_all(D("NL_Wad_W"));
    TStroomkaarten kaarten;
    ASSERT_TRUE(kaarten.DownloadEnPrepareerKaart(kWadW, Klaar(o), Mislukt(o)));
    kaarten.AnnuleerCallbacks();
    ASSERT_TRUE(Wacht([&] { return !kaarten.IsBezig(kWadW); }));
    Verwerk(100);
    EXPECT_TRUE(kaarten.IsKaartAanwezig(kWadW));
  }
  {
    // The owner closes from inside its own callback.
    fs::remove_all(D("NL_Wad_W"));
    auto kaarten = std::make_unique<TStroomkaarten>();
    bool gesloten = false;
    ASSERT_TRUE(kaarten->DownloadEnPrepareerKaart(kWadW, [&](int) {
      kaarten.reset();
      gesloten = true;
    }));
    ASSERT_TRUE(Wacht([&] { return gesloten; }));
  }
  EXPECT_EQ(o.klaar + o.mislukt, 0);
  AllesOpzijnPlek();
}

TEST_F(Stroomkaarten, AreaNumbersAndDetails) {
  EXPECT_EQ(GeldigKaartId(9), 9);
  EXPECT_EQ(GeldigKaartId(10), 0);
  EXPECT_EQ(GeldigKaartId(-3), 0);
  EXPECT_EQ(KaartIdUitTekst("7"), 7);
  EXPECT_EQ(KaartIdUitTekst("nl_wad_w"), 1);
  EXPECT_EQ(KaartIdUitTekst("D_Wad_W"), 9);
  EXPECT_EQ(KaartIdUitTekst("10"), -1);
  EXPECT_EQ(KaartIdUitTekst("NL_Wad_W.zip"), -1);

  // The reference station's name from the catalogue, its HWs from its extremes file.
  SchrijfAlles(D("Stations.kvi"), "[ID]\nFileType=Stations\n[HARLGN]\nNaam=Harlingen\nLat=53.17\nLon=5.41\n"
                                  "[HOEKVHLD]\nNaam=Hoek van Holland\nLat=51.98\nLon=4.12\n");
  const TDateTime hw = EncodeDate(2027, 6, 1) + 0.5;
  ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(
      D("HARLGN.kvxt"), {{hw - 0.26, seLW, -100}, {hw, seHW, 100}, {hw + 0.26, seLW, -100}, {hw + 0.52, seHW, 100}}));
  TStroomkaarten kaarten;
  const TKaartDetails d = kaarten.ToonDetails(kWadW, hw - 149.0 / 1440);
  EXPECT_EQ(d.Kaart.Uur, -2);
  EXPECT_EQ(d.Onderschrift, "2 uur voor HW Harlingen");
  EXPECT_EQ(d.Label, "2 uur voor HW Harlingen  (12:00 uur)");  // 10:00Z in summer time
  EXPECT_EQ(d.BeeldPad, D("NL_Wad_W/NL_Wad_W-2.png"));
  EXPECT_EQ(kaarten.ToonDetails(kWadW, hw + 3.0 / 24).BeeldPad, D("NL_Wad_W/NL_Wad_W+3.png"));
  // No extremes file: no HW, the HW chart, no time.
  EXPECT_EQ(kaarten.ToonDetails(2, hw).Label, "Geen HW bekend voor Hoek van Holland");
  EXPECT_EQ(kaarten.ToonDetails(3, hw).Onderschrift, kaarten.ToonDetails(2, hw).Onderschrift);
  EXPECT_EQ(kaarten.ToonDetails(2, hw).BeeldPad, D("NL_Noordzee/NL_Noordzee.png"));
  // A bad number: area 0, and no preparation.
  EXPECT_EQ(kaarten.ToonDetails(42, hw).BeeldPad, D("NL_Wad_O/NL_Wad_O.png"));
  EXPECT_FALSE(kaarten.DownloadEnPrepareerKaart(-1, nullptr));
  EXPECT_FALSE(kaarten.DownloadEnPrepareerKaart(10, nullptr));
  EXPECT_EQ(kaarten.AantalTaken(), 0);
  EXPECT_EQ(kaarten.Kaart(10), nullptr);
}

}  // namespace
}  // namespace kelvaro::test
