/*
 * Writes graphs of a location as files. Options become graph choices, the chosen graph kind is
 * built into a scene with a print header on top, and the scene is saved. A path ending in .json
 * gets a dump of the laid-out scene; any other path goes to the scene painter. The header's height
 * is measured first, so that the graph is built in the height left over before the header is
 * placed above it. Without KELVARO_MET_GRAFIEK, the graph command returns an error instead.
 */
#include <cctype>
#include <fstream>
#include <memory>
#include <ostream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"
#ifdef KELVARO_MET_GRAFIEK
#include <memory>

#include "core/svc_GlobalData.h"
#include "graphs/afdruk_kop.h"
#include "graphs/graph_input.h"
#include "graphs/graph_kinds.h"
#include "graphs/obj_Graph.h"
#include "graphs/scene_dump.h"
#include "render/qt_scene_painter.h"
#endif

namespace kelvaro::cli {

#ifdef KELVARO_MET_GRAFIEK
namespace {
bool IsJsonBestand(const std::string& pad) {
  // The match is a case-insensitive ".json" suffix, so "x.JSON" counts. Paths shorter than 5
  // characters never match.
  if (pad.size() < 5) return false;
  std::string ext = pad.substr(pad.size() - 5);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".json";
}
}  // namespace

TGrafiekKeuzes GrafiekKeuzes(const TOpties& o) {
  TGrafiekKeuzes k;
  k.SoortGrafiek = o.grafiek;
  k.IngesteldeVerhoging = o.verhoging;
  k.Draught = o.diepgang;
  k.KeelClearance = o.kielspeling;
  k.MastHeight = o.masthoogte;
  k.MastClearance = o.mastspeling;
  return k;
}

TFout SchrijfGrafiek(const TScene& scene, const TOpties& o, std::ostream& uit) {
  std::string reden;
  if (IsJsonBestand(o.uitBestand)) {
    // The laid-out scene itself: texts with their boxes, lines and shapes, the size.
    std::ofstream f(o.uitBestand, std::ios::binary | std::ios::trunc);
    f << SceneJson(scene);
    // Closing before the check makes failures at open, write and flush all show in the stream
    // state.
    f.close();
    if (!f) return {kFout, "cannot write " + o.uitBestand};
  } else if (!SchrijfScene(scene, o.uitBestand, &reden)) {
    return {kFout, reden};
  }
  if (o.formaat == TFormaat::Json)
    uit << "{\"file\": " << JsonTekst(o.uitBestand) << ", \"width\": " << o.breedte << ", \"height\": " << o.hoogte
        << "}\n";
  else
    uit << o.uitBestand << "\n";
  return {kOk, ""};
}

TFout SchrijfGrafiekMetKop(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, const std::string& wat,
                           const std::function<TScene(float W, float H, const ITekstMaat& maat)>& bouw,
                           std::ostream& uit) {
  // Qt Gui must be set up before the text measure below is created.
  ZorgVoorQtGui();
  // Whether the data are demo data: the info file of the data directory says so.
  if (InfoWaarden().InfoVersie.empty()) LeesInfoStil(InfoBestandsPad());
  const TQtTekstMaat maat;
  const TAfdrukKop kop = MaakAfdrukKop(s.Loc(), GrafiekKeuzes(o), wat, van, tot, true, Teksten());
  const float W = static_cast<float>(o.breedte);
  // The graph gets the height left after the header, but at least 1. For example, 600 minus an 80
  // header gives 520, while 50 minus 80 gives 1.
  const float H = std::max(1.0f, static_cast<float>(o.hoogte) - KopHoogte(kop, W, maat));
  TScene scene = bouw(W, H, maat);
  ZonderBediening(scene);
  ZetKopBoven(scene, kop, maat);
  return SchrijfGrafiek(scene, o, uit);
}
#endif

// A graph of the location over [van, tot] as a PNG, SVG or PDF file, painted by the
// program's own scene painter without a window. --kind chooses the graph (default the
// tide curve of the tide information screen).
TFout Grafiek(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
#ifdef KELVARO_MET_GRAFIEK
  // The drying graph has its own builder with an analysis instant, so it branches off before the
  // generic graph kinds.
  if (o.soort == "drying") return GrafiekDroog(s, o, van, tot, uit);
  const TGrafiekKeuzes k = GrafiekKeuzes(o);
  TGrafiekType soort = gtGetijKromme;
  // An empty --kind keeps the tide curve as the graph kind.
  if (!o.soort.empty() && !GrafiekTypeVanNaam(o.soort, soort)) return {kGebruik, "bad value for --kind: " + o.soort};
  const TKvObjectType locSoort = s.Loc().LocatieType();
  if (soort == gtBrug && locSoort != otBrug) return {kFout, "--kind bridge needs a bridge: " + o.posities[1]};
  if (soort == gtDiepte && locSoort != otOndiepte) return {kFout, "--kind depth needs a shallow: " + o.posities[1]};
  std::string reden;
  const std::unique_ptr<TGraph> g = MaakGrafiek(soort, &reden);
  if (!g) return {kFout, reden};
  const TGrafiekInvoer in = g->Verzamel(s.Loc(), van, tot - van, NuUtc(), k, TGrafiekStijl{}, TaalIndex());
  const TTeksten& t = Teksten();
  // The header's title follows the graph kind: bridge passage, shallow passage, or otherwise the
  // tide graph.
  const std::string wat = soort == gtBrug ? t.WatDoorvaartBrug : soort == gtDiepte ? t.WatDoorvaartOndiepte
                                                                                   : t.WatGetijgrafiek;
  return SchrijfGrafiekMetKop(
      s, o, van, tot, wat, [&](float W, float H, const ITekstMaat& maat) { return g->Bouw(in, W, H, maat); }, uit);
#else
  (void)s; (void)o; (void)van; (void)tot; (void)uit;
  return {kFout, "this kelvaro-cli was built without Qt Gui and Svg: no graph command"};
#endif
}

}  // namespace kelvaro::cli
