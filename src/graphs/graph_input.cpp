/*
 * Turns a location and the user's graph choices into one plain snapshot for a paint.
 * VerzamelInvoer asks the location for the astronomical line, a second line (surge or actual),
 * extremes, and the passage and level lines with their crossings. KruisingenLangsRij finds
 * crossings along an already collected series instead of a fresh model search, and EchteKruisingen
 * then drops crossings caused by the end of the data. The two Van functions copy settings into the
 * style and choices the caller passes in, and VerzamelHoogwaters walks high waters one at a time.
 */
#include "graphs/graph_input.h"

#include "core/svc_DataBron.h"

#include <algorithm>
#include <cmath>

#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Passage.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

// The graphs' "not known" is the model's: passage levels come from the model unchanged.
static_assert(kNietBekend == kNietOpgegeven);

namespace {

// Ten minutes in days (10 / 1440): the sample step of both lines.
constexpr double kTienMinuten = 0.006944444444444445;
// Extremes are collected only for windows of at most three days.
constexpr double kMaxDagenHwLw = 3.0;

// Anything at or beyond kNietBekend's magnitude becomes kNietBekend. The caller negates in 64
// bits, so a depth of INT32_MIN gives 2147483648 and maps to kNietBekend instead of overflowing.
int32_t Naar32(int64_t v) {
  if (v >= kNietBekend || v <= -int64_t{kNietBekend}) return kNietBekend;
  return static_cast<int32_t>(v);
}

// Crossings next to an unknown level are where the data ends, not where the water
// passes the level: they are left out.
TArrayOfDateTime EchteKruisingen(const TLocatieInfo& loc, const TArrayOfDateTime& kruisingen, const TSoortKeuze& k) {
  // A crossing is kept only when the level at its minute and two minutes later are both known.
  TArrayOfDateTime uit;
  for (TDateTime t : kruisingen)
    if (loc.Waterstand(t, k) != kOnbekendNiveau && loc.Waterstand(t + 2 * kMinuut, k) != kOnbekendNiveau)
      uit.push_back(t);
  return uit;
}

}  // namespace

TGrafiekStijl TGrafiekStijl::Van(const TUISettings& s) {
  TGrafiekStijl g;
  g.LegendaTextColor = s.LegendaTextColor;
  g.LegendaBackgroundColor = s.LegendaBackgroundColor;
  g.AxisColor = s.AxisColor;
  g.BackGroundColor = s.BackGroundColor;
  g.BottomColor = s.BottomColor;
  g.HwLwTimesInGraphColor = s.HwLwTimesInGraphColor;
  g.PassingTimesInGraphColor = s.PassingTimesInGraphColor;
  g.ScaleColor = s.ScaleColor;
  g.VerticalLineColor = s.VerticalLineColor;
  g.CurrentTimePointerColor = s.CurrentTimePointerColor;
  g.BottomLevelTextColor = s.BottomLevelTextColor;
  g.PassingBarColor = s.PassingBarColor;
  g.AstroGraphColor = s.AstroGraphColor;
  g.ActualsGraphColor = s.ActualsGraphColor;
  g.VerhogingGraphColor = s.VerhogingGraphColor;
  g.FontSize = s.FontSize();
  g.PassingBarFontSize = s.PassingBarFontSize();
  g.SuppressBoldFonts = s.SuppressBoldFonts();
  g.ShowZoomButtons = s.ShowZoomButtons();
  return g;
}

TGrafiekKeuzes TGrafiekKeuzes::Van(const TUISettings& s) {
  TGrafiekKeuzes k;
  k.SoortGrafiek = s.SoortGrafiek();
  k.IngesteldeVerhoging = s.IngesteldeVerhoging();
  k.Draught = s.Draught();
  k.KeelClearance = s.KeelClearance();
  k.MastHeight = s.MastHeight();
  k.MastClearance = s.MastClearance();
  return k;
}

// Only reorders the arguments for the model's function, which takes the depth first.
int32_t PassageNiveauOndiepte(int32_t draught, int32_t keelClearance, int32_t diepte) {
  return MinimumNiveauOndiepte(diepte, draught, keelClearance);
}

int32_t PassageNiveauBrug(int32_t brughoogte, int32_t mastHeight, int32_t mastClearance) {
  return MaximumNiveauBrug(brughoogte, mastHeight, mastClearance);
}

// An empty location name means no location is chosen. The model's kOnbekendNiveau becomes
// kNietBekend here, so callers test one value.
int32_t NiveauVoorLijn(const TLocatieInfo& loc, TDateTime t, const TGrafiekKeuzes& keuzes) {
  if (loc.LocatieNaam().empty()) return kNietBekend;
  const int16_t w = loc.Waterstand(t, keuzes.Keuze(LijnSoort(keuzes.SoortGrafiek)));
  return w == kOnbekendNiveau ? kNietBekend : w;
}

TArrayOfDateTime KruisingenLangsRij(const TLocatieInfo& loc, const TWaterstandenRij& rij, TDateTime eind,
                                    int32_t niveau, const TSoortKeuze& sg) {
  TArrayOfDateTime uit;
  // Both the model's unknown and missing markers count as not known.
  auto bekend = [](int32_t w) { return w != kOnbekendNiveau && w != kOntbrekend; };
  // From an instant on side 'boven', minute by minute up to 'tot': the minute before the
  // first one on the other side.
  auto loop = [&](TDateTime van, bool boven, TDateTime tot) {
    // Stops without a crossing at the first unknown minute or past tot. The 1e-9 lets a step that
    // lands on tot by rounding still count.
    for (int m = 1;; ++m) {
      const TDateTime t = van + m * kMinuut;
      if (t > tot + 1e-9) return;
      const int16_t w = loc.Waterstand(t, sg);
      if (!bekend(w)) return;
      if ((w >= niveau) != boven) {
        // Example: a sample of 120 cm at 10:00, 90 cm at 10:10 and niveau 100. If the first level
        // below 100 is at 10:04, then 10:03 is recorded.
        uit.push_back(t - kMinuut);
        return;
      }
    }
  };
  for (std::size_t i = 1; i < rij.size(); ++i) {
    const TWaterstandInfo& a = rij[i - 1];
    const TWaterstandInfo& b = rij[i];
    // An interval with an unknown end is skipped whole, so a crossing inside it is not found here.
    if (!bekend(a.Niveau) || !bekend(b.Niveau)) continue;
    if ((a.Niveau >= niveau) != (b.Niveau >= niveau)) loop(a.Tijdstip, a.Niveau >= niveau, b.Tijdstip);
  }
  // After the last sample: the model's search steps 5 minutes at a time and stops at the
  // last step within the window, so a crossing is counted up to that step only.
  if (!rij.empty() && bekend(rij.back().Niveau)) {
    const double stap = 5 * kMinuut;
    // Example: front 10:00 and eind 12:07 give 127 / 5 = 25.4, which floors to 25 steps, so 12:05.
    // The 1e-6 keeps an exact multiple from flooring one step short.
    const TDateTime laatsteStap = rij.front().Tijdstip + std::floor((eind - rij.front().Tijdstip) / stap + 1e-6) * stap;
    if (laatsteStap > rij.back().Tijdstip + 1e-9) {
      const int16_t w = loc.Waterstand(laatsteStap, sg);
      if (bekend(w) && (w >= niveau) != (rij.back().Niveau >= niveau))
        loop(rij.back().Tijdstip, rij.back().Niveau >= niveau, laatsteStap);
    }
  }
  return uit;
}

TGrafiekInvoer VerzamelInvoer(const TLocatieInfo& loc, TDateTime start, double span, TDateTime nu,
                              const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl, int taal,
                              int32_t niveauLijn) {
  TGrafiekInvoer in;
  in.Start = start;
  in.Span = span;
  in.Nu = nu;
  in.Stijl = stijl;
  in.Taal = taal;
  in.LocatieGekozen = !loc.LocatieNaam().empty();
  in.SoortGrafiek = keuzes.SoortGrafiek;
  const TTeksten& tk = TekstenInTaal(taal);
  in.Diepgang = keuzes.Draught;
  // Without a location, only the window, clock, style, language, kind and draught are filled.
  if (!in.LocatieGekozen) return in;

  const TSoortKeuze keuze = keuzes.Keuze();
  const TDateTime eind = start + span;

  // The two lines.
  loc.WaterstandRij(start, eind, kTienMinuten, keuzes.Keuze(sgAstro), in.Astro);
  in.Verhoging = keuze.Verhoging;
  in.IngesteldeVerhoging = keuzes.IngesteldeVerhoging;
  in.ActueelAangeboden = loc.ExpectedAvailable();
  const TWaterStanden& act = loc.ActueleStanden();
  in.ActueelOntvangen = act.Beschikbaar();
  in.ActueelZonderServer = !in.ActueelOntvangen && ZonderActueleDienst();
  switch (keuzes.SoortGrafiek) {
    case sgVerhoogd:
      // Raised: the astronomical line shifted by the surge, with unknown samples left unknown.
      in.Tweede = in.Astro;
      for (TWaterstandInfo& w : in.Tweede)
        if (w.Niveau != kOnbekendNiveau) w.Niveau += in.Verhoging;
      break;
    case sgActueel:
    case sgCombi:
      if (act.Beschikbaar()) {
        // The actual series' last sample lies one interval before its end time.
        const TDateTime van = std::max(start, act.BeginTijd());
        const TDateTime tot = std::min(eind, act.EindTijd());
        if (tot > van) loc.WaterstandRij(van, tot, kTienMinuten, keuzes.Keuze(sgActueel), in.Tweede);
      }
      break;
    default: break;
  }
  in.StandMax = loc.StandMax(keuze);
  in.StandMin = loc.StandMin(keuze);
  in.RefNiveauNaam = loc.RefNiveauNaam();
  in.KaartNulBekend = loc.AltRefVerschilMetNAP() != kNietOpgegeven;

  // A seven-day window, for example, gets no extremes.
  if (span <= kMaxDagenHwLw) in.Extremen = loc.ExtremenTussen(start, eind, keuze);

  // Passage windows of a shallow or a bridge.
  const TKvObjectType soort = loc.LocatieType();
  // The passage kind depends on both the graph kind and whether actual levels arrived.
  const TSoortKeuze ps = keuzes.Keuze(DoorvaartSoort(keuzes.SoortGrafiek, in.ActueelOntvangen));
  if (soort == otOndiepte || soort == otBrug) {
    TPassageInvoer& p = in.Passage;
    p.Actief = true;
    if (soort == otOndiepte) {
      p.Modus = 0;
      // The user's own sounding overrides the published one.
      const int32_t diepte = keuzes.EigenDiepte != kNietBekend ? keuzes.EigenDiepte : loc.DiepteLoding();
      p.MaatOnbekend = diepte == kNietOpgegeven;
      p.Niveau = PassageNiveauOndiepte(keuzes.Draught, keuzes.KeelClearance, diepte);
      // The bottom lies the depth below the reference level: a sounding of 250 cm gives Bodem
      // −250.
      if (diepte != kNietOpgegeven) in.Bodem = Naar32(-int64_t{diepte});
    } else {
      p.Modus = 1;
      const int32_t hoogte = loc.Brughoogte();
      p.MaatOnbekend = hoogte == kNietOpgegeven;
      p.Niveau = PassageNiveauBrug(hoogte, keuzes.MastHeight, keuzes.MastClearance);
    }
    // Only levels within int16 range are searched, matching the model's int16_t levels. Otherwise
    // the crossings, first direction and start level keep their defaults.
    if (p.Niveau != kNietBekend && p.Niveau >= -32768 && p.Niveau <= 32767) {
      p.Kruisingen = EchteKruisingen(loc, loc.MatchWaterLevel(start, eind, p.Niveau, ps), ps);
      if (!p.Kruisingen.empty()) p.EersteDalend = loc.IsDalend(p.Kruisingen.front(), ps);
      p.StandBijStart = loc.Waterstand(start, ps);
    }
    p.Tekst = tk.WaterniveauPasseren + " " + in.RefNiveauNaam;
  }
  // The level line of its own, with its crossings, for every location.
  const TSoortKeuze lijn = keuzes.Keuze(LijnSoort(keuzes.SoortGrafiek));
  const TSoortGrafiek lijnSoort = lijn.Soort;
  // Either marker for a missing level is replaced by the level at the window's centre, start +
  // span / 2.
  if (niveauLijn == kNietBekend || niveauLijn == kOnbekendNiveau) niveauLijn = NiveauVoorLijn(loc, start + span / 2, keuzes);
  in.NiveauLijn = niveauLijn;
  in.NiveauVersleepbaar = true;
  in.NiveauLijnTekst = tk.Waterniveau + " " + in.RefNiveauNaam;
  if (niveauLijn != kNietBekend && niveauLijn >= -32768 && niveauLijn <= 32767) {
    // The collected line of the same kind (when there is one) saves most of the search.
    const TWaterstandenRij* rij = nullptr;
    // Raised uses Tweede (astronomical plus surge). Astronomical uses Astro, as does combined when
    // no actual line exists. Combined with an actual line leaves rij null and falls back to the
    // model's search.
    if (lijnSoort == sgVerhoogd) rij = &in.Tweede;
    else if (lijnSoort == sgAstro || in.Tweede.empty()) rij = &in.Astro;
    // The shortcut covers only [rij's first instant, eind], so it is taken only when rij starts
    // exactly at the window's start.
    const bool langsRij = rij && !rij->empty() && rij->front().Tijdstip == start;
    in.NiveauKruisingen = EchteKruisingen(
        loc, langsRij ? KruisingenLangsRij(loc, *rij, eind, niveauLijn, lijn) : loc.MatchWaterLevel(start, eind, niveauLijn, lijn),
        lijn);
  }
  return in;
}

std::vector<TExtreemInfo> VerzamelHoogwaters(const TLocatieInfo& loc, TDateTime start, double span,
                                             const TGrafiekKeuzes& keuzes) {
  std::vector<TExtreemInfo> uit;
  // !(span > 0) also rejects a NaN span.
  if (loc.LocatieNaam().empty() || !(span > 0)) return uit;
  const TSoortKeuze keuze = keuzes.Keuze();
  const TDateTime eind = start + span;
  constexpr double kDrieUur = 0.125;
  TExtreemInfo h = loc.HwNa(start, keuze);
  // A guard on the count as well: a broken series never makes this walk endless.
  for (int n = 0; n < 10000 && h.Tijdstip < eind; ++n) {
    // Rejected answers (LW, before start, unknown level) are skipped, but the walk still continues
    // from them.
    if (h.SoortExtreem == seHW && h.Tijdstip >= start && h.Waterstand != kOnbekendNiveau &&
        h.Waterstand != kNietOpgegeven)
      uit.push_back(h);
    // Searching from three hours (0.125 day) after this HW moves past it to the next one.
    const TExtreemInfo volgende = loc.HwNa(h.Tijdstip + kDrieUur, keuze);
    if (!(volgende.Tijdstip > h.Tijdstip)) break;  // the same one again (or none): the end of the data
    h = volgende;
  }
  return uit;
}

}  // namespace kelvaro
