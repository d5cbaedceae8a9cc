// Subscriber lists: the refresh steps other parts ask to be called when something changes.
#pragma once
#include <mutex>
#include <vector>

#include "core/types.h"

namespace kelvaro {

// A list of refresh steps. A subscriber is identified by its method code alone: the same
// method of a second object counts as the same subscriber. Entries are appended and never
// removed; an unsubscribed entry is cleared and stays in place.
// Abonneer and Opzeggen act on the UI thread only: calls from other threads are ignored in a
// release build and stop a debug build (an assertion), as they are a programming fault.
class TAbonnementen {
 public:
  TAbonnementen() = default;
  TAbonnementen(const TAbonnementen&) = delete;
  TAbonnementen& operator=(const TAbonnementen&) = delete;

  void Abonneer(TCallbackProcedure NieuweAbonnee);
  void Opzeggen(TCallbackProcedure bestaandeAbonnee);
  // Calls every assigned entry in the order of subscription on the calling thread, over
  // the list as it stood when the call began; an entry cleared during the walk before it
  // is reached is skipped.
  void Verzenden();

  // A copy of the entries (cleared ones included), for inspection.
  std::vector<TCallbackProcedure> Abonnees() const;
  int AantalActief() const;

 private:
  mutable std::mutex fLock;
  std::vector<TCallbackProcedure> fAbonnees;
};

}  // namespace kelvaro
