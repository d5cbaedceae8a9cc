/*
 * Provides the fixtures the sync tests share: temporary folders deleted with their owner, a
 * listing of a folder's files by size and SHA-256, zip archives written through libzip, noise PNG
 * images written through libpng, and generated noise and catalogue texts. SyncTest::SetUp points
 * the data directory at a fresh TTempMap and installs a TFakeOmgeving, and TearDown undoes both in
 * reverse order. InfoGlobals is cleared at both ends, so one test's URLs and lists never reach the
 * next. MaakZip and MaakPng use gtest ASSERT macros, so on a library error they fail the test and
 * return from the helper; the caller carries on.
 */
#include "support_sync.h"

#include <png.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/svc_utilities.h"
#include "sync/svc_InfoGlobals.h"

namespace kelvaro::test {

TTempMap::TTempMap() {
  // mkdtemp replaces the trailing XXXXXX in place and needs a writable NUL-terminated buffer, so
  // the template is copied into a char vector.
  std::string sjabloon = (std::filesystem::temp_directory_path() / "kvsync_XXXXXX").string();
  std::vector<char> buf(sjabloon.begin(), sjabloon.end());
  buf.push_back('\0');
  char* p = ::mkdtemp(buf.data());
  if (!p) throw std::runtime_error("mkdtemp failed");
  fPad = p;
}

TTempMap::~TTempMap() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(fPad, ec);
}

TBestandsLijst LijstVanMap(const std::string& map) {
  TBestandsLijst lijst;
  for (const auto& e : std::filesystem::directory_iterator(map)) {
    // Only plain files directly in the folder are listed, keyed by bare file name; subfolders are
    // skipped and not entered.
    if (!e.is_regular_file()) continue;
    const std::string pad = e.path().string();
    lijst[e.path().filename().string()] = {static_cast<int64_t>(e.file_size()), Sha256VanBestand(pad)};
  }
  return lijst;
}

void MaakZip(const std::string& pad, const std::vector<TZipEntry>& entries) {
  int fout = 0;
  zip_t* za = zip_open(pad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fout);
  ASSERT_NE(za, nullptr) << "zip_open " << fout;
  for (const auto& e : entries) {
    // The buffer must outlive zip_close: libzip frees it when freep is 1. An empty entry
    // needs no buffer (libzip would not free a zero-length one).
    char* kopie = nullptr;
    if (!e.inhoud.empty()) {
      kopie = static_cast<char*>(std::malloc(e.inhoud.size()));
      std::memcpy(kopie, e.inhoud.data(), e.inhoud.size());
    }
    zip_source_t* bron = zip_source_buffer(za, kopie, e.inhoud.size(), kopie != nullptr);
    ASSERT_NE(bron, nullptr);
    zip_int64_t i = zip_file_add(za, e.naam.c_str(), bron, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0) << zip_strerror(za);
    if (e.symlink) {
      // The Unix file mode goes in the upper 16 bits of the external attributes, and the entry's
      // content serves as the link target.
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (e.mtime) zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), e.mtime, 0);
  }
  // Nothing is written to disk before zip_close, which is also where libzip frees the copied
  // buffers.
  ASSERT_EQ(zip_close(za), 0);
}

std::string LeesAlles(const std::string& pad) {
  std::ifstream in(pad, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void SchrijfAlles(const std::string& pad, const std::string& inhoud) {
  std::ofstream out(pad, std::ios::binary | std::ios::trunc);
  out << inhoud;
}

std::string RuisBytes(size_t n, unsigned zaad) {
  std::mt19937 gen(zaad);
  std::string s(n, '\0');
  // Uses the low byte of each mt19937 output, so the same seed always gives the same bytes and
  // fixtures are reproducible.
  for (auto& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

void MaakPng(const std::string& pad, int breedte, int hoogte, unsigned zaad) {
  png_image beeld;
  std::memset(&beeld, 0, sizeof beeld);
  beeld.version = PNG_IMAGE_VERSION;
  beeld.width = static_cast<png_uint_32>(breedte);
  beeld.height = static_cast<png_uint_32>(hoogte);
  beeld.format = PNG_FORMAT_RGB;
  // Three bytes per RGB pixel: a 4 x 2 image takes 24 noise bytes. A row stride of 0 lets libpng
  // assume tightly packed rows.
  const std::string pixels = RuisBytes(static_cast<size_t>(breedte) * hoogte * 3, zaad);
  ASSERT_TRUE(png_image_write_to_file(&beeld, pad.c_str(), 0, pixels.data(), 0, nullptr)) << pad;
}

std::string KviTekst(int secties, const std::string& merk) {
  std::string s = "[ID]\r\nFiletype=Kelvaro catalogue\r\nMerk=" + merk + "\r\n\r\n";
  // Counting starts at 1 because [ID] is the first section: KviTekst(3) gives [ID], [S1] and [S2],
  // and 0 or 1 gives only [ID].
  for (int i = 1; i < secties; ++i) s += "[S" + std::to_string(i) + "]\r\nNaam=x\r\n\r\n";
  return s;
}

void SyncTest::SetUp() {
  data = std::make_unique<TTempMap>();
  ZetDataDirectory(data->Pad());
  omgeving = std::make_shared<TFakeOmgeving>();
  ZetSyncOmgeving(omgeving);
  InfoGlobals().Wis();
}

void SyncTest::TearDown() {
  // The environment is removed first, and the data directory is cleared before the TTempMap
  // holding it is deleted.
  ZetSyncOmgeving(nullptr);
  InfoGlobals().Wis();
  ZetDataDirectory("");
  data.reset();
}

std::string StatusRegel(const TUpdateStatus& status) {
  switch (status.Fase) {
    case TUpdateStatus::TFase::Begonnen: return "start";
    case TUpdateStatus::TFase::Voltooid: return "end";
    case TUpdateStatus::TFase::Gestopt: return "stop";
    case TUpdateStatus::TFase::Bezig: return "..." + status.Onderdeel + "...";
    case TUpdateStatus::TFase::Fout: return status.Fout;
  }
  // Reached only for a Fase value outside the listed cases.
  return {};
}

}  // namespace kelvaro::test
