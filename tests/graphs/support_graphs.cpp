/*
 * Builds graph inputs from a known cosine tide and compares scene dumps with golden text files.
 * CosinusInvoer samples Cosinus at fixed steps. VergelijkGolden either rewrites the golden file,
 * when KELVARO_UPDATE_GOLDEN is "1", or reports the first line that differs.
 */
#include "support_graphs.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "graphs/scene_dump.h"

namespace kelvaro::testgraph {

// The period is half a day and the peak falls at 2/24 of a day, so at 02:00 the argument is 0 and
// the level is 100.
double Cosinus(TDateTime t) { return 100.0 * std::cos(2 * M_PI * (t - 2.0 / 24.0) / 0.5); }

TGrafiekInvoer CosinusInvoer(TDateTime start, double span, TDateTime nu, double stap) {
  TGrafiekInvoer in;
  in.Start = start;
  in.Span = span;
  in.Nu = nu;
  in.SoortGrafiek = sgAstro;
  // The epsilon keeps an exact multiple from losing a sample to rounding: one day in 10-minute
  // steps gives 144 samples, and the end point is excluded.
  const int n = static_cast<int>(std::floor(span / stap + 1e-9));
  for (int i = 0; i < n; ++i) {
    const TDateTime t = start + i * stap;
    in.Astro.push_back(TWaterstandInfo{static_cast<int32_t>(std::lround(Cosinus(t))), t});
  }
  in.StandMax = 100;
  in.StandMin = -100;
  in.RefNiveauNaam = "LAT";
  in.KaartNulBekend = true;
  in.Taal = 1;
  return in;
}

std::string VergelijkGolden(const std::string& naam, const TScene& scene) {
  const std::string pad = std::string(KELVARO_SOURCE_DIR) + "/tests/graphs/golden/" + naam + ".txt";
  const std::string dump = SceneDump(scene);
  if (const char* e = std::getenv("KELVARO_UPDATE_GOLDEN"); e && std::string(e) == "1") {
    std::ofstream(pad, std::ios::binary) << dump;
    return "";
  }
  std::ifstream f(pad, std::ios::binary);
  if (!f) return "no golden file " + pad + " (run with KELVARO_UPDATE_GOLDEN=1)";
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string golden = ss.str();
  if (golden == dump) return "";
  std::istringstream a(golden), b(dump);
  std::string la, lb;
  for (int regel = 1;; ++regel) {
    // When one text runs out before the other, that side is shown as <end>.
    const bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
    if (ea && eb) break;
    if (ea || eb || la != lb)
      return naam + ": line " + std::to_string(regel) + "\n  golden: " + (ea ? "<end>" : la) + "\n  scene:  " + (eb ? "<end>" : lb);
  }
  // Reached when every line matches but the texts still differ, for instance only in a final
  // newline.
  return naam + ": differs";
}

}  // namespace kelvaro::testgraph
