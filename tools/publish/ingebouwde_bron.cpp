/*
 * Manages the program's own signed data tree under BronMap(). PubliceerBron publishes the tree
 * under a file lock with a key kept for this tree. It then writes a mark file holding the period's
 * end and a fingerprint of the sources, which ResterendeDagen reads back to judge whether the tree
 * is still usable. ZorgVoorBron at start and the TBronVernieuwer worker call PubliceerBron when
 * too few days remain. MaakBronStroomkaart makes a chart archive on request and then reloads the
 * file list of the signed info file into InfoGlobals.
 */
#include "publish/ingebouwde_bron.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_tijden.h"
#include "core/svc_versie.h"
#include "publish/stroomkaarten.h"
#ifdef KELVARO_MET_RENDER
#include "render/qt_scene_painter.h"
#endif
#include "sync/http_client.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_Ondertekening.h"

namespace kelvaro::publish {

namespace {

// The mark file holds the end of the published period on its first line and the fingerprint on its
// second. It is removed before each publication.
std::string MerkPad() { return BronMap() + "/bron.txt"; }

// What the tree was made from: the program's version and every source file's size and time.
std::string Vingerafdruk(const TBronnen& b) {
  std::ostringstream s;
  s << ProgramVersie();
  std::error_code ec;
  for (const fs::path& p : std::initializer_list<fs::path>{fs::path(b.StationsBestand), fs::path(b.KustBestand), fs::path(b.LocatieMap) / "sublocaties.csv",
                           fs::path(b.LocatieMap) / "ondieptes.csv", fs::path(b.LocatieMap) / "bruggen.csv"}) {
    // A missing or unreadable file adds "0:0", so a source appearing or disappearing still changes
    // the fingerprint. The error code is reused, so a failed time read also zeroes the size.
    const auto grootte = fs::file_size(p, ec);
    const auto tijd = ec ? 0 : fs::last_write_time(p, ec).time_since_epoch().count();
    s << ';' << (ec ? 0 : grootte) << ':' << tijd;
  }
  return s.str();
}

// Holds an exclusive lock on the tree's lock file while alive.
class TBronSlot {
 public:
  // flock without LOCK_NB blocks until no other holder remains. When open or flock fails, Genomen
  // reports false. The lock ends when the destructor closes the descriptor.
  TBronSlot() {
    std::error_code ec;
    fs::create_directories(BronMap(), ec);
    fFd = ::open((BronMap() + "/.slot").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fFd >= 0 && ::flock(fFd, LOCK_EX) != 0) {
      ::close(fFd);
      fFd = -1;
    }
  }
  ~TBronSlot() {
    if (fFd >= 0) ::close(fFd);
  }
  bool Genomen() const { return fFd >= 0; }

 private:
  int fFd = -1;
};

// The tree is signed with a key of its own, made on first use and kept beside it (readable by
// its owner only): the program trusts it for this tree alone, whatever keys its build trusts.
std::string SleutelPad() { return BronMap() + "/bron.key"; }

// Reuses the stored key when its PEM reads and yields a public key. Otherwise it makes a new pair
// and stores it through a 0600 temporary file, fsync and rename, so a half-written key never takes
// the place of the file.
bool ZorgVoorSleutel(std::string& publiek, std::string& fout) {
  std::string pem;
  if (LeesBestand(SleutelPad(), pem, 1 << 16) && !(publiek = PubliekeSleutelVan(pem)).empty()) return true;
  if (!MaakSleutelPaar(pem, publiek, fout)) return false;
  std::error_code ec;
  fs::create_directories(BronMap(), ec);
  const std::string tijdelijk = SleutelPad() + ".tmp";
  const int fd = ::open(tijdelijk.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool goed = fd >= 0 && ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) &&
                    ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!goed || ::rename(tijdelijk.c_str(), SleutelPad().c_str()) != 0) {
    ::unlink(tijdelijk.c_str());
    fout = "cannot write " + SleutelPad();
    return false;
  }
  return true;
}

// The keys the program trusts, with the tree's own.
std::vector<std::string> BronSleutels() {
  // When no key can be made, only the build's keys are returned, and a tree signed with its own
  // key will then not verify.
  std::vector<std::string> sleutels = VertrouwdeSleutels();
  std::string publiek, fout;
  if (!ZorgVoorSleutel(publiek, fout)) return sleutels;
  if (std::find(sleutels.begin(), sleutels.end(), publiek) == sleutels.end()) sleutels.push_back(publiek);
  return sleutels;
}

void Log(const std::string& tekst) { TLogger::Instance().LogStil(tekst); }

// A chart archive made on request is named in the tree's info file, signed anew: the list the
// downloads check against is taken from it, once its signature verifies.
bool NeemLijstOver() {
  // On success the signed list of sizes and hashes replaces the one in InfoGlobals, so the
  // download check accepts the newly made archive.
  const TInfoOordeel oordeel = ControleerInfoBestand(BronMap() + "/kelvaro/3.1/kelvaro_info.kvi", BronSleutels());
  if (!oordeel.Goed) {
    Log(oordeel.Fout + " in MaakBronStroomkaart");
    return false;
  }
  InfoGlobals().ZetBestandsLijst(oordeel.Lijst);
  return true;
}

}  // namespace

std::string BronMap() { return DataPath() + "bron"; }

std::string BronInfoUrl() { return BestandsUrl(BronMap() + "/kelvaro/3.1/kelvaro_info.kvi"); }

double ResterendeDagen(TDateTime nuUtc) {
  std::ifstream in(MerkPad());
  std::string afdruk;
  double tot = 0;
  // ignore(1) skips the newline after the number before the fingerprint line is read.
  if (!(in >> tot) || !in.ignore(1) || !std::getline(in, afdruk)) return 0;
  if (afdruk != Vingerafdruk(StandaardBronnen())) return 0;
  if (!BestandBestaat(BronMap() + "/kelvaro/3.1/kelvaro_info.kvi")) return 0;
  return std::max(0.0, tot - nuUtc);
}

bool PubliceerBron(const TVoortgang& voortgang, const std::atomic<bool>* afbreken, std::string& fout) {
  // Held for the whole publication; a second process waits here until the first has finished.
  TBronSlot slot;
  if (!slot.Genomen()) {
    fout = "the folder " + BronMap() + " cannot be used";
    return false;
  }
  std::string publiek;
  if (!ZorgVoorSleutel(publiek, fout)) return false;
  TPublicatieOpties o;
  o.Uit = BronMap();
  o.Sleutel = SleutelPad();
  // The period starts at the beginning of the UTC day seven days back; with Van 45293 it ends at
  // Tot 45693.
  o.Van = std::floor(NuUtc()) - 7;
  o.Tot = o.Van + kPeriodeDagen;
  o.ZonderServer = true;
  o.ZonderStroomkaarten = true;
  o.Voortgang = voortgang;
  o.Afbreken = afbreken;
  // The mark goes first: a publication cut short leaves no tree that counts as usable.
  std::error_code ec;
  fs::remove(MerkPad(), ec);
  // Chart archives of an earlier period are made anew when asked for (and so are not listed).
  for (const auto& g : StroomGebieden()) fs::remove(fs::path(BronMap()) / "data" / g.Zipnaam, ec);
  // On failure the mark stays removed, so ResterendeDagen returns 0 and the next start publishes
  // again.
  if (!Publiceer(o, fout)) return false;
  // The fingerprint is of the sources actually used, so a tree made from other sources never
  // matches StandaardBronnen in ResterendeDagen.
  const std::string merk = std::to_string(o.Tot) + "\n" + Vingerafdruk(o.Bronnen) + "\n";
  if (!SchrijfBestandAtomisch(MerkPad(), merk)) {
    fout = "cannot write " + MerkPad();
    return false;
  }
  Log("Eigen bron gepubliceerd tot " + FormatDatumTijd("dd-mm-yyyy", o.Tot));
  return true;
}

bool ZorgVoorBron(const TVoortgang& voortgang, bool& vernieuwen, std::string& fout) {
  const double rest = ResterendeDagen(NuUtc());
  vernieuwen = false;
  // With 60 days left the tree is kept and vernieuwen becomes true. With 10 days left it is
  // published here, synchronously and without an abort flag.
  if (rest >= kMinimaalDagen) {
    vernieuwen = rest < kVernieuwDagen;
    return true;
  }
  return PubliceerBron(voortgang, nullptr, fout);
}

bool MaakBronStroomkaart(int gebied) {
  // An index outside StroomGebieden fails without logging.
  if (gebied < 0 || gebied >= static_cast<int>(StroomGebieden().size())) return false;
  const fs::path zip = fs::path(BronMap()) / "data" / StroomGebieden()[static_cast<size_t>(gebied)].Zipnaam;
  std::error_code ec;
  if (fs::is_regular_file(zip, ec)) return NeemLijstOver();
  TBronSlot slot;
  // Checked again after the lock, since another publisher may have made the archive while this
  // call waited.
  if (fs::is_regular_file(zip, ec)) return NeemLijstOver();  // made meanwhile
  TPublicatieOpties o;
  o.Uit = BronMap();
  o.Sleutel = SleutelPad();
  o.ZonderServer = true;
  o.Van = std::floor(NuUtc()) - 7;
  std::string fout;
  if (!PubliceerStroomkaart(o, gebied, fout)) {
    Log(fout + " in MaakBronStroomkaart");
    return false;
  }
  return NeemLijstOver();
}

void GebruikIngebouwdeBron() {
  // Adds the tree's key to the trusted keys and points both the standard and the current info
  // address at the tree. The chart maker discards MaakBronStroomkaart's result.
  ZetVertrouwdeSleutels(BronSleutels());
  ZetStandaardInfoUrl(BronInfoUrl(), "");
  ZetInfoUrl(BronInfoUrl());
  ZetStroomkaartMaker([](int gebied) { MaakBronStroomkaart(gebied); });
}

void ZorgVoorTekenomgeving() {
#ifdef KELVARO_MET_RENDER
  ZorgVoorQtGui();
#endif
}

TBronVernieuwer::TBronVernieuwer(std::function<void()> klaar) : fKlaar(std::move(klaar)) {
  // Passes fStop as the abort flag so that Stop can cut a publication short. klaar runs only after
  // success without a stop; failures are logged only when not stopping. fGeeindigd tells Stop's
  // polling loop that the loop has ended.
  fThread = std::thread([this] {
    while (!fStop.load()) {
      if (ResterendeDagen(NuUtc()) < kVernieuwDagen) {
        std::string fout;
        if (PubliceerBron(nullptr, &fStop, fout)) {
          if (fKlaar && !fStop.load()) fKlaar();
        } else if (!fStop.load()) {
          Log(fout + " in TBronVernieuwer");
        }
      }
      std::unique_lock<std::mutex> l(fLock);
      fCv.wait_for(l, std::chrono::hours(24), [this] { return fStop.load(); });
    }
    fGeeindigd.store(true);
  });
}

TBronVernieuwer::~TBronVernieuwer() { Stop(); }

void TBronVernieuwer::Stop(const std::function<void()>& terwijlWachten) {
  {
    std::lock_guard<std::mutex> l(fLock);
    // Set under fLock so the worker cannot check the predicate, miss the notify and then sleep a
    // full day.
    fStop.store(true);
  }
  fCv.notify_all();
  // After a first Stop has joined, the thread is no longer joinable, which makes later calls
  // return here.
  if (!fThread.joinable()) return;
  // Polls every 5 ms, so the UI thread keeps running the steps the worker may be waiting for until
  // the worker ends.
  while (terwijlWachten && !fGeeindigd.load()) {
    terwijlWachten();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  fThread.join();
}

}  // namespace kelvaro::publish
