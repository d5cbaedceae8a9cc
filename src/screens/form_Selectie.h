// The location selection screen: four tabs — the map of the whole coast with markers and a
// viewfinder, the locations near the current one, the favourites and the full library with
// a text filter. Choosing an entry selects the current location by its ID, stores it as the
// last location, refills the nearby lists, calls the select action and asks for a one-off
// update:
//
//   auto* sel = new TformSelectie(pagina);
//   sel->ZetSelectAction([this] { LocatieGekozen(); });
//   sel->ZetUpdateVerzoek([bg = fBackground.get()] { bg->DoeUpdatesEenmalig(); });
//   sel->StartSelectie();
//
// The plain arithmetic (projection, viewfinder search, lists, filter, click rule) lives in
// graphs/selectie_kaart.h; this file only wires it to widgets. Every list item keeps its
// entry's ID and kind, and the lists and markers are rebuilt when the catalogues are
// reloaded (the location's CatalogusVersie changes).
#pragma once
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/svc_abonnementen.h"
#include "graphs/selectie_kaart.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QFrame;

namespace kelvaro {

class TLocatieInfo;

// The entries of one list box; each row keeps ID, kind and display text.
class TLijstModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void Zet(std::vector<TLijstItem> items);
  const std::vector<TLijstItem>& Items() const { return fItems; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<TLijstItem> fItems;
};

// A header that opens and closes one list box; closed, it shows the number of entries
// in its list ("Bruggen (3)").
class TExpander : public QWidget {
  Q_OBJECT
 public:
  TExpander(QWidget* parent);
  void ZetTekst(const QString& tekst);
  QString KopTekst() const;  // the text the header shows
  bool IsExpanded() const;
  // Without the changed signal.
  void ZetExpandedStil(bool open);
  QListView* Lijst() const { return fLijst; }
  TLijstModel* Model() const { return fModel; }

 signals:
  void expandedChanged();

 private:
  void ToonKop();

  QToolButton* fKop;
  QListView* fLijst;
  TLijstModel* fModel;
  QString fTekst;
};

enum TMovingStatus { msNotMoving, msVizierMoving, msKaartMoving };

class TformSelectie;

// The map panel: the visible part of map.png, the markers, the viewfinder with its name,
// the information box with "Selecteer" and the zoom buttons.
class TKaartPaneel : public QWidget {
  Q_OBJECT
 public:
  TKaartPaneel(TformSelectie* form, QWidget* parent);
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool event(QEvent*) override;

 private:
  TformSelectie* fForm;
};

class TformSelectie : public QWidget {
  Q_OBJECT
 public:
  // loc: the location to work on (tests); nullptr takes HuidigeLocatie().
  explicit TformSelectie(QWidget* parent = nullptr, TLocatieInfo* loc = nullptr);
  ~TformSelectie() override;

  // Called after a location has been chosen (the main window's LocatieGekozen).
  void ZetSelectAction(std::function<void()> f) { fSelectAction = std::move(f); }
  // Asks the background updater for a one-off update (DoeUpdatesEenmalig).
  void ZetUpdateVerzoek(std::function<void()> f) { fUpdateVerzoek = std::move(f); }

  // Opens on the default tab; shows the map when that is the map tab, the map is
  // available and the current location lies on it.
  void StartSelectie();
  void ZoomIn();
  void ZoomOut();
  void MaakFavoriet(const std::string& LocatieID, TKvObjectType LocatieType);
  void NietFavoriet(const std::string& LocatieID, TKvObjectType LocatieType);
  // Chooses the entry by ID and kind. An entry that is no longer in its catalogue (the
  // catalogues were reloaded meanwhile) chooses nothing and refills the lists: false.
  bool KiesLocatie(const TLijstItem& item);

  // ---- State for the main window and tests -------------------------------------------
  QTabWidget* Pages() const { return SelectiePages; }
  int KaartTab() const { return 0; }
  bool KaartBeschikbaar() const { return fGebied.Bruikbaar(); }
  const TKaartBeeld& Kaart() const { return fKaart; }
  const QImage& KaartAfbeelding() const { return fKaartBeeld; }
  float Schaal() const { return fKaart.Schaal(); }
  QPointF VizierMidden() const { return fVizier; }
  const std::optional<TLijstItem>& VizierItem() const { return fVizierItem; }
  QString LocatieLabel() const;
  QString LocatieInfoTekstNu() const;
  bool LocatieInfoZichtbaar() const;
  TKaartPaneel* KaartPaneel() const { return pnlKaart; }
  // The nine list boxes: tab 1 nearby, 2 favourites, 3 library; lijst 0 locations,
  // 1 fairways, 2 bridges.
  TExpander* Expander(int tab, int lijst) const;
  QLineEdit* Filter() const { return edtFilter; }
  // The library's "no matches" text, shown instead of the lists when a filter finds nothing.
  QLabel* GeenTreffers() const { return lblGeenTreffers; }
  // Applies the filter text as a key in the filter edit does.
  void ZetFilter(const QString& tekst);
  // The click rule on a list box, as its pointer events drive it.
  void LijstNeer(TExpander* e, QPointF pos);
  void LijstOp(TExpander* e, QPointF pos);

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class TKaartPaneel;
  TLocatieInfo* Loc() const;

  void ZetSelectieTeksten();
  void LocatieVeranderd();
  void InstellingenVeranderd();
  void HerbouwCatalogi(bool forceer);
  void VulNabij();
  void VulBibliotheek();
  void VulFavorieten();
  void SchikExpanders(int tab);
  void ExpanderVeranderd(int tab);
  void SelectiePagesChange(int index);
  void btnFilterLocatiesClick();

  // Map.
  void LaadKaart();
  void ToonKaart(bool show);
  void ZetSchaal(float s);
  void PasSchaalToe(float s);
  TLatLon VizierPositie() const;
  void ZetVizier(const TLatLon& p);
  void ToonVizierItem(const std::optional<TLijstItem>& item, bool metInfo);
  void ToonLocatieInfo(TLocatieInfo* loc);
  void PlaatsInfo();
  void KaartKlik(QPointF p);
  void KaartSleep(QPointF p);
  void KaartLos(QPointF p);
  void Pinch(bool begin, float afstand);

  TLocatieInfo* fLocGegeven;
  std::function<void()> fSelectAction;
  std::function<void()> fUpdateVerzoek;
  int DefaultTab = 0;

  QTabWidget* SelectiePages = nullptr;
  QWidget* tabKaart = nullptr;
  QWidget* tabOmgeving = nullptr;
  QWidget* tabFavorieten = nullptr;
  QWidget* tabLibrary = nullptr;
  QWidget* pnlFilter = nullptr;
  QLineEdit* edtFilter = nullptr;
  QToolButton* btnFilterLocaties = nullptr;
  QWidget* pnlGebied = nullptr;
  QLabel* lblGeenTreffers = nullptr;
  QRadioButton* btnNederland = nullptr;
  QRadioButton* btnDuitsland = nullptr;
  QRadioButton* btnOverige = nullptr;
  TExpander* fExp[3][3] = {};  // [tab - 1][lijst]
  bool SuppressExpandChangeEvent = false;
  TExpander* fNeerIn = nullptr;
  QPointF MousePressedAt;
  std::optional<TLijstItem> fNeerItem;

  TKaartPaneel* pnlKaart = nullptr;
  QFrame* rectLocatieInfo = nullptr;
  QLabel* lblLocatieInfo = nullptr;
  QPushButton* btnSelecteer = nullptr;
  QToolButton* imgZoomIn = nullptr;
  QToolButton* imgZoomOut = nullptr;
  QTimer timerGestureGaande;

  TKaartGebied fGebied;
  TKaartBeeld fKaart;
  QImage fKaartBeeld;
  bool fKaartGeladen = false;
  TCatalogusPunten fPunten;
  TBibliotheek fBib;
  std::string fNabijVoorID;
  unsigned fNabijVersie = ~0u;
  QPointF fVizier;
  std::string fVizierNaam;
  std::optional<TLijstItem> fVizierItem;
  TMovingStatus MovingStatus = msNotMoving;
  QPointF LastMousePos;
  QPointF fKaartNeer;
  bool fKaartSleept = false;
  float PinchDistanceBegin = 0;
  bool fGemaakt = false;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
