// The program's own data source, used when no data server is configured (no redirect, no
// KELVARO_INFO_URL, an empty build setting). The publisher (publiceer.h) writes a tree
// without a server into the folder "bron" of the data directory, and the program reads it
// through its "file://" info address along the same path as a download from a server: the
// info file and its checks, the archives, the swap into the data directory. Nothing in the
// model or the screens knows where the data came from.
//
// The tree holds tide data from a week before its publication for kPeriodeDagen days. It is
// published at start when it is missing, runs out within kMinimaalDagen, or was made from
// other sources; with less than kVernieuwDagen left it is published anew in the background.
// The current-chart archives are not made at start: each is made when it is first asked for
// (the chart screen, the background updater), through the download layer's chart maker.
// Actual levels and meteo pages come only from a data server; the tree has neither.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/datetime.h"
#include "publish/publiceer.h"

namespace kelvaro::publish {

constexpr double kPeriodeDagen = 400;
constexpr double kVernieuwDagen = 120;
constexpr double kMinimaalDagen = 14;

// The tree's folder (data directory + "bron") and the "file://" address of its info file.
std::string BronMap();
std::string BronInfoUrl();

// Days of tide data the tree holds after `nuUtc`; 0 when there is no usable tree (none, or
// made from other sources than those of this program).
double ResterendeDagen(TDateTime nuUtc);

// Publishes the tree anew (without the chart archives), under a lock against another
// process doing the same. False with a reason.
bool PubliceerBron(const TVoortgang& voortgang, const std::atomic<bool>* afbreken, std::string& fout);

// For a start: publishes the tree when it is missing or nearly run out. `vernieuwen` tells
// whether it should be published anew in the background. False with a reason.
bool ZorgVoorBron(const TVoortgang& voortgang, bool& vernieuwen, std::string& fout);

// Makes the chart archive of an area in the tree when it is not there (the download layer's
// chart maker). False with a reason in the log.
bool MaakBronStroomkaart(int gebied);

// Makes the tree the source of the downloads: the standard info address becomes its
// "file://" address and the chart maker is installed.
void GebruikIngebouwdeBron();

// A Qt application for drawing without a window (fonts), created on the calling thread when
// there is none (command-line programs; call it on the main thread).
void ZorgVoorTekenomgeving();

// Publishes the tree anew in the background when less than kVernieuwDagen remain: at once,
// then once a day. After a new publication `klaar` runs on this worker (off the UI thread;
// it may wait for a step on the UI thread). The destructor stops and joins the worker.
class TBronVernieuwer {
 public:
  explicit TBronVernieuwer(std::function<void()> klaar);
  ~TBronVernieuwer();
  TBronVernieuwer(const TBronVernieuwer&) = delete;
  TBronVernieuwer& operator=(const TBronVernieuwer&) = delete;
  // Stops a publication in progress and joins the worker; `terwijlWachten` runs meanwhile
  // (the UI thread keeps running the steps the worker waits for). Idempotent.
  void Stop(const std::function<void()>& terwijlWachten = nullptr);

 private:
  std::function<void()> fKlaar;
  std::atomic<bool> fStop{false};
  std::atomic<bool> fGeeindigd{false};
  std::mutex fLock;
  std::condition_variable fCv;
  std::thread fThread;
};

}  // namespace kelvaro::publish
