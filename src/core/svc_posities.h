// Positions: distances and degree-minute texts.
#pragma once
#include <string>

#include "core/types.h"

namespace kelvaro {

int AfstandInMeters(const TLatLon& a, const TLatLon& b);
// Whole degrees of |value| + "° " + the minutes formatted with the format (one %f-style
// conversion, for example "%7.3f") and trimmed. An unusable format gives "%.3f".
std::string GradenMinutenTekst(double value, const std::string& format = "%7.3f");

}  // namespace kelvaro
