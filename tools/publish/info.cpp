/*
 * Builds the files that the data server publishes next to the data. It covers a fixed list of
 * info-file names, reading and setting modification times, writing a file only when its content
 * changes, and the text of the info and default settings files. MaakInfoBestand derives its URLs
 * through MaakUrls and NormaliseerBaseUrl, and writes a date line for each file through
 * ServerDatumTekst or LijstRegels. The date of a name comes from the given map of times.
 * SchrijfBestand writes to a temporary file, stamps it and then renames it.
 */
#include "info.h"

#include "sync/svc_Ondertekening.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace kelvaro::publish {

// MaakInfoBestand lists these names first, in this order, before any other names in its map of
// dates.
const std::vector<std::string>& InfoBestandsNamen() {
  static const std::vector<std::string> namen = {"Stations.kvi",  "Sublocaties.kvi", "Ondieptes.kvi",
                                                 "Bruggen.kvi",   "getijdata.kvz",   "map.png",
                                                 "actuals.json.zip", "Kelvaro.kms"};
  return namen;
}

// Returns 0 when stat fails, and MaakInfoBestand writes no date for a time of 0 or less.
std::time_t BestandsTijd(const fs::path& pad) {
  struct stat st {};
  if (::stat(pad.c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

// Sets the access and the modification time to the same value.
bool ZetBestandsTijd(const fs::path& pad, std::time_t t) {
  struct utimbuf tijden {};
  tijden.actime = t;
  tijden.modtime = t;
  return ::utime(pad.c_str(), &tijden) == 0;
}

// An existing file with equal content is left as it is, along with its time. Otherwise the data
// goes to a temporary file and is stamped before the rename, so that the file appears under its
// name already complete and with the given time. Any failure removes the temporary file and
// returns false.
bool SchrijfBestand(const fs::path& pad, const std::string& inhoud, std::time_t stempel) {
  std::error_code ec;
  if (pad.has_parent_path()) fs::create_directories(pad.parent_path(), ec);
  if (ec) return false;
  std::string oud;
  if (fs::is_regular_file(pad, ec) && LeesBestand(pad.string(), oud) && oud == inhoud) return true;
  // The process id in the name keeps concurrent runs from writing the same temporary file.
  const fs::path tijdelijk = pad.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream uit(tijdelijk, std::ios::binary | std::ios::trunc);
    if (!uit) return false;
    uit.write(inhoud.data(), static_cast<std::streamsize>(inhoud.size()));
    uit.flush();
    if (!uit) {
      uit.close();
      fs::remove(tijdelijk, ec);
      return false;
    }
  }
  if (!ZetBestandsTijd(tijdelijk, stempel)) {
    fs::remove(tijdelijk, ec);
    return false;
  }
  fs::rename(tijdelijk, pad, ec);
  if (ec) {
    fs::remove(tijdelijk, ec);
    return false;
  }
  return true;
}

// Local time, formatted as day-month-year with a four-digit year, then hours, minutes and seconds,
// all zero-padded.
std::string ServerDatumTekst(std::time_t t) {
  struct tm lt {};
  localtime_r(&t, &lt);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900,
                lt.tm_hour, lt.tm_min, lt.tm_sec);
  return buf;
}

// An empty base becomes the built-in local default, and a trailing '/' is added so that relative
// paths can be appended.
std::string NormaliseerBaseUrl(std::string url) {
  if (url.empty()) url = "http://127.0.0.1:8787/";
  if (url.back() != '/') url += '/';
  return url;
}

TUrls MaakUrls(const std::string& baseUrl) {
  const std::string b = NormaliseerBaseUrl(baseUrl);
  TUrls u;
  u.Data = b + "data/";
  u.Logging = b + "kelvaro/3.1/logging.php";
  u.ErrorLogging = b + "kelvaro/3.1/errorlogging.php";
  u.Meteo = b + "kelvaro/3.1/meteo.php";
  u.MeldDiepteUrl = b + "pages/melddiepte.html";
  u.KelvaroUrl = b + "pages/index.html";
  u.ManualUrl = b + "pages/handleiding.html";
  return u;
}

namespace {

std::string Getal(double v, int decimalen) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimalen, v);
  return buf;
}

}  // namespace

// A set DataUrl replaces only the Data URL; the other URLs then stay empty. When dataMap holds the
// named file, LijstRegels writes its lines; otherwise only "name=date" is written, with an empty
// date when none is known.
std::string MaakInfoBestand(const TInfoGegevens& info, const std::map<std::string, std::time_t>& datums,
                            const fs::path& dataMap) {
  TUrls u;
  if (info.DataUrl.empty()) u = MaakUrls(info.BaseUrl);
  else u.Data = info.DataUrl;
  std::string s;
  s += "[ID]\n";
  s += "FileType=kelvaro_info\n";
  s += "Version=3.1\n";
  s += std::string("; ") + kDemoNotice + ".\n";
  s += "; Published by kelvaro-publish. Every data file named below lies under [Urls] Data; the\n";
  s += "; dates under [FileDates] are the files' modification times in local time, each followed by\n";
  s += "; the file's size and SHA-256. The file is signed (Ed25519) in its last section.\n";
  s += "Demo=1\n";
  s += "\n[KelvaroApp]\n";
  s += "WindowsVersion=" + info.WindowsVersion + "\n";
  s += "Message=" + info.Message + "\n";
  s += "\n[Urls]\n";
  s += "Data=" + u.Data + "\n";
  s += "Logging=" + u.Logging + "\n";
  s += "ErrorLogging=" + u.ErrorLogging + "\n";
  s += "Meteo=" + u.Meteo + "\n";
  s += "MeldDiepteUrl=" + u.MeldDiepteUrl + "\n";
  s += "KelvaroUrl=" + u.KelvaroUrl + "\n";
  s += "ManualUrl=" + u.ManualUrl + "\n";
  s += "\n[MapData]\n";
  s += "; Plain latitude/longitude grid: x = (lon - LonMin) / (LonMax - LonMin) * PixelsWidth,\n";
  s += "; y = (lat - LatMax) / (LatMin - LatMax) * PixelsHeight.\n";
  s += "ScaleMax=" + Getal(info.ScaleMax, 2) + "\n";
  s += "PixelsHeight=" + std::to_string(info.PixelsHeight) + "\n";
  s += "PixelsWidth=" + std::to_string(info.PixelsWidth) + "\n";
  s += "LatMax=" + Getal(info.LatMax, 4) + "\n";
  s += "LatMin=" + Getal(info.LatMin, 4) + "\n";
  s += "LonMax=" + Getal(info.LonMax, 4) + "\n";
  s += "LonMin=" + Getal(info.LonMin, 4) + "\n";
  s += "\n[FileDates]\n";
  auto regels = [&](const std::string& naam) {
    auto it = datums.find(naam);
    const std::string datum = it != datums.end() && it->second > 0 ? ServerDatumTekst(it->second) : std::string();
    if (!dataMap.empty() && fs::is_regular_file(dataMap / naam)) s += LijstRegels(naam, datum, (dataMap / naam).string());
    else s += naam + "=" + datum + "\n";
  };
  for (const auto& naam : InfoBestandsNamen()) regels(naam);
  // Names from the map that are not in the fixed list follow, in the map's sorted order.
  for (const auto& [naam, tijd] : datums)
    if (std::find(InfoBestandsNamen().begin(), InfoBestandsNamen().end(), naam) == InfoBestandsNamen().end())
      regels(naam);
  // The program refuses an info file below 800 bytes; pad with a comment when short.
  while (s.size() < 900) s += "; " + std::string(kDemoNotice) + ".\n";
  return s;
}

std::string MaakSettingsBestand() {
  // Date-times of 0 are written as the date 0 stands for; the program reads them back as 0.
  const std::string nulDatum = "30-12-1899 00:00:00";
  std::string s;
  s += "[ID]\n";
  s += "FileType=Settings\n";
  s += std::string("; ") + kDemoNotice + ". Default user settings.\n";
  s += "\n[SysInfo]\nExeDate=" + nulDatum + "\n";
  s += "\n[UserInfo]\nRunStatus=0\nProgramContext=\n";
  s += "\n[Boot]\nDraught=70\nKeel Clearance=0\nMast Height=600\nMast Clearance=100\nBevestigd=0\n";
  s += "\n[Voorkeur]\n";
  s += "LanguageInUse=\n";
  s += "Last LocationID=LAUWOG\n";
  s += "Reference Level=0\n";
  s += "Soort Grafiek=3\n";
  s += "Verhoging=0\n";
  s += "Library-expanders=aan,aan,aan\n";
  s += "Favorieten-expanders=aan,aan,aan\n";
  s += "Omgeving-expanders=aan,aan,aan\n";
  s += "Update setting=1\n";
  s += "Weergebied=0\n";
  s += "Stroomkaart=0\n";
  s += "SelectieTab=0\n";
  s += "AreaSetting=\n";
  s += "Schaal=10\n";
  s += "WaarschuwingBuitenland=1\n";
  s += "\n[Fonts]\nPassingBarFontSize=12\nFontSize=12\nSuppressBoldFonts=0\nShowZoomButtons=1\n";
  s += "\n[Locaties]\nFavoriete Locaties=LAUWOG\nFavoriete Ondieptes=KIMSTERGAT\nFavoriete Bruggen=ALGERABRUG\n";
  s += "\n[Stroom]\nLastZoomlevel=0\nLastViewportX=0\nLastViewportY=0\n";
  s += "\n[Mainform]\nTop=0\nLeft=0\nWidth=0\nHeight=0\n";
  s += "\n[Miniform]\nTop=0\nLeft=0\n";
  s += "\n[Updates]\nLast TidalInfo=" + nulDatum + "\nLast update=" + nulDatum + "\n";
  s += "\n[Versions]\nLast Version=0.0.0\n";
  return s;
}

}  // namespace kelvaro::publish

namespace kelvaro::publish {

// The data folder under the source tree when KELVARO_SOURCE_DIR is defined at build time,
// otherwise a relative "data".
std::string StandaardDataMap() {
#ifdef KELVARO_SOURCE_DIR
  return std::string(KELVARO_SOURCE_DIR) + "/data";
#else
  return "data";
#endif
}

// Checks the PNG signature and that the first chunk is IHDR, then reads width and height as
// big-endian 32-bit values at bytes 16 and 20. Zero or over 100000 fails, and the outputs are
// changed only on success.
bool PngAfmetingen(const std::string& png, int& breedte, int& hoogte) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return false;
  auto be32 = [&png](size_t i) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(png[i])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[i + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[i + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(png[i + 3]));
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
  breedte = static_cast<int>(w);
  hoogte = static_cast<int>(h);
  return true;
}

}  // namespace kelvaro::publish
