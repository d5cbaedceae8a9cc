/*
 * Shows a depth graph for the current location, with an edit panel for the user's own sounding of
 * a shallow, kept in a TMyDepths store. The constructor gives the graph EigenDiepte as its depth
 * source and subscribes UpdateControls to the location, time scale, settings and language.
 * UpdateControls reloads the stored sounding through Herlees and writes it into the controls with
 * their signals blocked. User edits go the other way: the switch, depth and date handlers write to
 * TMyDepths, and the switch and depth handlers then call Refresh on the location. Depths are
 * stored less the location's VerschilMetNap, and they are shown with it added and snapped to 5 cm
 * steps.
 */
#include "screens/form_DepthInfo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "core/svc_GlobalData.h"
#include "core/svc_browser.h"
#include "core/svc_utilities.h"
#include "graphs/obj_DepthGraph.h"
#include "model/obj_LocatieInfo.h"
#include "model/obj_MyDepths.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "screens/svc_Indeling.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr int kStap = 5;           // the sounding field's step (cm)
constexpr int kMinDiepte = -500;   // and its range
constexpr int kMaxDiepte = 500;
constexpr int kItemHoogte = 32;
constexpr int kPaneelHoogte = 100;  // edit panel below the graph
constexpr int kLijstBreedte = 346;
constexpr int kInspring = 20;  // the last two rows

// TDateTime counts days from this date, with fractions for the time of day; NaarQDate drops the
// fraction with floor, and VanQDate gives a whole number of days.
const QDate kNulDatum(1899, 12, 30);

QDate NaarQDate(TDateTime t) { return kNulDatum.addDays(static_cast<qint64>(std::floor(t))); }
TDateTime VanQDate(const QDate& d) { return static_cast<TDateTime>(kNulDatum.daysTo(d)); }

// Narrows a 64-bit sum to int32 and clamps it so it never reaches kNietOpgegeven or above and
// never equals INT32_MIN, so an overflowing sum cannot read as the marker.
int32_t Som32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN + 1, kNietOpgegeven - 1));
}

// To the nearest multiple of the step, within the field's range.
int OpStap(int64_t v) {
  // Rounds half away from zero: 12 gives 2.4 and so 10, 13 gives 2.6 and so 15, -7 gives -1.4 and
  // so -5; 700 ends at the range end 500.
  const double r = std::round(static_cast<double>(v) / kStap) * kStap;
  return static_cast<int>(std::clamp<double>(r, kMinDiepte, kMaxDiepte));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The text with its "%s" filled in.
std::string MetWaarde(std::string tekst, const std::string& waarde) {
  // Only the first "%s" is replaced; a text without one comes back unchanged.
  if (const auto p = tekst.find("%s"); p != std::string::npos) tekst.replace(p, 2, waarde);
  return tekst;
}

}  // namespace

TFormDepthInfo::TFormDepthInfo(QWidget* parent) : QWidget(parent), fMyDepths(std::make_unique<TMyDepths>()) {
  // Ownership of the graph moves to the widget below, so the raw pointer is taken before the move.
  auto graph = std::make_unique<TDepthGraph>();
  fGraph = graph.get();
  // The graph asks this screen for its depth each time it needs one, so it sees the own sounding
  // without being told.
  fGraph->SetDiepteBron([this] { return EigenDiepte(); });
  rectTidalGraph = new TGraphWidget(this, nullptr, nullptr, std::move(graph));
  rectTidalGraph->setMinimumSize(100, 100);

  pnlEdit = new QWidget(this);
  auto* lijst = new QWidget(pnlEdit);
  lijst->setObjectName("lbxMyDepth");
  auto* rijen = new QVBoxLayout(lijst);
  rijen->setContentsMargins(0, 2, 0, 2);
  rijen->setSpacing(0);
  QFont f = font();
  f.setPointSize(13);
  // One item: a caption (indented) and its control at the right, each row on its own.
  auto maakRij = [&](int inspring, QWidget* control) {
    auto* rij = new QHBoxLayout();
    rij->setContentsMargins(inspring, 0, 0, 0);
    auto* l = new QLabel(lijst);
    l->setFont(f);
    l->setMinimumHeight(kItemHoogte);
    rij->addWidget(l, 1);
    rij->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    rijen->addLayout(rij);
    return l;
  };
  swUseMyDepth = new QCheckBox(lijst);
  swUseMyDepth->setObjectName("swUseMyDepth");
  edtMyDepth = new QSpinBox(lijst);
  edtMyDepth->setObjectName("edtMyDepth");
  edtMyDepth->setRange(kMinDiepte, kMaxDiepte);
  edtMyDepth->setSingleStep(kStap);
  edtMyDepth->setFont(f);
  edtMyDepth->setFixedWidth(100);
  edtMyDepth->setAlignment(Qt::AlignCenter);
  edtMyDepth->setKeyboardTracking(false);  // a typed "-" is no value yet
  dateMyDepth = new QDateEdit(lijst);
  dateMyDepth->setObjectName("dateMyDepth");
  dateMyDepth->setCalendarPopup(true);
  dateMyDepth->setAlignment(Qt::AlignCenter);
  dateMyDepth->setFont(f);
  dateMyDepth->setFixedWidth(150);
  lblUseMyDepth = maakRij(0, swUseMyDepth);
  lblMyDepth = maakRij(kInspring, edtMyDepth);
  lblMyDepthDate = maakRij(kInspring, dateMyDepth);
  // Rich text lets the report address show as a link; a click only reaches MeldAdresGeklikt, which
  // opens the full address from InfoWaarden and ignores the href.
  lblMyDepthDate->setTextFormat(Qt::RichText);
  lblMyDepthDate->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(lblMyDepthDate, &QLabel::linkActivated, this, [this] { MeldAdresGeklikt(); });
  auto* paneel = new QVBoxLayout(pnlEdit);
  paneel->setContentsMargins(4, 0, 4, 0);
  paneel->addStretch(1);
  paneel->addWidget(lijst, 0, Qt::AlignHCenter);
  lijst->setFixedWidth(kLijstBreedte);

  connect(swUseMyDepth, &QCheckBox::toggled, this, [this](bool aan) { SchakelaarGewijzigd(aan); });
  connect(edtMyDepth, &QSpinBox::valueChanged, this, [this](int v) { DiepteGewijzigd(v); });
  connect(dateMyDepth, &QDateEdit::dateChanged, this, [this] { DatumGewijzigd(); });

  fHoofd = new QBoxLayout(QBoxLayout::TopToBottom, this);
  fHoofd->setContentsMargins(4, 0, 4, 0);
  fHoofd->setSpacing(0);
  fHoofd->addWidget(rectTidalGraph, 1);
  fHoofd->addWidget(pnlEdit, 0);

  fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TFormDepthInfo::UpdateControls>(this));
  fAbonnementen.Verbind(TijdSchaal(), MaakCallback<&TFormDepthInfo::UpdateControls>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TFormDepthInfo::UpdateControls>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TFormDepthInfo::UpdateControls>(this));
  // Fills the controls once for the location that is current at construction, then applies layout
  // kind 0.
  UpdateControls();
  ZetIndeling(0);
}

TFormDepthInfo::~TFormDepthInfo() = default;

void TFormDepthInfo::ZetIndeling(int indeling) {
  fIndeling = indeling;
  // PasIndelingToe places the edit panel in fHoofd, with kPaneelHoogte as its height below the
  // graph.
  PasIndelingToe(*fHoofd, *pnlEdit, indeling, kPaneelHoogte);
}

bool TFormDepthInfo::IsOndiepte() const {
  const TLocatieInfo* loc = HuidigeLocatie();
  return loc && loc->LocatieType() == otOndiepte;
}

int32_t TFormDepthInfo::EigenDiepte() const {
  const TLocatieInfo* loc = HuidigeLocatie();
  // The stored values belong to fEigenID; if the location changed since Herlees ran, the ID check
  // makes the graph fall back to kNietBekend instead of using another shallow's sounding.
  if (!loc || !IsOndiepte() || !fEigenActief || fEigenID != loc->LocatieID()) return kNietBekend;
  // The stored value is against NAP less the offset, so the offset is added back: stored -230 with
  // VerschilMetNap 30 gives -200.
  return Som32(int64_t{fEigenLoding} + loc->VerschilMetNap());
}

void TFormDepthInfo::Herlees() {
  // Reset first, so any early return leaves no active own sounding.
  fEigenActief = false;
  fEigenID.clear();
  const TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || !IsOndiepte()) return;
  fEigenID = loc->LocatieID();
  // MyDepthActive and DepthSounding take no ID; they are read only after Available(fEigenID)
  // returned true, and fEigenLoding keeps its old value when it did not.
  if (fMyDepths->Available(fEigenID)) {
    fEigenActief = fMyDepths->MyDepthActive();
    fEigenLoding = fMyDepths->DepthSounding();
  }
}

void TFormDepthInfo::UpdateControls() {
  if (!IsOndiepte()) return;  // the controls stay as they are
  TLocatieInfo& loc = *HuidigeLocatie();
  Herlees();
  const TTeksten& tk = Teksten();
  // SchakelaarGewijzigd sets this flag around loc.Refresh(); while it is set, the switch keeps the
  // state the user just clicked instead of being reset from fEigenActief.
  if (!swswUseMyDepthBusy) {
    // Blocked so that setting the switch from stored data does not run SchakelaarGewijzigd and
    // write it back.
    const QSignalBlocker stil(swUseMyDepth);
    swUseMyDepth->setChecked(fEigenActief);
  }
  // Read from the switch rather than fEigenActief, since the two can differ while the flag above
  // is set.
  const bool aan = swUseMyDepth->isChecked();
  if (aan) {
    {
      const QSignalBlocker stil(dateMyDepth);
      dateMyDepth->setDate(NaarQDate(fMyDepths->DepthDate()));
    }
    {
      const QSignalBlocker stil(edtMyDepth);
      // Stored sounding plus the offset, snapped to the field's step and range, so the field shows
      // the depth the graph uses up to rounding.
      edtMyDepth->setValue(OpStap(int64_t{fEigenLoding} + loc.VerschilMetNap()));
    }
    lblUseMyDepth->setText(Q(tk.AfwijkendeDiepteIngesteld));
    // The column caption gets the reference level's name in place of its "%s".
    lblMyDepth->setText(Q(MetWaarde(tk.DiepteKolom, loc.RefNiveauNaam())));
    lblMyDepth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMyDepthDate->setText(Q(tk.Datum));
    lblMyDepthDate->setToolTip(QString());
    lblMyDepthDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  } else {
    lblUseMyDepth->setText(Q(tk.InstellenAfwijkendeDiepte));
    lblMyDepth->setText(Q(tk.MeldAfwijkendeDiepte));
    lblMyDepth->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const std::string url = InfoWaarden().MeldDiepteUrl;
    // Everything up to and including the first "//" is dropped from the shown address; an address
    // without "//" is shown whole.
    const auto na = url.find("//");
    // A long address is shortened in its middle to the row's width (never cut at the edge);
    // the whole address is the tooltip and the link.
    const QString adres = Q(na == std::string::npos ? url : url.substr(na + 2));
    // 346 - 20 - 8 = 318 px: the list width less the row's indent and 8 px more.
    const int ruimte = kLijstBreedte - kInspring - 8;
    // Escaped after eliding, so the width is measured on the plain text and characters such as &
    // show literally in the rich-text label.
    const QString zichtbaar = lblMyDepthDate->fontMetrics().elidedText(adres, Qt::ElideMiddle, ruimte).toHtmlEscaped();
    // The href is a fixed token; an empty address leaves the label blank.
    lblMyDepthDate->setText(url.empty() ? QString() : "<a href=\"meld\">" + zichtbaar + "</a>");
    lblMyDepthDate->setToolTip(adres);
    lblMyDepthDate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  edtMyDepth->setVisible(aan);
  dateMyDepth->setVisible(aan);
}

void TFormDepthInfo::SchakelaarGewijzigd(bool aan) {
  if (!IsOndiepte()) return;
  TLocatieInfo& loc = *HuidigeLocatie();
  const std::string id = loc.LocatieID();
  const int32_t verschil = loc.VerschilMetNap();
  const int32_t officieel = loc.DiepteLoding();
  // Switched on: an existing record keeps its depth and date, and a new one gets today's date and
  // the published depth.
  if (aan) {
    int64_t diepte;
    TDateTime datum;
    if (fMyDepths->Available(id)) {
      diepte = int64_t{fMyDepths->DepthSounding()} + verschil;
      datum = fMyDepths->DepthDate();
    } else {
      // Local now, floored to a whole day, so the stored date has no time part.
      datum = std::floor(UtcNaarLokaal(NuUtc()));
      // Without a published sounding the field's own value is the start, never the
      // placeholder.
      diepte = officieel != kNietOpgegeven ? int64_t{officieel} : int64_t{edtMyDepth->value()};
    }
    // Snapped to the field's step and range, then stored less the offset: published 253 with
    // offset 30 gives 255, stored as 225.
    const int d = OpStap(diepte);
    fMyDepths->SetDepth(id, Som32(int64_t{d} - verschil), datum);
    fMyDepths->SetMyDepthActive(true);
  } else if (fMyDepths->Available(id)) {
    if (officieel != kNietOpgegeven && int64_t{fMyDepths->DepthSounding()} + verschil == officieel)
      fMyDepths->Remove(id);
    else
      fMyDepths->SetMyDepthActive(false);
  }
  // Set around Refresh so that UpdateControls, if it runs during Refresh, does not reset the
  // switch the user just clicked.
  swswUseMyDepthBusy = true;
  loc.Refresh();  // the graph and the controls follow
  swswUseMyDepthBusy = false;
}

void TFormDepthInfo::DiepteGewijzigd(int waarde) {
  if (!IsOndiepte() || !swUseMyDepth->isChecked()) return;
  TLocatieInfo& loc = *HuidigeLocatie();
  // A typed value off the step is snapped and written back with signals blocked, so this handler
  // does not run again: 12 becomes 10.
  const int d = OpStap(waarde);
  if (d != waarde) {
    const QSignalBlocker stil(edtMyDepth);
    edtMyDepth->setValue(d);
  }
  // A changed depth counts as a sounding of today, so the date field is reset to today before
  // storing.
  const TDateTime vandaag = std::floor(UtcNaarLokaal(NuUtc()));
  {
    const QSignalBlocker stil(dateMyDepth);
    dateMyDepth->setDate(NaarQDate(vandaag));
  }
  // Stored less the offset, as Herlees and EigenDiepte expect; Refresh then lets the graph and the
  // controls follow.
  fMyDepths->SetDepth(loc.LocatieID(), Som32(int64_t{d} - loc.VerschilMetNap()), vandaag);
  loc.Refresh();
}

void TFormDepthInfo::DatumGewijzigd() {
  if (!IsOndiepte() || !swUseMyDepth->isChecked()) return;
  TLocatieInfo& loc = *HuidigeLocatie();
  // Only the date changes here: the field's value is snapped again and stored with the picked
  // date, without a Refresh.
  fMyDepths->SetDepth(loc.LocatieID(), Som32(int64_t{OpStap(edtMyDepth->value())} - loc.VerschilMetNap()),
                      VanQDate(dateMyDepth->date()));
}

void TFormDepthInfo::MeldAdresGeklikt() {
  // The link is only shown while the switch is off, and this check keeps a click from opening it
  // at any other time.
  if (swUseMyDepth->isChecked()) return;
  const std::string url = InfoWaarden().MeldDiepteUrl;
  // Opens the full address from InfoWaarden, not the shortened label text; nothing happens when
  // the address is empty.
  if (!url.empty()) OpenUrl(url);
}

}  // namespace kelvaro
