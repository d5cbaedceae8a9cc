/*
 * Keeps a shared, mutex-guarded vector of callback entries that TAbonnementen fills and walks, and
 * that each TAbonnement clears through a weak pointer and its own number. Entries are only cleared
 * in place, never erased, so an index taken during Verzenden keeps pointing at the same entry.
 * Numbers start at 1, so 0 marks an entry added by value or one already cleared.
 */
#include "core/svc_abonnementen.h"

#include <cassert>

#include <algorithm>

#include "core/svc_opdrachtregel.h"

namespace kelvaro {

namespace {
bool Zelfde(const TCallbackProcedure& a, const TCallbackProcedure& b) { return a.Code == b.Code && a.Data == b.Data; }
}  // namespace

void TAbonnementen::TLijst::Wis(std::uint64_t nummer) {
  std::lock_guard<std::mutex> lock(Lock);
  for (auto& a : Abonnees)
    if (a.Nummer == nummer) a = TEntry{};
}

bool TAbonnementen::TLijst::Heeft(std::uint64_t nummer) {
  std::lock_guard<std::mutex> lock(Lock);
  for (const auto& a : Abonnees)
    if (a.Nummer == nummer) return bool(a.Abonnee);
  return false;
}

void TAbonnementen::Abonneer(TCallbackProcedure NieuweAbonnee) {
  assert(IsMainThread() && "subscribe on the UI thread");
  if (!NieuweAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  for (const auto& a : fLijst->Abonnees)
    if (Zelfde(a.Abonnee, NieuweAbonnee)) return;
  fLijst->Abonnees.push_back(TEntry{NieuweAbonnee, 0});
}

void TAbonnementen::Opzeggen(TCallbackProcedure bestaandeAbonnee) {
  assert(IsMainThread() && "unsubscribe on the UI thread");
  if (!bestaandeAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  for (auto& a : fLijst->Abonnees)
    if (Zelfde(a.Abonnee, bestaandeAbonnee)) a = TEntry{};
}

TAbonnement TAbonnementen::Verbind(TCallbackProcedure NieuweAbonnee) {
  if (!NieuweAbonnee || !IsMainThread()) return {};
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  const std::uint64_t nummer = fLijst->VolgendNummer++;
  fLijst->Abonnees.push_back(TEntry{NieuweAbonnee, nummer});
  return TAbonnement(fLijst, nummer);
}

void TAbonnementen::Verzenden() {
  size_t aantal;
  {
    // Only the entries present now are walked; ones appended by a callback wait for the next call.
    std::lock_guard<std::mutex> lock(fLijst->Lock);
    aantal = fLijst->Abonnees.size();
  }
  // The list stays alive for the walk even when a callback ends its owner.
  const std::shared_ptr<TLijst> lijst = fLijst;
  for (size_t i = 0; i < aantal; ++i) {
    TCallbackProcedure cb;
    {
      // The lock is held only while the entry is copied, so a callback may subscribe or cancel
      // without this thread locking the mutex twice.
      std::lock_guard<std::mutex> lock(lijst->Lock);
      if (i >= lijst->Abonnees.size()) break;
      cb = lijst->Abonnees[i].Abonnee;
    }
    if (cb) cb();
  }
}

std::vector<TCallbackProcedure> TAbonnementen::Abonnees() const {
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  std::vector<TCallbackProcedure> abonnees;
  abonnees.reserve(fLijst->Abonnees.size());
  for (const auto& a : fLijst->Abonnees) abonnees.push_back(a.Abonnee);
  return abonnees;
}

int TAbonnementen::AantalActief() const {
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  return static_cast<int>(std::count_if(fLijst->Abonnees.begin(), fLijst->Abonnees.end(),
                                        [](const TEntry& a) { return bool(a.Abonnee); }));
}

// ---------------------------------------------------------------------------------------

TAbonnement::TAbonnement(TAbonnement&& ander) noexcept
    : fLijst(std::move(ander.fLijst)), fNummer(ander.fNummer) {
  // Zeroing the source means its destructor finds nothing to cancel.
  ander.fNummer = 0;
}

TAbonnement& TAbonnement::operator=(TAbonnement&& ander) noexcept {
  if (this != &ander) {
    // The entry this one held ends before it takes over the other's.
    Opzeggen();
    fLijst = std::move(ander.fLijst);
    fNummer = ander.fNummer;
    ander.fNummer = 0;
  }
  return *this;
}

void TAbonnement::Opzeggen() {
  if (fNummer != 0) {
    // If the list has already been destroyed, the lock yields null and there is nothing to clear.
    if (auto lijst = fLijst.lock()) lijst->Wis(fNummer);
  }
  fNummer = 0;
  fLijst.reset();
}

bool TAbonnement::Actief() const {
  if (fNummer == 0) return false;
  const auto lijst = fLijst.lock();
  return lijst && lijst->Heeft(fNummer);
}

}  // namespace kelvaro
