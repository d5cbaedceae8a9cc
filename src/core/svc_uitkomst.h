// Outcomes: what a reader or service below the screens found that the user may need to
// know (a required file missing or damaged, a data server notice, a download that failed).
// The layer that finds it reports the outcome; it never shows it. The program's edge (the
// start-up, the command-line tools) installs the receiver that decides what the user sees:
// a message, a log line, an exit code.
//
// Typical use:
//   reader:  MeldUitkomst({melding::BestandBeschadigd, msTermination, pad});
//   edge:    ZetUitkomstOntvanger(ToonUitkomst);   // core/svc_meldingen.h
#pragma once
#include <functional>
#include <string>

#include "core/svc_meldingen.h"
#include "core/types.h"

namespace kelvaro {

struct TUitkomst {
  TMelding Reden;           // the catalogue entry that names what was found
  TMessageSeverity Ernst;   // msTermination: the program cannot go on with its data
  std::string Onderwerp;    // the file or text it concerns (the entry's first %s)
  std::string Tweede = {};  // the entry's second %s, when it has one
};

using TUitkomstOntvanger = std::function<void(const TUitkomst&)>;

// Installs the receiver (nullptr: none). Without one an outcome becomes a line on stderr
// with its text and gravity: nothing is shown and nothing ends.
void ZetUitkomstOntvanger(TUitkomstOntvanger ontvanger);
// Hands the outcome to the receiver, on the calling thread.
void MeldUitkomst(const TUitkomst& uitkomst);

}  // namespace kelvaro
