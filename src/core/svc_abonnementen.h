// Subscriber lists: the refresh steps other parts ask to be called when something changes.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "core/types.h"

namespace kelvaro {

class TAbonnement;

// A list of refresh steps. A subscriber is a method of one object: the same method of two
// objects are two subscribers (every graph widget subscribes the same method, and each
// must be told). Entries are appended and never removed; an unsubscribed entry is cleared
// and stays in place.
// Abonneer and Opzeggen act on the UI thread only: calls from other threads are ignored in a
// release build and stop a debug build (an assertion), as they are a programming fault.
//
// Verbind subscribes and hands back a TAbonnement that cancels the subscription when it is
// destroyed, so a listener that holds its subscriptions as members is never called after
// its end, whichever of the two (list or listener) goes first:
//   fAbonnementen.push_back(ts->Abonnementen().Verbind(MaakCallback<&TMijnScherm::Teken>(this)));
class TAbonnementen {
 public:
  TAbonnementen() = default;
  TAbonnementen(const TAbonnementen&) = delete;
  TAbonnementen& operator=(const TAbonnementen&) = delete;

  void Abonneer(TCallbackProcedure NieuweAbonnee);
  void Opzeggen(TCallbackProcedure bestaandeAbonnee);
  [[nodiscard]] TAbonnement Verbind(TCallbackProcedure NieuweAbonnee);
  // Calls every assigned entry in the order of subscription on the calling thread, over
  // the list as it stood when the call began; an entry cleared during the walk before it
  // is reached is skipped.
  void Verzenden();

  // A copy of the entries (cleared ones included), for inspection.
  std::vector<TCallbackProcedure> Abonnees() const;
  int AantalActief() const;

 private:
  friend class TAbonnement;
  struct TLijst {
    std::mutex Lock;
    std::vector<TCallbackProcedure> Abonnees;
    void Wis(const TCallbackProcedure& abonnee);
  };
  std::shared_ptr<TLijst> fLijst = std::make_shared<TLijst>();
};

// One subscription of one listener; its end (destruction, Opzeggen or a move over it)
// clears the entry. It outlives its list safely: then it has nothing left to cancel.
class TAbonnement {
 public:
  TAbonnement() = default;
  TAbonnement(TAbonnement&& ander) noexcept;
  TAbonnement& operator=(TAbonnement&& ander) noexcept;
  TAbonnement(const TAbonnement&) = delete;
  TAbonnement& operator=(const TAbonnement&) = delete;
  ~TAbonnement() { Opzeggen(); }

  void Opzeggen();
  // The entry is still in a living list.
  bool Actief() const { return fAbonnee && !fLijst.expired(); }

 private:
  friend class TAbonnementen;
  TAbonnement(std::weak_ptr<TAbonnementen::TLijst> lijst, TCallbackProcedure abonnee)
      : fLijst(std::move(lijst)), fAbonnee(abonnee) {}
  std::weak_ptr<TAbonnementen::TLijst> fLijst;
  TCallbackProcedure fAbonnee;
};

}  // namespace kelvaro
