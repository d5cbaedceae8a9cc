// A private data directory for fuzz harnesses and benchmarks, and the silent message dialog
// they show their messages in (the recording one for tests is TRecordingMessageDialog in
// core/platform_console.h).
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/platform.h"
#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"

namespace kelvaro {

// Shows nothing, answers No to a question and never ends the program.
class TStilleMessageDialog : public IMessageDialog {
 public:
  bool ShowModal(const std::string&, TMessageSeverity) override { return false; }
  void ShowNonModal(const std::string&, TMessageSeverity) override {}
  void EndProgram() override {}
};

// A new folder "<naam>_XXXXXX" in the system's temporary folder (first in /dev/shm when
// inGeheugen: there a flushed write costs nothing), installed as the program's data directory;
// removed with the object. Aborts when no folder can be made: a harness without it would
// write into the user's data.
class TTijdelijkeDataDir {
 public:
  explicit TTijdelijkeDataDir(const std::string& naam, bool inGeheugen = false) {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    for (const std::string& basis : {inGeheugen ? std::string("/dev/shm") : std::string(),
                                    ec ? std::string("/tmp") : tmp.string()}) {
      if (basis.empty()) continue;
      std::string sjabloon = basis + "/" + naam + "_XXXXXX";
      if (::mkdtemp(sjabloon.data())) {
        fPad = sjabloon;
        break;
      }
    }
    if (fPad.empty()) std::abort();
    ZetDataDirectory(fPad);
  }
  ~TTijdelijkeDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(fPad, ec);
  }
  TTijdelijkeDataDir(const TTijdelijkeDataDir&) = delete;
  TTijdelijkeDataDir& operator=(const TTijdelijkeDataDir&) = delete;

  const std::string& Pad() const { return fPad; }  // without a trailing slash
  std::string operator/(const std::string& naam) const { return fPad + "/" + naam; }

 private:
  std::string fPad;
};

// The usual set-up of a fuzz harness or benchmark program: one private data directory, made
// at the first call (later calls return it, whatever their arguments) and removed at exit,
// with the silent message dialog installed and outcomes shown in it.
inline const std::string& HarnasDataDir(const std::string& naam, bool inGeheugen = false) {
  static const TTijdelijkeDataDir map(naam, inGeheugen);
  [[maybe_unused]] static const bool stil = [] {
    Platform::SetMessageDialog(std::make_shared<TStilleMessageDialog>());
    ZetUitkomstOntvanger(ToonUitkomst);
    return true;
  }();
  return map.Pad();
}

}  // namespace kelvaro
