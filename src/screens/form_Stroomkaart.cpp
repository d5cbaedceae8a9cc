/*
 * Shows the chart of the chosen area for the time scale's instant in a zoomable, draggable viewer,
 * with an area list, a caption, a callout and room for the date strip. The viewer sends pointer,
 * wheel and pinch events to the screen. The screen works out a new scale and scroll position and
 * hands them back through Zet. Language, time and settings subscriptions, a new area choice and
 * fetch results all end in ToonStroomkaart. It either starts a fetch and shows the callout, or
 * loads the image through a small cache and reapplies the stored zoom. After Sluit, neither
 * ToonStroomkaart nor the fetch callbacks do anything.
 */
#include "screens/form_Stroomkaart.h"

#include <QComboBox>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "core/svc_meldingen.h"
#include "core/svc_tijden.h"
#include "graphs/obj_TimeScale.h"
#include "screens/form_DatePicker.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Eindig(double v) { return std::isfinite(v); }

// Decoded size from width, height and bits per pixel. A 1000 x 1400 chart at depth 32 gives
// 5,600,000 bytes; a null pixmap gives 0.
int64_t Bytes(const QPixmap& p) { return int64_t{p.width()} * p.height() * std::max(1, p.depth()) / 8; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The viewer

TKaartViewer::TKaartViewer(TformStroomkaart& scherm, QWidget* parent) : QWidget(parent), fScherm(scherm) {
  // paintEvent fills the whole rectangle itself, so Qt does not need to erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button also reach Sleep, so LastMousePos is current when a drag begins.
  setMouseTracking(true);
  // Pinches arrive as QEvent::Gesture and are handled in event().
  grabGesture(Qt::PinchGesture);
  setCursor(Qt::OpenHandCursor);
}

void TKaartViewer::ZetBeeld(const QPixmap& beeld) {
  fBeeld = beeld;
  // A new image may be smaller than the old one, so the old scroll position is clamped again.
  fScroll = BegrensScroll(fScroll, fSchaal);
  update();
}

// Non-finite coordinates become 0, then each is clamped to 0..(scaled size minus view size). A
// chart 1000 wide at 0.5 in a 400-wide view allows 0..100; a chart smaller than the view allows
// only 0.
QPointF TKaartViewer::BegrensScroll(QPointF scroll, double schaal) const {
  if (!Eindig(scroll.x())) scroll.setX(0);
  if (!Eindig(scroll.y())) scroll.setY(0);
  const double maxX = std::max(0.0, fBeeld.width() * schaal - width());
  const double maxY = std::max(0.0, fBeeld.height() * schaal - height());
  return {std::clamp(scroll.x(), 0.0, maxX), std::clamp(scroll.y(), 0.0, maxY)};
}

void TKaartViewer::Zet(double schaal, QPointF scroll) {
  // Zero, negative, NaN (which fails "> 0") and infinite scales leave the viewer unchanged.
  if (!(schaal > 0) || !Eindig(schaal)) return;
  const QPointF nieuw = BegrensScroll(scroll, schaal);
  // Skips the repaint when neither value changes.
  if (schaal == fSchaal && nieuw == fScroll) return;
  fSchaal = schaal;
  fScroll = nieuw;
  update();
}

void TKaartViewer::paintEvent(QPaintEvent*) {
  ++fPaints;
  QPainter p(this);
  p.fillRect(rect(), QColor(0xF4, 0xF4, 0xF4));
  if (fBeeld.isNull()) return;
  const double w = fBeeld.width() * fSchaal, h = fBeeld.height() * fSchaal;
  // A chart smaller than the view stands in its middle.
  const double x0 = std::max(0.0, (width() - w) / 2) - fScroll.x();
  const double y0 = std::max(0.0, (height() - h) / 2) - fScroll.y();
  // Only the visible part of the chart is scaled.
  const QRectF doel = QRectF(x0, y0, w, h).intersected(QRectF(rect()));
  if (doel.isEmpty()) return;
  // Maps the visible target back to image pixels by undoing the offset and the scale. At scale 0.5
  // with x0 = -100, target left 0 is source left 200.
  const QRectF bron((doel.left() - x0) / fSchaal, (doel.top() - y0) / fSchaal, doel.width() / fSchaal,
                    doel.height() / fSchaal);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(doel, fBeeld, bron);
}

void TKaartViewer::resizeEvent(QResizeEvent*) {
  fScroll = BegrensScroll(fScroll, fSchaal);
  // The screen recomputes ScaleMin, reapplies the zoom and moves the callout for the new size.
  fScherm.pnlMainResized();
}

// A press only records the start position.
void TKaartViewer::mousePressEvent(QMouseEvent* e) { fScherm.Sleep(e->position(), false); }

void TKaartViewer::mouseMoveEvent(QMouseEvent* e) {
  // Only a move with the left button held drags; other moves just update the last position.
  fScherm.Sleep(e->position(), (e->buttons() & Qt::LeftButton) != 0);
}

void TKaartViewer::mouseReleaseEvent(QMouseEvent*) { fScherm.SleepKlaar(); }

void TKaartViewer::wheelEvent(QWheelEvent* e) {
  // Vertical angle delta, 120 per notch; accepting it keeps the parent widget from receiving it.
  fScherm.Wiel(e->angleDelta().y());
  e->accept();
}

bool TKaartViewer::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // gesture() gives null when the event holds no pinch.
    if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
      // The total scale factor stands for the finger distance.
      fScherm.Pinch(pinch->state() == Qt::GestureStarted, static_cast<float>(pinch->totalScaleFactor() * 100));
      g->accept(pinch);
      return true;
    }
  }
  return QWidget::event(e);
}

// ---------------------------------------------------------------------------------------
// The screen

TformStroomkaart::TformStroomkaart(QWidget* parent, TTimeScale* ts)
    : QWidget(parent), fTs(ts ? ts : TijdSchaal()), fStroomkaarten(std::make_unique<TStroomkaarten>()) {
  // No outer margins, so pnlMain fills the screen.
  auto* buiten = new QVBoxLayout(this);
  buiten->setContentsMargins(0, 0, 0, 0);
  pnlMain = new QWidget(this);
  buiten->addWidget(pnlMain);
  auto* hoofd = new QVBoxLayout(pnlMain);
  hoofd->setContentsMargins(4, 4, 4, 4);
  hoofd->setSpacing(4);

  auto* pnlStroomGebied = new QWidget(pnlMain);
  auto* gebied = new QHBoxLayout(pnlStroomGebied);
  gebied->setContentsMargins(0, 0, 0, 0);
  fLblGebied = new QLabel(pnlStroomGebied);
  fCbGebied = new QComboBox(pnlStroomGebied);
  // The list is at least 16 characters wide and widens to its longest area name.
  fCbGebied->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  fCbGebied->setMinimumContentsLength(16);
  gebied->addWidget(fLblGebied);
  gebied->addWidget(fCbGebied);
  gebied->addStretch(1);
  hoofd->addWidget(pnlStroomGebied);

  // Stretch factor 1 gives the viewer all the height the other rows leave.
  fViewer = new TKaartViewer(*this, pnlMain);
  fViewer->setMinimumSize(120, 120);
  hoofd->addWidget(fViewer, 1);

  // The buttons are children of the viewer, so they float over the chart at fixed positions rather
  // than sitting in a layout.
  auto maakKnop = [this](const char* tekst) {
    auto* k = new QToolButton(fViewer);
    k->setText(tekst);
    k->setFixedSize(30, 30);
    QFont f = k->font();
    f.setPixelSize(18);
    f.setBold(true);
    k->setFont(f);
    k->setStyleSheet("QToolButton{background:rgba(255,255,255,210);border:1px solid #888;border-radius:4px}");
    return k;
  };
  fZoomIn = maakKnop("+");
  fZoomOut = maakKnop("\u2212");
  fZoomIn->move(20, 20);
  // One pixel below the 30-pixel plus button.
  fZoomOut->move(20, 20 + 31);
  connect(fZoomIn, &QToolButton::clicked, this, [this] { btnPlusClick(); });
  connect(fZoomOut, &QToolButton::clicked, this, [this] { btnMinusClick(); });

  // The callout is also a child of the viewer; PlaatsMelding sets its size and place.
  fMelding = new QWidget(fViewer);
  // The object name limits the stylesheet rule to this widget, not its label.
  fMelding->setObjectName("rectDownloadMessage");
  // A plain QWidget paints its stylesheet background only with this attribute.
  fMelding->setAttribute(Qt::WA_StyledBackground);
  fMelding->setStyleSheet("#rectDownloadMessage{background:#FFF8D0;border:1px solid #B0A060;border-radius:8px}");
  auto* meldingLayout = new QVBoxLayout(fMelding);
  meldingLayout->setContentsMargins(10, 8, 10, 8);
  fLblMelding = new QLabel(fMelding);
  fLblMelding->setWordWrap(true);
  QFont mf = fLblMelding->font();
  mf.setPixelSize(16);
  fLblMelding->setFont(mf);
  meldingLayout->addWidget(fLblMelding);
  fMelding->hide();

  auto* layout1 = new QWidget(pnlMain);
  layout1->setObjectName("Layout1");
  layout1->setAttribute(Qt::WA_StyledBackground);
  layout1->setStyleSheet("#Layout1{background:#E6EEF6;border-radius:8px}");
  auto* l1 = new QVBoxLayout(layout1);
  l1->setContentsMargins(6, 4, 6, 4);
  fLblPeriode = new QLabel(layout1);
  fLblPeriode->setAlignment(Qt::AlignCenter);
  fLblPeriode->setWordWrap(true);
  QFont pf = fLblPeriode->font();
  pf.setPixelSize(14);
  fLblPeriode->setFont(pf);
  l1->addWidget(fLblPeriode);
  hoofd->addWidget(layout1);

  // Stays hidden until ZetDatePicker gets a picker.
  fPnlDatePicker = new QWidget(pnlMain);
  fDatePickerLayout = new QVBoxLayout(fPnlDatePicker);
  fDatePickerLayout->setContentsMargins(0, 0, 0, 0);
  hoofd->addWidget(fPnlDatePicker);
  fPnlDatePicker->hide();

  // A choice in the list, also of the area already chosen (which shows it anew).
  connect(fCbGebied, qOverload<int>(&QComboBox::activated), this, [this](int i) { cbStroomGebiedActivated(i); });

  // Fills the list and texts before any subscription can call back.
  ZetStroomTeksten();
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformStroomkaart::ZetStroomTeksten>(this));
  // A change of the time scale's instant redraws the chart.
  fAbonnementen.Verbind(fTs, MaakCallback<&TformStroomkaart::TijdGewijzigd>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TformStroomkaart::InstellingenGewijzigd>(this));
  // Applies zoom-button visibility and the stored area from the settings.
  InstellingenGewijzigd();
}

TformStroomkaart::~TformStroomkaart() {
  // Cancels callbacks and subscriptions before anything is torn down.
  Sluit();
  // The date strip belongs to the main window.
  if (fPicker && fPicker->parent() == fPnlDatePicker) fPicker->setParent(nullptr);
  fStroomkaarten->Stop();
}

void TformStroomkaart::Sluit() {
  // Runs once, so closeEvent followed by the destructor is harmless.
  if (fGesloten) return;
  fGesloten = true;
  fStroomkaarten->AnnuleerCallbacks();
  fAbonnementen.Opzeggen();
}

void TformStroomkaart::closeEvent(QCloseEvent* e) {
  Sluit();
  QWidget::closeEvent(e);
}

void TformStroomkaart::ZetDatePicker(TformDatePicker* picker) {
  // A picker still hosted here loses its parent before it is replaced, so deleting this panel does
  // not delete it.
  if (fPicker && fPicker != picker && fPicker->parent() == fPnlDatePicker) {
    fDatePickerLayout->removeWidget(fPicker);
    fPicker->setParent(nullptr);
  }
  fPicker = picker;
  if (picker) {
    picker->OpStroomKaart = true;
    fDatePickerLayout->addWidget(picker);
    picker->show();
  }
  // A null picker hides the empty panel.
  fPnlDatePicker->setVisible(picker != nullptr);
}

void TformStroomkaart::ZetStroomTeksten() {
  const TTeksten& t = Teksten();
  fLblGebied->setText(Q(t.StroomGebiedLabel));
  // The list raises no signals while it is cleared and refilled.
  const QSignalBlocker stil(fCbGebied);
  fCbGebied->clear();
  for (const std::string& naam : t.StroomGebied) fCbGebied->addItem(Q(naam));
  // Without settings, the first area is selected.
  fCbGebied->setCurrentIndex(GeldigKaartId(UISettings() ? UISettings()->Stroomkaart() : 0));
  fZoomIn->setToolTip(Q(t.KaartInzoomen));
  fZoomOut->setToolTip(Q(t.KaartUitzoomen));
  // The caption and any callout in the new language.
  if (fGetoond >= 0 || fMelding->isVisible()) ToonStroomkaart();
}

void TformStroomkaart::InstellingenGewijzigd() {
  const TUISettings* s = UISettings();
  // Without settings, the zoom buttons are shown.
  const bool knoppen = s ? s->ShowZoomButtons() : true;
  fZoomIn->setVisible(knoppen);
  fZoomOut->setVisible(knoppen);
  // Only a stored area that differs from the list reselects and redraws; the inner blocker keeps
  // the reselect silent.
  if (s && GeldigKaartId(s->Stroomkaart()) != fCbGebied->currentIndex()) {
    {
      const QSignalBlocker stil(fCbGebied);
      fCbGebied->setCurrentIndex(GeldigKaartId(s->Stroomkaart()));
    }
    ToonStroomkaart();
  }
}

void TformStroomkaart::TijdGewijzigd() { ToonStroomkaart(); }

void TformStroomkaart::cbStroomGebiedActivated(int index) {
  // An invalid index is ignored before it can index fMislukt.
  if (!IsGeldigKaartId(index)) return;
  // A new choice tries a failed area again and shows the chart anew.
  fMislukt[static_cast<size_t>(index)] = false;
  // An empty path forces ToonStroomkaart to reload the image, even for the same area.
  fBeeldPad.clear();
  // Written only on a change. If the settings then notify, InstellingenGewijzigd finds the list
  // already on this index and does not redraw.
  if (TUISettings* s = UISettings(); s && s->Stroomkaart() != index) s->SetStroomkaart(index);
  ToonStroomkaart();
}

void TformStroomkaart::ToonStroomkaart() {
  if (fGesloten) return;
  const bool knoppen = UISettings() ? UISettings()->ShowZoomButtons() : true;
  fZoomIn->setVisible(knoppen);
  fZoomOut->setVisible(knoppen);

  // The list index is mapped to a valid area id before it indexes fMislukt or the charts.
  const int id = GeldigKaartId(fCbGebied->currentIndex());
  // Without a chart, the caption, the image and the shown area are cleared.
  if (!fStroomkaarten->IsKaartAanwezig(id)) {
    fGetoond = -1;
    fBeeldPad.clear();
    fViewer->ZetBeeld(QPixmap());
    fLblPeriode->clear();
    if (fMislukt[static_cast<size_t>(id)]) {
      // Retried when the area is chosen again, not on every step of the date strip.
      ToonDownloadMelding(Teksten().KaartNietOpgehaald);
      return;
    }
    ToonDownloadMelding(MeldingTekst(melding::KaartWordtOpgehaald));
    // One fetch per area at a time. The callbacks lead to KaartKlaar or KaartMislukt, which Sluit
    // cancels.
    if (!fStroomkaarten->IsBezig(id)) {
      fStroomkaarten->DownloadEnPrepareerKaart(
          id, [this](int k) { KaartKlaar(k); }, [this](int k, const std::string&) { KaartMislukt(k); });
    }
    return;
  }

  // Uses the middle instant of the time scale, or the current UTC time without one.
  const TKaartDetails d = fStroomkaarten->ToonDetails(id, fTs ? fTs->MidScale() : NuUtc());
  fLblPeriode->setText(Q(d.Label));
  fGetoond = id;
  // The image is decoded only for a new path or an empty viewer. A date step that keeps the same
  // image only changes the caption.
  if (d.BeeldPad != fBeeldPad || fViewer->Beeld().isNull()) {
    const QPixmap beeld = LaadBeeld(d.BeeldPad);
    // With no path kept, the next call tries to load again.
    if (beeld.isNull()) {
      fBeeldPad.clear();
      fViewer->ZetBeeld(QPixmap());
      ToonDownloadMelding(Teksten().KaartOntbreekt);
      return;
    }
    fBeeldPad = d.BeeldPad;
    fViewer->ZetBeeld(beeld);
  }
  // In order: hide the callout, compute ScaleMin from the new image and view size, then clamp the
  // stored zoom to it.
  VerbergDownloadMelding();
  BerekenScaleMin();
  PasZoomToe();
}

// Cached images are keyed by path and only reused while the file's size and time are unchanged.
QPixmap TformStroomkaart::LaadBeeld(const std::string& pad) {
  if (!BestandBestaat(pad)) return {};
  const int64_t grootte = BestandsGrootte(pad);
  const double tijd = BestandsDatum(pad);
  for (auto it = fCache.begin(); it != fCache.end(); ++it) {
    if (it->pad != pad) continue;
    if (it->grootte == grootte && it->tijd == tijd) {
      // A hit moves to the front, so the back holds the least recently used image.
      fCache.splice(fCache.begin(), fCache, it);
      return fCache.front().beeld;
    }
    // A stale entry for the path is dropped and the file decoded again.
    fCache.erase(it);
    break;
  }
  QPixmap beeld(Q(pad));
  // A failed decode is not cached.
  if (beeld.isNull()) return {};
  fCache.push_front({pad, grootte, tijd, beeld});
  // Decoded charts are large (1000 x 1400 is 5.6 MB): the most recent few are kept, enough
  // for stepping back and forth around the hour shown.
  while (fCache.size() > 1 && CacheBytes() > kCacheBytes) fCache.pop_back();
  return beeld;
}

int64_t TformStroomkaart::CacheBytes() const {
  int64_t n = 0;
  for (const TBeeldCache& c : fCache) n += Bytes(c.beeld);
  return n;
}

void TformStroomkaart::KaartKlaar(int aKaartId) {
  // A late callback after Sluit, or one with an invalid id, is ignored.
  if (fGesloten || !IsGeldigKaartId(aKaartId)) return;
  // A success clears the failure flag, so date steps can show this area again.
  fMislukt[static_cast<size_t>(aKaartId)] = false;
  if (aKaartId == GeldigKaartId(fCbGebied->currentIndex())) {
    fBeeldPad.clear();  // the folder was rebuilt
    ToonStroomkaart();
  } else {
    // Another area arrived while this one is shown; the callout tells so.
    ToonDownloadMelding(MeldingTekst(melding::AndereKaartBinnen));
  }
}

void TformStroomkaart::KaartMislukt(int aKaartId) {
  if (fGesloten || !IsGeldigKaartId(aKaartId)) return;
  fMislukt[static_cast<size_t>(aKaartId)] = true;
  // A failure is reported only for the area shown, and only while it still has no chart.
  if (aKaartId == GeldigKaartId(fCbGebied->currentIndex()) && !fStroomkaarten->IsKaartAanwezig(aKaartId))
    ToonDownloadMelding(Teksten().KaartNietOpgehaald);
}

// isHidden follows show and hide on the callout itself, whether or not the screen is visible.
bool TformStroomkaart::DownloadMeldingZichtbaar() const { return !fMelding->isHidden(); }

void TformStroomkaart::ToonDownloadMelding(const std::string& tekst) {
  fLblMelding->setText(Q(tekst));
  fMelding->show();
  // PlaatsMelding does nothing while the callout is hidden, so it comes after show.
  PlaatsMelding();
  // Above the chart and the zoom buttons.
  fMelding->raise();
}

void TformStroomkaart::VerbergDownloadMelding() { fMelding->hide(); }

void TformStroomkaart::PlaatsMelding() {
  if (fMelding->isHidden()) return;
  // Under the area list, as wide as the list (within the viewer).
  // Right of the zoom buttons when they are shown.
  const QPoint links = fCbGebied->mapTo(pnlMain, QPoint(0, 0)) - fViewer->pos();
  const int vrij = fZoomIn->isHidden() ? 0 : fZoomIn->geometry().right() + 8;
  // Starts at the list's left edge but clear of the buttons, and leaves at least 60 pixels in the
  // viewer.
  const int x = std::clamp(std::max(links.x(), vrij), 0, std::max(0, fViewer->width() - 60));
  // The width is at least the list width or 260, at most the room right of x minus 8, and never
  // under 60. With a 400-wide viewer and x = 58, a 200-wide list gives 260.
  const int breedte = std::clamp(std::max(fCbGebied->width(), 260), 60, std::max(60, fViewer->width() - x - 8));
  fMelding->setFixedWidth(breedte);
  // A wrapped text needs the height for this width (the size hint assumes one long line).
  const QMargins m = fMelding->layout()->contentsMargins();
  const int tekstHoogte = fLblMelding->heightForWidth(breedte - m.left() - m.right());
  // The larger of the wrapped height and the one-line hint, plus the margins.
  fMelding->setFixedHeight(std::max(tekstHoogte, fLblMelding->sizeHint().height()) + m.top() + m.bottom());
  fMelding->move(x, 10);
}

bool TformStroomkaart::BerekenScaleMin() {
  const QPixmap& b = fViewer->Beeld();
  if (b.isNull() || fViewer->width() <= 0 || fViewer->height() <= 0) return false;
  // The scale at which the whole chart fits. A 600 x 700 view and a 1000 x 1400 chart give
  // min(0.5, 0.6) = 0.5.
  const double s = std::min(double(fViewer->height()) / b.height(), double(fViewer->width()) / b.width());
  if (!(s > 0) || !Eindig(s)) return false;
  fScaleMin = s;
  return true;
}

void TformStroomkaart::PasZoomToe() {
  if (fViewer->Beeld().isNull()) return;
  const TUISettings* s = UISettings();
  double zoom = s ? s->LastZoomLevel() : 0;
  // Falls back to the viewer's scale, then to kStartScale.
  if (!Eindig(zoom) || zoom <= 0) zoom = fViewer->BitmapScale();  // none stored (or unusable)
  if (!Eindig(zoom) || zoom <= 0) zoom = kStartScale;
  // The upper bound is at least ScaleMin, so std::clamp still gets low <= high when a small chart
  // needs more than kMaxScale to fill the view.
  zoom = std::clamp(zoom, fScaleMin, std::max(kMaxScale, fScaleMin));
  QPointF vp = fViewer->ViewportPosition();
  if (s) {
    const TPointF opgeslagen = s->LastViewport();
    // A stored (0, 0) counts as none stored and keeps the current position; Zet clamps either one.
    if (opgeslagen.X != 0 || opgeslagen.Y != 0) vp = QPointF(opgeslagen.X, opgeslagen.Y);
  }
  fViewer->Zet(zoom, vp);
}

void TformStroomkaart::pnlMainResized() {
  // The zoom is reapplied only when ScaleMin could be computed.
  if (BerekenScaleMin()) PasZoomToe();
  PlaatsMelding();
}

void TformStroomkaart::Bewaar() {
  TUISettings* s = UISettings();
  if (!s) return;
  // Stored as float, as the settings keep it.
  s->SetLastZoomLevel(static_cast<float>(fViewer->BitmapScale()));
  const QPointF vp = fViewer->ViewportPosition();
  s->SetLastViewport(TPointF{static_cast<float>(vp.x()), static_cast<float>(vp.y())});
}

void TformStroomkaart::NewScale(double scale) {
  if (!Eindig(scale) || fViewer->Beeld().isNull()) return;
  // kStartScale is the lower bound while no ScaleMin has been computed.
  const double min = fScaleMin > 0 && Eindig(fScaleMin) ? fScaleMin : kStartScale;
  scale = std::clamp(scale, min, std::max(kMaxScale, min));
  double oud = fViewer->BitmapScale();
  if (scale == oud) return;
  // A broken old scale is treated as the new one, so the centre point maps through the new scale.
  if (!(oud > 0) || !Eindig(oud)) oud = scale;
  // The chart point in the middle of the view stays there.
  const QSizeF view = fViewer->size();
  const QSizeF inhoudOud = QSizeF(fViewer->Beeld().size()) * oud;
  const QPointF randOud(std::max(0.0, (view.width() - inhoudOud.width()) / 2),
                        std::max(0.0, (view.height() - inhoudOud.height()) / 2));
  // The view's centre in scaled chart pixels, without the centring margin; dividing by the old
  // scale gives image pixels. Example: a 400 x 400 view, a 1000 x 1400 chart, scroll (50, 150),
  // zoom 0.5 to 1.0. The centre (250, 350) becomes point (500, 700), and the new scroll is (300,
  // 500).
  const QPointF midden = fViewer->ViewportPosition() + QPointF(view.width() / 2, view.height() / 2) - randOud;
  const QPointF punt = midden / oud;
  const QSizeF inhoudNieuw = QSizeF(fViewer->Beeld().size()) * scale;
  const QPointF randNieuw(std::max(0.0, (view.width() - inhoudNieuw.width()) / 2),
                          std::max(0.0, (view.height() - inhoudNieuw.height()) / 2));
  fViewer->Zet(scale, punt * scale - QPointF(view.width() / 2, view.height() / 2) + randNieuw);
  Bewaar();
}

// A factor of 1.1 each way, so plus then minus returns to the same scale unless a bound clamps it.
void TformStroomkaart::btnPlusClick() { NewScale(fViewer->BitmapScale() * 1.1); }
void TformStroomkaart::btnMinusClick() { NewScale(fViewer->BitmapScale() / 1.1); }
// Linear: one notch (120) adds 0.04 and one notch back subtracts 0.04.
void TformStroomkaart::Wiel(int delta) { NewScale(fViewer->BitmapScale() + delta / 120.0 * 0.04); }

void TformStroomkaart::Pinch(bool begin, float afstand) {
  if (begin) {
    FZoomStarted = true;
  } else {
    // Half the change in finger distance, where 100 is the pinch's starting spread. Steps of 10 or
    // more are ignored as jumps. A factor going from 1.00 to 1.06 gives d = 3, adding 0.03 to the
    // scale.
    const float d = (afstand - FLastDistance) / 2;
    if (d != 0 && d > -10 && d < 10) NewScale(fViewer->BitmapScale() + d * 0.01);
    FZoomStarted = false;
  }
  FLastDistance = afstand;
}

void TformStroomkaart::Sleep(QPointF pos, bool linksIngedrukt) {
  if (linksIngedrukt && !fViewer->Beeld().isNull()) {
    MouseMoving = true;
    // The scroll moves against the pointer: dragging 10 pixels right scrolls 10 pixels left. Zet
    // keeps the result inside the chart.
    fViewer->Zet(fViewer->BitmapScale(), fViewer->ViewportPosition() - (pos - LastMousePos));
  }
  LastMousePos = pos;
}

void TformStroomkaart::SleepKlaar() {
  // A release without a drag writes no settings.
  if (!MouseMoving) return;
  MouseMoving = false;
  Bewaar();
}

}  // namespace kelvaro
