// The program's one window and its driver. It creates the global data (current location,
// time scale), hosts the screens of the program in its pages, keeps the current location
// in view (toolbar with location button, favourite star and warning sign, information
// tabs by the location's kind, the date strip), switches pages through a slide-in menu,
// the menu bar and the keyboard, starts the background updater, shows the meteo and
// message pages, chooses one of four layouts on every resize and saves its position when
// it closes.
//
// The screens are the rows of the page table (pagina_tabel.h), made in one place,
// MaakPagina; until a screen exists its page holds an empty placeholder widget. What runs
// beside the screens (global data, updater, workers) has one owner, TProgrammaDelen,
// stopped first when the window closes. The window's parts and texts: form_Main_bouw.cpp;
// status bar, updater status and browser pages: form_Main_status.cpp; star and warning
// sign: form_Main_ster.cpp; the mini strip: form_Main_mini.cpp; printing and saving:
// form_Main_bestand.cpp.
#pragma once
#include <QMainWindow>
#include <QDate>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/svc_abonnementen.h"
#include "graphs/scene.h"
#include "screens/glyph_paneel.h"
#include "screens/pagina_tabel.h"
#include "screens/schermindeling.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;
class QFrame;
class QAction;
class QPrinter;
class QEventLoop;
class QMenu;

namespace kelvaro {

class TBackGroundThread;
class TProgrammaDelen;
struct TUpdateStatus;
class TformDatePicker;
class TGraphWidget;

class TformMain : public QMainWindow {
  Q_OBJECT
 public:
  struct Opties {
    bool StartBackground = true;  // the background updater (off in tests that need no server)
    int StroomkaartThreads = 2;
  };
  // Makes the page widget of a screen; tests replace it (null: MaakPagina's own).
  using TPaginaMaker = std::function<QWidget*(TPagina, QWidget* parent)>;
  static void ZetPaginaMaker(TPaginaMaker maker);

  explicit TformMain(bool startBackground = true, QWidget* parent = nullptr);
  TformMain(Opties opties, QWidget* parent);
  ~TformMain() override;

  // ---- operations of the window (UI thread) --------------------------------------------
  // Selects the location of the start parameters ("/LOC:", then "/POS:"), else the last one.
  void VerwerkStartParameters();
  // After every location change (also the selection screen's select action).
  void LocatieGekozen();
  void ZetInformatieTabs();
  void ToonInformatie();
  void MaakBootInstellingen();
  // "Next" above the settings: in the boat step it confirms the boat, then the information.
  void btnVerderClick();
  // Hands the background updater's status to the settings screen and the status bar.
  void UpdateStatus(const TUpdateStatus& status);
  void SetUpdateTime();
  void ToonInBrowser(const std::string& htmlBestand);
  void ToonMeteo();
  void ToonStroomkaart();
  void ToonMiniScherm();
  // What a menu button does (the buttons' object names: btnLocaties, btnMeteo, ...).
  void MenuKeuze(const QString& knop);
  // The selection page with its tab "Alle" (0) or "Favorieten" (1).
  void ToonSelectie(int tab);
  // Prints the tide table of the current location for the local days van..tot (at most a
  // year); false when there is no location or the printer cannot be painted on.
  bool DrukGetijTabel(QPrinter& printer, QDate van, QDate tot);
  // The printed pages of that table on pages of W × H (empty without a location).
  std::vector<TScene> GetijTabelPaginas(QDate van, QDate tot, float W, float H) const;
  // Writes the visible graph (the largest visible graph widget of the page) as PNG, SVG or
  // PDF by the file name; false with the reason when there is no graph or no file.
  bool BewaarGrafiek(const QString& pad, QString* fout = nullptr);
  // What a saved graph shows: the visible graph without its on-screen controls, under a
  // header with location, period, reference level, kind of levels and deviation (and a
  // demo line for demo data). Empty without a visible graph.
  TScene GrafiekVoorBestand() const;
  // A chosen file name without a known extension gets the extension of the chosen filter
  // ("PNG (*.png)"); the file name offered first: location and date.
  static QString PadMetFilterExtensie(const QString& pad, const QString& filter);
  QString StandaardGrafiekNaam() const;
  // The largest visible graph widget on the page shown (nullptr: none).
  TGraphWidget* ZichtbareGrafiek() const;
  // The restored rectangle kept on the available screen area with the minimum size.
  static QRect KlemOpScherm(const QRect& gewenst);
  // The window at the first start (no stored place) on a screen with this free area.
  static QRect EersteGeometrie(const QRect& vrij);

  // ---- state, for the start screen and tests --------------------------------------------
  TBackGroundThread* BackgroundThread() const;
  TformDatePicker* DatePicker() const { return fDatePicker; }
  THoofdPagina HuidigePagina() const;
  TInfoTab HuidigeInfoTab() const;
  bool InfoTabZichtbaar(TInfoTab tab) const;
  bool MenuOpen() const;
  bool SubFormZichtbaar() const;
  bool BootStap() const { return fBootStap; }
  int GevraagdeSelectieTab() const { return fSelectieTab; }
  QString SubSchermTitel() const;
  QString LocatieTekst() const;  // the location button's caption
  QWidget* PaginaWidget(TPagina pagina) const { return fPaginas[static_cast<int>(pagina)]; }
  QTextBrowser* WebBrowser() const { return fWebBrowser; }
  QComboBox* MeteoGebied() const { return fCbMeteoGebied; }
  TGlyphPaneel* FavorietPaneel() const { return fPnlFavoriet; }
  TGlyphPaneel* WaarschuwingPaneel() const { return fPnlWaarschuwing; }
  bool FavorietKnippert() const { return fTimerFavoriet.isActive(); }
  // Which panels the layout shows (menu docked at the side, status bar).
  bool MenuVastGezet() const { return fMenuVast; }
  bool StatusBalkZichtbaar() const;
  // Runs when the window has closed (the start screen ends the program there).
  std::function<void()> OnGesloten;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void BouwVenster();
  void ZetBewaardePlek();
  void BouwMenuBalk();
  QWidget* BouwInformatiePagina();
  QFrame* BouwMenu();
  // The one place where the screens are made.
  QWidget* MaakPagina(TPagina pagina, QWidget* parent);
  // Passes the layout kind to the screens made so far.
  void VolgIndeling();
  TPaginaOmgeving PaginaOmgeving();
  QWidget* Houder(const TPaginaRij& rij) const;
  // Makes the screen when it does not exist yet and puts it into its page.
  QWidget* ZorgVoorPagina(TPagina pagina);
  void ZetTeksten();
  void ZetStatusBalk();
  void LocatieVernieuwd();  // subscriber of the current location: caption, star, warning
  void ToonLocatieKnop();
  void ToonSterStaat();
  void InformatiePagesChange(int index);
  void ZetHoofdPagina(THoofdPagina pagina);
  void ToonInstellingen(int settingsPagina);
  void ToonSubForm(bool zichtbaar);
  void OpenMenu();
  void SluitMenu();
  void PasIndelingToe();
  void DatumStripTerug();
  void FavorietKlik();
  void FavorietBinnen();
  void FavorietBuiten();
  void FavorietTik();
  void WaarschuwingKlik();
  void MeteoGebiedGekozen(int index);
  void LinkGeklikt(const QUrl& url);
  void DrukGetijTabelVragen();
  void BewaarGrafiekVragen();
  void Afsluiten();

  Opties fOpties;
  static TPaginaMaker& PaginaMaker();

  // Components (names of the window's design).
  QWidget* LayoutContent = nullptr;
  QStackedWidget* MainPages = nullptr;
  std::array<QWidget*, 7> fHoofdPaginas{};  // by THoofdPagina
  QWidget* ToolBar1 = nullptr;
  QToolButton* btnMenu = nullptr;
  QPushButton* btnLocatieSelect = nullptr;
  TGlyphPaneel* fPnlFavoriet = nullptr;
  TGlyphPaneel* fPnlWaarschuwing = nullptr;
  QTabWidget* InformatiePages = nullptr;
  std::array<QWidget*, 5> fInfoTabs{};  // by TInfoTab: the containers of the screens
  QWidget* pnlDatePicker = nullptr;
  TformDatePicker* fDatePicker = nullptr;
  QWidget* fStroomDatumPaneel = nullptr;  // the chart page's place for the date strip
  QTextBrowser* fWebBrowser = nullptr;
  QWidget* pnlMeteoGebied = nullptr;
  QLabel* lblMeteoGebied = nullptr;
  QComboBox* fCbMeteoGebied = nullptr;
  QWidget* pnlSubForm = nullptr;
  QLabel* lblSubScherm = nullptr;
  QPushButton* btnTerug = nullptr;
  QPushButton* btnVerder = nullptr;
  QFrame* MultiView1 = nullptr;
  std::array<QPushButton*, 8> fMenuKnoppen{};
  QLabel* lblTest = nullptr;
  QLabel* lblOrientatie = nullptr;
  QLabel* fStatusLabel = nullptr;
  QMenu* fMenuBestand = nullptr;
  QMenu* fMenuPaginas = nullptr;
  QAction* fActAfdrukken = nullptr;
  QAction* fActOpslaan = nullptr;
  QAction* fActAfsluiten = nullptr;
  std::array<QAction*, 13> fPaginaActies{};

  std::array<QPointer<QWidget>, kAantalPaginas> fPaginas{};
  QEventLoop* fMiniLus = nullptr;  // the modal run of the mini window
  bool fSettingsTabsZichtbaar = true;
  bool fDoorsturen = false;  // a key is being handed to the selection screen
  QTimer fTimerFavoriet;
  int fFavorietTeller = 0;
  bool fBootStap = false;
  bool fMenuVast = false;
  bool fGesloten = false;
  bool fAfgesloten = false;
  int fSelectieTab = 0;
  int fSettingsPagina = 0;
  QString fSubTitel;
  bool fLaatsteRunVoltooid = false;  // the status bar without a settings screen
  // Global data, updater and workers: made first, stopped first when closing, freed last.
  std::unique_ptr<TProgrammaDelen> fDelen;
  // Shared with the meteo worker's UI step: false once the window is closing.
  std::shared_ptr<bool> fLeeft = std::make_shared<bool>(true);
  // The window's subscriptions (location, language); they end before the rest of it.
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
