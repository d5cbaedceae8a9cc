/*
 * Holds the user settings in memory and mirrors them into Settings.kvi through one key table that
 * drives defaults, reading and writing. Values are guarded by fWaarden and the file object by
 * fBestand, which is taken through BestandSleutel. That key lets a thread nest operations and runs
 * queued out-calls (language, messages, crash reports) only after unlocking. Most setters change a
 * value and then rewrite the whole file, and some also notify subscribers. One global object is
 * made and freed by MaakUISettings and VernietigUISettings, which also wire the program-context
 * hook and the model's preferences.
 */
#include "settings/obj_UISettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"
#include "model/svc_ModelVoorkeuren.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// Written to the file under UserInfo/RunStatus at every write. At the next start,
// ReadIniFileLocked treats 1 as a crash and 2 as a hang.
std::atomic<int> gRunStatus{0};

std::mutex gWisHookLock;
// Set by other code and called only from the hang report, after being copied out under
// gWisHookLock.
std::function<void()> gWisDataBestandenHook;

// Expander states: any text other than "uit", compared without case, counts as expanded.
constexpr const char* kAan = "aan";
constexpr const char* kUit = "uit";

bool GelijkeTekst(const std::string& a, const std::string& b) { return GelijkZonderHoofdletters(a, b); }

// A list read from the file, made three items long (missing items count as expanded).
std::vector<std::string> LeesExpanders(const std::string& tekst) {
  // For example, "uit" becomes {"uit","aan","aan"}, an empty text becomes three "aan", and a
  // longer list keeps its extra items.
  std::vector<std::string> lijst = ParseCommaText(tekst);
  while (lijst.size() < 3) lijst.push_back(kAan);
  return lijst;
}

// True when the text holds at least one named section: an INI file of some kind.
bool HeeftSecties(const TIniBestand& ini) {
  // A section with an empty name does not count.
  for (const std::string& sectie : ini.ReadSections())
    if (!sectie.empty()) return true;
  return false;
}

// Clamps v into lo..hi. For example, 40000 with -32768..32767 gives 32767.
int Begrens(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

int RunStatus() { return gRunStatus.load(); }
void ZetRunStatus(int status) { gRunStatus.store(status); }

// The hook is swapped under its lock, so a hang report copying it sees either the old hook or the
// new one.
void ZetWisDataBestandenHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(gWisHookLock);
  gWisDataBestandenHook = std::move(hook);
}

// ---------------------------------------------------------------------------------------
// Comma text

std::string CommaText(const std::vector<std::string>& lijst) {
  std::string uit;
  for (size_t i = 0; i < lijst.size(); ++i) {
    if (i) uit += ',';
    const std::string& s = lijst[i];
    // An item is quoted when it is empty or holds a byte at or below space, a quote or a comma.
    // For example, {"a b","","x"} gives "a b","",x with the quotes written out.
    bool quoten = s.empty();
    // Unsigned bytes keep UTF-8 bytes above 127 from counting as at or below space.
    for (unsigned char c : s)
      if (c <= ' ' || c == '"' || c == ',') quoten = true;
    if (!quoten) {
      uit += s;
      continue;
    }
    uit += '"';
    for (char c : s) {
      // An inner quote is doubled, which ParseCommaText reads back as one.
      if (c == '"') uit += '"';
      uit += c;
    }
    uit += '"';
  }
  return uit;
}

// Reverses CommaText. Outside quotes, whitespace ends an item just as a comma does, so a b gives
// {"a","b"}. "a,,b" gives {"a","","b"}, and an empty text gives an empty list.
std::vector<std::string> ParseCommaText(const std::string& tekst) {
  std::vector<std::string> lijst;
  size_t p = 0, n = tekst.size();
  // Also false past the end, so the skipping loops stop at n.
  auto wit = [&](size_t i) { return i < n && static_cast<unsigned char>(tekst[i]) <= ' '; };
  while (wit(p)) ++p;
  while (p < n) {
    std::string item;
    if (tekst[p] == '"') {
      ++p;
      while (p < n) {
        if (tekst[p] == '"') {
          // A doubled quote inside quotes is one literal quote. A single quote closes the item.
          if (p + 1 < n && tekst[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += tekst[p++];
      }
      // Anything glued to the closing quote belongs to the item.
      while (p < n && tekst[p] != ',' && !wit(p)) item += tekst[p++];
    } else {
      while (p < n && tekst[p] != ',' && !wit(p)) item += tekst[p++];
    }
    lijst.push_back(item);
    while (wit(p)) ++p;
    if (p < n && tekst[p] == ',') {
      // A comma as the last byte adds a final empty item: "a," gives {"a",""}.
      if (p + 1 == n) lijst.push_back("");
      ++p;
      while (wit(p)) ++p;
    }
  }
  return lijst;
}

// ---------------------------------------------------------------------------------------
// Date-time text

std::string DatumTijdNaarTekst(TDateTime t) { return FormatDatumTijd("dd-mm-yyyy hh:nn:ss", t); }

bool TekstNaarDatumTijd(const std::string& tekstIn, TDateTime& uit) {
  std::string tekst = Trim(tekstIn);
  int d = 0, m = 0, j = 0, u = 0, mi = 0, s = 0;
  int gelezen = 0;
  char rest = 0;
  // Up to two digits for day and month and four for the year. %n records where the date ends so
  // the time can be read after it. An empty text makes sscanf return EOF, which is refused.
  int velden = std::sscanf(tekst.c_str(), "%2d-%2d-%4d%n", &d, &m, &j, &gelezen);
  if (velden != 3) return false;
  std::string tijd = Trim(tekst.substr(static_cast<size_t>(gelezen)));
  if (!tijd.empty()) {
    int n = std::sscanf(tijd.c_str(), "%2d:%2d:%2d%c", &u, &mi, &s, &rest);
    // hh:nn alone gets 0 seconds. A character after the seconds makes n 4, and the text is
    // refused.
    if (n == 2) {
      s = 0;
    } else if (n != 3) {
      return false;
    }
    if (u < 0 || u > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  }
  TDateTime datum;
  // TryEncodeDate refuses an impossible day or month, and a year below 1 is refused before it. On
  // any refusal uit is left untouched.
  if (j < 1 || !TryEncodeDate(j, m, d, datum)) return false;
  uit = datum + EncodeTime(u, mi, s, 0);
  return true;
}

// ---------------------------------------------------------------------------------------
// Locking of the file object

// Holds fBestand for one public operation. A nested operation of the same thread does not
// lock again. When the outermost one ends it writes a skipped nested write, releases the
// lock and then runs the steps that call out of this object (language switch, messages,
// error reports, the wipe), so that none of them runs while the lock is held.
class TUISettings::BestandSleutel {
 public:
  explicit BestandSleutel(TUISettings& s) : fS(s) {
    // fSchrijver holds the id of the thread inside. The same thread entering again takes no lock
    // and leaves fBuitenste false, so only the outermost key ends the hold.
    if (fS.fSchrijver.load() == std::this_thread::get_id()) return;
    fS.fBestand.lock();
    fS.fSchrijver.store(std::this_thread::get_id());
    fBuitenste = true;
  }
  ~BestandSleutel() {
    if (!fBuitenste) return;
    // A write asked for while another write ran (fIsWriting) is done here once, still under the
    // lock.
    if (fS.fNogSchrijven) {
      fS.fNogSchrijven = false;
      try {
        fS.WriteIniFileLocked();
      } catch (const std::exception& e) {
        // A destructor does not throw: the settings stay in memory, written at the next change.
        TLogger::Instance().LogStil(std::string(e.what()) + " in TUISettings.WriteIniFile");
      }
    }
    // The queued steps are taken out under the lock and run after fSchrijver is cleared and
    // fBestand released. A step that calls back into this object therefore takes a new key of its
    // own.
    std::vector<std::function<void()>> stappen;
    stappen.swap(fS.fNaOntgrendelen);
    fS.fSchrijver.store(std::thread::id{});
    fS.fBestand.unlock();
    VoerStappenUit(stappen);
  }
  BestandSleutel(const BestandSleutel&) = delete;
  BestandSleutel& operator=(const BestandSleutel&) = delete;

 private:
  TUISettings& fS;
  bool fBuitenste = false;
};

// Only appends. It is meant for callers inside a key, whose outermost destructor runs the queue
// after unlocking.
void TUISettings::NaOntgrendelen(std::function<void()> stap) { fNaOntgrendelen.push_back(std::move(stap)); }

void TUISettings::VoerStappenUit(std::vector<std::function<void()>>& stappen) {
  for (auto& stap : stappen) {
    try {
      stap();
    } catch (...) {
      // The boundary of steps that call out of this object (a receiver of outcomes, the
      // language switch, an error report): one that fails leaves the others and the
      // settings as they are, and never leaves a destructor.
      TLogger::Instance().LogStil("Stap na het instellingenbestand mislukt in TUISettings");
    }
  }
}

// Sends the crash or hang reports held back during construction, and lets later ones go out at
// once.
void TUISettings::VoerUitgesteldeMeldingenUit() {
  std::vector<std::function<void()>> stappen;
  {
    // Takes fBestand directly rather than through a key, so it must not be called while this
    // thread holds a key.
    std::lock_guard<std::mutex> lock(fBestand);
    stappen.swap(fUitgesteld);
    fMeldingenUitstellen = false;
  }
  VoerStappenUit(stappen);
}

// ---------------------------------------------------------------------------------------
// Create / Destroy

TUISettings::TUISettings(bool meldingenUitstellen) : fMeldingenUitstellen(meldingenUitstellen) {
  // The defaults come first, so every member has a value even if the file is missing or
  // unreadable. "Running" is set before the open, so the first write records it.
  ZetStandaarden();
  fProgramContext = {"Running"};
  ZetKleuren();
  OpenIniFile();
}

TUISettings::~TUISettings() {
  TLogger::Instance().LogStil("Einde UISettings. Programcontext: " + ProgramContextTekst());
  std::lock_guard<std::mutex> lock(fBestand);
  // Frees the file object under the lock without writing. The last write is the caller's, as in
  // GlobalDataDestroy's "Closed" push.
  fIni.reset();
}

// These colours are not in the key table, so they are never read from the file or written to it.
void TUISettings::ZetKleuren() {
  LegendaTextColor = 0xFF000000;
  LegendaBackgroundColor = 0xFFFFFFFF;
  AxisColor = 0xFF000000;
  BackGroundColor = 0xFFD3D3D3;
  BottomColor = 0xFFFFFF00;
  HwLwTimesInGraphColor = 0xFF000000;
  PassingTimesInGraphColor = 0xFF000000;
  ScaleColor = 0xFF000000;
  VerticalLineColor = 0xFF808080;
  CurrentTimePointerColor = 0xFF006400;
  BottomLevelTextColor = 0xFF000000;
  PassingBarColor = 0xFF32CD32;
  DryBarColor = 0xFFFFFF00;
  StuckBarColor = 0xFF9ACD32;
  TidalInfoTextColor = 0xFFFFFFFF;
  AstroGraphColor = 0xFF0000FF;
  ActualsGraphColor = 0xFFFF0000;
  VerhogingGraphColor = 0xFF228B22;
}

std::string TUISettings::SettingsPad() { return DataPath() + "Settings.kvi"; }

// ---------------------------------------------------------------------------------------
// The file

void TUISettings::OpenIniFile() {
  BestandSleutel sleutel(*this);
  OpenIniFileLocked();
}

void TUISettings::ReadIniFile() {
  BestandSleutel sleutel(*this);
  // Without a file object, a read opens the file instead, which reads and then rewrites it.
  if (!fIni) {
    OpenIniFileLocked();
    return;
  }
  ReadIniFileLocked();
}

void TUISettings::WriteIniFile() {
  BestandSleutel sleutel(*this);
  WriteIniFileLocked();
}

void TUISettings::FreeIniFile() {
  BestandSleutel sleutel(*this);
  // The next write reopens the file through OpenIniFileLocked.
  fIni.reset();
}

void TUISettings::BewaarOnleesbaarBestand(const std::string& pad) {
  // The user's file is never thrown away: it is moved aside as Settings.kvi.bad (an older
  // .bad is replaced). Without Settings.kvi nothing is written until a new one exists.
  const std::string bad = pad + ".bad";
  // An older .bad is removed first so the rename can succeed.
  VerwijderBestand(bad);
  if (HernoemBestand(pad, bad)) {
    TLogger::Instance().LogStil("Settings.kvi onleesbaar, bewaard als Settings.kvi.bad");
    return;
  }
  // When the copy works but the original cannot be removed, the blocked branch below still
  // applies.
  if (KopieerBestand(pad, bad) && VerwijderBestand(pad)) {
    TLogger::Instance().LogStil("Settings.kvi onleesbaar, gekopieerd naar Settings.kvi.bad");
    return;
  }
  // It can be neither moved nor copied: leave it alone and never write over it.
  fGeblokkeerd = true;
  TLogger::Instance().LogStil("Settings.kvi onleesbaar en niet te bewaren; instellingen worden niet geschreven");
}

void TUISettings::OpenIniFileLocked() {
  const std::string pad = SettingsPad();
  bool leesbaar = true;
  try {
    fIni = std::make_unique<TIniBestand>();
    if (BestandBestaat(pad)) {
      std::string inhoud;
      bool utf8 = true;
      // Too large to be a settings file, unreadable, or binary (a NUL byte): unreadable.
      leesbaar = LeesBestand(pad, inhoud, TIniBestand::kMaxGrootte) &&
                 inhoud.find('\0') == std::string::npos && fIni->LaadTekst(inhoud, &utf8, true);
      if (leesbaar && !utf8) {
        // Read with the default (Windows-1252) encoding instead.
        NaOntgrendelen([] { MeldUitkomst({melding::OnjuistFormaat, msInformative, "Settings.kvi"}); });
      }
      // The write below rewrites the file: when it was not UTF-8, or held text but no
      // section at all, the user's bytes are kept next to it first.
      if (leesbaar && (!utf8 || (!Trim(inhoud).empty() && !HeeftSecties(*fIni))))
        KopieerBestand(pad, pad + ".bad");
    } else if (MapBestaat(pad)) {
      leesbaar = false;  // something that is no plain file: never written over
    }
    if (leesbaar) {
      // When the file is absent, the write after the read finds no file, drops the object and
      // creates nothing.
      ReadIniFileLocked();
      WriteIniFileLocked();
      return;
    }
  } catch (const std::exception& e) {
    TLogger::Instance().LogStil(std::string("Settings.kvi niet te lezen: ") + e.what());
    // An exception from reading or parsing is handled like unreadable content.
    leesbaar = false;
  }
  // Unreadable: keep the user's file aside, go on with the values read so far.
  fIni.reset();
  if (BestandBestaat(pad)) {
    BewaarOnleesbaarBestand(pad);
  } else if (MapBestaat(pad)) {
    fGeblokkeerd = true;
  }
  NaOntgrendelen([] { MeldUitkomst({melding::OnjuistFormaat, msInformative, "Settings.kvi"}); });
  fIni = std::make_unique<TIniBestand>();
  WriteIniFileLocked();  // the file being gone, this writes nothing and drops the object
}

// ---------------------------------------------------------------------------------------
// The keys of Settings.kvi: one table drives the defaults, reading and writing.

namespace {

// How a key's text becomes its member and back.
enum class TCodec {
  Geheel,        // integer
  Bool,          // "1" / "0"
  Tekst,         // string as it is
  Lijst,         // comma text; an absent key gives a list of the default alone
  Expanders,     // comma text made three items long
  Enkel,         // float; not finite or absurd: the default
  Datum,         // "dd-mm-yyyy hh:nn:ss"; unreadable: 0
  Schaal,        // stored ×10; 0 or below: the default
  SoortGrafiek,  // 0..3, else combined
  Verhoging,     // -32768 .. 32767
  Update,        // 0 none, anything else periodic (1)
  Gebied,        // written, never read: starts with the default in every run
  Versie,        // read as the previous run's version; written as this program's version
  RunStatus,     // the run status and the program context are read by the crash check
  Context,
};

}  // namespace

// A row is a section, a key, a codec, a default text and a function giving a pointer to the
// member. Rows with no member (RunStatus, Context) take their value from other state.
struct TUISettings::TSleutel {
  const char* sectie;
  const char* sleutel;
  TCodec codec;
  const char* standaard;
  TVeldRef (*veld)(TUISettings&);
};

// The codec chosen for a row must fit the member's type, because LeesSleutel and SchrijfSleutel
// pick the pointer out with std::get by that type.
#define KV_VELD(expr) [](TUISettings& s) -> TUISettings::TVeldRef { return &s.expr; }

// In the order of the file.
const std::vector<TUISettings::TSleutel>& TUISettings::Sleutels() {
  // Built once. A key is known by its section and name, so Top and Left appear under both Mainform
  // and Miniform. Defaults are the file's own text, so Schaal's "10" reads as 1.0.
  static const std::vector<TSleutel> tabel = {
      {"SysInfo", "ExeDate", TCodec::Datum, "", KV_VELD(fExeDate)},
      {"UserInfo", "RunStatus", TCodec::RunStatus, "0", nullptr},
      {"UserInfo", "ProgramContext", TCodec::Context, "", nullptr},
      {"Boot", "Draught", TCodec::Geheel, "70", KV_VELD(fDraught)},
      {"Boot", "Keel Clearance", TCodec::Geheel, "0", KV_VELD(fKeelClearance)},
      {"Boot", "Mast Height", TCodec::Geheel, "600", KV_VELD(fMastHeight)},
      {"Boot", "Mast Clearance", TCodec::Geheel, "100", KV_VELD(fMastClearance)},
      {"Boot", "Bevestigd", TCodec::Bool, "0", KV_VELD(fBootBevestigd)},
      {"Voorkeur", "LanguageInUse", TCodec::Tekst, "", KV_VELD(fLanguageInUse)},
      {"Voorkeur", "Last LocationID", TCodec::Tekst, "LAUWOG", KV_VELD(fLastLocationID)},
      {"Voorkeur", "Reference Level", TCodec::Bool, "0", KV_VELD(fPreferenceNAP)},
      {"Voorkeur", "Soort Grafiek", TCodec::SoortGrafiek, "3", KV_VELD(fSoortGrafiek)},
      {"Voorkeur", "Verhoging", TCodec::Verhoging, "0", KV_VELD(fIngesteldeVerhoging)},
      {"Voorkeur", "Library-expanders", TCodec::Expanders, "aan,aan,aan", KV_VELD(fLibraryExpanders)},
      {"Voorkeur", "Favorieten-expanders", TCodec::Expanders, "aan,aan,aan", KV_VELD(fFavorietenExpanders)},
      {"Voorkeur", "Omgeving-expanders", TCodec::Expanders, "aan,aan,aan", KV_VELD(fOmgevingExpanders)},
      {"Voorkeur", "Update setting", TCodec::Update, "1", KV_VELD(fUpdateSetting)},
      {"Voorkeur", "Weergebied", TCodec::Geheel, "0", KV_VELD(fWeerGebied)},
      {"Voorkeur", "Stroomkaart", TCodec::Geheel, "0", KV_VELD(fStroomkaart)},
      {"Voorkeur", "SelectieTab", TCodec::Geheel, "0", KV_VELD(fSelectieTab)},
      {"Voorkeur", "AreaSetting", TCodec::Gebied, "", KV_VELD(fAreaSetting)},
      {"Voorkeur", "Schaal", TCodec::Schaal, "10", KV_VELD(fSchaal)},
      {"Voorkeur", "WaarschuwingBuitenland", TCodec::Bool, "1", KV_VELD(fWaarschuwingAfleiding)},
      {"Fonts", "PassingBarFontSize", TCodec::Geheel, "12", KV_VELD(fPassingBarFontSize)},
      {"Fonts", "FontSize", TCodec::Geheel, "12", KV_VELD(fFontSize)},
      {"Fonts", "SuppressBoldFonts", TCodec::Bool, "0", KV_VELD(fSuppressBoldFonts)},
      {"Fonts", "ShowZoomButtons", TCodec::Bool, "1", KV_VELD(fShowZoomButtons)},
      {"Locaties", "Favoriete Locaties", TCodec::Lijst, "LAUWOG", KV_VELD(fFavLocaties)},
      {"Locaties", "Favoriete Ondieptes", TCodec::Lijst, "KIMSTERGAT", KV_VELD(fFavOndieptes)},
      {"Locaties", "Favoriete Bruggen", TCodec::Lijst, "ALGERABRUG", KV_VELD(fFavBruggen)},
      {"Stroom", "LastZoomlevel", TCodec::Enkel, "0", KV_VELD(fLastZoomLevel)},
      {"Stroom", "LastViewportX", TCodec::Enkel, "0", KV_VELD(fLastViewport.X)},
      {"Stroom", "LastViewportY", TCodec::Enkel, "0", KV_VELD(fLastViewport.Y)},
      {"Mainform", "Top", TCodec::Geheel, "0", KV_VELD(fMainformTop)},
      {"Mainform", "Left", TCodec::Geheel, "0", KV_VELD(fMainformLeft)},
      {"Mainform", "Width", TCodec::Geheel, "0", KV_VELD(fMainformWidth)},
      {"Mainform", "Height", TCodec::Geheel, "0", KV_VELD(fMainformHeight)},
      {"Miniform", "Top", TCodec::Geheel, "0", KV_VELD(fMiniformTop)},
      {"Miniform", "Left", TCodec::Geheel, "0", KV_VELD(fMiniformLeft)},
      {"Updates", "Last TidalInfo", TCodec::Datum, "", KV_VELD(fLastTidalInfo)},
      {"Updates", "Last update", TCodec::Datum, "", KV_VELD(fLastUpdate)},
      {"Versions", "Last Version", TCodec::Versie, "0.0.0", KV_VELD(fLastVersion)},
  };
  return tabel;
}

#undef KV_VELD

// Gives the section and key of every row in file order, without codecs.
std::vector<std::pair<std::string, std::string>> TUISettings::SleutelNamen() {
  std::vector<std::pair<std::string, std::string>> namen;
  for (const TSleutel& k : Sleutels()) namen.emplace_back(k.sectie, k.sleutel);
  return namen;
}

// One key from the file into its member (the default where the file has none). With
// alleenStandaard the file is not looked at: the object's defaults.
void TUISettings::LeesSleutel(const TSleutel& k, const TIniBestand& ini, bool alleenStandaard) {
  // Rows with no member are skipped. ReadIniFileLocked reads the run status and context itself.
  if (!k.veld) return;
  const TVeldRef veld = k.veld(*this);
  const std::string standaard = k.standaard;
  const bool aanwezig = !alleenStandaard && ini.ValueExists(k.sectie, k.sleutel);
  // The file's text is used only when the key exists. Otherwise the default text is used, so an
  // absent Lijst key gives {"LAUWOG"} and a present empty one gives {}.
  const std::string tekst = aanwezig ? ini.ReadString(k.sectie, k.sleutel, standaard) : standaard;
  auto geheel = [&](int basis) { return aanwezig ? ini.ReadInteger(k.sectie, k.sleutel, basis) : basis; };
  // An empty default, as for the dates, gives 0.
  const int standaardGeheel = std::atoi(k.standaard);
  switch (k.codec) {
    case TCodec::Geheel: *std::get<int*>(veld) = geheel(standaardGeheel); break;
    case TCodec::Bool:
      *std::get<bool*>(veld) = aanwezig ? ini.ReadBool(k.sectie, k.sleutel, standaardGeheel != 0) : standaardGeheel != 0;
      break;
    case TCodec::Tekst: *std::get<std::string*>(veld) = tekst; break;
    case TCodec::Lijst: *std::get<std::vector<std::string>*>(veld) = ParseCommaText(tekst); break;
    case TCodec::Expanders: *std::get<std::vector<std::string>*>(veld) = LeesExpanders(tekst); break;
    case TCodec::Enkel: {
      const double basis = std::atof(k.standaard);
      double v = aanwezig ? ini.ReadFloat(k.sectie, k.sleutel, basis) : basis;
      // The cap 3.0e38 stays under the float maximum, so the cast below is finite. For example,
      // "inf" or 1e39 gives the default.
      if (!std::isfinite(v) || std::fabs(v) > 3.0e38) v = basis;
      *std::get<float*>(veld) = static_cast<float>(v);
      break;
    }
    case TCodec::Datum: {
      TDateTime t = 0;
      if (!TekstNaarDatumTijd(tekst, t)) t = 0;
      *std::get<TDateTime*>(veld) = t;
      break;
    }
    case TCodec::Schaal: {
      // A scale of 0 or below would make the map unusable: the default instead.
      const int schaal = geheel(standaardGeheel);
      *std::get<float*>(veld) = static_cast<float>(schaal > 0 ? schaal : standaardGeheel) / 10.0f;
      break;
    }
    case TCodec::SoortGrafiek: {
      const int sg = geheel(standaardGeheel);
      *std::get<TSoortGrafiek*>(veld) = (sg >= sgAstro && sg <= sgCombi) ? static_cast<TSoortGrafiek>(sg) : sgCombi;
      break;
    }
    case TCodec::Verhoging: *std::get<int*>(veld) = Begrens(geheel(standaardGeheel), -32768, 32767); break;
    // 0 no automatic updates, 1 periodic; the former 2 (and anything else) reads as 1.
    case TCodec::Update: *std::get<int*>(veld) = geheel(standaardGeheel) == 0 ? 0 : 1; break;
    case TCodec::Gebied:
      // A file read leaves the member as it is, so the value set during the run survives re-reads.
      if (alleenStandaard) *std::get<std::string*>(veld) = standaard;
      break;
    // This holds the previous run's version, because the write below always stores
    // ProgramVersie().
    case TCodec::Versie: *std::get<std::string*>(veld) = tekst; break;
    case TCodec::RunStatus:
    case TCodec::Context: break;
  }
}

void TUISettings::SchrijfSleutel(const TSleutel& k, TIniBestand& ini) {
  // These rows are handled before k.veld is called, because RunStatus and Context have a null
  // veld.
  switch (k.codec) {
    case TCodec::RunStatus: ini.WriteInteger(k.sectie, k.sleutel, RunStatus()); return;
    case TCodec::Context: ini.WriteString(k.sectie, k.sleutel, CommaText(fProgramContext)); return;
    case TCodec::Versie: ini.WriteString(k.sectie, k.sleutel, ProgramVersie()); return;
    default: break;
  }
  const TVeldRef veld = k.veld(*this);
  switch (k.codec) {
    case TCodec::Geheel:
    case TCodec::Verhoging:
    case TCodec::Update: ini.WriteInteger(k.sectie, k.sleutel, *std::get<int*>(veld)); break;
    case TCodec::Bool: ini.WriteBool(k.sectie, k.sleutel, *std::get<bool*>(veld)); break;
    case TCodec::Tekst:
    case TCodec::Gebied: ini.WriteString(k.sectie, k.sleutel, *std::get<std::string*>(veld)); break;
    case TCodec::Lijst:
    case TCodec::Expanders: ini.WriteString(k.sectie, k.sleutel, CommaText(*std::get<std::vector<std::string>*>(veld))); break;
    case TCodec::Enkel: ini.WriteFloat(k.sectie, k.sleutel, *std::get<float*>(veld)); break;
    case TCodec::Datum: ini.WriteString(k.sectie, k.sleutel, DatumTijdNaarTekst(*std::get<TDateTime*>(veld))); break;
    case TCodec::Schaal:
      // Rounded ×10: 1.5 gives 15 and 1.04 gives 10.
      ini.WriteInteger(k.sectie, k.sleutel, std::llround(static_cast<double>(*std::get<float*>(veld)) * 10.0));
      break;
    case TCodec::SoortGrafiek:
      ini.WriteInteger(k.sectie, k.sleutel, static_cast<int>(*std::get<TSoortGrafiek*>(veld)));
      break;
    default: break;
  }
}

void TUISettings::ZetStandaarden() {
  const TIniBestand leeg;
  std::lock_guard<std::mutex> lock(fWaarden);
  // An empty file object with alleenStandaard gives every member its default.
  for (const TSleutel& k : Sleutels()) LeesSleutel(k, leeg, /*alleenStandaard=*/true);
}

void TUISettings::ReadIniFileLocked() {
  if (!fIni) {
    OpenIniFileLocked();
    return;
  }
  const TIniBestand& ini = *fIni;
  std::string taal;
  int opgeslagenStatus;
  std::string opgeslagenContext;
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    // Read before the table loop, so the crash check uses what the previous run left in the file.
    opgeslagenStatus = ini.ReadInteger("UserInfo", "RunStatus", 0);
    opgeslagenContext = ini.ReadString("UserInfo", "ProgramContext", "");
    for (const TSleutel& k : Sleutels()) LeesSleutel(k, ini, /*alleenStandaard=*/false);
    taal = fLanguageInUse;
  }

  // The language follows the stored code (an empty or unknown code leaves it as it is).
  NaOntgrendelen([taal] { ZetTaal(taal); });

  // What the previous run left behind, checked once per object: a later re-read of the
  // file finds the run status this run wrote itself.
  if (!fCrashCheckGedaan) {
    fCrashCheckGedaan = true;
    // During construction (fMeldingenUitstellen) reports wait in fUitgesteld until MaakUISettings
    // has published the object. Otherwise they run when the key unlocks.
    auto meld = [this](std::function<void()> stap) {
      if (fMeldingenUitstellen) fUitgesteld.push_back(std::move(stap));
      else NaOntgrendelen(std::move(stap));
    };
    // 1 sends a crash report with the saved context. 2 sends a hang report and then calls the wipe
    // hook, copied under its lock and called outside it.
    if (opgeslagenStatus == 1) {
      meld([opgeslagenContext] { StartReportError("Crash", opgeslagenContext); });
    } else if (opgeslagenStatus == 2) {
      meld([opgeslagenContext] {
        StartReportError("Hung", opgeslagenContext);
        std::function<void()> wis;
        {
          std::lock_guard<std::mutex> lock(gWisHookLock);
          wis = gWisDataBestandenHook;
        }
        if (wis) wis();
      });
    }
  }
}

void TUISettings::WriteIniFileLocked() {
  const std::string pad = SettingsPad();
  // The order of the guards matters: a blocked file is never touched, and a missing file is never
  // created here. A write while another is running only sets fNogSchrijven.
  if (fGeblokkeerd) return;
  if (!BestandBestaat(pad)) {
    fIni.reset();
    return;
  }
  // For example, the reopen below runs OpenIniFileLocked, whose own write lands here. The flag it
  // sets is cleared at fNogSchrijven = false, since this write covers it.
  if (fIsWriting) {
    fNogSchrijven = true;
    return;
  }
  fIsWriting = true;
  // fIsWriting is reset on every exit, including an exception from the save.
  struct Wissen {
    bool& f;
    ~Wissen() { f = false; }
  } wissen{fIsWriting};

  if (!fIni) {
    OpenIniFileLocked();
    if (!fIni || !BestandBestaat(pad) || fGeblokkeerd) {
      fIni.reset();
      return;
    }
  }
  fNogSchrijven = false;
  TIniBestand& ini = *fIni;
  {
    // The lock order is fBestand, then fWaarden. Setters release fWaarden before taking the key,
    // which keeps that order.
    std::lock_guard<std::mutex> lock(fWaarden);
    for (const TSleutel& k : Sleutels()) SchrijfSleutel(k, ini);
  }
  // A failed save is only logged. The values stay in memory and go out with the next write.
  if (!ini.SaveToFile(pad)) TLogger::Instance().LogStil("Settings.kvi kon niet worden geschreven");
}

// ---------------------------------------------------------------------------------------
// Program context

void TUISettings::PushProgramContext(const std::string& context) {
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    fProgramContext.push_back(context);
  }
  // Written at once, so a crash or hang leaves the current stack in the file for the next run.
  WriteIniFile();
}

void TUISettings::PopProgramContext() {
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    // Popping an empty stack does nothing and writes nothing.
    if (fProgramContext.empty()) return;
    fProgramContext.pop_back();
  }
  WriteIniFile();
}

void TUISettings::ClearProgramContext() {
  std::lock_guard<std::mutex> lock(fWaarden);
  // Nothing is written. GlobalDataDestroy follows this with a push, which writes.
  fProgramContext.clear();
}

std::vector<std::string> TUISettings::ProgramContext() const {
  std::lock_guard<std::mutex> lock(fWaarden);
  return fProgramContext;
}

std::string TUISettings::ProgramContextTekst() const { return CommaText(ProgramContext()); }

// ---------------------------------------------------------------------------------------
// Setters

template <class T>
bool TUISettings::Zet(T& veld, const T& waarde, bool alleenAlsAnders) {
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    // With alleenAlsAnders, an equal value writes nothing and returns false, so the caller does
    // not notify. Without it, the file is always rewritten.
    if (alleenAlsAnders && veld == waarde) return false;
    veld = waarde;
  }
  WriteIniFile();
  return true;
}

void TUISettings::Melden() { fAbonnementen.Verzenden(); }

// The guard lives until the return, so the member is copied under the lock.
#define LEES(veld)                            \
  std::lock_guard<std::mutex> lock(fWaarden); \
  return veld

int TUISettings::Draught() const { LEES(fDraught); }
void TUISettings::SetDraught(int v) { if (Zet(fDraught, v, true)) Melden(); }
int TUISettings::KeelClearance() const { LEES(fKeelClearance); }
void TUISettings::SetKeelClearance(int v) { if (Zet(fKeelClearance, v, true)) Melden(); }
int TUISettings::MastHeight() const { LEES(fMastHeight); }
void TUISettings::SetMastHeight(int v) { if (Zet(fMastHeight, v, true)) Melden(); }
int TUISettings::MastClearance() const { LEES(fMastClearance); }
void TUISettings::SetMastClearance(int v) { if (Zet(fMastClearance, v, true)) Melden(); }
bool TUISettings::BootBevestigd() const { LEES(fBootBevestigd); }
void TUISettings::SetBootBevestigd(bool v) { Zet(fBootBevestigd, v, true); }

std::string TUISettings::LanguageInUse() const { LEES(fLanguageInUse); }
void TUISettings::SetLanguageInUse(const std::string& code) {
  // Always written, and ZetTaal runs even when the code is unchanged.
  Zet(fLanguageInUse, code, false);
  ZetTaal(code);
}
std::string TUISettings::LastLocationID() const { LEES(fLastLocationID); }
void TUISettings::SetLastLocationID(const std::string& id) { Zet(fLastLocationID, id, true); }
bool TUISettings::PreferenceNAP() const { LEES(fPreferenceNAP); }
void TUISettings::SetPreferenceNAP(bool v) { if (Zet(fPreferenceNAP, v, true)) Melden(); }
void TUISettings::FlipRefNivo() {
  bool nieuw;
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    nieuw = !fPreferenceNAP;
  }
  // Reads and sets in two steps. The setter writes and notifies as for a direct set.
  SetPreferenceNAP(nieuw);
}
TSoortGrafiek TUISettings::SoortGrafiek() const { LEES(fSoortGrafiek); }
void TUISettings::SetSoortGrafiek(TSoortGrafiek v) { if (Zet(fSoortGrafiek, v, true)) Melden(); }
int TUISettings::IngesteldeVerhoging() const { LEES(fIngesteldeVerhoging); }
void TUISettings::SetIngesteldeVerhoging(int v) {
  if (Zet(fIngesteldeVerhoging, Begrens(v, -32768, 32767), true)) Melden();
}
int TUISettings::UpdateSetting() const { LEES(fUpdateSetting); }
void TUISettings::SetUpdateSetting(int v) { if (Zet(fUpdateSetting, v, true)) Melden(); }
int TUISettings::WeerGebied() const { LEES(fWeerGebied); }
void TUISettings::SetWeerGebied(int v) { if (Zet(fWeerGebied, v, true)) Melden(); }
int TUISettings::Stroomkaart() const { LEES(fStroomkaart); }
void TUISettings::SetStroomkaart(int v) { if (Zet(fStroomkaart, v, true)) Melden(); }
int TUISettings::SelectieTab() const { LEES(fSelectieTab); }
void TUISettings::SetSelectieTab(int v) { if (Zet(fSelectieTab, v, true)) Melden(); }
std::string TUISettings::AreaSetting() const { LEES(fAreaSetting); }
// These setters always write and notify nobody.
void TUISettings::SetAreaSetting(const std::string& v) { Zet(fAreaSetting, v, false); }
float TUISettings::Schaal() const { LEES(fSchaal); }
void TUISettings::SetSchaal(float v) { Zet(fSchaal, v, false); }
float TUISettings::LastZoomLevel() const { LEES(fLastZoomLevel); }
void TUISettings::SetLastZoomLevel(float v) { Zet(fLastZoomLevel, v, false); }
TPointF TUISettings::LastViewport() const { LEES(fLastViewport); }
void TUISettings::SetLastViewport(TPointF v) { Zet(fLastViewport, v, false); }
TDateTime TUISettings::ExeDate() const { LEES(fExeDate); }
void TUISettings::SetExeDate(TDateTime v) { Zet(fExeDate, v, false); }
TDateTime TUISettings::LastUpdate() const { LEES(fLastUpdate); }
void TUISettings::SetLastUpdate(TDateTime v) {
  // From another thread the value and the file change, but subscribers are not told.
  if (Zet(fLastUpdate, v, true) && IsMainThread()) Melden();
}
TDateTime TUISettings::LastTidalInfo() const { LEES(fLastTidalInfo); }
void TUISettings::SetLastTidalInfo(TDateTime v) {
  if (Zet(fLastTidalInfo, v, true) && IsMainThread()) Melden();
}
std::string TUISettings::LastVersion() const { LEES(fLastVersion); }

// These setters change memory only. The file gets the value at the next write from any other
// setter, push, pop or open.
#define PLAIN(Type, Naam, veld)                       \
  Type TUISettings::Naam() const { LEES(veld); }      \
  void TUISettings::Set##Naam(Type v) {               \
    std::lock_guard<std::mutex> lock(fWaarden);       \
    veld = v;                                         \
  }

PLAIN(int, MainformTop, fMainformTop)
PLAIN(int, MainformLeft, fMainformLeft)
PLAIN(int, MainformWidth, fMainformWidth)
PLAIN(int, MainformHeight, fMainformHeight)
PLAIN(int, MiniformTop, fMiniformTop)
PLAIN(int, MiniformLeft, fMiniformLeft)
PLAIN(bool, SuppressBoldFonts, fSuppressBoldFonts)
PLAIN(bool, ShowZoomButtons, fShowZoomButtons)
PLAIN(bool, WaarschuwingAfleiding, fWaarschuwingAfleiding)
PLAIN(int, FontSize, fFontSize)
PLAIN(int, PassingBarFontSize, fPassingBarFontSize)

#undef PLAIN
#undef LEES

// ---------------------------------------------------------------------------------------
// Expanders

std::vector<std::string>* TUISettings::ExpanderLijst(int Fav) {
  // Fav 1 is favourites, 2 is surroundings and 3 is library. Any other value has no list.
  switch (Fav) {
    case 1: return &fFavorietenExpanders;
    case 2: return &fOmgevingExpanders;
    case 3: return &fLibraryExpanders;
    default: return nullptr;
  }
}

const std::vector<std::string>* TUISettings::ExpanderLijst(int Fav) const {
  // The const form reuses the non-const lookup and returns the same pointers as const.
  return const_cast<TUISettings*>(this)->ExpanderLijst(Fav);
}

namespace {
// Shallows use item 1 and bridges item 2. Every other kind uses item 0.
size_t ExpanderItem(TKvObjectType soort) {
  if (soort == otOndiepte) return 1;
  if (soort == otBrug) return 2;
  return 0;
}
}  // namespace

bool TUISettings::GetExpander(int Fav, TKvObjectType KvObjectType) const {
  std::lock_guard<std::mutex> lock(fWaarden);
  const auto* lijst = ExpanderLijst(Fav);
  // An unknown Fav is never expanded. An index past a short list counts as expanded.
  if (!lijst) return false;
  size_t i = ExpanderItem(KvObjectType);
  if (i >= lijst->size()) return true;
  return !GelijkeTekst((*lijst)[i], kUit);
}

// Pads the list with "aan" up to the index. Nothing is written and nobody is notified, so the file
// gets the change at the next write.
void TUISettings::SetExpander(int Fav, TKvObjectType KvObjectType, bool Expanded) {
  std::lock_guard<std::mutex> lock(fWaarden);
  auto* lijst = ExpanderLijst(Fav);
  if (!lijst) return;
  size_t i = ExpanderItem(KvObjectType);
  while (lijst->size() <= i) lijst->push_back(kAan);
  (*lijst)[i] = Expanded ? kAan : kUit;
}

// ---------------------------------------------------------------------------------------
// Favourites

std::vector<std::string>* TUISettings::FavorietenLijst(TKvObjectType soort) {
  // Stations and sublocations share one list.
  switch (soort) {
    case otStation:
    case otSublocatie: return &fFavLocaties;
    case otOndiepte: return &fFavOndieptes;
    case otBrug: return &fFavBruggen;
    default: return nullptr;
  }
}

bool TUISettings::IsFavoriet(const std::string& LocatieID) const {
  std::lock_guard<std::mutex> lock(fWaarden);
  // Searches all three lists without case, whatever the ID's kind.
  for (const auto* lijst : {&fFavLocaties, &fFavOndieptes, &fFavBruggen})
    for (const auto& id : *lijst)
      if (GelijkeTekst(id, LocatieID)) return true;
  return false;
}

void TUISettings::AddFavoriet(const std::string& LocatieID, TKvObjectType LocatieType) {
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    // A duplicate ID is appended again. An unknown kind changes nothing, but the file is still
    // written.
    if (auto* lijst = FavorietenLijst(LocatieType)) lijst->push_back(LocatieID);
  }
  WriteIniFile();
}

void TUISettings::RemoveFavoriet(const std::string& LocatieID, TKvObjectType LocatieType) {
  {
    std::lock_guard<std::mutex> lock(fWaarden);
    if (auto* lijst = FavorietenLijst(LocatieType)) {
      // Removes only the first case-insensitive match. The file is written even when nothing was
      // removed.
      auto it = std::find_if(lijst->begin(), lijst->end(),
                             [&](const std::string& id) { return GelijkeTekst(id, LocatieID); });
      if (it != lijst->end()) lijst->erase(it);
    }
  }
  WriteIniFile();
}

std::vector<std::string> TUISettings::FavorieteLocaties() const {
  std::lock_guard<std::mutex> lock(fWaarden);
  return fFavLocaties;
}
std::vector<std::string> TUISettings::FavorieteOndieptes() const {
  std::lock_guard<std::mutex> lock(fWaarden);
  return fFavOndieptes;
}
std::vector<std::string> TUISettings::FavorieteBruggen() const {
  std::lock_guard<std::mutex> lock(fWaarden);
  return fFavBruggen;
}

// ---------------------------------------------------------------------------------------
// The program's one settings object

namespace {
// gMaakLock serialises creation; gGlobaalLock guards the pointer while a push or the
// destruction runs. The constructor (which may hand steps to the UI thread and wait) runs
// without gGlobaalLock, so a push on the UI thread never waits for it.
std::mutex gMaakLock;
std::recursive_mutex gGlobaalLock;  // recursive: a push may lead to a nested push
std::atomic<TUISettings*> gUISettings{nullptr};

// Installed as the program-context hook. gGlobaalLock keeps the object from being freed during the
// push, and being recursive it lets that push lead to another.
void PushOpGlobaal(const std::string& context) {
  std::lock_guard<std::recursive_mutex> lock(gGlobaalLock);
  if (TUISettings* s = gUISettings.load()) s->PushProgramContext(context);
}
}  // namespace

// Null before MaakUISettings and after VernietigUISettings, so every caller checks it.
TUISettings* UISettings() { return gUISettings.load(); }

namespace {

// The model's preferences, read from the program's settings object while it exists.
class TSettingsVoorkeuren final : public IModelVoorkeuren {
 public:
  // Each answer has a fallback without a settings object: false, sgCombi, 0, "LAUWOG" (the table's
  // default) or an empty subscription.
  bool PreferenceNAP() const override {
    TUISettings* s = UISettings();
    return s && s->PreferenceNAP();
  }
  TSoortGrafiek SoortGrafiek() const override {
    TUISettings* s = UISettings();
    return s ? s->SoortGrafiek() : sgCombi;
  }
  int IngesteldeVerhoging() const override {
    TUISettings* s = UISettings();
    return s ? s->IngesteldeVerhoging() : 0;
  }
  std::string LastLocationID() const override {
    TUISettings* s = UISettings();
    return s ? s->LastLocationID() : "LAUWOG";
  }
  TAbonnement Verbind(TCallbackProcedure cb) override {
    TUISettings* s = UISettings();
    return s ? s->Abonnementen().Verbind(cb) : TAbonnement{};
  }
  bool PushProgramContext(const std::string& tekst) override {
    TUISettings* s = UISettings();
    // false tells the model no context was pushed.
    if (!s) return false;
    s->PushProgramContext(tekst);
    return true;
  }
  void PopProgramContext() override {
    if (TUISettings* s = UISettings()) s->PopProgramContext();
  }
  void WisLastTidalInfo() override {
    if (TUISettings* s = UISettings()) s->SetLastTidalInfo(0);
  }
};

}  // namespace

TUISettings* MaakUISettings() {
  std::lock_guard<std::mutex> maak(gMaakLock);
  // A second call returns the existing object.
  if (TUISettings* s = gUISettings.load()) return s;
  auto* s = new TUISettings(/*meldingenUitstellen=*/true);
  {
    std::lock_guard<std::recursive_mutex> lock(gGlobaalLock);
    gUISettings.store(s);
    ZetProgramContextHook(PushOpGlobaal);
  }
  // The deferred reports run last, so report code that looks up UISettings() or the model's
  // preferences finds them set.
  ZetModelVoorkeuren(std::make_shared<TSettingsVoorkeuren>());
  // The report of a crashed or hung previous run goes out now that the object exists.
  s->VoerUitgesteldeMeldingenUit();
  return s;
}

void VernietigUISettings() {
  std::lock_guard<std::mutex> maak(gMaakLock);
  // The model's preferences are cleared first, so the model falls back to its defaults before the
  // object goes away.
  ZetModelVoorkeuren(nullptr);
  TUISettings* s;
  {
    std::lock_guard<std::recursive_mutex> lock(gGlobaalLock);
    // The pointer is taken and the hook removed under gGlobaalLock, so no push is running on the
    // object when it is deleted outside the lock.
    s = gUISettings.exchange(nullptr);
    ZetProgramContextHook(nullptr);
  }
  delete s;
}

}  // namespace kelvaro
