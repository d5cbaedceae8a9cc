// The drying-out graph: for a boat lying on a tidal flat it shows when the boat grounds
// and floats again, when the bottom under it falls dry and when the water returns, as
// bars along the top over the local tide (the location's tide moved by the tide delay),
// with the bottom as a band, the grounding level as a line, a draggable marker at the
// instant under analysis and optionally the present water depth.
//
// Every change goes through an update step (SetAnalyseTime, SetDuration, SetActualDepth,
// SetGetijLater, SetGroundingLevel, and the subscribers of the location, the settings and
// the time scale): it runs the analysis of the model (svc_DryingOut.h), stores the
// results, asks for a repaint and calls the screen's control update. Bouw only draws the
// stored results over the snapshot.
//
//   TDryingOutGraph g(&loc, &ts, &settings, [&] { screen.UpdateControls(); }, [&] { widget.update(); });
//   g.SetDuration(3.0 / 24);          // the bottom that lies dry for three hours
//   TScene s = g.Bouw(VerzamelInvoer(...), 800, 400, maat);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "graphs/obj_Graph.h"
#include "model/svc_DryingOut.h"

namespace kelvaro {

class TLocatieInfo;
class TTimeScale;
class TUISettings;

enum TDryintOutType { dotTimeSet, dotDurationSet };
enum TMousePositionState { mpsNoAction, mpsMoveMarker, mpsMoveLevel, mpsGraphScaling };

class TDryingOutGraph : public TGraph {
 public:
  static constexpr double kEenMinuut = 0.0006944444444444445;
  static constexpr double kEenSeconde = 0.000011574074074074073;
  static constexpr float kBalkY = 30;

  // loc and ts are required; settings may be null (defaults). The callbacks may be empty.
  TDryingOutGraph(TLocatieInfo* loc, TTimeScale* ts, TUISettings* settings, std::function<void()> updateControls,
                  std::function<void()> herteken = {});
  ~TDryingOutGraph() override;
  TDryingOutGraph(const TDryingOutGraph&) = delete;
  TDryingOutGraph& operator=(const TDryingOutGraph&) = delete;

  void SetUpdateControls(std::function<void()> f) { fUpdateControlsOnForm = std::move(f); }
  void SetHerteken(std::function<void()> f) { fHerteken = std::move(f); }
  // The clock (UTC); tests set their own.
  void SetKlok(std::function<TDateTime()> klok) { fKlok = std::move(klok); }
  TDateTime Nu() const { return fKlok ? fKlok() : 0; }
  // The kind of graph and the draught used when there is no settings object (tools).
  void SetKeuzes(const TGrafiekKeuzes& k) { fKeuzes = k; }

  // ---- properties and their update steps -----------------------------------------------
  double GetijLater() const { return fGetijLater; }
  void SetGetijLater(double v);
  TDateTime AnalyseTime() const { return fAnalyseTime; }
  // Ignored when it moves by less than a minute.
  void SetAnalyseTime(TDateTime x);
  int32_t ActualDepth() const { return fActualDepth; }
  void SetActualDepth(int32_t v);
  double Duration() const { return fDuration; }
  // The fraction of x (whole days dropped); the next analysis runs in duration mode.
  void SetDuration(double x);
  void SetGroundingLevel(int32_t level);
  bool TekenenWaterdiepte = false;

  // Subscribers: the location changed, the settings changed, the window changed.
  void ZetSchaal();
  void VulGegevens();
  void ZetTimeScale();

  // ---- stored results -----------------------------------------------------------------------
  TDryintOutType Modus() const { return fdotType; }
  const TDroogvalUitkomst& Uitkomst() const { return fUitkomst; }
  bool HeeftUitkomst() const { return fHeeftUitkomst; }
  int32_t BottomLevel() const { return fBottomLevel; }
  TDateTime StartTime() const { return fStartTime; }
  TDateTime EndTime() const { return fEndTime; }
  const std::vector<TDroogvalGebeurtenis>& Gebeurtenissen() const { return fGebeurtenissen; }
  // The local astronomical tide line of the window (empty without a tide delay): the level
  // at the window's start, then at every whole ten minutes, ending where the location's
  // ten-minute series of the window ends.
  const TWaterstandenRij& LokaleAstroLijn() const { return fAstroLokaal; }
  // The failure or note shown on the graph (empty: none).
  TDroogvalFout Melding() const { return fMelding; }
  // No level known at the analysis instant: the previous working level was kept.
  bool GeenNiveauBekend() const { return fGeenNiveau; }
  // No level known now: the previous present depth was kept (said while it is drawn).
  bool GeenNiveauNu() const { return fGeenNiveauNu; }
  float MarkerPos() const { return fMarkerPos; }
  int32_t DiepgangInGebruik() const { return fDiepgang; }

  // ---- picture and pointer -------------------------------------------------------------------
  TScene Bouw(const TGrafiekInvoer& in, float W, float H, const ITekstMaat& maat) override;
  // Returns the number of events drawn.
  int DrawDryingOutBars(TScene& scene, const TGrafiekInvoer& in, float y, const ITekstMaat& maat);
  void DrawMarker(TScene& scene, const TGrafiekInvoer& in, float x, float yG) const;
  // Marker drag, level drag, pan; a moved marker or level answers acNiveauLijn (repaint).
  TActie MuisBeweging(float x, float y, bool links, const TVenster& venster) override;
  TMousePositionState MuisStand() const { return fMousePositionState; }

 private:
  TDroogvalContext Context() const;
  TSoortGrafiek Soort() const;        // the analysis' kind
  TSoortGrafiek SoortBalken() const;  // the bars' kind
  int32_t Diepgang() const;
  // The level of the analysis' kind at t in boat time; kOnbekendNiveau when not known.
  int16_t StandOp(TDateTime t) const;
  // Runs the analysis of the mode, the events of the window and the local tide lines,
  // then asks for a repaint and updates the controls.
  void Bijwerken();
  void Analyseer();
  void VerzamelVenster();
  // The events of the window: those of the previous window where it overlaps, the model's
  // search for the rest.
  void VensterGebeurtenissen(const TDroogvalContext& c, TSoortGrafiek balken, TDateTime start, TDateTime eind);
  void Meld();
  TCursor CursorDroog(float x, float y) const;

  TLocatieInfo* fLoc;
  TTimeScale* fTs;
  TUISettings* fSettings;
  std::function<void()> fUpdateControlsOnForm;
  std::function<void()> fHerteken;
  std::function<TDateTime()> fKlok;
  TGrafiekKeuzes fKeuzes;

  TDryintOutType fdotType = dotTimeSet;
  int32_t fActualDepth = 0;
  TDateTime fAnalyseTime = 0;
  TDateTime fStartTime = 0, fEndTime = 0;
  double fDuration = 0;
  int32_t fBottomLevel = 0;
  int32_t fDiepgang = 0;  // D of the last analysis
  double fGetijLater = 0;
  float fMarkerPos = -1;
  TMousePositionState fMousePositionState = mpsNoAction;

  TDroogvalUitkomst fUitkomst;
  bool fHeeftUitkomst = false;
  TDroogvalFout fMelding = dfGeen;
  bool fGeenNiveau = false;
  bool fGeenNiveauNu = false;
  std::vector<TDroogvalGebeurtenis> fGebeurtenissen;
  int16_t fStandBijStart = 32767;  // bars' kind, boat time, at the window's start
  int16_t fStandNu = 32767;        // analysis' kind, boat time, now
  // The local tide lines (moved by the tide delay) of the window, when there is a delay.
  TWaterstandenRij fAstroLokaal, fTweedeLokaal;
  TDateTime fLijnenStart = 0;
  double fLijnenSpan = 0;
  // What a step did not change is not computed again (a pan step moves only the window):
  // the last time-mode analysis with what it was computed from, and the events of the last
  // window with what they were computed from.
  struct TAnalyseSleutel {
    TDateTime AnalyseTime = 0;
    int32_t G = 0;
    double Later = 0;
    TSoortGrafiek Soort = sgAstro;
    int32_t D = 0;
    int64_t NuMinuut = 0;
    bool operator==(const TAnalyseSleutel&) const = default;
  };
  struct TVensterSleutel {
    int32_t B = 0;
    TSoortGrafiek Soort = sgAstro;
    int32_t D = 0;
    double Later = 0;
    bool operator==(const TVensterSleutel&) const = default;
  };
  bool fAnalyseBewaard = false;
  TAnalyseSleutel fAnalyseSleutel;
  TDroogvalUitkomst fBewaardeUitkomst;
  bool fVensterBewaard = false;
  TVensterSleutel fVensterSleutel;
  TDateTime fVensterStart = 0, fVensterEind = 0;
  // The local astro levels at whole ten minutes (index k: the instant k · 10 minutes) from
  // the last window, for the tide delay they were computed with.
  std::vector<int32_t> fRooster;
  int64_t fRoosterVan = 0;
  double fRoosterLater = 0;
  bool fRoosterBewaard = false;
  void VulAstroLokaal(TDateTime start, TDateTime eind);
  void VergeetBewaard() { fAnalyseBewaard = fVensterBewaard = fRoosterBewaard = false; }
  TAlphaColor fDryBarColor = 0xFFFFFF00;
  TAlphaColor fStuckBarColor = 0xFF9ACD32;
  // Its subscriptions, ended with it (declared last: they end first).
  TAbonnementenHouder fAbonnementen;
};

}  // namespace kelvaro
