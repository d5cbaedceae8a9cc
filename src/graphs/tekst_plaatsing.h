// The label step of the graphs: every text of a scene gets its own box (its measured
// width and line height, aligned in the box it was given, which is its wanted place), is
// kept inside the picture by shifting it, and moves aside — or, when it is optional, is
// left out — where it would lie on a text or a reserved area placed before it. Texts a
// tide line runs through get a background of the picture's colour. Fixed texts (boxes,
// buttons, legends) stay where they are and are placed first.
//
//   PlaatsTeksten(scene, maat, {zoomKnop, refBox});
#pragma once
#include <vector>

#include "graphs/scene.h"
#include "graphs/tekst_maat.h"

namespace kelvaro {

// The box a text covers when painted: its lines (word-wrapped to its box when it wraps)
// measured with maat and aligned in its box as it says.
TRectF TekstVak(const TTekst& t, const ITekstMaat& maat);

// True when the two boxes share more than an edge.
bool Overlappen(const TRectF& a, const TRectF& b);

// Places every text of the scene as described above. Gereserveerd: areas no text may lie
// on (buttons, boxes). Afterwards every text's Rect is its own box: inside the picture,
// on no other text (fixed texts excepted, which stay as they were given).
void PlaatsTeksten(TScene& scene, const ITekstMaat& maat, const std::vector<TRectF>& gereserveerd);

}  // namespace kelvaro
