/*
 * Keeps a drying-out analysis of the location current and draws it. The subscriptions made in the
 * constructor, and the public setters, route every change through VulGegevens or directly into
 * Bijwerken, which runs Analyseer, then VerzamelVenster, then Meld in that order. Both the
 * analysis and the window's events are kept with the inputs they came from, so a pan step
 * recomputes only what its new window adds. Local tide lines are built only when there is a tide
 * delay. Bouw draws only stored state, and MuisBeweging turns drags into SetAnalyseTime,
 * SetGroundingLevel or a pan.
 */
#include "graphs/obj_DryingOutGraph.h"

// GCC 12 reports moving a fully initialised TLijn into the item variant as "may be used
// uninitialized" (a known false positive of std::variant); silence it for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <cmath>

#include "core/svc_utilities.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr TAlphaColor kZwart = 0xFF000000;
// Ten minutes in days (10 / 1440); the step of the location's level series and of the local grid.
constexpr double kTienMinuten = 0.006944444444444445;

// A level counts as known unless it equals one of the three sentinels; taking int64_t lets both
// int16_t and int32_t levels pass unchanged.
bool BekendNiveau(int64_t v) { return v != kOnbekendNiveau && v != kOntbrekend && v != kNietOpgegeven; }

TTekst Tekst(TRectF r, std::string s, TAlphaColor kleur, float grootte, bool vet = false) {
  TTekst t;
  t.Rect = r;
  t.Tekst = std::move(s);
  t.Kleur = kleur;
  t.Grootte = grootte;
  t.Vet = vet;
  return t;
}

// Used only for the bar before the first event: drying or floating off there means the boat was
// stuck until that event.
bool IsDroogOfLos(TDroogvalSoort s) { return s == dsDroog || s == dsLos; }

}  // namespace

// The subscriptions are made before ZetSchaal, so the first analysis already runs with the
// callbacks and the clock in place.
TDryingOutGraph::TDryingOutGraph(TLocatieInfo* loc, TTimeScale* ts, TUISettings* settings,
                                 std::function<void()> updateControls, std::function<void()> herteken)
    : fLoc(loc),
      fTs(ts),
      fSettings(settings),
      fUpdateControlsOnForm(std::move(updateControls)),
      fHerteken(std::move(herteken)),
      fKlok([] { return NuUtc(); }) {
  // Without a time scale the instant stays 0; every update step returns early while fTs is null.
  fAnalyseTime = fTs ? fTs->MidScale() : 0;
  fAbonnementen.Verbind(fLoc, MaakCallback<&TDryingOutGraph::ZetSchaal>(this));
  fAbonnementen.Verbind(fSettings, MaakCallback<&TDryingOutGraph::VulGegevens>(this));
  fAbonnementen.Verbind(fTs, MaakCallback<&TDryingOutGraph::ZetTimeScale>(this));
  ZetSchaal();
}

// Ending fAbonnementen ends the three subscriptions, so no callback reaches a destroyed graph.
TDryingOutGraph::~TDryingOutGraph() = default;

// ---------------------------------------------------------------------------------------
// Kinds and context

TSoortGrafiek TDryingOutGraph::Soort() const {
  // Without a settings object the kind comes from fKeuzes; a null location counts as having no
  // actual levels.
  const TSoortGrafiek sg = fSettings ? fSettings->SoortGrafiek() : fKeuzes.SoortGrafiek;
  return DroogvalSoort(sg, fLoc && fLoc->ActueleStanden().Beschikbaar());
}

TSoortGrafiek TDryingOutGraph::SoortBalken() const {
  const TSoortGrafiek sg = fSettings ? fSettings->SoortGrafiek() : fKeuzes.SoortGrafiek;
  return DroogvalSoortBalken(sg, fLoc && fLoc->ActueleStanden().Beschikbaar());
}

// The draught in cm, from the settings or, without them, from fKeuzes.
int32_t TDryingOutGraph::Diepgang() const { return fSettings ? fSettings->Draught() : fKeuzes.Draught; }

TDroogvalContext TDryingOutGraph::Context() const {
  const TSoortGrafiek sg = fSettings ? fSettings->SoortGrafiek() : fKeuzes.SoortGrafiek;
  // Dereferences fLoc without a check; every caller shown tests fLoc first.
  const bool act = fLoc->ActueleStanden().Beschikbaar();
  return TDroogvalContext{*fLoc, DroogvalSoort(sg, act), DroogvalSoortVast(sg, act), Diepgang(), fGetijLater, Nu()};
}

// Boat time to location time: with fGetijLater = 1/24 the level at 14:00 boat time is read at
// 13:00 at the location.
int16_t TDryingOutGraph::StandOp(TDateTime t) const { return fLoc->Waterstand(t - fGetijLater, Soort()); }

// ---------------------------------------------------------------------------------------
// Update steps

void TDryingOutGraph::ZetSchaal() {
  // The stored keys do not include the location, so they are dropped before data of another
  // location could match them.
  VergeetBewaard();  // another location, or new data
  VulGegevens();
}

void TDryingOutGraph::ZetTimeScale() {
  if (!fLoc || !fTs) return;
  // When the window no longer holds the analysis instant, the instant jumps to the last in-window
  // moment where the working level is reached; with no such moment it stays outside.
  if (!fTs->IsInScale(fAnalyseTime) && BekendNiveau(fWaterLevelCm)) {
    const TDroogvalContext c = Context();
    const TArrayOfDateTime k = fLoc->MatchWaterLevel(fTs->StartTime(), fTs->EndTime(), fWaterLevelCm, c.Soort,
                                                     static_cast<float>(fGetijLater));
    if (!k.empty()) fAnalyseTime = k.back();
  }
  VulGegevens();
}

void TDryingOutGraph::VulGegevens() {
  if (!fLoc || !fTs) return;
  // A window centred within a second of now pins the analysis instant to now.
  if (std::fabs(fTs->MidScale() - Nu()) < kEenSeconde) fAnalyseTime = Nu();
  const int16_t g = StandOp(fAnalyseTime);
  // An unknown level never becomes the working level: the previous one stays.
  fGeenNiveau = !BekendNiveau(g);
  // Cleared here; Analyseer or SetActualDepth sets it again when the present level is unknown.
  fGeenNiveauNu = false;
  if (!fGeenNiveau) fWaterLevelCm = g;
  Bijwerken();
}

void TDryingOutGraph::SetGetijLater(double v) {
  // NaN or infinite delays are ignored, so the keys never hold them.
  if (!std::isfinite(v)) return;
  fGetijLater = v;
  VulGegevens();
}

void TDryingOutGraph::SetAnalyseTime(TDateTime x) {
  // The one-minute threshold is what SetGroundingLevel relies on to decide between moving the
  // instant and redrawing in place.
  if (!std::isfinite(x) || std::fabs(x - fAnalyseTime) < kEenMinuut) return;
  fAnalyseTime = x;
  // Setting an instant always returns the graph to time mode.
  fdotType = dotTimeSet;
  VulGegevens();
}

void TDryingOutGraph::SetDuration(double x) {
  if (!std::isfinite(x)) return;
  // Only the fraction of a day is kept: 1.125 gives 0.125 (three hours); -0.25 gives 0.75.
  fDuration = x - std::floor(x);
  fdotType = dotDurationSet;
  // The duration search starts from the analysis instant, so an instant outside the window is
  // replaced by the window's middle first.
  if (fTs && !fTs->IsInScale(fAnalyseTime)) fAnalyseTime = fTs->MidScale();
  VulGegevens();
}

void TDryingOutGraph::SetActualDepth(int32_t v) {
  if (!fLoc) return;
  fActualDepth = v;
  // The present level, at now in boat time, of the analysis' kind.
  const int16_t L = StandOp(Nu());
  if (!BekendNiveau(L)) {  // nothing to measure the depth against: keep the analysis
    fGeenNiveauNu = true;
    Bijwerken();
    return;
  }
  // Example: level now 120, sounding 250 gives bottom -130; with draught 150 the grounding level
  // is 120 + 150 - 250 = 20.
  fBottomLevel = static_cast<int32_t>(int64_t{L} - v);
  const int64_t G = int64_t{L} + Diepgang() - v;
  // Outside the open int16 range the grounding level is left as it was, while fBottomLevel has
  // already been set.
  if (G > -32768 && G < 32767) SetGroundingLevel(static_cast<int32_t>(G));
}

void TDryingOutGraph::SetGroundingLevel(int32_t level) {
  if (!fLoc || !BekendNiveau(level)) return;
  fWaterLevelCm = level;
  // One crossing moves the instant there, two move it to the nearer one; none or more than two
  // leave it.
  const TArrayOfDateTime k = KruisingenRondTijdstip(Context(), fAnalyseTime, level);
  TDateTime doel = fAnalyseTime;
  if (k.size() == 1) doel = k[0];
  else if (k.size() == 2) doel = std::fabs(k[0] - fAnalyseTime) < std::fabs(k[1] - fAnalyseTime) ? k[0] : k[1];
  if (std::fabs(doel - fAnalyseTime) >= kEenMinuut) {
    // SetAnalyseTime re-reads the level at the new instant through VulGegevens, which replaces the
    // level just set by the one read there.
    SetAnalyseTime(doel);
  } else {
    fdotType = dotTimeSet;
    Bijwerken();  // the level as set, at the same instant
  }
}

// Analyseer must run first: VerzamelVenster reads fHeeftUitkomst and fBottomLevel, and Meld
// repaints only after both are stored.
void TDryingOutGraph::Bijwerken() {
  Analyseer();
  VerzamelVenster();
  Meld();
}

void TDryingOutGraph::Meld() {
  if (fHerteken) fHerteken();
  if (fUpdateControlsOnForm) fUpdateControlsOnForm();
}

void TDryingOutGraph::Analyseer() {
  if (!fLoc || !fTs) return;
  // Bar colours are refreshed from the settings on every analysis; without settings they keep
  // their defaults.
  if (fSettings) {
    fDryBarColor = fSettings->DryBarColor;
    fStuckBarColor = fSettings->StuckBarColor;
  }
  fMelding = dfGeen;
  const TDroogvalContext c = Context();
  fDiepgang = c.Diepgang;
  if (fdotType == dotDurationSet) {
    // The bottom that lies dry long enough, then the grounding instant of that bottom;
    // the time mode below runs from there. Not reachable: said on the graph.
    const TDroogvalUitkomst d = AnalyseVanDuur(c, fAnalyseTime, fDuration);
    // Duration mode is used for one analysis only; later steps run in time mode unless SetDuration
    // is called again.
    fdotType = dotTimeSet;
    // Without a high water there is nothing to run the time mode from, so only the message
    // remains.
    if (d.Fout == dfGeenHw) {
      fMelding = d.Fout;
      fHeeftUitkomst = false;
      return;
    }
    // Other failures still leave a message but the time-mode analysis runs on the instant found.
    if (!d.Gelukt) fMelding = d.Fout;
    if (std::fabs(d.NieuweAnalyseTijd - fAnalyseTime) >= kEenMinuut) fAnalyseTime = d.NieuweAnalyseTijd;
    // The grounding level is the bottom found plus the draught (the level read at the
    // crossing minute may lie a centimetre off it).
    fWaterLevelCm = d.Vastzetniveau;
  }
  // Now enters at minute resolution: Nu = 45000.5 days gives minute 64800720, so an otherwise
  // unchanged analysis reruns at most once per clock minute.
  const TAnalyseSleutel sleutel{fAnalyseTime, fWaterLevelCm, fGetijLater, c.Soort, c.Diepgang,
                                static_cast<int64_t>(std::floor(c.Nu * 1440.0))};
  if (!fAnalyseBewaard || !(sleutel == fAnalyseSleutel)) {
    fBewaardeUitkomst = AnalyseVanTijdstip(c, fAnalyseTime, fWaterLevelCm);
    fAnalyseSleutel = sleutel;
    fAnalyseBewaard = true;
  }
  const TDroogvalUitkomst& u = fBewaardeUitkomst;
  fHeeftUitkomst = u.Gelukt;
  if (!u.Gelukt) {
    // A message from duration mode takes precedence over the time-mode failure.
    if (fMelding == dfGeen) fMelding = u.Fout;
    return;
  }
  fUitkomst = u;
  fStartTime = u.StartTijd;
  fEndTime = u.EindTijd;
  fBottomLevel = u.Bodem;
  fDuration = u.Duur;
  // An unknown present level keeps the previous depth.
  if (u.ActueleDiepte != kNietOpgegeven) fActualDepth = u.ActueleDiepte;
  else fGeenNiveauNu = true;
}

void TDryingOutGraph::VensterGebeurtenissen(const TDroogvalContext& c, TSoortGrafiek balken, TDateTime start,
                                           TDateTime eind) {
  // A crossing within the search's last step of a window may be missed; the new parts are
  // searched from an hour inside the known part, and doubles are dropped.
  constexpr double kMarge = 1.0 / 24;
  // The window bounds are not part of the key; they are compared separately as overlap.
  const TVensterSleutel sleutel{fBottomLevel, balken, c.Diepgang, fGetijLater};
  // Reuse needs the same key and an overlap of more than the one-hour margin at both sides.
  const bool overlap = fVensterBewaard && sleutel == fVensterSleutel && start < fVensterEind - kMarge &&
                       eind > fVensterStart + kMarge;
  std::vector<TDroogvalGebeurtenis> alle;
  if (!overlap) {
    alle = DroogvalGebeurtenissen(c, balken, start, eind, fBottomLevel);
  } else {
    // The left part is searched up to an hour into the old window, so a crossing near its old edge
    // is found again.
    if (start < fVensterStart)
      alle = DroogvalGebeurtenissen(c, balken, start, std::min(eind, fVensterStart + kMarge), fBottomLevel);
    // Old events outside the new window are dropped.
    for (const TDroogvalGebeurtenis& e : fGebeurtenissen)
      if (e.Tijdstip >= start && e.Tijdstip <= eind) alle.push_back(e);
    if (eind > fVensterEind) {
      const auto rechts = DroogvalGebeurtenissen(c, balken, std::max(start, fVensterEind - kMarge), eind, fBottomLevel);
      alle.insert(alle.end(), rechts.begin(), rechts.end());
    }
    // A stable sort keeps the order of events found at the same instant.
    std::stable_sort(alle.begin(), alle.end(),
                     [](const TDroogvalGebeurtenis& a, const TDroogvalGebeurtenis& b) { return a.Tijdstip < b.Tijdstip; });
    std::vector<TDroogvalGebeurtenis> uniek;
    uniek.reserve(alle.size());
    for (const TDroogvalGebeurtenis& e : alle) {
      // A duplicate is an event of the same kind within half a minute of one of the last three
      // kept; these come from the overlapping margins.
      const bool dubbel = std::any_of(uniek.rbegin(), std::min(uniek.rend(), uniek.rbegin() + 3), [&](const TDroogvalGebeurtenis& u) {
        return u.Soort == e.Soort && std::fabs(u.Tijdstip - e.Tijdstip) < kEenMinuut / 2;
      });
      if (!dubbel) uniek.push_back(e);
    }
    alle.swap(uniek);
  }
  fGebeurtenissen.swap(alle);
  fVensterSleutel = sleutel;
  fVensterStart = start;
  fVensterEind = eind;
  fVensterBewaard = true;
}

void TDryingOutGraph::VerzamelVenster() {
  // Without a result no bars are drawn, so old events are not kept either.
  if (!fHeeftUitkomst) fGebeurtenissen.clear();
  fAstroLokaal.clear();
  fTweedeLokaal.clear();
  if (!fLoc || !fTs) return;
  const TDateTime start = fTs->StartTime(), eind = fTs->EndTime();
  const TDroogvalContext c = Context();
  const TSoortGrafiek balken = SoortBalken();
  fStandNu = StandOp(Nu());
  // The bars' kind at the window's start, in boat time; DrawDryingOutBars uses it when the window
  // holds no event.
  fStandBijStart = fLoc->Waterstand(start - fGetijLater, balken);
  if (fHeeftUitkomst) VensterGebeurtenissen(c, balken, start, eind);
  else fVensterBewaard = false;
  // The lines of the local tide: the location's levels moved by the tide delay.
  fLijnenStart = start;
  fLijnenSpan = eind - start;
  // Without a delay no lines are replaced; Bouw draws the snapshot's own lines.
  if (fGetijLater == 0) return;
  const float later = static_cast<float>(fGetijLater);
  VulAstroLokaal(start, eind);
  const TSoortGrafiek sg = fSettings ? fSettings->SoortGrafiek() : fKeuzes.SoortGrafiek;
  // Raised tide: the astro levels plus the location's raise; unknown levels stay unknown.
  if (sg == sgVerhoogd) {
    fTweedeLokaal = fAstroLokaal;
    for (TWaterstandInfo& w : fTweedeLokaal)
      if (w.Niveau != kOnbekendNiveau) w.Niveau += fLoc->Verhoging();
  } else if (sg == sgActueel || sg == sgCombi) {
    TWaterStanden& act = fLoc->ActueleStanden();
    if (act.Beschikbaar()) {
      // The actual series is moved by the delay and clipped to the window; nothing is built when
      // the two do not overlap.
      const TDateTime van = std::max(start, act.BeginTijd() + fGetijLater);
      const TDateTime tot = std::min(eind, act.EindTijd() + fGetijLater);
      if (tot > van) fLoc->WaterstandRij(van, tot, kTienMinuten, sgActueel, fTweedeLokaal, later);
    }
  }
}

void TDryingOutGraph::VulAstroLokaal(TDateTime start, TDateTime eind) {
  // The instants of the location's ten-minute series of the window: its first and last
  // levels are taken at those, the ones between at whole ten minutes, which a pan step
  // shares with the window before it.
  fAstroLokaal.clear();
  // s is the first instant of the location's series for the window, n its count.
  const auto [s, n] = fLoc->RijInstants(start, eind, kTienMinuten);
  if (n <= 0) return;
  // Also the delay the grid is stored and compared with, so a float-rounded value matches itself.
  const double later = static_cast<float>(fGetijLater);  // as the series takes it
  const auto stand = [&](TDateTime t) { return TWaterstandInfo{fLoc->Waterstand(t - later, sgAstro), t}; };
  const TDateTime laatste = s + static_cast<double>(n - 1) * kTienMinuten;
  const auto tijd = [](int64_t k) { return static_cast<double>(k) * kTienMinuten; };
  constexpr double kMarge = 1e-3 * kTienMinuten;  // a grid instant this close to an end is that end
  // Grid indices lie strictly between s and the last instant. Example in minutes: s = 4.32, n = 7,
  // last = 64.32 give kVan = 1 and kTot = 6, so levels at 10 to 60 minutes plus both ends.
  int64_t kVan = static_cast<int64_t>(std::floor(s / kTienMinuten));
  while (tijd(kVan) <= s + kMarge) ++kVan;
  int64_t kTot = static_cast<int64_t>(std::ceil(laatste / kTienMinuten));
  while (kTot >= kVan && tijd(kTot) >= laatste - kMarge) --kTot;
  std::vector<int32_t> rooster;
  if (kTot >= kVan) {
    rooster.resize(static_cast<std::size_t>(kTot - kVan + 1));
    // Levels are reused only for the same delay and for indices inside the old grid; an empty old
    // grid gives oudTot below fRoosterVan, so nothing matches.
    const bool bewaard = fRoosterBewaard && fRoosterLater == later;
    const int64_t oudTot = fRoosterVan + static_cast<int64_t>(fRooster.size()) - 1;
    for (int64_t k = kVan; k <= kTot; ++k)
      rooster[static_cast<std::size_t>(k - kVan)] = bewaard && k >= fRoosterVan && k <= oudTot
                                                        ? fRooster[static_cast<std::size_t>(k - fRoosterVan)]
                                                        : stand(tijd(k)).Niveau;
  }
  fAstroLokaal.reserve(rooster.size() + 2);
  fAstroLokaal.push_back(stand(s));
  for (std::size_t i = 0; i < rooster.size(); ++i)
    fAstroLokaal.push_back(TWaterstandInfo{rooster[i], tijd(kVan + static_cast<int64_t>(i))});
  // With one instant the last point would repeat the first.
  if (n > 1) fAstroLokaal.push_back(stand(laatste));
  fRooster.swap(rooster);
  fRoosterVan = kVan;
  fRoosterLater = later;
  fRoosterBewaard = true;
}

// ---------------------------------------------------------------------------------------
// Picture

TScene TDryingOutGraph::Bouw(const TGrafiekInvoer& in0, float W, float H, const ITekstMaat& maat) {
  TScene s;
  s.Breedte = W;
  s.Hoogte = H;
  s.Achtergrond = in0.Stijl.BackGroundColor;
  // The mapping between time, level and pixels for this picture; the drawing helpers below read
  // it.
  fAfb = TAfbeelding{W, H, kMarge, in0.Start, in0.Span, 0, 0};
  fMaat = &maat;
  fBalkKleuren.clear();
  fMarkerPos = -1;
  // Without a chosen location the scene holds only its size and background.
  if (!in0.LocatieGekozen) return s;
  // The lines show the local tide: with a tide delay the stored moved lines of the same
  // window replace the snapshot's.
  const TGrafiekInvoer* in = &in0;
  TGrafiekInvoer lokaal;
  // Stored lines are used only when built for exactly this window; otherwise the snapshot's
  // unmoved lines are drawn.
  if (fGetijLater != 0 && fLijnenStart == in0.Start && fLijnenSpan == in0.Span) {
    lokaal = in0;
    lokaal.Astro = fAstroLokaal;
    lokaal.Tweede = fTweedeLokaal;
    in = &lokaal;
  }
  // The lower bound is the snapshot's lowest level minus the draught, e.g. -200 - 150 = -350;
  // clamping keeps the int32 cast in range.
  const int64_t min = int64_t{in->StandMin} - fDiepgang;
  BuildTidalGraph(*in, s, static_cast<int32_t>(std::clamp<int64_t>(min, -1000000, 1000000)));
  if (!fAfb.Bruikbaar()) return s;
  const TTeksten& tk = TekstenInTaal(in->Taal);

  if (fHeeftUitkomst) {
    DrawBottom(s, *in, fBottomLevel);
    // The marker lies under the level line's caption: where the caption finds no place
    // free of lines, its background hides the marker's line as well.
    s.Laag("marker");
    DrawLevelLine(s, *in, fWaterLevelCm,
                  tk.WaterniveauVastzetten + " " + in->RefNiveauNaam + TekstMetTeken(fWaterLevelCm, "0"),
                  in->Stijl.BottomLevelTextColor);
    const int n = DrawDryingOutBars(s, *in, kBalkY, maat);
    // The marker is drawn only when the bars report at least one event.
    if (n > 0) {
      fMarkerPos = TimeToX(fAnalyseTime);
      DrawMarker(s, *in, fMarkerPos, WaterLevelY());
    }
  }
  // A failure or an unreachable duration is said in words, never left as a blank graph.
  std::string melding = DroogvalFoutTekst(fMelding, in->Taal);
  if (melding.empty() && fGeenNiveau) melding = DroogvalFoutTekst(dfGeenNiveau, in->Taal);
  if (melding.empty() && fGeenNiveauNu && TekenenWaterdiepte) melding = tk.DroogGeenNiveauNu;
  if (!melding.empty()) {
    TLaag& laag = s.Laag("melding");
    const float fs = static_cast<float>(in->Stijl.FontSize);
    // The box is the text width plus 24, at most W - 80, centred and 32 px high.
    const float w = std::min(W - 80, maat.Breedte(melding, fs, false) + 24);
    const TRectF r{(W - w) / 2, H / 2 - 16, (W + w) / 2, H / 2 + 16};
    laag.Items.push_back(TVlak{r, in->Stijl.LegendaBackgroundColor, 0.9f, 4, hkAlle});
    laag.Items.push_back(Tekst(r, melding, in->Stijl.LegendaTextColor, fs, !in->Stijl.SuppressBoldFonts));
  }
  DrawZoomButton(s, *in, ZoomInRect, "+");
  DrawZoomButton(s, *in, ZoomOutRect, "-");
  AfrondScene(s, *in);
  return s;
}

int TDryingOutGraph::DrawDryingOutBars(TScene& scene, const TGrafiekInvoer& in, float y, const ITekstMaat& maat) {
  const float W = fAfb.W;
  const TTeksten& tk = TekstenInTaal(in.Taal);
  // The bar band spans 8 px above and below y.
  const float boven = y - 8, onder = y + 8;
  const float g = static_cast<float>(RondHalfEven(y + 2));
  const float fs = static_cast<float>(in.Stijl.PassingBarFontSize);
  // B is the bottom, BD the grounding level (bottom plus draught).
  const int64_t B = fBottomLevel, BD = int64_t{fBottomLevel} + fDiepgang;
  const auto& ev = fGebeurtenissen;

  if (ev.empty()) {
    // Without events the level at the window's start decides it all. With B = -130 and BD = 20: at
    // 20 or more nothing is drawn, at 0 a stuck bar, at -140 a dry bar. Zero is returned, so no
    // marker.
    if (!BekendNiveau(fStandBijStart) || fStandBijStart >= BD) return 0;
    const bool droog = fStandBijStart < B;
    const std::string woord = droog ? tk.Droog : tk.Vast;
    DrawBar(scene, in, {0, boven, W, onder}, droog ? fDryBarColor : fStuckBarColor, woord, "", maat);
    scene.Laag("drying-times").Items.push_back(
        Annotatie({0, g - 18, W, g + 12}, tk.LigtGehelePeriode + woord, in.Stijl.PassingTimesInGraphColor, fs, false, trTijden));
    return 0;
  }

  auto x = [&](TDateTime t) { return fAfb.PlainX(t); };
  // The colour of a bar ending at an event, and of the bar after the last one.
  auto kleurTot = [&](TDroogvalSoort s) {
    switch (s) {
      case dsTerug: return fDryBarColor;
      case dsVast: return kZwart;
      default: return fStuckBarColor;
    }
  };
  auto bar = [&](float van, float tot, TAlphaColor kleur, bool droog) {
    DrawBar(scene, in, {van, boven, tot, onder}, kleur, droog ? tk.Droog : tk.Vast, "", maat);
  };

  // Before the first event.
  const TDroogvalSoort eerste = ev.front().Soort;
  if (IsDroogOfLos(eerste)) bar(0, x(ev.front().Tijdstip), kleurTot(eerste), false);
  else if (eerste == dsTerug) bar(0, x(ev.front().Tijdstip), kleurTot(eerste), true);
  // Between two events.
  for (std::size_t i = 0; i + 1 < ev.size(); ++i) {
    const TDroogvalSoort s = ev[i].Soort;
    // After floating off no bar is drawn up to the next event.
    if (s == dsLos) continue;
    bar(x(ev[i].Tijdstip), x(ev[i + 1].Tijdstip), kleurTot(ev[i + 1].Soort), s == dsDroog);
  }
  // After the last.
  const TDroogvalSoort laatste = ev.back().Soort;
  if (laatste != dsLos)
    bar(x(ev.back().Tijdstip), W, laatste == dsDroog ? fDryBarColor : fStuckBarColor, laatste == dsDroog);

  // Time labels: below the bar for the bottom (4 px lower than g − 2 .. g + 28, clear of
  // the bar), above it for the boat (2 px higher than g − 32 .. g − 2, clear of the bar's
  // word, as the passage times).
  if (in.Span / W < 0.01) {
    TLaag& tijden = scene.Laag("drying-times");
    for (const TDroogvalGebeurtenis& e : ev) {
      const float o = (e.Soort == dsDroog || e.Soort == dsTerug) ? 32.f : -4.f;
      const float xe = x(e.Tijdstip);
      tijden.Items.push_back(Annotatie({xe - 20, g + o - 30, xe + 20, g + o},
                                       FormatDatumTijd("hh:nn", LokaalOpMinuut(e.Tijdstip)),
                                       in.Stijl.PassingTimesInGraphColor, fs, false, trTijden, uwHorizontaal));
    }
  }
  // Vertical lines from the bar to the level crossed.
  TArrayOfDateTime kb, kv;
  // Grounding and floating events get lines to the grounding level, drying and return events to
  // the bottom.
  for (const TDroogvalGebeurtenis& e : ev) (e.Soort == dsVast || e.Soort == dsLos ? kv : kb).push_back(e.Tijdstip);
  DrawVerticalLines(scene, in, kv, y, fAfb.LevelToY(static_cast<double>(BD)));
  DrawVerticalLines(scene, in, kb, y, fAfb.LevelToY(static_cast<double>(B)));
  return static_cast<int>(ev.size());
}

void TDryingOutGraph::DrawMarker(TScene& scene, const TGrafiekInvoer& in, float x, float yG) const {
  const float W = fAfb.W, H = fAfb.H;
  // The negated test also rejects a NaN position.
  if (!(x >= 0 && x <= W)) return;
  TLaag& laag = scene.Laag("marker");
  const float xm = static_cast<float>(RondHalfEven(x - 2));
  const float h = static_cast<float>(RondHalfEven(H));
  // The handle is 10 px wide and 50 px tall at the bottom; its hit zone is 20 px wide, as
  // MuisBeweging tests.
  laag.Items.push_back(TVlak{TRectF{xm - 5, h - 51, xm + 5, h - 1}, fStuckBarColor, 1, 5, hkLinksOnder | hkRechtsOnder});
  laag.Items.push_back(TLijn{{xm, h - 51}, {xm, static_cast<float>(RondHalfEven(yG))}, in.Stijl.VerticalLineColor, 1, 1});
  scene.Zones.push_back(THitZone{TRectF{xm - 10, h - 51, xm + 10, h - 1}, zsMarker});
  // The present water depth, at now.
  if (TekenenWaterdiepte && in.Start <= in.Nu && in.Nu <= in.Start + in.Span && BekendNiveau(fStandNu)) {
    const float xn = static_cast<float>(RondHalfEven(TimeToX(in.Nu))) - 1;
    const float yL = fAfb.LevelToY(fStandNu);
    laag.Items.push_back(TLijn{{xn, yL}, {xn, h - 35}, in.Stijl.CurrentTimePointerColor, 1, 1});
    // The thick part spans the water depth, from the present level down to the bottom.
    laag.Items.push_back(TLijn{{xn, yL}, {xn, fAfb.LevelToY(fBottomLevel)}, in.Stijl.CurrentTimePointerColor, 3, 1});
  }
}

// ---------------------------------------------------------------------------------------
// Pointer

TCursor TDryingOutGraph::CursorDroog(float x, float y) const {
  const float H = fAfb.H;
  // Tests run in priority order: zoom buttons, reference label, marker handle, level line, else
  // panning.
  if (fZoomKnoppen && (ZoomInRect.Contains(x, y) || ZoomOutRect.Contains(x, y))) return crHand;
  if (fRefFlipAangeboden && fRefLevelRect.Contains(x, y)) return crHand;
  if (fMarkerPos >= 0 && std::fabs(fMarkerPos - x) < 10 && y >= H - 51 && y <= H - 1) return crHand;
  // Within 9 px of the level line the cursor offers a vertical drag.
  if (BekendNiveau(fWaterLevelCm) && std::fabs(RondHalfEven(y - WaterLevelY())) <= 9) return crVerticaal;
  return crHorizontaal;
}

TActie TDryingOutGraph::MuisBeweging(float x, float y, bool links, const TVenster& venster) {
  const float H = fAfb.H;
  // Releasing the button ends any drag with a last pan call that carries links = false.
  if (fMousePositionState != mpsNoAction && !links) {
    fMousePositionState = mpsNoAction;
    TActie a = Pan(x, y, false, venster);
    a.Cursor = CursorDroog(x, y);
    return a;
  }
  // A press picks the mode once: the marker handle first, then panning away from the level line,
  // else moving the level.
  if (fMousePositionState == mpsNoAction && links) {
    if (y >= H - 51 && y <= H - 1 && fMarkerPos >= 0 && std::fabs(RondHalfEven(x) - fMarkerPos) < 10)
      fMousePositionState = mpsMoveMarker;
    else if (!BekendNiveau(fWaterLevelCm) || std::fabs(RondHalfEven(y - WaterLevelY())) > 9)
      fMousePositionState = mpsGraphScaling;
    else
      fMousePositionState = mpsMoveLevel;
  }
  TActie a;
  switch (fMousePositionState) {
    case mpsMoveMarker:
      // Dragging hides the present depth, since the instant or level it was taken from changes.
      TekenenWaterdiepte = false;
      SetAnalyseTime(XToTime(x));
      a.Soort = acNiveauLijn;
      a.Niveau = fWaterLevelCm;
      a.Cursor = crHand;
      return a;
    case mpsMoveLevel:
      TekenenWaterdiepte = false;
      SetGroundingLevel(YToLevel(y));
      a.Soort = acNiveauLijn;
      a.Niveau = fWaterLevelCm;
      a.Cursor = crVerticaal;
      return a;
    case mpsGraphScaling:
      a = Pan(x, y, links, venster);
      break;
    default: break;
  }
  a.Cursor = CursorDroog(x, y);
  return a;
}

}  // namespace kelvaro
