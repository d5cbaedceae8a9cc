// Subscriber lists: the refresh steps other parts ask to be called when something changes.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/types.h"

namespace kelvaro {

class TAbonnement;

// A list of refresh steps. Entries are appended and never removed; an unsubscribed entry is
// cleared and stays in place.
//
// Listeners subscribe with Verbind, which hands back a TAbonnement: that one entry's own
// identity, ended when the TAbonnement is destroyed. A listener that holds its subscriptions
// as members is therefore never called after its end, whichever of the two (list or
// listener) goes first, and two listeners of one class (two graph widgets, two tables) are
// two entries that each hear the list and each end on their own:
//   fAbonnementen.push_back(ts->Abonnementen().Verbind(MaakCallback<&TMijnScherm::Teken>(this)));
// or, for a screen with several, through a TAbonnementenHouder member (below).
//
// Abonneer and Opzeggen subscribe and cancel by value instead: a subscriber is a method of one
// object (the same method of two objects are two subscribers), subscribing it again keeps
// one entry, and Opzeggen clears every entry with that method and object.
// Subscribing and cancelling act on the UI thread only: calls from other threads are ignored
// in a release build and stop a debug build (an assertion), as they are a programming fault.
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
  // One entry: the step, and the number of the TAbonnement that holds it (0: subscribed by
  // value with Abonneer).
  struct TEntry {
    TCallbackProcedure Abonnee;
    std::uint64_t Nummer = 0;
  };
  struct TLijst {
    std::mutex Lock;
    std::vector<TEntry> Abonnees;
    std::uint64_t VolgendNummer = 1;
    void Wis(std::uint64_t nummer);
    bool Heeft(std::uint64_t nummer);
  };
  std::shared_ptr<TLijst> fLijst = std::make_shared<TLijst>();
};

// One subscription of one listener: one entry of one list, known by its own number. Its end
// (destruction, Opzeggen or a move over it) clears that entry and no other. It outlives its
// list safely: then it has nothing left to cancel.
class TAbonnement {
 public:
  TAbonnement() = default;
  TAbonnement(TAbonnement&& ander) noexcept;
  TAbonnement& operator=(TAbonnement&& ander) noexcept;
  TAbonnement(const TAbonnement&) = delete;
  TAbonnement& operator=(const TAbonnement&) = delete;
  ~TAbonnement() { Opzeggen(); }

  void Opzeggen();
  // The entry is still assigned in a living list.
  bool Actief() const;

 private:
  friend class TAbonnementen;
  TAbonnement(std::weak_ptr<TAbonnementen::TLijst> lijst, std::uint64_t nummer)
      : fLijst(std::move(lijst)), fNummer(nummer) {}
  std::weak_ptr<TAbonnementen::TLijst> fLijst;
  std::uint64_t fNummer = 0;
};

// The subscriptions one listener holds: a member, declared last so that they end first,
// before the rest of the listener is taken down.
//   fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TMijnScherm::Vernieuw>(this));
//   fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TMijnScherm::ZetTeksten>(this));
class TAbonnementenHouder {
 public:
  void Verbind(TAbonnementen& lijst, TCallbackProcedure abonnee) { fAbonnementen.push_back(lijst.Verbind(abonnee)); }
  // The list of a program-wide object (a location, the settings, a time scale); nothing when
  // there is none.
  template <class Bron>
  void Verbind(Bron* bron, TCallbackProcedure abonnee) {
    if (bron) Verbind(bron->Abonnementen(), abonnee);
  }
  // Ends them all now (a screen that closes before it is destroyed).
  void Opzeggen() { fAbonnementen.clear(); }

 private:
  std::vector<TAbonnement> fAbonnementen;
};

}  // namespace kelvaro
