/*
 * Shows a page of collapsible sections for one location, each a TUitklapSectie whose checkable
 * heading shows or hides its body. TformDetails builds every section once in its constructor,
 * inside a scroll area. ZetTeksten sets the captions and then calls VulGegevens, which asks
 * BouwDetails for the content at the current instant and copies its texts, visibility flags,
 * colour and surge rows into the widgets. VulGegevens runs on location and settings notifications,
 * on a language change through ZetTeksten, on every show, and from a single-shot timer that is
 * re-armed each minute while the page is visible and stopped when it is hidden. resizeEvent keeps
 * the scroll area a fixed-width column, centred when there is room.
 */
#include "screens/form_Details.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/svc_tijden.h"
#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Value labels can be selected with the mouse; caption labels are only greyed.
QLabel* Label(QWidget* ouder, bool waarde = false) {
  auto* l = new QLabel(ouder);
  l->setWordWrap(true);
  if (waarde) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  else l->setStyleSheet("color: #505050;");
  return l;
}

// A grid of label / value rows in a section body.
QGridLayout* Rooster(TUitklapSectie* s) {
  // Column 1 takes all extra width, and column 0 keeps at least 130 px for the captions.
  auto* g = new QGridLayout(s->Inhoud());
  g->setContentsMargins(8, 4, 8, 8);
  g->setHorizontalSpacing(10);
  g->setColumnStretch(1, 1);
  g->setColumnMinimumWidth(0, 130);
  return g;
}

// A label / value row: creates both in the section body and places them.
void Rij(QGridLayout* g, int rij, QLabel*& label, QLabel*& waarde) {
  QWidget* ouder = g->parentWidget();
  label = Label(ouder);
  waarde = Label(ouder, true);
  // The value fills its cell: a word-wrapping label given an alignment keeps the height
  // of its first line.
  g->addWidget(label, rij, 0, Qt::AlignTop);
  g->addWidget(waarde, rij, 1);
}

QColor Kleur(TNiveauKleur k) {
  const TUISettings* s = UISettings();
  // Without settings the level is drawn black; otherwise nkActueel and nkVerhoogd each have their
  // own graph colour, and every other kind uses the astronomical one.
  if (!s) return QColor(Qt::black);
  const TAlphaColor c = k == nkActueel ? s->ActualsGraphColor : k == nkVerhoogd ? s->VerhogingGraphColor
                                                                               : s->AstroGraphColor;
  return QColor::fromRgba(c);
}

}  // namespace

// ---- TUitklapSectie -------------------------------------------------------------------

TUitklapSectie::TUitklapSectie(QWidget* parent) : QFrame(parent) {
  // The object name limits the style to this frame; a bare QFrame selector would also give each
  // QLabel inside, itself a QFrame, the border and rounding.
  setObjectName("sectie");
  setStyleSheet("QFrame#sectie { background: white; border: 1px solid #c8d2dc; border-radius: 15px; }");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(8, 6, 8, 6);
  lay->setSpacing(2);
  fKop = new QToolButton(this);
  fKop->setCheckable(true);
  fKop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  fKop->setAutoRaise(true);
  fKop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont f = fKop->font();
  f.setBold(true);
  fKop->setFont(f);
  fKop->setStyleSheet("QToolButton { border: none; text-align: left; color: #1a2f5a; }");
  fInhoud = new QWidget(this);
  lay->addWidget(fKop);
  lay->addWidget(fInhoud);
  // Keeps the arrow and the body in step when the user clicks the heading.
  connect(fKop, &QToolButton::toggled, this, [this](bool uit) {
    fKop->setArrowType(uit ? Qt::DownArrow : Qt::RightArrow);
    fInhoud->setVisible(uit);
  });
  ZetUitgeklapt(true);
}

void TUitklapSectie::ZetKop(const QString& tekst) { fKop->setText(tekst); }
QString TUitklapSectie::Kop() const { return fKop->text(); }
bool TUitklapSectie::Uitgeklapt() const { return fKop->isChecked(); }

// Arrow and body are also set directly, because setChecked emits toggled only when the state
// actually changes.
void TUitklapSectie::ZetUitgeklapt(bool uit) {
  fKop->setChecked(uit);
  fKop->setArrowType(uit ? Qt::DownArrow : Qt::RightArrow);
  fInhoud->setVisible(uit);
}

// ---- TformDetails ---------------------------------------------------------------------

TformDetails::TformDetails(QWidget* parent, TLocatieInfo* loc)
    : QWidget(parent), fLoc(loc ? loc : HuidigeLocatie()) {
  // Fills the page with the palette's window colour, which shows around the transparent scroll
  // area and column.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF4));
  setPalette(pal);

  fScroll = new QScrollArea(this);
  fScroll->setFrameShape(QFrame::NoFrame);
  // widgetResizable makes the column follow the viewport width; with no horizontal scroll bar,
  // word-wrapped labels wrap instead of scrolling sideways.
  fScroll->setWidgetResizable(true);
  fScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fScroll->setStyleSheet("QScrollArea { background: transparent; }");
  // Created without a parent; setWidget hands it to the scroll area, which then owns it.
  fKolom = new QWidget;
  fKolom->setObjectName("kolom");
  fKolom->setStyleSheet("QWidget#kolom { background: transparent; }");
  auto* kolom = new QVBoxLayout(fKolom);
  kolom->setContentsMargins(8, 8, 8, 8);
  kolom->setSpacing(8);
  fScroll->setWidget(fKolom);
  fScroll->viewport()->setAutoFillBackground(false);

  // Sections appear top to bottom in the order they are created below.
  auto sectie = [&]() {
    auto* s = new TUitklapSectie(fKolom);
    kolom->addWidget(s);
    return s;
  };

  fExpWaarschuwing = sectie();
  {
    auto* g = Rooster(fExpWaarschuwing);
    fMemWaarschuwing = Label(fExpWaarschuwing->Inhoud(), true);
    fMemWaarschuwing->setStyleSheet("color: #a00000;");
    // The warning spans both columns and has no caption of its own.
    g->addWidget(fMemWaarschuwing, 0, 0, 1, 2);
  }

  fExpLocatie = sectie();
  {
    auto* g = Rooster(fExpLocatie);
    fSoortLocatie = Label(fExpLocatie->Inhoud(), true);
    QFont f = fSoortLocatie->font();
    f.setBold(true);
    fSoortLocatie->setFont(f);
    g->addWidget(fSoortLocatie, 0, 0, 1, 2);
    // These are rows 1 and 2; row 0 is the bold kind of location across both columns, and row 3 is
    // the description.
    Rij(g, 1, fLblPositie, fPositie);
    Rij(g, 2, fLblRefNivo, fRefNivo);
    fMemOmschrijving = Label(fExpLocatie->Inhoud(), true);
    g->addWidget(fMemOmschrijving, 3, 0, 1, 2);
  }

  fExpActueel = sectie();
  {
    auto* g = Rooster(fExpActueel);
    Rij(g, 0, fLblStandGetij, fStandGetij);
    Rij(g, 1, fLblNivo, fNivo);
    Rij(g, 2, fLblActueel, fActueel);
    QFont f = fNivo->font();
    f.setBold(true);
    fNivo->setFont(f);
    fActueel->setFont(f);
  }

  fExpDiepte = sectie();
  {
    auto* g = Rooster(fExpDiepte);
    Rij(g, 0, fLblGelodeDiepte, fGelodeDiepte);
    Rij(g, 1, fLblDatum, fDatum);
    Rij(g, 2, fLblBron, fBron);
  }

  fExpBrug = sectie();
  {
    auto* g = Rooster(fExpBrug);
    Rij(g, 0, fLblBrughoogte, fBrughoogte);
  }

  fExpAfleiding = sectie();
  {
    auto* g = Rooster(fExpAfleiding);
    Rij(g, 0, fLblAfleidingLoc, fAfleidingLoc);
    Rij(g, 1, fLblAfleiding, fAfleidingHW);
    fAfleidingLW = Label(fExpAfleiding->Inhoud(), true);
    // The LW line sits under the HW value in column 1 and shares the caption of the row above.
    g->addWidget(fAfleidingLW, 2, 1);
  }

  fExpVerhoging = sectie();
  {
    auto* lay = new QHBoxLayout(fExpVerhoging->Inhoud());
    lay->setContentsMargins(0, 4, 0, 8);
    // Starts with no rows; VulGegevens fills it and fixes its size to the content, so it needs no
    // scroll bars.
    fGridOpzet = new QTableWidget(0, 3, fExpVerhoging->Inhoud());
    fGridOpzet->verticalHeader()->hide();
    fGridOpzet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGridOpzet->setSelectionMode(QAbstractItemView::NoSelection);
    fGridOpzet->setFocusPolicy(Qt::NoFocus);
    fGridOpzet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fGridOpzet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fGridOpzet->setShowGrid(false);
    fGridOpzet->setAlternatingRowColors(true);
    fGridOpzet->setFrameShape(QFrame::NoFrame);
    // Centred in the section: x = max(0, section width - grid width) / 2.
    lay->addStretch(1);
    lay->addWidget(fGridOpzet);
    lay->addStretch(1);
  }
  // The closing stretch keeps the sections at the top when they are shorter than the view.
  kolom->addStretch(1);

  // Location and settings changes refill the contents; a language change goes through ZetTeksten,
  // which refills too.
  fAbonnementen.Verbind(fLoc, MaakCallback<&TformDetails::VulGegevens>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TformDetails::VulGegevens>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformDetails::ZetTeksten>(this));
  // Single shot: each timeout arms the next one, so the wait to the minute boundary is worked out
  // again every time.
  fMinuut.setSingleShot(true);
  connect(&fMinuut, &QTimer::timeout, this, &TformDetails::MinuutVerstreken);
  // Sets the captions and fills the contents once, before any notification arrives.
  ZetTeksten();
}

void TformDetails::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Refilled on show, since the timer does not run while the page is hidden and the contents may
  // be out of date.
  VulGegevens();
  ZetMinuutTimer();
}

void TformDetails::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  fMinuut.stop();
}

// Armed for just after the next whole minute of the clock.
void TformDetails::ZetMinuutTimer() {
  // NuUtc is in days, so this gives milliseconds: at 12:34:45.200 inMinuut is 45200 and the wait
  // is 14800 + 50 = 14850 ms, firing at 12:35:00.050, just past the boundary; the clamp keeps the
  // wait within 0..60000 before the 50 ms are added.
  const double nuMs = NuUtc() * 86400000.0;
  const double inMinuut = std::fmod(nuMs, 60000.0);
  const int wacht = static_cast<int>(std::clamp(60000.0 - inMinuut, 0.0, 60000.0)) + 50;
  fMinuut.start(wacht);
}

void TformDetails::MinuutVerstreken() {
  // Public, so it can be called while the page is hidden; it then neither refills nor re-arms, and
  // showEvent starts the cycle again.
  if (!isVisible()) return;
  VulGegevens();
  ZetMinuutTimer();
}

TformDetails::~TformDetails() = default;

void TformDetails::ZetTeksten() {
  const TTeksten& tk = Teksten();
  fExpActueel->ZetKop(Q(tk.ActueleGegevens));
  fLblStandGetij->setText(Q(tk.StandVanHetGetij));
  fLblNivo->setText(Q(tk.HuidigeWaterstand));
  fExpAfleiding->ZetKop(Q(tk.Afleidingsdetails));
  fLblAfleiding->setText(Q(tk.Afleiding));
  fLblAfleidingLoc->setText(Q(tk.AfgeleidVanLabel));
  fExpBrug->ZetKop(Q(tk.BrugInformatie));
  fLblBrughoogte->setText(Q(tk.BrughoogteLabel));
  fExpDiepte->ZetKop(Q(tk.DiepteInformatie));
  fLblGelodeDiepte->setText(Q(tk.GelodeDiepte));
  fLblBron->setText(Q(tk.Bron));
  fLblDatum->setText(Q(tk.DatumVanLoden));
  fExpLocatie->ZetKop(Q(tk.LocatieInformatie));
  fLblPositie->setText(Q(tk.Positie));
  fLblRefNivo->setText(Q(tk.Referentieniveau));
  fExpVerhoging->ZetKop(Q(tk.VerhogingVerlaging));
  fExpWaarschuwing->ZetKop(Q(tk.Waarschuwing));
  // The middle column's heading joins the HW and LW texts with a slash.
  fGridOpzet->setHorizontalHeaderLabels({Q(tk.Tijdstip), Q(tk.HW) + "/" + Q(tk.LW), Q(tk.Afwijking)});
  // The values hold language texts too (kind of location, the time to HW ...).
  VulGegevens();
}

void TformDetails::VulGegevens() {
  // With no location, from neither the argument nor HuidigeLocatie() at construction, the page
  // keeps what it had.
  if (!fLoc) return;
  // Kept in fInhoud so that Inhoud() returns what the widgets show.
  fInhoud = BouwDetails(*fLoc, NuUtc());
  const TDetailsInhoud& d = fInhoud;

  fExpWaarschuwing->setVisible(d.WaarschuwingZichtbaar);
  fMemWaarschuwing->setText(Q(d.Waarschuwing));

  fSoortLocatie->setText(Q(d.SoortLocatie));
  fPositie->setText(Q(d.Positie));
  fRefNivo->setText(Q(d.RefNiveau));
  fMemOmschrijving->setVisible(d.ToelichtingZichtbaar);
  fMemOmschrijving->setText(Q(d.Toelichting));

  fAfleidingLoc->setText(Q(d.AfleidingLoc));
  fAfleidingHW->setText(Q(d.AfleidingHW));
  fAfleidingLW->setText(Q(d.AfleidingLW));

  fStandGetij->setText(Q(d.StandGetij));
  fNivo->setText(Q(d.Niveau));
  // One colour, chosen by the level kind, serves both the current level and the actual value.
  const QString kleur = QString("color: %1;").arg(Kleur(d.Kleur).name());
  fNivo->setStyleSheet(kleur);
  fActueel->setStyleSheet(kleur);
  fLblActueel->setText(Q(d.ActueelLabel));
  fActueel->setText(Q(d.ActueelWaarde));
  // The actual-value row is hidden whenever BouwDetails gives it no caption.
  fLblActueel->setVisible(!d.ActueelLabel.empty());
  fActueel->setVisible(!d.ActueelLabel.empty());

  fGelodeDiepte->setText(Q(d.GelodeDiepte));
  fDatum->setText(Q(d.DatumLoding));
  fBron->setText(Q(d.Bron));
  fBrughoogte->setText(Q(d.Brughoogte));

  fExpDiepte->setVisible(d.DiepteZichtbaar);
  fExpBrug->setVisible(d.BrugZichtbaar);
  fExpAfleiding->setVisible(d.AfleidingZichtbaar);

  fExpVerhoging->setVisible(d.OpzetZichtbaar);
  // Old rows are removed on every fill, even while the section is hidden, so the table never keeps
  // rows from an earlier fill.
  fGridOpzet->clearContents();
  fGridOpzet->setRowCount(0);
  if (d.OpzetZichtbaar) {
    QFont f = font();
    // The table takes the settings' font size when it is positive, else the widget's own font.
    if (const TUISettings* s = UISettings(); s && s->FontSize() > 0) f.setPointSize(s->FontSize());
    fGridOpzet->setFont(f);
    fGridOpzet->setRowCount(static_cast<int>(d.Opzet.size()));
    for (int i = 0; i < static_cast<int>(d.Opzet.size()); ++i) {
      const TOpzetRij& r = d.Opzet[i];
      fGridOpzet->setItem(i, 0, new QTableWidgetItem(Q(r.Tijd)));
      auto* hwlw = new QTableWidgetItem(Q(r.HwLw));
      hwlw->setTextAlignment(Qt::AlignCenter);
      fGridOpzet->setItem(i, 1, hwlw);
      auto* afw = new QTableWidgetItem(Q(r.Afwijking));
      afw->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      fGridOpzet->setItem(i, 2, afw);
    }
    fGridOpzet->resizeColumnsToContents();
    fGridOpzet->resizeRowsToContents();
    int breedte = 0;
    // Each column gets 6 px beyond its content, and the total becomes the fixed width: contents of
    // 80, 40 and 60 px give columns of 86, 46 and 66 and a width of 198.
    for (int c = 0; c < 3; ++c) breedte += fGridOpzet->columnWidth(c) + 6;
    for (int c = 0; c < 3; ++c) fGridOpzet->setColumnWidth(c, fGridOpzet->columnWidth(c) + 6);
    // The height is the header plus every row plus 2 px, so all rows show without scrolling and
    // the stretches around the fixed-size table centre it.
    int hoogte = fGridOpzet->horizontalHeader()->height();
    for (int r = 0; r < fGridOpzet->rowCount(); ++r) hoogte += fGridOpzet->rowHeight(r);
    fGridOpzet->setFixedSize(breedte, hoogte + 2);
  }

  // Every fill resets the folding: the warning folded, the next four open, and derivation and
  // surge as BouwDetails decides; a fold made by the user lasts only until the next fill, at most
  // a minute while the page is shown.
  fExpWaarschuwing->ZetUitgeklapt(false);
  fExpLocatie->ZetUitgeklapt(true);
  fExpActueel->ZetUitgeklapt(true);
  fExpDiepte->ZetUitgeklapt(true);
  fExpBrug->ZetUitgeklapt(true);
  fExpAfleiding->ZetUitgeklapt(d.AfleidingUitgeklapt);
  fExpVerhoging->ZetUitgeklapt(d.OpzetUitgeklapt);
}

void TformDetails::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  pnlDetailsResized();
}

// Narrower than the column: the scroll box fills the panel; else it is centred.
void TformDetails::pnlDetailsResized() {
  // The column is kKolomBreedte plus an 8 px margin on each side plus the vertical scroll bar's
  // width: with a 15 px bar, 360 + 16 + 15 = 391, and a 500 px page puts it at x = 54.
  const int kolom = kKolomBreedte + 2 * 8 + fScroll->verticalScrollBar()->sizeHint().width();
  // fScroll is in no layout, so its geometry is set here on each resize.
  if (width() < kolom) fScroll->setGeometry(0, 0, width(), height());
  else fScroll->setGeometry((width() - kolom) / 2, 0, kolom, height());
}

}  // namespace kelvaro
