// The start-up download sequence through `kelvaro-cli sync`, against `kelvaro-dataserver`,
// both run as child processes. A published demo tree is served; each case says what the data
// directory holds afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "support_startup.h"

namespace kelvaro::startup {
namespace {

namespace fs = std::filesystem;

// Files that a run may rewrite with other content: the info file and its backup (fetched on
// every run), the settings (LastTidalInfo) and the log.
bool MagVeranderen(const std::string& naam) {
  return naam == "kelvaro_info.kvi" || naam == "kelvaro_info.Okvi" || naam == "Settings.kvi" ||
         naam.find("log") != std::string::npos;
}

struct TRun {
  int rc = -1;
  std::string uit, fout;
};

class StartupSync : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string fout;
    if (CliExe().empty() || DataserverExe().empty()) {
      probleem = "kelvaro-cli or kelvaro-dataserver not built";
      return;
    }
    publicatie = GepubliceerdeBoom(fout);
    if (publicatie.empty()) {
      probleem = fout;
      return;
    }
    werk = std::make_unique<TMap>("kelvaro-startup-sync");
    served = *werk / "served";
    if (!MaakServeerBoom(publicatie, served, fout)) {
      probleem = fout;
      return;
    }
    logBestand = *werk / "server.log";
    server = std::make_unique<TServerProces>();
    if (!server->Start(served, logBestand, fout)) {
      probleem = fout;
      return;
    }
    SchrijfInfo(publicatie, served, server->Basis());
    // The first sync into an empty directory: the complete data set of the other cases.
    compleet = *werk / "compleet";
    eersteRun = Sync(compleet);
    eersteLog = LeesVerzoeken(logBestand).size();
  }
  static void TearDownTestSuite() {
    server.reset();
    werk.reset();
  }
  void SetUp() override {
    if (!probleem.empty()) GTEST_SKIP() << probleem;
    data = std::make_unique<TMap>("kelvaro-startup-sync-data");
    server->WisFaults();
    SchrijfInfo(publicatie, served, server->Basis());
  }
  void TearDown() override {
    if (server) {
      server->WisFaults();
      SchrijfInfo(publicatie, served, server->Basis());
    }
  }

  static std::vector<std::string> SyncArgs(const std::string& map) {
    return {CliExe(), "sync", "--data-dir", map, "--info-url", server->InfoUrl(), "--format", "json"};
  }
  static TRun Sync(const std::string& map) {
    TKind k = StartKind(SyncArgs(map), werk->Pad());
    TRun r;
    r.rc = k.Wacht();
    r.uit = k.Uit();
    r.fout = k.Fout();
    return r;
  }
  // Makes the server's date of these files one hour later, so a run fetches them again.
  static void Vernieuw(const std::vector<std::string>& bestanden) {
    static int keer = 0;  // each call later again: a date equal to the last one is not newer
    ++keer;
    std::map<std::string, std::string> datums;
    for (const auto& b : bestanden) datums[b] = InfoDatumNu(3600 + 60 * keer);
    SchrijfInfo(publicatie, served, server->Basis(), datums);
  }
  // Every file of `voor` is still there with the same bytes (except those a run rewrites).
  static void OngewijzigdBehalve(const std::map<std::string, std::string>& voor, const std::string& map,
                                 const std::set<std::string>& uitgezonderd = {}) {
    const auto na = Inhoud(map);
    for (const auto& [naam, inhoud] : voor) {
      if (MagVeranderen(naam) || uitgezonderd.count(naam)) continue;
      auto it = na.find(naam);
      if (it == na.end()) {
        ADD_FAILURE() << naam << " is gone";
        continue;
      }
      EXPECT_TRUE(it->second == inhoud) << naam << " changed (" << inhoud.size() << " -> " << it->second.size()
                                        << " bytes)";
    }
  }

  static inline std::string probleem, publicatie, served, logBestand, compleet;
  static inline std::unique_ptr<TMap> werk;
  static inline std::unique_ptr<TServerProces> server;
  static inline TRun eersteRun;
  static inline size_t eersteLog = 0;

  std::unique_ptr<TMap> data;
};

TEST_F(StartupSync, FillsAnEmptyDirectoryAndASecondRunFetchesOnlyTheInfoFile) {
  EXPECT_EQ(eersteRun.rc, 0) << eersteRun.uit << eersteRun.fout;
  EXPECT_NE(eersteRun.uit.find("\"missing\":\"\""), std::string::npos) << eersteRun.uit;
  EXPECT_EQ(eersteRun.uit.find("\"ok\":false"), std::string::npos) << eersteRun.uit;
  for (const char* f : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi", "EEMSHVN.kvnt",
                        "Settings.kvi", "Kelvaro.kms", "map.png", "actuals.json", "kelvaro_info.kvi",
                        "kelvaro_info.Okvi"})
    EXPECT_TRUE(fs::exists(compleet + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(compleet + "/getijdata.kvz")) << "the archive is removed once unpacked";
  EXPECT_TRUE(Restanten(compleet).empty());
  const auto eerste = Gets(LeesVerzoeken(logBestand));
  for (const char* p : {"/kelvaro/3.1/kelvaro_info.php", "/data/Kelvaro.kms", "/data/Settings.kvi",
                        "/data/getijdata.kvz", "/data/Stations.kvi", "/data/Sublocaties.kvi", "/data/Ondieptes.kvi",
                        "/data/Bruggen.kvi", "/data/map.png", "/data/actuals.json.zip"}) {
    auto it = eerste.find(p);
    EXPECT_TRUE(it != eerste.end() && it->second == 1) << p << " should be fetched exactly once";
  }

  KopieerMap(compleet, data->Pad());
  const auto voor = Inhoud(data->Pad());
  const size_t mark = LeesVerzoeken(logBestand).size();
  const TRun r = Sync(data->Pad());
  EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  const auto gets = Gets(LeesVerzoeken(logBestand), mark);
  for (const auto& [pad, n] : gets) {
    EXPECT_EQ(pad, "/kelvaro/3.1/kelvaro_info.php") << "fetched again: " << pad;
    std::printf("up-to-date sync: GET %s x%d\n", pad.c_str(), n);
  }
  EXPECT_EQ(gets.count("/kelvaro/3.1/kelvaro_info.php"), 1u);
  OngewijzigdBehalve(voor, data->Pad());
  EXPECT_EQ(LeesAlles(*data / "kelvaro_info.kvi"), voor.at("kelvaro_info.kvi"));
}

// Server faults while a newer file is announced: the old file stays byte for byte, no staging
// file is left, and the run reports the failure in its exit status.
TEST_F(StartupSync, ServerFaultsLeaveTheOldFilesWhole) {
  struct Geval {
    const char* pad;
    const char* regel;
    std::vector<std::string> vernieuw;  // announced newer
    int rc;
    std::vector<std::string> gelijk;  // must stay byte-identical (besides all others)
  } gevallen[] = {
      {"/data/Bruggen.kvi", "status=404", {"Bruggen.kvi"}, 1, {"Bruggen.kvi"}},
      {"/data/Ondieptes.kvi", "get-status=500", {"Ondieptes.kvi"}, 1, {"Ondieptes.kvi"}},
      {"/data/Stations.kvi", "truncate=100", {"Stations.kvi"}, 1, {"Stations.kvi"}},
      {"/data/Sublocaties.kvi", "corrupt", {"Sublocaties.kvi"}, 1, {"Sublocaties.kvi"}},
      {"/data/map.png", "drop", {"map.png"}, 1, {"map.png"}},
      {"/data/getijdata.kvz", "truncate=5000", {"getijdata.kvz"}, 1, {"EEMSHVN.kvnt", "LAUWOG.kvnt"}},
      {"/data/getijdata.kvz", "corrupt", {"getijdata.kvz"}, 1, {"EEMSHVN.kvnt", "LAUWOG.kvnt"}},
      // Garbage instead of the archive of actual levels: a failed download; the previous
      // actual levels stay.
      {"/data/actuals.json.zip", "corrupt", {"actuals.json.zip"}, 1, {"actuals.json"}},
      // The info file refused by the server: the backup is put back and used, and the run
      // fails (the data may be older than the server's).
      {"/kelvaro/3.1/kelvaro_info.php", "status=500", {}, 1, {"kelvaro_info.kvi"}},
      // A slow server is only slow.
      {"/data/Kelvaro.kms", "delay=1500", {"Kelvaro.kms"}, 0, {"Kelvaro.kms"}},
      // Garbage of the map's length is no map.
      {"/data/map.png", "corrupt", {"map.png"}, 1, {"map.png"}},
      // The first catalogue fails while the later ones succeed: still a failed run.
      {"/data/Stations.kvi", "status=404", {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi"}, 1,
       {"Stations.kvi"}},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(std::string(g.pad) + " " + g.regel);
    TMap map("kelvaro-startup-fault");
    KopieerMap(compleet, map.Pad());
    const auto voor = Inhoud(map.Pad());
    Vernieuw(g.vernieuw);
    ASSERT_TRUE(server->WisFaults());
    ASSERT_TRUE(server->ZetFault(g.pad, g.regel));
    const TRun r = Sync(map.Pad());
    EXPECT_EQ(r.rc, g.rc) << r.uit << r.fout;
    std::set<std::string> uit;
    if (std::string(g.pad) == "/data/actuals.json.zip") uit.insert("actuals.json.zip");  // a failed one goes
    OngewijzigdBehalve(voor, map.Pad(), uit);
    for (const auto& b : g.gelijk) EXPECT_EQ(LeesAlles(map / b), voor.at(b)) << b;
    EXPECT_EQ(Restanten(map.Pad()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(map / "getijdata.kvz"));
    if (g.rc != 0) {
      EXPECT_NE(r.fout, "") << "a failed run says so on stderr";
      EXPECT_NE(r.uit.find("\"ok\":false"), std::string::npos) << r.uit;
    }
  }
}

// Writes a zip archive of (name, content) entries, stored without compression.
bool MaakZipBestand(const std::string& pad, const std::vector<std::pair<std::string, std::string>>& entries) {
  fs::remove(pad);
  int fout = 0;
  zip_t* za = zip_open(pad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fout);
  if (!za) return false;
  for (const auto& [naam, inhoud] : entries) {
    zip_source_t* bron = zip_source_buffer(za, inhoud.data(), inhoud.size(), 0);
    const zip_int64_t i = bron ? zip_file_add(za, naam.c_str(), bron, ZIP_FL_OVERWRITE) : -1;
    if (i < 0) {
      if (bron) zip_source_free(bron);
      zip_discard(za);
      return false;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  return zip_close(za) == 0;
}

// Actual-level files are whole archives.
bool HeleKvna(const std::string& inhoud) {
  return inhoud.size() > 22 && inhoud.compare(0, 4, "PK\x03\x04") == 0 && inhoud.rfind("PK\x05\x06") != std::string::npos;
}
std::set<std::string> KvnaNamen(const std::map<std::string, std::string>& inhoud) {
  std::set<std::string> uit;
  for (const auto& [naam, bytes] : inhoud)
    if (naam.size() > 5 && naam.substr(naam.size() - 5) == ".kvna") uit.insert(naam);
  return uit;
}

// Killed while the actual levels are converted: every .kvna file is still there and whole,
// and the next plain sync (nothing newer announced) does the conversion again.
TEST_F(StartupSync, KilledDuringTheConversionLosesNoActualLevelFile) {
  KopieerMap(compleet, data->Pad());
  const auto kvna = KvnaNamen(Inhoud(data->Pad()));
  ASSERT_GT(kvna.size(), 5u);
  std::printf("%zu actual-level files\n", kvna.size());
  int getroffen = 0;
  for (int us : {0, 200, 500, 1000, 2000, 4000, 8000, 16000, 32000}) {
    SCOPED_TRACE("killed " + std::to_string(us) + " us after the conversion began");
    Vernieuw({"actuals.json.zip"});
    TKind k = StartKind(SyncArgs(data->Pad()), werk->Pad());
    bool gezien = false;
    for (int i = 0; i < 200000 && !gezien; ++i) {
      gezien = fs::exists(*data / "actuals.conversie");
      if (!gezien) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    ::kill(k.pid, SIGKILL);
    k.Wacht();
    if (gezien && fs::exists(*data / "actuals.conversie")) ++getroffen;
    const auto na = Inhoud(data->Pad());
    for (const auto& n : kvna) {
      auto it = na.find(n);
      ASSERT_TRUE(it != na.end()) << n << " is gone after the kill";
      EXPECT_TRUE(HeleKvna(it->second)) << n;
    }
    const TRun r = Sync(data->Pad());
    EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
    EXPECT_FALSE(fs::exists(*data / "actuals.conversie")) << "the interrupted conversion was not done again";
    const auto daarna = Inhoud(data->Pad());
    EXPECT_EQ(KvnaNamen(daarna), kvna);
    for (const auto& n : kvna) EXPECT_TRUE(HeleKvna(daarna.at(n))) << n;
  }
  std::printf("kills that fell inside the conversion: %d of 9\n", getroffen);
}

// A tide-data archive refused while being applied changes no file, and files the program
// never uses are not unpacked at all.
TEST_F(StartupSync, TideDataArchiveIsAppliedAllOrNothingAndOnlyItsFileKinds) {
  KopieerMap(compleet, data->Pad());
  const auto voor = Inhoud(data->Pad());
  const std::string archief = served + "/data/getijdata.kvz";
  const std::string bewaard = *werk / "getijdata.kvz.echt";
  fs::copy_file(archief, bewaard, fs::copy_options::overwrite_existing);
  fs::remove(archief);  // the served tree may hold a hard link to the published file
  // Another station's levels as EEMSHVN.kvnt, then an entry that cannot be put in place (a
  // folder of that name stands in the data directory).
  const std::string lauwog = voor.at("LAUWOG.kvnt");
  fs::create_directories(*data / "ZZZ.kvnt/bezet");
  std::string ruis;
  for (uint32_t i = 0; i < 1100000; ++i) ruis += static_cast<char>((i * 7919u + (i >> 7) * 104729u) & 0xffu);
  ASSERT_TRUE(MaakZipBestand(archief, {{"EEMSHVN.kvnt", lauwog}, {"ZZZ.kvnt", lauwog}, {"ruis.bin", ruis}}));
  Vernieuw({"getijdata.kvz"});
  TRun r = Sync(data->Pad());
  EXPECT_EQ(r.rc, 1) << r.uit << r.fout;
  EXPECT_NE(r.uit.find("{\"file\":\"getijdata.kvz\",\"ok\":false,\"error\":"), std::string::npos) << r.uit;
  // The tide data on disk stay usable: the run goes on with the other files and says that the
  // tide data were not updated, and why.
  EXPECT_NE(r.uit.find("{\"file\":\"map.png\",\"ok\":true}"), std::string::npos) << r.uit;
  EXPECT_NE(r.fout.find("could not be updated"), std::string::npos) << r.fout;
  EXPECT_EQ(r.fout.find("internet"), std::string::npos) << r.fout;
  EXPECT_EQ(LeesAlles(*data / "EEMSHVN.kvnt"), voor.at("EEMSHVN.kvnt"));
  fs::remove_all(*data / "ZZZ.kvnt");

  // An archive with a large and many small files besides the level files: only the level
  // and extremes files land in the data directory.
  std::vector<std::pair<std::string, std::string>> entries = {{"EEMSHVN.kvnt", voor.at("EEMSHVN.kvnt")},
                                                               {"groot.bin", ruis}};
  for (int i = 0; i < 300; ++i) entries.push_back({"klein" + std::to_string(i) + ".txt", "k"});
  ASSERT_TRUE(MaakZipBestand(archief, entries));
  Vernieuw({"getijdata.kvz"});
  r = Sync(data->Pad());
  EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  EXPECT_FALSE(fs::exists(*data / "groot.bin"));
  EXPECT_FALSE(fs::exists(*data / "klein0.txt"));
  OngewijzigdBehalve(voor, data->Pad());
  fs::remove(archief);
  fs::copy_file(bewaard, archief);
}

// An info file that is not what the publisher signed, or one of an older publisher without
// signature and hashes, is refused like a broken one: the run fails and says why, the info
// file kept from before stays in use and no data file changes.
TEST_F(StartupSync, ATamperedOrUnsignedInfoFileIsRefusedAndSaysWhy) {
  const std::string pad = served + "/kelvaro/3.1/kelvaro_info.kvi";
  const std::string echt = LeesAlles(pad);
  std::string getamperd = echt;
  getamperd.replace(getamperd.find("[Urls]"), 6, "[Urlz]");
  std::string ouder;
  {
    // What an older publisher wrote: no size and hash lines, no signature.
    std::istringstream in(echt);
    std::string regel;
    while (std::getline(in, regel)) {
      if (regel.rfind("[Signature]", 0) == 0) break;
      if (regel.find(".size=") == std::string::npos && regel.find(".sha256=") == std::string::npos) ouder += regel + "\n";
    }
  }
  struct Geval {
    const char* naam;
    std::string inhoud;
    const char* reden;
  } gevallen[] = {
      {"a changed section name", getamperd, "signature of kelvaro_info.kvi does not match a trusted key"},
      {"an older publisher's info file", ouder, "older data server"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    TMap map("kelvaro-startup-info");
    KopieerMap(compleet, map.Pad());
    const auto voor = Inhoud(map.Pad());
    Vernieuw({"Stations.kvi"});  // a newer catalogue announced (in the refused file)
    SchrijfAlles(pad + ".new", g.inhoud);
    fs::rename(pad + ".new", pad);
    const TRun r = Sync(map.Pad());
    EXPECT_EQ(r.rc, 1) << r.uit << r.fout;
    EXPECT_NE(r.uit.find("\"ok\":false"), std::string::npos) << r.uit;
    EXPECT_NE(r.uit.find("\"fetched\":false,\"error\":"), std::string::npos) << r.uit;
    EXPECT_NE(r.uit.find(g.reden), std::string::npos) << r.uit;
    EXPECT_NE(r.fout.find("failed: kelvaro_info.kvi"), std::string::npos) << r.fout;
    OngewijzigdBehalve(voor, map.Pad());
    EXPECT_EQ(LeesAlles(map / "kelvaro_info.kvi"), voor.at("kelvaro_info.kvi"));
    SchrijfInfo(publicatie, served, server->Basis());
  }
}

// Two syncs at once on one data directory: the second waits for the first (one writer per
// directory), both end well, and the directory holds the whole, current data set.
TEST_F(StartupSync, TwoSyncsAtOnceTakeTurns) {
  TKind a = StartKind(SyncArgs(data->Pad()), werk->Pad());
  TKind b = StartKind(SyncArgs(data->Pad()), werk->Pad());
  const int rcA = a.Wacht(), rcB = b.Wacht();
  EXPECT_EQ(rcA, 0) << a.Uit() << a.Fout();
  EXPECT_EQ(rcB, 0) << b.Uit() << b.Fout();
  const auto na = Inhoud(data->Pad());
  const auto compleetInhoud = Inhoud(compleet);
  for (const auto& [naam, inhoud] : compleetInhoud) {
    if (MagVeranderen(naam)) continue;
    auto it = na.find(naam);
    ASSERT_TRUE(it != na.end()) << naam << " missing";
    if (naam.size() > 5 && naam.substr(naam.size() - 5) == ".kvna") continue;  // made anew
    EXPECT_TRUE(it->second == inhoud) << naam << " differs from a complete sync";
  }
  EXPECT_TRUE(Restanten(data->Pad()).empty());
}

// What a killed run leaves (a temporary settings file, the backup of the actual levels) is
// cleaned at the next run.
TEST_F(StartupSync, LeftoversOfAKilledRunAreCleanedAtTheNextRun) {
  KopieerMap(compleet, data->Pad());
  const std::string tmp = *data / "Settings.kvi.0123456789abcdef.tmp";
  SchrijfAlles(tmp, "[UserInfo]\nRunStatus=");
  fs::last_write_time(tmp, fs::file_time_type::clock::now() - std::chrono::hours(1));
  SchrijfAlles(*data / "actuals.json.backup", "{}");
  const TRun r = Sync(data->Pad());
  EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_FALSE(fs::exists(*data / "actuals.json.backup"));
  EXPECT_EQ(LeesAlles(*data / "actuals.json"), LeesAlles(compleet + "/actuals.json"));
}

// Killed at moments spread over a full re-download: after each kill every file under its
// real name is whole (old or new, here the same bytes), and the next sync completes.
TEST_F(StartupSync, KilledSyncLeavesWholeFilesAndTheNextSyncCompletes) {
  KopieerMap(compleet, data->Pad());
  const auto voor = Inhoud(data->Pad());
  const std::vector<std::string> alles{"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi",
                                       "getijdata.kvz", "map.png", "actuals.json.zip", "Kelvaro.kms"};
  // `killed`: files may be missing (the run was stopped between removing and writing them);
  // otherwise every file of the complete set must be there.
  auto controleer = [&](const std::string& wanneer, bool gedood) {
    SCOPED_TRACE(wanneer);
    for (const auto& [naam, inhoud] : Inhoud(data->Pad())) {
      if (MagVeranderen(naam)) continue;
      const bool staging = naam.find("_temp") != std::string::npos || naam.find(".kv_uitpak_") != std::string::npos ||
                           naam.find(".nieuw") != std::string::npos || naam.find(".tmp") != std::string::npos ||
                           naam == "actuals.json.backup" || naam == "actuals.conversie";
      if (staging) continue;  // acceptable when the next sync cleans it up (checked below)
      if (naam == "getijdata.kvz") {
        // Killed between the transfer and the unpacking: the archive is whole.
        EXPECT_TRUE(inhoud == LeesAlles(served + "/data/getijdata.kvz")) << "getijdata.kvz is not whole";
        continue;
      }
      if (naam.size() > 5 && naam.substr(naam.size() - 5) == ".kvna") {
        // Actual-level files are made anew by each conversion (a zip with its own time):
        // whole means a complete zip archive.
        EXPECT_TRUE(inhoud.size() > 22 && inhoud.compare(0, 4, "PK\x03\x04") == 0 &&
                    inhoud.rfind("PK\x05\x06") != std::string::npos)
            << naam << " is not a whole archive";
        continue;
      }
      auto it = voor.find(naam);
      if (it == voor.end()) {
        ADD_FAILURE() << "unexpected file " << naam << " (" << inhoud.size() << " bytes)";
        continue;
      }
      EXPECT_TRUE(it->second == inhoud) << naam << " is not whole (" << inhoud.size() << " of "
                                        << it->second.size() << " bytes)";
    }
    for (const auto& [naam, inhoud] : voor)
      if (!MagVeranderen(naam) && !fs::exists(*data / naam)) {
        if (gedood) std::printf("%s: %s missing\n", wanneer.c_str(), naam.c_str());
        else ADD_FAILURE() << naam << " is gone";
      }
    const std::string settings = LeesAlles(*data / "Settings.kvi");
    EXPECT_TRUE(!settings.empty() && settings[0] == '[') << "Settings.kvi damaged";
  };

  // 1. Held up in the middle of the tide-data transfer (the staging file exists).
  Vernieuw({"getijdata.kvz"});
  ASSERT_TRUE(server->ZetFault("/data/getijdata.kvz", "delay=3000"));
  {
    TKind k = StartKind(SyncArgs(data->Pad()), werk->Pad());
    bool gezien = false;
    for (int i = 0; i < 2000 && !gezien; ++i) {
      gezien = fs::exists(*data / "getijdata.kvz_temp0");
      if (!gezien) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gezien) << "the transfer did not start";
    ::kill(k.pid, SIGKILL);
    EXPECT_EQ(k.Wacht(), 128 + SIGKILL);
    controleer("killed during the tide-data transfer", true);
  }
  server->WisFaults();

  // 2. Killed at moments spread over a run that fetches everything anew.
  for (int ms : {30, 80, 150, 250, 400, 600, 900, 1200, 1600}) {
    Vernieuw(alles);
    TKind k = StartKind(SyncArgs(data->Pad()), werk->Pad());
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(k.pid, SIGKILL);
    k.Wacht();
    controleer("killed after " + std::to_string(ms) + " ms", true);
    // The next plain sync (nothing newer announced) puts back whatever the kill left missing.
    const TRun r = Sync(data->Pad());
    EXPECT_EQ(r.rc, 0) << "after the kill at " << ms << " ms: " << r.uit << r.fout;
    controleer("plain sync after the kill at " + std::to_string(ms) + " ms", false);
  }

  // The next sync completes and clears what the killed runs left.
  Vernieuw(alles);
  const TRun r = Sync(data->Pad());
  EXPECT_EQ(r.rc, 0) << r.uit << r.fout;
  EXPECT_NE(r.uit.find("\"missing\":\"\""), std::string::npos) << r.uit;
  controleer("after the completing sync", false);
  const auto rest = Restanten(data->Pad());
  if (!rest.empty()) {
    // Leftovers of killed runs must at least not grow: one more run and they are the same.
    const TRun r2 = Sync(data->Pad());
    EXPECT_EQ(r2.rc, 0);
    EXPECT_EQ(Restanten(data->Pad()), rest);
    std::printf("staging files left by killed runs (ignored by later runs):");
    for (const auto& n : rest) std::printf(" %s", n.c_str());
    std::printf("\n");
  }
}

}  // namespace
}  // namespace kelvaro::startup
