/*
 * Wraps a TTidalStringGrid in a read-only Qt table model and shows it in a view tied to a
 * location, a time scale, the settings and the language. A new location or changed settings go
 * through Vernieuw: the font is set, the rows are refilled, the headers are set, the columns are
 * sized and then the view scrolls. A moved time window goes only through VolgTijdSchaal. A left
 * click is tracked from press to release through a persistent index, and a click on a cell with an
 * extreme sets the window's centre to that extreme.
 */
#include "screens/tidal_table_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Level cells are white whatever the palette: the colour of their text tells the source
// of the level and stays readable on it.
constexpr QRgb kNiveauAchtergrond = 0xFFFFFFFF;

}  // namespace

// ---------------------------------------------------------------------------------------
// Model

void TTidalTableModel::Vul(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl) {
  // The reset brackets the refill, so attached views drop cached rows and counts before fTabel
  // changes under them.
  beginResetModel();
  fTabel.FillInitial(loc, keuzes, stijl);
  endResetModel();
}

void TTidalTableModel::ZetKoppen(const std::string& refNiveauNaam) {
  fRefNiveauNaam = refNiveauNaam;
  // All four headers name the reference level or depend on it, so the whole horizontal range is
  // reported.
  emit headerDataChanged(Qt::Horizontal, 0, TTidalStringGrid::kAantalKolommen - 1);
}

void TTidalTableModel::ZetLettertype(int fontSize, bool vet) {
  // An unchanged font returns early, so a settings notice that touches other values does not
  // restyle every cell.
  if (fontSize == fFontSize && vet == fVet) return;
  fFontSize = fontSize;
  fVet = vet;
  // With no rows there is no valid cell range to report.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, TTidalStringGrid::kAantalKolommen - 1));
}

void TTidalTableModel::TekstenGewijzigd() {
  emit headerDataChanged(Qt::Horizontal, 0, TTidalStringGrid::kAantalKolommen - 1);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, TTidalStringGrid::kAantalKolommen - 1));
}

// The table is flat: only the invalid root index has rows.
int TTidalTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fTabel.AantalRijen(); }

int TTidalTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TTidalStringGrid::kAantalKolommen;
}

QVariant TTidalTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= fTabel.AantalRijen()) return {};
  const int kolom = index.column();
  const bool niveau = kolom == colLevelHw || kolom == colLevelLw;
  switch (role) {
    case Qt::DisplayRole: {
      const std::string t = fTabel.CelTekst(index.row(), kolom);
      // Empty cells give an invalid QVariant rather than an empty string, so nothing is painted in
      // them.
      return t.empty() ? QVariant() : QVariant(Q(t));
    }
    case Qt::ForegroundRole:
      // Only level cells that hold text take the grid's colour. All other cells keep the palette's
      // text colour.
      if (niveau && !fTabel.CelTekst(index.row(), kolom).empty())
        return QColor::fromRgba(fTabel.CelKleur(index.row(), kolom));
      return {};
    case Qt::BackgroundRole:
      // The white background applies to empty level cells too, so the level columns stay one
      // colour down the whole table.
      if (niveau) return QColor::fromRgba(kNiveauAchtergrond);
      return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::FontRole: {
      QFont f;
      // The font is one pixel smaller than the settings' size and never below 6: 12 gives 11 px
      // and 5 gives 6. PasKolommenAan builds the same font so the column widths fit what is drawn
      // here.
      f.setPixelSize(std::max(6, fFontSize - 1));
      f.setBold(fVet);
      return f;
    }
    default: return {};
  }
}

QVariant TTidalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and roles other than display go to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const TTeksten& tk = Teksten();
  switch (section) {
    case colTijdHw: return Q(tk.TijdVanHW);
    case colTijdLw: return Q(tk.TijdVanLW);
    case colLevelHw:
    // Both level columns show the same reference name, indented by two spaces.
    case colLevelLw: return Q("  " + fRefNiveauNaam);
    default: return {};
  }
}

// ---------------------------------------------------------------------------------------
// View

TTidalTableView::TTidalTableView(QWidget* parent, TLocatieInfo* loc, TTimeScale* ts)
    : QTableView(parent),
      fLoc(loc ? loc : HuidigeLocatie()),
      fTs(ts ? ts : TijdSchaal()),
      fModel(new TTidalTableModel(this)) {
  // fLoc and fTs fall back to the program-wide objects and can still be null. Vernieuw,
  // VolgTijdSchaal, the click and the paint check them before use.
  setObjectName("gridTidalInfo");
  setModel(fModel);
  // No selection, no editing and no focus: the only thing a click does is move the time window.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setAlternatingRowColors(true);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // The columns are sized by PasKolommenAan and PasInBreedte to fit the width given, so no
  // horizontal bar is shown.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(false);
  // Fixed sections keep the user from dragging widths that PasKolommenAan would overwrite at the
  // next notice.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  viewport()->setCursor(Qt::PointingHandCursor);
  // Location and settings notices rebuild the rows, a time-scale notice only scrolls, and a
  // language notice re-texts.
  fAbonnementen.Verbind(fLoc, MaakCallback<&TTidalTableView::Vernieuw>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TTidalTableView::Vernieuw>(this));
  fAbonnementen.Verbind(fTs, MaakCallback<&TTidalTableView::VolgTijdSchaal>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TTidalTableView::ZetTeksten>(this));
  // The table is filled at construction, so it shows rows before any notice arrives.
  Vernieuw();
}

TTidalTableView::~TTidalTableView() = default;

void TTidalTableView::Vernieuw() {
  const TUISettings* s = UISettings();
  const TGrafiekStijl stijl = s ? TGrafiekStijl::Van(*s) : TGrafiekStijl{};
  fModel->ZetLettertype(stijl.FontSize, !stijl.SuppressBoldFonts);
  // With no location, or one without a name, the previous rows stay. fVullingen counts only real
  // refills, and scrolling never adds to it.
  if (fLoc && !fLoc->LocatieNaam().empty()) {
    ++fVullingen;
    fModel->Vul(*fLoc, s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{}, stijl);
    // The headers are set before PasKolommenAan, because it measures the header texts.
    fModel->ZetKoppen(fLoc->RefNiveauNaam());
  }
  PasKolommenAan();
  // The scroll comes after the refill, so the row is looked up among the new rows.
  VolgTijdSchaal();
}

void TTidalTableView::VolgTijdSchaal() {
  if (!fTs) return;
  const int rij = fModel->Tabel().RijVoor(fTs->MidScale());
  if (rij < 0 || rij >= fModel->rowCount()) return;  // no rows: the view stays where it is
  // Near the end of the table the scroll bar cannot go far enough, so the row may show below the
  // top.
  scrollTo(fModel->index(rij, 0), QAbstractItemView::PositionAtTop);
}

void TTidalTableView::ZetTeksten() {
  // The weekday names in the cells and the header texts change width with the language, so the
  // columns are measured again. The update repaints the empty-table text drawn by paintEvent.
  fModel->TekstenGewijzigd();
  PasKolommenAan();
  viewport()->update();
}

// Gives -1 when no row lies at y 0, for example when the table is empty.
int TTidalTableView::TopRij() const { return rowAt(0); }

int TTidalTableView::PasInBreedte(int maxBreedte) {
  fMaxBreedte = maxBreedte;
  PasKolommenAan();
  // Needed width is both frame edges plus the vertical bar's hinted width plus the four columns.
  // For example, 1+1 frame, a 16 px bar and columns of 96, 54, 96 and 54 give 318.
  int b = frameWidth() * 2 + verticalScrollBar()->sizeHint().width();
  for (int k = 0; k < TTidalStringGrid::kAantalKolommen; ++k) b += columnWidth(k);
  return b;
}

void TTidalTableView::PasKolommenAan() {
  QFont f;
  const TUISettings* s = UISettings();
  // Without a settings object this uses size 12 and bold, the same as the model's initial
  // fFontSize and fVet.
  const int fs = s ? s->FontSize() : 12;
  f.setPixelSize(std::max(6, fs - 1));
  f.setBold(!(s && s->SuppressBoldFonts()));
  const QFontMetrics fm(f);
  const QFontMetrics km(horizontalHeader()->font());
  // Each header needs its text width in the header font plus 8 px of padding.
  auto kop = [&](int kolom) { return km.horizontalAdvance(fModel->headerData(kolom, Qt::Horizontal, Qt::DisplayRole).toString()) + 8; };
  // What the texts need: the widest weekday abbreviation with the widest date and time,
  // a four-digit signed level, the headers.
  int tijd = 0;
  for (int d = 1; d <= 7; ++d)
    tijd = std::max(tijd, fm.horizontalAdvance(Q(KorteDagNaam(d, TaalIndex()) + " 30/12 23:59")));
  // The time column is the widest day-and-time text plus 8 px, but never narrower than either time
  // header.
  tijd = std::max({tijd + 8, kop(colTijdHw), kop(colTijdLw)});
  int niveau = std::max({fm.horizontalAdvance("-999") + 8, kop(colLevelHw)});
  // The table's own widths (96 and 54) where they fit the room given.
  const int rand = frameWidth() * 2 + verticalScrollBar()->sizeHint().width();
  // The widths 96 and 54 are used only when all four columns at those sizes, plus the frame and
  // bar, fit fMaxBreedte. Otherwise each column keeps what its text needs. For example, with a
  // margin of 18, texts of 80 and 40, and a limit of 400, the widths are 96 and 54 (total 318).
  // With a limit of 300 they stay 80 and 40.
  if (rand + 2 * std::max(96, tijd) + 2 * std::max(54, niveau) <= fMaxBreedte) {
    tijd = std::max(96, tijd);
    niveau = std::max(54, niveau);
  }
  setColumnWidth(colTijdHw, tijd);
  setColumnWidth(colLevelHw, niveau);
  setColumnWidth(colTijdLw, tijd);
  setColumnWidth(colLevelLw, niveau);
  // The row height is the text height plus 8 px, so rows follow the font size.
  verticalHeader()->setDefaultSectionSize(fm.height() + 8);
}

void TTidalTableView::mousePressEvent(QMouseEvent* e) {
  // Only a left press records a cell. A press below the last row gives an invalid index, so its
  // release is no click. A model reset between press and release invalidates the persistent index,
  // so that click does nothing.
  fDrukCel = e->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(e->position().toPoint())) : QPersistentModelIndex();
  QTableView::mousePressEvent(e);
}

void TTidalTableView::mouseMoveEvent(QMouseEvent* e) {
  // A drag across cells is no click.
  if (fDrukCel.isValid() && indexAt(e->position().toPoint()) != QModelIndex(fDrukCel)) fDrukCel = QPersistentModelIndex();
  QTableView::mouseMoveEvent(e);
}

void TTidalTableView::mouseReleaseEvent(QMouseEvent* e) {
  const QModelIndex cel = indexAt(e->position().toPoint());
  const bool klik = e->button() == Qt::LeftButton && fDrukCel.isValid() && cel.isValid() && cel == QModelIndex(fDrukCel);
  // The press is cleared before the base handler and SetMidScale run, so nothing started from them
  // sees a stale press.
  fDrukCel = QPersistentModelIndex();
  QTableView::mouseReleaseEvent(e);
  TDateTime t = 0;
  // ExtreemBijCel returning false, for a cell without an extreme, leaves the time window where it
  // is.
  if (klik && fTs && fModel->Tabel().ExtreemBijCel(cel.row(), cel.column(), t)) fTs->SetMidScale(t);
}

void TTidalTableView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  VolgTijdSchaal();  // a new height may let the row of the centre reach the top
}

void TTidalTableView::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  // The no-tides text is drawn only for an empty table with a named location. Without a location,
  // or with an unnamed one, the viewport stays blank.
  if (fModel->rowCount() > 0 || !fLoc || fLoc->LocatieNaam().empty()) return;
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Text));
  p.drawText(viewport()->rect(), Qt::AlignCenter, Q(Teksten().GeenGetijden));
}

}  // namespace kelvaro
