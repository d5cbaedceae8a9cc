// Small file helpers used everywhere. None of them throws: failures come back as false,
// 0 or -1. Paths are plain UTF-8 strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datetime.h"

namespace kelvaro {

bool BestandBestaat(const std::string& pad);  // a plain file (or a link to one)
bool MapBestaat(const std::string& pad);
// Creates the folder with every missing parent; true when it exists afterwards.
bool MaakMappen(const std::string& pad);

// The file's modification date-time in local time; 0 when it does not exist.
TDateTime BestandsDatum(const std::string& pad);
// Sets the modification date-time (local time) of an existing file.
bool ZetBestandsDatum(const std::string& pad, TDateTime lokaal);
// The size in bytes; -1 when it does not exist.
int64_t BestandsGrootte(const std::string& pad);

// Reads the whole source and writes it to a new or emptied target; false on any error.
bool KopieerBestand(const std::string& van, const std::string& naar);
// Moves the file; false when the system refuses or when the target already exists.
bool HernoemBestand(const std::string& van, const std::string& naar);
// Deletes every plain file in the data directory whose name matches the mask (wildcards
// "*" and "?"). A mask holding a path separator or ".." is refused (-1). Returns the
// number of files deleted.
int VerwijderBestanden(const std::string& masker);
// Deletes one file; true when it is gone afterwards (also when it was never there).
bool VerwijderBestand(const std::string& pad);

// Reads the whole file; false when it cannot be read or is larger than maxBytes.
bool LeesBestand(const std::string& pad, std::string& inhoud,
                 int64_t maxBytes = int64_t{1} << 30);
// What reading a whole file came to.
enum class TBestandGelezen {
  Gelezen,
  Ontbreekt,  // nothing at the path (or the path cannot be searched)
  LeesFout,   // not a plain file, not readable, or a read error
  TeGroot,    // more than maxBytes, also when the file grew while it was read
};
// The one whole-file reader: LeesBestand with the reason it did not read. `inhoud` is empty
// unless the file was read.
TBestandGelezen LeesBestandMetReden(const std::string& pad, std::string& inhoud,
                                    int64_t maxBytes = int64_t{1} << 30);

// Writes the contents to a temporary file in the target's folder, flushes it to disk and
// renames it over the target, so that the target is either the old or the new file, never
// a half-written one. False on any error; the temporary file is then removed.
// naarSchijf = false skips the flush to disk (still safe when the program crashes, not
// when the system does; for the log, which is rewritten at every line).
bool SchrijfBestandAtomisch(const std::string& pad, std::string_view inhoud,
                            bool naarSchijf = true);
// Flushes an already written temporary file to disk and renames it over the target (in
// the same folder). False on any error; the temporary file is then removed.
bool VervangBestandAtomisch(const std::string& tempPad, const std::string& doelPad);

// "*" and "?" wildcard match of a file name, ignoring ASCII case.
bool PastOpMasker(std::string_view naam, std::string_view masker);

}  // namespace kelvaro
