// kelvaro-publish: writes the whole demo data tree that the data server serves.
//
//   DIR/kelvaro/3.1/kelvaro_info.kvi     the info file (served as kelvaro/3.1/kelvaro_info.php)
//   DIR/data/                            [Urls] Data: catalogues, Settings.kvi, Kelvaro.kms,
//                                        map.png, getijdata.kvz, actuals.json.zip, the ten
//                                        current-chart archives
//   DIR/meteo/<area>.meteo.html          [Urls] Meteo (kelvaro/3.1/meteo.php?area=<area>)
//   DIR/pages/*.html                     product page, manual, depth-report page
//
// Every file is written through a temporary name and a rename; files whose content did not
// change keep their date, and the info file's [FileDates] are the files' modification times.
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "core/svc_tijden.h"
#include "publish/assets.h"
#include "publish/catalogues.h"
#include "publish/info.h"
#include "publish/messages.h"
#include "publish/tidedata.h"
#include "sync/svc_Ondertekening.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kelvaro;
using namespace kelvaro::publish;

void Gebruik() {
  std::cerr << "usage: kelvaro-publish --out DIR [--from YYYY-MM-DD --to YYYY-MM-DD] [--base-url URL]\n"
               "                       [--stations FILE] [--locations DIR] [--coastline FILE] [--message TEXT]\n"
               "                       [--now YYYY-MM-DDThh:mm] [--actuals-only] [--quiet] [--key FILE]\n"
               "       kelvaro-publish --new-key DIR\n"
               "  Publishes the Kelvaro demo data set (not for navigation). The period runs from --from up to\n"
               "  and including --to; default 1 January of this year to 31 December of the next.\n"
               "  The info file lists every file's size and SHA-256 and is signed with the Ed25519 secret key\n"
               "  --key FILE (PEM); without --key, with the demo key data/demo-key/kelvaro-demo.key.\n"
               "  --new-key DIR writes a new key pair: DIR/kelvaro.key (secret, mode 0600) and DIR/kelvaro.pub.\n";
}

bool LeesDatum(const std::string& s, TDateTime& t) {
  int j = 0, m = 0, d = 0;
  char rest = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &j, &m, &d, &rest) != 3) return false;
  return TryEncodeDate(j, m, d, t);
}

// An ISO 8601 time, UTC unless it names its offset.
bool LeesMoment(const std::string& s, TDateTime& t) {
  t = IsoNaarUtc(s);
  return t != 0;
}

struct TOpties {
  fs::path Uit;
  TDateTime Van = 0, Tot = 0;  // [Van, Tot) in UTC days
  std::string BaseUrl = "http://127.0.0.1:8787/";
  std::string StationsBestand, LocatieMap, KustBestand;
  std::string Bericht = "Demogegevens - niet voor navigatie / Demo data - not for navigation / Demodaten - nicht zur Navigation";
  TDateTime Nu = 0;  // publication instant of the actual levels (UTC); 0: now
  bool AlleenActuals = false;
  bool Stil = false;
  std::string Sleutel;  // the secret signing key (PEM file)
};

// --new-key DIR: a new key pair; an existing key is never overwritten.
int MaakSleutels(const fs::path& map) {
  std::error_code ec;
  fs::create_directories(map, ec);
  const fs::path geheim = map / "kelvaro.key", publiek = map / "kelvaro.pub";
  if (fs::exists(geheim, ec) || fs::exists(publiek, ec)) {
    std::cerr << "kelvaro-publish: " << geheim << " or " << publiek << " exists already; not overwritten\n";
    return 1;
  }
  std::string pem, pub, fout;
  if (!MaakSleutelPaar(pem, pub, fout)) {
    std::cerr << "kelvaro-publish: " << fout << "\n";
    return 1;
  }
  // The secret key is readable by its owner only, from its first byte on.
  const int fd = ::open(geheim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool goed = fd >= 0 && ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) &&
                    ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!goed || !SchrijfBestand(publiek, pub + "\n", std::time(nullptr))) {
    std::cerr << "kelvaro-publish: the key pair cannot be written to " << map << "\n";
    return 1;
  }
  std::cout << "secret key: " << geheim.string() << " (keep it out of the source tree and the served tree)\n"
            << "public key: " << pub << "\n"
            << "build the program with: cmake -DKELVARO_PUBLIC_KEYS=" << pub << " -DKELVARO_TRUST_DEMO_KEY=OFF ...\n";
  return 0;
}

// Runs jobs on a few threads; the first failure is kept.
class TTaken {
 public:
  void Voeg(std::string naam, std::function<bool(std::string&)> taak) { fTaken.push_back({std::move(naam), std::move(taak)}); }
  bool Voer(unsigned draden, std::string& fout) {
    std::atomic<size_t> volgende{0};
    std::mutex m;
    bool ok = true;
    auto werker = [&] {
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

// Mean rise rate (cm/h) of a station's tide at whole hours from HW, over the HWs of the first
// 15 days of the period (one spring-neap cycle).
bool GemiddeldeStijging(const TStationRecord& st, TDateTime van, TStijgingen& uit, std::string& fout) {
  TGetijVoorspeller v;
  if (!MaakVoorspeller(st, v, &fout)) return false;
  uit.fill(0);
  int n = 0;
  for (const auto& e : v.RuweExtremen(van, van + 15)) {
    if (!e.Hoog) continue;
    for (int u = -6; u <= 6; ++u) uit[static_cast<size_t>(u + 6)] += v.Afgeleide(e.Tijdstip + u * kUur);
    ++n;
  }
  if (n == 0) {
    fout = "no high water found for " + st.ID;
    return false;
  }
  for (auto& s : uit) s /= n;
  return true;
}

int Publiceer(const TOpties& o) {
  const auto start = std::chrono::steady_clock::now();
  const std::time_t stempel = std::time(nullptr);
  const fs::path data = o.Uit / "data";
  std::string fout;
  auto meld = [&](const std::string& tekst) {
    if (!o.Stil) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "[%6.2fs] %s\n", s, tekst.c_str());
    }
  };
  auto schrijf = [&](const fs::path& pad, const std::string& inhoud) {
    if (!SchrijfBestand(pad, inhoud, stempel)) {
      std::cerr << "kelvaro-publish: cannot write " << pad << "\n";
      return false;
    }
    return true;
  };

  const auto stations = LeesStations(o.StationsBestand, &fout);
  if (stations.empty()) {
    std::cerr << "kelvaro-publish: " << fout << "\n";
    return 1;
  }
  std::vector<TStationRecord> metActuals;
  for (const auto& s : stations)
    if (s.Actuals) metActuals.push_back(s);

  if (!o.AlleenActuals) {
    TCatalogi cat;
    if (!MaakCatalogi(stations, o.LocatieMap, cat, &fout)) {
      std::cerr << "kelvaro-publish: " << fout << "\n";
      return 1;
    }
    if (!schrijf(data / "Stations.kvi", cat.Stations) || !schrijf(data / "Sublocaties.kvi", cat.Sublocaties) ||
        !schrijf(data / "Ondieptes.kvi", cat.Ondieptes) || !schrijf(data / "Bruggen.kvi", cat.Bruggen) ||
        !schrijf(data / "Settings.kvi", MaakSettingsBestand()) || !schrijf(data / "Kelvaro.kms", MaakMeldingenBestand()))
      return 1;
    meld("catalogues: " + std::to_string(cat.AantalStations) + " stations, " + std::to_string(cat.AantalSublocaties) +
         " derived locations, " + std::to_string(cat.AantalOndieptes) + " shallows, " +
         std::to_string(cat.AantalBruggen) + " bridges");

    TKustlijn kust;
    if (!kust.Lees(o.KustBestand, &fout)) {
      std::cerr << "kelvaro-publish: " << fout << "\n";
      return 1;
    }
    TTaken taken;
    taken.Voeg("getijdata.kvz", [&](std::string& f) {
      if (!SchrijfGetijdata(data.string(), stations, o.Van, o.Tot, &f)) return false;
      return ZetBestandsTijd(data / "getijdata.kvz", stempel);
    });
    taken.Voeg("map.png", [&](std::string& f) {
      std::string png;
      int h = 0;
      if (!MaakKaartPng(kust, KaartGebied(), kKaartBreedte, png, h, &f)) return false;
      return SchrijfBestand(data / "map.png", png, stempel);
    });
    for (const auto& g : StroomGebieden()) {
      taken.Voeg(g.Zipnaam, [&, g](std::string& f) {
        const TStationRecord* st = nullptr;
        for (const auto& s : stations)
          if (s.ID == g.Station) st = &s;
        if (!st) {
          f = "reference station " + g.Station + " is not in the station file";
          return false;
        }
        TStijgingen stijging;
        if (!GemiddeldeStijging(*st, o.Van, stijging, f)) return false;
        std::string zip;
        const auto entryTijd = static_cast<std::time_t>(std::llround(DatumTijdNaarUnix(o.Van)));
        if (!MaakStroomkaartZip(kust, g, stijging, st->Naam, entryTijd, zip, &f)) return false;
        return SchrijfBestand(data / g.Zipnaam, zip, stempel);
      });
    }
    unsigned draden = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    if (!taken.Voer(draden, fout)) {
      std::cerr << "kelvaro-publish: " << fout << "\n";
      return 1;
    }
    meld("tide data, map and current charts written");
    for (const auto& gebied : MeteoGebieden())
      if (!schrijf(o.Uit / "meteo" / (gebied + ".meteo.html"), MaakMeteoPagina(gebied, stempel))) return 1;
    for (const char* soort : {"index", "handleiding", "melddiepte"})
      if (!schrijf(o.Uit / "pages" / (std::string(soort) + ".html"), MaakWebPagina(soort))) return 1;
    if (!schrijf(o.Uit / "README.txt",
                 std::string(kDemoNotice) + ".\nWritten by kelvaro-publish; served by kelvaro-dataserver.\n"))
      return 1;
  }

  // Actual levels. The program counts its unpacked actuals.json (which keeps the archive entry's
  // time, the publication instant) as current while that time is strictly later than the
  // archive's server date, so the archive's date is set one minute before the publication.
  TDateTime nu = o.Nu;
  if (nu == 0) nu = UnixNaarDatumTijd(static_cast<double>(stempel));
  nu = std::floor(nu * 1440.0 + 1e-7) / 1440.0;
  if (!SchrijfActuals(data.string(), nu, metActuals, &fout)) {
    std::cerr << "kelvaro-publish: " << fout << "\n";
    return 1;
  }
  const auto actualsDatum = static_cast<std::time_t>(std::llround(DatumTijdNaarUnix(nu))) - 60;
  if (!ZetBestandsTijd(data / "actuals.json.zip", actualsDatum)) {
    std::cerr << "kelvaro-publish: cannot date actuals.json.zip\n";
    return 1;
  }
  meld("actual levels written for " + std::to_string(metActuals.size()) + " stations");

  // The info file, from what is on disk now.
  TInfoGegevens info;
  info.BaseUrl = NormaliseerBaseUrl(o.BaseUrl);
  info.Message = o.Bericht;
  const TGebied kaart = KaartGebied();
  info.LonMin = kaart.LonMin, info.LonMax = kaart.LonMax, info.LatMin = kaart.LatMin, info.LatMax = kaart.LatMax;
  std::string png;
  if (!LeesBestand((data / "map.png").string(), png) || !PngAfmetingen(png, info.PixelsWidth, info.PixelsHeight)) {
    std::cerr << "kelvaro-publish: " << (data / "map.png") << " is missing or no PNG; publish without --actuals-only first\n";
    return 1;
  }
  std::map<std::string, std::time_t> datums;
  for (const auto& naam : InfoBestandsNamen()) {
    const std::time_t t = BestandsTijd(data / naam);
    if (t == 0) {
      std::cerr << "kelvaro-publish: " << (data / naam) << " is missing\n";
      return 1;
    }
    datums[naam] = t;
  }
  // The other files the program fetches from [Urls] Data are listed too.
  std::vector<std::string> verder = {"Settings.kvi"};
  for (const auto& g : StroomGebieden()) verder.push_back(g.Zipnaam);
  for (const auto& naam : verder)
    if (const std::time_t t = BestandsTijd(data / naam)) datums[naam] = t;
  std::string sleutel;
  if (!LeesBestand(o.Sleutel, sleutel, 1 << 16)) {
    std::cerr << "kelvaro-publish: the signing key " << o.Sleutel << " cannot be read\n";
    return 1;
  }
  const std::string ondertekend = OndertekenInfoTekst(MaakInfoBestand(info, datums, data), sleutel, fout);
  if (ondertekend.empty()) {
    std::cerr << "kelvaro-publish: " << o.Sleutel << ": " << fout << "\n";
    return 1;
  }
  if (!schrijf(o.Uit / "kelvaro" / "3.1" / "kelvaro_info.kvi", ondertekend)) return 1;
  meld("info file written; done");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOpties o;
  const std::string dataMap = StandaardDataMap();
  o.StationsBestand = StandaardStationsBestand();
  o.LocatieMap = dataMap + "/locations";
  o.KustBestand = dataMap + "/coastline.txt";
  std::string van, tot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto volgende = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "kelvaro-publish: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out") o.Uit = volgende();
    else if (a == "--from") van = volgende();
    else if (a == "--to") tot = volgende();
    else if (a == "--base-url") o.BaseUrl = volgende();
    else if (a == "--stations") o.StationsBestand = volgende();
    else if (a == "--locations") o.LocatieMap = volgende();
    else if (a == "--coastline") o.KustBestand = volgende();
    else if (a == "--message") o.Bericht = volgende();
    else if (a == "--actuals-only") o.AlleenActuals = true;
    else if (a == "--quiet") o.Stil = true;
    else if (a == "--key") o.Sleutel = volgende();
    else if (a == "--new-key") return MaakSleutels(volgende());
    else if (a == "--now") {
      if (!LeesMoment(volgende(), o.Nu)) {
        std::cerr << "kelvaro-publish: --now wants YYYY-MM-DDThh:mm (UTC)\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Gebruik();
      return 0;
    } else {
      std::cerr << "kelvaro-publish: unknown option " << a << "\n";
      Gebruik();
      return 2;
    }
  }
  if (o.Uit.empty()) {
    Gebruik();
    return 2;
  }
  if (o.Sleutel.empty()) o.Sleutel = dataMap + "/demo-key/kelvaro-demo.key";
  if (o.BaseUrl.rfind("http://", 0) != 0 && o.BaseUrl.rfind("https://", 0) != 0) {
    std::cerr << "kelvaro-publish: --base-url must start with http:// or https://\n";
    return 2;
  }
  if (o.Bericht.find_first_of("\r\n") != std::string::npos || o.BaseUrl.find_first_of("\r\n ") != std::string::npos) {
    std::cerr << "kelvaro-publish: --message and --base-url must be one line\n";
    return 2;
  }
  const DatumTijd vandaag = DecodeDateTime(UnixNaarDatumTijd(static_cast<double>(std::time(nullptr))));
  o.Van = EncodeDate(vandaag.jaar, 1, 1);
  o.Tot = EncodeDate(vandaag.jaar + 2, 1, 1);
  if (!van.empty() && !LeesDatum(van, o.Van)) {
    std::cerr << "kelvaro-publish: --from wants YYYY-MM-DD\n";
    return 2;
  }
  if (!tot.empty()) {
    if (!LeesDatum(tot, o.Tot)) {
      std::cerr << "kelvaro-publish: --to wants YYYY-MM-DD\n";
      return 2;
    }
    o.Tot += 1;  // up to and including that day
  }
  if (!(o.Tot > o.Van) || o.Tot - o.Van > 4000) {
    std::cerr << "kelvaro-publish: the period must run forward and last at most about ten years\n";
    return 2;
  }
  // Drawing needs Qt's font database but no window system. Qt's note about a missing
  // XDG_RUNTIME_DIR is noise for a command-line tool; every other message passes.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& tekst) {
    if (type == QtWarningMsg && tekst.contains("XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", tekst.toLocal8Bit().constData());
  });
  QGuiApplication app(argc, argv);
  std::error_code ec;
  fs::create_directories(o.Uit, ec);
  if (ec) {
    std::cerr << "kelvaro-publish: cannot create " << o.Uit << ": " << ec.message() << "\n";
    return 1;
  }
  return Publiceer(o);
}
