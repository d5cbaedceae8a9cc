// The current chart screen switching the chart hour (a step of the date strip in chart
// mode): from the time scale's move through the caption and the image to a finished paint
// of the viewer, offscreen, with 1000 × 1400 chart images of arrows and land as PNG files:
//
//   BM_UurWisselen/<w>/<h>        the 13 charts of the area decoded before (the usual case
//                                 when stepping back and forth)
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

namespace kelvaro {
namespace {

const TDateTime kBegin = EncodeDate(2027, 1, 4);
constexpr int kDagen = 10;

// A chart like the real ones: sea, land, a grid of current arrows with their speeds.
void MaakKaart(const std::string& pad, int uur) {
  QImage beeld(1000, 1400, QImage::Format_RGB32);
  beeld.fill(QColor(210, 232, 250));
  QPainter p(&beeld);
  p.setRenderHint(QPainter::Antialiasing);
  std::mt19937 rnd(static_cast<unsigned>(uur + 100));
  std::uniform_real_distribution<double> u(0, 1);
  p.setBrush(QColor(236, 226, 190));
  p.setPen(QPen(QColor(120, 110, 80), 2));
  for (int eiland = 0; eiland < 6; ++eiland) {
    QPainterPath pad2;
    const double cx = 100 + u(rnd) * 800, cy = 100 + u(rnd) * 1200;
    for (int i = 0; i < 24; ++i) {
      const double a = i * 2 * M_PI / 24, r = 60 + u(rnd) * 60;
      const QPointF q(cx + r * 1.8 * std::cos(a), cy + r * std::sin(a));
      i == 0 ? pad2.moveTo(q) : pad2.lineTo(q);
    }
    pad2.closeSubpath();
    p.drawPath(pad2);
  }
  p.setPen(QPen(QColor(200, 30, 30), 2));
  QFont f = p.font();
  f.setPixelSize(11);
  p.setFont(f);
  const double draai = uur * M_PI / 6;
  for (int y = 30; y < 1400; y += 45)
    for (int x = 30; x < 1000; x += 45) {
      const double a = draai + 0.4 * std::sin(x / 150.0) + 0.4 * std::cos(y / 170.0);
      const double l = 12 + 10 * u(rnd);
      const QPointF b(x, y), e(x + l * std::cos(a), y + l * std::sin(a));
      p.drawLine(b, e);
      p.drawLine(e, e - QPointF(5 * std::cos(a - 0.5), 5 * std::sin(a - 0.5)));
      p.drawLine(e, e - QPointF(5 * std::cos(a + 0.5), 5 * std::sin(a + 0.5)));
      p.drawText(QPointF(x + 3, y + 14), QString::number(static_cast<int>(l)));
    }
  p.end();
  beeld.save(QString::fromStdString(pad), "PNG");
}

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
      MaakKaart(map + "NL_Wad_W/NL_Wad_W" + tekst + ".png", uur);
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
