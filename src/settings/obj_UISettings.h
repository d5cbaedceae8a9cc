// The user settings: the boat, the preferences, window positions, the graph colours and
// the crash-detection record (run status and program context), kept in the INI file
// Settings.kvi of the data directory and written back at almost every change.
//
// The program has one settings object:
//   TUISettings* s = UISettings();          // nullptr until it is created
//   if (s) s->SetKeelClearance(120);
//   MaakUISettings();                       // start screen / first settings download:
//                                           // creates it (reads Settings.kvi) when none exists
//   VernietigUISettings();                  // GlobalDataDestroy: frees it
//
// Every getter and setter may be called from any thread. A setter stores the value,
// writes the file (waiting for a write of another thread to finish, so no change is
// lost) and, for the settings marked so, runs the subscribers on the calling thread.
// Nothing is written while Settings.kvi does not exist in the data directory: the file
// comes from the default-settings download, never from here.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "core/datetime.h"
#include "core/svc_utilities.h"
#include "core/types.h"

namespace kelvaro {

class TIniBestand;


// The run status written as [UserInfo] RunStatus with every settings write: 2 starting
// (start screen created), 1 running (main window shown), 0 closed (main window closed).
int RunStatus();
void ZetRunStatus(int status);

// The wipe of the downloaded data files after a hung start (installed by the layer that
// owns it). Without a hook nothing is wiped.
void ZetWisDataBestandenHook(std::function<void()> hook);

// Comma text of a string list: items holding a space, comma, quote or control character
// (and empty items) are quoted with '"', inner quotes doubled.
std::string CommaText(const std::vector<std::string>& lijst);
// The reverse: unquoted items end at a comma or at white space.
std::vector<std::string> ParseCommaText(const std::string& tekst);

// "dd-mm-yyyy hh:nn:ss", and its reader (also "d-m-yyyy" without time; false for
// anything else).
std::string DatumTijdNaarTekst(TDateTime t);
bool TekstNaarDatumTijd(const std::string& tekst, TDateTime& uit);

class TUISettings {
 public:
  // Program context ["Running"]; reads Settings.kvi (OpenIniFile); sets the colours.
  // With meldingenUitstellen the report of a crashed or hung previous run (and the wipe
  // after a hang) waits for VoerUitgesteldeMeldingenUit: the program's one object is made
  // that way, so the report goes out once the object is in place (the report needs it).
  explicit TUISettings(bool meldingenUitstellen = false);
  // Logs "Einde UISettings. Programcontext: " + the context; does not write the file.
  ~TUISettings();
  TUISettings(const TUISettings&) = delete;
  TUISettings& operator=(const TUISettings&) = delete;

  // ---- the file ---------------------------------------------------------------------
  // Opens Settings.kvi (UTF-8; other bytes are read as Windows-1252 after message 0/3),
  // reads it and writes it back. An unreadable file is kept as Settings.kvi.bad (message
  // 0/3) and settings are not written again until a new Settings.kvi exists.
  void OpenIniFile();
  void ReadIniFile();   // every key with its default; OpenIniFile when no file is open
  void WriteIniFile();  // writes every key atomically; nothing while the file is missing
  void FreeIniFile();   // forgets the file object (factory reset)
  static std::string SettingsPad();  // DataPath() + "Settings.kvi"
  // Section and key of every value the file holds, in the order of the file.
  static std::vector<std::pair<std::string, std::string>> SleutelNamen();

  // ---- program context (a stack of short texts; every change is written) -------------
  void PushProgramContext(const std::string& context);
  void PopProgramContext();
  void ClearProgramContext();  // empties the stack without writing
  std::vector<std::string> ProgramContext() const;
  std::string ProgramContextTekst() const;  // comma text

  // ---- subscribers: run after a change of a setting marked "notify" ------------------
  void Abonneer(TCallbackProcedure cb) { fAbonnementen.Abonneer(cb); }
  void Opzeggen(TCallbackProcedure cb) { fAbonnementen.Opzeggen(cb); }
  TAbonnementen& Abonnementen() { return fAbonnementen; }

  // ---- the boat (cm) -----------------------------------------------------------------
  int Draught() const;
  void SetDraught(int v);            // only if changed; notify (the depth graph follows it)
  int KeelClearance() const;
  void SetKeelClearance(int v);      // only if changed; notify
  int MastHeight() const;
  void SetMastHeight(int v);         // only if changed; notify
  int MastClearance() const;
  void SetMastClearance(int v);      // only if changed; notify
  bool BootBevestigd() const;
  void SetBootBevestigd(bool v);     // only if changed; no notify

  // ---- preferences -------------------------------------------------------------------
  std::string LanguageInUse() const;
  void SetLanguageInUse(const std::string& code);  // always writes; switches the language (ZetTaal)
  std::string LastLocationID() const;
  void SetLastLocationID(const std::string& id);   // only if changed (with case); no notify
  bool PreferenceNAP() const;
  void SetPreferenceNAP(bool v);                   // only if changed; notify
  void FlipRefNivo();                              // PreferenceNAP := not PreferenceNAP
  TSoortGrafiek SoortGrafiek() const;
  void SetSoortGrafiek(TSoortGrafiek v);           // only if changed; notify
  int IngesteldeVerhoging() const;                 // cm, -32768 ... 32767
  void SetIngesteldeVerhoging(int v);              // only if changed; notify
  int UpdateSetting() const;                       // 0 none, 1 periodic
  void SetUpdateSetting(int v);                    // only if changed; notify
  int WeerGebied() const;
  void SetWeerGebied(int v);                       // only if changed; notify
  int Stroomkaart() const;
  void SetStroomkaart(int v);                      // only if changed; notify
  int SelectieTab() const;
  void SetSelectieTab(int v);                      // only if changed; notify
  std::string AreaSetting() const;                 // starts empty in every run
  void SetAreaSetting(const std::string& v);       // always writes; no notify
  float Schaal() const;
  void SetSchaal(float v);                         // always writes (stored as round(v * 10))
  float LastZoomLevel() const;
  void SetLastZoomLevel(float v);                  // always writes
  TPointF LastViewport() const;
  void SetLastViewport(TPointF v);                 // always writes
  TDateTime ExeDate() const;
  void SetExeDate(TDateTime v);                    // always writes
  TDateTime LastUpdate() const;
  void SetLastUpdate(TDateTime v);                 // only if changed; notify on the UI thread only
  TDateTime LastTidalInfo() const;
  void SetLastTidalInfo(TDateTime v);              // only if changed; notify on the UI thread only
  std::string LastVersion() const;                 // version of the previous run ("0.0.0")

  // Plain values: stored without writing; they reach the file with the next write.
  int MainformTop() const;      void SetMainformTop(int v);
  int MainformLeft() const;     void SetMainformLeft(int v);
  int MainformWidth() const;    void SetMainformWidth(int v);
  int MainformHeight() const;   void SetMainformHeight(int v);
  int MiniformTop() const;      void SetMiniformTop(int v);
  int MiniformLeft() const;     void SetMiniformLeft(int v);
  bool SuppressBoldFonts() const;      void SetSuppressBoldFonts(bool v);
  bool ShowZoomButtons() const;        void SetShowZoomButtons(bool v);
  bool WaarschuwingAfleiding() const;  void SetWaarschuwingAfleiding(bool v);
  int FontSize() const;                void SetFontSize(int v);
  int PassingBarFontSize() const;      void SetPassingBarFontSize(int v);

  // ---- expanders of the selection lists ------------------------------------------------
  // Fav: 1 favourites, 2 surroundings, 3 library (other values: false / nothing).
  // Item: 1 for otOndiepte, 2 for otBrug, 0 for every other kind. A stored list of fewer
  // than three items counts the missing ones as expanded. SetExpander does not write.
  bool GetExpander(int Fav, TKvObjectType KvObjectType) const;
  void SetExpander(int Fav, TKvObjectType KvObjectType, bool Expanded);

  // ---- favourites ----------------------------------------------------------------------
  bool IsFavoriet(const std::string& LocatieID) const;  // any list, ignoring case
  // otStation/otSublocatie -> locations, otOndiepte -> shallows, otBrug -> bridges
  // (appended also when already present); then writes.
  void AddFavoriet(const std::string& LocatieID, TKvObjectType LocatieType);
  // Removes the first occurrence (ignoring case) from the list of that kind; then writes.
  void RemoveFavoriet(const std::string& LocatieID, TKvObjectType LocatieType);
  std::vector<std::string> FavorieteLocaties() const;
  std::vector<std::string> FavorieteOndieptes() const;
  std::vector<std::string> FavorieteBruggen() const;

  // ---- colours (set at creation, never stored) -----------------------------------------
  TAlphaColor LegendaTextColor;
  TAlphaColor LegendaBackgroundColor;
  TAlphaColor AxisColor;
  TAlphaColor BackGroundColor;
  TAlphaColor BottomColor;
  TAlphaColor HwLwTimesInGraphColor;
  TAlphaColor PassingTimesInGraphColor;
  TAlphaColor ScaleColor;
  TAlphaColor VerticalLineColor;
  TAlphaColor CurrentTimePointerColor;
  TAlphaColor BottomLevelTextColor;
  TAlphaColor PassingBarColor;
  TAlphaColor DryBarColor;
  TAlphaColor StuckBarColor;
  TAlphaColor TidalInfoTextColor;
  TAlphaColor AstroGraphColor;
  TAlphaColor ActualsGraphColor;
  TAlphaColor VerhogingGraphColor;

 private:
  class BestandSleutel;
  void OpenIniFileLocked();
  void ReadIniFileLocked();
  void WriteIniFileLocked();
  void BewaarOnleesbaarBestand(const std::string& pad);
  void NaOntgrendelen(std::function<void()> stap);
  // Runs the steps in order; one that throws is logged and the rest still run.
  static void VoerStappenUit(std::vector<std::function<void()>>& stappen);
  void ZetKleuren();

  // The key table of Settings.kvi: section, key, how its text is read and written, the
  // default and the member it fills.
  using TVeldRef = std::variant<int*, bool*, float*, TDateTime*, std::string*, std::vector<std::string>*, TSoortGrafiek*>;
  struct TSleutel;
  static const std::vector<TSleutel>& Sleutels();
  void LeesSleutel(const TSleutel& k, const TIniBestand& ini, bool alleenStandaard);
  void SchrijfSleutel(const TSleutel& k, TIniBestand& ini);
  void ZetStandaarden();

  template <class T>
  bool Zet(T& veld, const T& waarde, bool alleenAlsAnders);
  void Melden();
  std::vector<std::string>* ExpanderLijst(int Fav);
  const std::vector<std::string>* ExpanderLijst(int Fav) const;
  std::vector<std::string>* FavorietenLijst(TKvObjectType soort);

  // Values, guarded by fWaarden. Never held while calling out. Their defaults come from the
  // key table of Settings.kvi (ZetStandaarden), not from here.
  mutable std::mutex fWaarden;
  int fDraught{}, fKeelClearance{}, fMastHeight{}, fMastClearance{};
  bool fBootBevestigd{};
  std::string fLanguageInUse;
  std::string fLastLocationID;
  bool fPreferenceNAP{};
  TSoortGrafiek fSoortGrafiek{};
  int fIngesteldeVerhoging{};
  int fUpdateSetting{};
  int fWeerGebied{}, fStroomkaart{}, fSelectieTab{};
  std::string fAreaSetting;
  float fSchaal{};
  bool fWaarschuwingAfleiding{};
  int fPassingBarFontSize{}, fFontSize{};
  bool fSuppressBoldFonts{}, fShowZoomButtons{};
  std::vector<std::string> fFavLocaties, fFavOndieptes, fFavBruggen;
  std::vector<std::string> fLibraryExpanders, fFavorietenExpanders, fOmgevingExpanders;
  TDateTime fLastTidalInfo{}, fLastUpdate{}, fExeDate{};
  std::string fLastVersion;
  float fLastZoomLevel{};
  TPointF fLastViewport;
  int fMainformTop{}, fMainformLeft{}, fMainformWidth{}, fMainformHeight{};
  int fMiniformTop{}, fMiniformLeft{};
  std::vector<std::string> fProgramContext;

  // The file object and every read or write of it, guarded by fBestand. fSchrijver is
  // the thread holding it (a nested call of that thread does not lock again).
  std::mutex fBestand;
  std::atomic<std::thread::id> fSchrijver{};
  std::unique_ptr<TIniBestand> fIni;
  bool fIsWriting = false;     // a write of this object is under way (nested writes skip)
  bool fNogSchrijven = false;  // a nested write was skipped: the outer call writes
  bool fGeblokkeerd = false;   // an unreadable file could not be moved aside: never write
  bool fCrashCheckGedaan = false;
  bool fMeldingenUitstellen = false;
  std::vector<std::function<void()>> fUitgesteld;  // crash/hang steps waiting for the object's owner

 public:
  // Runs the crash/hang steps held back by the constructor (once).
  void VoerUitgesteldeMeldingenUit();

 private:
  std::vector<std::function<void()>> fNaOntgrendelen;  // steps run once fBestand is released

  TAbonnementen fAbonnementen;
};

// ---- the program's one settings object ------------------------------------------------
TUISettings* UISettings();  // nullptr when none exists
// Creates the settings object when none exists (it reads Settings.kvi), lets GiveMessage
// push on its program context and installs it as the tide model's preferences
// (ZetModelVoorkeuren). Returns the object.
TUISettings* MaakUISettings();
// Removes the model's preferences and frees the settings object (it does not write the
// file); UISettings() is nullptr after.
void VernietigUISettings();

}  // namespace kelvaro
