/*
 * Unpacks a zip archive, read from a file or from memory, into a target folder in four phases, so
 * the target changes only when every entry passes. First each entry's name, kind and declared size
 * is checked. Then all files are written to a staging folder inside the target, and each target
 * path is checked against links and file/folder clashes. Finally the files are renamed into place,
 * each replaced file kept under a second name, so a failure rolls every move back. Staging folders
 * carry the process id, so a later run can remove those of killed processes.
 */
#include "sync/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

namespace kelvaro {

namespace fs = std::filesystem;

namespace {

// An entry whose normalised name starts with this is refused, so an archive can never write into
// or over a staging folder.
const char* kStagingPrefix = ".kv_uitpak_";

// Staging folders left by a process that was killed while unpacking: the process id in
// the name no longer runs. Those are removed; a running process's folder is left alone.
void RuimVerlatenStagingOp(const fs::path& doel) {
  std::error_code ec;
  const std::string prefix = kStagingPrefix;
  for (const auto& e : fs::directory_iterator(doel, ec)) {
    const std::string naam = e.path().filename().string();
    // Names look like prefix, pid, '_', counter, optionally followed by "_oud". For
    // ".kv_uitpak_1234_0_oud", rest is "1234_0_oud" and the pid text is "1234"; other names are
    // skipped.
    if (naam.rfind(prefix, 0) != 0) continue;
    const std::string rest = naam.substr(prefix.size());
    const auto streep = rest.find('_');
    if (streep == std::string::npos || streep == 0) continue;
    const std::string pidTekst = rest.substr(0, streep);
    char* eind = nullptr;
    const long pid = std::strtol(pidTekst.c_str(), &eind, 10);
    // A pid text with trailing characters is skipped, as is a non-positive one and this process's
    // own pid.
    if (!eind || *eind != '\0' || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 only tests that the process exists. The folder is removed only when kill fails with
    // ESRCH, so a process that exists but may not be signalled keeps its folder.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code e2;
    fs::remove_all(e.path(), e2);
  }
}

// One accepted entry: its libzip index, its normalised name without a trailing slash, whether it
// is a folder, and its modification time when the archive gives one.
struct TEntry {
  zip_uint64_t index = 0;
  std::string relatief;  // checked relative name
  bool isMap = false;
  time_t mtime = 0;
  bool heeftTijd = false;
};

// Closes the archive (and with it its source) on every way out.
struct TArchief {
  zip_t* za = nullptr;
  ~TArchief() {
    if (za) zip_discard(za);
  }
};

// Compares byte by byte through tolower; names of different lengths never match.
bool ZelfdeNaam(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A plain file in the top folder whose name ends with one of the extensions.
bool GevraagdeSoort(const TEntry& e, const std::vector<std::string>& extensies) {
  // Folders and entries in subfolders never match. The name must be longer than the extension:
  // "a.kvi" matches ".kvi" (5 > 4), but ".kvi" alone does not.
  if (e.isMap || e.relatief.find('/') != std::string::npos) return false;
  for (const auto& ext : extensies) {
    if (e.relatief.size() > ext.size() &&
        ZelfdeNaam(e.relatief.substr(e.relatief.size() - ext.size()), ext))
      return true;
  }
  return false;
}

// Refuses a path inside the target folder that would pass through a link.
bool PadZonderLinks(const fs::path& basis, const std::string& relatief, std::string& fout) {
  // Builds basis/relatief one component at a time and checks each prefix with symlink_status,
  // which looks at a link itself instead of its target.
  fs::path huidig = basis;
  fs::path rel(relatief);
  for (auto it = rel.begin(); it != rel.end(); ++it) {
    huidig /= *it;
    std::error_code ec;
    auto st = fs::symlink_status(huidig, ec);
    if (ec) return true;  // does not exist yet: nothing below it can be a link
    if (fs::is_symlink(st)) {
      fout = "Link in the target path: " + huidig.string();
      return false;
    }
  }
  return true;
}

// Sets both the access and the modification time to t, in whole seconds.
bool ZetTijd(const fs::path& pad, time_t t) {
  struct timespec tijden[2];
  tijden[0].tv_sec = t;
  tijden[0].tv_nsec = 0;
  tijden[1] = tijden[0];
  return ::utimensat(AT_FDCWD, pad.c_str(), tijden, 0) == 0;
}

TUitpakResultaat PakUit(zip_t* za, const std::string& doelMap, const TUitpakOpties& opties) {
  TUitpakResultaat res;
  zip_int64_t aantal = zip_get_num_entries(za, 0);
  if (aantal < 0) {
    res.Fout = "Unreadable archive";
    return res;
  }
  // The count is checked before any entry is read, so entries the filters would skip count too.
  if (aantal > opties.MaxEntries) {
    res.Fout = "Archive has too many entries (" + std::to_string(aantal) + ")";
    return res;
  }

  // 1. Check every entry before anything is written.
  std::vector<TEntry> entries;
  // Raw names found are kept, so that afterwards each AlleenEntries name can be checked for
  // presence.
  std::set<std::string> gevonden;
  int64_t opgegevenTotaal = 0;
  for (zip_int64_t i = 0; i < aantal; ++i) {
    const char* naam = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!naam) {
      res.Fout = "Entry without a name";
      return res;
    }
    std::string ruw = naam;
    if (!opties.AlleenEntries.empty()) {
      bool gevraagd = false;
      // An exact, case-sensitive match on the raw name, made before normalisation.
      for (const auto& e : opties.AlleenEntries) gevraagd = gevraagd || e == ruw;
      if (!gevraagd) continue;
    }
    TEntry e;
    e.index = static_cast<zip_uint64_t>(i);
    std::string rel;
    // One unsafe name refuses the whole archive, not just that entry.
    if (!NormaliseerEntryNaam(ruw, rel)) {
      res.Fout = "Unsafe entry name: " + ruw;
      return res;
    }
    if (rel.rfind(kStagingPrefix, 0) == 0) {
      res.Fout = "Reserved entry name: " + ruw;
      return res;
    }
    // The trailing slash marks a folder; it is removed so that relatief is a plain path.
    e.isMap = rel.back() == '/';
    if (e.isMap) rel.pop_back();
    e.relatief = rel;
    // An entry that is not of a requested extension, including every folder and every entry in a
    // subfolder, counts as skipped, not refused.
    if (!opties.AlleenExtensies.empty() && !GevraagdeSoort(e, opties.AlleenExtensies)) {
      ++res.Overgeslagen;
      continue;
    }
    // Protected names are matched case-insensitively against the whole relative path.
    for (const auto& b : opties.Beschermd) {
      if (ZelfdeNaam(rel, b)) {
        res.Fout = "Archive would replace a protected file: " + ruw;
        return res;
      }
    }

    zip_uint8_t opsys = 0;
    zip_uint32_t attributen = 0;
    // Only entries made on Unix carry a file type in the high 16 bits of the external attributes.
    // Type 0, a regular file and a folder pass; any other type refuses the archive.
    if (zip_file_get_external_attributes(za, e.index, 0, &opsys, &attributen) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      unsigned soort = (attributen >> 16) & S_IFMT;
      if (soort != 0 && soort != S_IFREG && soort != S_IFDIR) {
        res.Fout = "Link or special file in archive: " + ruw;
        return res;
      }
      if (soort == S_IFDIR) e.isMap = true;
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, e.index, 0, &st) != 0) {
      res.Fout = "Unreadable entry: " + ruw;
      return res;
    }
    // Declared sizes are summed against MaxTotaalBytes, and the first test keeps one huge size
    // from overflowing the cast. With a limit of 100 and sizes 60 and 50, the second gives 110 and
    // refuses.
    if (!e.isMap && (st.valid & ZIP_STAT_SIZE)) {
      if (st.size > static_cast<zip_uint64_t>(opties.MaxTotaalBytes) ||
          opgegevenTotaal + static_cast<int64_t>(st.size) > opties.MaxTotaalBytes) {
        res.Fout = "Archive unpacks to more than " + std::to_string(opties.MaxTotaalBytes) + " bytes";
        return res;
      }
      opgegevenTotaal += static_cast<int64_t>(st.size);
    }
    if (st.valid & ZIP_STAT_MTIME) {
      e.mtime = st.mtime;
      e.heeftTijd = true;
    }
    gevonden.insert(ruw);
    entries.push_back(e);
  }
  // A requested name that the archive lacks refuses the archive before anything is written.
  for (const auto& gevraagd : opties.AlleenEntries) {
    if (!gevonden.count(gevraagd)) {
      res.Fout = "Entry missing from archive: " + gevraagd;
      return res;
    }
  }

  // 2. Unpack into a staging folder inside the target folder (same file system).
  std::error_code ec;
  fs::path doel(doelMap);
  fs::create_directories(doel, ec);
  if (!fs::is_directory(doel, ec)) {
    res.Fout = "Target folder cannot be made: " + doelMap;
    return res;
  }
  // Leftovers of killed runs are cleared before a new staging folder is made beside them.
  RuimVerlatenStagingOp(doel);
  // The pid plus a per-process counter keeps apart the staging names of concurrent calls within
  // one process.
  static std::atomic<unsigned> teller{0};
  fs::path staging = doel / (std::string(kStagingPrefix) + std::to_string(::getpid()) + "_" +
                             std::to_string(teller.fetch_add(1)));
  // create_directory returns false for an existing folder, so a leftover of this exact name is
  // removed first.
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) {
    res.Fout = "Staging folder cannot be made: " + staging.string();
    return res;
  }
  // Removes the staging folder and whatever is still in it on every return, success included;
  // files already moved are no longer in it.
  struct TOpruimen {
    fs::path p;
    ~TOpruimen() {
      std::error_code e;
      fs::remove_all(p, e);
    }
  } opruimen{staging};

  int64_t totaal = 0;
  // Each entry is copied through this one 64 KiB buffer.
  std::vector<char> buffer(64 * 1024);
  for (const auto& e : entries) {
    fs::path pad = staging / e.relatief;
    if (e.isMap) {
      fs::create_directories(pad, ec);
      if (!fs::is_directory(pad, ec)) {
        res.Fout = "Folder cannot be made: " + e.relatief;
        return res;
      }
      continue;
    }
    // A file's folder need not be an entry of its own, so its parents are made here.
    fs::create_directories(pad.parent_path(), ec);
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
      res.Fout = "Entry cannot be opened: " + e.relatief + " (" + zip_strerror(za) + ")";
      return res;
    }
    // O_NOFOLLOW makes the open fail when the file's own path is a link.
    int fd = ::open(pad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      zip_fclose(zf);
      res.Fout = "File cannot be made: " + e.relatief + " (" + std::strerror(errno) + ")";
      return res;
    }
    bool goed = true;
    for (;;) {
      zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
      if (n < 0) {
        res.Fout = "Damaged entry: " + e.relatief + " (" + zip_file_strerror(zf) + ")";
        goed = false;
        break;
      }
      if (n == 0) break;
      totaal += n;
      // The real byte count is checked while reading, since a declared size may be missing or
      // wrong.
      if (totaal > opties.MaxTotaalBytes) {
        res.Fout = "Archive unpacks to more than " + std::to_string(opties.MaxTotaalBytes) + " bytes";
        goed = false;
        break;
      }
      const char* p = buffer.data();
      zip_int64_t rest = n;
      // write may take fewer bytes than asked. The loop goes on from where it stopped, and retries
      // when a signal interrupts it.
      while (rest > 0) {
        ssize_t w = ::write(fd, p, static_cast<size_t>(rest));
        if (w < 0) {
          if (errno == EINTR) continue;
          res.Fout = "Write error: " + e.relatief + " (" + std::strerror(errno) + ")";
          goed = false;
          break;
        }
        p += w;
        rest -= w;
      }
      if (!goed) break;
    }
    zip_fclose(zf);
    // A full disk may show only when the data reach it: its reason is said.
    if (goed && ::fsync(fd) != 0) {
      res.Fout = "Write error: " + e.relatief + " (" + std::strerror(errno) + ")";
      goed = false;
    }
    // close is checked too, but its error is reported only when no earlier error was.
    if (::close(fd) != 0 && goed) {
      res.Fout = "Write error: " + e.relatief + " (" + std::strerror(errno) + ")";
      goed = false;
    }
    if (!goed) return res;
    // The time is set after close, so no later write changes it; a failure to set it is ignored.
    if (opties.BehoudTijd && e.heeftTijd) ZetTijd(pad, e.mtime);
  }

  // 3. Check every target before anything is moved: no link on the way, no folder where a
  // file goes, no file where a folder goes.
  for (const auto& e : entries) {
    std::string fout;
    if (!PadZonderLinks(doel, e.relatief, fout)) {
      res.Fout = fout;
      return res;
    }
    const fs::path naar = doel / e.relatief;
    // Walks from the entry's folder up to the target folder; any existing non-folder on the way
    // blocks it. For example, a file "maps" in the target blocks "maps/a.png".
    for (fs::path map = e.isMap ? naar : naar.parent_path(); map != doel && !map.empty();
         map = map.parent_path()) {
      auto st = fs::symlink_status(map, ec);
      if (!ec && fs::exists(st) && !fs::is_directory(st)) {
        res.Fout = "A file stands where a folder goes: " + e.relatief;
        return res;
      }
    }
    // rename cannot put a file over a folder, so that case is refused before anything has moved.
    if (!e.isMap && fs::is_directory(fs::symlink_status(naar, ec))) {
      res.Fout = "A folder stands where a file goes: " + e.relatief;
      return res;
    }
  }

  // 4. Move the files into place. The old file each rename replaces goes into the staging
  // folder first, so a failure puts back everything moved so far.
  struct TVerplaatst {
    // naar is the target, bewaard is the second name of the file it replaces, and hadOud says
    // whether there was such a file.
    fs::path naar, bewaard;
    bool hadOud = false;
  };
  std::vector<TVerplaatst> gedaan;
  std::vector<fs::path> nieuweMappen;
  // The old files are kept by a second name (a hard link, else a copy) in a folder beside
  // the staging folder, so the target never lacks its file, not even when the process is
  // killed between two steps.
  const fs::path oud = fs::path(staging.string() + "_oud");
  // Its name starts with the staging name, so RuimVerlatenStagingOp also removes it after this
  // process is killed.
  fs::remove_all(oud, ec);
  fs::create_directory(oud, ec);
  TOpruimen opruimenOud{oud};
  // Makes the missing folders from the outermost inwards and records each one made, so a rollback
  // removes exactly those.
  auto maakMappen = [&](const fs::path& map) {
    std::vector<fs::path> ontbrekend;
    for (fs::path m = map; m != doel && !m.empty() && !fs::exists(fs::symlink_status(m, ec)); m = m.parent_path())
      ontbrekend.push_back(m);
    for (auto it = ontbrekend.rbegin(); it != ontbrekend.rend(); ++it) {
      if (fs::create_directory(*it, ec)) nieuweMappen.push_back(*it);
    }
    return fs::is_directory(map, ec);
  };
  // Works in reverse order: each replaced file gets its kept copy renamed back, each new file is
  // removed, then the new folders go, innermost first.
  auto terugdraaien = [&] {
    for (auto it = gedaan.rbegin(); it != gedaan.rend(); ++it) {
      std::error_code e2;
      if (it->hadOud) fs::rename(it->bewaard, it->naar, e2);
      else fs::remove(it->naar, e2);
    }
    for (auto it = nieuweMappen.rbegin(); it != nieuweMappen.rend(); ++it) {
      std::error_code e2;
      fs::remove(*it, e2);  // only when empty
    }
    // A failed unpack lists no files.
    res.Bestanden.clear();
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries[i];
    const fs::path naar = doel / e.relatief;
    if (!maakMappen(e.isMap ? naar : naar.parent_path())) {
      res.Fout = "Folder cannot be made: " + e.relatief;
      terugdraaien();
      return res;
    }
    if (e.isMap) continue;
    // VoorVerplaatsen may veto any file by its relative name just before it moves; a veto rolls
    // back every earlier move.
    if (opties.VoorVerplaatsen && !opties.VoorVerplaatsen(e.relatief)) {
      res.Fout = "File cannot be put in place: " + e.relatief;
      terugdraaien();
      return res;
    }
    TVerplaatst v;
    v.naar = naar;
    // The entry's index gives each kept file a unique name in the old-files folder.
    v.bewaard = oud / std::to_string(i);
    v.hadOud = fs::exists(fs::symlink_status(naar, ec));
    if (v.hadOud) {
      // A hard link keeps the old content under a second name without copying; when linking fails,
      // a copy is made instead.
      fs::create_hard_link(naar, v.bewaard, ec);
      if (ec) {
        ec.clear();
        fs::copy_file(naar, v.bewaard, fs::copy_options::overwrite_existing, ec);
      }
      if (ec) {
        res.Fout = "Old file cannot be kept: " + e.relatief + " (" + ec.message() + ")";
        terugdraaien();
        return res;
      }
    }
    // rename replaces the old file in one step, so a reader sees either the old file or the new
    // one.
    fs::rename(staging / e.relatief, naar, ec);
    if (ec) {
      res.Fout = "File cannot be put in place: " + e.relatief + " (" + ec.message() + ")";
      terugdraaien();
      return res;
    }
    gedaan.push_back(v);
    res.Bestanden.push_back(e.relatief);
  }
  // Make the renames durable.
  int dfd = ::open(doel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or sync the folder does not fail the unpack.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  // Bytes counts what was read from the archive; skipped entries are not included.
  res.Bytes = totaal;
  res.Ok = true;
  return res;
}

}  // namespace

// Makes a relative name: control characters refuse it, backslashes become slashes, empty and "."
// components are dropped, and ".." refuses it. For example, "data\.\x.kvi" becomes "data/x.kvi",
// and "a//b/" becomes "a/b/".
bool NormaliseerEntryNaam(const std::string& naam, std::string& relatief) {
  relatief.clear();
  if (naam.empty()) return false;
  std::string s = naam;
  for (char& c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
    if (c == '\\') c = '/';
  }
  if (s[0] == '/') return false;                // absolute
  if (s.find(':') != std::string::npos) return false;  // drive letter or stream name
  bool isMap = s.back() == '/';
  std::string uit;
  size_t begin = 0;
  // begin reaches s.size() when s ends with '/', which gives one last empty component that is
  // skipped.
  while (begin <= s.size()) {
    size_t eind = s.find('/', begin);
    if (eind == std::string::npos) eind = s.size();
    std::string deel = s.substr(begin, eind - begin);
    begin = eind + 1;
    if (deel.empty() || deel == ".") continue;
    if (deel == "..") return false;
    if (!uit.empty()) uit += '/';
    uit += deel;
  }
  // A name made only of slashes and dots leaves nothing, and is refused.
  if (uit.empty()) return false;
  // The trailing slash is kept so that PakUit can tell a folder.
  relatief = isMap ? uit + "/" : uit;
  return true;
}

TUitpakResultaat PakZipUit(const std::string& zipPad, const std::string& doelMap,
                           const TUitpakOpties& opties) {
  int fout = 0;
  TArchief a;
  // A failed open gives only an error code, which is turned into a message through a libzip error
  // object.
  a.za = zip_open(zipPad.c_str(), ZIP_RDONLY, &fout);
  if (!a.za) {
    TUitpakResultaat res;
    zip_error_t ze;
    zip_error_init_with_code(&ze, fout);
    res.Fout = "Archive cannot be opened: " + zipPad + " (" + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return res;
  }
  return PakUit(a.za, doelMap, opties);
}

bool IsZipArchief(const std::string& pad) {
  int fout = 0;
  TArchief a;
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open; only the outcome is used,
  // and TArchief closes the archive again.
  a.za = zip_open(pad.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &fout);
  return a.za != nullptr;
}

TUitpakResultaat PakZipUitGeheugen(const void* data, size_t grootte, const std::string& doelMap,
                                   const TUitpakOpties& opties) {
  TUitpakResultaat res;
  zip_error_t ze;
  zip_error_init(&ze);
  // With flag 0, libzip does not free the buffer, so the caller's data must stay valid until
  // unpacking ends.
  zip_source_t* bron = zip_source_buffer_create(data, grootte, 0, &ze);
  if (!bron) {
    res.Fout = "Archive cannot be read";
    zip_error_fini(&ze);
    return res;
  }
  TArchief a;
  a.za = zip_open_from_source(bron, ZIP_RDONLY, &ze);
  if (!a.za) {
    // After a failed open the source still belongs to the caller and is freed here; once the open
    // succeeds, the archive owns the source, and TArchief frees both.
    zip_source_free(bron);
    res.Fout = std::string("Archive cannot be opened (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return res;
  }
  zip_error_fini(&ze);
  return PakUit(a.za, doelMap, opties);
}

}  // namespace kelvaro
