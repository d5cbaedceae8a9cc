// The tide table of the tide information screen as a Qt item model and view over the
// plain table rows (graphs/obj_TidalStringGrid.h).
//
// The view follows the program-wide objects: a new location, new data or changed
// settings rebuild the rows; a moved time window only scrolls, so that the top row holds
// the extreme at or just before the window's centre. A click on a cell (press and
// release on the same cell) centres the time window on that cell's extreme; a press on
// the header or below the last row, and a drag across cells, do nothing.
#pragma once
#include <QAbstractTableModel>
#include <QTableView>

#include "core/svc_abonnementen.h"
#include "graphs/obj_TidalStringGrid.h"

namespace kelvaro {

class TLocatieInfo;
class TTimeScale;

class TTidalTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TTidalTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Rebuilds the rows (a model reset) for the location and choices.
  void Vul(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl);
  // Headers: "Tijd van HW", "  " + reference name, "Tijd van LW", "  " + reference name.
  void ZetKoppen(const std::string& refNiveauNaam);
  void ZetLettertype(int fontSize, bool vet);
  // The texts (weekday names, headers) changed language: the views redraw.
  void TekstenGewijzigd();

  const TTidalStringGrid& Tabel() const { return fTabel; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  TTidalStringGrid fTabel;
  std::string fRefNiveauNaam;
  int fFontSize = 12;
  bool fVet = true;
};

class TTidalTableView : public QTableView {
  Q_OBJECT
 public:
  // Without arguments the program-wide location and time scale are used.
  explicit TTidalTableView(QWidget* parent = nullptr, TLocatieInfo* loc = nullptr, TTimeScale* ts = nullptr);
  ~TTidalTableView() override;

  TTidalTableModel& Model() { return *fModel; }
  // The row the view shows at its top.
  int TopRij() const;
  // Fits the columns into at most maxBreedte pixels where the texts allow; returns the
  // width the table needs (columns, frame and scroll bar).
  int PasInBreedte(int maxBreedte);
  // Number of row rebuilds so far (for tests: scrolling must not rebuild).
  int AantalVullingen() const { return fVullingen; }

  // Subscribers.
  void Vernieuw();         // location or settings: rebuild the rows, then scroll
  void VolgTijdSchaal();   // time scale: scroll to the row of the window's centre
  void ZetTeksten();       // language: headers and texts

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void PasKolommenAan();

  TLocatieInfo* fLoc;
  TTimeScale* fTs;
  TTidalTableModel* fModel;
  QPersistentModelIndex fDrukCel;  // the cell a press started on; invalid otherwise
  int fVullingen = 0;
  int fMaxBreedte = 1 << 20;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
