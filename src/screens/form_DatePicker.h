// The date strip above the graph pages: a date field and five buttons (week back, day
// back, now, day forward, week forward) that show and move the time scale. In the current
// chart screen (OpStroomKaart) the same buttons step by hours and days.
//
//   auto* picker = new TformDatePicker(*TijdSchaal(), pnlDatePicker);
//   picker->AbonneerNuButton(MaakCallback<&TTidalCurve::NaarNu>(curve));
//
// The time scale must outlive the picker (the main window frees the picker before the
// global data). A day press moves the window in eight steps of 3 hours driven by a timer:
// the steps of a second press are added to the ones still to go, nothing runs after the
// picker is closed or gone, and no events are processed inside a step. The date field
// always shows the local day of the window's centre; painting writes to no control.
#pragma once
#include <QDate>
#include <QTimer>
#include <QWidget>

#include "core/svc_abonnementen.h"
#include "core/svc_utilities.h"

class QCalendarWidget;

namespace kelvaro {

class TTimeScale;
class TUISettings;

// One of the five buttons: draws its glyph by index (even = normal, odd = pressed, as the
// picker's image list counts: day back 0, day forward 2, week back 4, week forward 6, now
// 8/10/12 for a narrow, middle and wide panel).
class TPickerKnop : public QWidget {
  Q_OBJECT
 public:
  TPickerKnop(int glyph, QWidget* parent);
  int Glyph() const { return fGlyph; }
  void ZetGlyph(int glyph);
  // The now button writes this word over its glyph.
  void ZetTekst(const QString& tekst);

 signals:
  void geklikt();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  int fGlyph;
  QString fTekst;
};

// The date field: shows a day as text of the program (never of the machine's locale) and
// lets the user pick another from a calendar with week numbers. Writing the day from the
// program fires nothing.
class TDatumVeld : public QWidget {
  Q_OBJECT
 public:
  explicit TDatumVeld(QWidget* parent);
  QDate Datum() const { return fDatum; }
  QString Tekst() const { return fTekst; }
  void ZetStil(QDate dag, const QString& tekst);
  // The calendar offers the days from..tot (local days of the data).
  void ZetBereik(QDate van, QDate tot);
  // The calendar's month and day names in the program's language (0 NL, 1 EN, 2 DE).
  void ZetTaal(int taal);
  // What a pick in the calendar does (also for tests).
  void Kies(QDate dag);
  void OpenKalender();
  QCalendarWidget* Kalender() const { return fKalender; }

 signals:
  void gekozen(QDate dag);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  QDate fDatum;
  QString fTekst;
  QCalendarWidget* fKalender = nullptr;
};

class TformDatePicker : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDagStappen = 8;    // steps of incrementHalfDay(4) in one day
  static constexpr int kStapMs = 25;       // pause between two steps

  explicit TformDatePicker(TTimeScale& schaal, QWidget* parent = nullptr);
  ~TformDatePicker() override;

  // The picker serves the current chart screen: hours and days instead of days and weeks.
  bool OpStroomKaart = false;

  TDateTime Date() const;  // the time scale's MidScale

  void AbonneerNuButton(TCallbackProcedure p) { fAbonnementenNuButton.Abonneer(p); }
  TAbonnementen& NuButtonAbonnementen() { return fAbonnementenNuButton; }
  void OpzeggenNuButton(TCallbackProcedure p) { fAbonnementenNuButton.Opzeggen(p); }
  void AbonneerTimeChanged(TCallbackProcedure p) { fAbonnementenTimeChanged.Abonneer(p); }
  void OpzeggenDateChanged(TCallbackProcedure p) { fAbonnementenTimeChanged.Opzeggen(p); }

  // What the buttons and the date field run.
  void pnlDecrWeekClick();
  void pnlDecrDayClick();
  void pnlNowClick();
  void pnlIncrDayClick();
  void pnlIncrWeekClick();
  void edtDateChange(QDate dag);

  // Steps of 3 hours still to go (negative: backwards); 0 when no day step runs.
  int DagStappenTeGaan() const { return fTeGaan; }
  bool DagStapBezig() const { return fStapTimer.isActive(); }

  TDatumVeld* edtDate() const { return fEdtDate; }
  TPickerKnop* pnlNow() const { return fPnlNow; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  // The date field := the local day of MidScale, written silently.
  void SyncDatum();
  void ZetTeksten();
  void pnlNowResized();
  // Starts (or lengthens) the animated day step: +1 forward, -1 back.
  void DagStap(int richting);
  void VolgendeStap();
  void StopDagStap();
  void ZegAbonnementenOp();

  TTimeScale& fSchaal;
  TUISettings* fSettings = nullptr;  // the settings object subscribed to, if any
  bool fAbonnementenActief = false;
  TAbonnementen fAbonnementenNuButton;
  TAbonnementen fAbonnementenTimeChanged;

  TDatumVeld* fEdtDate = nullptr;
  QWidget* fPnlKnoppen = nullptr;
  TPickerKnop* fPnlDecrWeek = nullptr;
  TPickerKnop* fPnlDecrDay = nullptr;
  TPickerKnop* fPnlNow = nullptr;
  TPickerKnop* fPnlIncrDay = nullptr;
  TPickerKnop* fPnlIncrWeek = nullptr;

  QTimer fStapTimer;
  int fTeGaan = 0;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
