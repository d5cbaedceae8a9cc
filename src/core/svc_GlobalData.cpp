/*
 * Keeps the values of the accepted info file and the info address in globals behind one mutex, and
 * checks, lists and deletes files in the data directory. KiesInfoUrl chooses the address from test
 * mode, the redirect file or the default. LeesInfo parses an info file and, only when its FileType
 * and Version pass, fills a TInfoWaarden and publishes it through ZetInfoWaarden, which then calls
 * the registered hook outside the lock. The wipes first list the directory's plain files, then
 * delete those matching their masks, sparing the user's files.
 */
#include "core/svc_GlobalData.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "core/file_utils.h"
#include "core/svc_uitkomst.h"
#include "core/ini_file.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"

namespace fs = std::filesystem;

namespace kelvaro {

namespace {

// gLock guards every g-variable below; readers take copies under it.
std::mutex gLock;
TInfoWaarden gWaarden;
std::function<void(const TInfoWaarden&)> gHook;
std::string gInfoUrl;
std::string gStandaardInfoUrl = "http://127.0.0.1:8787/kelvaro/3.1/kelvaro_info.php";
std::string gTestServerBasis = "http://127.0.0.1:8787/";

constexpr const char* kInfoPadDeel = "kelvaro/3.1/kelvaro_info.php";
// Info files under this many bytes are refused before any parsing.
constexpr int64_t kMinInfoGrootte = 800;

// Files of the user that no wipe ever deletes.
bool IsGebruikersBestand(const std::string& naam) {
  // Matched without regard to case.
  for (const char* eigen : {"Settings.kvi", "Settings.temp", "MijnOndieptes.kvi", "kelvaro_log.txt"})
    if (GelijkZonderHoofdletters(naam, eigen)) return true;
  return false;
}

void ZetInfoUrlStandaard() {
  std::lock_guard<std::mutex> lock(gLock);
  gInfoUrl = gStandaardInfoUrl;
}

}  // namespace

TInfoWaarden InfoWaarden() {
  std::lock_guard<std::mutex> lock(gLock);
  return gWaarden;
}

void ZetInfoWaarden(const TInfoWaarden& w) {
  std::function<void(const TInfoWaarden&)> hook;
  {
    std::lock_guard<std::mutex> lock(gLock);
    gWaarden = w;
    // The hook is copied under the lock and called after release, so a hook that calls InfoWaarden
    // or ZetInfoWaarden does not deadlock on the non-recursive gLock.
    hook = gHook;
  }
  if (hook) hook(w);
}

void ZetInfoGeaccepteerdHook(std::function<void(const TInfoWaarden&)> hook) {
  std::lock_guard<std::mutex> lock(gLock);
  gHook = std::move(hook);
}

std::string InfoUrl() {
  std::lock_guard<std::mutex> lock(gLock);
  // An empty address in use falls back to the default.
  return gInfoUrl.empty() ? gStandaardInfoUrl : gInfoUrl;
}

void ZetInfoUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(gLock);
  gInfoUrl = url;
}

void ZetStandaardInfoUrl(const std::string& url, const std::string& testServerBasis) {
  std::lock_guard<std::mutex> lock(gLock);
  gStandaardInfoUrl = url;
  // An empty base keeps the earlier test base.
  if (!testServerBasis.empty()) gTestServerBasis = testServerBasis;
}

std::string StandaardInfoUrl() {
  std::lock_guard<std::mutex> lock(gLock);
  return gStandaardInfoUrl;
}

void KiesInfoUrl() {
  const std::string standaard = StandaardInfoUrl();
  if (IsTestMode()) {
    std::string basis;
    {
      std::lock_guard<std::mutex> lock(gLock);
      basis = gTestServerBasis;
    }
    // Everything before the fixed path part is swapped for the test base; a default that lacks the
    // path part is used whole.
    const auto pos = standaard.find(kInfoPadDeel);
    // Without a default (no data server configured) test mode still asks the test server.
    if (standaard.empty()) ZetInfoUrl(basis + kInfoPadDeel);
    else ZetInfoUrl(pos == std::string::npos ? standaard : basis + standaard.substr(pos));
    return;
  }
  if (BestandBestaat(RedirectPad())) {
    TIniBestand ini;
    ini.LaadBestand(RedirectPad());
    // A redirect file without the key gives the default.
    ZetInfoUrl(ini.ReadString("Server", "Redirect", standaard));
    return;
  }
  ZetInfoUrl(standaard);
}

std::string InfoBestandsPad() { return DataPath() + "kelvaro_info.kvi"; }
std::string InfoBackupPad() { return DataPath() + "kelvaro_info.Okvi"; }
std::string RedirectPad() { return DataPath() + "redirect.kvi"; }

bool SchrijfRedirect(const std::string& url) {
  TIniBestand ini;
  ini.WriteString("Server", "Redirect", url);
  return ini.SaveToFile(RedirectPad());
}

TDateTime LeesInfoDatum(const std::string& tekst) {
  // One- or two-digit day and month, a four-digit year, then an optional h:mm with optional :ss;
  // without seconds, seconds are 0.
  static const std::regex patroon(R"(^\s*(\d{1,2})-(\d{1,2})-(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)");
  std::smatch m;
  if (!std::regex_match(tekst, m, patroon)) return 0;
  TDateTime datum = 0;
  // Arguments go year, month, day; an impossible date, such as day 31 in a 30-day month, gives 0.
  if (!TryEncodeDate(std::stoi(m[3]), std::stoi(m[2]), std::stoi(m[1]), datum)) return 0;
  if (m[4].matched) {
    const int uur = std::stoi(m[4]), minuut = std::stoi(m[5]), sec = m[6].matched ? std::stoi(m[6]) : 0;
    // The pattern allows values such as minute 75, so the ranges are checked here and a bad time
    // makes the whole value 0.
    if (uur > 23 || minuut > 59 || sec > 59) return 0;
    datum += EncodeTime(uur, minuut, sec);
  }
  return datum;
}

std::string SchrijfInfoDatum(TDateTime t) { return FormatDatumTijd("dd-mm-yyyy hh:nn:ss", t); }

namespace {

// AnalyzeInfoKvi; `stil`: a refused file has no effect at all (no message, redirect kept).
bool LeesInfo(const std::string& FileName, bool stil) {
  // A missing or short file is refused without a message even when not stil.
  if (!BestandBestaat(FileName) || BestandsGrootte(FileName) < kMinInfoGrootte) return false;
  try {
    TIniBestand ini;
    if (!ini.LaadBestand(FileName)) return false;
    if (!GelijkZonderHoofdletters(ini.ReadString("ID", "FileType", ""), "kelvaro_info")) {
      if (stil) return false;
      // The redirect file is removed and the address reset, so the next fetch goes to the default
      // address.
      VerwijderBestand(RedirectPad());
      ZetInfoUrlStandaard();
      MeldUitkomst({melding::VerkeerdSoortBestand, msInformative, "kelvaro_info.kvi"});
      return false;
    }
    // Nothing is published before ZetInfoWaarden below, so a refused file or an exception leaves
    // the global values as they were.
    TInfoWaarden w = InfoWaarden();
    w.InfoVersie = ini.ReadString("ID", "Version", "");
    if (w.InfoVersie != "3.1") {
      if (stil) return false;
      VerwijderBestand(RedirectPad());
      ZetInfoUrlStandaard();
      MeldUitkomst({melding::OnbekendeVersie, msInformative, "kelvaro_info.kvi"});
      return false;
    }
    w.Demo = ini.ReadString("ID", "Demo", "0") == "1";
    w.NewProgVersion = ini.ReadString("KelvaroApp", "WindowsVersion", "");
    w.InfoMessage = IsTestMode() ? "" : ini.ReadString("KelvaroApp", "Message", "");
    w.DataUrl = ini.ReadString("Urls", "Data", "");
    // The trailing slash lets file names be appended to DataUrl directly.
    if (!w.DataUrl.empty() && w.DataUrl.back() != '/') w.DataUrl += '/';
    w.LoggingUrl = ini.ReadString("Urls", "Logging", "");
    w.ErrorLoggingUrl = ini.ReadString("Urls", "ErrorLogging", "");
    w.MeteoUrl = ini.ReadString("Urls", "Meteo", "");
    w.MeldDiepteUrl = ini.ReadString("Urls", "MeldDiepteUrl", "");
    w.KelvaroUrl = ini.ReadString("Urls", "KelvaroUrl", "");
    w.ManualUrl = ini.ReadString("Urls", "ManualUrl", "");
    auto getal = [&](const char* sleutel) { return TekstNaarGetal(ini.ReadString("MapData", sleutel, "")); };
    w.MapScaleMax = getal("ScaleMax");
    w.MapPixelsHeight = getal("PixelsHeight");
    w.MapPixelsWidth = getal("PixelsWidth");
    w.LatMax = getal("LatMax");
    w.LatMin = getal("LatMin");
    w.LonMax = getal("LonMax");
    w.LonMin = getal("LonMin");
    // Listed in object-type order from otStation on; type soort reads key soort - 1.
    static const char* const kDatumSleutels[] = {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi",
                                                 "getijdata.kvz", "map.png", "actuals.json.zip"};
    // Clears every slot, including those outside otStation..otActuals that the loop does not
    // write.
    w.FileDates = {};
    for (int soort = otStation; soort <= otActuals; ++soort)
      w.FileDates[soort] = LeesInfoDatum(ini.ReadString("FileDates", kDatumSleutels[soort - 1], ""));
    w.MessagesDate = LeesInfoDatum(ini.ReadString("FileDates", "Kelvaro.kms", ""));
    ZetInfoWaarden(w);
    return true;
  } catch (const std::exception& e) {
    // A read error is a refusal, never an accepted file.
    TLogger::Instance().LogStil(std::string(e.what()) + " in AnalyzeInfoKvi");
    return false;
  }
}

}  // namespace

bool AnalyzeInfoKvi(const std::string& FileName) { return LeesInfo(FileName, false); }

bool LeesInfoStil(const std::string& FileName) { return LeesInfo(FileName, true); }

std::string OntbrekendeBestanden() {
  // Off the UI thread the files are not checked at all.
  if (!IsMainThread()) return "--";
  static const char* const kVereist[] = {"Stations", "Sublocaties", "Ondieptes", "Bruggen", "EEMSHVN.kvnt",
                                         "Settings", "Kelvaro.kms", "map.png"};
  std::string ontbrekend;
  for (const char* naam : kVereist) {
    std::string bestand = naam;
    // A name without an extension gets ".kvi": "Stations" becomes "Stations.kvi", while
    // "EEMSHVN.kvnt" stays.
    if (bestand.find('.') == std::string::npos) bestand += ".kvi";
    if (!BestandBestaat(DataPath() + bestand)) ontbrekend += bestand + ", ";
  }
  // Empty when nothing is missing; the last name keeps its ", ".
  return ontbrekend;
}

const std::array<const char*, 10>& WisMaskers() {
  static const std::array<const char*, 10> maskers = {"*.kvnt", "*.kvxt", "*.kvna", "*.kvi", "*.Okvi",
                                                      "actuals.json", "Kelvaro.kms", "map.png", "*.html",
                                                      "kelvaro_info.kvi"};
  return maskers;
}

namespace {

// The plain files directly in a folder (no links, no folders), listed before anything is
// deleted.
std::vector<std::string> PlatteBestanden(const fs::path& map) {
  std::error_code ec;
  std::vector<std::string> namen;
  // The error_code form makes an unreadable folder give an empty list instead of throwing.
  for (const auto& e : fs::directory_iterator(map, ec)) {
    std::error_code ec2;
    if (e.is_regular_file(ec2) && !e.is_symlink(ec2)) namen.push_back(e.path().filename().string());
  }
  return namen;
}

}  // namespace

void WisDataBestanden() {
  const fs::path map = DataDirectory();
  // Listing first means deleting cannot disturb a running directory iterator.
  const std::vector<std::string> namen = PlatteBestanden(map);
  for (const char* masker : WisMaskers())
    for (const auto& naam : namen)
      if (!IsGebruikersBestand(naam) && PastOpMasker(naam, masker)) VerwijderBestand((map / naam).string());
}

const std::array<const char*, 9>& FabrieksMaskers() {
  static const std::array<const char*, 9> maskers = {"*.json", "*.kvnt", "*.kvxt", "*.kvna", "*.kvi",
                                                     "*.Okvi", "Kelvaro.kms", "map.png", "*.html"};
  return maskers;
}

int WisFabrieksBestanden() {
  const fs::path map = DataDirectory();
  const std::vector<std::string> namen = PlatteBestanden(map);
  int mislukt = 0;
  for (const std::string& naam : namen) {
    // The user's own soundings and the log stay; the settings go.
    if (GelijkZonderHoofdletters(naam, "MijnOndieptes.kvi") || GelijkZonderHoofdletters(naam, "kelvaro_log.txt"))
      continue;
    for (const char* masker : FabrieksMaskers()) {
      if (!PastOpMasker(naam, masker)) continue;
      if (!VerwijderBestand((map / naam).string())) ++mislukt;
      // Stopping at the first matching mask deletes and counts each file at most once.
      break;
    }
  }
  return mislukt;
}

bool TestSchrijfbaarheid() {
  const std::string pad = DataPath() + "Test.dat";
  // Four known bytes are written, read back and compared.
  const unsigned char geschreven[4] = {23, 34, 45, 56};
  // Each failure reports its text as a termination message and makes the test false.
  auto faal = [](const char* tekst) {
    MeldUitkomst({melding::ServerBericht, msTermination, tekst});
    return false;
  };
  {
    std::ofstream uit(pad, std::ios::binary | std::ios::trunc);
    if (!uit || !uit.write(reinterpret_cast<const char*>(geschreven), 4) || !(uit.flush()))
      return faal("Writing data not possible. Test file not created");
  }
  unsigned char gelezen[4] = {};
  {
    std::ifstream in(pad, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(gelezen), 4)) return faal("Writing data not possible. Test file could not be read");
  }
  std::error_code ec;
  // remove returns false when nothing was removed.
  if (!fs::remove(pad, ec) || ec) return faal("Writing data not possible. Test file could not be deleted");
  if (fs::exists(pad, ec)) return faal("Writing data not possible. Test file was not deleted");
  // Compared only after deletion, so the test file is gone even when the contents differ.
  for (int i = 0; i < 4; ++i)
    if (gelezen[i] != geschreven[i]) return faal("Writing data gives problems. Read result not correct");
  return true;
}

}  // namespace kelvaro
