#include "graphs/obj_TimeScale.h"

#include <algorithm>
#include <cmath>

namespace kelvaro {

TTimeScale::TTimeScale() {
  const DatumTijd nu = DecodeDateTime(NuUtc());
  fMinDate = EncodeDate(nu.jaar, 1, 1);
  fMaxDate = EncodeDate(nu.jaar, 12, 31);
  fTimeSpan = 1;
  fMidScale = (fMinDate + fMaxDate) / 2;
  const TDateTime vandaag = std::floor(NuLokaal());
  SetMidScale(LokaalNaarUtc(vandaag + 0.5));
}

TDateTime TTimeScale::GeklemdMidden(TDateTime x) const {
  if (!(fMaxDate - fMinDate > fTimeSpan)) return (fMinDate + fMaxDate) / 2;
  return KlemWaarde(x, fMinDate + fTimeSpan / 2, fMaxDate - fTimeSpan / 2);
}

void TTimeScale::SetMidScale(TDateTime x) {
  if (!std::isfinite(x) || x < fMinDate) return;
  fMidScale = GeklemdMidden(x);
  Refresh();
}

void TTimeScale::SetTimeSpan(double x) {
  if (!std::isfinite(x)) return;
  if (std::fabs(x - fTimeSpan) < kSpanDrempel) return;
  x = std::clamp(x, kMinSpan, kMaxSpan);
  const double ruimte = 2 * std::min(fMidScale - fMinDate, fMaxDate - fMidScale);
  double nieuw = std::min(x, ruimte);
  if (!(nieuw >= kMinSpan)) nieuw = std::min(x, kMinSpan);  // centre on a limit: move it
  if (nieuw == fTimeSpan) return;
  fTimeSpan = nieuw;
  fMidScale = GeklemdMidden(fMidScale);
  Refresh();
}

void TTimeScale::SetStartTime(TDateTime x) {
  if (!std::isfinite(x)) return;
  x = KlemWaarde(x, fMinDate, fMaxDate - fTimeSpan);
  // The end stays; a start past the end (or more than 30 days before it) gives the window
  // its smallest (largest) span, still ending there.
  const TDateTime eind = EndTime();
  fTimeSpan = std::clamp(eind - x, kMinSpan, kMaxSpan);
  fMidScale = GeklemdMidden(eind - fTimeSpan / 2);
  Refresh();
}

void TTimeScale::SetEndTime(TDateTime x) {
  if (!std::isfinite(x)) return;
  x = KlemWaarde(x, fMinDate + fTimeSpan, fMaxDate);
  const TDateTime start = StartTime();
  fTimeSpan = std::clamp(x - start, kMinSpan, kMaxSpan);
  fMidScale = GeklemdMidden(start + fTimeSpan / 2);
  Refresh();
}

void TTimeScale::SetMinDate(TDateTime x) {
  if (!std::isfinite(x)) return;
  fMinDate = x;
  if (fMidScale < fMinDate || fMidScale > fMaxDate) {
    fMidScale = GeklemdMidden(fMidScale);
    Refresh();
  }
}

void TTimeScale::SetMaxDate(TDateTime x) {
  if (!std::isfinite(x)) return;
  fMaxDate = x;
  // Not through SetMidScale: after a MinDate past the old MaxDate the centre can lie before
  // MinDate, and SetMidScale would ignore it and leave the window outside the data.
  if (fMidScale < fMinDate || fMidScale > fMaxDate) {
    fMidScale = GeklemdMidden(fMidScale);
    Refresh();
  }
}

void TTimeScale::incrementHalfDay(int steps) { SetMidScale(fMidScale + 0.5 / std::max(steps, 1)); }
void TTimeScale::decrementHalfDay(int steps) { SetMidScale(fMidScale - 0.5 / std::max(steps, 1)); }

void TTimeScale::Zoom(float zoomfactor) {
  if (!std::isfinite(zoomfactor)) return;
  SetTimeSpan(KlemWaarde(fTimeSpan * zoomfactor, kMinSpan, kMaxSpan));
}

}  // namespace kelvaro
