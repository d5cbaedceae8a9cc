// The parts of kelvaro-cli shared by its command files: the options, the session over the
// tide model, the messages of the model and the output codecs.
#pragma once
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "core/types.h"
#include "model/obj_LocatieInfo.h"
#ifdef KELVARO_MET_GRAFIEK
#include <functional>

#include "graphs/graph_input.h"
#include "graphs/scene.h"
#include "graphs/tekst_maat.h"
#endif

namespace kelvaro::cli {

// ---- outcome of a step: an exit code (kOk, kFout, kGebruik) and the text of an error
struct TFout {
  int code;
  std::string tekst;
};

// ---- options (cli_opties.cpp)

enum class TFormaat { Text, Json, Csv, Ical };

struct TOpties {
  std::string dataMap;
  std::string taal;  // empty: the system's
  bool isNAP = false;
  TSoortGrafiek grafiek = sgCombi;
  int verhoging = 0;
  int diepgang = 70, kielspeling = 0, masthoogte = 600, mastspeling = 100;
  TFormaat formaat = TFormaat::Text;
  std::string soort;  // locations --kind (a kind of location), graph --kind (a kind of graph)
  bool heeftNabij = false;
  TLatLon nabij;
  std::string filter;
  int stapMinuten = 10;
  std::string op;  // now --at
  std::string infoUrl;  // sync --info-url
  int breedte = 1200, hoogte = 500;  // graph --size
  std::string uitBestand;  // graph --out
  int droogDuur = -1;      // drying --duration, minutes (-1: time mode)
  int getijLater = 0;      // drying --tide-delay, minutes
  double snelheid = -1;               // route --speed, kn (-1: not given)
  std::string legs;                  // route --legs "NM,NM,..." (an empty entry: computed)
  std::vector<std::string> verblijven;  // route --stay LOC=MIN, in order given
  std::vector<std::string> posities;
};

extern const char* const kGebruikTekst;

bool LeesGeheel(const std::string& s, long min, long max, int& uit);
// The values of --kind: for locations, and for graph.
bool IsLocatieSoort(const std::string& s);
bool IsGrafiekSoort(const std::string& s);
TFout LeesOpties(const std::vector<std::string>& args, TOpties& o);
TFout LeesTijd(const std::string& tekst, TDateTime& t);
// Two times from p[i] and p[i + 1]: the end not before the start, at most ten years.
TFout LeesPeriode(const std::vector<std::string>& p, std::size_t i, TDateTime& van, TDateTime& tot);
// The command and exactly n arguments; else the usage line `vorm`.
TFout VerwachtArgumenten(const TOpties& o, std::size_t n, const char* vorm);

// ---- session (cli_sessie.cpp)

// Messages of the model: printed on stderr; a termination is remembered, never an exit from
// inside library code. Registers the console platform with that dialog.
void RegistreerCliPlatform();
bool IsBeeindigd();  // a termination message (or EndProgram) since RegistreerCliPlatform
int AantalFouten();  // error messages (msError) so far

// The info address: --info-url, else KELVARO_INFO_URL, else the build's default; installed
// as the program's info address. Returns it.
std::string ZetCliInfoUrl(const std::string& optie);

// The data source of sync and chart: the info address of ZetCliInfoUrl, else the redirect
// file of the data directory; without either no data server is configured and the program's
// own source is used (the tide data are computed here when the tree is missing or runs
// low, with progress on `fout`). `ingebouwd` tells which. Empty with a message on `fout`
// when the own source cannot be made.
std::string KiesCliBron(const std::string& optie, bool& ingebouwd, std::ostream& fout);

// The tide model over the data directory of the options, with the options' preferences.
class TSessie {
 public:
  explicit TSessie(const TOpties& o) : fOpties(o) {}
  TFout Open();
  TLocatieInfo& Loc() { return *fLoc; }
  std::vector<TKelvaroObject*> Catalogi() {
    return {&fLoc->Station(), &fLoc->SubLocatie(), &fLoc->Ondiepte(), &fLoc->Brug()};
  }
  // Selects LOC given as an ID (any case) or an exact name.
  TFout Kies(const std::string& loc);

 private:
  const TOpties& fOpties;
  std::unique_ptr<TLocatieInfo> fLoc;
};

// ---- output codecs (cli_codecs.cpp; JsonTekst, IcalTekst and IcalRegel in cli.h)

std::string IsoUtc(TDateTime t);
// Local time with its offset: "2027-01-01T04:04+01:00".
std::string IsoLokaal(TDateTime utc);
std::string LokaleTekst(TDateTime utc);
std::string IcalTijd(TDateTime t);
const char* SoortNaam(TKvObjectType s);
std::string SoortTekst(TKvObjectType s);
std::string JsonGetal(double v);
// A level that may be unknown (kOnbekendNiveau): null / "--".
std::string JsonNiveau(int v);
std::string TekstNiveau(int v);
// A value in cm that may be not known (kNietOpgegeven): null / "--".
std::string JsonCm(int32_t v);
std::string TekstCm(int32_t v);
std::string Kleine(std::string s);

// ---- commands

// cli_locaties.cpp
int Locaties(TSessie& s, const TOpties& o, std::ostream& uit);
int Info(TSessie& s, const TOpties& o, std::ostream& uit);
// cli_getij.cpp
int Extremes(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
int Levels(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
int Crossings(TSessie& s, const TOpties& o, int niveau, TDateTime van, TDateTime tot, std::ostream& uit,
              std::ostream& fout);
int Nu(TSessie& s, const TOpties& o, TDateTime t, std::ostream& uit);
int Tabel(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
// cli_route.cpp: the route plan (route LOC1,LOC2,... FROM TO --speed KN). Checks of the
// question that need no files come first (RouteVooraf); unknown waypoints are usage errors.
TFout RouteVooraf(const TOpties& o);
TFout Route(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
// cli_sync.cpp
int Sync(const TOpties& o, std::ostream& uit, std::ostream& fout);
// cli_droog.cpp: the drying-out analysis at `op` (an instant, or the reference instant of
// --duration), with `nu` for the present depth.
int Droogvallen(TSessie& s, const TOpties& o, TDateTime op, TDateTime nu, std::ostream& uit, std::ostream& fout);
// The drying-out graph over [van, tot] (graph --kind drying), analysis at --at or the
// window's centre.
TFout GrafiekDroog(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
// cli_grafiek.cpp
TFout Grafiek(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit);
#ifdef KELVARO_MET_GRAFIEK
// The boat and graph choices of the options.
TGrafiekKeuzes GrafiekKeuzes(const TOpties& o);
// Writes the scene to --out and prints the file name (json: with the size).
TFout SchrijfGrafiek(const TScene& scene, const TOpties& o, std::ostream& uit);
// A graph of --size W×H with the header of a saved graph (what, location, period, datum,
// kind of levels, demo line) and without the zoom buttons; bouw draws the graph itself
// in the room the header leaves.
TFout SchrijfGrafiekMetKop(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, const std::string& wat,
                           const std::function<TScene(float W, float H, const ITekstMaat& maat)>& bouw,
                           std::ostream& uit);
#endif

}  // namespace kelvaro::cli
