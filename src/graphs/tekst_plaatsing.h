// The label step of the graphs: every text of a scene gets its own box (its measured
// width and line height, aligned in the box it was given, which is its wanted place), is
// kept inside the picture by shifting it, and moves aside — or, when it is optional, is
// left out — where it would lie on, or against, a text or a reserved area placed before it;
// moving along its row it never passes a text placed there before it (fixed texts aside).
// Lines and texts: a text that keeps clear of lines (a level line's caption) slides along
// its row to the nearest place no line runs through; an optional text that a thin line
// painted over it would cross gives way; texts a tide line or a thin line painted before
// them runs through get a background of the picture's colour. Fixed texts (boxes,
// buttons, legends, bar words) stay where they are and are placed first. Within a rank an
// optional text whose wanted place leaves the picture is placed last: at the edge it is the
// one that gives way.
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

// The room kept between two texts. Side by side: a third of the larger line height (5 px
// at a 12 px font, 3 px at least), a little more than a word space, so that two times or
// two words read as two ("12:59 17:00", not "12:5917:00"); a box measures the glyphs'
// advances, whose ink reaches to within a pixel of its sides. Above each other: 1 px, as
// a line's box already holds the font's room above and below the letters. Between a text
// and an area that is no text (a button, a box, the marker's handle): 1 px all round, as
// nothing there can be read as part of the text.
constexpr float kMinRuimteNaast = 3;
constexpr float kRuimteKlein = 1;
// The room beside each other of two boxes by their line heights (0: an area, no text).
float RuimteNaast(float regelA, float regelB);

// True when text box a (line height regelA) lies on box b (line height regelB, 0 for an
// area that is no text), or closer to it than the room above.
bool TeDichtBij(const TRectF& a, float regelA, const TRectF& b, float regelB);

// The pixel columns 0 .. n − 1 that one of the lines, with its thickness and `rand` more all
// round, runs through between the heights top and bottom, as counts from the left (entry c:
// how many of the columns before c are), so that how many columns a row between two x's
// crosses is one subtraction.
std::vector<int> BezetteKolommen(const std::vector<const TPolylijn*>& lijnen, float top, float bottom, int n,
                                 float rand = 0);

// Places every text of the scene as described above. Gereserveerd: areas no text may lie
// on (buttons, boxes). Afterwards every text's Rect is its own box: inside the picture,
// on no other text and not closer to one than the room above (fixed texts excepted, which
// stay as they were given; the texts of one group keep the spacing they were given).
void PlaatsTeksten(TScene& scene, const ITekstMaat& maat, const std::vector<TRectF>& gereserveerd);

}  // namespace kelvaro
