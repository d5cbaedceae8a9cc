// A picture as data: what a graph draws, as plain primitives in layers, plus the zones a
// pointer can hit. Graphs build a scene; one painter (src/render) turns it into pixels
// on a widget, an image, an SVG or a PDF, and scene_dump.h turns it into text.
//
// Coordinates are pixels of the graph's own rectangle, origin top left, y down.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "core/types.h"

namespace kelvaro {

struct TRectF {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool Contains(float x, float y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
  bool operator==(const TRectF&) const = default;
};

// A straight line.
struct TLijn {
  TPointF A, B;
  TAlphaColor Kleur = 0xFF000000;
  float Dikte = 1;
  float Opaciteit = 1;
};

// Points joined by straight segments (one unbroken run).
struct TPolylijn {
  std::vector<TPointF> Punten;
  TAlphaColor Kleur = 0xFF000000;
  float Dikte = 1;
  float Opaciteit = 1;
};

// Which corners of a filled rectangle are rounded.
enum THoek : uint8_t {
  hkLinksBoven = 1,
  hkRechtsBoven = 2,
  hkLinksOnder = 4,
  hkRechtsOnder = 8,
  hkGeen = 0,
  hkAlle = 15,
};

// A filled rectangle, optionally with rounded corners and an outline inside its edge.
struct TVlak {
  TRectF Rect;
  TAlphaColor Kleur = 0xFF000000;
  float Opaciteit = 1;
  float Straal = 0;           // corner radius; 0 = square
  uint8_t Hoeken = hkGeen;     // THoek flags of the rounded corners
  TAlphaColor RandKleur = 0;   // outline colour, drawn when RandDikte > 0
  float RandDikte = 0;
};

enum THorUitlijning : uint8_t { huLinks, huMidden, huRechts };
enum TVerUitlijning : uint8_t { vuBoven, vuMidden, vuOnder };

// How the label step of the graphs (TGraph::PlaatsTeksten) may treat a text that would leave
// the picture or lie on a text already placed.
enum TPlaatsing : uint8_t {
  plVast,        // stays where it is (boxes, buttons, legends); placed first
  plVerplicht,   // kept inside the picture; moves aside on a collision
  plOptioneel,   // kept inside the picture; moves aside where it may, else is left out
};
// The directions such a text may move in (flags).
enum TUitwijk : uint8_t { uwGeen = 0, uwHorizontaal = 1, uwVerticaal = 2, uwBeide = 3 };

// A text in its box.
struct TTekst {
  TRectF Rect;
  std::string Tekst;  // UTF-8
  TAlphaColor Kleur = 0xFF000000;
  float Grootte = 12;  // font size
  bool Vet = false;
  bool Cursief = false;
  THorUitlijning Hor = huMidden;
  TVerUitlijning Ver = vuMidden;
  bool Omloop = true;  // word wrap
  // Placement: the box is the wanted place; the label step makes it the text's own box.
  TPlaatsing Plaatsing = plVast;
  uint8_t Uitwijk = uwBeide;  // TUitwijk flags
  int16_t Rang = 50;          // placed in this order within its kind (lower first)
  uint16_t Groep = 0;         // texts of one group (not 0) in a layer move together
  bool Achtergrond = false;   // gets a background where a tide line runs through it
  bool LijnVrij = false;      // slides along its row to a place no drawn line runs through
  float AndereKant = 0;       // LijnVrij: the shift to its row on the other side of its line (0: none)
};

using TSceneItem = std::variant<TLijn, TPolylijn, TVlak, TTekst>;

struct TLaag {
  std::string Naam;
  std::vector<TSceneItem> Items;
};

// Where a press means something.
enum TZoneSoort : uint8_t { zsZoomIn, zsZoomOut, zsRefNiveau, zsNiveauLijn, zsMarker };

struct THitZone {
  TRectF Rect;
  TZoneSoort Soort = zsZoomIn;
};

struct TScene {
  float Breedte = 0;
  float Hoogte = 0;
  TAlphaColor Achtergrond = 0xFFD3D3D3;
  std::deque<TLaag> Lagen;  // a deque: adding a layer leaves references to the others valid
  std::vector<THitZone> Zones;

  // The layer with this name, appended when missing; references to layers stay valid.
  TLaag& Laag(const std::string& naam);
  const TLaag* ZoekLaag(const std::string& naam) const;
  // The rectangles of the areas (TVlak) in the layers with these names.
  std::vector<TRectF> Vlakken(std::initializer_list<const char*> namen) const;
  // Number of items over all layers.
  std::size_t AantalItems() const;
};

}  // namespace kelvaro
