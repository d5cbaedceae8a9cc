// Not a check: screenshots of every graph screen (the tide information screen on a
// station and on a shallow, the drying-out, depth and bridge screens) at 400 × 700,
// 1024 × 768 and 1600 × 1000 in Dutch, English and German, over one day and over a week,
// for looking at. KELVARO_SHOTS=<folder> writes them there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <functional>

#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_BridgeInfo.h"
#include "screens/form_DepthInfo.h"
#include "screens/form_DryingOut.h"
#include "screens/form_GetijInfo.h"
#include "screens/schermindeling.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

TEST(GraphScreens, Screenshots) {
  // Skips when the variable is unset or empty, so an ordinary run writes no files.
  const char* map = std::getenv("KELVARO_SHOTS");
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOTS not set";
  // The application has to exist before any of the widgets below is made.
  kelvaro::test::MaakApplicatie();
  QDir().mkpath(map);
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  MaakUISettings();
  UISettings()->SetSoortGrafiek(sgAstro);
  UISettings()->SetDraught(150);
  UISettings()->SetMastHeight(1000);
  GlobalDataCreate();
  // The shared time scale covers the fixture's whole data period; each shot then sets its own span
  // and middle on it.
  TTimeScale& ts = *TijdSchaal();
  ts.SetMinDate(testloc::Begin());
  ts.SetMaxDate(testloc::Begin() + testloc::kDagen);
  // Looked up by the language index when the file name is built, so this order follows the
  // language loop.
  const char* code[] = {"nl", "en", "de"};
  struct Scherm {
    const char* naam;
    const char* loc;
    // Builds a new screen for the given size; the caller owns it and frees it through the
    // unique_ptr.
    std::function<QWidget*(QSize)> maak;
  };
  const Scherm schermen[] = {
      {"tide", "ALPHA", [](QSize m) {
         auto* f = new TformGetijInfo;
         f->ZetSchermIndeling(BepaalSchermIndeling(m.width(), m.height()));
         return static_cast<QWidget*>(f);
       }},
      {"tide-derived", "HWLW", [](QSize m) {
         auto* f = new TformGetijInfo;
         f->ZetSchermIndeling(BepaalSchermIndeling(m.width(), m.height()));
         return static_cast<QWidget*>(f);
       }},
      {"tide-shallow", "ONDIEP", [](QSize m) {
         auto* f = new TformGetijInfo;
         f->ZetSchermIndeling(BepaalSchermIndeling(m.width(), m.height()));
         return static_cast<QWidget*>(f);
       }},
      {"drying", "ALPHA", [](QSize) {
         auto* f = new TFormDryingOut;
         // A fixed clock 3.4 days after the start puts the drying screen's "now" inside the time
         // scale, next to the middle set for each shot.
         f->DryingOutGraph()->SetKlok([] { return testloc::Begin() + 3.4; });
         return static_cast<QWidget*>(f);
       }},
      {"depth", "ONDIEP", [](QSize m) {
         auto* f = new TFormDepthInfo;
         f->ZetIndeling(BepaalSchermIndeling(m.width(), m.height()));
         return static_cast<QWidget*>(f);
       }},
      {"bridge", "BRUG", [](QSize m) {
         auto* f = new TFormBridgeInfo;
         f->ZetIndeling(BepaalSchermIndeling(m.width(), m.height()));
         return static_cast<QWidget*>(f);
       }},
  };
  // Two spans, three languages, three sizes and six screens give 108 images.
  for (double span : {1.0, 7.0}) {
    for (int taal : {kTaalNL, kTaalEN, kTaalDE}) {
      ZetTaalIndexVoorTest(taal);
      for (QSize m : {QSize(400, 700), QSize(1024, 768), QSize(1600, 1000)}) {
        for (const Scherm& s : schermen) {
          // Location, span and middle are set before the screen is built, so each shot starts from
          // the same state.
          HuidigeLocatie()->SetLocatieID(s.loc);
          ts.SetTimeSpan(span);
          ts.SetMidScale(testloc::Begin() + 3.5);
          std::unique_ptr<QWidget> w(s.maak(m));
          w->resize(m);
          // Span 7, English and 1024 × 768 on the tide screen give
          // "<folder>/tide_7d_en_1024x768.png".
          const QString pad = QString("%1/%2_%3d_%4_%5x%6.png")
                                  .arg(map, s.naam)
                                  .arg(static_cast<int>(span))
                                  .arg(code[taal])
                                  .arg(m.width())
                                  .arg(m.height());
          // A failed save marks the test as failed, but the loop goes on with the remaining shots.
          EXPECT_TRUE(w->grab().save(pad));
        }
      }
    }
  }
  // Frees the global data made by GlobalDataCreate above.
  GlobalDataDestroy();
}

}  // namespace
}  // namespace kelvaro
