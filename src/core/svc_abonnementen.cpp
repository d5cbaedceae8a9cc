#include "core/svc_abonnementen.h"

#include <cassert>

#include <algorithm>

#include "core/svc_opdrachtregel.h"

namespace kelvaro {

namespace {
bool Zelfde(const TCallbackProcedure& a, const TCallbackProcedure& b) { return a.Code == b.Code && a.Data == b.Data; }
}  // namespace

void TAbonnementen::TLijst::Wis(const TCallbackProcedure& abonnee) {
  std::lock_guard<std::mutex> lock(Lock);
  for (auto& a : Abonnees)
    if (Zelfde(a, abonnee)) a = TCallbackProcedure{};
}

void TAbonnementen::Abonneer(TCallbackProcedure NieuweAbonnee) {
  assert(IsMainThread() && "subscribe on the UI thread");
  if (!NieuweAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  for (const auto& a : fLijst->Abonnees)
    if (Zelfde(a, NieuweAbonnee)) return;
  fLijst->Abonnees.push_back(NieuweAbonnee);
}

void TAbonnementen::Opzeggen(TCallbackProcedure bestaandeAbonnee) {
  assert(IsMainThread() && "unsubscribe on the UI thread");
  if (!bestaandeAbonnee || !IsMainThread()) return;
  fLijst->Wis(bestaandeAbonnee);
}

TAbonnement TAbonnementen::Verbind(TCallbackProcedure NieuweAbonnee) {
  if (!NieuweAbonnee || !IsMainThread()) return {};
  Abonneer(NieuweAbonnee);
  return TAbonnement(fLijst, NieuweAbonnee);
}

void TAbonnementen::Verzenden() {
  size_t aantal;
  {
    std::lock_guard<std::mutex> lock(fLijst->Lock);
    aantal = fLijst->Abonnees.size();
  }
  // The list stays alive for the walk even when a callback ends its owner.
  const std::shared_ptr<TLijst> lijst = fLijst;
  for (size_t i = 0; i < aantal; ++i) {
    TCallbackProcedure cb;
    {
      std::lock_guard<std::mutex> lock(lijst->Lock);
      if (i >= lijst->Abonnees.size()) break;
      cb = lijst->Abonnees[i];
    }
    if (cb) cb();
  }
}

std::vector<TCallbackProcedure> TAbonnementen::Abonnees() const {
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  return fLijst->Abonnees;
}

int TAbonnementen::AantalActief() const {
  std::lock_guard<std::mutex> lock(fLijst->Lock);
  return static_cast<int>(std::count_if(fLijst->Abonnees.begin(), fLijst->Abonnees.end(),
                                        [](const TCallbackProcedure& a) { return bool(a); }));
}

// ---------------------------------------------------------------------------------------

TAbonnement::TAbonnement(TAbonnement&& ander) noexcept
    : fLijst(std::move(ander.fLijst)), fAbonnee(ander.fAbonnee) {
  ander.fAbonnee = TCallbackProcedure{};
}

TAbonnement& TAbonnement::operator=(TAbonnement&& ander) noexcept {
  if (this != &ander) {
    Opzeggen();
    fLijst = std::move(ander.fLijst);
    fAbonnee = ander.fAbonnee;
    ander.fAbonnee = TCallbackProcedure{};
  }
  return *this;
}

void TAbonnement::Opzeggen() {
  if (fAbonnee) {
    if (auto lijst = fLijst.lock()) lijst->Wis(fAbonnee);
  }
  fAbonnee = TCallbackProcedure{};
  fLijst.reset();
}

}  // namespace kelvaro
