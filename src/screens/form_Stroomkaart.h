// The current chart screen: an area list, the chart image of the time scale's instant in a
// zoomable, draggable viewer, the caption under it ("3 uur na HW Harlingen  (14:25 uur)")
// and room for the date strip. An area that is not in the data directory is fetched in the
// background; a callout says so until it is ready.
//
//   auto* kaart = new TformStroomkaart(pagina);   // on the program-wide objects
//   kaart->ZetDatePicker(picker);                  // the main window lends its date strip
//
// The zoom (bitmap scale) and the scroll position persist through the settings
// LastZoomLevel and LastViewport; the scale stays between ScaleMin (the whole chart fits)
// and kMaxScale, and a zoom keeps the point in the middle of the view in place. Stored values
// are checked before use. Closing the screen cancels the fetch callbacks and joins the fetch
// workers, so no callback reaches a closed screen.
#pragma once
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <array>
#include <list>
#include <memory>
#include <string>

#include "core/svc_abonnementen.h"
#include "sync/obj_Stroomkaarten.h"

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kelvaro {

class TTimeScale;
class TformDatePicker;
class TformStroomkaart;

// The image viewer: draws the chart at a bitmap scale from a scroll position (the view's
// top-left corner in scaled pixels); a chart smaller than the view is centred. Pointer
// events go to the screen.
class TKaartViewer : public QWidget {
  Q_OBJECT
 public:
  TKaartViewer(TformStroomkaart& scherm, QWidget* parent);
  void ZetBeeld(const QPixmap& beeld);
  const QPixmap& Beeld() const { return fBeeld; }
  double BitmapScale() const { return fSchaal; }
  QPointF ViewportPosition() const { return fScroll; }
  // Sets the scale (> 0) and the scroll position, kept inside the chart.
  void Zet(double schaal, QPointF scroll);
  QPointF BegrensScroll(QPointF scroll, double schaal) const;
  int AantalPaints() const { return fPaints; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool event(QEvent*) override;

 private:
  TformStroomkaart& fScherm;
  QPixmap fBeeld;
  double fSchaal = 0.32;
  QPointF fScroll;
  int fPaints = 0;
};

class TformStroomkaart : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kStartScale = 0.32;  // before any stored zoom
  static constexpr double kMaxScale = 4.0;     // at most four screen pixels per chart pixel

  // Without a time scale the program-wide one (TijdSchaal()) is used.
  explicit TformStroomkaart(QWidget* parent = nullptr, TTimeScale* ts = nullptr);
  ~TformStroomkaart() override;

  // Shows the chart of the selected area for the time scale's instant, or starts fetching
  // the area (one fetch per area at a time) and shows the callout.
  void ToonStroomkaart();
  // Sets the zoom, kept between ScaleMin and the upper limit; the middle of the view stays
  // on the same chart point. The scale and scroll position are stored.
  void NewScale(double scale);
  // After a resize: ScaleMin anew and the stored zoom applied again.
  void pnlMainResized();

  // Hosts the date strip (nullptr gives it back). The strip is not owned.
  void ZetDatePicker(TformDatePicker* picker);

  // The zoom controls and what the viewer hands over.
  void btnPlusClick();
  void btnMinusClick();
  void Wiel(int delta);                       // angle delta (120 per notch)
  void Pinch(bool begin, float afstand);      // zoom gesture: finger distance
  void Sleep(QPointF pos, bool linksIngedrukt);  // pointer moved
  void SleepKlaar();                          // pointer released

  // For the main window and tests.
  TStroomkaarten& Stroomkaarten() { return *fStroomkaarten; }
  TKaartViewer* ImageViewer1() const { return fViewer; }
  QComboBox* cbStroomGebied() const { return fCbGebied; }
  QLabel* lblPeriodeReferentie() const { return fLblPeriode; }
  QLabel* lblDownloadMessage() const { return fLblMelding; }
  QToolButton* imgZoomIn() const { return fZoomIn; }
  QToolButton* imgZoomOut() const { return fZoomOut; }
  bool DownloadMeldingZichtbaar() const;
  double ScaleMin() const { return fScaleMin; }
  // The area shown; -1 while none is shown.
  int GetoondGebied() const { return fGetoond; }
  // The chart image on display (empty when none).
  const std::string& GetoondBeeld() const { return fBeeldPad; }

 protected:
  void closeEvent(QCloseEvent*) override;

 private:
  void ZetStroomTeksten();
  void InstellingenGewijzigd();
  void TijdGewijzigd();
  void cbStroomGebiedActivated(int index);
  void KaartKlaar(int aKaartId);
  void KaartMislukt(int aKaartId);
  void ToonDownloadMelding(const std::string& tekst);
  void VerbergDownloadMelding();
  void PlaatsMelding();
  bool BerekenScaleMin();
  void PasZoomToe();  // the stored zoom and viewport, checked
  void Bewaar();      // scale and scroll position into the settings
  QPixmap LaadBeeld(const std::string& pad);
  void Sluit();

  TTimeScale* fTs;
  std::unique_ptr<TStroomkaarten> fStroomkaarten;
  std::array<bool, kAantalStroomkaarten> fMislukt{};  // last fetch failed: date steps do not retry

  QWidget* pnlMain = nullptr;
  QLabel* fLblGebied = nullptr;
  QComboBox* fCbGebied = nullptr;
  TKaartViewer* fViewer = nullptr;
  QToolButton* fZoomIn = nullptr;
  QToolButton* fZoomOut = nullptr;
  QWidget* fMelding = nullptr;  // rectDownloadMessage
  QLabel* fLblMelding = nullptr;
  QLabel* fLblPeriode = nullptr;
  QWidget* fPnlDatePicker = nullptr;
  QVBoxLayout* fDatePickerLayout = nullptr;
  TformDatePicker* fPicker = nullptr;

  double fScaleMin = 1;
  bool MouseMoving = false;
  QPointF LastMousePos;
  float FLastDistance = 0;
  bool FZoomStarted = false;
  int fGetoond = -1;
  std::string fBeeldPad;
  bool fGesloten = false;

  // Decoded charts by path, with the file's size and time (a rebuilt folder gives new ones),
  // most recent first; together at most kCacheBytes (the chart shown always stays).
  struct TBeeldCache {
    std::string pad;
    int64_t grootte;
    double tijd;
    QPixmap beeld;
  };
  std::list<TBeeldCache> fCache;

 public:
  static constexpr int64_t kCacheBytes = 20 * 1024 * 1024;
  // Bytes of the decoded charts kept (for tests and the memory benchmark).
  int64_t CacheBytes() const;
  size_t CacheAantal() const { return fCache.size(); }
 private:
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
