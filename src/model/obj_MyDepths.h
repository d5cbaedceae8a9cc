// The user's own soundings of shallows, in "MijnOndieptes.kvi" in the data directory: one
// section per shallow (named by the shallow's catalogue ID) with the keys DiepteLoding
// (cm), LodingDatum ("dd-mm-yyyy") and Active ("1"/"0").
//
// This is the user's own data. Every change is written to disk at once, atomically
// (temporary file, flush, rename), and again by the destructor; keys and sections the
// program does not know are kept. A file that exists but cannot be used (unreadable,
// binary, too large) is never overwritten: it is first kept aside as
// "MijnOndieptes.kvi.onleesbaar-<n>".
#pragma once
#include <cstdint>
#include <string>

#include "core/datetime.h"
#include "model/kvi_bestand.h"

namespace kelvaro {

class TMyDepths {
 public:
  // Opens "MijnOndieptes.kvi" of the data directory (a missing file gives an empty one).
  TMyDepths();
  // The same for a file at an explicit path (tests and tools).
  explicit TMyDepths(const std::string& pad);
  // Writes the file when anything changed since the last write.
  ~TMyDepths();
  TMyDepths(const TMyDepths&) = delete;
  TMyDepths& operator=(const TMyDepths&) = delete;

  // When a section of that name exists: DepthID := it, the three values are read
  // (defaults 0, 0, false) and the result is true. Otherwise false and nothing changes.
  bool Available(const std::string& DepthID);
  // Sets the three fields and writes DiepteLoding and LodingDatum into the section
  // (creating it); Active is not touched. An ID that is no usable section name
  // (IsVeiligObjectID, no "[" or "]", no surrounding spaces) is refused: false.
  bool SetDepth(const std::string& DepthID, int32_t DepthSounding, TDateTime DepthDate);
  // Sets the field and writes Active into the section of the current DepthID (none when
  // DepthID is empty).
  void SetMyDepthActive(bool MyDepthActive);
  // Erases the section; DepthID := empty.
  void Remove(const std::string& DepthID);

  const std::string& DepthID() const { return fDepthID; }
  int32_t DepthSounding() const { return fDepthSounding; }
  void SetDepthSounding(int32_t v) { fDepthSounding = v; }
  TDateTime DepthDate() const { return fDepthDate; }
  void SetDepthDate(TDateTime v) { fDepthDate = v; }
  bool MyDepthActive() const { return fMyDepthActive; }

  // Writes the file now when it changed (atomically). True when the file on disk holds
  // every change; false when writing failed (the changes stay in memory and are tried
  // again on the next change and by the destructor).
  bool Schrijf();
  const std::string& Pad() const { return fPad; }
  bool Gewijzigd() const { return fGewijzigd; }
  // The existing file was unusable and could not be moved aside: nothing is written.
  bool Geblokkeerd() const { return fGeblokkeerd; }

  // "dd-mm-yyyy" (also "d-m-yyyy", "/" or "." as separator) to a date; false when unreadable.
  static bool LeesDatum(const std::string& tekst, TDateTime& uit);

 private:
  void Open();
  std::string fPad;
  TKviBestand fBestand;
  bool fGewijzigd = false;
  bool fGeblokkeerd = false;  // the file on disk could not be kept aside: never written
  std::string fDepthID;
  int32_t fDepthSounding = 0;
  TDateTime fDepthDate = 0;
  bool fMyDepthActive = false;
};

}  // namespace kelvaro
