// The info file kelvaro_info.kvi, the default Settings.kvi and the helpers that write the
// published files with consistent dates.
#pragma once
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Whole files are read with the core's LeesBestand.
#include "core/file_utils.h"

namespace kelvaro::publish {

namespace fs = std::filesystem;

// Line printed into every published text file that has room for it.
constexpr const char* kDemoNotice = "Kelvaro demo data - illustrative, not for navigation";

// The data files whose server date the info file names, in its [FileDates] order.
const std::vector<std::string>& InfoBestandsNamen();

// Writes `inhoud` to `pad` through a temporary file in the same folder and a rename, so a
// server reading the tree never sees half a file. When the file already holds exactly this
// content it is left alone (and keeps its date); otherwise its modification time becomes
// `stempel`. Creates missing folders. Returns false on any I/O error.
bool SchrijfBestand(const fs::path& pad, const std::string& inhoud, std::time_t stempel);

// Modification time of a file in whole seconds; 0 when it does not exist.
std::time_t BestandsTijd(const fs::path& pad);
bool ZetBestandsTijd(const fs::path& pad, std::time_t t);

// A server date as the program reads it: local time, "dd-mm-yyyy hh:nn:ss".
std::string ServerDatumTekst(std::time_t t);

struct TInfoGegevens {
  std::string BaseUrl = "http://127.0.0.1:8787/";  // always ends with "/"
  // Set for a tree without a data server: [Urls] Data is this address (ending with "/"), and
  // the info file names no other address.
  std::string DataUrl;
  std::string WindowsVersion = "1.0.0";
  std::string Message;
  // Map bounds and size (the selection map).
  double LatMin = 0, LatMax = 0, LonMin = 0, LonMax = 0;
  int PixelsWidth = 0, PixelsHeight = 0;
  double ScaleMax = 2.0;
};

// The addresses the info file names, all under the base URL.
struct TUrls {
  std::string Data, Logging, ErrorLogging, Meteo, MeldDiepteUrl, KelvaroUrl, ManualUrl;
};
TUrls MaakUrls(const std::string& baseUrl);
std::string NormaliseerBaseUrl(std::string url);

// The info file text. `datums` maps every name of InfoBestandsNamen to its server date
// (a missing name is written as an empty value); further names in it (the default settings,
// the current-chart archives) follow. With `dataMap`, every name gets "<name>.size=" and
// "<name>.sha256=" lines of its file in that folder beside its date: the list the program
// checks each download against once the text is signed (OndertekenInfoTekst).
std::string MaakInfoBestand(const TInfoGegevens& info, const std::map<std::string, std::time_t>& datums,
                            const fs::path& dataMap = {});

// The default user settings: every key with its default value.
std::string MaakSettingsBestand();

}  // namespace kelvaro::publish

namespace kelvaro::publish {
// The data folder of the source tree (KELVARO_SOURCE_DIR/data when built with it, else "data").
std::string StandaardDataMap();
// Width and height from a PNG file's header; false when it is no PNG.
bool PngAfmetingen(const std::string& png, int& breedte, int& hoogte);
}  // namespace kelvaro::publish
