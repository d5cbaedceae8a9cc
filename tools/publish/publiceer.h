// The publication of the demo data tree as one call, shared by kelvaro-publish and the
// program's own data source (which publishes when no data server is configured):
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
// Drawing the map and the charts needs a QGuiApplication (fonts), no window system.
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "core/datetime.h"

namespace kelvaro::publish {

namespace fs = std::filesystem;

// The sources of a publication: the harmonic constants, the location lists, the coastline.
struct TBronnen {
  std::string StationsBestand;  // ticon_stations.json
  std::string LocatieMap;       // locations/ (sublocaties.csv, ondieptes.csv, bruggen.csv)
  std::string KustBestand;      // coastline.txt
};
// The folder holding them: KELVARO_SHARE_DIR when set; else ../share/kelvaro beside the
// running program when it holds ticon_stations.json (an installed or unpacked package);
// else the source tree's data folder (a build tree).
std::string GedeeldeDataMap();
TBronnen StandaardBronnen();

// Progress: the share done (0 .. 1) and what is being done.
using TVoortgang = std::function<void(double deel, const std::string& stap)>;

struct TPublicatieOpties {
  fs::path Uit;
  TDateTime Van = 0, Tot = 0;  // [Van, Tot) in UTC days
  std::string BaseUrl = "http://127.0.0.1:8787/";
  TBronnen Bronnen = StandaardBronnen();
  std::string Bericht =
      "Demogegevens - niet voor navigatie / Demo data - not for navigation / Demodaten - nicht zur Navigation";
  TDateTime Nu = 0;  // publication instant of the actual levels (UTC); 0: now
  bool AlleenActuals = false;
  std::string Sleutel;  // the secret key (PEM file) that signs the info file
  // A tree read from disk without a data server (the program's own source): the info file
  // names the data folder as a "file://" address and no logging, error-report, meteo or web
  // page address, and there are no actual levels, meteo or web pages.
  bool ZonderServer = false;
  // The ten current-chart archives are left out (PubliceerStroomkaart makes them later).
  bool ZonderStroomkaarten = false;
  unsigned Draden = 0;  // 0: 2 to 4, by the machine
  TVoortgang Voortgang;
  const std::atomic<bool>* Afbreken = nullptr;  // stops between steps when it becomes true
};

// Publishes the tree. False with a reason in `fout`.
bool Publiceer(const TPublicatieOpties& o, std::string& fout);

// Writes one current-chart archive (area 0 .. 9) into Uit/data. False with a reason.
bool PubliceerStroomkaart(const TPublicatieOpties& o, int gebied, std::string& fout);

}  // namespace kelvaro::publish
