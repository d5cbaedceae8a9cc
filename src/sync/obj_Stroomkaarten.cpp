#include "sync/obj_Stroomkaarten.h"

#include "sync/svc_BackgroundWeb.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/datetime.h"
#include "core/file_utils.h"
#include "core/platform.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "texts/svc_MultiLangText.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_DataSlot.h"
#include "sync/zip_extract.h"

namespace kelvaro {

namespace fs = std::filesystem;

namespace {

void Log(const std::string& tekst) { TLogger::Instance().LogStil(tekst); }

std::array<std::timed_mutex, kAantalStroomkaarten>& Sloten() {
  static std::array<std::timed_mutex, kAantalStroomkaarten> sloten;
  return sloten;
}

// Set on the thread that runs one of the owner's callbacks: a Stop from there must not
// wait for the worker that is waiting for that very callback.
thread_local int tInCallback = 0;

// Folders beside an area's folder while it is rebuilt: "." + folder + ".kv_nieuw_<pid>_<n>"
// (the unpacked archive) and "." + folder + ".kv_oud_<pid>_<n>" (the charts it replaces).
std::string HulpMapPrefix(const std::string& folder) { return "." + folder + ".kv_"; }

// Removes the helper folders of an area left by a run that was killed, and by this process
// (the caller holds the area's slot, so none of those is in use).
void RuimHulpMappenOp(const std::string& folder) {
  const std::string prefix = HulpMapPrefix(folder);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(DataDirectory(), ec)) {
    const std::string naam = e.path().filename().string();
    if (naam.rfind(prefix, 0) != 0) continue;
    const std::string rest = naam.substr(prefix.size());  // "nieuw_<pid>_<n>" / "oud_<pid>_<n>"
    const auto a = rest.find('_');
    if (a == std::string::npos) continue;
    char* eind = nullptr;
    const long pid = std::strtol(rest.c_str() + a + 1, &eind, 10);
    if (!eind || *eind != '_' || pid <= 0) continue;
    const bool eigen = pid == ::getpid();
    const bool verlaten = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (!eigen && !verlaten) continue;  // another program's, still running
    std::error_code e2;
    fs::remove_all(e.path(), e2);  // a link is removed, never followed
  }
}

void SyncMap(const std::string& map) {
  const int dfd = ::open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

// Unpacks the area's archive into a new folder and swaps it in. False with the reason
// when the archive cannot be used; the old folder is then as it was.
bool PakKaartUit(const TStroomkaart& k, std::string& fout) {
  static std::atomic<unsigned> teller{0};
  RuimHulpMappenOp(k.FolderNaam);
  const std::string volgnr = std::to_string(::getpid()) + "_" + std::to_string(teller.fetch_add(1));
  const std::string nieuw = DataPath() + HulpMapPrefix(k.FolderNaam) + "nieuw_" + volgnr;
  const std::string oud = DataPath() + HulpMapPrefix(k.FolderNaam) + "oud_" + volgnr;
  struct TOpruimen {
    std::string pad;
    ~TOpruimen() {
      std::error_code ec;
      fs::remove_all(pad, ec);
    }
  } opruimenNieuw{nieuw};
  {
    std::error_code ec;
    fs::remove_all(nieuw, ec);  // whatever stands there (a link is removed, never followed)
  }

  TUitpakOpties opties;
  opties.MaxTotaalBytes = int64_t(256) << 20;  // 13 chart images
  opties.MaxEntries = 1000;
  const TUitpakResultaat res = PakZipUit(k.ArchiefPad(), nieuw, opties);
  if (!res.Ok) {
    fout = k.Zipnaam + ": " + res.Fout;
    return false;
  }
  const std::string hw = nieuw + "/" + k.BeeldNaam(0);
  if (!BestandBestaat(hw) || BestandsGrootte(hw) <= 0) {
    fout = k.Zipnaam + ": the archive holds no HW chart (" + k.BeeldNaam(0) + ")";
    return false;
  }

  // The swap: the old folder aside, the new one in place, the old one removed. Whatever
  // stands at the folder's name (a folder, a file or a link) is moved aside as it is.
  std::error_code ec;
  const std::string doel = k.MapPad();
  const bool hadOud = fs::exists(fs::symlink_status(doel, ec));
  if (hadOud) {
    fs::rename(doel, oud, ec);
    if (ec) {
      fout = k.FolderNaam + " cannot be replaced: " + ec.message();
      return false;
    }
  }
  fs::rename(nieuw, doel, ec);
  if (ec) {
    fout = k.FolderNaam + " cannot be put in place: " + ec.message();
    std::error_code e2;
    if (hadOud) fs::rename(oud, doel, e2);
    return false;
  }
  SyncMap(DataDirectory());
  if (hadOud) fs::remove_all(oud, ec);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The area table

const std::array<TStroomGebiedRij, kAantalStroomkaarten>& StroomGebiedTabel() {
  static const std::array<TStroomGebiedRij, kAantalStroomkaarten> tabel = {{
      {"waddenzee-oost", "DELFZL"},
      {"waddenzee-west", "HARLGN"},
      {"noordzee", "HOEKVHLD"},
      {"rivieren-zh", "HOEKVHLD"},
      {"schelde-oost", "VLISSGN"},
      {"schelde-west", "VLISSGN"},
      {"dld-halligen", "DE__510P"},
      {"duitse-bocht", "DE__509A"},
      {"dld-wadden-oost", "DE__101P"},
      {"dld-wadden-west", "DE__101P"},
  }};
  return tabel;
}

bool IsGeldigKaartId(int aKaartId) { return aKaartId >= 0 && aKaartId < kAantalStroomkaarten; }

int GeldigKaartId(int aKaartId) { return IsGeldigKaartId(aKaartId) ? aKaartId : 0; }

int KaartIdUitTekst(const std::string& tekst) {
  if (tekst.size() == 1 && tekst[0] >= '0' && tekst[0] <= '9') return tekst[0] - '0';
  const auto& archieven = StroomkaartArchieven();
  for (int i = 0; i < kAantalStroomkaarten; ++i) {
    const std::string& zip = archieven[static_cast<size_t>(i)];
    if (GelijkZonderHoofdletters(tekst, zip.substr(0, zip.size() - 4))) return i;
  }
  return -1;
}

int WisAlleStroomkaarten() {
  int mislukt = 0;
  const auto& archieven = StroomkaartArchieven();
  for (int i = 0; i < kAantalStroomkaarten; ++i) {
    TStroomkaartSlot slot(i);
    const std::string zip = archieven[static_cast<size_t>(i)];
    const std::string folder = zip.substr(0, zip.size() - 4);
    std::error_code ec;
    // Helper folders of this process and of runs that ended: of another running program
    // they are left alone.
    RuimHulpMappenOp(folder);
    fs::remove_all(DataPath() + folder, ec);
    bool goed = !ec;
    fs::remove(DataPath() + zip, ec);
    goed = goed && !ec;
    if (!goed) ++mislukt;
  }
  return mislukt;
}

TStroomkaartSlot::TStroomkaartSlot(int aKaartId, const std::atomic<bool>* afbreken) : fId(aKaartId) {
  if (!IsGeldigKaartId(aKaartId)) return;
  auto& slot = Sloten()[static_cast<size_t>(aKaartId)];
  while (!(afbreken && afbreken->load())) {
    if (slot.try_lock_for(std::chrono::milliseconds(50))) {
      fGenomen = true;
      return;
    }
  }
}

TStroomkaartSlot::~TStroomkaartSlot() {
  if (fGenomen) Sloten()[static_cast<size_t>(fId)].unlock();
}

// ---------------------------------------------------------------------------------------
// One area

std::string TStroomkaart::ArchiefPad() const { return DataPath() + Zipnaam; }
std::string TStroomkaart::MapPad() const { return DataPath() + FolderNaam; }

std::string TStroomkaart::BeeldNaam(int uur) const {
  if (uur == 0) return FolderNaam + ".png";
  return FolderNaam + (uur > 0 ? "+" : "") + std::to_string(uur) + ".png";
}

std::string TStroomkaart::BeeldPad(int uur) const { return MapPad() + "/" + BeeldNaam(uur); }

// ---------------------------------------------------------------------------------------
// The pool

struct TStroomkaarten::TGedeeld {
  struct TVerzoek {
    TKaartFinishedEvent klaar;
    TKaartFailedEvent mislukt;
  };
  std::array<TStroomkaart, kAantalStroomkaarten> kaartjes;  // names and paths only
  int maxThreads = 2;

  std::mutex lock;
  std::condition_variable cv;
  std::deque<int> wachtrij;
  std::array<bool, kAantalStroomkaarten> bezig{};
  std::array<TVerzoek, kAantalStroomkaarten> verzoeken;
  std::vector<std::thread> threads;
  int levend = 0;  // workers that have not ended
  int taken = 0;
  bool gestopt = false;
  std::atomic<bool> stop{false};  // also ends transfers and slot waits

  std::recursive_mutex cbLock;  // held while a callback runs and while cancelling
  bool geannuleerd = false;

  static void Werk(const std::shared_ptr<TGedeeld>& g);
  static void Bereid(const std::shared_ptr<TGedeeld>& g, int id);
  static void Meld(const std::shared_ptr<TGedeeld>& g, int id, bool ok, const std::string& fout);
};

void TStroomkaarten::TGedeeld::Werk(const std::shared_ptr<TGedeeld>& g) {
  for (;;) {
    int id;
    {
      std::unique_lock<std::mutex> l(g->lock);
      g->cv.wait(l, [&] { return g->stop.load() || !g->wachtrij.empty(); });
      if (g->stop.load()) break;
      id = g->wachtrij.front();
      g->wachtrij.pop_front();
    }
    try {
      Bereid(g, id);
    } catch (const std::exception& e) {
      Log(std::string(e.what()) + " in TStroomkaarten.Bereid");
      Meld(g, id, false, e.what());
    } catch (...) {
      // The worker's outer boundary: the request fails, the worker serves the next one.
      Log("Onbekende fout in TStroomkaarten.Bereid");
      Meld(g, id, false, "Unknown error");
    }
  }
  std::lock_guard<std::mutex> l(g->lock);
  --g->levend;
}

void TStroomkaarten::TGedeeld::Bereid(const std::shared_ptr<TGedeeld>& g, int id) {
  const TStroomkaart& k = g->kaartjes[static_cast<size_t>(id)];
  std::string fout;
  {
    // One writer per data directory (another program or kelvaro-cli may be updating it), then
    // the area's slot: the updater may be fetching this archive. Both are held for the
    // transfer and the unpacking together (not for the callback), in this order everywhere.
    TSchrijfSlot schrijfSlot(TSchrijfSlot::kStartWacht, &g->stop);
    if (g->stop.load()) return;  // stopping
    TStroomkaartSlot slot(id, &g->stop);
    if (!slot.Genomen()) return;  // stopping
    TServerConnectie connectie;
    connectie.ZetAfbreekVlag(&g->stop);
    if (!schrijfSlot.Genomen()) {
      fout = schrijfSlot.Fout();
    } else if (!connectie.DownloadStroomkaartIfNeeded(id)) {
      fout = k.Zipnaam + " could not be fetched from the data server";
      if (!connectie.LaatsteFout().empty()) fout += ": " + connectie.LaatsteFout();
    } else if (!g->stop.load() && !PakKaartUit(k, fout)) {
      Log(fout + "  in TStroomkaarten");
      // A refused archive counts as out of date, so that the next preparation (or the
      // updater) fetches it again.
      ZetBestandsDatum(k.ArchiefPad(), EncodeDate(2000, 1, 1));
    } else if (!connectie.OudeKopie().empty()) {
      // The charts of the archive already there are shown, but the new one was refused or
      // could not be had: that is a failed preparation, and it says why.
      fout = k.Zipnaam + " was not renewed (" + connectie.OudeKopie() + "); the charts already present are shown";
      Log(fout + "  in TStroomkaarten");
    }
  }
  if (g->stop.load()) return;
  Meld(g, id, fout.empty(), fout);
}

void TStroomkaarten::TGedeeld::Meld(const std::shared_ptr<TGedeeld>& g, int id, bool ok, const std::string& fout) {
  TVerzoek v;
  {
    std::lock_guard<std::mutex> l(g->lock);
    v = std::move(g->verzoeken[static_cast<size_t>(id)]);
    g->verzoeken[static_cast<size_t>(id)] = {};
    g->bezig[static_cast<size_t>(id)] = false;
  }
  if (g->stop.load()) return;
  auto stap = [&] {
    std::lock_guard<std::recursive_mutex> l(g->cbLock);
    if (g->geannuleerd) return;
    ++tInCallback;
    try {
      if (ok && v.klaar) v.klaar(id);
      if (!ok && v.mislukt) v.mislukt(id, fout);
    } catch (const std::exception& e) {
      Log(std::string(e.what()) + " in de stap na een stroomkaart");
    } catch (...) {
      // The boundary of the caller's callback: whatever it throws must not end the worker.
      Log("Onbekende fout in de stap na een stroomkaart");
    }
    --tInCallback;
  };
  OpUiThread(stap);
}

// ---------------------------------------------------------------------------------------

TStroomkaarten::TStroomkaarten(int aantalThreads) : fGedeeld(std::make_shared<TGedeeld>()) {
  const auto& archieven = StroomkaartArchieven();
  for (int i = 0; i < kAantalStroomkaarten; ++i) {
    TStroomkaart& k = fKaartjes[static_cast<size_t>(i)];
    k.Naam = StroomGebiedTabel()[static_cast<size_t>(i)].Naam;
    k.StationID = StroomGebiedTabel()[static_cast<size_t>(i)].Station;
    k.Zipnaam = archieven[static_cast<size_t>(i)];
    k.FolderNaam = k.Zipnaam.substr(0, k.Zipnaam.size() - 4);
    TStroomkaart& kopie = fGedeeld->kaartjes[static_cast<size_t>(i)];
    kopie.Naam = k.Naam;
    kopie.StationID = k.StationID;
    kopie.Zipnaam = k.Zipnaam;
    kopie.FolderNaam = k.FolderNaam;
  }
  fGedeeld->maxThreads = std::max(1, aantalThreads);
  LeesExtrema();
}

TStroomkaarten::~TStroomkaarten() { Stop(); }

void TStroomkaarten::LeesExtrema() {
  // Without a station catalogue the areas are named by their station IDs (the catalogue
  // object would report the missing file as fatal).
  std::unique_ptr<TKelvaroObject> stations;
  if (BestandBestaat(ObjectBestandsPad(otStation))) stations = std::make_unique<TKelvaroObject>(otStation);
  for (TStroomkaart& k : fKaartjes) {
    std::vector<TExtreemInfo> extrema;
    if (!TExtrema::LeesKvxtBestand(DataPath() + k.StationID + ".kvxt", extrema)) extrema.clear();
    k.Extrema.SetExtrema(std::move(extrema));
    const std::string naam = stations ? stations->GetObjectNaam(k.StationID) : std::string();
    k.Extrema.SetStationNaam(naam.empty() ? k.StationID : naam);
  }
}

const TStroomkaart* TStroomkaarten::Kaart(int aKaartId) const {
  return IsGeldigKaartId(aKaartId) ? &fKaartjes[static_cast<size_t>(aKaartId)] : nullptr;
}

bool TStroomkaarten::IsKaartAanwezig(int aKaartId) const {
  const TStroomkaart* k = Kaart(aKaartId);
  if (!k) return false;
  const std::string hw = k->BeeldPad(0);
  return BestandBestaat(k->ArchiefPad()) && BestandBestaat(hw) && BestandsGrootte(hw) > 0;
}

bool TStroomkaarten::IsBezig(int aKaartId) const {
  if (!IsGeldigKaartId(aKaartId)) return false;
  std::lock_guard<std::mutex> l(fGedeeld->lock);
  return fGedeeld->bezig[static_cast<size_t>(aKaartId)];
}

bool TStroomkaarten::DownloadEnPrepareerKaart(int aKaartId, TKaartFinishedEvent aOnFinished,
                                              TKaartFailedEvent aOnFailed) {
  if (!IsGeldigKaartId(aKaartId)) return false;
  TGedeeld& g = *fGedeeld;
  std::lock_guard<std::mutex> l(g.lock);
  if (g.gestopt) return false;
  const auto i = static_cast<size_t>(aKaartId);
  g.verzoeken[i] = {std::move(aOnFinished), std::move(aOnFailed)};
  if (g.bezig[i]) return true;  // the running preparation will call back
  g.bezig[i] = true;
  ++g.taken;
  g.wachtrij.push_back(aKaartId);
  if (static_cast<int>(g.threads.size()) < g.maxThreads) {
    ++g.levend;
    g.threads.emplace_back([gedeeld = fGedeeld] { TGedeeld::Werk(gedeeld); });
  }
  g.cv.notify_one();
  return true;
}

TKaartDetails TStroomkaarten::ToonDetails(int aKaartId, TDateTime utc) const {
  const TStroomkaart& k = fKaartjes[static_cast<size_t>(GeldigKaartId(aKaartId))];
  TKaartDetails d;
  d.Kaart = BepaalKaartUur(k.Extrema.Extrema(), utc);
  d.Onderschrift = KaartOnderschrift(d.Kaart, k.Extrema.StationNaam(), TaalIndex());
  d.Label = KaartLabel(d.Kaart, k.Extrema.StationNaam(), TaalIndex());
  d.BeeldPad = k.BeeldPad(d.Kaart.Uur);
  return d;
}

void TStroomkaarten::AnnuleerCallbacks() {
  std::lock_guard<std::recursive_mutex> l(fGedeeld->cbLock);
  fGedeeld->geannuleerd = true;
}

void TStroomkaarten::Stop() {
  TGedeeld& g = *fGedeeld;
  AnnuleerCallbacks();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> l(g.lock);
    g.gestopt = true;
    g.stop.store(true);
    g.wachtrij.clear();
    threads.swap(g.threads);
  }
  g.cv.notify_all();
  if (threads.empty()) return;
  if (tInCallback > 0) {
    // Called from one of our own callbacks: a worker waits for this step to end. The
    // workers share their state, so they may finish on their own.
    for (auto& t : threads) t.detach();
    return;
  }
  // A worker may be waiting for a UI step (a callback that will now do nothing): keep
  // running those until every worker has ended.
  IUiThread* ui = Platform::UiThread();
  if (ui && ui->IsMainThread() && UiStappenOpen()) {
    for (;;) {
      {
        std::lock_guard<std::mutex> l(g.lock);
        if (g.levend == 0) break;
      }
      ui->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  for (auto& t : threads) t.join();
}

int TStroomkaarten::AantalTaken() const {
  std::lock_guard<std::mutex> l(fGedeeld->lock);
  return fGedeeld->taken;
}

}  // namespace kelvaro
