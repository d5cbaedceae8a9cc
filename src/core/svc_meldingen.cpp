/*
 * Builds and shows catalogue messages: MeldingTekst reads the text for a group and code from the
 * INI-style catalogue in the current language, VulMeldingIn fills its placeholders and
 * VervangScheidingen turns "//" into line breaks. GiveMessage runs that on the UI thread and hands
 * the result to ToonMelding, which uses the platform dialog or stderr. Two hooks, guarded by one
 * mutex, let other layers receive the program context on termination messages and send error
 * reports; each is copied under the lock and called outside it.
 */
#include "core/svc_meldingen.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/platform.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_uitkomst.h"
#include "core/tekst_intern.h"

namespace kelvaro {

using intern::AantalTekens;
using intern::EersteTekens;
using intern::IsSpatie;

namespace {

std::mutex gHookLock;
std::function<void(const std::string&)> gProgramContextHook;
std::function<void(const std::string&, const std::string&)> gReportErrorSender;

// Guards against the catalogue-format notice asking for the catalogue again.
thread_local int tMeldingDiepte = 0;

}  // namespace

void ZetProgramContextHook(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gProgramContextHook = std::move(hook);
}

void ZetReportErrorSender(std::function<void(const std::string&, const std::string&)> sender) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gReportErrorSender = std::move(sender);
}

void StartReportError(const std::string& error, const std::string& context) {
  if (IsTestMode()) return;
  std::function<void(const std::string&, const std::string&)> sender;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    // Copying the sender lets it run without the lock held, so it may itself install hooks.
    sender = gReportErrorSender;
  }
  if (sender) sender(error, context);
}

// ---------------------------------------------------------------------------------------
// Messages

std::string CataloguePad() { return DataPath() + "Kelvaro.kms"; }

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
    // A '%' as the last character is copied as is.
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
      // Up to three digits followed by ':' select the argument: "%2:s" takes s3, and a plain "%s"
      // after it then takes the fourth, which is empty. Digits without ':' are read again below as
      // the width.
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
      // An explicit index also moves the running position, so plain placeholders continue after
      // it.
      size_t nr = index >= 0 ? static_cast<size_t>(index) : volgende;
      volgende = nr + 1;
      std::string_view waarde = nr < 3 ? std::string_view(*args[nr]) : std::string_view();
      if (metPrecisie) waarde = EersteTekens(waarde, precisie);
      size_t lengte = AantalTekens(waarde);
      // Width and precision count characters through AantalTekens: "%-5.2s" with s1 "abcdef" gives
      // "ab" followed by three spaces.
      std::string opvulling = lengte < breedte ? std::string(breedte - lengte, ' ') : std::string();
      if (!links) uit += opvulling;
      uit.append(waarde.data(), waarde.size());
      if (links) uit += opvulling;
      i = j + 1;
      continue;
    }
    // Not a string placeholder: only the '%' is copied here, and the characters after it follow on
    // later turns, so "%d" stays "%d".
    uit += '%';
    ++i;
  }
  return uit;
}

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

std::string MeldingTekst(int MsgGroup, int MsgCode, const std::string& s1, const std::string& s2,
                         const std::string& s3) {
  std::string pad = CataloguePad();
  std::string tekst;
  const int taal = HuidigeTaalIndex();
  if (BestandBestaat(pad)) {
    TIniBestand ini;
    bool utf8 = true;
    ini.LaadBestand(pad, &utf8, true);
    if (!utf8 && tMeldingDiepte == 0) {
      // Shown directly: asking the catalogue for this notice would read it again.
      ++tMeldingDiepte;
      if (IsMainThread()) ToonMelding("Kelvaro.kms heeft niet het juiste format", msInformative);
      --tMeldingDiepte;
    }
    // Sections are named per group and language, for example MsgGroup=3-EN; the key is the code.
    std::string sectie = "MsgGroup=" + std::to_string(MsgGroup) + "-" + HuidigeTaalCode();
    std::string sleutel = std::to_string(MsgCode);
    if (ini.ValueExists(sectie, sleutel)) {
      tekst = ini.ReadString(sectie, sleutel, "");
    } else {
      // A missing entry still yields a visible text naming the group, code, catalogue path and
      // arguments, its " // " parts becoming separate lines.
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
    tekst = ingebouwd[taal];
  } else if (MsgGroup == 0 && MsgCode == 0) {
    tekst = "%s";  // a text message (GiveTextMessage) needs no catalogue
  }
  // Without a catalogue, codes other than (2, 0) and (0, 0) leave the text empty, and it is
  // returned without filling.
  if (tekst.empty()) return tekst;
  return VervangScheidingen(VulMeldingIn(tekst, s1, s2, s3));
}

void ToonMelding(const std::string& tekst, TMessageSeverity severity) {
  IMessageDialog* dlg = Platform::MessageDialog();
  if (!dlg) {
    static const char* const soort[] = {"informatie", "waarschuwing", "fout", "afbreken"};
    // A severity outside the known range is printed with the first label, informatie.
    int s = (severity >= msInformative && severity <= msTermination) ? severity : 0;
    std::fprintf(stderr, "[%s] %s\n", soort[s], tekst.c_str());
    std::fflush(stderr);
    return;
  }
  if (severity == msTermination) {
    // The program ends only when ShowModal returns true.
    if (dlg->ShowModal(tekst, severity)) dlg->EndProgram();
  } else {
    dlg->ShowNonModal(tekst, severity);
  }
}

void GiveMessage(int MsgGroup, int MsgCode, TMessageSeverity MessageSeverity, const std::string& s1,
                 const std::string& s2, const std::string& s3) {
  // The step captures its arguments by value, so it still holds them when it runs on the UI
  // thread.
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
  // From a worker thread, only error and termination messages are handed to the UI thread; the
  // caller waits until the message is shown, and without a UI thread service nothing is shown.
  if (MessageSeverity != msError && MessageSeverity != msTermination) return;
  if (IUiThread* ui = Platform::UiThread()) ui->RunOnUiThreadAndWait(stap);
}

void GiveTextMessage(const std::string& text, TMessageSeverity severity) {
  GiveMessage(melding::Tekst, severity, text, "", "");
}

void ToonUitkomst(const TUitkomst& uitkomst) {
  GiveMessage(uitkomst.Reden, uitkomst.Ernst, uitkomst.Onderwerp, uitkomst.Tweede);
}

bool SchrijfMeldingHtml(int MsgGroup, int MsgCode, const std::string& s1, const std::string& s2,
                        const std::string& s3) {
  std::string tekst = MeldingTekst(MsgGroup, MsgCode, s1, s2, s3);
  std::string html;
  html.reserve(tekst.size() + 16);
  for (size_t i = 0; i < tekst.size(); ++i) {
    char c = tekst[i];
    if (c == '\r' || c == '\n') {
      html += "<br/>";
      // A CR LF pair gives one <br/>, as does a lone CR or LF.
      if (c == '\r' && i + 1 < tekst.size() && tekst[i + 1] == '\n') ++i;
    } else {
      html += c;
    }
  }
  return SchrijfBestandAtomisch(MessageHtmlPad(), html);
}

}  // namespace kelvaro
