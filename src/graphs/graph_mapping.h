// The mapping between a graph's rectangle and the plane of time and water level. Pure
// functions on a small value, guarded so that no width, height or span of zero (or
// below) ever divides: such a mapping answers with the left or top edge instead.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/datetime.h"

namespace kelvaro {

struct TAfbeelding {
  float W = 0;           // rectangle width
  float H = 0;           // rectangle height
  float ML = 4;          // left margin of the tide lines
  TDateTime Start = 0;   // time at the left edge (UTC)
  double Span = 1;       // days shown
  int32_t Max = 0;       // level at the top edge (cm)
  int32_t Min = 0;       // level at the bottom edge (cm)

  // Something can be drawn: a plot wider than its margin, a height, a span and two
  // different scale ends, all finite.
  bool Bruikbaar() const {
    return std::isfinite(W) && std::isfinite(H) && std::isfinite(Start) && std::isfinite(Span) && W > ML &&
           H > 0 && Span > 0 && Max != Min;
  }

  // Margin-aware x of an instant (the tide lines).
  float TimeToX(TDateTime t) const {
    if (!(Span > 0) || !(W > ML)) return ML;
    return static_cast<float>((t - Start) / Span * (W - ML) + ML);
  }
  TDateTime XToTime(float x) const {
    if (!(W > ML)) return Start;
    return (x - ML) * Span / (W - ML) + Start;
  }
  // The plain mapping without margin (axis, pointer, annotations).
  float PlainX(TDateTime t) const {
    if (!(Span > 0)) return 0;
    return static_cast<float>((t - Start) / Span * W);
  }
  // 0 when top equals bottom.
  float LevelToY(double level) const {
    const double d = double(Max) - double(Min);
    if (d == 0) return 0;
    return static_cast<float>((double(Max) - level) * H / d);
  }
  int32_t YToLevel(float y) const {
    const double d = double(Max) - double(Min);
    if (d == 0 || !(H > 0)) return 0;
    const double v = std::round(double(Max) - double(y) / H * d);
    if (!std::isfinite(v)) return 0;
    if (v > 2147483646.0) return 2147483646;
    if (v < -2147483647.0) return -2147483647;
    return static_cast<int32_t>(v);
  }
};

}  // namespace kelvaro
