#include "sync/obj_WebSync.h"

#include <png.h>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"
#include "sync/svc_FoutLog.h"
#include "core/svc_utilities.h"
#include "core/svc_versie.h"
#include "model/kvi_bestand.h"
#include "model/obj_KelvaroObject.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_InfoGlobals.h"
#include "sync/svc_SyncOmgeving.h"
#include "sync/zip_extract.h"

namespace kelvaro {

namespace {

void Log(const std::string& tekst) { TLogger::Instance().LogStil(tekst); }

constexpr int64_t kMinimaleArchiefGrootte = 1000000;
// The largest selection map decoded for its check (64 megapixels; one byte each).
constexpr uint64_t kMaxKaartPixels = uint64_t(64) << 20;

void Markeer(const TCommunicationItemPtr& item, TCommunicationItemStatus status,
             const std::string& tekst) {
  if (!item) return;
  item->SetStatus(status);
  item->SetMessageText(tekst);
}

TCommunicationItemPtr NieuwItem(const std::string& naam, TCommunicationItemStatus status,
                                bool metStartTijd) {
  auto item = CommunicationMonitor().NewItem();
  item->SetName(naam);
  item->SetStatus(status);
  if (metStartTijd) item->SetStartedAt(NuLokaal());
  return item;
}

std::mutex gMakerLock;
TStroomkaartMaker gStroomkaartMaker;

// A file on disk is read only for an info file that lies on disk itself: an info file from
// a network server cannot make the program copy local files.
bool BronToegestaan(const std::string& url) {
  return !IsBestandsUrl(url) || IsBestandsUrl(InfoUrl());
}

// A downloaded archive must be a zip archive larger than the given size.
TValidateFunction ArchiefCheck(int64_t groterDan) {
  return [groterDan](const std::string& pad) {
    return BestandsGrootte(pad) > groterDan && IsZipArchief(pad);
  };
}

// The user's own files and the info files in the data directory: no archive may replace them.
std::vector<std::string> BeschermdeBestanden() {
  return {"Settings.kvi", "Settings.temp", "MijnOndieptes.kvi", "kelvaro_log.txt",
          "kelvaro_info.kvi", "kelvaro_info.Okvi", "redirect.kvi"};
}

// Present while the actual-level files are being rebuilt from actuals.json.
std::string ConversieMerkPad() { return DataPath() + "actuals.conversie"; }

// Name -> inode of every actual-level file in the data directory. A file replaced by a
// conversion has a new inode.
std::map<std::string, uint64_t> KvnaBestanden() {
  std::map<std::string, uint64_t> uit;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(DataDirectory(), ec)) {
    const std::string naam = e.path().filename().string();
    if (!PastOpMasker(naam, "*.kvna")) continue;
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) uit[naam] = static_cast<uint64_t>(st.st_ino);
  }
  return uit;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tables and URLs

const std::vector<std::string>& StroomkaartArchieven() {
  static const std::vector<std::string> archieven = {
      "NL_Wad_O.zip",     "NL_Wad_W.zip",     "NL_Noordzee.zip", "NL_Rivieren.zip",
      "NL_Schelde_O.zip", "NL_Schelde_W.zip", "D_Bocht.zip",     "D_Wad_N.zip",
      "D_Wad_O.zip",      "D_Wad_W.zip"};
  return archieven;
}

std::string MeteoBestandsNaam(int gebied) {
  if (gebied < 0 || gebied >= static_cast<int>(MeteoGebieden().size())) return "";
  return MeteoGebieden()[static_cast<size_t>(gebied)] + ".meteo.html";
}

std::string MaakQueryUrl(const std::string& url, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values) {
  std::string uit = url.substr(0, url.find('?'));
  uit += '?';
  size_t n = std::min(keys.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    uit += UrlEncode(keys[i]) + "=" + UrlEncode(values[i]) + "&";
  }
  uit.pop_back();
  return uit;
}

std::string MaakRequestUrl(const std::string& url) {
  return MaakQueryUrl(url, {"os", "version", "devicename", "language"},
                      {OSNaam(), ProgramVersie(), ApparaatModel(), HuidigeTaalCode()});
}

std::string MaakErrorReportUrl(const std::string& url, const std::string& error,
                               const std::string& context) {
  return MaakRequestUrl(url) + "&error=" + UrlEncode(error) + "&errorcontext=" +
         UrlEncode(context);
}

int VersieNummer(const std::string& s) {
  long long uitkomst = 0;
  size_t begin = 0;
  while (begin <= s.size()) {
    size_t eind = s.find('.', begin);
    if (eind == std::string::npos) eind = s.size();
    std::string deel = Trim(s.substr(begin, eind - begin));
    long long waarde = 0;
    bool getal = !deel.empty() && deel.size() <= 9 &&
                 std::all_of(deel.begin(), deel.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (getal) waarde = std::stoll(deel);
    uitkomst = uitkomst * 100 + waarde;
    if (uitkomst > 2000000000LL) uitkomst = 2000000000LL;  // no overflow on nonsense
    begin = eind + 1;
  }
  return static_cast<int>(uitkomst);
}

void MeldNieuweVersie() {
  std::string melding = InfoGlobals().InfoMessage();
  if (!melding.empty()) {
    MeldUitkomst({melding::ServerBericht, msInformative, melding});
    return;
  }
  std::string nieuw = InfoGlobals().NewProgVersion();
  if (IsNieuwereVersie(nieuw, ProgramVersie())) {
    MeldUitkomst({melding::NieuweVersie, msInformative, nieuw});
  }
}

// ---------------------------------------------------------------------------------------
// File checks

bool ValideerKviBestand(const std::string& file) {
  try {
    if (!BestandBestaat(file)) return false;
    // A catalogue the program would refuse for its number of sections is refused here, before
    // an INI reader spends memory on it.
    if (AantalSectieRegels(file) > TKviBestand::kMaxSecties) return false;
    TIniBestand ini;
    if (!ini.LaadBestand(file)) return false;
    bool soortGoed = file.find("Settings.kvi") != std::string::npos ||
                     !ini.ReadString("ID", "Filetype", "").empty();
    return soortGoed && ini.ReadSections().size() >= 5;
  } catch (const std::exception& e) {
    Log(std::string(e.what()) + " in ValideerKviBestand voor " + file);
    return false;
  }
}

// Lines that start a section ("[" after optional blanks), counted while streaming.
size_t AantalSectieRegels(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  size_t aantal = 0;
  bool regelBegin = true;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n' || c == '\r') {
        regelBegin = true;
      } else if (regelBegin && c == '[') {
        ++aantal;
        regelBegin = false;
      } else if (c != ' ' && c != '\t') {
        regelBegin = false;
      }
    }
  }
  return aantal;
}

bool IsGoedeKaart(const std::string& file, int breedte, int hoogte) {
  png_image beeld;
  std::memset(&beeld, 0, sizeof beeld);
  beeld.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&beeld, file.c_str())) return false;
  const bool maatGoed = breedte <= 0 || hoogte <= 0 ||
                        (beeld.width == static_cast<png_uint_32>(breedte) &&
                         beeld.height == static_cast<png_uint_32>(hoogte));
  // Bounded before anything is allocated: a header may claim any size.
  const uint64_t pixels = uint64_t(beeld.width) * beeld.height;
  if (!maatGoed || pixels == 0 || pixels > kMaxKaartPixels) {
    png_image_free(&beeld);
    return false;
  }
  // Decoding the whole image checks every chunk and the compressed data.
  beeld.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(beeld));
  const bool gelezen = png_image_finish_read(&beeld, nullptr, buffer.data(), 0, nullptr) != 0;
  const bool waarschuwing = (beeld.warning_or_error & PNG_IMAGE_ERROR) != 0;
  png_image_free(&beeld);
  return gelezen && !waarschuwing;
}

bool HeeftIdKop(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string regel;
  if (!std::getline(in, regel)) return false;
  if (regel.rfind("\xEF\xBB\xBF", 0) == 0) regel.erase(0, 3);
  return Trim(regel) == "[ID]";
}

bool ValideerJson(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  rapidjson::FileReadStream stroom(f, buffer, sizeof(buffer));
  rapidjson::BaseReaderHandler<> handler;
  rapidjson::Reader reader;
  // Iterative parsing: deep nesting cannot exhaust the stack.
  rapidjson::ParseResult ok = reader.Parse<rapidjson::kParseIterativeFlag>(stroom, handler);
  std::fclose(f);
  return !ok.IsError();
}

void ZetStroomkaartMaker(TStroomkaartMaker maker) {
  std::lock_guard<std::mutex> l(gMakerLock);
  gStroomkaartMaker = std::move(maker);
}

// ---------------------------------------------------------------------------------------
// Download register

TDownloadManager& DownloadManager() {
  static TDownloadManager manager;
  return manager;
}

bool TDownloadManager::IsDownloading(const std::string& aFileIdentifier) const {
  std::lock_guard<std::mutex> lock(fLock);
  return std::find(FCurrentQueue.begin(), FCurrentQueue.end(), aFileIdentifier) != FCurrentQueue.end();
}

void TDownloadManager::StartDownload(const std::string& aFileIdentifier) {
  std::lock_guard<std::mutex> lock(fLock);
  FCurrentQueue.push_back(aFileIdentifier);
}

void TDownloadManager::FinishDownload(const std::string& aFileIdentifier) {
  std::lock_guard<std::mutex> lock(fLock);
  auto it = std::find(FCurrentQueue.begin(), FCurrentQueue.end(), aFileIdentifier);
  if (it != FCurrentQueue.end()) FCurrentQueue.erase(it);
}

bool TDownloadManager::ProbeerStart(const std::string& aFileIdentifier) {
  std::lock_guard<std::mutex> lock(fLock);
  if (std::find(FCurrentQueue.begin(), FCurrentQueue.end(), aFileIdentifier) != FCurrentQueue.end())
    return false;
  FCurrentQueue.push_back(aFileIdentifier);
  return true;
}

// ---------------------------------------------------------------------------------------
// Transfers

TServerConnectie::TServerConnectie() { InstalleerReportErrorSender(); }

bool TServerConnectie::FileRequest(const std::string& url, const std::string& FileName,
                                   const TValidateFunction& ValidateFunction,
                                   const TCommunicationItemPtr& item) {
  return Overdracht(url, FileName, nullptr, ValidateFunction, item);
}

bool TServerConnectie::FileRequestGetekend(const std::string& url, const std::string& FileName,
                                           const std::string& lijstNaam, const TValidateFunction& ValidateFunction,
                                           const TCommunicationItemPtr& item) {
  return Overdracht(url, FileName, &lijstNaam, ValidateFunction, item);
}

bool TServerConnectie::Overdracht(const std::string& url, const std::string& FileName, const std::string* lijstNaam,
                                  const TValidateFunction& ValidateFunction, const TCommunicationItemPtr& item) {
  fLaatsteFout.clear();
  auto faal = [&](TCommunicationItemStatus status, const std::string& tekst) {
    fLaatsteFout = tekst;
    Markeer(item, status, tekst);
    return false;
  };
  // Check and register in one step, so two threads cannot both pass the check.
  if (!DownloadManager().ProbeerStart(FileName)) {
    Log("Download al bezig: " + FileName);
    fLaatsteFout = "another transfer of " + FileName + " is in progress";
    return false;
  }
  struct TAfmelden {
    const std::string& naam;
    ~TAfmelden() { DownloadManager().FinishDownload(naam); }
  } afmelden{FileName};

  // A published file is taken only when the signed list names it.
  TBestandsVermelding vermelding;
  if (lijstNaam && !InfoGlobals().LijstVermelding(*lijstNaam, vermelding)) {
    Log("Niet in de ondertekende lijst: " + *lijstNaam);
    return faal(ciException, *lijstNaam + " is not in the signed list of the info file");
  }

  const std::string temp = FileName + "_temp0";
  if (!BronToegestaan(url)) {
    Markeer(item, ciException, "A local file named by a network info file is refused: " + url);
    Log("Lokaal bestand geweigerd in FileRequest voor " + FileName);
    return false;
  }
  try {
    THttpAntwoord head = fHttp.Head(url);
    if (!head.Verbonden || !head.Fout.empty()) {
      Log(head.Fout + " in FileRequest voor " + FileName);
      return faal(ciException, head.Fout);
    }
    if (head.Status != 200) {
      faal(ciHTTPError, head.StatusTekst);
      fLaatsteFout = "HTTP " + std::to_string(head.Status) + " " + head.StatusTekst;
      return false;
    }

    THttpAntwoord get = fHttp.GetNaarBestand(url, temp);
    if (!get.Ok()) {
      VerwijderBestand(temp);
      if (get.Verbonden && get.Status != 200) {
        faal(ciHTTPError, get.StatusTekst);
        fLaatsteFout = "HTTP " + std::to_string(get.Status) + " " + get.StatusTekst;
        return false;
      }
      std::string fout = get.Fout.empty() ? get.StatusTekst : get.Fout;
      Log(fout + " in FileRequest voor " + FileName);
      return faal(ciException, fout);
    }

    if (lijstNaam) {
      std::string reden;
      if (!ControleerBestand(temp, vermelding, reden)) {
        VerwijderBestand(temp);
        Log("Ondertekende lijst: " + *lijstNaam + ": " + reden);
        return faal(ciException, "Download of " + *lijstNaam + " does not match the signed list: " + reden);
      }
    }

    if (ValidateFunction && !ValidateFunction(temp)) {
      VerwijderBestand(temp);
      Log("Controle mislukt in FileRequest voor " + FileName);
      return faal(ciException, "Downloaded file refused by its check: " + FileName);
    }

    // Flush the new file and rename it over the old one in one step: the target is
    // always either the old or the new file.
    if (!VervangBestandAtomisch(temp, FileName)) {
      const std::string reden = std::strerror(errno);
      VerwijderBestand(temp);
      Log("Vervangen mislukt in FileRequest voor " + FileName);
      return faal(ciException, "File cannot be replaced: " + FileName + " (" + reden + ")");
    }
    return BestandBestaat(FileName);
  } catch (const std::exception& e) {
    VerwijderBestand(temp);
    Log(std::string(e.what()) + " in FileRequest voor " + FileName);
    return faal(ciException, e.what());
  }
}

std::string TServerConnectie::StringRequest(const std::string& url) {
  if (!BronToegestaan(url)) return "";
  try {
    THttpAntwoord antwoord;
    for (int poging = 0; poging < 3; ++poging) {
      antwoord = fHttp.GetTekst(url);
      if (antwoord.Ok()) break;
    }
    if (!antwoord.Ok()) return "";
    std::string tekst = antwoord.Body;
    for (size_t p; (p = tekst.find("</a>")) != std::string::npos;) tekst.erase(p, 4);
    tekst.erase(std::remove_if(tekst.begin(), tekst.end(), [](char c) { return c == '\r' || c == '\n'; }),
                tekst.end());
    return tekst;
  } catch (const std::exception& e) {
    Log(std::string(e.what()) + " in StringRequest");
    return "";
  }
}

std::string TServerConnectie::NewProgVersion() const { return InfoGlobals().NewProgVersion(); }

bool TServerConnectie::DownloadKviFile(const std::string& name, const TCommunicationItemPtr& item) {
  return MetFoutLog([&] {
    const std::string temp = DataPath() + name + "_temp1";
    if (!FileRequestGetekend(InfoGlobals().DataUrl() + name, temp, name, ValideerKviBestand, item)) return false;
    if (!VervangBestandAtomisch(temp, DataPath() + name)) {
      VerwijderBestand(temp);
      fLaatsteFout = "File cannot be replaced: " + name;
      Markeer(item, ciException, fLaatsteFout);
      return false;
    }
    return true;
  }, false);
}

bool TServerConnectie::DownloadKviBestandenIfNeeded(const std::vector<TKvObjectType>& KvObjectTypes) {
  bool result = true;
  for (TKvObjectType soort : KvObjectTypes) {
    if (soort == otUnknown) {
      if (!BestandBestaat(DataPath() + "Settings.kvi")) {
        const bool gehaald = DownloadKviFile("Settings.kvi", nullptr);
        if (gehaald && !SyncOmgeving().SettingsBestaan()) SyncOmgeving().MaakSettings();
        result = result && gehaald;
      }
      continue;
    }
    if (soort < otStation || soort > otBrug) continue;
    const std::string naam = ObjectBestandsNaam(soort);
    const std::string pad = DataPath() + naam;
    const TDateTime serverDatum = InfoGlobals().FileDate(soort);
    // One failed catalogue fails the whole call, whatever the later ones do.
    if (BestandsDatum(pad) < serverDatum) {
      const bool gehaald = DownloadKviFile(naam, nullptr);
      if (gehaald) ZetBestandsDatum(pad, serverDatum);
      result = result && gehaald;
    }
    if (!HeeftIdKop(pad)) {
      result = false;
      StartReportError("Error", "Corrupt KVI-file");
    }
  }
  return result;
}

bool TServerConnectie::DownloadObjectInfo(TKvObjectType soort, TDateTime fileDate, bool Always) {
  auto item = NieuwItem("DownloadObjectInfo", ciNoCommNecessary, true);
  if (soort < otStation || soort > otBrug) return false;
  const TDateTime serverDatum = InfoGlobals().FileDate(soort);
  if (!Always && serverDatum <= fileDate) return true;
  if (!DownloadKviFile(ObjectBestandsNaam(soort), item)) return false;
  ZetBestandsDatum(ObjectBestandsPad(soort), serverDatum);
  return true;
}

bool TServerConnectie::DownloadObjectInfo(const TKelvaroObject& KelvaroObject, bool Always) {
  return DownloadObjectInfo(KelvaroObject.KvObjectType(), KelvaroObject.FileDate(), Always);
}

void TServerConnectie::ActiveerObjectInfo(const TKelvaroObject& KelvaroObject) {
  ActiveerObjectInfo(KelvaroObject.KvObjectType());
}

void TServerConnectie::ActiveerObjectInfo(TKvObjectType soort) {
  SyncOmgeving().ActiveerObjectInfo(soort);
}

bool TServerConnectie::DownloadGetijBestandIfNeeded() {
  auto item = NieuwItem("DownloadGetijBestandIfNeeded", ciNoCommNecessary, false);
  const TDateTime serverDatum = InfoGlobals().FileDate(otGetijData);
  const std::string eemshvn = DataPath() + "EEMSHVN.kvnt";
  if (BestandBestaat(eemshvn) && SyncOmgeving().LastTidalInfo() >= serverDatum) return true;

  const std::string zip = DataPath() + "getijdata.kvz";
  bool ok = false;
  ok = MetFoutLog([&] {
    return FileRequestGetekend(InfoGlobals().DataUrl() + "getijdata.kvz", zip, "getijdata.kvz",
                               ArchiefCheck(kMinimaleArchiefGrootte), item);
  }, false);
  if (ok) {
    ok = MetFoutLog([&] {
      // Unpacked through a staging folder: a refused archive leaves every old file.
      TUitpakOpties opties;
      opties.Beschermd = BeschermdeBestanden();
      // Only the level and extremes files: anything else in the archive is never used.
      opties.AlleenExtensies = {".kvnt", ".kvxt"};
      TUitpakResultaat res = PakZipUit(zip, DataDirectory(), opties);
      if (!res.Ok) {
        Markeer(item, ciException, res.Fout);
        fLaatsteFout = "getijdata.kvz: " + res.Fout;
        Log(res.Fout + " in DownloadGetijBestandIfNeeded");
        VerwijderBestand(zip);
        return false;
      }
      SyncOmgeving().ZetLastTidalInfo(serverDatum);
      return true;
    }, false, [&](const std::exception& e) { Markeer(item, ciException, e.what()); });
  }
  if (BestandBestaat(eemshvn)) ZetBestandsDatum(eemshvn, serverDatum);
  if (ok) VerwijderBestand(zip);
  return ok;
}

bool TServerConnectie::DownloadKaartIfNeeded() {
  return MetFoutLog([&] {
    const std::string pad = DataPath() + "map.png";
    const TDateTime serverDatum = InfoGlobals().FileDate(otKaart);
    if (!(BestandsDatum(pad) < serverDatum)) return true;
    if (IsMainThread()) return false;
    // The checks run on the temporary file, so a short or damaged answer never replaces the
    // map: larger than 1,000,000 bytes, a PNG that decodes completely, and as large in pixels
    // as the info file's map data says (when it says).
    const TInfoWaarden w = InfoWaarden();
    const int breedte = static_cast<int>(std::lround(w.MapPixelsWidth));
    const int hoogte = static_cast<int>(std::lround(w.MapPixelsHeight));
    bool ok = FileRequestGetekend(InfoGlobals().DataUrl() + "map.png", pad, "map.png",
                          [breedte, hoogte](const std::string& temp) {
                            return BestandsGrootte(temp) > kMinimaleArchiefGrootte &&
                                   IsGoedeKaart(temp, breedte, hoogte);
                          });
    if (ok) ZetBestandsDatum(pad, serverDatum);
    return ok;
  }, false);
}

bool TServerConnectie::DownloadMessagesIfNeeded() {
  auto item = NieuwItem("DownloadMessagesIfNeeded", ciNoCommNecessary, false);
  return MetFoutLog([&] {
    const std::string pad = DataPath() + "Kelvaro.kms";
    const TDateTime serverDatum = InfoGlobals().MessagesDate();
    if (BestandBestaat(pad) && !(BestandsDatum(pad) < serverDatum)) return true;
    bool ok = FileRequestGetekend(InfoGlobals().DataUrl() + "Kelvaro.kms", pad, "Kelvaro.kms", nullptr, item);
    // Only a new file gets the server date; an old one must stay out of date so that
    // the next run tries again.
    if (ok) ZetBestandsDatum(pad, serverDatum);
    return ok;
  }, false);
}

bool TServerConnectie::DownloadMeteoIfNeeded(int gebied, bool aBypassAgeCheck) {
  auto item = NieuwItem("DownloadMeteoIfNeeded", ciUnknown, true);
  return MetFoutLog([&] {
    const std::string naam = MeteoBestandsNaam(gebied);
    if (naam.empty()) return false;
    // A source without a meteo address (no data server) has no pages: nothing to fetch,
    // and no reason to end an update run.
    if (InfoGlobals().MeteoUrl().empty()) {
      item->SetStatus(ciNoCommNecessary);
      return true;
    }
    const std::string url =
        MaakQueryUrl(InfoGlobals().MeteoUrl(), {"area"}, {MeteoGebieden()[static_cast<size_t>(gebied)]});
    const std::string pad = DataPath() + naam;
    if (BestandBestaat(pad) && NuLokaal() <= BestandsDatum(pad) + 1.0 / 12.0 && !aBypassAgeCheck) {
      item->SetStatus(ciNoCommNecessary);
      return true;
    }
    // The meteo transfer never marks its item: an old page is good enough.
    return FileRequest(url, pad, nullptr, nullptr) || BestandBestaat(pad);
  }, false);
}

bool TServerConnectie::DownloadStroomkaartIfNeeded(int gebied) {
  auto item = NieuwItem("DownloadStroomkaartIfNeeded", ciUnknown, false);
  fOudeKopie.clear();
  return MetFoutLog([&] {
    if (gebied < 0 || gebied >= static_cast<int>(StroomkaartArchieven().size())) return false;
    const std::string naam = StroomkaartArchieven()[static_cast<size_t>(gebied)];
    const std::string pad = DataPath() + naam;
    if (BestandBestaat(pad) && std::floor(BestandsDatum(pad)) >= std::floor(NuLokaal())) {
      item->SetStatus(ciNoCommNecessary);
      return true;
    }
    TStroomkaartMaker maker;
    {
      std::lock_guard<std::mutex> l(gMakerLock);
      maker = gStroomkaartMaker;
    }
    if (maker) maker(gebied);
    if (FileRequestGetekend(InfoGlobals().DataUrl() + naam, pad, naam, ArchiefCheck(0), item)) return true;
    // The old archive stays in use; the caller learns from OudeKopie why it was not renewed.
    if (!BestandBestaat(pad)) return false;
    fOudeKopie = fLaatsteFout.empty() ? naam + " could not be fetched" : fLaatsteFout;
    return true;
  }, false);
}

bool TServerConnectie::DownloadActualsInfoIfNeeded(bool Always) {
  auto item = NieuwItem("DownloadActualsInfoIfNeeded", ciNoCommNecessary, false);
  return MetFoutLog([&] {
    const std::string json = DataPath() + "actuals.json";
    const std::string zip = DataPath() + "actuals.json.zip";
    const std::string backup = DataPath() + "actuals.json.backup";
    const std::string merk = ConversieMerkPad();
    const TDateTime serverDatum = InfoGlobals().FileDate(otActuals);
    // An info file without a date for actuals.json.zip publishes no actual levels (a source
    // without a data server): nothing is asked for.
    if (serverDatum == 0) return true;
    const bool actueel = BestandsDatum(json) > serverDatum;

    // The mark of a conversion that did not finish (the program was killed): the current
    // file is unpacked and converted again, however new it is.
    const bool onaf = BestandBestaat(merk);
    if (!Always && actueel && !onaf) return true;
    if (onaf && actueel && ValideerJson(json)) {
      ConverteerActualsVeilig(json, "");
      return true;
    }
    bool overgedragen = false;
    bool outcome = true;
    if (!actueel) {
      outcome = FileRequestGetekend(MaakRequestUrl(InfoGlobals().DataUrl() + "actuals.json.zip"), zip,
                                    "actuals.json.zip", ArchiefCheck(0), item);
      overgedragen = outcome;
    }
    if (!outcome) {
      VerwijderBestand(zip);
      Log("Download problem: actuals.json.zip");
      StartReportError("Error", "Download problem: actuals.json.zip");
      return false;
    }

    // Puts the previous actuals.json back (atomically), or removes the new one when there
    // was none.
    auto zetBackupTerug = [&] {
      if (BestandBestaat(backup)) {
        if (!VervangBestandAtomisch(backup, json)) Log("actuals.json.backup kan niet terug");
      } else {
        VerwijderBestand(json);
      }
    };

    // From here until the conversion has ended, the mark says that the actual-level files
    // may not match actuals.json.
    if (!SchrijfBestandAtomisch(merk, "1")) {
      Log("actuals.conversie kan niet worden geschreven");
      return false;
    }
    // The backup is a copy: actuals.json stays in place until the new one replaces it.
    // It keeps the original's modification time, so a restored file is not taken for a
    // current one by the next age check.
    VerwijderBestand(backup);
    if (BestandBestaat(json)) {
      std::error_code ec;
      bool gekopieerd = KopieerBestand(json, backup);
      if (gekopieerd) std::filesystem::last_write_time(backup, std::filesystem::last_write_time(json, ec), ec);
      if (!gekopieerd || ec) {
        VerwijderBestand(backup);
        Log("actuals.json.backup kan niet worden gemaakt");
        return false;
      }
    }
    TUitpakOpties opties;
    opties.AlleenEntries = {"actuals.json"};
    opties.BehoudTijd = true;  // the next age check relies on the entry's time
    opties.MaxTotaalBytes = int64_t(256) << 20;
    TUitpakResultaat res = PakZipUit(zip, DataDirectory(), opties);
    if (!res.Ok) {
      zetBackupTerug();
      VerwijderBestand(merk);
      Log(res.Fout + "  in DownloadActualsInfoIfNeeded");
      if (overgedragen) {
        // A freshly fetched archive that cannot be unpacked is a failed download.
        Markeer(item, ciException, res.Fout);
        fLaatsteFout = "actuals.json.zip: " + res.Fout;
        VerwijderBestand(zip);
        return false;
      }
      return true;
    }

    if (!ValideerJson(json)) {
      zetBackupTerug();
      VerwijderBestand(merk);
      Log("File \"actuals.json\" incorrect");
      StartReportError("Error", "File \"actuals.json\" incorrect");
      return true;
    }

    ConverteerActualsVeilig(json, backup);
    return true;
  }, false);
}

bool TServerConnectie::ConverteerActualsVeilig(const std::string& json, const std::string& backup) {
  const std::string merk = ConversieMerkPad();
  if (!BestandBestaat(merk) && !SchrijfBestandAtomisch(merk, "1")) return false;
  // The old files stay in place while the new ones are written beside them; each is
  // replaced when the conversion ends. Files of stations no longer in the text go then.
  const auto voor = KvnaBestanden();
  bool gelukt = SyncOmgeving().ConverteerActuals(json);
  if (!gelukt && !backup.empty() && BestandBestaat(backup)) {
    if (VervangBestandAtomisch(backup, json)) gelukt = SyncOmgeving().ConverteerActuals(json);
  }
  if (!gelukt) {
    // Nothing usable: the old files stay as they are, and so does the mark, so that the
    // next run tries again.
    Log("Conversie van actuals.json mislukt");
    return false;
  }
  const auto na = KvnaBestanden();
  for (const auto& [naam, inode] : voor) {
    auto it = na.find(naam);
    if (it != na.end() && it->second == inode) VerwijderBestand(DataPath() + naam);
  }
  if (!backup.empty()) VerwijderBestand(backup);
  VerwijderBestand(merk);
  return true;
}

void TServerConnectie::DoeDownloadLogging() {
  const std::string url = InfoGlobals().LoggingUrl();
  if (url.empty()) return;
  StringRequest(MaakRequestUrl(url));
}

}  // namespace kelvaro
