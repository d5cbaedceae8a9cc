// Shared set-up of the level and extremes tests: a fresh data directory in /tmp holding a
// message catalogue whose texts name group and code, a console UI thread (this thread)
// and a message dialog that records instead of ending the program.
#pragma once
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"

namespace kelvaro::testseries {

class SeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char sjabloon[] = "/tmp/kelvaro_series_XXXXXX";
    ASSERT_NE(mkdtemp(sjabloon), nullptr);
    fMap = sjabloon;
    ZetDataDirectory(fMap);
    fUi = std::make_shared<TConsoleUiThread>();
    Platform::SetUiThread(fUi);
    fDialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(fDialoog);
    ZetUitkomstOntvanger(ToonUitkomst);
    std::string kms;
    for (const char* taal : {"NL", "EN", "DE"}) {
      for (int groep : {2, 4}) {
        kms += std::string("[MsgGroup=") + std::to_string(groep) + "-" + taal + "]\n";
        for (int code : {0, 1, 3, 8}) {
          kms += std::to_string(code) + "=M" + std::to_string(groep) + "/" + std::to_string(code) + " %s\n";
        }
      }
    }
    Schrijf("Kelvaro.kms", kms);
  }
  void TearDown() override {
    Platform::SetMessageDialog(nullptr);
    ZetUitkomstOntvanger(nullptr);
    Platform::SetUiThread(nullptr);
    ZetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(fMap, ec);
  }

  std::string Pad(const std::string& naam) const { return fMap + "/" + naam; }
  bool Bestaat(const std::string& naam) const { return std::filesystem::exists(Pad(naam)); }
  void Schrijf(const std::string& naam, const std::string& inhoud) const {
    std::ofstream(Pad(naam), std::ios::binary) << inhoud;
  }
  std::string Lees(const std::string& naam) const {
    std::ifstream in(Pad(naam), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The texts shown so far, each as "M<group>/<code> <s1>".
  std::vector<TRecordingMessageDialog::Melding> Meldingen() const { return fDialoog->Meldingen(); }
  // True when exactly one message was shown and it starts with the expected "M2/3".
  bool EenMelding(const std::string& begin, TMessageSeverity ernst) const {
    auto m = Meldingen();
    return m.size() == 1 && m[0].tekst.rfind(begin, 0) == 0 && m[0].ernst == ernst;
  }

  // A ZIP archive in memory with the given entries (name, bytes), Deflate compressed.
  static std::string MaakZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t fout;
    zip_error_init(&fout);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &fout);
    zip_source_keep(buf);
    zip_t* za = zip_open_from_source(buf, ZIP_TRUNCATE, &fout);
    for (const auto& [naam, data] : entries) {
      auto* kopie = static_cast<char*>(malloc(data.size() + 1));
      memcpy(kopie, data.data(), data.size());
      zip_source_t* s = zip_source_buffer(za, kopie, data.size(), 1);
      zip_int64_t i = zip_file_add(za, naam.c_str(), s, ZIP_FL_OVERWRITE);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0);
    }
    zip_close(za);
    std::string uit;
    zip_source_open(buf);
    zip_source_seek(buf, 0, SEEK_END);
    uit.resize(static_cast<size_t>(zip_source_tell(buf)));
    zip_source_seek(buf, 0, SEEK_SET);
    zip_source_read(buf, uit.data(), uit.size());
    zip_source_close(buf);
    zip_source_free(buf);
    zip_error_fini(&fout);
    return uit;
  }

  std::string fMap;
  std::shared_ptr<TConsoleUiThread> fUi;
  std::shared_ptr<TRecordingMessageDialog> fDialoog;
};

}  // namespace kelvaro::testseries
