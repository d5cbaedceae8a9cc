/*
 * Builds the published data tree and signs it. Publiceer reads the station list and writes the
 * catalogues, settings and message file. It then runs the tide data, the selection map and each
 * current chart as parallel jobs through TTaken, while TTeller turns their finished units into one
 * progress fraction. Afterwards it writes the meteo and web pages, the README and the actual
 * levels. SchrijfInfo comes last in both Publiceer and PubliceerStroomkaart, because it records
 * the files lying in the tree at that moment.
 */
#include "publish/publiceer.h"

#include "sync/svc_Ondertekening.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/meteo_gebieden.h"
#include "core/svc_tijden.h"
#include "publish/assets.h"
#include "publish/catalogues.h"
#include "publish/info.h"
#include "publish/messages.h"
#include "publish/tidedata.h"
#include "sync/http_client.h"

namespace kelvaro::publish {

namespace {

// A folder counts as holding the sources when its station file is a regular file.
bool HeeftBronnen(const fs::path& map) {
  std::error_code ec;
  return fs::is_regular_file(map / "ticon_stations.json", ec);
}

// Runs jobs on a few threads; the first failure is kept.
class TTaken {
 public:
  // Only stores the job; nothing runs before Voer.
  void Voeg(std::string naam, std::function<bool(std::string&)> taak) { fTaken.push_back({std::move(naam), std::move(taak)}); }
  // The calling thread is one of the workers: draden 4 adds three threads, and 0 or 1 runs every
  // job on the caller. After a failure the remaining jobs still run, and only the first failure's
  // name and reason reach fout. A std::exception thrown by a job counts as its failure.
  bool Voer(unsigned draden, std::string& fout) {
    std::atomic<size_t> volgende{0};
    std::mutex m;
    bool ok = true;
    auto werker = [&] {
      // The atomic post-increment hands each index to exactly one worker, in list order.
      for (size_t i; (i = volgende++) < fTaken.size();) {
        std::string f;
        bool r = false;
        try {
          r = fTaken[i].second(f);
        } catch (const std::exception& e) {
          f = e.what();
        }
        if (!r) {
          std::lock_guard<std::mutex> lock(m);
          if (ok) fout = fTaken[i].first + ": " + f;
          ok = false;
        }
      }
    };
    std::vector<std::thread> t;
    for (unsigned i = 1; i < draden; ++i) t.emplace_back(werker);
    werker();
    for (auto& d : t) d.join();
    return ok;
  }

 private:
  std::vector<std::pair<std::string, std::function<bool(std::string&)>>> fTaken;
};

// Progress in units of work, reported from any thread.
class TTeller {
 public:
  // The total is raised to at least 1, so Meld never divides by zero; for example, --actuals-only
  // without a server gives 0, which becomes 1.
  TTeller(const TVoortgang& voortgang, double totaal) : fVoortgang(voortgang), fTotaal(std::max(totaal, 1.0)) {}
  void Meld(double eenheden, const std::string& stap) {
    if (!fVoortgang) return;
    std::lock_guard<std::mutex> l(fLock);
    fGedaan += eenheden;
    // Called under the lock, so the callback never runs on two threads at once and sees fGedaan
    // grow in step; the fraction is capped at 1.
    fVoortgang(std::min(fGedaan / fTotaal, 1.0), stap);
  }

 private:
  // A reference, so the TVoortgang passed in must outlive the counter.
  const TVoortgang& fVoortgang;
  double fTotaal;
  double fGedaan = 0;
  std::mutex fLock;
};

// Afbreken may be unset, which means no cancellation.
bool Afgebroken(const TPublicatieOpties& o) { return o.Afbreken && o.Afbreken->load(); }

// Mean rise rate (cm/h) of a station's tide at whole hours from HW, over the HWs of the first
// 15 days of the period (one spring-neap cycle).
bool GemiddeldeStijging(const TStationRecord& st, TDateTime van, TStijgingen& uit, std::string& fout) {
  TGetijVoorspeller v;
  if (!MaakVoorspeller(st, v, &fout)) return false;
  uit.fill(0);
  int n = 0;
  for (const auto& e : v.RuweExtremen(van, van + 15)) {
    if (!e.Hoog) continue;
    // Samples the rate at 13 whole hours, from HW-6h to HW+6h, into slots 0 to 12: u=-6 goes to
    // slot 0 and HW itself to slot 6.
    for (int u = -6; u <= 6; ++u) uit[static_cast<size_t>(u + 6)] += v.Afgeleide(e.Tijdstip + u * kUur);
    ++n;
  }
  if (n == 0) {
    fout = "no high water found for " + st.ID;
    return false;
  }
  // Divides each sum by the number of HWs found, turning the sums into means.
  for (auto& s : uit) s /= n;
  return true;
}

bool SchrijfStroomkaart(const TPublicatieOpties& o, const TKustlijn& kust, const std::vector<TStationRecord>& stations,
                        const TStroomGebied& g, std::time_t stempel, std::string& f) {
  const TStationRecord* st = nullptr;
  // When IDs are duplicated, the last match is used.
  for (const auto& s : stations)
    if (s.ID == g.Station) st = &s;
  if (!st) {
    f = "reference station " + g.Station + " is not in the station file";
    return false;
  }
  TStijgingen stijging;
  if (!GemiddeldeStijging(*st, o.Van, stijging, f)) return false;
  std::string zip;
  // The archive entry is dated at the start of the period, rounded to whole seconds.
  const auto entryTijd = static_cast<std::time_t>(std::llround(DatumTijdNaarUnix(o.Van)));
  if (!MaakStroomkaartZip(kust, g, stijging, st->Naam, entryTijd, zip, &f)) return false;
  if (!SchrijfBestand(o.Uit / "data" / g.Zipnaam, zip, stempel)) {
    f = "cannot write " + (o.Uit / "data" / g.Zipnaam).string();
    return false;
  }
  return true;
}

// What a step costs, in units of one station's tide data (measured on the demo set).
constexpr double kKaartKosten = 12;
constexpr double kStroomkaartKosten = 14;

}  // namespace

std::string GedeeldeDataMap() {
  // Search order: a non-empty KELVARO_SHARE_DIR, then share/kelvaro beside the executable's folder
  // if it holds the station file, then StandaardDataMap. For example, /usr/bin/kelvaro-publish
  // looks in /usr/share/kelvaro.
  if (const char* env = std::getenv("KELVARO_SHARE_DIR"); env && *env) return env;
  std::error_code ec;
  // /proc/self/exe links to the running executable on Linux; a failed read skips the second
  // choice.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path naast = exe.parent_path().parent_path() / "share" / "kelvaro";
    if (HeeftBronnen(naast)) return naast.lexically_normal().string();
  }
  return StandaardDataMap();
}

TBronnen StandaardBronnen() {
  const fs::path map = GedeeldeDataMap();
  return {(map / "ticon_stations.json").string(), (map / "locations").string(), (map / "coastline.txt").string()};
}

// Writes the info file, signed, from what lies in Uit/data now: the dates of the files it
// names and of the default settings and the chart archives present, each with its size and
// SHA-256. `metActueel`: actual levels are published (a tree for a data server).
bool SchrijfInfo(const TPublicatieOpties& o, bool metActueel, std::time_t stempel, std::string& fout) {
  const fs::path data = o.Uit / "data";
  TInfoGegevens info;
  info.BaseUrl = NormaliseerBaseUrl(o.BaseUrl);
  info.Message = o.Bericht;
  if (o.ZonderServer) info.DataUrl = BestandsUrl(data.string()) + "/";
  const TGebied kaart = KaartGebied();
  info.LonMin = kaart.LonMin, info.LonMax = kaart.LonMax, info.LatMin = kaart.LatMin, info.LatMax = kaart.LatMax;
  std::string png;
  // The map's pixel size goes into the info file, so map.png must already exist; an --actuals-only
  // run does not draw it.
  if (!LeesBestand((data / "map.png").string(), png) || !PngAfmetingen(png, info.PixelsWidth, info.PixelsHeight)) {
    fout = (data / "map.png").string() + " is missing or no PNG; publish without --actuals-only first";
    return false;
  }
  std::map<std::string, std::time_t> datums;
  for (const auto& naam : InfoBestandsNamen()) {
    if (naam == "actuals.json.zip" && !metActueel) continue;  // named without a date: none published
    const std::time_t t = BestandsTijd(data / naam);
    // A date of 0 is treated as a missing file, which stops the info file.
    if (t == 0) {
      fout = (data / naam).string() + " is missing";
      return false;
    }
    datums[naam] = t;
  }
  // The other files the program fetches from [Urls] Data are listed too.
  std::vector<std::string> verder = {"Settings.kvi"};
  for (const auto& g : StroomGebieden()) verder.push_back(g.Zipnaam);
  // These files are optional: only the ones present are listed.
  for (const auto& naam : verder)
    if (const std::time_t t = BestandsTijd(data / naam)) datums[naam] = t;
  std::string sleutel;
  if (!LeesBestand(o.Sleutel, sleutel, 1 << 16)) {
    fout = "the signing key " + o.Sleutel + " cannot be read";
    return false;
  }
  // An empty result means signing failed, and fout then holds the reason.
  const std::string ondertekend = OndertekenInfoTekst(MaakInfoBestand(info, datums, data), sleutel, fout);
  if (ondertekend.empty()) {
    fout = o.Sleutel + ": " + fout;
    return false;
  }
  const fs::path infoPad = o.Uit / "kelvaro" / "3.1" / "kelvaro_info.kvi";
  if (!SchrijfBestand(infoPad, ondertekend, stempel)) {
    fout = "cannot write " + infoPad.string();
    return false;
  }
  return true;
}

bool PubliceerStroomkaart(const TPublicatieOpties& o, int gebied, std::string& fout) {
  // Area indexes run from 0 to StroomGebieden().size() - 1.
  if (gebied < 0 || gebied >= static_cast<int>(StroomGebieden().size())) {
    fout = "no chart area " + std::to_string(gebied);
    return false;
  }
  const auto stations = LeesStations(o.Bronnen.StationsBestand, &fout);
  if (stations.empty()) return false;
  TKustlijn kust;
  if (!kust.Lees(o.Bronnen.KustBestand, &fout)) return false;
  const TStroomGebied& g = StroomGebieden()[static_cast<size_t>(gebied)];
  std::string f;
  const std::time_t stempel = std::time(nullptr);
  if (!SchrijfStroomkaart(o, kust, stations, g, stempel, f)) {
    fout = g.Zipnaam + ": " + f;
    return false;
  }
  // The signed list names the new archive, so a download takes it.
  return SchrijfInfo(o, !o.ZonderServer, stempel, fout);
}

bool Publiceer(const TPublicatieOpties& o, std::string& fout) {
  // One stamp dates every file written in this run.
  const std::time_t stempel = std::time(nullptr);
  const fs::path data = o.Uit / "data";
  auto schrijf = [&](const fs::path& pad, const std::string& inhoud) {
    if (!SchrijfBestand(pad, inhoud, stempel)) {
      fout = "cannot write " + pad.string();
      return false;
    }
    return true;
  };
  auto afgebroken = [&] {
    if (!Afgebroken(o)) return false;
    fout = "cancelled";
    return true;
  };

  const auto stations = LeesStations(o.Bronnen.StationsBestand, &fout);
  if (stations.empty()) return false;
  std::vector<TStationRecord> metActuals;
  for (const auto& s : stations)
    if (s.Actuals) metActuals.push_back(s);
  const bool metStroomkaarten = !o.ZonderStroomkaarten;
  const bool metActueel = !o.ZonderServer;
  // Total units: for example, 100 stations and 5 chart areas give 1 + 100 + 12 + 5*14 = 183, plus
  // 1 with actual levels; --actuals-only leaves just that 1, or nothing.
  TTeller teller(o.Voortgang, (o.AlleenActuals ? 0.0
                                               : 1.0 + static_cast<double>(stations.size()) + kKaartKosten +
                                                     (metStroomkaarten ? StroomGebieden().size() * kStroomkaartKosten : 0)) +
                                  (metActueel ? 1.0 : 0.0));

  if (!o.AlleenActuals) {
    TCatalogi cat;
    if (!MaakCatalogi(stations, o.Bronnen.LocatieMap, cat, &fout)) return false;
    // Short-circuit: the first failed write stops the run with its path in fout.
    if (!schrijf(data / "Stations.kvi", cat.Stations) || !schrijf(data / "Sublocaties.kvi", cat.Sublocaties) ||
        !schrijf(data / "Ondieptes.kvi", cat.Ondieptes) || !schrijf(data / "Bruggen.kvi", cat.Bruggen) ||
        !schrijf(data / "Settings.kvi", MaakSettingsBestand()) || !schrijf(data / "Kelvaro.kms", MaakMeldingenBestand()))
      return false;
    teller.Meld(1, "catalogues: " + std::to_string(cat.AantalStations) + " stations, " +
                       std::to_string(cat.AantalSublocaties) + " derived locations, " +
                       std::to_string(cat.AantalOndieptes) + " shallows, " + std::to_string(cat.AantalBruggen) +
                       " bridges");
    // Cancellation is checked between steps and again at the start of each job.
    if (afgebroken()) return false;

    TKustlijn kust;
    if (!kust.Lees(o.Bronnen.KustBestand, &fout)) return false;
    TTaken taken;
    taken.Voeg("getijdata.kvz", [&](std::string& f) {
      // The callback reports one unit per call and answers false once cancellation has been asked
      // for.
      if (!SchrijfGetijdata(data.string(), stations, o.Van, o.Tot, &f, [&] {
            teller.Meld(1, "tide data");
            return !Afgebroken(o);
          }))
        return false;
      // The tide data file's date is set to the stamp afterwards.
      return ZetBestandsTijd(data / "getijdata.kvz", stempel);
    });
    taken.Voeg("map.png", [&](std::string& f) {
      if (Afgebroken(o)) return f = "cancelled", false;
      std::string png;
      int h = 0;
      if (!MaakKaartPng(kust, KaartGebied(), kKaartBreedte, png, h, &f)) return false;
      if (!SchrijfBestand(data / "map.png", png, stempel)) return f = "cannot write map.png", false;
      teller.Meld(kKaartKosten, "map");
      return true;
    });
    if (metStroomkaarten) {
      for (const auto& g : StroomGebieden()) {
        // g is copied into each job, while kust, stations, teller and o are captured by reference;
        // they stay alive until Voer has joined every thread.
        taken.Voeg(g.Zipnaam, [&, g](std::string& f) {
          if (Afgebroken(o)) return f = "cancelled", false;
          if (!SchrijfStroomkaart(o, kust, stations, g, stempel, f)) return false;
          teller.Meld(kStroomkaartKosten, "current charts");
          return true;
        });
      }
    }
    // Without o.Draden, the hardware count is clamped to 2..4, so 8 cores give 4 and an unknown
    // count (0) gives 2.
    const unsigned draden = o.Draden ? o.Draden : std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    if (!taken.Voer(draden, fout)) return false;
    // Meteo and web pages only belong to a tree served by a data server.
    if (!o.ZonderServer) {
      for (const auto& gebied : MeteoGebieden())
        if (!schrijf(o.Uit / "meteo" / (gebied + ".meteo.html"), MaakMeteoPagina(gebied, stempel))) return false;
      for (const char* soort : {"index", "handleiding", "melddiepte"})
        if (!schrijf(o.Uit / "pages" / (std::string(soort) + ".html"), MaakWebPagina(soort))) return false;
    }
    if (!schrijf(o.Uit / "README.txt",
                 std::string(kDemoNotice) + ".\n" +
                     (o.ZonderServer ? "Written by Kelvaro itself for use without a data server.\n"
                                     : "Written by kelvaro-publish; served by kelvaro-dataserver.\n")))
      return false;
  }

  // Actual levels. The program counts its unpacked actuals.json (which keeps the archive entry's
  // time, the publication instant) as current while that time is strictly later than the
  // archive's server date, so the archive's date is set one minute before the publication.
  if (metActueel) {
    TDateTime nu = o.Nu;
    if (nu == 0) nu = UnixNaarDatumTijd(static_cast<double>(stempel));
    // Rounds down to the whole minute. The 1e-7 keeps a value a hair below a minute boundary, such
    // as 12345.99999999 minutes, from dropping to the minute before.
    nu = std::floor(nu * 1440.0 + 1e-7) / 1440.0;
    if (!SchrijfActuals(data.string(), nu, metActuals, &fout)) return false;
    // llround gives whole seconds before the minute is taken off.
    const auto actualsDatum = static_cast<std::time_t>(std::llround(DatumTijdNaarUnix(nu))) - 60;
    if (!ZetBestandsTijd(data / "actuals.json.zip", actualsDatum)) {
      fout = "cannot date actuals.json.zip";
      return false;
    }
    teller.Meld(1, "actual levels written for " + std::to_string(metActuals.size()) + " stations");
  } else {
    // A tree without a server has no actual levels; an old archive must not be served.
    std::error_code ec;
    fs::remove(data / "actuals.json.zip", ec);
  }

  // Runs last, so the signed list sees the actuals archive with its back-dated time.
  if (!SchrijfInfo(o, metActueel, stempel, fout)) return false;
  if (o.Voortgang) o.Voortgang(1.0, "info file written; done");
  return true;
}

}  // namespace kelvaro::publish
