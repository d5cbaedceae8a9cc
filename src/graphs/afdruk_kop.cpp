/*
 * Builds the header for pictures that are printed or saved. MaakAfdrukKop turns a location, the
 * graph choices and a period into up to four text lines. BouwKop lays these lines from the top of
 * a rectangle into the "kop" layer of a scene and returns the height they take. KopHoogte finds
 * that height with a trial build in a throwaway scene, and ZetKopBoven uses it to move the
 * existing scene down and draw the header above it. ZonderBediening and StandaardBestandsNaam
 * prepare a scene and a name for output to a file.
 */
#include "graphs/afdruk_kop.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>
#include <type_traits>

#include "core/svc_GlobalData.h"
#include "core/svc_getallen.h"
#include "core/svc_meldingen.h"
#include "core/svc_tijden.h"
#include "model/obj_LocatieInfo.h"
#include "texts/svc_TekstTabel.h"

namespace kelvaro {

namespace {

constexpr int32_t kGeenNiveau = 32767;
constexpr TAlphaColor kZwart = 0xFF000000;
constexpr TAlphaColor kDemoRood = 0xFFB00000;
constexpr const char* kBedieningsLagen[] = {"zoom"};

}  // namespace

std::string NiveauRegel(const std::string& refNiveau, TSoortGrafiek soort, int32_t verhoging, const TTeksten& t) {
  // The reference level fills the first slot of HoogtenInCm. The kind of levels follows after a
  // comma.
  std::string uit = VulMeldingIn(t.HoogtenInCm, refNiveau, "", "") + ", ";
  switch (soort) {
    case sgAstro: uit += t.NiveauAstro; break;
    case sgVerhoogd:
      // A placeholder deviation falls back to the astronomical wording, so a sentinel number never
      // reaches the page.
      if (verhoging == kGeenNiveau || verhoging == kNietBekend) uit += t.NiveauAstro;
      else uit += VulMeldingIn(t.NiveauVerhoogd, TekstMetTeken(static_cast<int>(verhoging), "0"), "", "");
      break;
    case sgActueel: uit += t.NiveauActueel; break;
    case sgCombi: uit += t.NiveauCombi; break;
  }
  return uit;
}

bool DemoGegevens() { return InfoWaarden().Demo; }

TAfdrukKop MaakAfdrukKop(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const std::string& wat, TDateTime vanUtc,
                         TDateTime totUtc, bool metTijd, const TTeksten& t) {
  TAfdrukKop kop;
  std::string w = wat;
  // Only the first byte is raised to upper case, so the caller may pass a wording that starts in
  // lower case.
  if (!w.empty()) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
  kop.Titel = w + " " + loc.LocatieNaam();
  const TDateTime van = UtcNaarLokaal(vanUtc), tot = UtcNaarLokaal(totUtc);
  if (metTijd) {
    kop.Periode = FormatDatumTijd("d-m-yyyy hh:nn", van) + " " + t.TotEnMet + " " + FormatDatumTijd("d-m-yyyy hh:nn", tot);
  } else {
    // The end is the start of the day after the last one shown.
    kop.Periode = FormatDatumTijd("d-m-yyyy", van) + " " + t.TotEnMet + " " +
                  FormatDatumTijd("d-m-yyyy", std::max(van, tot - 0.5));
  }
  kop.Niveau = NiveauRegel(loc.RefNiveauNaam(), keuzes.SoortGrafiek, keuzes.IngesteldeVerhoging, t);
  // Otherwise Demo stays empty, and BouwKop skips empty lines.
  if (DemoGegevens()) kop.Demo = t.DemoRegel;
  return kop;
}

float BouwKop(TScene& scene, const TAfdrukKop& kop, const TRectF& vak, float letter, const ITekstMaat& maat) {
  TLaag& laag = scene.Laag("kop");
  float y = vak.Top;
  // The lambda captures y by reference, so each line drawn moves the next one down by its height.
  auto regel = [&](const std::string& tekst, float grootte, bool vet, TAlphaColor kleur) {
    if (tekst.empty()) return;
    // Too long for the width: smaller letters, never wrapped or cut.
    const float breed = maat.Breedte(tekst, grootte, vet);
    // The size shrinks in proportion to the overflow: a 450-wide line at size 12 in a 300-wide box
    // drops to 8. It never goes below 4, and the breed > 0 test avoids dividing by zero.
    if (breed > vak.Width() && breed > 0) grootte = std::max(4.0f, grootte * vak.Width() / breed);
    // The line height is 1.45 times the letter size, rounded up.
    const float hoog = std::ceil(grootte * 1.45f);
    TTekst tt;
    tt.Rect = {vak.Left, y, vak.Right, y + hoog};
    tt.Tekst = tekst;
    tt.Kleur = kleur;
    tt.Grootte = grootte;
    tt.Vet = vet;
    tt.Hor = huLinks;
    tt.Ver = vuMidden;
    tt.Omloop = false;
    laag.Items.emplace_back(tt);
    y += hoog;
  };
  regel(kop.Titel, letter * 1.4f, true, kZwart);
  regel(kop.Periode, letter, false, kZwart);
  regel(kop.Niveau, letter, false, kZwart);
  regel(kop.Demo, letter, true, kDemoRood);
  return y - vak.Top;
}

void VerschuifScene(TScene& scene, float dx, float dy) {
  auto rect = [&](TRectF& r) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
  };
  auto punt = [&](TPointF& p) {
    p.X += dx;
    p.Y += dy;
  };
  // Lines move both ends and polylines every point. Every other item kind is moved through its
  // Rect, so a new item kind without a Rect needs a branch of its own here.
  for (TLaag& laag : scene.Lagen)
    for (TSceneItem& item : laag.Items)
      std::visit(
          [&](auto& i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, TLijn>) {
              punt(i.A);
              punt(i.B);
            } else if constexpr (std::is_same_v<T, TPolylijn>) {
              for (TPointF& p : i.Punten) punt(p);
            } else {
              rect(i.Rect);
            }
          },
          item);
  // The zones move too, so pointer hits stay over the items they belong to.
  for (THitZone& z : scene.Zones) rect(z.Rect);
}

namespace {
constexpr float kKopRand = 8;
// Letters that suit the picture's width, within reason.
float KopLetter(float W) { return std::clamp(W / 60.0f, 10.0f, 16.0f); }
}  // namespace

float KopHoogte(const TAfdrukKop& kop, float W, const ITekstMaat& maat) {
  TScene proef;
  // The box is 1000 units tall so that its bottom never limits the trial. The margin above and
  // below is added to the result.
  return BouwKop(proef, kop, {kKopRand, kKopRand, W - kKopRand, kKopRand + 1000}, KopLetter(W), maat) + 2 * kKopRand;
}

void ZetKopBoven(TScene& scene, const TAfdrukKop& kop, const ITekstMaat& maat) {
  const float W = scene.Breedte;
  const float hoogte = KopHoogte(kop, W, maat);
  // The shift happens before the band and the header are added, so only the existing content
  // moves.
  VerschuifScene(scene, 0, hoogte);
  scene.Hoogte += hoogte;
  TLaag band;
  band.Naam = "kopband";
  band.Items.emplace_back(TVlak{{0, 0, W, hoogte}, 0xFFFFFFFF, 1, 0, hkGeen});
  // The band goes to the front of the layer list, ahead of every layer already in the scene.
  scene.Lagen.push_front(std::move(band));
  // The same box and letter size as in KopHoogte, so the lines fill exactly the height just added.
  BouwKop(scene, kop, {kKopRand, kKopRand, W - kKopRand, hoogte}, KopLetter(W), maat);
}

void ZonderBediening(TScene& scene) {
  for (const char* naam : kBedieningsLagen)
    std::erase_if(scene.Lagen, [&](const TLaag& l) { return l.Naam == naam; });
  scene.Zones.clear();
}

std::string StandaardBestandsNaam(const std::string& locatieNaam, TDateTime lokaal) {
  std::string naam;
  for (char c : locatieNaam) {
    // Characters that Windows, macOS or Linux refuse, and control characters.
    const bool fout = std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ||
                      (static_cast<unsigned char>(c) < 0x20);
    // Bytes of 0x80 and up pass through unchanged, so UTF-8 letters in a name survive.
    naam += fout ? '_' : c;
  }
  while (!naam.empty() && (naam.back() == ' ' || naam.back() == '.')) naam.pop_back();
  while (!naam.empty() && (naam.front() == ' ' || naam.front() == '.')) naam.erase(naam.begin());
  // A name made only of spaces, dots or nothing falls back to the fixed name after trimming.
  if (naam.empty()) naam = "Kelvaro";
  // A year-first date makes saved files sort by date.
  return naam + " " + FormatDatumTijd("yyyy-mm-dd", lokaal);
}

}  // namespace kelvaro
