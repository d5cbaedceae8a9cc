/*
 * Implements the date strip. TPickerKnop buttons draw their own glyph and report clicks;
 * TDatumVeld shows a day text and opens a popup calendar; TformDatePicker lays them out, turns
 * clicks into moves of the shared TTimeScale and mirrors the scale back into the field. Each
 * action runs one way: a button or a calendar pick changes the scale, the scale's subscription
 * calls SyncDatum, and SyncDatum writes the field through ZetStil, which emits nothing, so no pick
 * fires twice. Day steps are spread over a timer. Closing or destroying the picker stops the timer
 * and ends the subscriptions, once only.
 */
#include "screens/form_DatePicker.h"

#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "graphs/obj_TimeScale.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

const QColor kStripKleur(0x1E, 0x4D, 0x78);
const QColor kVeldTekst(0x1A, 0x1A, 0x1A);
constexpr int kVeldHoogte = 32;
constexpr int kVeldMarge = 2;
constexpr int kKnopBreedte = 48;

// Glyph indices of the picker's image list (the pressed image is the next index).
enum : int { kDagTerug = 0, kDagVooruit = 2, kWeekTerug = 4, kWeekVooruit = 6, kNuSmal = 8, kNuMidden = 10, kNuBreed = 12 };

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Any language index other than NL or DE falls back to British English.
QLocale KalenderLocale(int taal) {
  switch (taal) {
    case kTaalNL: return QLocale(QLocale::Dutch, QLocale::Netherlands);
    case kTaalDE: return QLocale(QLocale::German, QLocale::Germany);
    default: return QLocale(QLocale::English, QLocale::UnitedKingdom);
  }
}

TDateTime AlsDatumTijd(QDate d) { return EncodeDate(d.year(), d.month(), d.day()); }

// The moment is turned to local time and floored to local midnight before it is split, so a late
// UTC evening can already be the next local day.
QDate LokaleDag(TDateTime utc) {
  const DatumTijd d = DecodeDateTime(std::floor(UtcNaarLokaal(utc)));
  return QDate(d.jaar, d.maand, d.dag);
}

// A chevron pointing left (richting -1) or right (+1) around (x, y).
void TekenPunt(QPainter& p, double x, double y, int richting) {
  // b is the chevron's width and h half its height. For richting -1, the tip lies 3 pixels left of
  // x and the arms end 3 pixels right of it.
  const double b = 6, h = 8;
  QPainterPath pad;
  pad.moveTo(x - richting * b / 2, y - h);
  pad.lineTo(x + richting * b / 2, y);
  pad.lineTo(x - richting * b / 2, y + h);
  p.drawPath(pad);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons

TPickerKnop::TPickerKnop(int glyph, QWidget* parent) : QWidget(parent), fGlyph(glyph) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void TPickerKnop::ZetGlyph(int glyph) {
  if (glyph == fGlyph) return;
  fGlyph = glyph;
  update();
}

void TPickerKnop::ZetTekst(const QString& tekst) {
  if (tekst == fTekst) return;
  fTekst = tekst;
  update();
}

void TPickerKnop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // fGlyph / 2 names the kind whatever the pressed state: glyph 9 gives kind 4, the narrow now
  // glyph, pressed.
  const bool ingedrukt = fGlyph % 2 == 1;
  const int soort = fGlyph / 2;
  const QRectF r = QRectF(rect()).adjusted(3, 4, -3, -4);
  if (r.width() <= 0 || r.height() <= 0) return;
  const QPointF m = r.center();
  if (soort >= kNuSmal / 2) {
    // The now glyph: a pill as wide as the panel allows, the word centred on it.
    const double maxBreedte = soort == kNuSmal / 2 ? 44 : soort == kNuMidden / 2 ? 120 : 180;
    const double breedte = std::min(r.width(), maxBreedte);
    const QRectF pil(m.x() - breedte / 2, r.top(), breedte, r.height());
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(ingedrukt ? QColor(255, 255, 255, 110) : QColor(255, 255, 255, 40));
    // The narrow one is a rounded box: round ends would leave no room for "Jetzt".
    const double straal = soort == kNuSmal / 2 ? 6 : pil.height() / 2;
    p.drawRoundedRect(pil, straal, straal);
    if (!fTekst.isEmpty()) {
      QFont f = font();
      f.setPixelSize(18);
      f.setBold(false);
      // A narrow panel gets a smaller word rather than one running over the day buttons.
      const double ruimte = pil.width() - 6;
      const double nodig = QFontMetricsF(f).horizontalAdvance(fTekst);
      // The size shrinks in proportion to the room but never below 9. A word needing 50 pixels on
      // a 44-wide pill (38 of room) gets 18·38/50 = 13.68, so 13 pixels.
      if (nodig > ruimte && ruimte > 0) f.setPixelSize(std::max(9, static_cast<int>(18 * ruimte / nodig)));
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(pil, Qt::AlignCenter, fTekst);
    }
  } else {
    if (ingedrukt) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 90));
      p.drawRoundedRect(r, 6, 6);
    }
    // Glyphs 0, 1, 4 and 5 point left; all others point right.
    const int richting = (fGlyph == kDagTerug || fGlyph == kDagTerug + 1 || fGlyph == kWeekTerug || fGlyph == kWeekTerug + 1) ? -1 : 1;
    QPen pen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The week kinds (2 and 3) draw two chevrons 8 pixels apart; the day kinds draw one at the
    // centre.
    if (soort >= kWeekTerug / 2) {
      TekenPunt(p, m.x() - 4, m.y(), richting);
      TekenPunt(p, m.x() + 4, m.y(), richting);
    } else {
      TekenPunt(p, m.x(), m.y(), richting);
    }
  }
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
}

// A press only swaps in the pressed image. The release restores the normal image and emits geklikt
// only when the cursor is still inside, so dragging off the button cancels the click.
void TPickerKnop::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (fGlyph % 2 == 0) ZetGlyph(fGlyph + 1);
}

void TPickerKnop::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (fGlyph % 2 == 1) ZetGlyph(fGlyph - 1);
  if (rect().contains(e->position().toPoint())) emit geklikt();
}

// Keys click at once, without showing the pressed image; other keys, such as Tab, go to QWidget.
void TPickerKnop::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit geklikt();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Date field

TDatumVeld::TDatumVeld(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QFont f = font();
  f.setPixelSize(15);
  setFont(f);
  fKalender = new QCalendarWidget(this);
  // A Qt::Popup window: it floats over other windows and closes when the user clicks outside it.
  fKalender->setWindowFlags(Qt::Popup);
  fKalender->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  fKalender->setFirstDayOfWeek(Qt::Monday);
  fKalender->setGridVisible(false);
  // No typed dates in the calendar: arrows, Enter and the mouse choose. Qt 6.4's typed-date
  // editor keeps a validator that is never freed when the calendar closes while it is open.
  fKalender->setDateEditEnabled(false);
  fKalender->hide();
  // Both a click and activation hide the popup first, then pass the day to Kies.
  connect(fKalender, &QCalendarWidget::clicked, this, [this](QDate d) {
    fKalender->hide();
    Kies(d);
  });
  connect(fKalender, &QCalendarWidget::activated, this, [this](QDate d) {
    fKalender->hide();
    Kies(d);
  });
}

// Emits nothing. An unchanged day and text skip the repaint.
void TDatumVeld::ZetStil(QDate dag, const QString& tekst) {
  if (dag == fDatum && tekst == fTekst) return;
  fDatum = dag;
  fTekst = tekst;
  update();
}

void TDatumVeld::ZetBereik(QDate van, QDate tot) {
  // An invalid or reversed range is ignored, and the calendar keeps its earlier range.
  if (!van.isValid() || !tot.isValid() || tot < van) return;
  fKalender->setDateRange(van, tot);
}

void TDatumVeld::ZetTaal(int taal) {
  const QLocale l = KalenderLocale(taal);
  fKalender->setLocale(l);
  // Set again after the locale, so weeks start on Monday whatever the new locale chooses.
  fKalender->setFirstDayOfWeek(Qt::Monday);
}

void TDatumVeld::Kies(QDate dag) {
  if (dag.isValid()) emit gekozen(dag);
}

void TDatumVeld::OpenKalender() {
  if (fDatum.isValid()) fKalender->setSelectedDate(fDatum);
  fKalender->adjustSize();
  // For example, a field 200 wide with a calendar 260 wide moves it by (200 − 260) / 2 = −30,
  // centring it under the field's bottom edge.
  QPoint plek = mapToGlobal(QPoint(0, height()));
  plek.rx() += (width() - fKalender->width()) / 2;
  fKalender->move(plek);
  fKalender->show();
  fKalender->setFocus();
}

void TDatumVeld::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(hasFocus() ? QColor(0x4A, 0x90, 0xD9) : QColor(0xB0, 0xB8, 0xC0), hasFocus() ? 1.5 : 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(r, 4, 4);
  // A small arrow at the right: the field opens a calendar.
  if (r.width() > 60) {
    const double x = r.right() - 14, y = r.center().y();
    QPainterPath pijl;
    pijl.moveTo(x - 4, y - 2);
    pijl.lineTo(x + 4, y - 2);
    pijl.lineTo(x, y + 3);
    pijl.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0x68, 0x70));
    p.drawPath(pijl);
  }
  p.setPen(kVeldTekst);
  p.setFont(font());
  // The 24-pixel margins on each side keep the centred text clear of the arrow.
  p.drawText(r.adjusted(24, 0, -24, 0), Qt::AlignCenter, fTekst);
}

void TDatumVeld::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OpenKalender();
}

void TDatumVeld::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
      OpenKalender();
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

// ---------------------------------------------------------------------------------------
// The picker

TformDatePicker::TformDatePicker(TTimeScale& schaal, QWidget* parent) : QWidget(parent), fSchaal(schaal) {
  setObjectName(QStringLiteral("pnlMain"));
  resize(360, 72);
  // 4·48 + 8 = 200 wide leaves the now button at least 8 pixels. 32 + 2·2 + 30 = 66 high leaves a
  // button row of 30.
  setMinimumSize(4 * kKnopBreedte + 8, kVeldHoogte + 2 * kVeldMarge + 30);
  setAttribute(Qt::WA_OpaquePaintEvent);

  fEdtDate = new TDatumVeld(this);
  fEdtDate->setObjectName(QStringLiteral("edtDate"));
  fPnlKnoppen = new QWidget(this);
  fPnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  fPnlDecrWeek = new TPickerKnop(kWeekTerug, fPnlKnoppen);
  fPnlDecrDay = new TPickerKnop(kDagTerug, fPnlKnoppen);
  fPnlNow = new TPickerKnop(kNuMidden, fPnlKnoppen);
  fPnlIncrDay = new TPickerKnop(kDagVooruit, fPnlKnoppen);
  fPnlIncrWeek = new TPickerKnop(kWeekVooruit, fPnlKnoppen);
  fPnlDecrWeek->setObjectName(QStringLiteral("pnlDecrWeek"));
  fPnlDecrDay->setObjectName(QStringLiteral("pnlDecrDay"));
  fPnlNow->setObjectName(QStringLiteral("pnlNow"));
  fPnlIncrDay->setObjectName(QStringLiteral("pnlIncrDay"));
  fPnlIncrWeek->setObjectName(QStringLiteral("pnlIncrWeek"));

  connect(fPnlDecrWeek, &TPickerKnop::geklikt, this, &TformDatePicker::pnlDecrWeekClick);
  connect(fPnlDecrDay, &TPickerKnop::geklikt, this, &TformDatePicker::pnlDecrDayClick);
  connect(fPnlNow, &TPickerKnop::geklikt, this, &TformDatePicker::pnlNowClick);
  connect(fPnlIncrDay, &TPickerKnop::geklikt, this, &TformDatePicker::pnlIncrDayClick);
  connect(fPnlIncrWeek, &TPickerKnop::geklikt, this, &TformDatePicker::pnlIncrWeekClick);
  connect(fEdtDate, &TDatumVeld::gekozen, this, &TformDatePicker::edtDateChange);

  fStapTimer.setInterval(kStapMs);
  connect(&fStapTimer, &QTimer::timeout, this, &TformDatePicker::VolgendeStap);

  fAbonnementen.Verbind(fSchaal.Abonnementen(), MaakCallback<&TformDatePicker::SyncDatum>(this));
  fSettings = UISettings();
  fAbonnementen.Verbind(fSettings, MaakCallback<&TformDatePicker::SyncDatum>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformDatePicker::ZetTeksten>(this));
  // Checked by ZegAbonnementenOp, so closing and destruction end the subscriptions only once, and
  // by DagStap, which starts nothing after that.
  fAbonnementenActief = true;
  ZetTeksten();
}

TformDatePicker::~TformDatePicker() {
  StopDagStap();
  ZegAbonnementenOp();
}

void TformDatePicker::ZegAbonnementenOp() {
  if (!fAbonnementenActief) return;
  fAbonnementenActief = false;
  fAbonnementen.Opzeggen();
  fSettings = nullptr;
}

void TformDatePicker::closeEvent(QCloseEvent* e) {
  StopDagStap();
  ZegAbonnementenOp();
  QWidget::closeEvent(e);
}

TDateTime TformDatePicker::Date() const { return fSchaal.MidScale(); }

void TformDatePicker::SyncDatum() {
  // dag, the local midnight of the centre, only feeds the text. The QDate comes from LokaleDag of
  // the same moment, so both name the same local day.
  const TDateTime dag = std::floor(UtcNaarLokaal(fSchaal.MidScale()));
  fEdtDate->ZetStil(LokaleDag(fSchaal.MidScale()), Q(FormatDatumTijd("ddd d mmm yyyy", dag)));
  fEdtDate->ZetBereik(LokaleDag(fSchaal.MinDate()), LokaleDag(fSchaal.MaxDate()));
}

void TformDatePicker::ZetTeksten() {
  fPnlNow->ZetTekst(Q(Teksten().Nu));
  fEdtDate->ZetTaal(TaalIndex());
  SyncDatum();
}

// ---- Buttons

void TformDatePicker::pnlDecrWeekClick() {
  // On the current chart, a week button moves one day and tells the TimeChanged subscribers.
  // Otherwise the scale moves a week and only the scale's own subscribers hear of it.
  if (OpStroomKaart) {
    fSchaal.decrementDay();
    fAbonnementenTimeChanged.Verzenden();
    return;
  }
  fSchaal.decrementWeek();
}

void TformDatePicker::pnlIncrWeekClick() {
  if (OpStroomKaart) {
    fSchaal.incrementDay();
    fAbonnementenTimeChanged.Verzenden();
    return;
  }
  fSchaal.incrementWeek();
}

// On the current chart, a day button moves the centre one hour; otherwise it starts or lengthens
// the animated day step.
void TformDatePicker::pnlDecrDayClick() {
  if (OpStroomKaart) {
    fSchaal.SetMidScale(fSchaal.MidScale() - kUur);
    fAbonnementenTimeChanged.Verzenden();
    return;
  }
  DagStap(-1);
}

void TformDatePicker::pnlIncrDayClick() {
  if (OpStroomKaart) {
    fSchaal.SetMidScale(fSchaal.MidScale() + kUur);
    fAbonnementenTimeChanged.Verzenden();
    return;
  }
  DagStap(+1);
}

void TformDatePicker::pnlNowClick() {
  // A running day step is dropped first, so it cannot carry the window away from now afterwards.
  StopDagStap();
  const TDateTime nu = NuUtc();
  fSchaal.SetMidScale(nu);
  fSchaal.SetTimeSpan(1);
  // A wide window near the data's start or end had its centre held away from now: with
  // the new span it can come closer.
  fSchaal.SetMidScale(nu);
  SyncDatum();
  fAbonnementenNuButton.Verzenden();
  if (OpStroomKaart) fAbonnementenTimeChanged.Verzenden();
}

void TformDatePicker::edtDateChange(QDate dag) {
  StopDagStap();
  // A picked day centres the window on its local noon (day start + 0.5), converted back to UTC.
  if (dag.isValid()) fSchaal.SetMidScale(LokaalNaarUtc(AlsDatumTijd(dag) + 0.5));
  // Whether the window moved, was pinned at the data's end or stayed (a day before the
  // data): the field shows the day it really shows.
  SyncDatum();
  if (OpStroomKaart) fAbonnementenTimeChanged.Verzenden();
}

// ---- The animated day step

void TformDatePicker::DagStap(int richting) {
  if (!fAbonnementenActief) return;  // closed
  // Presses add up. A forward press with 5 steps left makes 13; a back press with 5 forward steps
  // left makes −3, so the window then goes back 3 steps.
  fTeGaan += richting * kDagStappen;
  if (fTeGaan == 0) {
    StopDagStap();
    return;
  }
  // With no timer running, the first step is taken at once and the timer starts only if steps
  // remain. A running timer simply picks up the new count.
  if (!fStapTimer.isActive()) {
    VolgendeStap();
    if (fTeGaan != 0) fStapTimer.start();
  }
}

void TformDatePicker::VolgendeStap() {
  if (fTeGaan == 0) {
    fStapTimer.stop();
    return;
  }
  // The count goes first: a subscriber running a nested event loop cannot take this step twice.
  if (fTeGaan > 0) {
    --fTeGaan;
    fSchaal.incrementHalfDay(4);
  } else {
    ++fTeGaan;
    fSchaal.decrementHalfDay(4);
  }
  // The timer stops on the step that reaches zero, so no idle tick follows.
  if (fTeGaan == 0) fStapTimer.stop();
}

void TformDatePicker::StopDagStap() {
  fStapTimer.stop();
  fTeGaan = 0;
}

// ---- Layout and paint

void TformDatePicker::resizeEvent(QResizeEvent*) {
  // For example, at 360×72 the field sits at (2, 2), 356 by 32. The button row starts at y = 36
  // and is 36 high, and the now button is 168 wide at x = 96, with the forward buttons at 264 and
  // 312.
  const int w = width(), h = height();
  fEdtDate->setGeometry(kVeldMarge, kVeldMarge, std::max(0, w - 2 * kVeldMarge), kVeldHoogte);
  const int top = kVeldHoogte + 2 * kVeldMarge;
  const int rij = std::max(0, h - top);
  fPnlKnoppen->setGeometry(0, top, w, rij);
  const int nu = std::max(0, w - 4 * kKnopBreedte);
  fPnlDecrWeek->setGeometry(0, 0, kKnopBreedte, rij);
  fPnlDecrDay->setGeometry(kKnopBreedte, 0, kKnopBreedte, rij);
  fPnlNow->setGeometry(2 * kKnopBreedte, 0, nu, rij);
  fPnlIncrDay->setGeometry(2 * kKnopBreedte + nu, 0, kKnopBreedte, rij);
  fPnlIncrWeek->setGeometry(3 * kKnopBreedte + nu, 0, kKnopBreedte, rij);
  pnlNowResized();
}

void TformDatePicker::pnlNowResized() {
  const int w = fPnlNow->width();
  // A width of 168 gives kNuMidden (10); adding Glyph() % 2 turns a pressed 9 into 11.
  const int glyph = w < 148 ? kNuSmal : w < 220 ? kNuMidden : kNuBreed;
  fPnlNow->ZetGlyph(glyph + fPnlNow->Glyph() % 2);  // keeps the pressed look
}

void TformDatePicker::paintEvent(QPaintEvent*) {
  // Only draws: the word "now" belongs to the now button, the date is written when the
  // window moves, never from here.
  QPainter p(this);
  // WA_OpaquePaintEvent promises that every pixel gets painted; filling the whole rect keeps that
  // promise.
  p.fillRect(rect(), kStripKleur);
}

}  // namespace kelvaro
