// kelvaro-cli: checks the command line, registers the platform and runs the command. The
// options, the session and the codecs live in cli_opties, cli_sessie and cli_codecs; the
// commands in one file per group.
#include "cli.h"

#include <ostream>

#include "cli_chart.h"
#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

// Voer turns the arguments into TOpties and checks every command's arguments and values before any
// file is read. Only then does it register the platform and dispatch. It returns kOk or an error
// code, and the caller can use that code as the exit status.
int Voer(const std::vector<std::string>& args, std::ostream& uit, std::ostream& fout) {
  TOpties o;
  TFout f = LeesOpties(args, o);
  // A kGebruik code with empty text is a request for the usage. The usage goes to uit and counts
  // as success; a real usage error has text and goes through meld.
  if (f.code == kGebruik && f.tekst.empty()) {
    uit << kGebruikTekst;
    return kOk;
  }
  // meld prints each error on fout with the program prefix and adds the help hint only for usage
  // errors. It returns the error's code so each check can return it directly.
  auto meld = [&](const TFout& e) {
    fout << "kelvaro-cli: " << e.tekst << "\n";
    if (e.code == kGebruik) fout << "run kelvaro-cli --help for the usage\n";
    return e.code;
  };
  if (f.code) return meld(f);
  if (o.posities.empty()) return meld({kGebruik, "no command given"});
  const std::string cmd = o.posities[0];
  const bool tabel = cmd == "table";
  // csv and ical are refused for every command but table before any per-command check runs.
  if (!tabel && (o.formaat == TFormaat::Csv || o.formaat == TFormaat::Ical))
    return meld({kGebruik, "--format csv and ical are for the table command"});

  // Check the arguments before any file is read.
  TDateTime van = 0, tot = 0, op = 0;
  // Only crossings sets niveau; for every other command it stays 0.
  int niveau = 0;
  if (cmd == "locations") {
    if ((f = VerwachtArgumenten(o, 0, "locations [--kind K] [--near LAT,LON] [--filter TEXT]")).code) return meld(f);
    if (!o.soort.empty() && !IsLocatieSoort(o.soort))
      return meld({kGebruik, "bad value for --kind: " + o.soort + " (locations: station, sublocatie, ondiepte or brug)"});
  } else if (cmd == "info") {
    if ((f = VerwachtArgumenten(o, 1, "info LOC")).code) return meld(f);
  } else if (cmd == "extremes" || cmd == "levels" || tabel) {
    // posities[0] is the command itself, so the count excludes it. The index given to LeesPeriode
    // is where FROM stands: for "levels LOC FROM TO" that is 2, with TO at 3.
    if ((f = VerwachtArgumenten(o, 3, (cmd + " LOC FROM TO").c_str())).code) return meld(f);
    if ((f = LeesPeriode(o.posities, 2, van, tot)).code) return meld(f);
  } else if (cmd == "crossings") {
    if ((f = VerwachtArgumenten(o, 4, "crossings LOC LEVEL FROM TO")).code) return meld(f);
    // The word pass is taken in place of a number and leaves niveau at 0. Otherwise the level must
    // be a whole number from -32768 to 32767.
    if (o.posities[2] != "pass" && !LeesGeheel(o.posities[2], -32768, 32767, niveau))
      return meld({kGebruik, "bad level: " + o.posities[2]});
    if ((f = LeesPeriode(o.posities, 3, van, tot)).code) return meld(f);
  } else if (cmd == "now") {
    if ((f = VerwachtArgumenten(o, 1, "now LOC [--at TIME]")).code) return meld(f);
    if (!o.op.empty()) {
      if ((f = LeesTijd(o.op, op)).code) return meld(f);
    }
  } else if (cmd == "drying") {
    if ((f = VerwachtArgumenten(o, 1, "drying LOC [--at TIME] [--duration MIN] [--tide-delay MIN]")).code) return meld(f);
    if (!o.op.empty()) {
      if ((f = LeesTijd(o.op, op)).code) return meld(f);
    }
  } else if (cmd == "sync") {
    if ((f = VerwachtArgumenten(o, 0, "sync [--info-url URL]")).code) return meld(f);
  } else if (cmd == "graph") {
    if ((f = VerwachtArgumenten(o, 3, "graph LOC FROM TO --out FILE [--size WxH] [--kind KIND]")).code) return meld(f);
    if (!o.soort.empty() && !IsGrafiekSoort(o.soort))
      return meld({kGebruik, "bad value for --kind: " + o.soort + " (graph: curve, drying, bridge or depth)"});
    if ((f = LeesPeriode(o.posities, 2, van, tot)).code) return meld(f);
    if (!(tot > van)) return meld({kGebruik, "the end must lie after the start"});
    // The span is compared in days. The 1e-9 margin lets a span of exactly 30 days pass despite
    // rounding.
    if (tot - van > 30 + 1e-9) return meld({kGebruik, "a graph shows at most 30 days"});
    if (o.uitBestand.empty()) return meld({kGebruik, "graph needs --out FILE (.png, .svg, .pdf or .json)"});
    // The extension is compared in lower case: the last 4 characters for .png, .svg and .pdf, and
    // the last 5 for .json. A shorter name gives an empty string and is refused.
    const std::string ext = Kleine(o.uitBestand.size() >= 4 ? o.uitBestand.substr(o.uitBestand.size() - 4) : "");
    const std::string ext5 = Kleine(o.uitBestand.size() >= 5 ? o.uitBestand.substr(o.uitBestand.size() - 5) : "");
    if (ext != ".png" && ext != ".svg" && ext != ".pdf" && ext5 != ".json")
      return meld({kGebruik, "the file name must end in .png, .svg, .pdf or .json: " + o.uitBestand});
  } else if (cmd == "route") {
    if ((f = VerwachtArgumenten(o, 3, "route LOC1,LOC2,... FROM TO --speed KN [--legs NM,...] [--stay LOC=MIN]")).code)
      return meld(f);
    if ((f = LeesPeriode(o.posities, 2, van, tot)).code) return meld(f);
    if ((f = RouteVooraf(o)).code) return meld(f);
  } else if (cmd == "chart") {
    if ((f = VerwachtArgumenten(o, 1, "chart AREA [--at TIME] [--info-url URL]")).code) return meld(f);
    // A negative result marks an unknown area; the same lookup is repeated when the chart is
    // drawn.
    if (LeesKaartGebied(o.posities[1]) < 0) return meld({kGebruik, "unknown chart area: " + o.posities[1]});
    if (!o.op.empty()) {
      if ((f = LeesTijd(o.op, op)).code) return meld(f);
    }
  } else {
    return meld({kGebruik, "unknown command: " + cmd});
  }

  // The platform: console UI thread (direct), messages on stderr without exits.
  RegistreerCliPlatform();
  if (!o.taal.empty()) ZetTaal(o.taal);
  // When --at is absent, now, chart and drying use the current UTC time.
  if ((cmd == "now" || cmd == "chart" || cmd == "drying") && o.op.empty()) op = NuUtc();

  // chart and sync are dispatched before a TSessie is opened.
  if (cmd == "chart") {
    const int r = Stroomkaart({o.dataMap, o.infoUrl, LeesKaartGebied(o.posities[1]), op,
                               o.formaat == TFormaat::Json},
                              uit, fout);
    // A command may return kOk while IsBeeindigd reports a stop. That case becomes kFout, so the
    // exit status still shows the failure.
    if (IsBeeindigd() && r == kOk) return meld({kFout, "stopped after an error"});
    return r;
  }
  if (cmd == "sync") {
    const int r = Sync(o, uit, fout);
    if (IsBeeindigd() && r == kOk) return meld({kFout, "stopped after an error"});
    return r;
  }

  // Open must succeed before any command that reads locations.
  TSessie sessie(o);
  if ((f = sessie.Open()).code) return meld(f);
  // locations and route select no single location; every later command first picks posities[1]
  // through Kies.
  if (cmd == "locations") return Locaties(sessie, o, uit);
  if (cmd == "route") {
    if ((f = Route(sessie, o, van, tot, uit)).code) return meld(f);
    if (IsBeeindigd()) return meld({kFout, "stopped after an error in the tide data"});
    return kOk;
  }
  if ((f = sessie.Kies(o.posities[1])).code) return meld(f);
  int r = kOk;
  if (cmd == "info") r = Info(sessie, o, uit);
  else if (cmd == "extremes") r = Extremes(sessie, o, van, tot, uit);
  else if (cmd == "levels") r = Levels(sessie, o, van, tot, uit);
  else if (cmd == "crossings") r = Crossings(sessie, o, niveau, van, tot, uit, fout);
  else if (cmd == "now") r = Nu(sessie, o, op, uit);
  else if (cmd == "drying") r = Droogvallen(sessie, o, op, NuUtc(), uit, fout);
  else if (cmd == "graph") {
    // Grafiek reports through a TFout, so its failure goes through meld and r stays kOk.
    if ((f = Grafiek(sessie, o, van, tot, uit)).code) return meld(f);
  } else r = Tabel(sessie, o, van, tot, uit);
  // A recorded stop overrides whatever code the command returned, even a non-zero one.
  if (IsBeeindigd()) return meld({kFout, "stopped after an error in the tide data"});
  return r;
}

}  // namespace kelvaro::cli
