#include "graphs/scene.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "graphs/scene_dump.h"

namespace kelvaro {

TLaag& TScene::Laag(const std::string& naam) {
  for (TLaag& l : Lagen)
    if (l.Naam == naam) return l;
  Lagen.push_back(TLaag{naam, {}});
  return Lagen.back();
}

const TLaag* TScene::ZoekLaag(const std::string& naam) const {
  for (const TLaag& l : Lagen)
    if (l.Naam == naam) return &l;
  return nullptr;
}

std::size_t TScene::AantalItems() const {
  std::size_t n = 0;
  for (const TLaag& l : Lagen) n += l.Items.size();
  return n;
}

// ---------------------------------------------------------------------------------------
// Text dump

namespace {

std::string Getal(float v) {
  if (!std::isfinite(v)) return "nan";
  char buf[32];
  double r = std::round(double(v) * 10.0) / 10.0;
  if (r == 0) r = 0;  // no "-0.0"
  std::snprintf(buf, sizeof buf, "%.1f", r);
  return buf;
}

std::string Kleur(TAlphaColor c) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

std::string Punt(const TPointF& p) { return Getal(p.X) + "," + Getal(p.Y); }

std::string Rect(const TRectF& r) {
  return "[" + Getal(r.Left) + "," + Getal(r.Top) + " " + Getal(r.Right) + "," + Getal(r.Bottom) + "]";
}

std::string Op(float o) { return o == 1 ? "" : " op=" + Getal(o); }

std::string Hoeken(uint8_t h) {
  if (h == hkAlle) return "all";
  if (h == hkGeen) return "none";
  std::string s;
  if (h & hkLinksBoven) s += "tl";
  if (h & hkRechtsBoven) s += "tr";
  if (h & hkLinksOnder) s += "bl";
  if (h & hkRechtsOnder) s += "br";
  return s;
}

struct TDumpItem {
  std::ostringstream& u;
  void operator()(const TLijn& l) const {
    u << "line " << Punt(l.A) << " " << Punt(l.B) << " " << Kleur(l.Kleur) << " w=" << Getal(l.Dikte) << Op(l.Opaciteit);
  }
  void operator()(const TPolylijn& l) const {
    u << "polyline " << Kleur(l.Kleur) << " w=" << Getal(l.Dikte) << Op(l.Opaciteit) << " n=" << l.Punten.size();
    for (const TPointF& p : l.Punten) u << " " << Punt(p);
  }
  void operator()(const TVlak& v) const {
    u << "rect " << Rect(v.Rect) << " " << Kleur(v.Kleur) << Op(v.Opaciteit);
    if (v.Straal > 0) u << " r=" << Getal(v.Straal) << " " << Hoeken(v.Hoeken);
    if (v.RandDikte > 0) u << " outline " << Kleur(v.RandKleur) << " w=" << Getal(v.RandDikte);
  }
  void operator()(const TTekst& t) const {
    static const char* const hor[] = {"left", "centre", "right"};
    static const char* const ver[] = {"top", "middle", "bottom"};
    u << "text " << Rect(t.Rect) << " \"" << t.Tekst << "\" " << Kleur(t.Kleur) << " size=" << Getal(t.Grootte)
      << (t.Vet ? " bold" : "") << (t.Cursief ? " italic" : "") << " " << hor[t.Hor] << "/" << ver[t.Ver];
  }
};

}  // namespace

std::string SceneDump(const TScene& scene) {
  static const char* const zones[] = {"zoom-in", "zoom-out", "reference-level", "level-line", "marker"};
  std::ostringstream u;
  u << "scene " << Getal(scene.Breedte) << "x" << Getal(scene.Hoogte) << " background " << Kleur(scene.Achtergrond)
    << "\n";
  for (const TLaag& l : scene.Lagen) {
    u << "layer " << l.Naam << "\n";
    for (const TSceneItem& item : l.Items) {
      u << "  ";
      std::visit(TDumpItem{u}, item);
      u << "\n";
    }
  }
  for (const THitZone& z : scene.Zones) u << "zone " << zones[z.Soort] << " " << Rect(z.Rect) << "\n";
  return u.str();
}

}  // namespace kelvaro
