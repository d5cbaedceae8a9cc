/*
 * Implements the `chart` command, which prepares one current-chart area the way the chart screen
 * does and then prints which chart applies at an instant. The info file is fetched or loaded
 * first, under the data directory's writer lock. Then TStroomkaarten is asked to download and
 * prepare the area, and the calling thread blocks on a condition variable until the success or
 * failure callback has reported. Once that wait ends, the chart details for the instant are
 * printed as JSON or text. The exit code is kFout when the area is missing or its image file is
 * absent, even after the details were printed.
 */
#include "cli_chart.h"

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>

#include "cli.h"
#include "cli_intern.h"
#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"
#include "sync/obj_Stroomkaarten.h"
#include "sync/svc_DataSlot.h"
#include "sync/svc_StartDownloads.h"

namespace kelvaro::cli {

namespace {

// The info file as at the program's start: fetched anew, else the one kept (with the
// fallback to the backup). False when there is none to use (only the charts already in the
// data directory can be shown then).
bool HaalInfoBestand(const std::string& optie, std::ostream& fout) {
  // KiesCliBron reports which source to use for the info file; an empty result ends the attempt
  // before anything is downloaded.
  bool ingebouwd = false;
  if (KiesCliBron(optie, ingebouwd, fout).empty()) return false;
  InstalleerInfoKoppeling();
  // The info file is written under the writer lock of the data directory.
  TSchrijfSlot slot(TSchrijfSlot::kStartWacht);
  // The download only runs when the writer lock was taken. It runs on a separate thread that is
  // joined at once, so this function still returns only after the download has finished.
  if (slot.Genomen()) std::thread([] { DownloadInfoBestand(); }).join();
  return InfoBestandGereed();
}

}  // namespace

// Returns a number from 0 to 9 for a valid area and -1 for anything else, so callers must reject
// -1 before using the value as an index.
int LeesKaartGebied(const std::string& tekst) { return KaartIdUitTekst(tekst); }

int Stroomkaart(const TKaartOpdracht& o, std::ostream& uit, std::ostream& fout) {
  // Setting the program's data directory makes the chart preparation below work in the directory
  // given on the command line.
  if (!o.dataMap.empty()) ZetDataDirectory(o.dataMap);
  const std::string map = o.dataMap.empty() ? DataDirectoryPad() : o.dataMap;
  if (!MapBestaat(map)) {
    fout << "kelvaro-cli: data directory not found: " << map << "\n";
    return kFout;
  }
  // Having no info file is only a warning: the command goes on with whatever charts are already on
  // disk.
  if (!HaalInfoBestand(o.infoUrl, fout))
    fout << "kelvaro-cli: warning: no usable info file; only the charts in the data directory can be used\n";

  // The preparation as the chart screen starts it: on the pool, with its callback.
  TStroomkaarten kaarten(1);
  std::mutex lock;
  std::condition_variable cv;
  bool klaar = false, gelukt = false;
  std::string reden;
  // Both callbacks go through this lambda, so klaar, gelukt and reden are written under the lock
  // in one step; the int argument the callbacks receive is ignored.
  auto meld = [&](bool ok, const std::string& tekst) {
    std::lock_guard<std::mutex> l(lock);
    klaar = true;
    gelukt = ok;
    reden = tekst;
    cv.notify_all();
  };
  // When this call refuses at once, no callback will come, so the function returns here instead of
  // waiting forever below.
  if (!kaarten.DownloadEnPrepareerKaart(
          o.gebied, [&](int) { meld(true, ""); }, [&](int, const std::string& f) { meld(false, f); })) {
    fout << "kelvaro-cli: the chart area cannot be prepared\n";
    return kFout;
  }
  {
    std::unique_lock<std::mutex> l(lock);
    // The predicate guards against spurious wake-ups, and against a callback that fired before
    // this wait began.
    cv.wait(l, [&] { return klaar; });
  }
  const bool aanwezig = kaarten.IsKaartAanwezig(o.gebied);
  if (!gelukt) {
    fout << "kelvaro-cli: " << reden << "\n";
    // A failed preparation is fatal only when no earlier copy of the area is on disk; otherwise
    // the old charts are shown, with a warning.
    if (!aanwezig) return kFout;
    fout << "kelvaro-cli: warning: showing the charts already in the data directory\n";
  }

  // The area is taken to be present here: either the preparation succeeded or the check above
  // found it on disk.
  const TStroomkaart& k = *kaarten.Kaart(o.gebied);
  const TKaartDetails d = kaarten.ToonDetails(o.gebied, o.op);
  const bool beeld = BestandBestaat(d.BeeldPad);
  // o.gebied is used as an index into the area names, so it must already be a valid area number, 0
  // to 9.
  const std::string naam = Teksten().StroomGebied[static_cast<size_t>(o.gebied)];
  if (o.json) {
    uit << "{\"area\":" << o.gebied << ",\"folder\":" << JsonTekst(k.FolderNaam) << ",\"name\":" << JsonTekst(naam)
        << ",\"station\":" << JsonTekst(k.StationID) << ",\n \"time\":\"" << IsoUtc(o.op) << "\",\"hour\":"
        << d.Kaart.Uur << ",\"hw\":" << (d.Kaart.HeeftHW ? "\"" + IsoUtc(d.Kaart.HW) + "\"" : "null")
        << ",\"chart_time\":" << (d.Kaart.HeeftHW ? "\"" + IsoUtc(d.Kaart.KaartTijd) + "\"" : "null")
        << ",\n \"caption\":" << JsonTekst(d.Onderschrift) << ",\"label\":" << JsonTekst(d.Label)
        << ",\n \"image\":" << JsonTekst(d.BeeldPad) << ",\"image_exists\":" << (beeld ? "true" : "false")
        << ",\"prepared\":" << (gelukt ? "true" : "false") << "}\n";
  } else {
    uit << "area: " << o.gebied << " " << k.FolderNaam << " (" << naam << ")\n";
    // Positive hours get an explicit sign: 3 prints as "+3", 0 as "0" and -2 as "-2".
    uit << "hour: " << (d.Kaart.Uur > 0 ? "+" : "") << d.Kaart.Uur << (d.Kaart.HeeftHW ? "" : " (no HW known)")
        << "\n";
    uit << "caption: " << d.Label << "\n";
    uit << "image: " << d.BeeldPad << "\n";
  }
  // This check comes after the details are printed, so the output still names the path that is
  // missing.
  if (!beeld) {
    fout << "kelvaro-cli: chart image missing: " << d.BeeldPad << "\n";
    return kFout;
  }
  return kOk;
}

}  // namespace kelvaro::cli
