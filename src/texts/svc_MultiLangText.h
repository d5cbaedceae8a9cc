// The current language and the table of user texts in it.
//
// Every text the user reads comes from here, in Dutch (index 0, "NL"), English (1, "EN")
// or German (2, "DE"). How to use it:
//
//   // read a text of the current language (any thread; the tables never change, a
//   // language switch only selects another one)
//   std::string t = Teksten().Getijdestation;          // "Getijdestation" / "Standard Port" / ...
//   std::string g = Teksten().StroomGebied[2];          // "Noordzee" / "North Sea" / "Nordsee"
//
//   // a one-off text not in the table
//   std::string s = KiesTekst("Ja", "Yes", "Ja");
//
//   // a screen: set its captions now and after every language change (UI thread), for
//   // as long as it holds the subscription (a member, ended with the screen)
//   fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TMijnScherm::ZetTeksten>(this));
//   ZetTeksten();
//
//   // switch the language (settings screen, reading the settings file): UI thread
//   ZetTaal("DE");
//
// The entries, their names and their Dutch wordings are listed in svc_TekstTabel.h.
// The start language comes from the system locale: on Linux the first non-empty one of
// LC_ALL, LC_MESSAGES and LANG; "nl..." gives Dutch, "de..." German, anything else (and
// no locale at all) English. It is chosen when this module is first used (at the latest
// when the program's static objects are initialised), before any screen exists.
#pragma once
#include <string>

#include "core/svc_utilities.h"
#include "texts/svc_TekstTabel.h"

namespace kelvaro {

constexpr int kTaalNL = 0;
constexpr int kTaalEN = 1;
constexpr int kTaalDE = 2;

// The text table in the current language. The reference stays valid for the whole run;
// after a language change it still holds the texts of the language it was taken in, so
// take it anew instead of keeping it.
const TTeksten& Teksten();
// The text table in a given language (0, 1, 2; anything else gives English).
const TTeksten& TekstenInTaal(int taalIndex);

// The argument for the current language.
std::string KiesTekst(const std::string& nl, const std::string& en, const std::string& de);

// Switches to the language with this code ("NL", "EN", "DE", any case). An unknown or
// empty code changes nothing. When the language really changes, the message catalogue
// follows (ZetHuidigeTaalIndex) and every subscriber of TaalAbonnementen runs on the UI
// thread (a worker thread hands them to it and waits). Switching to the language in use
// runs no subscriber.
void ZetTaal(const std::string& code);
// Index of a language code ("nl", "EN", ...), -1 when it is none of the three.
int TaalIndexVanCode(const std::string& code);

std::string TaalCode();  // "NL", "EN" or "DE"
int TaalIndex();         // 0, 1, 2

// Steps to run after a language change (subscribe and unsubscribe on the UI thread).
TAbonnementen& TaalAbonnementen();

// Kept for callers that want to refresh explicitly: makes sure the table of the current
// language is in place and the message catalogue uses the same language. Nothing to do
// otherwise: the tables are built once.
void VulTeksten();

// The language of the system locale as a two-letter lower-case code ("" when none is
// set), and the start index taken from it (0 for "nl", 2 for "de", else 1).
std::string SysteemTaalCode();
int StartTaalIndex();

// For tests: sets the language without running any subscriber.
void ZetTaalIndexVoorTest(int taalIndex);

}  // namespace kelvaro
