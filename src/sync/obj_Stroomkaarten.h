// The tidal current charts of the ten areas: which area is present in the data directory,
// fetching and unpacking an area's archive on a small worker pool, and the chart image and
// caption for an instant.
//
// An area is present when its archive is in the data directory and its folder holds the HW
// chart (FolderNaam + ".png"). A preparation fetches the archive when it is missing or out
// of date (at most once a day), unpacks it with the safe extractor into a staging folder
// beside the area's folder, and swaps that folder in only when the whole archive unpacked
// and holds the HW chart: a damaged archive or a full disk leaves the old charts as they
// were. At most one preparation per area runs at a time, and it holds the area's slot
// (TStroomkaartSlot), which the updater also holds while it fetches the same archive.
//
// Callbacks run on the UI thread (the worker waits for them). The owner cancels them with
// AnnuleerCallbacks when it closes; Stop (also run by the destructor) stops the pool, ends
// transfers in progress and joins the workers, running the UI steps they hand over
// meanwhile, so a close never waits for a worker that waits for the UI thread.
#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/types.h"
#include "model/obj_Extrema.h"
#include "model/stroomkaart_uur.h"

namespace kelvaro {

constexpr int kAantalStroomkaarten = 10;

// One row of the area table: the internal label and the reference station; the archive is
// StroomkaartArchieven()[area number] and the folder its name without ".zip".
struct TStroomGebiedRij {
  const char* Naam;
  const char* Station;
};
const std::array<TStroomGebiedRij, kAantalStroomkaarten>& StroomGebiedTabel();

// 0 .. 9.
bool IsGeldigKaartId(int aKaartId);
// A stored area number (the setting Stroomkaart) made safe: itself when 0 .. 9, else 0.
int GeldigKaartId(int aKaartId);
// An area given as its number ("0" .. "9") or its folder name (any case, "NL_Wad_W");
// -1 when it is neither.
int KaartIdUitTekst(const std::string& tekst);

// Removes every area's archive, its unpacked folder and any helper folder of a rebuild from
// the data directory (the factory reset). Call it after the preparations and the updater
// have stopped; it takes each area's slot. Links are removed, never followed. The number of
// areas whose archive or folder could not be removed completely.
int WisAlleStroomkaarten();

// Serialises the writers of one area's archive and folder (the preparation and the
// updater's transfer of that archive). Waits in short steps; when *afbreken becomes true
// the wait ends without the slot (Genomen() false).
class TStroomkaartSlot {
 public:
  TStroomkaartSlot(int aKaartId, const std::atomic<bool>* afbreken = nullptr);
  ~TStroomkaartSlot();
  TStroomkaartSlot(const TStroomkaartSlot&) = delete;
  TStroomkaartSlot& operator=(const TStroomkaartSlot&) = delete;
  bool Genomen() const { return fGenomen; }

 private:
  int fId;
  bool fGenomen = false;
};

// One chart area.
class TStroomkaart {
 public:
  std::string Naam;        // internal label
  std::string Zipnaam;     // archive name on the server and in the data directory
  std::string FolderNaam;  // the archive name without ".zip": the folder it is unpacked into
  std::string StationID;   // the reference station
  TExtrema Extrema;        // the reference station's astronomical extremes

  std::string ArchiefPad() const;  // data directory + Zipnaam
  std::string MapPad() const;      // data directory + FolderNaam
  // The image of a chart hour: FolderNaam + "" / "+3" / "-2" + ".png".
  std::string BeeldNaam(int uur) const;
  std::string BeeldPad(int uur) const;  // MapPad() + "/" + BeeldNaam(uur)
};

// Called when an area is ready (UI thread).
using TKaartFinishedEvent = std::function<void(int aKaartId)>;
// Called when a preparation failed, with the reason (UI thread).
using TKaartFailedEvent = std::function<void(int aKaartId, const std::string& aFout)>;

// What the chart screen shows for an area at an instant.
struct TKaartDetails {
  TKaartUur Kaart;           // hour, HW and chart instant
  std::string Onderschrift;  // "2 uur voor HW Harlingen" / "Geen HW bekend voor Harlingen"
  std::string Label;         // the caption with "  (hh:nn uur)" when there is a HW
  std::string BeeldPad;      // the chart image of the hour
};

class TStroomkaarten {
 public:
  // Reads the ten reference stations' extremes (LeesExtrema). The pool starts with the
  // first preparation.
  explicit TStroomkaarten(int aantalThreads = 2);
  ~TStroomkaarten();
  TStroomkaarten(const TStroomkaarten&) = delete;
  TStroomkaarten& operator=(const TStroomkaarten&) = delete;

  // (Re)reads each area's extremes file and station name (from the station catalogue).
  // A missing or damaged extremes file leaves the area without HWs, without a message.
  // UI thread.
  void LeesExtrema();

  // Nullptr for a number outside 0 .. 9.
  const TStroomkaart* Kaart(int aKaartId) const;

  // The archive is in the data directory and the folder holds the HW chart.
  bool IsKaartAanwezig(int aKaartId) const;
  // A preparation of the area is waiting or running.
  bool IsBezig(int aKaartId) const;

  // Starts preparing the area on the pool and returns at once. While the area is being
  // prepared no second preparation starts: the callbacks given here replace the waiting
  // ones. False (and no callback ever) for a bad number or after Stop.
  bool DownloadEnPrepareerKaart(int aKaartId, TKaartFinishedEvent aOnFinished,
                                TKaartFailedEvent aOnFailed = nullptr);

  // The chart for the UTC instant: hour, caption, label in the current language and the
  // image path (which may not exist). A bad area number gives area 0's. UI thread.
  TKaartDetails ToonDetails(int aKaartId, TDateTime utc) const;

  // From now on no callback reaches the owner (also not one whose task is running).
  void AnnuleerCallbacks();
  // Cancels the callbacks, drops waiting preparations, ends transfers in progress and
  // joins the workers. Idempotent.
  void Stop();

  // Number of preparations started so far (tests).
  int AantalTaken() const;

  struct TGedeeld;  // state shared with the workers

 private:
  std::array<TStroomkaart, kAantalStroomkaarten> fKaartjes;
  std::shared_ptr<TGedeeld> fGedeeld;
};

}  // namespace kelvaro
