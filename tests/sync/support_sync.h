// Shared helpers of the sync tests: a fresh data directory per test, a fake environment,
// zip fixtures made with libzip.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/types.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/svc_Ondertekening.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro::test {

// A fresh temporary folder, removed at the end.
class TTempMap {
 public:
  TTempMap();
  ~TTempMap();
  const std::string& Pad() const { return fPad; }
  std::string operator/(const std::string& naam) const { return fPad + "/" + naam; }

 private:
  std::string fPad;
};

// Settings and current location as plain fields.
class TFakeOmgeving : public ISyncOmgeving {
 public:
  std::atomic<bool> Settings{true};
  std::atomic<double> fLastUpdate{0}, fLastTidalInfo{0};
  std::atomic<int> fUpdateSetting{0}, fWeerGebied{0};
  std::atomic<bool> ConversieGoed{true};
  std::atomic<int> Conversies{0};
  std::atomic<int> LocType{otStation};
  std::map<int, double> FileDates;  // catalogue object file dates
  std::mutex Lock;
  std::vector<int> Geactiveerd;

  bool SettingsBestaan() override { return Settings; }
  void MaakSettings() override { Settings = true; }
  TDateTime LastUpdate() override { return fLastUpdate; }
  void ZetLastUpdate(TDateTime w) override { fLastUpdate = w; }
  TDateTime LastTidalInfo() override { return fLastTidalInfo; }
  void ZetLastTidalInfo(TDateTime w) override { fLastTidalInfo = w; }
  int UpdateSetting() override { return fUpdateSetting; }
  int WeerGebied() override { return fWeerGebied; }
  bool ConverteerActuals(const std::string&) override {
    ++Conversies;
    return ConversieGoed;
  }
  TKvObjectType LocatieType() override { return static_cast<TKvObjectType>(LocType.load()); }
  bool ObjectFileDate(TKvObjectType soort, TDateTime& datum) override {
    std::lock_guard<std::mutex> l(Lock);
    datum = FileDates.count(soort) ? FileDates[soort] : 0;
    return true;
  }
  void ActiveerObjectInfo(TKvObjectType soort) override {
    std::lock_guard<std::mutex> l(Lock);
    Geactiveerd.push_back(soort);
  }
  std::string TekstVaarwegen() override { return "Vaarwegen"; }
  std::string TekstBruggen() override { return "Bruggen"; }
  std::string TekstWaterniveaus() override { return "Waterniveaus"; }
};

// A zip entry for MaakZip.
struct TZipEntry {
  std::string naam;
  std::string inhoud;
  bool symlink = false;  // stored as a Unix symbolic link to `inhoud`
  time_t mtime = 0;      // 0: leave libzip's default
};
// Writes a zip archive; fails the test on a libzip error.
void MaakZip(const std::string& pad, const std::vector<TZipEntry>& entries);

std::string LeesAlles(const std::string& pad);
void SchrijfAlles(const std::string& pad, const std::string& inhoud);
// Bytes that do not compress (so an archive reaches a size).
std::string RuisBytes(size_t n, unsigned zaad = 1);
// A PNG image of noise (RGB, so it hardly compresses), breedte x hoogte pixels.
void MaakPng(const std::string& pad, int breedte, int hoogte, unsigned zaad = 1);
// A catalogue file with the given number of sections ([ID] first).
std::string KviTekst(int secties, const std::string& merk = "");

// The signed list a publisher would write for the plain files directly in a folder.
TBestandsLijst LijstVanMap(const std::string& map);

// The updater's status as one short line, to compare the steps of a run: "start", "end",
// "stop", "...<part>..." or the error text.
std::string StatusRegel(const TUpdateStatus& status);

// Installs a fresh fake environment and data directory for one test; restores at the end.
class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::shared_ptr<TFakeOmgeving> omgeving;
  std::unique_ptr<TTempMap> data;
  std::string DataBestand(const std::string& naam) const { return *data / naam; }
};

}  // namespace kelvaro::test
