#include "texts/svc_MultiLangText.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "core/platform.h"

namespace kelvaro {

namespace {

const char* const kCodes[3] = {"NL", "EN", "DE"};

// The three tables, built once on first use and never changed afterwards, so that any
// thread may read them while the language switches.
const std::array<TTeksten, 3>& Tabellen() {
  static const std::array<TTeksten, 3> tabellen = {BouwTeksten(0), BouwTeksten(1), BouwTeksten(2)};
  return tabellen;
}

std::atomic<int> gTaalIndex{-1};  // -1: not chosen yet
std::once_flag gStartVlag;
std::mutex gZetLock;

void KiesStartTaal() {
  std::call_once(gStartVlag, [] {
    int verwacht = -1;
    gTaalIndex.compare_exchange_strong(verwacht, StartTaalIndex());
    ZetHuidigeTaalIndex(gTaalIndex.load());
  });
}

int Huidig() {
  int t = gTaalIndex.load(std::memory_order_acquire);
  if (t < 0) {
    KiesStartTaal();
    t = gTaalIndex.load(std::memory_order_acquire);
  }
  return t;
}

// Chooses the start language when the program's static objects are initialised, so that
// the message catalogue speaks the user's language before any screen exists.
struct StartTaal {
  StartTaal() { Huidig(); }
} gStartTaal;

}  // namespace

std::string SysteemTaalCode() {
  for (const char* naam : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* waarde = std::getenv(naam);
    if (waarde == nullptr || *waarde == '\0') continue;
    std::string code;
    for (const char* p = waarde; *p && code.size() < 2; ++p) {
      char c = *p;
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c < 'a' || c > 'z') break;
      code += c;
    }
    return code;  // "C", "POSIX" and the like give a code that is no language we know
  }
  return "";
}

int StartTaalIndex() {
  std::string code = SysteemTaalCode();
  if (code == "nl") return kTaalNL;
  if (code == "de") return kTaalDE;
  return kTaalEN;
}

const TTeksten& Teksten() { return Tabellen()[Huidig()]; }

const TTeksten& TekstenInTaal(int taalIndex) {
  if (taalIndex < 0 || taalIndex > 2) taalIndex = kTaalEN;
  return Tabellen()[taalIndex];
}

std::string KiesTekst(const std::string& nl, const std::string& en, const std::string& de) {
  switch (Huidig()) {
    case kTaalNL: return nl;
    case kTaalDE: return de;
    default: return en;
  }
}

int TaalIndexVanCode(const std::string& code) {
  for (int i = 0; i < 3; ++i)
    if (GelijkZonderHoofdletters(code, kCodes[i])) return i;
  return -1;
}

void ZetTaal(const std::string& code) {
  int nieuw = TaalIndexVanCode(code);
  if (nieuw < 0) return;
  Huidig();
  {
    std::lock_guard<std::mutex> lock(gZetLock);
    if (gTaalIndex.load() == nieuw) return;
    gTaalIndex.store(nieuw, std::memory_order_release);
    ZetHuidigeTaalIndex(nieuw);
  }
  // The subscribers rebuild screen captions: they run on the UI thread. A worker thread
  // (the settings created after their download) hands them over and waits.
  IUiThread* ui = Platform::UiThread();
  if (ui && !ui->IsMainThread()) {
    ui->RunOnUiThreadAndWait([] { TaalAbonnementen().Verzenden(); });
    return;
  }
  TaalAbonnementen().Verzenden();
}

std::string TaalCode() { return kCodes[Huidig()]; }
int TaalIndex() { return Huidig(); }

TAbonnementen& TaalAbonnementen() {
  // Never destroyed: screens may unsubscribe while the program's static objects go away.
  static TAbonnementen* lijst = new TAbonnementen();
  return *lijst;
}

void VulTeksten() {
  Tabellen();
  ZetHuidigeTaalIndex(Huidig());
}

void ZetTaalIndexVoorTest(int taalIndex) {
  if (taalIndex < 0 || taalIndex > 2) return;
  Huidig();
  std::lock_guard<std::mutex> lock(gZetLock);
  gTaalIndex.store(taalIndex);
  ZetHuidigeTaalIndex(taalIndex);
}

}  // namespace kelvaro
