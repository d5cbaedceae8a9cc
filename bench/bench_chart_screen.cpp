// The current chart screen switching the chart hour (a step of the date strip in chart
// mode): from the time scale's move through the caption and the image to a finished paint
// of the viewer, offscreen, with 1000 × 1400 chart images of arrows and land as PNG files:
//
//   BM_UurWisselen/<w>/<h>        stepping on through the 13 hours: the screen keeps only the
//                                 last few decoded charts (20 MB), so most steps decode one
//   BM_UurWisselenKoud/<w>/<h>    every chart read and decoded from its file anew
//
// Goal: under 50 ms per switch at both window sizes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>

#include "core/datetime.h"
#include "core/file_utils.h"
#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_Extrema.h"
#include "screens/form_Stroomkaart.h"
#include "support_kaarten.h"

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 4);
constexpr int kDagen = 10;

struct TOmgeving {
  TOmgeving() {
    static int argc = 1;
    static char naam[] = "bench_chart_screen";
    static char* argv[] = {naam, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    const std::string map = HarnasDataDir("kelvaro_bench_chart") + "/";
    std::vector<TExtreemInfo> ex;
    for (int i = 0; i < 4 * kDagen; ++i) {
      TExtreemInfo e;
      e.Tijdstip = kBegin + (2 + 6.2 * i) / 24.0;
      e.SoortExtreem = i % 2 == 0 ? seHW : seLW;
      e.Waterstand = i % 2 == 0 ? 100 : -100;
      ex.push_back(e);
    }
    TExtrema::SchrijfKvxtBestand(map + "HARLGN.kvxt", ex);
    std::ofstream(map + "NL_Wad_W.zip") << "archive";
    MaakMappen(map + "NL_Wad_W");
    for (int uur = -6; uur <= 6; ++uur) {
      const std::string tekst = uur == 0 ? "" : (uur > 0 ? "+" : "") + std::to_string(uur);
      bench::MaakKaart(map + "NL_Wad_W/NL_Wad_W" + tekst + ".png", uur);
    }
    ts.SetMinDate(kBegin);
    ts.SetMaxDate(kBegin + kDagen);
    ts.SetMidScale(kBegin + 1);
  }
  TTimeScale ts;
};

TOmgeving& Omgeving() {
  static TOmgeving o;
  return o;
}

void Wissel(benchmark::State& state, bool koud) {
  TOmgeving& o = Omgeving();
  TformStroomkaart scherm(nullptr, &o.ts);
  scherm.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  scherm.show();
  QCoreApplication::processEvents();
  scherm.cbStroomGebied()->setCurrentIndex(1);
  scherm.ToonStroomkaart();
  scherm.NewScale(0.6);
  int stap = 0, wissels = 0;
  std::string vorig = scherm.GetoondBeeld();
  for (auto _ : state) {
    if (koud) {
      state.PauseTiming();
      // A changed file time makes the screen read the chart again.
      const TDateTime volgend = o.ts.MidScale() + 1 / 24.0;
      const TDateTime t = volgend < kBegin + kDagen - 1 ? volgend : kBegin + 1;
      ZetBestandsDatum(scherm.Stroomkaarten().ToonDetails(1, t).BeeldPad, NuLokaal() - 1 + stap / 86400.0);
      state.ResumeTiming();
    }
    ++stap;
    // The next hour (back to the start before the end of the data).
    const TDateTime volgend = o.ts.MidScale() + 1 / 24.0;
    o.ts.SetMidScale(volgend < kBegin + kDagen - 1 ? volgend : kBegin + 1);
    scherm.ImageViewer1()->repaint();
    if (scherm.GetoondBeeld() != vorig) ++wissels;
    vorig = scherm.GetoondBeeld();
    if (scherm.DownloadMeldingZichtbaar()) state.SkipWithError("no chart shown");
  }
  state.counters["switches"] = wissels;
  state.counters["paints"] = scherm.ImageViewer1()->AantalPaints();
}

void BM_UurWisselen(benchmark::State& state) { Wissel(state, false); }
void BM_UurWisselenKoud(benchmark::State& state) { Wissel(state, true); }

BENCHMARK(BM_UurWisselen)->Args({800, 600})->Args({1600, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UurWisselenKoud)->Args({800, 600})->Args({1600, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvaro

BENCHMARK_MAIN();
