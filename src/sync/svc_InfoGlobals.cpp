#include "sync/svc_InfoGlobals.h"

#include "core/svc_GlobalData.h"

namespace kelvaro {

// The values live in the global data's TInfoWaarden, which the info-file check fills; this
// class only reads and writes them there, so there is one copy of them in the program.

TInfoGlobals& InfoGlobals() {
  static TInfoGlobals globals;
  return globals;
}

namespace {
// Read-modify-write of the shared copy. f returns whether it changed anything; an
// unchanged value is not written back, so a hook of ZetInfoWaarden that copies the values
// here again (on the same thread, hence the recursive lock) ends at once.
template <class F>
void Wijzig(std::recursive_mutex& lock, F f) {
  std::lock_guard<std::recursive_mutex> l(lock);
  TInfoWaarden w = InfoWaarden();
  if (f(w)) ZetInfoWaarden(w);
}
template <class T>
bool Zet(T& veld, const T& waarde) {
  if (veld == waarde) return false;
  veld = waarde;
  return true;
}
}  // namespace

#define KV_STRING_VELD(Naam)                                                   \
  void TInfoGlobals::Zet##Naam(const std::string& waarde) {                    \
    Wijzig(fLock, [&](TInfoWaarden& w) { return Zet(w.Naam, waarde); });                  \
  }                                                                            \
  std::string TInfoGlobals::Naam() const { return InfoWaarden().Naam; }

KV_STRING_VELD(LoggingUrl)
KV_STRING_VELD(ErrorLoggingUrl)
KV_STRING_VELD(MeteoUrl)
KV_STRING_VELD(NewProgVersion)
KV_STRING_VELD(InfoMessage)
#undef KV_STRING_VELD

void TInfoGlobals::ZetDataUrl(const std::string& url) {
  std::string waarde = url;
  if (!waarde.empty() && waarde.back() != '/') waarde += '/';
  Wijzig(fLock, [&](TInfoWaarden& w) { return Zet(w.DataUrl, waarde); });
}

std::string TInfoGlobals::DataUrl() const { return InfoWaarden().DataUrl; }

void TInfoGlobals::ZetFileDate(TKvObjectType soort, TDateTime datum) {
  int i = static_cast<int>(soort);
  if (i <= 0 || i >= 8) return;
  Wijzig(fLock, [&](TInfoWaarden& w) { return Zet(w.FileDates[static_cast<size_t>(i)], datum); });
}

TDateTime TInfoGlobals::FileDate(TKvObjectType soort) const {
  int i = static_cast<int>(soort);
  if (i <= 0 || i >= 8) return 0;
  return InfoWaarden().FileDates[static_cast<size_t>(i)];
}

void TInfoGlobals::ZetMessagesDate(TDateTime datum) {
  Wijzig(fLock, [&](TInfoWaarden& w) { return Zet(w.MessagesDate, datum); });
}

TDateTime TInfoGlobals::MessagesDate() const { return InfoWaarden().MessagesDate; }

void TInfoGlobals::ZetBestandsLijst(const TBestandsLijst& lijst) {
  std::lock_guard<std::recursive_mutex> l(fLock);
  fLijst = lijst;
}

TBestandsLijst TInfoGlobals::BestandsLijst() const {
  std::lock_guard<std::recursive_mutex> l(fLock);
  return fLijst;
}

bool TInfoGlobals::LijstVermelding(const std::string& naam, TBestandsVermelding& v) const {
  std::lock_guard<std::recursive_mutex> l(fLock);
  auto it = fLijst.find(naam);
  if (it == fLijst.end()) return false;
  v = it->second;
  return true;
}

void TInfoGlobals::Wis() {
  std::lock_guard<std::recursive_mutex> l(fLock);
  fLijst.clear();
  ZetInfoWaarden(TInfoWaarden{});
}

}  // namespace kelvaro
