/*
 * Reads and writes two little-endian binary formats and checks station ids. A level file is a zip
 * archive whose single entry "2.0" holds a start time (double), an interval (int16), a count
 * (int32) and that many int16 samples. An extremes file is a length-prefixed version string, a
 * count, the first extreme's time and kind, then per extreme a minute step and a level. The kinds
 * are not stored after the first, since they alternate. Each reader caps sizes before it
 * allocates, checks every header field and reports through TLeesUitkomst. Each writer produces
 * exactly the layout its reader accepts.
 */
#include "model/kv_files.h"

#include <zip.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>
#include <filesystem>

#include "core/file_utils.h"

namespace kelvaro {

namespace {

// Little-endian helpers: the formats are little-endian on every platform.
template <class T>
T LeesLE(const uint8_t* p) {
  // Copies through a byte buffer, so p need not be aligned for T. On a big-endian host the bytes
  // are reversed; for example, bytes 01 02 read as int16 give 0x0201 = 513 on either host.
  static_assert(std::is_trivially_copyable_v<T>);
  uint8_t b[sizeof(T)];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(b, p, sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
  }
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

// Mirror of LeesLE: appends sizeof(T) bytes, least significant first, so int16 513 appends 01 02.
template <class T>
void SchrijfLE(std::string& uit, T v) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  uit.append(reinterpret_cast<const char*>(b), sizeof(T));
}

// Deleters for unique_ptr. zip_discard closes without writing anything back, which suits an
// archive opened read-only.
struct ZipSluiter {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileSluiter {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The largest level file we are prepared to look at (a real one is well under 1 MB).
constexpr size_t kMaxKvnBestand = 64u << 20;
// The largest entry a count within range can produce: the header plus two bytes per sample. Larger
// declared sizes are refused before any buffer is allocated.
constexpr size_t kMaxKvnEntry = kKvnKopGrootte + 2u * kMaxAantalStanden;
// The header, four bytes per extreme, plus 64 KiB of slack.
constexpr size_t kMaxKvxtBestand = kKvxtKopGrootte + 4u * kMaxAantalExtrema + (1u << 16);

}  // namespace

// --- level files -----------------------------------------------------------------------

bool LeesKvnEntry(const uint8_t* data, size_t grootte, TKvnInhoud& uit) {
  // Reset first, so a caller never keeps data from an earlier read when this returns false.
  uit = TKvnInhoud{};
  if (data == nullptr || grootte < kKvnKopGrootte) return false;
  // Header fields: the double at offset 0, the int16 at 8 and the int32 at 10.
  const double begin = LeesLE<double>(data);
  const int16_t interval = LeesLE<int16_t>(data + 8);
  const int32_t aantal = LeesLE<int32_t>(data + 10);
  if (!std::isfinite(begin) || interval < 0) return false;
  // Bounding the count first keeps 2 * aantal in the size check below from wrapping.
  if (aantal < 0 || aantal > kMaxAantalStanden) return false;
  // A short entry is damaged; bytes after the count's samples are not read.
  if (grootte < kKvnKopGrootte + 2u * static_cast<size_t>(aantal)) return false;
  uit.BeginTijd = begin;
  uit.Interval = interval;
  uit.Standen.resize(static_cast<size_t>(aantal));
  const uint8_t* p = data + kKvnKopGrootte;
  // On a little-endian host the samples already have the right layout and are copied in one go.
  if constexpr (std::endian::native == std::endian::little) {
    if (aantal > 0) std::memcpy(uit.Standen.data(), p, 2u * static_cast<size_t>(aantal));
  } else {
    for (int32_t i = 0; i < aantal; ++i, p += 2) uit.Standen[i] = LeesLE<int16_t>(p);
  }
  return true;
}

// Writes the layout LeesKvnEntry reads. aantal is not bounded here, and it is stored as int32.
std::string MaakKvnEntry(TDateTime begin, int16_t interval, const int16_t* standen, size_t aantal) {
  std::string uit;
  uit.reserve(kKvnKopGrootte + 2 * aantal);
  SchrijfLE<double>(uit, begin);
  SchrijfLE<int16_t>(uit, interval);
  SchrijfLE<int32_t>(uit, static_cast<int32_t>(aantal));
  for (size_t i = 0; i < aantal; ++i) SchrijfLE<int16_t>(uit, standen[i]);
  return uit;
}

TLeesUitkomst LeesKvnArchief(const uint8_t* data, size_t grootte, TKvnInhoud& uit) {
  uit = TKvnInhoud{};
  // The size cap is checked before anything is handed to libzip.
  if (data == nullptr || grootte == 0 || grootte > kMaxKvnBestand) return TLeesUitkomst::NietTeOpenen;
  zip_error_t fout;
  zip_error_init(&fout);
  // A freep of 0 means libzip never frees data, so data must outlive the archive, as it does
  // within this function.
  zip_source_t* bron = zip_source_buffer_create(data, grootte, 0, &fout);
  if (bron == nullptr) {
    zip_error_fini(&fout);
    return TLeesUitkomst::NietTeOpenen;
  }
  std::unique_ptr<zip_t, ZipSluiter> archief(zip_open_from_source(bron, ZIP_RDONLY, &fout));
  zip_error_fini(&fout);
  if (!archief) {
    // When opening fails the source still belongs to the caller. Once the archive is open it owns
    // the source, and ZipSluiter's discard releases both.
    zip_source_free(bron);
    return TLeesUitkomst::NietTeOpenen;
  }
  // Only the entry named "2.0" is read. An archive that opens but lacks it counts as damaged
  // rather than unreadable.
  const zip_int64_t index = zip_name_locate(archief.get(), "2.0", 0);
  if (index < 0) return TLeesUitkomst::Beschadigd;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archief.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE)) {
    return TLeesUitkomst::Beschadigd;
  }
  if (st.size < kKvnKopGrootte || st.size > kMaxKvnEntry) return TLeesUitkomst::Beschadigd;
  std::unique_ptr<zip_file_t, ZipFileSluiter> entry(
      zip_fopen_index(archief.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry) return TLeesUitkomst::Beschadigd;
  // Read the declared size plus one byte: the entry must end exactly where it says.
  std::vector<uint8_t> bytes(static_cast<size_t>(st.size) + 1);
  size_t gelezen = 0;
  // zip_fread may return fewer bytes than asked, so the loop continues until end of data or the
  // extra byte has arrived.
  while (gelezen < bytes.size()) {
    const zip_int64_t n = zip_fread(entry.get(), bytes.data() + gelezen, bytes.size() - gelezen);
    if (n < 0) return TLeesUitkomst::Beschadigd;  // inflate or CRC error
    if (n == 0) break;
    gelezen += static_cast<size_t>(n);
  }
  // A short entry and one with bytes beyond its declared size both fail here; a declared 14 that
  // yields 15 bytes is rejected.
  if (gelezen != st.size) return TLeesUitkomst::Beschadigd;
  return LeesKvnEntry(bytes.data(), gelezen, uit) ? TLeesUitkomst::Gelukt : TLeesUitkomst::Beschadigd;
}

TLeesUitkomst LeesKvnArchiefBestand(const std::string& pad, TKvnInhoud& uit) {
  uit = TKvnInhoud{};
  std::error_code ec;
  // A directory or other non-regular path gives NietTeOpenen and an absent one NietGevonden.
  // Through ec, an error in either test also reads as false.
  if (!std::filesystem::is_regular_file(pad, ec)) {
    return std::filesystem::exists(pad, ec) ? TLeesUitkomst::NietTeOpenen : TLeesUitkomst::NietGevonden;
  }
  std::string bytes;
  // Every outcome other than Gelezen, including a file over the cap, becomes NietTeOpenen.
  if (LeesBestandMetReden(pad, bytes, static_cast<int64_t>(kMaxKvnBestand)) != TBestandGelezen::Gelezen)
    return TLeesUitkomst::NietTeOpenen;
  return LeesKvnArchief(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), uit);
}

std::string MaakKvnArchief(const std::string& entry) {
  zip_error_t fout;
  zip_error_init(&fout);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &fout);
  if (buffer == nullptr) {
    zip_error_fini(&fout);
    return {};
  }
  // Adds a reference so the buffer survives zip_close, which otherwise frees its source; the
  // finished archive is read from it afterwards.
  zip_source_keep(buffer);  // we read the finished archive back from it
  zip_t* archief = zip_open_from_source(buffer, ZIP_TRUNCATE, &fout);
  zip_error_fini(&fout);
  std::string uit;
  if (archief == nullptr) {
    zip_source_free(buffer);
    zip_source_free(buffer);
    return {};
  }
  bool goed = false;
  // Also not freed by libzip: entry is copied only when zip_close writes the archive, so it must
  // stay alive until then.
  zip_source_t* data = zip_source_buffer(archief, entry.data(), entry.size(), 0);
  if (data != nullptr) {
    const zip_int64_t index = zip_file_add(archief, "2.0", data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A source that zip_file_add refused is still the caller's to free.
      zip_source_free(data);
    } else {
      goed = zip_set_file_compression(archief, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) == 0;
    }
  }
  if (!goed) {
    zip_discard(archief);
    zip_source_free(buffer);
    return {};
  }
  // zip_close writes the archive into buffer. When it fails the archive stays open and must still
  // be discarded.
  if (zip_close(archief) != 0) {
    zip_discard(archief);
    zip_source_free(buffer);
    return {};
  }
  // Reads the result back: seek to the end for the size, rewind, then read it all. A short read or
  // an empty archive returns an empty string, which callers must treat as failure.
  if (zip_source_open(buffer) == 0) {
    if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
      const zip_int64_t grootte = zip_source_tell(buffer);
      if (grootte > 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
        uit.resize(static_cast<size_t>(grootte));
        if (zip_source_read(buffer, uit.data(), uit.size()) != grootte) uit.clear();
      }
    }
    zip_source_close(buffer);
  }
  // Releases the reference taken by zip_source_keep.
  zip_source_free(buffer);
  return uit;
}

// --- extremes files --------------------------------------------------------------------

TLeesUitkomst LeesKvxtData(const uint8_t* data, size_t grootte, std::vector<TExtreemInfo>& uit) {
  uit.clear();
  if (data == nullptr || grootte < 1) return TLeesUitkomst::Beschadigd;
  // Version: a length byte and that many characters, which must read "2.0".
  const size_t lengte = data[0];
  if (grootte < 1 + lengte) return TLeesUitkomst::Beschadigd;
  if (lengte != 3 || std::memcmp(data + 1, "2.0", 3) != 0) return TLeesUitkomst::Beschadigd;
  // Header after the version: the count at offset 4, the first time at 8 and the first kind byte
  // at 16.
  if (grootte < kKvxtKopGrootte) return TLeesUitkomst::Beschadigd;
  const int32_t aantal = LeesLE<int32_t>(data + 4);
  const double eerste = LeesLE<double>(data + 8);
  const uint8_t soort = data[16];
  // A file with no extremes is damaged.
  if (aantal <= 0 || aantal > kMaxAantalExtrema) return TLeesUitkomst::Beschadigd;
  // Only 0 and 1 are accepted as the first kind before it is cast.
  if (!std::isfinite(eerste) || soort > 1) return TLeesUitkomst::Beschadigd;
  if (grootte < kKvxtKopGrootte + 4u * static_cast<size_t>(aantal)) return TLeesUitkomst::Beschadigd;
  uit.resize(static_cast<size_t>(aantal));
  const uint8_t* p = data + kKvxtKopGrootte;
  for (int32_t i = 0; i < aantal; ++i, p += 4) {
    const int16_t stap = LeesLE<int16_t>(p);
    const int16_t stand = LeesLE<int16_t>(p + 2);
    TExtreemInfo& e = uit[static_cast<size_t>(i)];
    if (i == 0) {
      e.Tijdstip = eerste;
      e.SoortExtreem = static_cast<TSoortExtreem>(soort);
    } else {
      const TExtreemInfo& vorig = uit[static_cast<size_t>(i) - 1];
      // Steps are minutes and times are days, so step 745 after time T gives T + 745/1440 ≈ T +
      // 0.5174. Each kind is the opposite of the one before it.
      e.Tijdstip = vorig.Tijdstip + stap / 1440.0;
      e.SoortExtreem = vorig.SoortExtreem == seHW ? seLW : seHW;
    }
    e.Waterstand = stand;
  }
  return TLeesUitkomst::Gelukt;
}

TLeesUitkomst LeesKvxtBestand(const std::string& pad, std::vector<TExtreemInfo>& uit) {
  uit.clear();
  std::error_code ec;
  if (!std::filesystem::exists(pad, ec)) return TLeesUitkomst::NietGevonden;
  std::string bytes;
  // A file over the cap cannot be a valid extremes file, so it counts as damaged; other read
  // failures give NietTeOpenen.
  switch (LeesBestandMetReden(pad, bytes, static_cast<int64_t>(kMaxKvxtBestand))) {
    case TBestandGelezen::Gelezen: break;
    case TBestandGelezen::TeGroot: return TLeesUitkomst::Beschadigd;
    default: return TLeesUitkomst::NietTeOpenen;
  }
  return LeesKvxtData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), uit);
}

// Returns false and leaves uit empty on any value the format cannot hold.
bool MaakKvxtData(const std::vector<TExtreemInfo>& extrema, std::string& uit) {
  uit.clear();
  if (extrema.empty() || extrema.size() > static_cast<size_t>(kMaxAantalExtrema)) return false;
  const TExtreemInfo& e0 = extrema.front();
  if (!std::isfinite(e0.Tijdstip) || (e0.SoortExtreem != seHW && e0.SoortExtreem != seLW)) return false;
  std::string data;
  data.reserve(kKvxtKopGrootte + 4 * extrema.size());
  data.push_back(3);
  data.append("2.0", 3);
  SchrijfLE<int32_t>(data, static_cast<int32_t>(extrema.size()));
  SchrijfLE<double>(data, e0.Tijdstip);
  data.push_back(static_cast<char>(e0.SoortExtreem));
  // Steps are taken from the time the reader will have rebuilt for the previous extreme,
  // so rounding to the minute never accumulates.
  double vorigeTijd = e0.Tijdstip;
  // The first extreme always writes step 0, since its time is in the header.
  for (size_t i = 0; i < extrema.size(); ++i) {
    const TExtreemInfo& e = extrema[i];
    if (e.Waterstand < INT16_MIN || e.Waterstand > INT16_MAX) return false;
    long long stap = 0;
    if (i > 0) {
      // Kinds must alternate, because the reader rebuilds every kind after the first by flipping.
      if (e.SoortExtreem == extrema[i - 1].SoortExtreem) return false;
      if (e.SoortExtreem != seHW && e.SoortExtreem != seLW) return false;
      const double minuten = (e.Tijdstip - vorigeTijd) * 1440.0;
      // A step must fit an int16. Up to half a minute backwards is allowed and rounds to 0.
      if (!std::isfinite(minuten) || minuten < -0.5 || minuten > 32767.0) return false;
      stap = std::llrint(minuten);
      // For a rebuilt previous time T and an extreme at T + 100.4 min, stap is 100 and vorigeTijd
      // becomes T + 100/1440. The next extreme, at T + 200.8 min, is 100.8 minutes from that,
      // giving step 101.
      vorigeTijd = vorigeTijd + static_cast<int16_t>(stap) / 1440.0;
    }
    SchrijfLE<int16_t>(data, static_cast<int16_t>(stap));
    SchrijfLE<int16_t>(data, static_cast<int16_t>(e.Waterstand));
  }
  uit = std::move(data);
  return true;
}

// --- small file helpers ----------------------------------------------------------------

bool IsVeiligStationID(const std::string& id) {
  // Rejects empty ids, any "..", control characters, DEL and both slash kinds; every other byte,
  // non-ASCII included, is accepted.
  if (id.empty()) return false;
  if (id.find("..") != std::string::npos) return false;
  for (const unsigned char c : id) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace kelvaro
