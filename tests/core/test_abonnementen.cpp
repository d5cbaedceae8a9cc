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

TEST_F(Abonnementen, SameMethodCodeIsOneSubscriberWhateverTheObject) {
  Scherm a{"a"}, b{"b"};
  TAbonnementen lijst;
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&b));  // same method of a second object
  lijst.Abonneer(MaakCallback<&Scherm::Teken>(&b));
  lijst.Abonneer(TCallbackProcedure{});  // unassigned: ignored
  ASSERT_EQ(lijst.Abonnees().size(), 2u);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"a.Ververs", "b.Teken"}));

  // Unsubscribing the other object's method clears the entry; it stays in place.
  gAanroepen.clear();
  lijst.Opzeggen(MaakCallback<&Scherm::Ververs>(&b));
  EXPECT_EQ(lijst.Abonnees().size(), 2u);
  EXPECT_EQ(lijst.AantalActief(), 1);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"b.Teken"}));

  // Subscribing again appends a new entry at the end.
  gAanroepen.clear();
  lijst.Abonneer(MaakCallback<&Scherm::Ververs>(&a));
  EXPECT_EQ(lijst.Abonnees().size(), 3u);
  lijst.Verzenden();
  EXPECT_EQ(gAanroepen, (std::vector<std::string>{"b.Teken", "a.Ververs"}));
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
