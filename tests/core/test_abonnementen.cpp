#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_utilities.h"

using namespace kelvaro;

namespace {

std::vector<std::string> gAanroepen;

struct Scherm {
  std::string naam;
  void Ververs() { gAanroepen.push_back(naam + ".Ververs"); }
  void Teken() { gAanroepen.push_back(naam + ".Teken"); }
};

class Abonnementen : public ::testing::Test {
 protected:
  void SetUp() override {
    gAanroepen.clear();
    Platform::SetUiThread(nullptr);
  }
  void TearDown() override { Platform::SetUiThread(nullptr); }
};

}  // namespace

TEST_F(Abonnementen, ASubscriberIsOneMethodOfOneObject) {
  Scherm a{"a"}, b{"b"};
  TAbonnementen lijst;
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));  // the same subscriber again
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&b));  // same method of a second object: its own
  lijst.Abonneer(MaakCallback<&Scherm::Teken>(&b));
  lijst.Abonneer(TCallbackProcedure{});  // unassigned: ignored
  ASSERT_EQ(lijst.Abonnees().size(), 3u);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "b.Ververs", "b.Teken"}));

  // Unsubscribing the second object's method clears its entry only; it stays in place.
  gAanroepen.clear();
  lijst.Opzeggen(MaakCallback<&Scherm::Ververs>(&b));
  EXPECT_EQ(lijst.Abonnees().size(), 3u);
  EXPECT_EQ(lijst.AantalActief(), 2);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "b.Teken"}));

  // Subscribing again appends a new entry at the end.
  gAanroepen.clear();
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&b));
  EXPECT_EQ(lijst.Abonnees().size(), 4u);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "b.Teken", "b.Ververs"}));
}

// A listener holding its subscription ends it with its own end, in any order of list and
// listener; several listeners of one method each hear the list.
TEST_F(Abonnementen, ASubscriptionEndsWithItsListener) {
  auto lijst = std::make_unique<TAbonnementen>();
  Scherm a{"a"}, b{"b"}, c{"c"};
  {
    TAbonnement ta = lijst->Verbind(MaakCallback<&Scherm::Ververs>(&a));
    TAbonnement tb = lijst->Verbind(MaakCallback<&Scherm::Ververs>(&b));
    EXPECT_TRUE(ta.Actief());
    lijst->Verzenden();
    EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "b.Ververs"}));
    // Moved: the new holder owns the entry, the old one cancels nothing.
    TAbonnement verhuisd = std::move(ta);
    EXPECT_FALSE(ta.Actief());
    ta.Opzeggen();
    EXPECT_EQ(lijst->AantalActief(), 2);
    gAanroepen.clear();
    tb.Opzeggen();
    lijst->Verzenden();
    EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs"}));
  }
  EXPECT_EQ(lijst->AantalActief(), 0) << "every subscription ended with its holder";
  // The list goes first: the holder ends later without touching it.
  auto tc = std::make_unique<TAbonnement>(lijst->Verbind(MaakCallback<&Scherm::Teken>(&c)));
  EXPECT_TRUE(tc->Actief());
  lijst.reset();
  EXPECT_FALSE(tc->Actief());
  tc.reset();
  // Outside the UI thread nothing is subscribed.
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>());
  TAbonnementen ander;
  std::thread([&] { EXPECT_FALSE(ander.Verbind(MaakCallback<&Scherm::Teken>(&c)).Actief()); }).join();
  EXPECT_EQ(ander.AantalActief(), 0);
}

// Each subscription is its own entry, even for the same method of the same object: ending
// one leaves the other. A cancel by value clears every entry of that method and object.
TEST_F(Abonnementen, EachSubscriptionIsItsOwnEntry) {
  Scherm a{"a"};
  TAbonnementen lijst;
  TAbonnement eerste = lijst.Verbind(MaakCallback<&Scherm::Ververs>(&a));
  TAbonnement tweede = lijst.Verbind(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "a.Ververs"}));
  gAanroepen.clear();
  eerste.Opzeggen();
  EXPECT_FALSE(eerste.Actief());
  EXPECT_TRUE(tweede.Actief());
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs"}));
  // A cancel by value clears the entry the subscription holds; the holder sees it.
  lijst.Opzeggen(MaakCallback<&Scherm::Ververs>(&a));
  EXPECT_FALSE(tweede.Actief());
  EXPECT_EQ(lijst.AantalActief(), 0);
}

namespace {
// A listener whose refresh step ends another listener (a screen closing another).
struct Luisteraar {
  std::string naam;
  std::unique_ptr<Luisteraar>* slachtoffer = nullptr;
  TAbonnement abonnement;
  void Hoor() {
    gAanroepen.push_back(naam);
    if (slachtoffer) slachtoffer->reset();
  }
};
}  // namespace

TEST_F(Abonnementen, AListenerEndedDuringAWalkIsNotCalled) {
  TAbonnementen lijst;
  auto later = std::make_unique<Luisteraar>();
  later->naam = "later";
  Luisteraar eerst{"eerst", &later, {}};
  eerst.abonnement = lijst.Verbind(MaakCallback<&Luisteraar::Hoor>(&eerst));
  later->abonnement = lijst.Verbind(MaakCallback<&Luisteraar::Hoor>(later.get()));
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"eerst"}));
  EXPECT_EQ(lijst.AantalActief(), 1);
}

TEST_F(Abonnementen, OnlyEntryUnsubscribedCallsNothing) {
  Scherm a{"a"};
  TAbonnementen lijst;
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Opzeggen(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Verzenden();
  EXPECT_TRUE(gAanroepen.empty());
}

namespace {
struct Wijzigaar {
  TAbonnementen* lijst;
  Scherm* later;
  void Eerste() {
    gAanroepen.push_back("eerste");
    lijst->Abonneer(MaakCallback<&Scherm::Teken>(later));      // not called in this walk
    lijst->Opzeggen(MaakCallback<&Scherm::Ververs>(later));   // reached later: skipped
  }
};
}  // namespace

TEST_F(Abonnementen, WalkUsesTheListAsItStoodAndSkipsEntriesClearedOnTheWay) {
  Scherm s{"s"};
  TAbonnementen lijst;
  Wijzigaar w{&lijst, &s};
  lijst.Abonneer(MaakCallback<&Wijzigaar::Eerste>(&w));
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&s));
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"eerste"}));
  gAanroepen.clear();
  lijst.Verzenden();  // now the late subscriber is part of the list
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"eerste", "s.Teken"}));
}

TEST_F(Abonnementen, ChangesFromOtherThreadsAreIgnored) {
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>());
  Scherm a{"a"}, b{"b"};
  TAbonnementen lijst;
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  std::thread([&] {
    lijst.Abonneer(MaakCallback<&Scherm::Teken>(&b));
    lijst.Opzeggen(MaakCallback<&Scherm::Ververs>(&a));
    lijst.Verzenden();  // notifying runs on the calling thread
  }).join();
  EXPECT_EQ(lijst.Abonnees().size(), 1u);
  EXPECT_EQ(lijst.AantalActief(), 1);
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs"}));
}
