/*
 * Wraps POSIX calls in small file helpers that report failure through their return value:
 * existence and size checks, folder creation, modification times, whole-file reads with a size
 * cap, copying, moving, masked deletion in the data directory, and atomic replacement. The atomic
 * writers share one pattern. They write a temporary file beside the target, optionally fsync it,
 * rename it over the target, and then fsync the folder so that the rename itself survives a system
 * crash. Reads and copies loop over 64 KiB blocks and retry calls interrupted by a signal (EINTR).
 */
#include "core/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/svc_utilities.h"

namespace kelvaro {

namespace {

// The folder part of a path, as needed by SyncMap: "a/b.ini" gives "a", "b.ini" gives "." and
// "/b.ini" gives "/".
std::string MapVan(const std::string& pad) {
  auto p = pad.find_last_of('/');
  if (p == std::string::npos) return ".";
  if (p == 0) return "/";
  return pad.substr(0, p);
}

// Loops because write may accept fewer bytes than asked; an EINTR retries the same chunk, and any
// other error gives up with part of the data written.
bool SchrijfAlles(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Flushing the folder entry makes a completed rename durable; a failure to open or sync is ignored
// because the file data is already on disk.
void SyncMap(const std::string& map) {
  int fd = ::open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Appends ".<16 hex digits>.tmp" to the full path, so the temporary file lands in the target's
// folder and rename stays within one file system. Each thread has its own generator, seeded once,
// so threads need no lock.
std::string TijdelijkeNaam(const std::string& pad) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[32];
  std::snprintf(buf, sizeof buf, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
  return pad + buf;
}

}  // namespace

bool BestandBestaat(const std::string& pad) {
  struct stat st{};
  return !pad.empty() && ::stat(pad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MapBestaat(const std::string& pad) {
  struct stat st{};
  return !pad.empty() && ::stat(pad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each prefix ending at a "/" in turn: "a/b/c" tries "a", then "a/b", then "a/b/c". A
// leading "/" yields an empty first prefix, which is skipped. EEXIST is tolerated because another
// process may create the same folder between the check and mkdir.
bool MaakMappen(const std::string& pad) {
  if (pad.empty()) return false;
  if (MapBestaat(pad)) return true;
  std::string deel;
  size_t i = 0;
  while (i <= pad.size()) {
    size_t j = pad.find('/', i);
    if (j == std::string::npos) j = pad.size();
    deel = pad.substr(0, j);
    if (!deel.empty() && !MapBestaat(deel)) {
      if (::mkdir(deel.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    i = j + 1;
  }
  // Checked again because the last mkdir may have hit an existing non-folder of that name.
  return MapBestaat(pad);
}

TDateTime BestandsDatum(const std::string& pad) {
  struct stat st{};
  if (pad.empty() || ::stat(pad.c_str(), &st) != 0) return 0;
  // Seconds and nanoseconds are combined into one fractional Unix time before conversion, so
  // sub-second precision reaches the TDateTime.
  double utc = UnixNaarDatumTijd(static_cast<double>(st.st_mtim.tv_sec) +
                                 st.st_mtim.tv_nsec / 1e9);
  return UtcNaarLokaal(utc);
}

bool ZetBestandsDatum(const std::string& pad, TDateTime lokaal) {
  if (!BestandBestaat(pad) || !std::isfinite(lokaal)) return false;
  double unix = DatumTijdNaarUnix(LokaalNaarUtc(lokaal));
  // The bound keeps the cast to time_t below in range; a non-finite result from the conversion is
  // also refused.
  if (!std::isfinite(unix) || std::fabs(unix) > 1e12) return false;
  struct timespec ts[2];
  // Floor rather than truncation keeps tv_nsec non-negative before 1970: -1.25 gives tv_sec -2 and
  // tv_nsec 750000000.
  double hele = std::floor(unix);
  ts[0].tv_sec = static_cast<time_t>(hele);
  ts[0].tv_nsec = static_cast<long>(std::llround((unix - hele) * 1e9)) % 1000000000L;
  // Access time (ts[0]) and modification time (ts[1]) are both set to the same instant.
  ts[1] = ts[0];
  return ::utimensat(AT_FDCWD, pad.c_str(), ts, 0) == 0;
}

int64_t BestandsGrootte(const std::string& pad) {
  struct stat st{};
  if (pad.empty() || ::stat(pad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

TBestandGelezen LeesBestandMetReden(const std::string& pad, std::string& inhoud, int64_t maxBytes) {
  inhoud.clear();
  int fd = ::open(pad.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    struct stat st{};
    // open failed, so stat tells the reasons apart: nothing at the path is Ontbreekt, while
    // something there that could not be opened (for example for lack of permission) is LeesFout.
    return ::stat(pad.c_str(), &st) != 0 ? TBestandGelezen::Ontbreekt : TBestandGelezen::LeesFout;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TBestandGelezen::LeesFout;
  }
  // The first size check uses fstat on the open descriptor, so it sees the same file that is then
  // read.
  if (st.st_size > maxBytes) {
    ::close(fd);
    return TBestandGelezen::TeGroot;
  }
  std::string buf;
  buf.reserve(static_cast<size_t>(st.st_size));
  char blok[65536];
  TBestandGelezen uitkomst = TBestandGelezen::Gelezen;
  for (;;) {
    ssize_t r = ::read(fd, blok, sizeof blok);
    if (r < 0) {
      if (errno == EINTR) continue;
      uitkomst = TBestandGelezen::LeesFout;
      break;
    }
    if (r == 0) break;
    // Checked again per block because the file may have grown since fstat; the partial buffer is
    // dropped and the result is TeGroot.
    if (static_cast<int64_t>(buf.size()) + r > maxBytes) {
      uitkomst = TBestandGelezen::TeGroot;
      break;
    }
    buf.append(blok, static_cast<size_t>(r));
  }
  ::close(fd);
  // `inhoud` receives data only on full success; on every other result it stays empty, as cleared
  // at the start.
  if (uitkomst == TBestandGelezen::Gelezen) inhoud = std::move(buf);
  return uitkomst;
}

bool LeesBestand(const std::string& pad, std::string& inhoud, int64_t maxBytes) {
  return LeesBestandMetReden(pad, inhoud, maxBytes) == TBestandGelezen::Gelezen;
}

bool KopieerBestand(const std::string& van, const std::string& naar) {
  if (van.empty() || naar.empty()) return false;
  int in = ::open(van.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st{};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // Copying a file onto itself would empty it first: there is nothing to do.
  struct stat doel{};
  // Same device and inode means both names reach one file, for example through a hard link or
  // symbolic link; O_TRUNC below would otherwise empty the source before it is read.
  if (::stat(naar.c_str(), &doel) == 0 && doel.st_dev == st.st_dev && doel.st_ino == st.st_ino) {
    ::close(in);
    return true;
  }
  int uit = ::open(naar.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (uit < 0) {
    ::close(in);
    return false;
  }
  char blok[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, blok, sizeof blok);
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!SchrijfAlles(uit, blok, static_cast<size_t>(r))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // The close result is checked because a deferred write error can surface only when the file is
  // closed.
  if (::close(uit) != 0) ok = false;
  return ok;
}

bool HernoemBestand(const std::string& van, const std::string& naar) {
  if (van.empty() || naar.empty()) return false;
  // link + unlink refuses an existing target atomically; a file system without hard
  // links falls back to a checked rename.
  if (::link(van.c_str(), naar.c_str()) == 0) {
    ::unlink(van.c_str());
    return true;
  }
  // EEXIST means the target exists, which this function refuses; any other link error, such as no
  // hard-link support, goes on to the fallback.
  if (errno == EEXIST) return false;
  struct stat st{};
  // lstat so that even a dangling symbolic link at the target counts as existing and blocks the
  // rename.
  if (::lstat(naar.c_str(), &st) == 0) return false;
  return ::rename(van.c_str(), naar.c_str()) == 0;
}

// "*.txt" against "A.TXT": "*" records ster=0 and terug=0, "." fails against "A", so the star
// absorbs one more character (terug=1) and the rest matches case-blind, giving true.
bool PastOpMasker(std::string_view naam, std::string_view masker) {
  // Iterative wildcard match with backtracking on the last "*".
  size_t n = 0, m = 0, ster = std::string_view::npos, terug = 0;
  auto gelijk = [](char a, char b) {
    auto l = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return l(a) == l(b);
  };
  while (n < naam.size()) {
    if (m < masker.size() && (masker[m] == '?' || (masker[m] != '*' && gelijk(masker[m], naam[n])))) {
      ++n;
      ++m;
    } else if (m < masker.size() && masker[m] == '*') {
      // Remembers where the star sits and where in the name it started matching, so later
      // mismatches can retry with the star covering one more character.
      ster = m++;
      terug = n;
    } else if (ster != std::string_view::npos) {
      m = ster + 1;
      n = ++terug;
    } else {
      return false;
    }
  }
  while (m < masker.size() && masker[m] == '*') ++m;
  return m == masker.size();
}

int VerwijderBestanden(const std::string& masker) {
  // Masks that could reach outside the data directory are refused before any listing.
  if (masker.empty() || masker.find('/') != std::string::npos ||
      masker.find('\\') != std::string::npos || masker.find("..") != std::string::npos)
    return -1;
  std::string map = DataDirectory();
  DIR* dir = ::opendir(map.c_str());
  if (!dir) return 0;
  // Names are collected first and deleted after closedir, so the directory is not changed while
  // readdir walks it.
  std::vector<std::string> namen;
  while (dirent* e = ::readdir(dir)) {
    std::string naam = e->d_name;
    if (naam == "." || naam == "..") continue;
    if (PastOpMasker(naam, masker)) namen.push_back(naam);
  }
  ::closedir(dir);
  int aantal = 0;
  for (const auto& naam : namen) {
    std::string pad = map + "/" + naam;
    struct stat st{};
    // Plain files only: no folders, no symbolic links followed.
    if (::lstat(pad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(pad.c_str()) == 0) ++aantal;
  }
  return aantal;
}

bool VerwijderBestand(const std::string& pad) {
  if (pad.empty()) return false;
  if (::unlink(pad.c_str()) == 0) return true;
  // A missing file counts as deleted, so repeated calls all succeed.
  return errno == ENOENT;
}

bool SchrijfBestandAtomisch(const std::string& pad, std::string_view inhoud, bool naarSchijf) {
  // A trailing "/" names a folder; TijdelijkeNaam would then put the temporary file inside it.
  if (pad.empty() || pad.back() == '/') return false;
  std::string temp = TijdelijkeNaam(pad);
  // O_EXCL fails instead of opening a file that already exists under the random name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = SchrijfAlles(fd, inhoud.data(), inhoud.size());
  if (ok && naarSchijf && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // rename replaces the target in one step, so readers see either the whole old file or the whole
  // new one.
  if (ok && ::rename(temp.c_str(), pad.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (naarSchijf) SyncMap(MapVan(pad));
  return true;
}

// The temporary file is opened read-only just to fsync it; the rename is atomic only when both
// paths are on the same file system.
bool VervangBestandAtomisch(const std::string& tempPad, const std::string& doelPad) {
  if (tempPad.empty() || doelPad.empty()) return false;
  int fd = ::open(tempPad.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  if (ok) {
    if (::fsync(fd) != 0) ok = false;
    ::close(fd);
  }
  if (ok && ::rename(tempPad.c_str(), doelPad.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tempPad.c_str());
    return false;
  }
  SyncMap(MapVan(doelPad));
  return true;
}

}  // namespace kelvaro
