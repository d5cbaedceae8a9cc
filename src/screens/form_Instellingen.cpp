/*
 * Builds the settings screen: a tab bar over four scrollable pages for preferences, the boat, data
 * updates and system matters, with each control writing straight into the UI settings.
 * UpdateControls loads every control from the settings while fLaden is set and signals are
 * blocked, so the handlers ignore those writes. ZetTeksten then relabels everything, and it runs
 * again on each language change. TMeterVeld is the metre entry field used for the boat sizes and
 * the surge: it accepts values beyond its own range, marks them in red with a message label and
 * keeps them out of the settings. Update runs report through UpdateStatus, and the factory reset
 * takes two presses, with the button blinking in between.
 */
#include "screens/form_Instellingen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_browser.h"
#include "core/svc_meldingen.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_tijden.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_Stroomkaarten.h"
#include "sync/svc_BackgroundWeb.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kTaalCodes[] = {"NL", "EN", "DE"};

// An address the program may take as its info address: http or https with a host, nothing
// else on the line.
bool IsGeldigInfoAdres(const QString& tekst) {
  // Empty or very long text is refused before parsing, and any space or control character anywhere
  // also fails.
  if (tekst.isEmpty() || tekst.size() > 2000) return false;
  for (const QChar c : tekst)
    if (c.isSpace() || c.category() == QChar::Other_Control) return false;
  // StrictMode rejects text that QUrl would otherwise repair. After that, only http or https with
  // a host and no user part passes.
  const QUrl url(tekst, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString schema = url.scheme().toLower();
  return (schema == "http" || schema == "https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

QLabel* UitlegLabel(QWidget* ouder) {
  auto* l = new QLabel(ouder);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  // Grey, wrapping and not selectable: the style of the explanation texts under the controls.
  l->setStyleSheet("color:#404040");
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------------------

// The widest the spin box itself takes, so a typed value is never silently clipped.
constexpr double kVeldGrens = 99999.99;

TMeterVeld::TMeterVeld(QWidget* parent) : QDoubleSpinBox(parent) {
  // The C locale uses a dot and no grouping. A comma typed as the decimal separator is turned into
  // a dot by validate and valueFromText.
  QLocale c(QLocale::C);
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  setLocale(c);
  setDecimals(2);
  setSingleStep(0.1);
  // Emits valueChanged only when typing ends, not on each keystroke.
  setKeyboardTracking(false);
  setAccelerated(false);
  // The spin box's own limits lie far beyond fMin..fMax, so an out-of-range entry reaches
  // Controleer intact instead of being clipped.
  QDoubleSpinBox::setRange(-kVeldGrens, kVeldGrens);
  // The message label is created in the parent, not inside the spin box; the form places it in its
  // grid through MeldingLabel.
  fMelding = new QLabel(parent);
  fMelding->setWordWrap(true);
  fMelding->setStyleSheet("color:#B00000");
  fMelding->hide();
  // Only user edits set the flag; VeldGewijzigd reads it to decide whether to round, then clears
  // it.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { fGetypt = true; });
}

// extra is a single value allowed besides the range; a negative extra means there is none.
void TMeterVeld::ZetBereik(double min, double max, double extra) {
  fMin = min;
  fMax = max;
  fExtra = extra;
}

bool TMeterVeld::BinnenBereik(double v) const {
  // The tolerance absorbs binary rounding, e.g. 0.1 read back as 0.09999...; with a range of
  // 0.1..10, 0.09 still fails.
  constexpr double eps = 0.0005;
  if (!std::isfinite(v)) return false;
  // The extra value passes even when it lies outside fMin..fMax.
  if (fExtra >= 0 && std::abs(v - fExtra) < eps) return true;
  return v >= fMin - eps && v <= fMax + eps;
}

QString TMeterVeld::BereikTekst() const {
  // In the user's language: a decimal comma in Dutch and German.
  auto getal = [](double v) {
    // Whole numbers are shown without decimals and others with one: -3 gives "-3" and 0.1 gives
    // "0.1", shown as "0,1" in every language except English.
    QString t = QString::number(v, 'f', v == std::round(v) ? 0 : 1);
    if (TaalIndex() != kTaalEN) t.replace('.', ',');
    return t;
  };
  // The range is filled into the language's out-of-range text, with the third value left empty.
  return QString::fromStdString(VulMeldingIn(Teksten().BuitenBereik, getal(fMin).toStdString(),
                                             getal(fMax).toStdString(), ""));
}

bool TMeterVeld::Controleer() {
  const bool goed = BinnenBereik(value());
  // Nothing is done when the marking already matches, unless the shown message is in an older
  // language. ZetTeksten relies on this to translate the messages of marked fields again.
  if (goed == !fGemarkeerd && (goed || fMelding->text() == BereikTekst())) return goed;
  fGemarkeerd = !goed;
  // Tinted through the palette: a style sheet would change how the arrows are drawn.
  QPalette kleuren = QApplication::palette(this);
  if (!goed) {
    kleuren.setColor(QPalette::Base, QColor(0xFF, 0xE4, 0xE4));
    kleuren.setColor(QPalette::Text, QColor(0xB0, 0x00, 0x00));
  }
  // For a good value the application palette is restored as it is, which undoes an earlier tint.
  setPalette(kleuren);
  fMelding->setText(goed ? QString() : BereikTekst());
  fMelding->setVisible(!goed);
  setToolTip(goed ? QString() : BereikTekst());
  return goed;
}

void TMeterVeld::stepBy(int steps) {
  // From a value outside the range the arrows come back to its nearest end.
  const double v = std::clamp(value() + steps * singleStep(), fMin, fMax);
  // Example: value 12 with a range of 0..10, one step up gives 12.1, which is clamped to 10.
  setValue(v);
}

int TMeterVeld::Breedteverschil() const {
  const QFontMetrics fm = fontMetrics();
  auto breedste = [&](std::initializer_list<double> waarden) {
    int w = 0;
    // Each text is measured as it is shown, with prefix, suffix and a space of slack.
    for (double v : waarden) w = std::max(w, fm.horizontalAdvance(prefix() + textFromValue(v) + suffix() + ' '));
    return w;
  };
  // QDoubleSpinBox sizes itself for its own limits of ±99999.99. The difference to the widest text
  // of fMin, fMax and the extra value (0 when there is none) is added to both size hints.
  return breedste({fMin, fMax, std::max(fExtra, 0.0)}) - breedste({minimum(), maximum()});
}

QSize TMeterVeld::sizeHint() const {
  QSize s = QDoubleSpinBox::sizeHint();
  s.setWidth(s.width() + Breedteverschil());
  return s;
}

QSize TMeterVeld::minimumSizeHint() const {
  QSize s = QDoubleSpinBox::minimumSizeHint();
  s.setWidth(s.width() + Breedteverschil());
  return s;
}

QAbstractSpinBox::StepEnabled TMeterVeld::stepEnabled() const {
  StepEnabled e = StepNone;
  // The arrows stop at fMin and fMax with the same tolerance as BinnenBereik, so from a value
  // above fMax only the down arrow works.
  if (value() < fMax - 0.0005) e |= StepUpEnabled;
  if (value() > fMin + 0.0005) e |= StepDownEnabled;
  return e;
}

double TMeterVeld::valueFromText(const QString& text) const {
  QString t = text;
  t.replace(',', '.');
  // A comma used as decimal separator is parsed as a dot under the C locale.
  return QDoubleSpinBox::valueFromText(t);
}

QValidator::State TMeterVeld::validate(QString& text, int& pos) const {
  text.replace(',', '.');
  return QDoubleSpinBox::validate(text, pos);
}

void TMeterVeld::ZetStil(double v) {
  // Loads a stored value without emitting valueChanged, so VeldGewijzigd does not write it back.
  const QSignalBlocker stil(this);
  setValue(v);
  fGetypt = false;
  Controleer();  // a stored value outside the range is shown as such
}

// ---------------------------------------------------------------------------------------

TformInstellingen::TformInstellingen(QWidget* parent, TLocatieInfo* loc)
    : QWidget(parent), fLoc(loc ? loc : HuidigeLocatie()) {
  auto* buiten = new QHBoxLayout(this);
  buiten->setContentsMargins(0, 0, 0, 0);
  fKolom = new QWidget(this);
  auto* kolom = new QVBoxLayout(fKolom);
  kolom->setContentsMargins(0, 0, 0, 0);
  kolom->setSpacing(0);
  fTabs = new QTabBar(fKolom);
  fTabs->setObjectName(QStringLiteral("tabsInstellingen"));
  fTabs->setDocumentMode(true);
  fTabs->setExpanding(true);
  fTabs->setUsesScrollButtons(false);
  fTabs->setElideMode(Qt::ElideRight);
  fTabs->setFixedHeight(32);
  // Four tabs start with empty texts. ZetTeksten names them, and their indices must match the
  // order in which the pages are added below.
  for (int i = 0; i < 4; ++i) fTabs->addTab(QString());
  fPaginas = new QStackedWidget(fKolom);
  kolom->addWidget(fTabs);
  kolom->addWidget(fPaginas, 1);
  buiten->addWidget(fKolom, 1, Qt::AlignLeft);
  connect(fTabs, &QTabBar::currentChanged, this, [this](int i) {
    // ToonPagina sets the tab itself under a signal blocker, so this only reacts to the user and
    // never re-enters.
    if (i >= 0 && i != fPaginas->currentIndex()) ToonPagina(i);
  });

  // Each page is a scroll area around a column layout, added to the stack in call order. It
  // returns the content widget and its layout.
  auto maakPagina = [this]() {
    auto* scroll = new QScrollArea(fPaginas);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // There is no horizontal scrolling, so pages must fit the column, whose width resizeEvent caps
    // at 400.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inhoud = new QWidget(scroll);
    auto* v = new QVBoxLayout(inhoud);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(10);
    scroll->setWidget(inhoud);
    fPaginas->addWidget(scroll);
    return std::make_pair(inhoud, v);
  };

  // ---- Preferences ----
  {
    auto [p, v] = maakPagina();
    fGrpReferentie = new QGroupBox(p);
    auto* g = new QVBoxLayout(fGrpReferentie);
    fRbNAP = new QRadioButton(fGrpReferentie);
    fRbLAT = new QRadioButton(fGrpReferentie);
    auto* groep = new QButtonGroup(fGrpReferentie);
    // The button group makes the two radio buttons exclusive.
    groep->addButton(fRbNAP);
    groep->addButton(fRbLAT);
    fLblGeenKaartnul = UitlegLabel(fGrpReferentie);
    g->addWidget(fRbNAP);
    g->addWidget(fRbLAT);
    g->addWidget(fLblGeenKaartnul);
    v->addWidget(fGrpReferentie);

    fGrpToon = new QGroupBox(p);
    auto* t = new QGridLayout(fGrpToon);
    fCbActuals = new QCheckBox(fGrpToon);
    fCbVerhoging = new QCheckBox(fGrpToon);
    fSbVerhoging = new TMeterVeld(fGrpToon);
    fSbVerhoging->ZetBereik(-3, 3);
    fSbVerhoging->setSuffix(" m");
    fCbxAfgeleid = new QCheckBox(fGrpToon);
    fCbxDikkeLetters = new QCheckBox(fGrpToon);
    fCbxZoomKnoppen = new QCheckBox(fGrpToon);
    fLblTaal = new QLabel(fGrpToon);
    fCbTaal = new QComboBox(fGrpToon);
    // The surge field on a row of its own, so a long caption never widens the page.
    t->addWidget(fCbActuals, 0, 0, 1, 2);
    t->addWidget(fCbVerhoging, 1, 0, 1, 2);
    t->addWidget(fSbVerhoging, 2, 1);
    t->addWidget(fSbVerhoging->MeldingLabel(), 3, 0, 1, 2);
    t->addWidget(fCbxAfgeleid, 4, 0, 1, 2);
    t->addWidget(fCbxDikkeLetters, 5, 0, 1, 2);
    t->addWidget(fCbxZoomKnoppen, 6, 0, 1, 2);
    t->addWidget(fLblTaal, 7, 0);
    t->addWidget(fCbTaal, 7, 1);
    t->setColumnStretch(0, 1);
    v->addWidget(fGrpToon);

    fGrpTijd = new QGroupBox(p);
    auto* tl = new QVBoxLayout(fGrpTijd);
    fLblTijdUitleg = UitlegLabel(fGrpTijd);
    tl->addWidget(fLblTijdUitleg);
    v->addWidget(fGrpTijd);
    v->addStretch(1);

    connect(fRbNAP, &QRadioButton::toggled, this, [this](bool aan) {
      // toggled also fires for the button being turned off; acting only on the one turned on
      // stores the preference once.
      if (fLaden || !aan || !UISettings()) return;
      UISettings()->SetPreferenceNAP(true);
    });
    connect(fRbLAT, &QRadioButton::toggled, this, [this](bool aan) {
      if (fLaden || !aan || !UISettings()) return;
      UISettings()->SetPreferenceNAP(false);
    });
    // The two graph-kind boxes form one three-way choice; GrafiekSoortGewijzigd keeps at most one
    // of them checked.
    connect(fCbActuals, &QCheckBox::toggled, this, [this] { GrafiekSoortGewijzigd(fCbActuals); });
    connect(fCbVerhoging, &QCheckBox::toggled, this, [this] { GrafiekSoortGewijzigd(fCbVerhoging); });
    connect(fCbxAfgeleid, &QCheckBox::toggled, this, [this](bool aan) {
      if (fLaden || !UISettings()) return;
      UISettings()->SetWaarschuwingAfleiding(aan);
      // These handlers save the settings file and notify subscribers through Gemeld(false).
      Gemeld(false);
    });
    connect(fCbxDikkeLetters, &QCheckBox::toggled, this, [this](bool aan) {
      if (fLaden || !UISettings()) return;
      // The box shows bold letters as on, while the setting stores their suppression, hence the
      // negation.
      UISettings()->SetSuppressBoldFonts(!aan);
      Gemeld(false);
    });
    connect(fCbxZoomKnoppen, &QCheckBox::toggled, this, [this](bool aan) {
      if (fLaden || !UISettings()) return;
      UISettings()->SetShowZoomButtons(aan);
      Gemeld(false);
    });
    // activated fires only on a user pick, not when ZetTeksten rebuilds the items.
    connect(fCbTaal, qOverload<int>(&QComboBox::activated), this, [this](int i) { TaalGekozen(i); });
  }

  // ---- Boat ----
  {
    auto [p, v] = maakPagina();
    fGrpBoot = new QGroupBox(p);
    auto* g = new QGridLayout(fGrpBoot);
    fLblDiepgang = new QLabel(fGrpBoot);
    fLblKielspeling = new QLabel(fGrpBoot);
    fLblMasthoogte = new QLabel(fGrpBoot);
    fLblMastspeling = new QLabel(fGrpBoot);
    fSbxDiepgang = new TMeterVeld(fGrpBoot);
    fSbxDiepgang->ZetBereik(0.1, 10);
    fSbxKielspeling = new TMeterVeld(fGrpBoot);
    fSbxKielspeling->ZetBereik(0, 10);
    fSbxMasthoogte = new TMeterVeld(fGrpBoot);
    // A real mast, and besides it the service value (which switches service mode on).
    fSbxMasthoogte->ZetBereik(0.1, kMaxMastHoogteCm / 100.0, kServiceMastHoogteCm / 100.0);
    fSbxMastspeling = new TMeterVeld(fGrpBoot);
    fSbxMastspeling->ZetBereik(0, 10);
    const std::pair<QLabel*, TMeterVeld*> rijen[] = {{fLblDiepgang, fSbxDiepgang},
                                                      {fLblKielspeling, fSbxKielspeling},
                                                      {fLblMasthoogte, fSbxMasthoogte},
                                                      {fLblMastspeling, fSbxMastspeling}};
    int r = 0;
    // Each field takes row r and its message label the row below, across both columns, so rows
    // advance by two; the confirm button comes after the last message row.
    for (auto [lbl, veld] : rijen) {
      g->addWidget(lbl, r, 0);
      g->addWidget(veld, r, 1);
      g->addWidget(veld->MeldingLabel(), r + 1, 0, 1, 2);
      r += 2;
    }
    g->setColumnStretch(0, 1);
    fBtnBevestigd = new QPushButton(fGrpBoot);
    g->addWidget(fBtnBevestigd, r, 1);
    v->addWidget(fGrpBoot);
    fLblBootUitleg = UitlegLabel(p);
    v->addWidget(fLblBootUitleg);
    v->addStretch(1);
    for (TMeterVeld* veld : {fSbxDiepgang, fSbxKielspeling, fSbxMasthoogte, fSbxMastspeling, fSbVerhoging})
      connect(veld, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, veld] { VeldGewijzigd(veld); });
    connect(fBtnBevestigd, &QPushButton::clicked, this, [this] { btnBevestigdClick(); });
  }

  // ---- Updates ----
  {
    auto [p, v] = maakPagina();
    fGrpBijwerken = new QGroupBox(p);
    auto* g = new QGridLayout(fGrpBijwerken);
    fLblSchema = new QLabel(fGrpBijwerken);
    fCbUpdates = new QComboBox(fGrpBijwerken);
    fLblBijgewerktOp = new QLabel(fGrpBijwerken);
    fLblLaatsteUpdate = new QLabel(fGrpBijwerken);
    g->addWidget(fLblSchema, 0, 0);
    g->addWidget(fCbUpdates, 0, 1);
    g->addWidget(fLblBijgewerktOp, 1, 0);
    g->addWidget(fLblLaatsteUpdate, 1, 1);

    fRijUpdateNu = new QWidget(fGrpBijwerken);
    auto* un = new QHBoxLayout(fRijUpdateNu);
    un->setContentsMargins(0, 0, 0, 0);
    fBtnUpdateNow = new QPushButton("\u21BB", fRijUpdateNu);
    fBtnUpdateNow->setFixedWidth(36);
    fLblUpdateNow = new QLabel(fRijUpdateNu);
    un->addWidget(fBtnUpdateNow);
    un->addWidget(fLblUpdateNow, 1);
    g->addWidget(fRijUpdateNu, 2, 0, 1, 2);
    fLblGeenInternet = new QLabel(fGrpBijwerken);
    fLblGeenInternet->setStyleSheet("color:#B00000");
    g->addWidget(fLblGeenInternet, 3, 0, 1, 2);

    fRijStatus = new QWidget(fGrpBijwerken);
    auto* st = new QHBoxLayout(fRijStatus);
    st->setContentsMargins(0, 0, 0, 0);
    fLblStatusKop = new QLabel(fRijStatus);
    fLbiUpdateStatus = new QLabel(fRijStatus);
    fLbiUpdateStatus->setWordWrap(true);
    st->addWidget(fLblStatusKop);
    st->addWidget(fLbiUpdateStatus, 1);
    g->addWidget(fRijStatus, 4, 0, 1, 2);

    fLblTotMet = new QLabel(fGrpBijwerken);
    fLblTidalInfo = new QLabel(fGrpBijwerken);
    g->addWidget(fLblTotMet, 5, 0);
    g->addWidget(fLblTidalInfo, 5, 1);
    g->setColumnStretch(1, 1);
    v->addWidget(fGrpBijwerken);
    fLblBijwerkenUitleg = UitlegLabel(p);
    v->addWidget(fLblBijwerkenUitleg);
    v->addStretch(1);
    // activated again, so the index that UpdateControls sets silently is not taken as a choice.
    connect(fCbUpdates, qOverload<int>(&QComboBox::activated), this, [this](int i) { SchemaGekozen(i); });
    connect(fBtnUpdateNow, &QPushButton::clicked, this, [this] { btnUpdateNowClick(); });
  }

  // ---- System ----
  {
    auto [p, v] = maakPagina();
    fSysteemRijen = new QWidget(p);
    auto* sr = new QVBoxLayout(fSysteemRijen);
    sr->setContentsMargins(0, 0, 0, 0);
    fGrpSysteem = new QGroupBox(fSysteemRijen);
    auto* g = new QGridLayout(fGrpSysteem);
    fLbiVersion = new QLabel(fGrpSysteem);
    fLblDatadir = new QLabel(fGrpSysteem);
    fLblDatadirValue = new QLabel(fGrpSysteem);
    fLblDatadirValue->setWordWrap(true);
    fLblDatadirValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fLblInfoKop = new QLabel(fGrpSysteem);
    fMemInfo = new QPlainTextEdit(fGrpSysteem);
    fMemInfo->setMaximumHeight(60);
    fBtnInfoAdres = new QPushButton(fGrpSysteem);
    fLblInfoMelding = UitlegLabel(fGrpSysteem);
    g->addWidget(fLbiVersion, 0, 0, 1, 2);
    g->addWidget(fLblDatadir, 1, 0);
    g->addWidget(fLblDatadirValue, 1, 1);
    g->addWidget(fLblInfoKop, 2, 0, 1, 2);
    g->addWidget(fMemInfo, 3, 0, 1, 2);
    g->addWidget(fBtnInfoAdres, 4, 1, Qt::AlignRight);
    g->addWidget(fLblInfoMelding, 5, 0, 1, 2);
    g->setColumnStretch(1, 1);
    sr->addWidget(fGrpSysteem);
    v->addWidget(fSysteemRijen);

    fGrpReset = new QGroupBox(p);
    auto* rl = new QVBoxLayout(fGrpReset);
    fBtnReset = new QPushButton(fGrpReset);
    fLblResetUitleg = UitlegLabel(fGrpReset);
    fMemReset = new QLabel(fGrpReset);
    fMemReset->setWordWrap(true);
    fMemReset->setStyleSheet("color:#B00000;font-weight:bold");
    fMemReset->hide();
    rl->addWidget(fBtnReset, 0, Qt::AlignLeft);
    rl->addWidget(fLblResetUitleg);
    rl->addWidget(fMemReset);
    v->addWidget(fGrpReset);
    v->addStretch(1);
    connect(fBtnInfoAdres, &QPushButton::clicked, this, [this] { btnInfoAdresClick(); });
    connect(fBtnReset, &QPushButton::clicked, this, [this] { btnFactoryResetClick(); });
  }

  // Blink period of the reset button; the timer runs only between the first and the second press.
  timerKnipperInput.setInterval(500);
  connect(&timerKnipperInput, &QTimer::timeout, this, [this] { Knipper(); });

  // ZetTeksten runs first because it fills the update combo's two items, which the clamp to count
  // − 1 in UpdateControls needs.
  ZetTeksten();
  UpdateControls();
  // Opens the preferences page; ToonPagina loads the controls again on the way.
  ToonPagina(tabVoorkeuren);
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformInstellingen::ZetTeksten>(this));
}

TformInstellingen::~TformInstellingen() = default;

void TformInstellingen::ZetTeksten() {
  const TTeksten& t = Teksten();
  fTabs->setTabText(tabVoorkeuren, Q(t.PaginaVoorkeuren));
  fTabs->setTabText(tabBoot, Q(t.Boot));
  fTabs->setTabText(tabBijwerken, Q(t.PaginaBijwerken));
  fTabs->setTabText(tabSysteem, Q(t.PaginaSysteem));
  fGrpReferentie->setTitle(Q(t.Referentieniveau));
  fRbNAP->setText(Q(t.KeuzeNap));
  fRbLAT->setText(Q(t.KeuzeLat));
  fLblGeenKaartnul->setText(Q(t.GeenKaartnul));
  fGrpToon->setTitle(Q(t.Toon));
  fCbActuals->setText(Q(t.InclVerwachtingen));
  fCbxAfgeleid->setText(Q(t.WaarschuwenAfgeleid));
  fCbxDikkeLetters->setText(Q(t.DikkeLetters));
  fCbxZoomKnoppen->setText(Q(t.ToonZoomKnoppen));
  fLblTaal->setText(Q(t.Taal));
  {
    // Blocked while the items are rebuilt. The current language is selected by index, so the item
    // order must match kTaalCodes.
    const QSignalBlocker stil(fCbTaal);
    fCbTaal->clear();
    fCbTaal->addItems({Q(t.Nederlands), Q(t.Engels), Q(t.Duits)});
    fCbTaal->setCurrentIndex(TaalIndex());
  }
  fGrpTijd->setTitle(Q(t.Tijdinstelling));
  fLblTijdUitleg->setText(Q(t.TijdinstellingUitleg));

  fGrpBoot->setTitle(Q(t.Bootgegevens));
  fLblDiepgang->setText(Q(t.Diepgang));
  fLblKielspeling->setText(Q(t.GewensteKielspeling));
  fLblMasthoogte->setText(Q(t.Masthoogte));
  fLblMastspeling->setText(Q(t.GewensteMastspeling));
  fBtnBevestigd->setText(Q(t.Bevestig));
  fLblBootUitleg->setText(Q(t.HelpSpeling));

  fGrpBijwerken->setTitle(Q(t.BijwerkenVanGegevens));
  fLblSchema->setText(Q(t.AutomatischBijwerken));
  {
    // Exactly two items; the selected index is kept.
    const QSignalBlocker stil(fCbUpdates);
    // The index is read before clear(). max(0, …) turns the -1 of an empty combo on the first call
    // into the first item.
    const int index = fCbUpdates->currentIndex();
    std::string elke = t.UpdateElkeUur;
    // Only the first %d is filled in, with 4.
    if (const auto p = elke.find("%d"); p != std::string::npos) elke.replace(p, 2, "4");
    fCbUpdates->clear();
    fCbUpdates->addItems({Q(t.UpdateNiet), Q(elke)});
    fCbUpdates->setCurrentIndex(std::max(0, index));
  }
  fLblBijgewerktOp->setText(Q(t.BijgewerktOp));
  // The button is disabled during a run, so after a language change the label still says the run
  // is busy.
  fLblUpdateNow->setText(Q(fBtnUpdateNow->isEnabled() ? t.NuBijwerkenInstellingen
                                                      : "... " + t.BijwerkenBezig + " ..."));
  fLbiUpdateStatus->setText(StatusTekst());
  // The range messages of marked fields follow the language as well.
  for (TMeterVeld* veld : {fSbxDiepgang, fSbxKielspeling, fSbxMasthoogte, fSbxMastspeling, fSbVerhoging})
    veld->Controleer();
  fLblGeenInternet->setText(Q(t.GeenInternet));
  fLblStatusKop->setText(Q(t.UpdateStatus));
  fLblTotMet->setText(Q(t.GetijdenTotMet));
  fLblBijwerkenUitleg->setText(Q(t.HelpBijwerken));

  fGrpSysteem->setTitle(Q(t.Systeemgegevens));
  fLbiVersion->setText(Q(t.Programmaversie + " " + ProgramVersie()));
  fLblDatadir->setText(Q(t.DataDirectoryLabel));
  fLblInfoKop->setText(Q(t.InfoAdres));
  fBtnInfoAdres->setText(Q(t.Bevestig));
  fGrpReset->setTitle(Q(t.TerugzettenBasisInstelling));
  fBtnReset->setText(Q(t.TerugzettenBasisInstelling));
  // The reset explanation depends on whether a network is available.
  fLblResetUitleg->setText(Q(NetwerkBeschikbaar() ? t.ResetUitleg : t.ResetVereistInternet));
  // The graph kind's caption follows the boxes.
  fCbVerhoging->setText(Q(fCbActuals->isChecked()      ? t.VerhogingZelfInstellen
                          : fCbVerhoging->isChecked() ? t.ZelfIngesteldeVerhoging
                                                      : t.VerhogingZelfInstellen));
}

bool TformInstellingen::IsServiceModus() {
  const TUISettings* s = UISettings();
  // Service mode is nothing more than the stored mast height equalling kServiceMastHoogteCm; no
  // separate flag is kept.
  return s && s->MastHeight() == kServiceMastHoogteCm;
}

void TformInstellingen::UpdateControls() {
  // A pending reset confirmation is dropped whenever the controls are reloaded, e.g. on each page
  // change.
  WisReset();
  // Set for the whole load so every handler returns early, even where a signal is not blocked.
  fLaden = true;
  const TUISettings* s = UISettings();
  if (s) {
    {
      const QSignalBlocker a(fCbxDikkeLetters), b(fCbxZoomKnoppen), c(fCbxAfgeleid);
      fCbxDikkeLetters->setChecked(!s->SuppressBoldFonts());
      fCbxZoomKnoppen->setChecked(s->ShowZoomButtons());
      fCbxAfgeleid->setChecked(s->WaarschuwingAfleiding());
    }
    // The settings hold centimetres and the fields show metres: 185 becomes 1.85.
    fSbxDiepgang->ZetStil(s->Draught() / 100.0);
    fSbxKielspeling->ZetStil(s->KeelClearance() / 100.0);
    fSbxMasthoogte->ZetStil(s->MastHeight() / 100.0);
    fSbxMastspeling->ZetStil(s->MastClearance() / 100.0);
    fSbVerhoging->ZetStil(s->IngesteldeVerhoging() / 100.0);

    // LAT only where the location has a chart datum.
    const bool kaartnul = !fLoc || fLoc->AltRefVerschilMetNAP() != kNietOpgegeven;
    fRbLAT->setVisible(kaartnul);
    fLblGeenKaartnul->setVisible(!kaartnul);
    {
      const QSignalBlocker a(fRbNAP), b(fRbLAT);
      // NAP is also selected when there is no chart datum, whatever the stored preference says.
      if (s->PreferenceNAP() || !kaartnul) fRbNAP->setChecked(true);
      else fRbLAT->setChecked(true);
    }
    {
      const QSignalBlocker a(fCbActuals), b(fCbVerhoging);
      switch (s->SoortGrafiek()) {
        case sgAstro: fCbActuals->setChecked(false); fCbVerhoging->setChecked(false); break;
        case sgVerhoogd: fCbActuals->setChecked(false); fCbVerhoging->setChecked(true); break;
        case sgCombi: fCbActuals->setChecked(true); fCbVerhoging->setChecked(false); break;
        default: break;  // sgActueel leaves the boxes as they are
      }
    }
    // The surge field is shown only while its box is checked.
    fSbVerhoging->setVisible(fCbVerhoging->isChecked());
    {
      const QSignalBlocker a(fCbUpdates);
      // A stored value outside the items is clamped into them; with two items, a stored 2 selects
      // the second.
      fCbUpdates->setCurrentIndex(std::clamp(s->UpdateSetting(), 0, fCbUpdates->count() - 1));
    }
    const TDateTime laatste = s->LastUpdate();
    // Zero means never updated, shown as a dash.
    fLblLaatsteUpdate->setText(laatste > 0 ? Q(FormatDatumTijd("d-m-yyyy hh:mm", laatste)) : QString("\u2014"));
  }
  // Without a location the end of the tide data is 0, which is also shown as a dash; otherwise the
  // date is shown in local time.
  const TDateTime eind = fLoc ? fLoc->TijdEind() : 0;
  fLblTidalInfo->setText(eind > 0 ? Q(FormatDatumTijd("d-m-yyyy", UtcNaarLokaal(eind))) : QString("\u2014"));

  const bool net = NetwerkBeschikbaar();
  fLblGeenInternet->setVisible(!net);
  fRijUpdateNu->setVisible(net);
  // The reset requires the network.
  fBtnReset->setEnabled(net);

  const bool service = IsServiceModus();
  // Kept for VeldGewijzigd, which compares against it after a mast-height change to detect
  // entering or leaving service mode.
  fWasService = service;
  // The system rows, including the info address, are shown only in service mode.
  fSysteemRijen->setVisible(service);
  fLblDatadirValue->setText(Q(DataDirectory()));
  {
    const QSignalBlocker a(fMemInfo);
    fMemInfo->setPlainText(Q(InfoUrl()));
  }
  fLblInfoMelding->clear();
  // Cleared before ZetTeksten runs, because its captions depend on the box states just loaded.
  fLaden = false;
  ZetTeksten();
}

void TformInstellingen::ZetPaginaTabs(bool zichtbaar) {
  fTabs->setVisible(zichtbaar);
  // The confirm button is shown and hidden together with the tabs.
  fBtnBevestigd->setVisible(zichtbaar);
}

bool TformInstellingen::PaginaTabsZichtbaar() const { return !fTabs->isHidden(); }

QString TformInstellingen::StatusTekst() const {
  // Built from fStatusRij rather than from stored text, so a language change can rewrite the
  // status; only free text keeps its wording.
  switch (fStatusRij) {
    case TStatusRij::Leeg: return QString();
    case TStatusRij::Klaar: return Q(MeldingTekst(melding::AllesBijgewerkt));
    case TStatusRij::NietVoltooid: return Q(Teksten().BijwerkenNietVoltooid);
    case TStatusRij::Tekst: return fStatusVrij;
  }
  return QString();
}

void TformInstellingen::ToonPagina(int pagina) {
  // Page numbers out of range are clamped to the first or last page.
  fPaginas->setCurrentIndex(std::clamp(pagina, 0, fPaginas->count() - 1));
  {
    const QSignalBlocker stil(fTabs);
    fTabs->setCurrentIndex(fPaginas->currentIndex());
  }
  // Each page display hides the status row and enables update-now again.
  fRijStatus->hide();
  fBtnUpdateNow->setEnabled(true);
  fLblUpdateNow->setEnabled(true);
  fLblUpdateNow->setText(Q(Teksten().NuBijwerkenInstellingen));
  UpdateControls();
}

int TformInstellingen::Pagina() const { return fPaginas->currentIndex(); }

bool TformInstellingen::StatusRijZichtbaar() const { return !fRijStatus->isHidden(); }

void TformInstellingen::resizeEvent(QResizeEvent* e) {
  // Wide: a column of 400 at the left; narrow: the whole width.
  fKolom->setFixedWidth(width() > 400 ? 400 : width());
  QWidget::resizeEvent(e);
}

void TformInstellingen::Gemeld(bool alGemeld) {
  TUISettings* s = UISettings();
  // When alGemeld is true, nothing is saved or announced here.
  if (!s || alGemeld) return;
  s->WriteIniFile();
  s->Abonnementen().Verzenden();
}

void TformInstellingen::GrafiekSoortGewijzigd(QCheckBox* aangeklikt) {
  if (fLaden) return;
  // Checking one box unchecks the other silently. Unchecking leaves both off, which selects
  // sgAstro.
  if (aangeklikt->isChecked()) {
    QCheckBox* ander = aangeklikt == fCbActuals ? fCbVerhoging : fCbActuals;
    const QSignalBlocker stil(ander);
    ander->setChecked(false);
  }
  const TTeksten& t = Teksten();
  // Actuals checked gives sgCombi, surge checked gives sgVerhoogd and neither gives sgAstro; the
  // surge caption follows the choice.
  TSoortGrafiek soort = sgAstro;
  if (fCbActuals->isChecked()) {
    soort = sgCombi;
    fCbVerhoging->setText(Q(t.VerhogingZelfInstellen));
  } else if (fCbVerhoging->isChecked()) {
    soort = sgVerhoogd;
    fCbVerhoging->setText(Q(t.ZelfIngesteldeVerhoging));
  } else {
    fCbVerhoging->setText(Q(t.VerhogingZelfInstellen));
  }
  fSbVerhoging->setVisible(fCbVerhoging->isChecked());
  if (TUISettings* s = UISettings()) s->SetSoortGrafiek(soort);
}

void TformInstellingen::VeldGewijzigd(TMeterVeld* veld) {
  if (fLaden) return;
  TUISettings* s = UISettings();
  double waarde = veld->value();
  // A step or a pick (not typing) lands on a tenth unless the text already ends in 0.
  if (!veld->Getypt() && !veld->cleanText().endsWith('0')) waarde = std::round(waarde * 10) * 0.1;
  // Rounding example: an arrow step from 1.15 shows 1.25, which becomes 12.5, rounds to 13 and is
  // stored as 1.3, while a typed 1.25 is kept. The typed flag is cleared either way.
  veld->WisGetypt();
  // A value outside the field's range is marked in the field and not stored.
  if (!veld->Controleer()) return;
  if (!s || !std::isfinite(waarde)) return;
  // Metres to whole centimetres: 1.3 gives 130.
  const int cm = static_cast<int>(std::lround(waarde * 100));
  if (veld == fSbVerhoging) {
    // The surge is not stored while the graph kind is sgActueel.
    if (s->SoortGrafiek() == sgActueel) return;
    s->SetIngesteldeVerhoging(cm);
  } else if (veld == fSbxDiepgang) {
    s->SetDraught(cm);  // written and told by the setter
  } else if (veld == fSbxKielspeling) {
    s->SetKeelClearance(cm);
  } else if (veld == fSbxMastspeling) {
    s->SetMastClearance(cm);
  } else if (veld == fSbxMasthoogte) {
    s->SetMastHeight(cm);
    // A change in mast height may enter or leave service mode.
    const bool service = IsServiceModus();
    if (service != fWasService) {
      if (!service) {
        // Out of service mode: the program goes back to its own info address.
        VerwijderBestand(RedirectPad());
        KiesInfoUrl();
      }
      // Reloads to show or hide the system rows and to refresh fWasService.
      UpdateControls();
    }
  }
}

void TformInstellingen::TaalGekozen(int index) {
  // Only the three entries of kTaalCodes are accepted.
  if (fLaden || index < 0 || index > 2) return;
  if (TUISettings* s = UISettings()) {
    s->SetLanguageInUse(kTaalCodes[index]);
    Gemeld(false);
  } else {
    // Without settings the language is switched directly and nothing is stored.
    ZetTaal(kTaalCodes[index]);
  }
}

void TformInstellingen::SchemaGekozen(int index) {
  if (fLaden || index < 0) return;
  // Two items: the second stores 2 (read back as periodic updating).
  const int waarde = fCbUpdates->count() == 2 ? std::clamp(index * 2, 0, 2) : index;
  if (TUISettings* s = UISettings()) s->SetUpdateSetting(waarde);
}

void TformInstellingen::btnBevestigdClick() {
  if (TUISettings* s = UISettings()) {
    // The boat data counts as confirmed once the button is pressed, even if nothing changed;
    // afterwards the optional OnVolgende callback runs.
    s->SetBootBevestigd(true);
    Gemeld(false);
  }
  if (OnVolgende) OnVolgende();
}

void TformInstellingen::btnUpdateNowClick() {
  // Enters the busy state before the run starts, so progress reported during the run finds the
  // status row visible.
  UpdateStatus(TUpdateStatus::Begonnen());
  if (fAchtergrond) fAchtergrond->DoeUpdatesEenmalig();
}

void TformInstellingen::ZetUpdateNuKlaar() {
  fBtnUpdateNow->setEnabled(true);
  fLblUpdateNow->setEnabled(true);
  fLblUpdateNow->setText(Q(Teksten().NuBijwerkenInstellingen));
}

std::string TformInstellingen::VoortgangTekst(const TUpdateStatus& status) { return "..." + status.Onderdeel + "..."; }

void TformInstellingen::UpdateStatus(const TUpdateStatus& status) {
  const TTeksten& t = Teksten();
  switch (status.Fase) {
    case TUpdateStatus::TFase::Begonnen:
      // A new run clears the error flag and empties and shows the status row.
      fRunBezig = true;
      fRunFout = false;
      fBtnUpdateNow->setEnabled(false);
      fLblUpdateNow->setEnabled(false);
      fLblUpdateNow->setText(Q("... " + t.BijwerkenBezig + " ..."));
      fStatusRij = TStatusRij::Leeg;
      fLbiUpdateStatus->clear();
      fRijStatus->show();
      break;
    case TUpdateStatus::TFase::Voltooid:
      ZetUpdateNuKlaar();
      // Only a run that reported no error counts as complete.
      fStatusRij = fRunFout ? TStatusRij::NietVoltooid : TStatusRij::Klaar;
      fLbiUpdateStatus->setText(StatusTekst());
      fRunBezig = false;
      UpdateControls();  // the new time of the last update
      break;
    case TUpdateStatus::TFase::Gestopt:
      ZetUpdateNuKlaar();
      // An error text already says why; otherwise say that the run did not complete.
      if (!fRunFout) {
        fStatusRij = TStatusRij::NietVoltooid;
        fLbiUpdateStatus->setText(StatusTekst());
      }
      fRunBezig = false;
      break;
    case TUpdateStatus::TFase::Bezig:
    case TUpdateStatus::TFase::Fout: {
      // An error during the run makes the later Voltooid report NietVoltooid.
      if (status.Fase == TUpdateStatus::TFase::Fout) fRunFout = true;
      // Progress and errors are shown only while the status row is visible: after Begonnen and
      // before the next page display.
      if (!fRijStatus->isHidden()) {
        fStatusRij = TStatusRij::Tekst;
        fStatusVrij = Q(status.Fase == TUpdateStatus::TFase::Fout ? status.Fout : VoortgangTekst(status));
        fLbiUpdateStatus->setText(fStatusVrij);
      }
      break;
    }
  }
}

void TformInstellingen::btnInfoAdresClick() {
  if (!IsServiceModus()) return;
  // Only the first line of the box counts, trimmed.
  QString regel = fMemInfo->toPlainText().section('\n', 0, 0).trimmed();
  if (!IsGeldigInfoAdres(regel)) {
    fLblInfoMelding->setText(Q(Teksten().InfoAdresOngeldig));
    return;
  }
  if (SchrijfRedirect(regel.toStdString())) {
    fLblInfoMelding->setText(Q(Teksten().InfoAdresBewaard));
  } else {
    // A failed write is only logged, and the message label is left as it is.
    TLogger::Instance().LogStil("redirect.kvi kon niet worden geschreven");
  }
}

void TformInstellingen::Knipper() {
  // Does nothing until the first reset press has armed the blinking.
  if (!fAlEenmaalGedrukt) return;
  fKnipperAan = !fKnipperAan;
  fBtnReset->setStyleSheet(fKnipperAan ? "background:#D02020;color:white;font-weight:bold" : "");
}

void TformInstellingen::WisReset() {
  fAlEenmaalGedrukt = false;
  fKnipperAan = false;
  timerKnipperInput.stop();
  // Also restores the button's normal look after blinking.
  fBtnReset->setStyleSheet("");
  fMemReset->hide();
}

void TformInstellingen::btnFactoryResetClick() {
  // The first press shows the confirmation and arms the blinking, and the second press performs
  // the reset. Any reload through UpdateControls disarms it in between.
  if (!fAlEenmaalGedrukt) {
    GiveMessage(melding::WissenBevestigen, msInformative);
    fMemReset->setText(Q(MeldingTekst(melding::WissenBevestigen)));
    fMemReset->show();
    fAlEenmaalGedrukt = true;
    timerKnipperInput.start();
    return;
  }
  WisReset();
  // Nothing may write into the data directory while it is emptied.
  if (fAchtergrond) fAchtergrond->Stop();
  // Waits up to 10 seconds for the workers; a worker that does not stop in time is logged, and the
  // reset continues.
  if (!StopWorkers(std::chrono::seconds(10)))
    TLogger::Instance().LogStil("Fabrieksinstellingen: een worker stopte niet op tijd");
  if (fStroomkaarten) fStroomkaarten->Stop();
  // The text is fetched before the settings file is freed and the files are wiped.
  const std::string tekst = MeldingTekst(melding::Gewist);
  if (TUISettings* s = UISettings()) s->FreeIniFile();
  const int bestanden = WisFabrieksBestanden();
  const int kaarten = WisAlleStroomkaarten();
  // The wipe functions return counts of what could not be removed, and only a nonzero total is
  // logged.
  if (bestanden + kaarten > 0)
    TLogger::Instance().LogStil("Fabrieksinstellingen: " + std::to_string(bestanden) + " bestanden en " +
                                std::to_string(kaarten) + " kaartgebieden konden niet worden gewist");
  // Ends with a message of the termination kind.
  GiveTextMessage(tekst, msTermination);
}

}  // namespace kelvaro
