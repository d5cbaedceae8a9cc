#include "graphs/tekst_plaatsing.h"

// GCC 12's false "may be used uninitialized" on moving items into the variant (see obj_Graph.cpp).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace kelvaro {

namespace {

constexpr float kAchterRand = 2;    // the background reaches this far around the text
constexpr float kAchterOpaciteit = 0.85f;
constexpr float kLijnAfstand = 3;   // room between a line and a text that keeps clear of lines
constexpr float kSchuifStap = 4;    // step of such a text's search along its row

std::vector<std::string> Regels(const std::string& s) {
  std::vector<std::string> uit;
  std::size_t van = 0;
  for (;;) {
    const std::size_t nl = s.find('\n', van);
    uit.push_back(s.substr(van, nl == std::string::npos ? std::string::npos : nl - van));
    if (nl == std::string::npos) return uit;
    van = nl + 1;
  }
}

// Word wrap as the painter does it: words joined while the line fits the width.
std::vector<std::string> Omgebroken(const std::string& regel, float breedte, const TTekst& t, const ITekstMaat& maat) {
  std::vector<std::string> uit;
  std::string huidig;
  std::size_t van = 0;
  while (van <= regel.size()) {
    std::size_t sp = regel.find(' ', van);
    if (sp == std::string::npos) sp = regel.size();
    const std::string woord = regel.substr(van, sp - van);
    const std::string kandidaat = huidig.empty() ? woord : huidig + " " + woord;
    if (!huidig.empty() && maat.Breedte(kandidaat, t.Grootte, t.Vet) > breedte) {
      uit.push_back(huidig);
      huidig = woord;
    } else {
      huidig = kandidaat;
    }
    van = sp + 1;
  }
  uit.push_back(huidig);
  return uit;
}

// The lines the text is painted in: its own lines, each wrapped to its box when it wraps.
std::vector<std::string> PaintRegels(const TTekst& t, const ITekstMaat& maat) {
  std::vector<std::string> uit;
  for (const std::string& r : Regels(t.Tekst)) {
    if (t.Omloop && t.Rect.Width() > 0 && maat.Breedte(r, t.Grootte, t.Vet) > t.Rect.Width()) {
      for (std::string& d : Omgebroken(r, t.Rect.Width(), t, maat)) uit.push_back(std::move(d));
    } else {
      uit.push_back(r);
    }
  }
  return uit;
}

TRectF VakVanRegels(const TTekst& t, const std::vector<std::string>& regels, const ITekstMaat& maat) {
  float w = 0;
  for (const std::string& r : regels) w = std::max(w, maat.Breedte(r, t.Grootte, t.Vet));
  if (t.Cursief) w += t.Grootte * 0.15f;  // the slant reaches past the advance
  const float h = static_cast<float>(regels.size()) * maat.Hoogte(t.Grootte);
  const TRectF& r = t.Rect;
  const float l = t.Hor == huLinks ? r.Left : t.Hor == huRechts ? r.Right - w : (r.Left + r.Right) / 2 - w / 2;
  const float top = t.Ver == vuBoven ? r.Top : t.Ver == vuOnder ? r.Bottom - h : (r.Top + r.Bottom) / 2 - h / 2;
  return TRectF{l, top, l + w, top + h};
}

TRectF Verschoven(const TRectF& r, float dx, float dy) { return TRectF{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

TRectF Vereniging(const TRectF& a, const TRectF& b) {
  return TRectF{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// One thing to place: a text, or the texts of one group, with their boxes.
struct TEenheid {
  std::vector<std::pair<std::size_t, std::size_t>> Leden;  // (layer, item)
  TRectF Vak;
  TPlaatsing Plaatsing = plVast;
  uint8_t Uitwijk = uwBeide;
  int16_t Rang = 0;
  std::size_t Volgorde = 0;
  float Regel = 0;  // line height of its largest text
  float Dx = 0, Dy = 0;
  bool Weg = false;
  bool LijnVrij = false;
  float AndereKant = 0;
};

// A box already taken, with the line height of its text (0 for a reserved area).
struct TBezet {
  TRectF Vak;
  float Regel = 0;
  bool Vast = true;  // a reserved area or a fixed text (a box's own label)
};

// Does one of the lines (polylines with their points in x order) run through r?
bool LijnDoor(const std::vector<const TPolylijn*>& lijnen, const TRectF& r) {
  for (const TPolylijn* l : lijnen) {
    const auto& p = l->Punten;
    if (p.size() < 2) continue;
    const float marge = l->Dikte / 2;
    auto it = std::lower_bound(p.begin(), p.end(), r.Left - 1, [](const TPointF& a, float x) { return a.X < x; });
    std::size_t i = it == p.begin() ? 1 : static_cast<std::size_t>(it - p.begin());
    for (; i < p.size(); ++i) {
      const TPointF& a = p[i - 1];
      const TPointF& b = p[i];
      if (a.X > r.Right + 1) break;
      const float x1 = std::max(std::min(a.X, b.X), r.Left), x2 = std::min(std::max(a.X, b.X), r.Right);
      if (x1 > x2) continue;
      auto yOp = [&](float x) { return b.X == a.X ? a.Y : a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X); };
      const float y1 = b.X == a.X ? std::min(a.Y, b.Y) : std::min(yOp(x1), yOp(x2));
      const float y2 = b.X == a.X ? std::max(a.Y, b.Y) : std::max(yOp(x1), yOp(x2));
      if (y2 + marge >= r.Top && y1 - marge <= r.Bottom) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<int> BezetteKolommen(const std::vector<const TPolylijn*>& lijnen, float top, float bottom, int n, float rand) {
  std::vector<char> bezet(static_cast<std::size_t>(std::max(n, 0)), 0);
  auto markeer = [&](float x1, float x2) {
    const int a = std::max(0, static_cast<int>(std::floor(std::min(x1, x2) - rand)));
    const int b = std::min(n - 1, static_cast<int>(std::floor(std::max(x1, x2) + rand)));
    for (int c = a; c <= b; ++c) bezet[static_cast<std::size_t>(c)] = 1;
  };
  for (const TPolylijn* l : lijnen) {
    const float marge = l->Dikte / 2 + rand, lo = top - marge, hi = bottom + marge;
    for (std::size_t i = 1; i < l->Punten.size(); ++i) {
      const TPointF& a = l->Punten[i - 1];
      const TPointF& b = l->Punten[i];
      if (std::max(a.Y, b.Y) < lo || std::min(a.Y, b.Y) > hi) continue;
      if (a.Y == b.Y || a.X == b.X) {
        markeer(a.X, b.X);
        continue;
      }
      // The part of the segment within the heights lo .. hi.
      auto xOp = [&](float y) { return a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y); };
      const float y1 = std::clamp(a.Y, lo, hi), y2 = std::clamp(b.Y, lo, hi);
      markeer(xOp(y1), xOp(y2));
    }
  }
  std::vector<int> tel(static_cast<std::size_t>(n) + 1, 0);
  for (int c = 0; c < n; ++c) tel[static_cast<std::size_t>(c) + 1] = tel[static_cast<std::size_t>(c)] + bezet[static_cast<std::size_t>(c)];
  return tel;
}

TRectF TekstVak(const TTekst& t, const ITekstMaat& maat) { return VakVanRegels(t, PaintRegels(t, maat), maat); }

bool Overlappen(const TRectF& a, const TRectF& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

float RuimteNaast(float regelA, float regelB) {
  if (regelA <= 0 || regelB <= 0) return kRuimteKlein;
  return std::max(kMinRuimteNaast, std::max(regelA, regelB) / 3);
}

bool TeDichtBij(const TRectF& a, float regelA, const TRectF& b, float regelB) {
  const float n = RuimteNaast(regelA, regelB);
  return Overlappen(TRectF{a.Left - n, a.Top - kRuimteKlein, a.Right + n, a.Bottom + kRuimteKlein}, b);
}

void PlaatsTeksten(TScene& scene, const ITekstMaat& maat, const std::vector<TRectF>& gereserveerd) {
  const float W = scene.Breedte, H = scene.Hoogte;
  std::vector<TLaag*> lagen;
  for (TLaag& l : scene.Lagen) lagen.push_back(&l);

  // Every text gets its own box; explicit line breaks replace the painter's word wrap, so
  // that a box exactly as wide as its text never wraps its last word.
  std::vector<TEenheid> eenheden;
  std::map<std::pair<std::size_t, uint16_t>, std::size_t> groepen;
  // The tide lines (which texts get a background for), and the thin lines drawn over the
  // graph (all straight lines but the ticks of the axis and the scale and the legend's
  // samples), as runs of two points in x order with their layer.
  std::vector<const TPolylijn*> lijnen;
  std::vector<std::pair<TPolylijn, std::size_t>> dunneLijnen;
  for (std::size_t li = 0; li < lagen.size(); ++li) {
    const std::string& naam = lagen[li]->Naam;
    const bool telt = naam != "axis" && naam != "scale" && naam != "legend";
    for (std::size_t ii = 0; ii < lagen[li]->Items.size(); ++ii) {
      TSceneItem& item = lagen[li]->Items[ii];
      if (const TPolylijn* p = std::get_if<TPolylijn>(&item); p && naam == "series") lijnen.push_back(p);
      if (const TLijn* l = std::get_if<TLijn>(&item); l && telt) {
        TPolylijn run;
        run.Punten = l->A.X <= l->B.X ? std::vector<TPointF>{l->A, l->B} : std::vector<TPointF>{l->B, l->A};
        run.Dikte = l->Dikte;
        dunneLijnen.emplace_back(std::move(run), li);
      }
      TTekst* t = std::get_if<TTekst>(&item);
      if (!t || t->Tekst.empty()) continue;
      const std::vector<std::string> regels = PaintRegels(*t, maat);
      const TRectF vak = VakVanRegels(*t, regels, maat);
      std::string tekst;
      for (std::size_t k = 0; k < regels.size(); ++k) tekst += (k ? "\n" : "") + regels[k];
      t->Tekst = tekst;
      t->Omloop = false;
      t->Rect = vak;
      if (t->Groep != 0) {
        const auto sleutel = std::make_pair(li, t->Groep);
        if (auto g = groepen.find(sleutel); g != groepen.end()) {
          TEenheid& e = eenheden[g->second];
          e.Leden.emplace_back(li, ii);
          e.Vak = Vereniging(e.Vak, vak);
          e.Regel = std::max(e.Regel, maat.Hoogte(t->Grootte));
          continue;
        }
        groepen[sleutel] = eenheden.size();
      }
      TEenheid e;
      e.Leden.emplace_back(li, ii);
      e.LijnVrij = t->LijnVrij;
      e.AndereKant = t->AndereKant;
      e.Vak = vak;
      e.Plaatsing = t->Plaatsing;
      e.Uitwijk = t->Uitwijk;
      e.Rang = t->Rang;
      e.Volgorde = eenheden.size();
      e.Regel = maat.Hoogte(t->Grootte);
      eenheden.push_back(e);
    }
  }
  // Does a thin line of a layer painted before (or after) the text's own layer run
  // through r, or come closer to it than kLijnAfstand at its sides? The lines of its own
  // layer (a level line, an HW line) belong to it.
  std::vector<const TPolylijn*> eenLijn(1);
  enum TWanneer { voor, na, allebei };
  auto dunDoor = [&](const TRectF& r, std::size_t eigenLaag, TWanneer wanneer = allebei) {
    const TRectF ruim{r.Left - kLijnAfstand, r.Top, r.Right + kLijnAfstand, r.Bottom};
    for (const auto& [run, laag] : dunneLijnen) {
      if (laag == eigenLaag || (wanneer == voor && laag > eigenLaag) || (wanneer == na && laag < eigenLaag)) continue;
      eenLijn[0] = &run;
      if (LijnDoor(eenLijn, ruim)) return true;
    }
    return false;
  };
  // A text that keeps clear of lines: of the tide lines and the thin ones.
  auto lijnDoor = [&](const TRectF& r, std::size_t eigenLaag) {
    return LijnDoor(lijnen, TRectF{r.Left - kLijnAfstand, r.Top, r.Right + kLijnAfstand, r.Bottom}) ||
           dunDoor(r, eigenLaag);
  };
  auto binnen = [&](const TRectF& r) { return r.Left >= 0 && r.Top >= 0 && r.Right <= W && r.Bottom <= H; };
  // Fixed texts first, then by rank. Within a rank an optional text whose wanted place
  // leaves the picture comes last: shifted inside it no longer stands at its own place (an
  // axis label under its tick), so at the edge it is the one that gives way.
  const auto uitBeeld = [&](const TEenheid& e) { return e.Plaatsing == plOptioneel && !binnen(e.Vak); };
  std::vector<TEenheid*> volgorde;
  for (TEenheid& e : eenheden) volgorde.push_back(&e);
  std::stable_sort(volgorde.begin(), volgorde.end(), [&](const TEenheid* a, const TEenheid* b) {
    if (a->Plaatsing == plVast || b->Plaatsing == plVast) return a->Plaatsing == plVast && b->Plaatsing != plVast;
    if (a->Rang != b->Rang) return a->Rang < b->Rang;
    return !uitBeeld(*a) && uitBeeld(*b);
  });

  std::vector<TBezet> bezet;
  for (const TRectF& r : gereserveerd) bezet.push_back(TBezet{r, 0, true});
  auto vrij = [&](const TRectF& r, float regel) {
    for (const TBezet& b : bezet)
      if (TeDichtBij(r, regel, b.Vak, b.Regel)) return false;
    return true;
  };
  // Shifted inside the picture (a box larger than the picture stays outside).
  auto naarBinnen = [&](TRectF r) {
    if (r.Width() <= W) {
      if (r.Left < 0) r = Verschoven(r, -r.Left, 0);
      if (r.Right > W) r = Verschoven(r, W - r.Right, 0);
    }
    if (r.Height() <= H) {
      if (r.Top < 0) r = Verschoven(r, 0, -r.Top);
      if (r.Bottom > H) r = Verschoven(r, 0, H - r.Bottom);
    }
    return r;
  };

  for (TEenheid* e : volgorde) {
    const TRectF gewenst = e->Vak;
    if (e->Plaatsing == plVast) {
      bezet.push_back(TBezet{gewenst, e->Regel, true});
      continue;
    }
    TRectF plek = naarBinnen(gewenst);
    const std::size_t eigenLaag = e->Leden.front().first;
    // An optional text (an axis or scale label, a bar's word beside it) that a thin line
    // painted over it would run through moves aside where it may, else gives way: the line
    // (a level line, the marker) says more there. Lines painted before a text disappear
    // under its background.
    const bool wijktVoorLijn = e->Plaatsing == plOptioneel;
    if (e->LijnVrij && binnen(plek) && lijnDoor(plek, eigenLaag)) {
      // The nearest place along its row that no line runs through and no text lies on,
      // else along its row on the other side of its line; where there is none it stays,
      // with a background over the lines.
      // The lines that count, with the columns they take in each row.
      std::vector<const TPolylijn*> tellen(lijnen);
      for (const auto& [run, laag] : dunneLijnen)
        if (laag != eigenLaag) tellen.push_back(&run);
      const int n = static_cast<int>(std::ceil(W)) + 1;
      bool klaar = false;
      const int rijen = e->AndereKant != 0 ? 2 : 1;
      for (int rij = 0; rij < rijen && !klaar; ++rij) {
        const float dy = rij == 0 ? 0.f : e->AndereKant;
        const std::vector<int> tel = BezetteKolommen(tellen, plek.Top + dy, plek.Bottom + dy, n);
        auto kruist = [&](const TRectF& k) {
          const int a = std::clamp(static_cast<int>(std::floor(k.Left - kLijnAfstand)), 0, n);
          const int b = std::clamp(static_cast<int>(std::floor(k.Right + kLijnAfstand)) + 1, 0, n);
          return tel[static_cast<std::size_t>(b)] - tel[static_cast<std::size_t>(a)] > 0;
        };
        for (float d = rij == 0 ? kSchuifStap : 0; d <= W && !klaar; d += kSchuifStap)
          for (const float dx : {-d, d}) {
            const TRectF k = Verschoven(plek, dx, dy);
            if (binnen(k) && !kruist(k) && !lijnDoor(k, eigenLaag) && vrij(k, e->Regel)) {
              plek = k;
              klaar = true;
              break;
            }
          }
      }
    }
    bool gevonden = binnen(plek) && vrij(plek, e->Regel) && !(wijktVoorLijn && dunDoor(plek, eigenLaag, na));
    if (!gevonden && binnen(plek) && e->Uitwijk != uwGeen) {
      // Places beside the texts in the way, nearest first: left or right of them, above
      // or below them, as far as the text may move.
      const float w = plek.Width(), h = plek.Height();
      const float maxDx = std::max(2 * w, 40.f), maxDy = 3 * h + 8;
      std::vector<TRectF> kandidaten;
      for (const TBezet& bz : bezet) {
        const TRectF& b = bz.Vak;
        const float naast = RuimteNaast(e->Regel, bz.Regel) + 0.01f, boven = kRuimteKlein + 0.01f;
        if (std::fabs((b.Left + b.Right) / 2 - (plek.Left + plek.Right) / 2) > maxDx + w + b.Width() ||
            std::fabs((b.Top + b.Bottom) / 2 - (plek.Top + plek.Bottom) / 2) > maxDy + h + b.Height())
          continue;
        if (e->Uitwijk & uwHorizontaal) {
          kandidaten.push_back(Verschoven(plek, b.Left - naast - plek.Right, 0));
          kandidaten.push_back(Verschoven(plek, b.Right + naast - plek.Left, 0));
        }
        if (e->Uitwijk & uwVerticaal) {
          kandidaten.push_back(Verschoven(plek, 0, b.Top - boven - plek.Bottom));
          kandidaten.push_back(Verschoven(plek, 0, b.Bottom + boven - plek.Top));
        }
      }
      const TRectF start = plek;
      auto afstand = [&](const TRectF& r) { return std::fabs(r.Left - start.Left) + std::fabs(r.Top - start.Top); };
      std::sort(kandidaten.begin(), kandidaten.end(),
                [&](const TRectF& a, const TRectF& b) { return afstand(a) < afstand(b); });
      // A text moving along its row never passes a text placed in that row: two times
      // would otherwise swap their order ("15:12 14:47"). Boxes and their fixed labels
      // may be passed.
      auto springtOver = [&](const TRectF& k) {
        const float van = (start.Left + start.Right) / 2, naar = (k.Left + k.Right) / 2;
        for (const TBezet& bz : bezet) {
          if (bz.Vast || !(bz.Vak.Top < k.Bottom && k.Top < bz.Vak.Bottom)) continue;
          const float midden = (bz.Vak.Left + bz.Vak.Right) / 2;
          if ((van - midden) * (naar - midden) < 0) return true;
        }
        return false;
      };
      for (const TRectF& k : kandidaten) {
        if (std::fabs(k.Left - start.Left) > maxDx || std::fabs(k.Top - start.Top) > maxDy) continue;
        if (binnen(k) && vrij(k, e->Regel) && !springtOver(k) &&
            !(wijktVoorLijn && dunDoor(k, eigenLaag, na))) {
          plek = k;
          gevonden = true;
          break;
        }
      }
    }
    if (!gevonden) {
      // No room: left out rather than written over another text.
      e->Weg = true;
      continue;
    }
    e->Dx = plek.Left - gewenst.Left;
    e->Dy = plek.Top - gewenst.Top;
    bezet.push_back(TBezet{plek, e->Regel, false});
  }

  // Apply: moved boxes, texts left out, backgrounds where a tide line or a thin line
  // painted before runs through a text (in a layer of their own just before the text's
  // layer: "<layer>-bg").
  std::vector<std::pair<std::size_t, std::vector<TSceneItem>>> achtergronden;
  std::map<std::pair<std::size_t, std::size_t>, const TEenheid*> vanItem;
  for (const TEenheid& e : eenheden)
    for (const auto& lid : e.Leden) vanItem[lid] = &e;
  for (std::size_t li = 0; li < lagen.size(); ++li) {
    std::vector<TSceneItem>& items = lagen[li]->Items;
    bool raakt = false;
    for (std::size_t ii = 0; ii < items.size() && !raakt; ++ii) raakt = vanItem.count({li, ii}) > 0;
    if (!raakt) continue;
    std::vector<TSceneItem> nieuw, achter;
    nieuw.reserve(items.size());
    for (std::size_t ii = 0; ii < items.size(); ++ii) {
      const auto gevonden = vanItem.find({li, ii});
      if (gevonden == vanItem.end()) {
        nieuw.push_back(std::move(items[ii]));
        continue;
      }
      const TEenheid& e = *gevonden->second;
      if (e.Weg) continue;
      TTekst t = std::get<TTekst>(items[ii]);
      t.Rect = Verschoven(t.Rect, e.Dx, e.Dy);
      if (e.Plaatsing != plVast && (t.Achtergrond || LijnDoor(lijnen, t.Rect) || dunDoor(t.Rect, li, voor))) {
        TVlak vlak;
        vlak.Rect = TRectF{t.Rect.Left - kAchterRand, t.Rect.Top, t.Rect.Right + kAchterRand, t.Rect.Bottom};
        vlak.Kleur = scene.Achtergrond;
        vlak.Opaciteit = kAchterOpaciteit;
        vlak.Straal = 3;
        vlak.Hoeken = hkAlle;
        achter.push_back(vlak);
      }
      nieuw.push_back(std::move(t));
    }
    items = std::move(nieuw);
    if (!achter.empty()) achtergronden.emplace_back(li, std::move(achter));
  }
  for (auto it = achtergronden.rbegin(); it != achtergronden.rend(); ++it) {
    const auto plek = scene.Lagen.begin() + static_cast<std::ptrdiff_t>(it->first);
    const std::string naam = plek->Naam + "-bg";
    scene.Lagen.insert(plek, TLaag{naam, std::move(it->second)});
  }
}

}  // namespace kelvaro
