// Safe unpacking of zip archives from the data server.
// Every entry name is checked before anything is written: absolute names, drive letters,
// ".." parts, links and other special files are refused, and the total unpacked size and the
// number of entries are bounded (zip bombs). The entries are unpacked into a staging folder
// inside the target folder first; only when the whole archive has been unpacked and every
// target checked is each file renamed into place. The old file a rename replaces is first
// moved into the staging folder, so a failure while moving puts back every file already
// moved: an archive is applied all or nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

struct TUitpakOpties {
  int64_t MaxTotaalBytes = int64_t(1) << 30;  // 1 GiB unpacked in all
  int64_t MaxEntries = 20000;
  // When not empty: unpack only these entries (exact names); a missing one is an error.
  std::vector<std::string> AlleenEntries;
  // Give each unpacked file the modification time stored with its entry.
  bool BehoudTijd = false;
  // Names (relative, compared ignoring case) an archive must not hold: the user's own files
  // in the same folder. An archive holding one is refused as a whole.
  std::vector<std::string> Beschermd;
  // When not empty: only entries whose name ends with one of these (compared ignoring case,
  // e.g. ".kvnt") are unpacked; the others, folders included, are skipped unread.
  std::vector<std::string> AlleenExtensies;
  // Tests only: asked before each file is moved into place; false makes that move fail.
  std::function<bool(const std::string& relatief)> VoorVerplaatsen;
};

struct TUitpakResultaat {
  bool Ok = false;
  std::string Fout;                    // why the archive was refused
  std::vector<std::string> Bestanden;  // relative names of the files put in place
  int64_t Bytes = 0;                   // bytes unpacked
  int64_t Overgeslagen = 0;            // entries skipped (AlleenExtensies)
};

// Checks one entry name and gives its safe relative form ("a/b.png"; a trailing "/" marks a
// folder). False for absolute names, drive letters, ".." parts, control characters or an
// empty result. A backslash counts as a separator.
bool NormaliseerEntryNaam(const std::string& naam, std::string& relatief);

TUitpakResultaat PakZipUit(const std::string& zipPad, const std::string& doelMap,
                           const TUitpakOpties& opties = {});
TUitpakResultaat PakZipUitGeheugen(const void* data, size_t grootte, const std::string& doelMap,
                                   const TUitpakOpties& opties = {});

// True when the file opens as a zip archive whose structure is consistent (a quick check of
// a downloaded archive before it replaces the old one).
bool IsZipArchief(const std::string& pad);

}  // namespace kelvaro
