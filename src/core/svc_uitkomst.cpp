/*
 * Keeps one process-wide outcome receiver behind a mutex. MeldUitkomst copies the receiver under
 * the lock and calls it after releasing the lock, so the receiver can replace itself without
 * deadlocking. Without a receiver the catalogue text goes to stderr.
 */
#include "core/svc_uitkomst.h"

#include <cstdio>
#include <mutex>

namespace kelvaro {

namespace {
std::mutex gOntvangerLock;
TUitkomstOntvanger gOntvanger;
}  // namespace

void ZetUitkomstOntvanger(TUitkomstOntvanger ontvanger) {
  std::lock_guard<std::mutex> lock(gOntvangerLock);
  gOntvanger = std::move(ontvanger);
}

void MeldUitkomst(const TUitkomst& uitkomst) {
  TUitkomstOntvanger ontvanger;
  {
    std::lock_guard<std::mutex> lock(gOntvangerLock);
    ontvanger = gOntvanger;
  }
  if (ontvanger) {
    ontvanger(uitkomst);
    return;
  }
  static const char* const soort[] = {"informatie", "waarschuwing", "fout", "afbreken"};
  const int s = (uitkomst.Ernst >= msInformative && uitkomst.Ernst <= msTermination) ? uitkomst.Ernst : 0;
  const std::string tekst = MeldingTekst(uitkomst.Reden, uitkomst.Onderwerp, uitkomst.Tweede);
  std::fprintf(stderr, "[%s] %s\n", soort[s], tekst.c_str());
  std::fflush(stderr);
}

}  // namespace kelvaro
