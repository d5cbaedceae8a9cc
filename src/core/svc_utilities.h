// Services used everywhere: subscriber lists, messages and their catalogue, the command
// line, the data directory, and small helpers for times, numbers, texts and positions.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/file_utils.h"
#include "core/types.h"

namespace kelvaro {

// ---------------------------------------------------------------------------------------
// Subscriber lists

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

// ---------------------------------------------------------------------------------------
// Hooks installed by other layers

// The language in use: 0 NL, 1 EN, 2 DE. The settings layer sets it.
int HuidigeTaalIndex();
void ZetHuidigeTaalIndex(int taal);
std::string HuidigeTaalCode();  // "NL", "EN" or "DE"

// Pushes a text on the program context (installed by the settings layer). Without a hook
// nothing is pushed.
void ZetProgramContextHook(std::function<void(const std::string&)> hook);
// Starts an error report (installed by the sync layer). Does nothing in test mode or when
// no sender is installed.
void ZetReportErrorSender(std::function<void(const std::string&, const std::string&)> sender);
void StartReportError(const std::string& error, const std::string& context);

// ---------------------------------------------------------------------------------------
// Messages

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
// The text of a catalogue message, placeholders filled and "//" turned into line breaks.
std::string MeldingTekst(int MsgGroup, int MsgCode, const std::string& s1 = "",
                         const std::string& s2 = "", const std::string& s3 = "");
inline std::string MeldingTekst(TMelding m, const std::string& s1 = "", const std::string& s2 = "",
                                const std::string& s3 = "") {
  return MeldingTekst(m.Groep, m.Code, s1, s2, s3);
}
// Shows the text in the platform's message dialog (modal for a termination, which then
// ends the program). Without a registered dialog the text goes to stderr.
void ToonMelding(const std::string& tekst, TMessageSeverity severity);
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

// ---------------------------------------------------------------------------------------
// Command line and environment

// The program's parameters (argv[0], the program itself, is skipped).
void ZetProgramParameters(int argc, char** argv);
void ZetProgramParameters(std::vector<std::string> parameters);  // without the program
// The first parameter starting with Name (ignoring case), looking until the first empty
// one. Not found: "". Found: for a Name ending with ":" the rest after the first ":",
// else "ja".
std::string ParamValue(const std::string& Name);
bool IsTestMode();
bool IsMainThread();
void VerwerkBerichten();
std::string ProgramVersie();  // "major.minor.release"
std::string AppNaam();        // "Kelvaro"

// ---------------------------------------------------------------------------------------
// Paths

std::string ProgramDirectory();  // no trailing separator
// The data directory without trailing separator, created with its parents when missing.
// In order: ZetDataDirectory, the parameter "/DATA:" or "--data-dir=", the environment
// variable KELVARO_DATA_DIR, in test mode ProgramDirectory + "/data", else
// $XDG_DATA_HOME (default ~/.local/share) + "/Varnox/KelvaroApp".
std::string DataDirectory();
// The path DataDirectory gives, without creating the folder.
std::string DataDirectoryPad();
std::string DataPath();  // DataDirectory + "/"
// Overrides the data directory (tools and tests); an empty path removes the override.
void ZetDataDirectory(const std::string& pad);

std::string ObjectTypeNaam(TKvObjectType soort);
std::string ObjectBestandsNaam(TKvObjectType soort);
std::string ObjectBestandsPad(TKvObjectType soort);
std::string MessageHtmlPad();

// ---------------------------------------------------------------------------------------
// Times (the local time zone of Platform::Clock() when registered, else the system's)

int LokaleOffsetMinuten(TDateTime utc);  // local minus UTC at that instant
TDateTime UtcNaarLokaal(TDateTime utc);
// Local to UTC. A local time skipped when summer time starts takes the offset of one
// hour later and that hour is added (02:30 becomes the UTC time of 03:30). A local time
// that occurs twice is taken as standard time.
TDateTime LokaalNaarUtc(TDateTime lokaal);
TDateTime NuUtc();
TDateTime NuLokaal();
// ISO 8601 "yyyy-mm-ddThh:nn[:ss[.fff]][Z|+hh[[:]mm]]" to UTC: date and time at fixed
// positions, the seconds optional and not used, the offset signed ("Z" or nothing: UTC).
// Returns 0 for unreadable text.
TDateTime IsoNaarUtc(const std::string& tekst);

// ---------------------------------------------------------------------------------------
// Numbers and texts

// Round to the nearest whole number, halves to the even neighbour (independent of the
// floating-point rounding mode).
double RondHalfEven(double x);

// "," and "." both as decimal mark; 0 for an empty or unreadable text.
float TekstNaarGetal(const std::string& tekst);
// zeroText for 0, "-n" when negative, "+n" when positive.
std::string TekstMetTeken(int n, const std::string& zeroText);
// Rounds first (ties to even).
std::string TekstMetTeken(double n, const std::string& zeroText);
// The nearest multiple of b, halves away from zero (b = 0 gives a).
int RondAfOpVeelvoud(int a, int b);
// Rounds a and b to whole numbers first (ties to even).
int RondAfOpVeelvoud(double a, double b);
int IndexInLijst(const std::string& tekst, const std::vector<std::string>& lijst, int standaard);
// The part after the first "//" (at most 1000 characters), or the whole text.
std::string NaScheiding(const std::string& tekst);
// "HW"; "LW" / "LW" / "NW" for the current language (or the given one); "" otherwise.
std::string ExtreemNaam(int soort);
std::string ExtreemNaam(int soort, int taal);

// Case-insensitive (ASCII) helpers.
std::string NaarHoofdletters(std::string s);
std::string NaarKleineLetters(std::string s);
bool GelijkZonderHoofdletters(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);

// ---------------------------------------------------------------------------------------
// Positions

int AfstandInMeters(const TLatLon& a, const TLatLon& b);
// Whole degrees of |value| + "° " + the minutes formatted with the format (one %f-style
// conversion, for example "%7.3f") and trimmed. An unusable format gives "%.3f".
std::string GradenMinutenTekst(double value, const std::string& format = "%7.3f");

// ---------------------------------------------------------------------------------------
// Web and device

bool NetwerkBeschikbaar();  // always true on the desktop
// Opens the address in the system browser through the platform service; without
// network shows message 0/20.
void OpenUrl(const std::string& url);
std::string ApparaatModel();  // the platform service's model name, "" without service

}  // namespace kelvaro
