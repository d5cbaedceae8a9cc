// Messages: the catalogue Kelvaro.kms, its named entries, filling in and showing them, and
// the hooks other layers install for the program context and error reports.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace kelvaro {

struct TUitkomst;

// Pushes a text on the program context (installed by the settings layer). Without a hook
// nothing is pushed.
void ZetProgramContextHook(std::function<void(const std::string&)> hook);
// Starts an error report (installed by the sync layer). Does nothing in test mode or when
// no sender is installed.
void ZetReportErrorSender(std::function<void(const std::string&, const std::string&)> sender);
void StartReportError(const std::string& error, const std::string& context);

// The entries of the message catalogue Kelvaro.kms used by the program: (group, code).
struct TMelding {
  int Groep;
  int Code;
};
namespace melding {
constexpr TMelding Tekst{0, 0};                  // %s: a text of the program itself
constexpr TMelding OnjuistFormaat{0, 3};         // file %s not in the right format; read as well as can be
constexpr TMelding WissenBevestigen{0, 6};       // press again to wipe all data
constexpr TMelding Gewist{0, 7};                 // all data wiped; the program ends
constexpr TMelding NieuweVersie{0, 10};          // a new version is available: %s
constexpr TMelding GeenVerbinding{0, 20};        // no connection with the data server
constexpr TMelding ServerFout{0, 21};            // the data server answered with an error
constexpr TMelding AllesBijgewerkt{0, 24};       // all data is up to date
constexpr TMelding ServerBericht{0, 99};         // %s: a message of the data server
constexpr TMelding BestandOntbreekt{2, 0};       // required file %s missing
constexpr TMelding BestandNietTeOpenen{2, 1};    // file %s cannot be opened
constexpr TMelding BestandNietInOrde{2, 2};      // file %s not in order; readable data used
constexpr TMelding BestandBeschadigd{2, 3};      // file %s holds wrong data; start again to fetch it
constexpr TMelding OnbekendeVersie{2, 4};        // %s unknown or of the wrong version
constexpr TMelding VerkeerdSoortBestand{2, 5};   // %s is not the right kind of file
constexpr TMelding DataMapOntbreekt{2, 8};       // the data folder is missing: %s
constexpr TMelding AfgeleideLocatie{3, 1};       // %s is a secondary port of %s
constexpr TMelding AfgeleidVan{3, 2};            // %s is derived from %s
constexpr TMelding ActueleNietVerwerkt{4, 0};    // actual levels (%s) could not be processed
constexpr TMelding LetOpBij{4, 10};              // please note at %s: %s
constexpr TMelding DemoGegevens{5, 1};           // demo data, not for navigation
constexpr TMelding WeerWordtOpgehaald{9, 11};    // the weather report is being fetched
constexpr TMelding KaartWordtOpgehaald{9, 20};   // the current chart is being fetched
constexpr TMelding AndereKaartBinnen{9, 21};     // another current chart has arrived
}  // namespace melding

// The text of a catalogue message, placeholders filled and "//" turned into line breaks.
std::string MeldingTekst(int MsgGroup, int MsgCode, const std::string& s1 = "",
                         const std::string& s2 = "", const std::string& s3 = "");
inline std::string MeldingTekst(TMelding m, const std::string& s1 = "", const std::string& s2 = "",
                                const std::string& s3 = "") {
  return MeldingTekst(m.Groep, m.Code, s1, s2, s3);
}

// Showing messages. The libraries below the screens (model, settings, sync) are built with
// KELVARO_GEEN_MELDINGEN: there the declarations below do not exist, so a reader that
// tries to show a message does not build. They report a TUitkomst (core/svc_uitkomst.h)
// instead, and the program's edge shows it.
#ifndef KELVARO_GEEN_MELDINGEN
// Shows catalogue message (group, code). Safe from any thread: on a worker thread error
// and termination messages are shown on the UI thread (the caller waits), informative
// and warning messages are dropped. A termination message ends the program after the
// user has closed it.
void GiveMessage(int MsgGroup, int MsgCode, TMessageSeverity MessageSeverity,
                 const std::string& s1 = "", const std::string& s2 = "",
                 const std::string& s3 = "");
inline void GiveMessage(TMelding m, TMessageSeverity MessageSeverity, const std::string& s1 = "",
                        const std::string& s2 = "", const std::string& s3 = "") {
  GiveMessage(m.Groep, m.Code, MessageSeverity, s1, s2, s3);
}
void GiveTextMessage(const std::string& text, TMessageSeverity severity);
// Shows the text in the platform's message dialog (modal for a termination, which then
// ends the program). Without a registered dialog the text goes to stderr.
void ToonMelding(const std::string& tekst, TMessageSeverity severity);
// The usual receiver of outcomes (ZetUitkomstOntvanger): shows the outcome as its catalogue
// message with its gravity (GiveMessage).
void ToonUitkomst(const TUitkomst& uitkomst);
#endif  // KELVARO_GEEN_MELDINGEN

// Writes MessageHtmlPad anew with MeldingTekst, line breaks as "<br/>".
bool SchrijfMeldingHtml(int MsgGroup, int MsgCode, const std::string& s1 = "",
                        const std::string& s2 = "", const std::string& s3 = "");

// The steps of MeldingTekst, for callers and tests:
// Fills the placeholders of a catalogue text without any printf-style formatting: "%0"
// (any case) gives AppNaam, each "%s" takes s1, s2, s3 in order (further ones stay
// empty), "%%" gives "%", every other "%" stays literal.
std::string VulMeldingIn(std::string_view tekst, const std::string& s1,
                         const std::string& s2, const std::string& s3);
// Replaces every "//" with the white space around it by "\r\n".
std::string VervangScheidingen(std::string_view tekst);
std::string CataloguePad();  // DataPath + "Kelvaro.kms"

}  // namespace kelvaro
