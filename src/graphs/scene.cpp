/*
 * Implements layer lookup on a scene and two text forms of it. SceneDump writes each layer in
 * order, one line per item, and then the hit zones. SceneJson instead sorts the items by kind into
 * four arrays (texts, lines, polylines, shapes), tagging each entry with its layer name. Both
 * round numbers to one decimal through Getal and write colours as eight hex digits, so equal
 * scenes give equal text.
 */
#include "graphs/scene.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "graphs/scene_dump.h"

namespace kelvaro {

// Searches linearly; a missing name is appended at the end, so a new layer comes after all earlier
// ones in the scene.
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

// Rectangles come in the order of the names given, then of the items; unknown names are skipped,
// and lines, polylines and texts are ignored.
std::vector<TRectF> TScene::Vlakken(std::initializer_list<const char*> namen) const {
  std::vector<TRectF> uit;
  for (const char* naam : namen)
    if (const TLaag* l = ZoekLaag(naam))
      for (const TSceneItem& item : l->Items)
        if (const TVlak* v = std::get_if<TVlak>(&item)) uit.push_back(v->Rect);
  return uit;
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
  // Rounds to one decimal: -0.04 becomes -0.0, which compares equal to 0, so the assignment makes
  // it plain 0 and it prints as "0.0". Infinities print as "nan" too.
  double r = std::round(double(v) * 10.0) / 10.0;
  if (r == 0) r = 0;  // no "-0.0"
  std::snprintf(buf, sizeof buf, "%.1f", r);
  return buf;
}

std::string Kleur(TAlphaColor c) {
  char buf[12];
  // Alpha comes first, in upper case: 0xFFC000C0 gives "FFC000C0".
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

std::string Punt(const TPointF& p) { return Getal(p.X) + "," + Getal(p.Y); }

std::string Rect(const TRectF& r) {
  return "[" + Getal(r.Left) + "," + Getal(r.Top) + " " + Getal(r.Right) + "," + Getal(r.Bottom) + "]";
}

// Full opacity writes nothing, so only translucent items get an op= field.
std::string Op(float o) { return o == 1 ? "" : " op=" + Getal(o); }

// Mixed flags list their corners in a fixed order; for example, 5 gives "tlbl".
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

// A visitor for std::visit that writes one line per item kind into the caller's stream.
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
    // These arrays are indexed by the alignment enums' values, which run from 0 to 2 in the same
    // order.
    static const char* const hor[] = {"left", "centre", "right"};
    static const char* const ver[] = {"top", "middle", "bottom"};
    u << "text " << Rect(t.Rect) << " \"" << t.Tekst << "\" " << Kleur(t.Kleur) << " size=" << Getal(t.Grootte)
      << (t.Vet ? " bold" : "") << (t.Cursief ? " italic" : "") << " " << hor[t.Hor] << "/" << ver[t.Ver];
  }
};

}  // namespace

namespace {

std::string JsonTekst(const std::string& s) {
  std::string u = "\"";
  // Bytes are read as unsigned, so the bytes of multibyte UTF-8 characters stay at or above 0x80
  // and pass through unchanged; only control bytes without a short escape get the four-digit
  // unicode escape.
  for (unsigned char c : s) {
    switch (c) {
      case '"': u += "\\\""; break;
      case '\\': u += "\\\\"; break;
      case '\n': u += "\\n"; break;
      case '\t': u += "\\t"; break;
      case '\r': u += "\\r"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          u += buf;
        } else {
          u += static_cast<char>(c);
        }
    }
  }
  return u + "\"";
}

std::string JsonGetal(float v) {
  // JSON has no NaN or infinity, so those become null.
  if (!std::isfinite(v)) return "null";
  return Getal(v);
}

std::string JsonBox(const TRectF& r) {
  return "[" + JsonGetal(r.Left) + "," + JsonGetal(r.Top) + "," + JsonGetal(r.Right) + "," + JsonGetal(r.Bottom) + "]";
}

std::string JsonKleur(TAlphaColor c) { return "\"#" + Kleur(c) + "\""; }

}  // namespace

std::string SceneJson(const TScene& scene) {
  std::ostringstream teksten, lijnen, polylijnen, vlakken;
  // Each array's separator starts empty and becomes a comma after its first entry, so no array
  // gets a leading or trailing comma.
  const char* tsep = "";
  const char* lsep = "";
  const char* psep = "";
  const char* vsep = "";
  for (const TLaag& l : scene.Lagen) {
    const std::string laag = JsonTekst(l.Naam);
    // Items keep their order within each kind, but the order between kinds is lost. Alignment,
    // outlines, corners and the opacity of lines and polylines are not written.
    for (const TSceneItem& item : l.Items) {
      if (const TTekst* t = std::get_if<TTekst>(&item)) {
        teksten << tsep << "\n  {\"layer\":" << laag << ",\"text\":" << JsonTekst(t->Tekst) << ",\"box\":" << JsonBox(t->Rect)
                << ",\"size\":" << JsonGetal(t->Grootte) << ",\"bold\":" << (t->Vet ? "true" : "false")
                << ",\"color\":" << JsonKleur(t->Kleur) << "}";
        tsep = ",";
      } else if (const TLijn* n = std::get_if<TLijn>(&item)) {
        lijnen << lsep << "\n  {\"layer\":" << laag << ",\"from\":[" << JsonGetal(n->A.X) << "," << JsonGetal(n->A.Y)
               << "],\"to\":[" << JsonGetal(n->B.X) << "," << JsonGetal(n->B.Y) << "],\"width\":" << JsonGetal(n->Dikte)
               << ",\"color\":" << JsonKleur(n->Kleur) << "}";
        lsep = ",";
      } else if (const TPolylijn* p = std::get_if<TPolylijn>(&item)) {
        polylijnen << psep << "\n  {\"layer\":" << laag << ",\"width\":" << JsonGetal(p->Dikte)
                   << ",\"color\":" << JsonKleur(p->Kleur) << ",\"points\":[";
        const char* sep = "";
        for (const TPointF& q : p->Punten) {
          polylijnen << sep << "[" << JsonGetal(q.X) << "," << JsonGetal(q.Y) << "]";
          sep = ",";
        }
        polylijnen << "]}";
        psep = ",";
      } else if (const TVlak* v = std::get_if<TVlak>(&item)) {
        vlakken << vsep << "\n  {\"layer\":" << laag << ",\"box\":" << JsonBox(v->Rect) << ",\"color\":" << JsonKleur(v->Kleur)
                << ",\"opacity\":" << JsonGetal(v->Opaciteit) << ",\"radius\":" << JsonGetal(v->Straal) << "}";
        vsep = ",";
      }
    }
  }
  std::ostringstream u;
  u << "{\"width\":" << JsonGetal(scene.Breedte) << ",\"height\":" << JsonGetal(scene.Hoogte)
    << ",\"background\":" << JsonKleur(scene.Achtergrond) << ",\n\"texts\":[" << teksten.str() << "],\n\"lines\":["
    << lijnen.str() << "],\n\"polylines\":[" << polylijnen.str() << "],\n\"shapes\":[" << vlakken.str() << "]}\n";
  return u.str();
}

std::string SceneDump(const TScene& scene) {
  // Indexed by TZoneSoort, in the enum's order.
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
