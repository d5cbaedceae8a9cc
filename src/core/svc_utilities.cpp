/*
 * Holds the process-wide services that the other core files call: language, command-line
 * parameters, error and context hooks, subscriber lists, catalogue messages, data paths, time
 * conversion, number and text helpers, and positions. Shared state lives in file-local globals,
 * each behind its own mutex or atomic, and hooks and callbacks are copied out under the lock and
 * called outside it. Message text flows through MeldingTekst (catalogue lookup), VulMeldingIn
 * (placeholders) and VervangScheidingen ("//" to line breaks), then to ToonMelding or a file.
 * Every path call recomputes the data directory, so a changed override, parameter or environment
 * takes effect at once.
 */
#include "core/svc_utilities.h"

#include <cassert>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/ini_file.h"
#include "core/platform.h"
#include "core/platform_console.h"

namespace kelvaro {

namespace {

// The program version. The build has no version resource; keep this in step with the
// project version in the top-level CMakeLists.txt.
constexpr const char* kProgramVersie = "1.0.0";

// Language index; relaxed ordering suffices because only the value itself is shared, and Taal
// clamps it again on each read.
std::atomic<int> gTaal{0};

// Guards both hooks below; they are copied out under the lock and invoked without it.
std::mutex gHookLock;
std::function<void(const std::string&)> gProgramContextHook;
std::function<void(const std::string&, const std::string&)> gReportErrorSender;

// Parameters set by ZetProgramParameters, argv[0] excluded; an empty entry ends every search.
std::mutex gParamLock;
std::vector<std::string> gParameters;

// Override from ZetDataDirectory, stored without trailing slashes; empty means no override.
std::mutex gDataLock;
std::string gDataOverride;

bool IsSpatie(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// ASCII-only: bytes of UTF-8 multi-byte characters pass unchanged, so comparisons in this file are
// case-blind only for A-Z.
char Klein(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool BegintMetZonderHoofdletters(std::string_view s, std::string_view begin) {
  if (s.size() < begin.size()) return false;
  return GelijkZonderHoofdletters(s.substr(0, begin.size()), begin);
}

// Number of code points in UTF-8 text (continuation bytes are not counted).
size_t AantalTekens(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first n code points of UTF-8 text.
std::string_view EersteTekens(std::string_view s, size_t n) {
  // Counts lead bytes and cuts just before the lead byte of character n+1, so a character's
  // continuation bytes stay with it. Example: "aéb" with n 2 keeps both bytes of é and drops "b".
  size_t tekens = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (tekens == n) return s.substr(0, i);
      ++tekens;
    }
  }
  return s;
}

int Taal() {
  int t = gTaal.load(std::memory_order_relaxed);
  // Clamping here keeps every three-entry language table in this file indexed in range, whatever
  // was stored.
  return (t >= 0 && t <= 2) ? t : 0;
}

// Guards against the catalogue-format notice asking for the catalogue again.
thread_local int tMeldingDiepte = 0;

}  // namespace

// ---------------------------------------------------------------------------------------
// Subscriber lists

void TAbonnementen::Abonneer(TCallbackProcedure NieuweAbonnee) {
  // The assert stops only debug builds; otherwise the next check silently ignores a call made off
  // the UI thread. A callback whose Code is already listed is not added twice.
  assert(IsMainThread() && "subscribe on the UI thread");
  if (!NieuweAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLock);
  for (const auto& a : fAbonnees)
    if (a.Code == NieuweAbonnee.Code) return;
  fAbonnees.push_back(NieuweAbonnee);
}

// Entries are blanked, not erased, so the positions a running Verzenden walks stay valid. Blanked
// slots stay in the list and are skipped when dispatching and when counting.
void TAbonnementen::Opzeggen(TCallbackProcedure bestaandeAbonnee) {
  assert(IsMainThread() && "unsubscribe on the UI thread");
  if (!bestaandeAbonnee || !IsMainThread()) return;
  std::lock_guard<std::mutex> lock(fLock);
  for (auto& a : fAbonnees)
    if (a.Code == bestaandeAbonnee.Code) a = TCallbackProcedure{};
}

// The count is read once, so callbacks added during a dispatch wait for the next one. Each entry
// is copied under the lock and called outside it, so a callback may subscribe or unsubscribe
// without deadlocking; the size is re-checked before each read.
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

// Returns a copy that includes blanked entries.
std::vector<TCallbackProcedure> TAbonnementen::Abonnees() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fAbonnees;
}

int TAbonnementen::AantalActief() const {
  std::lock_guard<std::mutex> lock(fLock);
  return static_cast<int>(std::count_if(fAbonnees.begin(), fAbonnees.end(),
                                        [](const TCallbackProcedure& a) { return bool(a); }));
}

// ---------------------------------------------------------------------------------------
// Hooks

int HuidigeTaalIndex() { return Taal(); }

// Any value outside 0..2 is stored as 0.
void ZetHuidigeTaalIndex(int taal) {
  gTaal.store((taal >= 0 && taal <= 2) ? taal : 0, std::memory_order_relaxed);
}

std::string HuidigeTaalCode() {
  static const char* const codes[] = {"NL", "EN", "DE"};
  return codes[Taal()];
}

void ZetProgramContextHook(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gProgramContextHook = std::move(hook);
}

void ZetReportErrorSender(std::function<void(const std::string&, const std::string&)> sender) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gReportErrorSender = std::move(sender);
}

// Does nothing in test mode or without a sender; otherwise the sender runs on the calling thread.
void StartReportError(const std::string& error, const std::string& context) {
  if (IsTestMode()) return;
  std::function<void(const std::string&, const std::string&)> sender;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    sender = gReportErrorSender;
  }
  if (sender) sender(error, context);
}

// ---------------------------------------------------------------------------------------
// Messages

std::string CataloguePad() { return DataPath() + "Kelvaro.kms"; }

// Fills printf-like placeholders: %% gives %, %0 gives the app name, and
// %[index:][-][width][.precision]s gives one of s1..s3. An index or running position of 3 or more
// gives empty text. Width and precision count UTF-8 characters, not bytes. Example: "%1:-5s|" with
// s2 "ab" gives "ab   |".
std::string VulMeldingIn(std::string_view tekst, const std::string& s1, const std::string& s2,
                         const std::string& s3) {
  const std::string* args[3] = {&s1, &s2, &s3};
  std::string uit;
  uit.reserve(tekst.size() + s1.size() + s2.size() + s3.size());
  size_t volgende = 0;  // the next argument for a placeholder without index
  size_t i = 0;
  const size_t n = tekst.size();
  auto cijfer = [](char c) { return c >= '0' && c <= '9'; };
  while (i < n) {
    char c = tekst[i];
    // A lone % at the very end is copied as it stands.
    if (c != '%' || i + 1 >= n) {
      uit += c;
      ++i;
      continue;
    }
    char c1 = tekst[i + 1];
    if (c1 == '%') {
      uit += '%';
      i += 2;
      continue;
    }
    if (c1 == '0') {
      uit += AppNaam();
      i += 2;
      continue;
    }
    // A string placeholder: %[index:][-][width][.precision]s, each number at most three
    // digits. Anything else is copied as it stands.
    size_t j = i + 1;
    long index = -1;
    {
      size_t k = j;
      while (k < n && k - j < 3 && cijfer(tekst[k])) ++k;
      // An index needs its colon; digits without one are read again below as the width.
      if (k > j && k < n && tekst[k] == ':') {
        index = std::strtol(std::string(tekst.substr(j, k - j)).c_str(), nullptr, 10);
        j = k + 1;
      }
    }
    bool links = false;
    if (j < n && tekst[j] == '-') {
      links = true;
      ++j;
    }
    size_t breedte = 0, b0 = j;
    while (j < n && j - b0 < 3 && cijfer(tekst[j])) breedte = breedte * 10 + (tekst[j++] - '0');
    bool metPrecisie = false;
    size_t precisie = 0;
    if (j < n && tekst[j] == '.') {
      metPrecisie = true;
      size_t p0 = ++j;
      while (j < n && j - p0 < 3 && cijfer(tekst[j])) precisie = precisie * 10 + (tekst[j++] - '0');
    }
    if (j < n && (tekst[j] == 's' || tekst[j] == 'S')) {
      size_t nr = index >= 0 ? static_cast<size_t>(index) : volgende;
      // An explicit index also moves the running position: "%2:s %s" uses s3 and then position 3,
      // which gives empty text.
      volgende = nr + 1;
      std::string_view waarde = nr < 3 ? std::string_view(*args[nr]) : std::string_view();
      if (metPrecisie) waarde = EersteTekens(waarde, precisie);
      size_t lengte = AantalTekens(waarde);
      std::string opvulling = lengte < breedte ? std::string(breedte - lengte, ' ') : std::string();
      if (!links) uit += opvulling;
      uit.append(waarde.data(), waarde.size());
      if (links) uit += opvulling;
      i = j + 1;
      continue;
    }
    // Not a placeholder: only the % is copied and scanning resumes at the next character, so the
    // rest of the sequence appears literally.
    uit += '%';
    ++i;
  }
  return uit;
}

// Each "//" becomes CR LF, with white space dropped on both sides of it; output that ends at an
// earlier break is never trimmed. Example: "a  //  b" gives "a", CR LF, "b".
std::string VervangScheidingen(std::string_view tekst) {
  std::string uit;
  uit.reserve(tekst.size());
  size_t vast = 0;  // output before this point is never trimmed
  size_t i = 0;
  while (i < tekst.size()) {
    if (tekst[i] == '/' && i + 1 < tekst.size() && tekst[i + 1] == '/') {
      while (uit.size() > vast && IsSpatie(uit.back())) uit.pop_back();
      i += 2;
      while (i < tekst.size() && IsSpatie(tekst[i])) ++i;
      uit += "\r\n";
      vast = uit.size();
      continue;
    }
    uit += tekst[i++];
  }
  return uit;
}

// Looks up section "MsgGroup=<group>-<language code>" with the code as key. A missing entry
// becomes a visible fallback line naming the group, the code, the catalogue path and the
// arguments. Without a catalogue file only group 2 code 0 and group 0 code 0 have built-in texts;
// any other entry yields empty text, returned without substitution.
std::string MeldingTekst(int MsgGroup, int MsgCode, const std::string& s1, const std::string& s2,
                         const std::string& s3) {
  std::string pad = CataloguePad();
  std::string tekst;
  const int taal = Taal();
  if (BestandBestaat(pad)) {
    TIniBestand ini;
    bool utf8 = true;
    // The catalogue is read from disk anew on every call.
    ini.LaadBestand(pad, &utf8, true);
    // The format notice is shown only on the main thread; on other threads it is dropped and the
    // lookup continues.
    if (!utf8 && tMeldingDiepte == 0) {
      // Shown directly: asking the catalogue for this notice would read it again.
      ++tMeldingDiepte;
      if (IsMainThread()) ToonMelding("Kelvaro.kms heeft niet het juiste format", msInformative);
      --tMeldingDiepte;
    }
    std::string sectie = "MsgGroup=" + std::to_string(MsgGroup) + "-" + HuidigeTaalCode();
    std::string sleutel = std::to_string(MsgCode);
    if (ini.ValueExists(sectie, sleutel)) {
      tekst = ini.ReadString(sectie, sleutel, "");
    } else {
      static const char* const woord[] = {"Melding", "Message", "Meldung"};
      tekst = std::string(woord[taal]) + ": " + std::to_string(MsgGroup) + ", " +
              std::to_string(MsgCode) + " // " + pad + " // " + s1 + " // " + s2 + " // " + s3;
    }
  } else if (MsgGroup == 2 && MsgCode == 0) {
    static const char* const ingebouwd[] = {
        "Niet alle benodigde bestanden zijn aanwezig. // Ontbrekend bestand: %s // Is er wel "
        "internet-contact?",
        "Not all required files are present. Missing file: %s // Is there internet access?",
        "Nicht alle erforderlichen Dateien sind vorhanden. // Datei %s fehlt.// Gibt es "
        "Internetzugang?"};
    // taal comes from Taal, so it is already within 0..2.
    tekst = ingebouwd[taal];
  } else if (MsgGroup == 0 && MsgCode == 0) {
    tekst = "%s";  // a text message (GiveTextMessage) needs no catalogue
  }
  if (tekst.empty()) return tekst;
  return VervangScheidingen(VulMeldingIn(tekst, s1, s2, s3));
}

// Without a registered dialog the text goes to stderr with its gravity. A terminating message is
// shown modally and ends the program only when ShowModal returns true; all other messages are
// shown without waiting.
void ToonMelding(const std::string& tekst, TMessageSeverity severity) {
  IMessageDialog* dlg = Platform::MessageDialog();
  if (!dlg) {
    static const char* const soort[] = {"informatie", "waarschuwing", "fout", "afbreken"};
    int s = (severity >= msInformative && severity <= msTermination) ? severity : 0;
    std::fprintf(stderr, "[%s] %s\n", soort[s], tekst.c_str());
    std::fflush(stderr);
    return;
  }
  if (severity == msTermination) {
    if (dlg->ShowModal(tekst, severity)) dlg->EndProgram();
  } else {
    dlg->ShowNonModal(tekst, severity);
  }
}

// The lambda captures copies of all arguments so it can run on another thread. On the main thread
// it runs at once. From any other thread only errors and terminations are passed to the UI thread,
// and the caller waits for them; informative messages and warnings are dropped. A termination
// first tells the context hook which message it was.
void GiveMessage(int MsgGroup, int MsgCode, TMessageSeverity MessageSeverity, const std::string& s1,
                 const std::string& s2, const std::string& s3) {
  auto stap = [=]() {
    if (MessageSeverity == msTermination) {
      std::function<void(const std::string&)> hook;
      {
        std::lock_guard<std::mutex> lock(gHookLock);
        hook = gProgramContextHook;
      }
      if (hook) hook("Message: " + std::to_string(MsgGroup) + ", " + std::to_string(MsgCode));
    }
    ToonMelding(MeldingTekst(MsgGroup, MsgCode, s1, s2, s3), MessageSeverity);
  };
  if (IsMainThread()) {
    stap();
    return;
  }
  if (MessageSeverity != msError && MessageSeverity != msTermination) return;
  if (IUiThread* ui = Platform::UiThread()) ui->RunOnUiThreadAndWait(stap);
}

void GiveTextMessage(const std::string& text, TMessageSeverity severity) {
  GiveMessage(melding::Tekst, severity, text, "", "");
}

// Each CR, LF or CR LF pair becomes one <br/>; the result is what SchrijfBestandAtomisch returns.
bool SchrijfMeldingHtml(int MsgGroup, int MsgCode, const std::string& s1, const std::string& s2,
                        const std::string& s3) {
  std::string tekst = MeldingTekst(MsgGroup, MsgCode, s1, s2, s3);
  std::string html;
  html.reserve(tekst.size() + 16);
  for (size_t i = 0; i < tekst.size(); ++i) {
    char c = tekst[i];
    if (c == '\r' || c == '\n') {
      html += "<br/>";
      if (c == '\r' && i + 1 < tekst.size() && tekst[i + 1] == '\n') ++i;
    } else {
      html += c;
    }
  }
  return SchrijfBestandAtomisch(MessageHtmlPad(), html);
}

// ---------------------------------------------------------------------------------------
// Command line

void ZetProgramParameters(int argc, char** argv) {
  std::vector<std::string> p;
  // A null argv gives no parameters, and a null entry becomes empty, which ends every parameter
  // search at that point.
  for (int i = 1; i < argc && argv; ++i) p.emplace_back(argv[i] ? argv[i] : "");
  ZetProgramParameters(std::move(p));
}

void ZetProgramParameters(std::vector<std::string> parameters) {
  std::lock_guard<std::mutex> lock(gParamLock);
  gParameters = std::move(parameters);
}

namespace {
// The first parameter starting with the name (ignoring case), until the first empty one.
bool ZoekParameter(const std::string& naam, std::string& gevonden) {
  std::lock_guard<std::mutex> lock(gParamLock);
  for (const auto& p : gParameters) {
    if (p.empty()) break;
    if (BegintMetZonderHoofdletters(p, naam)) {
      gevonden = p;
      return true;
    }
  }
  return false;
}
}  // namespace

std::string ParamValue(const std::string& Name) {
  std::string p;
  if (!ZoekParameter(Name, p)) return "";
  // The value is everything after the first ":" of the found parameter, which exists because the
  // parameter starts with the name. Example: Name "/DATA:" and parameter "/data:/srv/x" give
  // "/srv/x".
  if (!Name.empty() && Name.back() == ':') return p.substr(p.find(':') + 1);
  return "ja";
}

// Prefix match, so "/testing" or "/debugger" also switch test mode on.
bool IsTestMode() { return ParamValue("/test") == "ja" || ParamValue("/debug") == "ja"; }

// Without a UI thread service every thread counts as the main thread.
bool IsMainThread() {
  IUiThread* ui = Platform::UiThread();
  return ui ? ui->IsMainThread() : true;
}

void VerwerkBerichten() {
  IUiThread* ui = Platform::UiThread();
  if (ui && ui->IsMainThread()) ui->ProcessMessages();
}

std::string ProgramVersie() { return kProgramVersie; }

std::string AppNaam() { return "Kelvaro"; }

// ---------------------------------------------------------------------------------------
// Paths

std::string ProgramDirectory() {
  char buf[4096];
  // Resolves the running executable through the Linux /proc link. readlink adds no terminator, so
  // the length n is used. A failure gives ".", and an executable directly in the root gives "/".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string pad(buf, static_cast<size_t>(n));
  auto p = pad.find_last_of('/');
  if (p == std::string::npos) return ".";
  if (p == 0) return "/";
  return pad.substr(0, p);
}

// Trailing slashes are stripped, but a lone "/" is kept.
void ZetDataDirectory(const std::string& pad) {
  std::lock_guard<std::mutex> lock(gDataLock);
  gDataOverride = pad;
  while (gDataOverride.size() > 1 && gDataOverride.back() == '/') gDataOverride.pop_back();
}

namespace {
std::string ZonderSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Recomputed on every call. "/DATA:" is matched case-blind; an empty "--data-dir=" value falls
// through to the next source.
std::string BerekenDataDirectory() {
  {
    std::lock_guard<std::mutex> lock(gDataLock);
    if (!gDataOverride.empty()) return gDataOverride;
  }
  std::string v = ParamValue("/DATA:");
  if (!v.empty()) return ZonderSlash(v);
  std::string p;
  if (ZoekParameter("--data-dir=", p)) {
    v = p.substr(std::strlen("--data-dir="));
    if (!v.empty()) return ZonderSlash(v);
  }
  if (const char* e = std::getenv("KELVARO_DATA_DIR"); e && *e) return ZonderSlash(e);
  // Test mode puts the data next to the executable.
  if (IsTestMode()) return ProgramDirectory() + "/data";
  std::string basis;
  // XDG_DATA_HOME is used only when it is absolute, and HOME only when it is non-empty.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    basis = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    basis = std::string(h) + "/.local/share";
  } else {
    basis = "/tmp";
  }
  return ZonderSlash(basis) + "/Varnox/KelvaroApp";
}
}  // namespace

std::string DataDirectoryPad() { return BerekenDataDirectory(); }

// Creates the folder and its parents when it is missing, then returns the path either way.
std::string DataDirectory() {
  std::string pad = BerekenDataDirectory();
  if (!MapBestaat(pad)) MaakMappen(pad);
  return pad;
}

std::string DataPath() {
  std::string d = DataDirectory();
  // A data directory of "/" already ends in a slash; every other one gets a slash added.
  if (!d.empty() && d.back() == '/') return d;
  return d + "/";
}

// Indexed by the enum value; 0 and anything outside 0..7 give empty text, so ObjectBestandsNaam
// then returns just ".kvi".
std::string ObjectTypeNaam(TKvObjectType soort) {
  static const char* const namen[] = {"",          "Stations", "Sublocaties", "Ondieptes",
                                      "Bruggen",   "GetijData", "Kaart",      "Actuals"};
  int i = static_cast<int>(soort);
  return (i >= 0 && i < 8) ? namen[i] : "";
}

std::string ObjectBestandsNaam(TKvObjectType soort) { return ObjectTypeNaam(soort) + ".kvi"; }

std::string ObjectBestandsPad(TKvObjectType soort) { return DataPath() + ObjectBestandsNaam(soort); }

std::string MessageHtmlPad() { return DataPath() + "message.html"; }

// ---------------------------------------------------------------------------------------
// Times

int LokaleOffsetMinuten(TDateTime utc) {
  // A registered clock takes precedence over the system zone for every conversion in this section.
  if (IClock* klok = Platform::Clock()) return klok->OffsetMinutenOpUtc(utc);
  return SysteemOffsetMinuten(utc);
}

TDateTime UtcNaarLokaal(TDateTime utc) { return utc + LokaleOffsetMinuten(utc) * kMinuut; }

namespace {
// The offsets (minutes) o for which local time L exists as UTC L - o.
bool LokaalGeldigeOffset(TDateTime lokaal, int& gekozen) {
  // Of all candidates that pass the round-trip check, the smallest offset wins, which picks
  // standard time for a repeated hour.
  int kandidaten[4] = {LokaleOffsetMinuten(lokaal), LokaleOffsetMinuten(lokaal - 1.0),
                       LokaleOffsetMinuten(lokaal + 1.0), 0};
  kandidaten[3] = LokaleOffsetMinuten(lokaal - kandidaten[0] * kMinuut);
  bool gevonden = false;
  for (int o : kandidaten) {
    if (LokaleOffsetMinuten(lokaal - o * kMinuut) != o) continue;
    if (!gevonden || o < gekozen) gekozen = o;  // twice-occurring time: standard time
    gevonden = true;
  }
  return gevonden;
}
}  // namespace

TDateTime LokaalNaarUtc(TDateTime lokaal) {
  if (!std::isfinite(lokaal)) return lokaal;
  int o = 0;
  // A time in the missing hour fails here and is retried an hour later below.
  if (LokaalGeldigeOffset(lokaal, o)) return lokaal - o * kMinuut;
  // Skipped when summer time starts: the offset of one hour later, and that hour added.
  if (LokaalGeldigeOffset(lokaal + kUur, o)) return lokaal + kUur - o * kMinuut;
  return lokaal - LokaleOffsetMinuten(lokaal) * kMinuut;
}

TDateTime NuUtc() {
  if (IClock* klok = Platform::Clock()) return klok->NuUtc();
  return SysteemKlok().NuUtc();
}

TDateTime NuLokaal() { return UtcNaarLokaal(NuUtc()); }

TDateTime IsoNaarUtc(const std::string& tekst) {
  // Shorter text cannot hold the fixed date and time fields and gives 0.
  if (tekst.size() < 16) return 0;
  auto getal = [&](size_t begin, size_t lengte, int& uit) {
    int v = 0;
    for (size_t k = begin; k < begin + lengte; ++k) {
      char c = tekst[k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    uit = v;
    return true;
  };
  int jaar, maand, dag, uur, minuut;
  if (!getal(0, 4, jaar) || !getal(5, 2, maand) || !getal(8, 2, dag) || !getal(11, 2, uur) ||
      !getal(14, 2, minuut))
    return 0;
  if (uur > 24 || minuut > 59) return 0;
  TDateTime datum;
  if (!TryEncodeDate(jaar, maand, dag, datum)) return 0;
  // Seconds (also with a fraction) are optional and not used; then the offset: "Z" or
  // nothing for UTC, else a sign, hours and optionally minutes ("+01", "+01:00", "+0100").
  size_t p = 16;
  if (p < tekst.size() && tekst[p] == ':') {
    int seconden;
    // Seconds must be two digits when the colon is present; their value is discarded.
    if (p + 3 > tekst.size() || !getal(p + 1, 2, seconden)) return 0;
    p += 3;
    if (p < tekst.size() && (tekst[p] == '.' || tekst[p] == ',')) {
      ++p;
      while (p < tekst.size() && tekst[p] >= '0' && tekst[p] <= '9') ++p;
    }
  }
  int offsetMinuten = 0;
  std::string_view rest(tekst.data() + p, tekst.size() - p);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // Trailing spaces are ignored; "Z", "z" or nothing leaves the offset at 0.
  if (!rest.empty() && rest != "Z" && rest != "z") {
    if (rest[0] != '+' && rest[0] != '-') return 0;
    const bool negatief = rest[0] == '-';
    rest.remove_prefix(1);
    auto cijfers = [&](int& uit) {
      if (rest.size() < 2 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9') return false;
      uit = (rest[0] - '0') * 10 + (rest[1] - '0');
      rest.remove_prefix(2);
      return true;
    };
    int uren = 0, minuten = 0;
    if (!cijfers(uren)) {
      // A single hour digit ("+1").
      if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return 0;
      uren = rest[0] - '0';
      rest.remove_prefix(1);
    }
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    // Minutes must be exactly two digits at the very end, below 60.
    if (!rest.empty() && (!cijfers(minuten) || !rest.empty() || minuten > 59)) return 0;
    if (uren > 23) return 0;
    offsetMinuten = (negatief ? -1 : 1) * (uren * 60 + minuten);
  }
  return datum + uur * kUur + minuut * kMinuut - offsetMinuten * kMinuut;
}

// ---------------------------------------------------------------------------------------
// Numbers and texts

double RondHalfEven(double x) {
  // Rounds to nearest, ties to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2
  // because floor is -3, which is odd.
  const double f = std::floor(x);
  const double rest = x - f;
  if (rest > 0.5) return f + 1;
  if (rest < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Accepts a comma as decimal point and one leading '+', which from_chars itself would reject.
// Trailing garbage, overflow or a non-finite value gives 0. Example: " 3,5 " gives 3.5; "+-5" and
// "3.5x" give 0.
float TekstNaarGetal(const std::string& tekst) {
  std::string s = Trim(tekst);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return 0;
  size_t begin = 0;
  if (s[0] == '+') begin = 1;
  if (begin < s.size() && s[begin] == '-' && begin == 1) return 0;  // "+-5"
  float waarde = 0;
  const char* eind = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data() + begin, eind, waarde);
  if (ec != std::errc() || ptr != eind || !std::isfinite(waarde)) return 0;
  return waarde;
}

// Zero gives zeroText, and positive numbers get an explicit "+".
std::string TekstMetTeken(int n, const std::string& zeroText) {
  if (n == 0) return zeroText;
  if (n < 0) return std::to_string(n);
  return "+" + std::to_string(n);
}

namespace {
// NaN and infinity give 0; values beyond int clamp to its maximum or minimum.
int RondNaarInt(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::nearbyint(v);  // ties to even in the default rounding mode
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}
}  // namespace

std::string TekstMetTeken(double n, const std::string& zeroText) {
  return TekstMetTeken(RondNaarInt(n), zeroText);
}

// Rounds a to the nearest multiple of |b|, halves away from zero, in 64 bits so that a plus the
// half cannot overflow. Example: a 7, b 5 gives (7 + 2) / 5 * 5 = 5; a -8 gives (-8 - 2) / 5 * 5 =
// -10. A result beyond int steps one multiple back toward zero.
int RondAfOpVeelvoud(int a, int b) {
  if (b == 0) return a;
  int64_t bb = b < 0 ? -static_cast<int64_t>(b) : b;
  int64_t aa = a;
  int64_t half = bb / 2;
  int64_t verschoven = aa >= 0 ? aa + half : aa - half;
  int64_t r = (verschoven / bb) * bb;  // division truncates toward zero
  if (r > std::numeric_limits<int>::max()) r -= bb;
  if (r < std::numeric_limits<int>::min()) r += bb;
  return static_cast<int>(r);
}

// Both arguments are first rounded to int with ties to even: 12.5 on 5 becomes 12 on 5, giving 10.
int RondAfOpVeelvoud(double a, double b) { return RondAfOpVeelvoud(RondNaarInt(a), RondNaarInt(b)); }

// The first case-blind (A-Z) match wins; no match gives standaard.
int IndexInLijst(const std::string& tekst, const std::vector<std::string>& lijst, int standaard) {
  for (size_t i = 0; i < lijst.size(); ++i)
    if (GelijkZonderHoofdletters(tekst, lijst[i])) return static_cast<int>(i);
  return standaard;
}

// Returns the text after the first "//", cut to 1000 UTF-8 characters; text without "//" is
// returned whole.
std::string NaScheiding(const std::string& tekst) {
  auto p = tekst.find("//");
  if (p == std::string::npos) return tekst;
  return std::string(EersteTekens(std::string_view(tekst).substr(p + 2), 1000));
}

std::string ExtreemNaam(int soort) { return ExtreemNaam(soort, Taal()); }

// An out-of-range language counts as 0; a soort other than seHW or seLW gives empty text.
std::string ExtreemNaam(int soort, int taal) {
  if (taal < 0 || taal > 2) taal = 0;
  if (soort == seHW) return "HW";
  if (soort == seLW) {
    static const char* const lw[] = {"LW", "LW", "NW"};
    return lw[taal];
  }
  return "";
}

std::string NaarHoofdletters(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string NaarKleineLetters(std::string s) {
  for (char& c : s) c = Klein(c);
  return s;
}

bool GelijkZonderHoofdletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Klein(a[i]) != Klein(b[i])) return false;
  return true;
}

// Strips white space and any other byte below 32 from both ends; bytes from 128 up are kept.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (IsSpatie(s[b]) || static_cast<unsigned char>(s[b]) < 32)) ++b;
  while (e > b && (IsSpatie(s[e - 1]) || static_cast<unsigned char>(s[e - 1]) < 32)) --e;
  return std::string(s.substr(b, e - b));
}

// ---------------------------------------------------------------------------------------
// Positions

int AfstandInMeters(const TLatLon& a, const TLatLon& b) {
  double noord = (static_cast<double>(a.PosLat) - b.PosLat) * 60.0;
  double middenRad = (static_cast<double>(a.PosLat) + b.PosLat) / 360.0 * M_PI;
  double oost = (static_cast<double>(a.PosLon) - b.PosLon) * 60.0 * std::cos(middenRad);
  // Same flat approximation as in the positions file, rounded ties-to-even and clamped to int.
  return RondNaarInt(std::sqrt(noord * noord + oost * oost) * 1852.0);
}

namespace {
// True when the format holds exactly one conversion %[-+ 0#]*[width][.precision]f (or
// e, g), each number at most two digits, and otherwise only text and "%%".
bool IsEnkeleFloatConversie(const std::string& f) {
  int conversies = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < f.size() && std::strchr("-+ 0#", f[j]) && f[j] != '\0') ++j;
    size_t b = j;
    while (j < f.size() && j - b < 2 && f[j] >= '0' && f[j] <= '9') ++j;
    if (j < f.size() && f[j] == '.') {
      size_t p = ++j;
      while (j < f.size() && j - p < 2 && f[j] >= '0' && f[j] <= '9') ++j;
    }
    // Fails on the first % that is neither "%%" nor a complete floating conversion, so "%d" or
    // "%s" can never reach snprintf.
    if (j >= f.size() || !std::strchr("fFeEgG", f[j]) || f[j] == '\0') return false;
    ++conversies;
    i = j;
  }
  return conversies == 1;
}

std::string FormatMinuten(const std::string& formaat, double minuten) {
  char buf[256];
  // snprintf returns the length the text would have had; capping it at 255 keeps the copy within
  // what was written.
  int n = std::snprintf(buf, sizeof buf, formaat.c_str(), minuten);
  if (n < 0) return "";
  return Trim(std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1)));
}
}  // namespace

std::string GradenMinutenTekst(double value, const std::string& format) {
  const std::string formaat = IsEnkeleFloatConversie(format) ? format : std::string("%.3f");
  double v = std::fabs(value);
  if (!std::isfinite(v)) return "";
  double graden = std::floor(v);
  double minuten = (v - graden) * 60.0;
  std::string m = FormatMinuten(formaat, minuten);
  // A value just below a whole degree can round up to "60" minutes: carry it over.
  if (std::strtod(m.c_str(), nullptr) >= 60.0) {
    graden += 1;
    m = FormatMinuten(formaat, 0.0);
  }
  char g[64];
  std::snprintf(g, sizeof g, "%.0f", graden);
  return std::string(g) + "\xC2\xB0" + " " + m;
}

// ---------------------------------------------------------------------------------------
// Web and device

bool NetwerkBeschikbaar() { return true; }

void OpenUrl(const std::string& url) {
  if (!NetwerkBeschikbaar()) {
    GiveMessage(melding::GeenVerbinding, msInformative);
    return;
  }
  // Opens the address only when a platform service is registered; otherwise nothing happens.
  if (IVarnoxPlatformService* s = Platform::Service()) s->LaunchBrowser(url);
}

std::string ApparaatModel() {
  // Empty when no platform service is registered.
  if (IVarnoxPlatformService* s = Platform::Service()) return s->GetModel();
  return "";
}

}  // namespace kelvaro
