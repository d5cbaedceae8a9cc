// The route planner: the user lays out a route of waypoints (from the list of all
// locations, or the location chosen on the selection screen's lists or map), with the leg
// lengths (the chart's great-circle distance unless given), stays and the boat's speed; the
// screen shows when to leave so that every shallow and bridge on the way is passable: a
// band per waypoint over the departures of the period (green passable, red not, grey
// unknown), the departure windows, and for the chosen departure the arrival and margin at
// every waypoint. Routes are saved by name in the data directory (svc_RouteOpslag).
//
// The plan is computed (svc_Route) on the UI thread whenever an input, the settings or the
// language changes, with a location object of the screen's own: the program's current
// location is not touched. The picture is a scene (route_grafiek) painted by the one scene
// painter, also for export and print.
//
// Opened from the main window's page menu as a window of its own (one per main window):
//   TformRoute::MaakMenuActie(menu, mainWindow);
#pragma once
#include <QWidget>
#include <memory>

#include "core/svc_abonnementen.h"
#include "graphs/route_grafiek.h"
#include "model/svc_Route.h"
#include "model/svc_RouteOpslag.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace kelvaro {

class TLocatieInfo;

// The picture of the plan; a press or drag chooses the departure under the pointer.
class TRouteGrafiekWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TRouteGrafiekWidget(QWidget* parent);
  void ZetInvoer(const TRouteGrafiekInvoer& in);
  const TRouteGrafiekInvoer& Invoer() const { return fInvoer; }
  TScene BouwScene(float W, float H) const;

 signals:
  void vertrekGekozen(int minuut);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  TRouteGrafiekInvoer fInvoer;
};

class TformRoute : public QWidget {
  Q_OBJECT
 public:
  explicit TformRoute(QWidget* parent = nullptr);
  ~TformRoute() override;

  // The one route window of the owner (a top-level window owned by it), shown and raised.
  static TformRoute* Toon(QWidget* eigenaar);
  // A menu action that opens it; its text follows the language.
  static QAction* MaakMenuActie(QMenu* menu, QWidget* eigenaar);

  // ---- operations (also for tests) ---------------------------------------------------
  void ZetRoute(const TOpgeslagenRoute& route);
  TOpgeslagenRoute Route() const;
  void VoegPuntToe(const std::string& id);
  // The period of departures: from a UTC instant (to the minute) for a number of days.
  void ZetPeriode(TDateTime vanUtc, int dagen);
  void KiesVertrek(int32_t minuut);
  const TRoutePlan& Plan() const { return fPlan; }
  int32_t GekozenVertrek() const { return fGekozen; }
  TRouteGrafiekWidget* Grafiek() const { return fGrafiek; }
  QListWidget* Punten() const { return fPunten; }
  QListWidget* Vensters() const { return fVensters; }
  QTreeWidget* Aankomsten() const { return fAankomsten; }
  // Saves under the name in the name box; false (and a message in the status line) when
  // the name is unusable or the file cannot be written.
  bool Bewaar();
  // Writes the picture as PNG, SVG or PDF (by the name) at the graph's size.
  bool Exporteer(const QString& pad, QString* fout = nullptr);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ZetTeksten();     // subscriber of the language
  void Herbereken();     // subscriber of the settings; after every change of the route
  void VulLocaties();
  void VulOpgeslagen();
  void ToonPunt();       // the selected waypoint's leg and stay into the edits
  void ToonVertrek();    // the chosen departure's arrivals
  void PuntGewijzigd();  // an edit of the selected waypoint's leg or stay
  void Verplaats(int richting);
  void LaadOpgeslagen(int index);
  void Afdrukken();
  void ExporterenVragen();

  std::unique_ptr<TLocatieInfo> fWerk;
  TRoutePlan fPlan;
  TRouteVraag fVraag;  // the question of fPlan
  int32_t fGekozen = -1;
  std::vector<std::string> fIds;   // the waypoints
  std::vector<double> fLegs;       // per waypoint: the leg to it (0: computed)
  std::vector<int> fVerblijf;      // per waypoint
  bool fStil = false;              // edits written by the program

  QBoxLayout* fHoofd = nullptr;
  QScrollArea* fBedieningScroll = nullptr;
  QComboBox* fOpgeslagen = nullptr;
  QPushButton* fBewaar = nullptr;
  QPushButton* fVerwijderRoute = nullptr;
  QComboBox* fLocaties = nullptr;
  QPushButton* fToevoegen = nullptr;
  QPushButton* fGekozenToevoegen = nullptr;
  QListWidget* fPunten = nullptr;
  QPushButton* fOmhoog = nullptr;
  QPushButton* fOmlaag = nullptr;
  QPushButton* fWeg = nullptr;
  QLabel* fLblLeg = nullptr;
  QDoubleSpinBox* fLeg = nullptr;
  QLabel* fLblVerblijf = nullptr;
  QSpinBox* fVerblijfEdit = nullptr;
  QLabel* fLblSnelheid = nullptr;
  QDoubleSpinBox* fSnelheid = nullptr;
  QLabel* fLblVan = nullptr;
  QDateTimeEdit* fVan = nullptr;
  QLabel* fLblDagen = nullptr;
  QSpinBox* fDagen = nullptr;
  QLabel* fLblVensters = nullptr;
  QListWidget* fVensters = nullptr;
  QLabel* fLblVertrek = nullptr;
  QTreeWidget* fAankomsten = nullptr;
  QPushButton* fExporteer = nullptr;
  QPushButton* fAfdruk = nullptr;
  QLabel* fStatus = nullptr;
  TRouteGrafiekWidget* fGrafiek = nullptr;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
