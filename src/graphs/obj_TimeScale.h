// The one visible time window of the program. Every time-based view reads it; every
// effective change ends with one notification of the subscribers. All instants are UTC
// date-times; local time appears only where text is drawn.
#pragma once
#include "core/svc_utilities.h"

namespace kelvaro {

class TTimeScale {
 public:
  static constexpr double kMinSpan = 0.125;  // 3 hours
  static constexpr double kMaxSpan = 30.0;   // 30 days
  static constexpr double kSpanDrempel = 0.001388888888888889;  // 2 minutes

  // MinDate/MaxDate: 1 January / 31 December of the current UTC year; span 1 day; the
  // centre at today's local noon.
  TTimeScale();
  TTimeScale(const TTimeScale&) = delete;
  TTimeScale& operator=(const TTimeScale&) = delete;

  void Abonneer(TCallbackProcedure p) { fAbonnementen.Abonneer(p); }
  void Opzeggen(TCallbackProcedure p) { fAbonnementen.Opzeggen(p); }
  void Refresh() { fAbonnementen.Verzenden(); }
  TAbonnementen& Abonnementen() { return fAbonnementen; }

  TDateTime MinDate() const { return fMinDate; }
  TDateTime MaxDate() const { return fMaxDate; }
  TDateTime MidScale() const { return fMidScale; }
  double TimeSpan() const { return fTimeSpan; }
  TDateTime StartTime() const { return fMidScale - fTimeSpan / 2; }
  TDateTime EndTime() const { return fMidScale + fTimeSpan / 2; }

  // A centre before MinDate is ignored (nothing changes, nobody is told); any other centre
  // is clamped so that the window lies within [MinDate, MaxDate].
  void SetMidScale(TDateTime x);
  // Changes smaller than 2 minutes are ignored. The span never leaves [3 h, 30 days]; near
  // a limit it is reduced to twice the distance from the centre to that limit, but never
  // below 3 hours: there the centre moves instead.
  void SetTimeSpan(double x);
  // The other end stays where it is; a start past the end (or an end before the start)
  // keeps the other end and gives the window its smallest span instead, a window that
  // would be wider than 30 days gets 30 days.
  void SetStartTime(TDateTime x);
  void SetEndTime(TDateTime x);
  void SetMinDate(TDateTime x);
  void SetMaxDate(TDateTime x);

  bool IsInScale(TDateTime t) const { return StartTime() <= t && t <= EndTime(); }

  // MidScale ± 0.5/steps (a half day in `steps` parts; steps below 1 count as 1).
  void incrementHalfDay(int steps);
  void decrementHalfDay(int steps);
  void incrementDay() { SetMidScale(fMidScale + 1); }
  void decrementDay() { SetMidScale(fMidScale - 1); }
  void incrementWeek() { SetMidScale(fMidScale + 7); }
  void decrementWeek() { SetMidScale(fMidScale - 7); }

  // SetTimeSpan(clamp(TimeSpan × factor, 3 h, 30 days)).
  void Zoom(float zoomfactor);
  void ZoomIn() { Zoom(0.6666667f); }
  void ZoomOut() { Zoom(1.5f); }

 private:
  // The centre for a window of the current span: within the data where the data is wider
  // than the window, else the middle of the data.
  TDateTime GeklemdMidden(TDateTime x) const;

  TAbonnementen fAbonnementen;
  TDateTime fMidScale = 0;
  double fTimeSpan = 1;
  TDateTime fMinDate = 0;
  TDateTime fMaxDate = 0;
};

// clamp(v, lo, hi): lo when v < lo, else hi when v > hi, else v (lo is tested first, so
// when lo > hi a value below lo gives lo and any other value gives hi).
inline double KlemWaarde(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace kelvaro
