#include "core/svc_abonnementen.h"

#include <cassert>

#include <algorithm>

#include "core/svc_opdrachtregel.h"

namespace kelvaro {

void TAbonnementen::Abonneer(TCallbackProcedure NieuweAbonnee) {
  assert(IsMainThread() && "subscribe on the UI thread");
  if (!NieuweAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLock);
  for (const auto& a : fAbonnees)
    if (a.Code == NieuweAbonnee.Code) return;
  fAbonnees.push_back(NieuweAbonnee);
}

void TAbonnementen::Opzeggen(TCallbackProcedure bestaandeAbonnee) {
  assert(IsMainThread() && "unsubscribe on the UI thread");
  if (!bestaandeAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLock);
  for (auto& a : fAbonnees)
    if (a.Code == bestaandeAbonnee.Code) a = TCallbackProcedure{};
}

void TAbonnementen::Verzenden() {
  size_t aantal;
  {
    std::lock_guard<std::mutex> lock(fLock);
    aantal = fAbonnees.size();
  }
  for (size_t i = 0; i < aantal; ++i) {
    TCallbackProcedure cb;
    {
      std::lock_guard<std::mutex> lock(fLock);
      if (i >= fAbonnees.size()) break;
      cb = fAbonnees[i];
    }
    if (cb) cb();
  }
}

std::vector<TCallbackProcedure> TAbonnementen::Abonnees() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fAbonnees;
}

int TAbonnementen::AantalActief() const {
  std::lock_guard<std::mutex> lock(fLock);
  return static_cast<int>(std::count_if(fAbonnees.begin(), fAbonnees.end(),
                                        [](const TCallbackProcedure& a) { return bool(a); }));
}

}  // namespace kelvaro
