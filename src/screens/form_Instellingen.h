// The settings screen: four pages (preferences, boat, updates, system) that edit the user
// settings. Every change is written at once and tells the screens (the settings'
// subscribers); there is no OK or Cancel. The main window selects the page (ToonPagina),
// lends the background updater (update now, and the factory reset stops it) and the current
// chart tasks, and passes the updater's status to UpdateStatus.
//
//   auto* inst = new TformInstellingen(pagina);
//   inst->ZetAchtergrond(main->BackgroundThread());
//   inst->OnVolgende = [main] { main->Volgende(); };   // after the boat is confirmed
//
// Service mode (mast height kServiceMastHoogteCm) shows the system rows and lets the info
// file's address be replaced: the first line of the address field, after a press on its
// confirm button and only when it is an http or https address, goes into redirect.kvi
// (read at the next start). Leaving service mode removes that file again.
//
// The factory reset needs two presses. The second stops and joins the updater, the short
// workers (meteo, error report) and the current chart tasks, releases the settings file and
// deletes the downloaded files, the settings file, the chart archives and their folders
// (the user's own soundings and the log stay); then the program ends through a termination
// message.
#pragma once
#include <QDoubleSpinBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/svc_abonnementen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QGroupBox;
class QTabBar;

namespace kelvaro {

class TBackGroundThread;
class TLocatieInfo;
class TStroomkaarten;
struct TUpdateStatus;

// A metre field: two decimals, accepts a decimal comma as well as a point, and records
// whether the last change came from typing. Any number can be typed; one outside the
// field's range (ZetBereik) is kept in the field, marked, and its message label says the
// range, so the screen can refuse to store it. The arrows stay within the range.
class TMeterVeld : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit TMeterVeld(QWidget* parent);
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void stepBy(int steps) override;
  // As wide as the range needs (not the wider range the box itself takes).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool Getypt() const { return fGetypt; }
  void WisGetypt() { fGetypt = false; }
  // Sets the value without firing the change handler.
  void ZetStil(double v);
  // The values the field takes: min … max, and besides them one extra value (a negative
  // extra: none).
  void ZetBereik(double min, double max, double extra = -1);
  bool BinnenBereik(double v) const;
  // Marks the field and fills its message label when the value is outside the range;
  // true when it is inside.
  bool Controleer();
  bool Gemarkeerd() const { return fGemarkeerd; }
  // The label below the field that says the range (made by the field, placed by the screen).
  QLabel* MeldingLabel() const { return fMelding; }
  QString BereikTekst() const;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  // The width the texts of `waarden` take more than those of the box's own limits.
  int Breedteverschil() const;
  bool fGetypt = false;
  bool fGemarkeerd = false;
  double fMin = 0, fMax = 0, fExtra = -1;
  QLabel* fMelding = nullptr;
};

class TformInstellingen : public QWidget {
  Q_OBJECT
 public:
  enum TPagina { tabVoorkeuren = 0, tabBoot = 1, tabBijwerken = 2, tabSysteem = 3 };

  // Without a location the program-wide one (HuidigeLocatie()) is used.
  explicit TformInstellingen(QWidget* parent = nullptr, TLocatieInfo* loc = nullptr);
  ~TformInstellingen() override;

  // Wiring by the main window (none of it owned).
  void ZetAchtergrond(TBackGroundThread* bg) { fAchtergrond = bg; }
  void ZetStroomkaarten(TStroomkaarten* kaarten) { fStroomkaarten = kaarten; }
  std::function<void()> OnVolgende;  // the main window's "next" after the boat is confirmed

  // MainPagesChange: shows the page, hides the status row, enables update-now, reloads.
  void ToonPagina(int pagina);
  int Pagina() const;
  // The row of page tabs (height 32): shown when the screen is opened from the menu, hidden
  // in the first-use boat step, where the main window's "next" is the one way forward and
  // the page's own confirm button is hidden too.
  void ZetPaginaTabs(bool zichtbaar);
  bool PaginaTabsZichtbaar() const;
  QTabBar* PaginaTabs() const { return fTabs; }
  QPushButton* btnBevestigd() const { return fBtnBevestigd; }
  // The status row's text in the current language (also for the main window's status bar).
  QString StatusTekst() const;
  // Loads every control from the settings (fires no change handler).
  void UpdateControls();
  // The updater's status: a run began, a part is being fetched, an error, the run ended.
  void UpdateStatus(const TUpdateStatus& status);
  // What the status row says of a part being fetched: "...Vaarwegen...".
  static std::string VoortgangTekst(const TUpdateStatus& status);
  // Service mode: the settings' mast height is the service value.
  static bool IsServiceModus();

  // Actions (buttons), also for tests.
  void btnUpdateNowClick();
  void btnBevestigdClick();
  void btnFactoryResetClick();
  void btnInfoAdresClick();  // confirms the info address (service mode)
  bool AlEenmaalGedrukt() const { return fAlEenmaalGedrukt; }

  // Controls, for tests and screenshots.
  QRadioButton* rbNAP() const { return fRbNAP; }
  QRadioButton* rbLAT() const { return fRbLAT; }
  QCheckBox* cbActuals() const { return fCbActuals; }
  QCheckBox* cbVerhoging() const { return fCbVerhoging; }
  TMeterVeld* sbVerhoging() const { return fSbVerhoging; }
  QCheckBox* cbxAfgeleideLoc() const { return fCbxAfgeleid; }
  QCheckBox* cbxDikkeLetters() const { return fCbxDikkeLetters; }
  QCheckBox* cbxShowZoomButtons() const { return fCbxZoomKnoppen; }
  QComboBox* cbTaal() const { return fCbTaal; }
  TMeterVeld* sbxDiepgang() const { return fSbxDiepgang; }
  TMeterVeld* sbxKielspeling() const { return fSbxKielspeling; }
  TMeterVeld* sbxMasthoogte() const { return fSbxMasthoogte; }
  TMeterVeld* sbxMastspeling() const { return fSbxMastspeling; }
  QComboBox* cbUpdates() const { return fCbUpdates; }
  QLabel* lblLaatsteUpdate() const { return fLblLaatsteUpdate; }
  QLabel* lblTidalInfo() const { return fLblTidalInfo; }
  QPushButton* btnUpdateNow() const { return fBtnUpdateNow; }
  QLabel* lblUpdateNow() const { return fLblUpdateNow; }
  QLabel* lbiUpdateStatus() const { return fLbiUpdateStatus; }
  bool StatusRijZichtbaar() const;
  QPlainTextEdit* memVarnoxInfo() const { return fMemInfo; }
  QLabel* lblInfoAdresMelding() const { return fLblInfoMelding; }
  QWidget* SysteemRijen() const { return fSysteemRijen; }
  QPushButton* btnFactoryReset() const { return fBtnReset; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void ZetTeksten();
  void GrafiekSoortGewijzigd(QCheckBox* aangeklikt);
  void VeldGewijzigd(TMeterVeld* veld);
  void Gemeld(bool alGemeld);  // writes the file and tells the subscribers unless done
  void TaalGekozen(int index);
  void SchemaGekozen(int index);
  void ZetUpdateNuKlaar();
  void Knipper();
  void WisReset();

  TLocatieInfo* fLoc;
  TBackGroundThread* fAchtergrond = nullptr;
  TStroomkaarten* fStroomkaarten = nullptr;
  bool fAlEenmaalGedrukt = false;
  bool fKnipperAan = false;
  bool fLaden = false;       // UpdateControls is filling the controls
  bool fRunBezig = false;    // an update run began and has not ended
  bool fRunFout = false;     // that run reported an error text
  bool fWasService = false;  // service mode when the controls were last loaded
  // What the status row says: nothing, a completed or an incomplete run, or a free text.
  enum class TStatusRij { Leeg, Klaar, NietVoltooid, Tekst } fStatusRij = TStatusRij::Leeg;
  QString fStatusVrij;
  QTimer timerKnipperInput;

  QWidget* fKolom = nullptr;
  QTabBar* fTabs = nullptr;
  QStackedWidget* fPaginas = nullptr;
  // Preferences
  QGroupBox* fGrpReferentie = nullptr;
  QRadioButton* fRbNAP = nullptr;
  QRadioButton* fRbLAT = nullptr;
  QLabel* fLblGeenKaartnul = nullptr;
  QGroupBox* fGrpToon = nullptr;
  QCheckBox* fCbActuals = nullptr;
  QCheckBox* fCbVerhoging = nullptr;
  TMeterVeld* fSbVerhoging = nullptr;
  QCheckBox* fCbxAfgeleid = nullptr;
  QCheckBox* fCbxDikkeLetters = nullptr;
  QCheckBox* fCbxZoomKnoppen = nullptr;
  QLabel* fLblTaal = nullptr;
  QComboBox* fCbTaal = nullptr;
  QGroupBox* fGrpTijd = nullptr;
  QLabel* fLblTijdUitleg = nullptr;
  // Boat
  QGroupBox* fGrpBoot = nullptr;
  QLabel* fLblDiepgang = nullptr;
  QLabel* fLblKielspeling = nullptr;
  QLabel* fLblMasthoogte = nullptr;
  QLabel* fLblMastspeling = nullptr;
  TMeterVeld* fSbxDiepgang = nullptr;
  TMeterVeld* fSbxKielspeling = nullptr;
  TMeterVeld* fSbxMasthoogte = nullptr;
  TMeterVeld* fSbxMastspeling = nullptr;
  QPushButton* fBtnBevestigd = nullptr;
  QLabel* fLblBootUitleg = nullptr;
  // Updates
  QGroupBox* fGrpBijwerken = nullptr;
  QLabel* fLblSchema = nullptr;
  QComboBox* fCbUpdates = nullptr;
  QLabel* fLblBijgewerktOp = nullptr;
  QLabel* fLblLaatsteUpdate = nullptr;
  QWidget* fRijUpdateNu = nullptr;
  QPushButton* fBtnUpdateNow = nullptr;
  QLabel* fLblUpdateNow = nullptr;
  QLabel* fLblGeenInternet = nullptr;
  QWidget* fRijStatus = nullptr;
  QLabel* fLblStatusKop = nullptr;
  QLabel* fLbiUpdateStatus = nullptr;
  QLabel* fLblTotMet = nullptr;
  QLabel* fLblTidalInfo = nullptr;
  QLabel* fLblBijwerkenUitleg = nullptr;
  // System
  QWidget* fSysteemRijen = nullptr;
  QGroupBox* fGrpSysteem = nullptr;
  QLabel* fLbiVersion = nullptr;
  QLabel* fLblDatadir = nullptr;
  QLabel* fLblDatadirValue = nullptr;
  QLabel* fLblInfoKop = nullptr;
  QPlainTextEdit* fMemInfo = nullptr;
  QPushButton* fBtnInfoAdres = nullptr;
  QLabel* fLblInfoMelding = nullptr;
  QGroupBox* fGrpReset = nullptr;
  QPushButton* fBtnReset = nullptr;
  QLabel* fLblResetUitleg = nullptr;
  QLabel* fMemReset = nullptr;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
