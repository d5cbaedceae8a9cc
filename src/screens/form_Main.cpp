/*
 * The main window: it builds its parts, creates the program parts (TProgrammaDelen) with callbacks
 * into the window, and makes its pages lazily from the page table through ZorgVoorPagina. The
 * window also applies a chosen location to the information tabs and time scale, routes the menu,
 * keys and the boat step to pages (settings pages through TformInstellingen), and builds
 * tide-table print pages. fPaginas holds the made pages as guarded pointers, so any of them may
 * still be null; fGesloten stops handlers once closing begins. Afsluiten keeps a strict order:
 * first the threads stop, then the subscriptions end and the pages are deleted, and only then are
 * the program parts released.
 */
#include "screens/form_Main.h"
#include "screens/form_Main_intern.h"

#include "core/svc_DataBron.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "graphs/afdruk_kop.h"
#include "graphs/getijtabel_afdruk.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "graphs/obj_DryingOutGraph.h"
#include "render/qt_scene_painter.h"
#include "screens/form_DatePicker.h"
#include "screens/form_Details.h"
#include "screens/form_DryingOut.h"
#include "screens/form_Instellingen.h"
#include "screens/form_Mini.h"
#include "screens/form_Selectie.h"
#include "screens/form_Stroomkaart.h"
#include "screens/programma_delen.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

using namespace hoofdvenster;

namespace {

// Keeps a text on the settings' program context while a step runs (also when it throws).
class TContextGuard {
 public:
  // Pushes only when settings exist and records that it did, so the destructor pops exactly what
  // was pushed, also when the guarded step throws.
  explicit TContextGuard(const std::string& tekst) {
    if (TUISettings* s = UISettings()) {
      s->PushProgramContext(tekst);
      fGezet = true;
    }
  }
  ~TContextGuard() {
    if (!fGezet) return;
    if (TUISettings* s = UISettings()) s->PopProgramContext();
  }

 private:
  // True only when the constructor pushed a context text.
  bool fGezet = false;
};

// A control that takes typed text: keys there belong to the control, not to the window.
bool IsBewerkbaar(const QWidget* w) {
  // Null and read-only controls give false; a combo box counts only when editable. QPlainTextEdit
  // needs its own check because it does not derive from QTextEdit.
  if (!w) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QComboBox*>(w)) return e->isEditable();
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TformMain::TPaginaMaker& TformMain::PaginaMaker() {
  // A single maker shared by every window; while it is empty MaakPagina falls back to the page
  // table.
  static TPaginaMaker maker;
  return maker;
}

// Affects only pages made after this call; pages already in fPaginas stay as they are.
void TformMain::ZetPaginaMaker(TPaginaMaker maker) { PaginaMaker() = std::move(maker); }

TformMain::TformMain(bool startBackground, QWidget* parent) : TformMain(Opties{startBackground, 2}, parent) {}

// All building happens in FormCreate, so the options must be stored before it runs.
TformMain::TformMain(Opties opties, QWidget* parent) : QMainWindow(parent), fOpties(opties) { FormCreate(); }

TformMain::~TformMain() {
  // Covers a window destroyed without a close event; the fAfgesloten flag keeps Afsluiten from
  // running twice.
  if (!fAfgesloten) Afsluiten();
}

TPaginaOmgeving TformMain::PaginaOmgeving() {
  TPaginaOmgeving om;
  om.DatePicker = fDatePicker;
  om.Updater = BackgroundThread();
  // Returns whatever fPaginas holds at call time, which is null for a page not yet made or already
  // deleted.
  om.Pagina = [this](TPagina p) -> QWidget* { return fPaginas[static_cast<int>(p)]; };
  om.LocatieGekozen = [this] { LocatieGekozen(); };
  om.ToonInformatie = [this] { ToonInformatie(); };
  return om;
}

// Tries the installed maker first; when it returns null, the table's Maak is used, and without
// that an empty widget named "placeholder" plus the row's name stands in its place.
QWidget* TformMain::MaakPagina(TPagina pagina, QWidget* parent) {
  if (const TPaginaMaker& maker = PaginaMaker()) {
    if (QWidget* w = maker(pagina, parent)) return w;
  }
  const TPaginaRij& rij = PaginaRij(pagina);
  if (rij.Maak) return rij.Maak(PaginaOmgeving(), parent);
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("placeholder") + rij.Naam);
  return w;
}

void TformMain::VolgIndeling() {
  const TSchermIndeling indeling = SchermIndeling();
  // Null entries make the dynamic_cast yield null and are skipped, so only made pages that follow
  // layouts hear of it.
  for (const QPointer<QWidget>& w : fPaginas)
    if (auto* volger = dynamic_cast<IIndelingVolger*>(w.data())) volger->VolgIndeling(indeling);
}

QWidget* TformMain::Houder(const TPaginaRij& rij) const {
  // A negative holder index means the page has no holder. OpInfoTab picks the information-tab
  // array instead of the main-page array.
  if (rij.Houder < 0) return nullptr;
  return rij.OpInfoTab ? fInfoTabs[rij.Houder] : fHoofdPaginas[rij.Houder];
}

// Idempotent: a page already made is returned as is. A new page gets the current layout at once
// through VolgIndeling, which visits every made page, not just the new one.
QWidget* TformMain::ZorgVoorPagina(TPagina pagina) {
  const int i = static_cast<int>(pagina);
  if (fPaginas[i]) return fPaginas[i];
  QWidget* houder = Houder(PaginaRij(pagina));
  QWidget* w = MaakPagina(pagina, houder);
  fPaginas[i] = w;
  VolgIndeling();
  if (houder) {
    // The holder's layout must be a QVBoxLayout; the static_cast does not check this.
    auto* lay = static_cast<QVBoxLayout*>(houder->layout());
    lay->insertWidget(0, w, 1);  // the chart page keeps its date-strip panel below
    w->show();
  }
  return w;
}

void TformMain::FormCreate() {
  // 1. The window's parts.
  BouwVenster();

  // 2. The global data, with the updater (started below) and the workers.
  TBackgroundUi ui;
  // These callbacks must be set before TProgrammaDelen is built, because the parts take the UI
  // struct by move.
  ui.UpdateStatus = [this](const TUpdateStatus& st) { UpdateStatus(st); };
  ui.SetUpdateTime = [this] { SetUpdateTime(); };
  ui.ToonInBrowser = [this](const std::string& f) {
    // Without a meteo address there is no page: its place says why.
    if (ZonderMeteoDienst()) ToonMeteo();
    else ToonInBrowser(f);
  };
  ui.MeteoZichtbaar = [this] {
    // Visible only while the window is open, the web page is current and the meteo panel is shown.
    return !fGesloten && MainPages->currentIndex() == int(THoofdPagina::WebBrowser) && !pnlMeteoGebied->isHidden();
  };
  fDelen = std::make_unique<TProgrammaDelen>(fOpties.StartBackground, std::move(ui));

  // 4. The start parameters.
  VerwerkStartParameters();

  // 5. The screens made at once; the details tab is active; the date strip at now.
  fDatePicker = new TformDatePicker(*TijdSchaal(), pnlDatePicker);
  pnlDatePicker->layout()->addWidget(fDatePicker);
  // Only rows marked BijStart are made now; the others are made on demand when their tab or page
  // is first shown.
  for (const TPaginaRij& rij : PaginaTabel())
    if (rij.BijStart) ZorgVoorPagina(rij.Pagina);
  InformatiePages->setCurrentIndex(int(TInfoTab::Details));

  // 6. Texts; the server's note of a new version.
  ZetTeksten();
  MeldNieuweVersie();

  // 7-8. The boat step, the location.
  TUISettings* s = UISettings();
  // Without settings there is no boat step; otherwise the step runs until the boat is confirmed.
  fBootStap = s ? !s->BootBevestigd() : false;
  // Applies the location chosen in VerwerkStartParameters and leads either to the boat step or to
  // the information page.
  LocatieGekozen();
  if (TTimeScale* ts = TijdSchaal()) ts->SetMidScale(NuUtc());
  // Later refreshes of the current location reach LocatieVernieuwd, which updates the button, star
  // and warning but not the tabs.
  fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TformMain::LocatieVernieuwd>(this));

  // 10. The background updater; its steps reach the window on the UI thread only.
  fDelen->StartUpdater();

  // 12. The stored place, kept on the screen.
  ZetBewaardePlek();

  // 13. The service mast height.
  if (s && s->MastHeight() == kServiceMastHoogteCm) GiveTextMessage(Teksten().ServiceMastHoogteMelding, msInformative);

  // 14. Texts follow the language.
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformMain::ZetTeksten>(this));
  PasIndelingToe();
  setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Location

void TformMain::VerwerkStartParameters() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  IVarnoxPlatformService* service = Platform::Service();
  // Precedence: the "loc" parameter, then "pos" (asked only when "loc" is empty), then the last
  // location in the settings, and "LAUWOG" when there are no settings.
  const std::string id = service ? service->GetParamValue(nullptr, "loc") : "";
  const std::string pos = service && id.empty() ? service->GetParamValue(nullptr, "pos") : "";
  if (!id.empty()) {
    loc->SetLocatieID(id);
  } else if (!pos.empty()) {
    loc->SetNearPositionStr(pos);
  } else {
    TUISettings* s = UISettings();
    loc->SetLocatieID(s ? s->LastLocationID() : "LAUWOG");
  }
  // At start the selection page does not exist yet, so FormCreate applies the choice itself later.
  if (fPaginas[int(TPagina::Selectie)]) LocatieGekozen();
}

void TformMain::LocatieGekozen() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || fGesloten) return;
  ToonLocatieKnop();
  // A sublocation is a derived location; it always shows the warning panel, even without a warning
  // text.
  const bool afgeleid = loc->LocatieType() == otSublocatie;
  fPnlWaarschuwing->setVisible(afgeleid || !loc->Waarschuwing().empty());
  TUISettings* s = UISettings();
  // The informative message appears only when the settings ask for derived-location warnings.
  if (afgeleid && s && s->WaarschuwingAfleiding())
    GiveMessage(melding::AfgeleideLocatie, msInformative, loc->LocatieNaam(), loc->RefLocatie(),
                "//" + loc->Waarschuwing());
  // The time scale is limited to the span the location has data for.
  if (TTimeScale* ts = TijdSchaal()) {
    ts->SetMinDate(loc->TijdBegin());
    ts->SetMaxDate(loc->TijdEind());
  }
  FavorietBuiten();
  ZetInformatieTabs();
  if (fBootStap) MaakBootInstellingen();
  else ToonInformatie();
}

void TformMain::LocatieVernieuwd() {
  if (fGesloten || !HuidigeLocatie()) return;
  ToonLocatieKnop();
  ToonSterStaat();
  fPnlWaarschuwing->setVisible(HuidigeLocatie()->LocatieType() == otSublocatie ||
                               !HuidigeLocatie()->Waarschuwing().empty());
}

void TformMain::ToonLocatieKnop() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  QString naam = Q(loc->LocatieNaam());
  // On the drying-out tab the name gets the "near" prefix.
  if (InformatiePages->currentIndex() == int(TInfoTab::Droogvallen)) naam = Q(Teksten().NabijVoorvoegsel) + naam;
  btnLocatieSelect->setText(naam);
  btnLocatieSelect->setToolTip(naam);
}

void TformMain::ZetInformatieTabs() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  // By the page table; a kind it does not know leaves the tabs shown for some kinds alone.
  const unsigned soort = 1u << loc->LocatieType();
  const bool bekend = Soorten({otStation, otSublocatie, otOndiepte, otBrug}) & soort;
  for (const TPaginaRij& rij : PaginaTabel()) {
    // For a type outside the four known ones, only rows visible for every type are set; the others
    // keep their current visibility.
    if (!rij.OpInfoTab || (!bekend && rij.TabZichtbaar != kElkeSoort)) continue;
    InformatiePages->setTabVisible(rij.Houder, (rij.TabZichtbaar & soort) != 0);
  }
  // Each matching row sets the current tab, so the last matching row in the table wins.
  for (const TPaginaRij& rij : PaginaTabel())
    if (rij.OpInfoTab && (rij.TabActief & soort)) InformatiePages->setCurrentIndex(rij.Houder);
  // The page menu's entries follow the tabs: none leads to a tab the location has not.
  for (int i = 0; i < 5; ++i) fPaginaActies[i]->setEnabled(InformatiePages->isTabVisible(i));
}

void TformMain::InformatiePagesChange(int index) {
  // Qt reports -1 when no tab is current.
  if (fGesloten || index < 0) return;
  const TPaginaRij* rij = RijVanInfoTab(static_cast<TInfoTab>(index));
  if (!rij) return;
  // Switching to a tab makes its page on first use.
  ZorgVoorPagina(rij->Pagina);
  pnlDatePicker->setVisible(rij->DatumStrip);
  ToonLocatieKnop();
}

// ---------------------------------------------------------------------------------------
// Pages

void TformMain::ZetHoofdPagina(THoofdPagina pagina) {
  // Leaving the current-chart page always takes the date strip back to its own panel.
  if (pagina != THoofdPagina::Stroom) DatumStripTerug();
  MainPages->setCurrentIndex(int(pagina));
}

void TformMain::ToonSubForm(bool zichtbaar) {
  pnlSubForm->setVisible(zichtbaar);
  btnTerug->setVisible(zichtbaar);
}

// Ends the boat step and resets the settings state to the preferences page with tabs shown, so a
// later menu visit starts from there.
void TformMain::ToonInformatie() {
  if (fGesloten) return;
  fBootStap = false;
  ZetHoofdPagina(THoofdPagina::Informatie);
  InformatiePages->setCurrentIndex(int(TInfoTab::Getij));
  pnlSubForm->hide();
  SluitMenu();
  btnVerder->hide();
  fSettingsTabsZichtbaar = true;
  fSettingsPagina = spVoorkeuren;
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    inst->ZetPaginaTabs(true);
  ZetInformatieTabs();
}

void TformMain::btnVerderClick() {
  if (fGesloten) return;
  // The boat step's only way forward confirms the boat shown, so the step does not return.
  if (fBootStap) {
    // The confirmation and the file write happen only once; later presses only go on to the
    // information page.
    if (TUISettings* s = UISettings(); s && !s->BootBevestigd()) {
      s->SetBootBevestigd(true);
      s->WriteIniFile();
    }
  }
  ToonInformatie();
}

void TformMain::MaakBootInstellingen() {
  TUISettings* s = UISettings();
  // With a confirmed boat there is no step to show.
  if (s && s->BootBevestigd()) {
    ToonInformatie();
    return;
  }
  ToonInstellingen(spBoot);
  btnTerug->hide();
}

// Used for the boat step: the page tabs are hidden, so "next" is the only way forward.
void TformMain::ToonInstellingen(int settingsPagina) {
  pnlSubForm->show();
  SluitMenu();
  btnTerug->hide();
  btnVerder->show();
  ZetHoofdPagina(THoofdPagina::Settings);
  const TTeksten& t = Teksten();
  // The boat page gets the boat menu title, the updates page the updates title, and any other page
  // the preferences title.
  fSubTitel = Q(settingsPagina == spBoot ? t.MenuBoot : settingsPagina == spBijwerken ? t.PaginaBijwerken
                                                                                      : t.PaginaVoorkeuren);
  lblSubScherm->setText(fSubTitel);
  fSettingsPagina = settingsPagina;
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
    inst->ToonPagina(settingsPagina);
    inst->ZetPaginaTabs(false);
  }
  fSettingsTabsZichtbaar = false;
}

void TformMain::MenuKeuze(const QString& knop) {
  if (fGesloten) return;
  TContextGuard context("Button: " + knop.toStdString());
  int k = -1;
  // Compares the pressed name against all eight menu names; an unknown name changes nothing.
  for (int i = 0; i < 8; ++i)
    if (knop == kMenuNamen[i]) k = i;
  if (k < 0) return;
  if (k == mkMiniform) {
    SluitMenu();
    ToonMiniScherm();
    return;
  }
  THoofdPagina pagina = THoofdPagina::Informatie;
  // Keys not listed here (boat, updates, preferences and the rest) all open the settings page.
  switch (k) {
    case mkLocaties: pagina = THoofdPagina::Selectie; break;
    case mkMeteo: pagina = THoofdPagina::WebBrowser; break;
    case mkStroom: pagina = THoofdPagina::Stroom; break;
    case mkOverKelvaro: pagina = THoofdPagina::OverKelvaro; break;
    default: pagina = THoofdPagina::Settings; break;
  }
  ZetHoofdPagina(pagina);
  SluitMenu();
  ToonSubForm(pagina != THoofdPagina::Informatie);
  btnVerder->hide();
  const QString titel = fMenuKnoppen[k]->text().trimmed();
  switch (pagina) {
    case THoofdPagina::Stroom: {
      // The chart follows the clock when the window shows today.
      if (TTimeScale* ts = TijdSchaal()) {
        const TDateTime nu = NuUtc();
        // Compares whole days: for example, a mid-scale of 45000.3 and a current time of 45000.7
        // share day 45000, so the chart jumps to now; on another day the chosen time stays.
        if (std::floor(ts->MidScale()) == std::floor(nu)) ts->SetMidScale(nu);
      }
      ToonStroomkaart();
      fSubTitel = titel;
      break;
    }
    case THoofdPagina::WebBrowser:
      fSubTitel = titel;
      pnlMeteoGebied->setVisible(k == mkMeteo);
      if (k == mkMeteo) ToonMeteo();
      break;
    case THoofdPagina::Selectie:
      fSubTitel = titel;
      if (auto* sel = qobject_cast<TformSelectie*>(fPaginas[int(TPagina::Selectie)].data())) sel->StartSelectie();
      break;
    case THoofdPagina::Settings:
      // The boat key opens the boat page, the updates key the updates page, and every other
      // settings key the preferences page.
      fSettingsPagina = k == mkBoot ? spBoot : k == mkBijwerken ? spBijwerken : spVoorkeuren;
      if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
        inst->ToonPagina(fSettingsPagina);
        inst->ZetPaginaTabs(true);  // every page, the system page too, is a tab away
      }
      fSettingsTabsZichtbaar = true;
      // The tabs were just made visible, so the title is always the general settings text here.
      fSubTitel = fSettingsTabsZichtbaar ? Q(Teksten().Instellingen) : titel;
      break;
    case THoofdPagina::OverKelvaro:
      fSubTitel = titel;
      break;
    default:
      break;
  }
  lblSubScherm->setText(fSubTitel);
}

void TformMain::ToonSelectie(int tab) {
  if (fGesloten) return;
  fSelectieTab = tab;
  // Goes through the same path as the menu button; a tab index outside the selection screen's
  // pages leaves its current tab.
  MenuKeuze(QStringLiteral("btnLocaties"));
  if (auto* sel = qobject_cast<TformSelectie*>(fPaginas[int(TPagina::Selectie)].data()))
    if (tab >= 0 && tab < sel->Pages()->count()) sel->Pages()->setCurrentIndex(tab);
}

void TformMain::ToonStroomkaart() {
  ZorgVoorPagina(TPagina::Stroomkaart);
  // The date strip moves into the chart page and steps by hours and days there.
  if (fDatePicker && fDatePicker->parentWidget() != fStroomDatumPaneel) {
    fStroomDatumPaneel->layout()->addWidget(fDatePicker);
    fDatePicker->show();
  }
  if (fDatePicker) fDatePicker->OpStroomKaart = true;
  if (auto* kaart = qobject_cast<TformStroomkaart*>(fPaginas[int(TPagina::Stroomkaart)].data())) kaart->ToonStroomkaart();
}

void TformMain::DatumStripTerug() {
  // Does nothing when the strip is already in its own panel.
  if (!fDatePicker || fDatePicker->parentWidget() == pnlDatePicker) return;
  pnlDatePicker->layout()->addWidget(fDatePicker);
  fDatePicker->show();
  fDatePicker->OpStroomKaart = false;
}

// ---------------------------------------------------------------------------------------
// Menu and layouts

bool TformMain::MenuOpen() const { return !fMenuVast && MultiView1 && !MultiView1->isHidden(); }

void TformMain::OpenMenu() {
  if (fGesloten) return;
  MultiView1->show();
  MultiView1->raise();
  // Focus goes to the first menu button, if it exists, so the keyboard can work the menu.
  if (fMenuKnoppen[0]) fMenuKnoppen[0]->setFocus();
}

void TformMain::SluitMenu() {
  // A fixed menu is part of the layout and is never hidden.
  if (fMenuVast) return;
  MultiView1->hide();
  btnMenu->setVisible(true);
}

// These cast the stack's current index straight to the page enums, so the stack order must match
// the enum order.
THoofdPagina TformMain::HuidigePagina() const { return static_cast<THoofdPagina>(MainPages->currentIndex()); }
TInfoTab TformMain::HuidigeInfoTab() const { return static_cast<TInfoTab>(InformatiePages->currentIndex()); }
bool TformMain::InfoTabZichtbaar(TInfoTab tab) const { return InformatiePages->isTabVisible(int(tab)); }
bool TformMain::SubFormZichtbaar() const { return !pnlSubForm->isHidden(); }
QString TformMain::SubSchermTitel() const { return lblSubScherm->text(); }
QString TformMain::LocatieTekst() const { return btnLocatieSelect->text(); }
bool TformMain::StatusBalkZichtbaar() const { return !statusBar()->isHidden(); }

void TformMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Every resize reapplies the window layout, which may change what the pages show.
  PasIndelingToe();
}

// ---------------------------------------------------------------------------------------
// Keys

void TformMain::keyPressEvent(QKeyEvent* event) {
  // Once the window is closing, and while an editable control has focus, keys go to the default
  // handling so typed + and - stay in the text.
  if (fGesloten || IsBewerkbaar(QApplication::focusWidget())) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  const QString tekst = event->text();
  const int toets = event->key();
  if (tekst == QLatin1String("+") || tekst == QLatin1String("-")) {
    const bool in = tekst == QLatin1String("+");
    if (HuidigePagina() == THoofdPagina::Informatie && HuidigeInfoTab() != TInfoTab::Details) {
      if (TTimeScale* ts = TijdSchaal()) {
        if (in) ts->ZoomIn(); else ts->ZoomOut();
      }
    } else if (HuidigePagina() == THoofdPagina::Selectie && fPaginas[int(TPagina::Selectie)] && !fDoorsturen) {
      // The selection screen zooms its map itself when it shows it. A key it leaves comes
      // back up here and ends.
      fDoorsturen = true;
      // A copy is sent synchronously; the flag stays set meanwhile, so a key coming back up from
      // the selection screen is not sent to it again.
      QKeyEvent kopie(QEvent::KeyPress, toets, event->modifiers(), tekst);
      QCoreApplication::sendEvent(fPaginas[int(TPagina::Selectie)], &kopie);
      fDoorsturen = false;
    }
    // + and - are consumed on every page, even where nothing zooms.
    event->accept();
    return;
  }
  if (toets == Qt::Key_Backspace || toets == Qt::Key_Escape || toets == Qt::Key_Back) {
    event->accept();
    // An open sub-screen takes precedence over an open menu; with neither open the key is consumed
    // and nothing happens.
    if (SubFormZichtbaar()) {
      ToonInformatie();
      DatumStripTerug();
    } else if (MenuOpen()) {
      SluitMenu();
    }
    return;
  }
  // Only plain Ctrl counts: Ctrl+A opens selection tab 0, Ctrl+F tab 1, and Ctrl+Shift+A is not
  // handled here.
  if (event->modifiers() == Qt::ControlModifier && (toets == Qt::Key_A || toets == Qt::Key_F)) {
    event->accept();
    ToonSelectie(toets == Qt::Key_A ? 0 : 1);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// Printing and saving

std::vector<TScene> TformMain::GetijTabelPaginas(QDate van, QDate tot, float W, float H) const {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || !van.isValid() || !tot.isValid()) return {};
  // Reversed dates are swapped; a span of kMaxAfdrukDagen days or more is cut to exactly
  // kMaxAfdrukDagen days counted from the first date.
  if (tot < van) std::swap(van, tot);
  if (van.daysTo(tot) >= kMaxAfdrukDagen) tot = van.addDays(kMaxAfdrukDagen - 1);
  const TDateTime vanUtc = LokaalNaarUtc(EncodeDate(van.year(), van.month(), van.day()));
  // One day past the last date converted to UTC, so the whole last local day is included.
  const TDateTime totUtc = LokaalNaarUtc(EncodeDate(tot.year(), tot.month(), tot.day()) + 1);
  const TTeksten& t = Teksten();
  TGetijTabelOpmaak opmaak;
  std::vector<TGetijRegel> regels;
  {
    // The levels of the kind and deviation the screens show, which the header names.
    const TUISettings* s = UISettings();
    // Without settings the default chart choices pick the levels and name them in the header.
    const TGrafiekKeuzes keuzes = s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{};
    regels = VerzamelGetijTabel(*loc, vanUtc, totUtc, keuzes.Keuze());
    opmaak.Kop = MaakAfdrukKop(*loc, keuzes, t.Getijdentabel, vanUtc, totUtc, false, t);
  }
  opmaak.KopDatum = t.Datum;
  opmaak.KopTijd = t.Tijd;
  opmaak.KopSoort = t.HW + "/" + t.LW;
  opmaak.KopHoogte = t.Hoogte2 + " (cm)";
  opmaak.HW = t.HW;
  opmaak.LW = t.LW;
  opmaak.Pagina = t.Pagina;
  opmaak.Taal = TaalIndex();
  // Text is measured with Qt, so the page breaks match what the painter draws.
  const TQtTekstMaat maat;
  return BouwGetijTabelPaginas(regels, opmaak, W, H, maat);
}

// ---------------------------------------------------------------------------------------
// Closing

TBackGroundThread* TformMain::BackgroundThread() const { return fDelen ? fDelen->Updater() : nullptr; }

void TformMain::Afsluiten() {
  // Runs once, whether started by the close event or by the destructor.
  if (fAfgesloten) return;
  fGesloten = true;
  // A running mini-screen event loop is left first, so its caller can return.
  if (fMiniLus) fMiniLus->quit();
  if (TUISettings* s = UISettings()) {
    s->SetMainformWidth(width());
    s->SetMainformHeight(height());
    // Negative window positions are stored as 0.
    s->SetMainformTop(std::max(0, y()));
    s->SetMainformLeft(std::max(0, x()));
  }
  hide();
  fTimerFavoriet.stop();
  *fLeeft = false;
  // Every thread beside this one ends first: the updater, the workers (their transfers
  // aborted, their UI steps no longer run).
  if (fDelen) fDelen->Stop();
  fAbonnementen.Opzeggen();
  // The screens go before the global data they watch, in the table's order (the chart
  // screen joins its tasks), the date strip after them.
  for (const TPaginaRij& rij : PaginaTabel()) delete fPaginas[int(rij.Pagina)].data();
  delete fDatePicker;
  fDatePicker = nullptr;
  fAfgesloten = true;
  // The program parts go last, after every screen that used them.
  fDelen.reset();
}

void TformMain::closeEvent(QCloseEvent* event) {
  if (fAfgesloten) {
    event->accept();
    return;
  }
  Afsluiten();
  event->accept();
  // OnGesloten fires only for the close that actually shut the window down, not for later close
  // events.
  if (OnGesloten) OnGesloten();
}

}  // namespace kelvaro
