// All traffic with the data server: the request URLs, the staged and checked transfer of
// one file, every "download when out of date" operation, and the register that stops two
// threads from writing the same file at once.
//
// A transfer goes HEAD, then GET into "<target>_temp0" in the target's folder, then the
// optional check, then an atomic rename over the target: a failed or refused download
// always leaves the previous file in place.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/meteo_gebieden.h"  // MeteoGebieden, the list shared with the publisher
#include "core/types.h"
#include "sync/http_client.h"
#include "sync/obj_CommunicationMonitor.h"

namespace kelvaro {

class TKelvaroObject;

// Checks a downloaded temporary file; false refuses it.
using TValidateFunction = std::function<bool(const std::string& FileName)>;

// The ten current-chart archives, indexed by chart area 0..9 ("NL_Wad_O.zip" ...).
const std::vector<std::string>& StroomkaartArchieven();
// The data-directory name of a meteo page: area name + ".meteo.html"; "" for a bad index.
std::string MeteoBestandsNaam(int gebied);

// url before its first "?", then "?" and key=value pairs joined by "&". Keys and values
// are percent-encoded (RFC 3986).
std::string MaakQueryUrl(const std::string& url, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values);
// MaakQueryUrl with os, version, devicename and language.
std::string MaakRequestUrl(const std::string& url);
// The error-report request: MaakRequestUrl(url) + "&error=" + error + "&errorcontext=" +
// context, both texts percent-encoded.
std::string MaakErrorReportUrl(const std::string& url, const std::string& error,
                               const std::string& context);

// "3.5.4" -> 30504: the parts folded from the left as number * 100 + part (a part that is
// not a number counts as 0). Not for deciding which version is newer: parts of 100 and
// more fold into the next one ("3.100.0" gives the number of "4.0.0"); IsNieuwereVersie
// (core/svc_versie.h) compares part by part.
int VersieNummer(const std::string& s);
// Shows the info file's message, or else the notice of a newer program version
// (IsNieuwereVersie against ProgramVersie).
void MeldNieuweVersie();

// The file checks of the downloads.
// An INI file with at least 5 sections whose [ID] Filetype is set (or whose name holds
// "Settings.kvi").
bool ValideerKviBestand(const std::string& file);
// Lines of a text file that start a section ("[" after optional blanks).
size_t AantalSectieRegels(const std::string& file);
// A PNG file that decodes completely; when breedte and hoogte are both above 0, the image
// must be exactly that large.
bool IsGoedeKaart(const std::string& file, int breedte, int hoogte);
// The first line, trimmed, is "[ID]" (a UTF-8 byte-order mark before it is allowed).
bool HeeftIdKop(const std::string& file);
// The whole text is one JSON value.
bool ValideerJson(const std::string& file);

// A source that makes a current-chart archive when it is first asked for (the program's own
// source without a data server). Called on the fetching thread before an area's archive is
// fetched; empty: none (a server has every archive).
using TStroomkaartMaker = std::function<void(int gebied)>;
void ZetStroomkaartMaker(TStroomkaartMaker maker);

// The register of files being downloaded right now (one per program).
class TDownloadManager {
 public:
  bool IsDownloading(const std::string& aFileIdentifier) const;
  void StartDownload(const std::string& aFileIdentifier);
  void FinishDownload(const std::string& aFileIdentifier);
  // Checks and adds in one step; false when the name was already there.
  bool ProbeerStart(const std::string& aFileIdentifier);

 private:
  mutable std::mutex fLock;
  std::vector<std::string> FCurrentQueue;
};
TDownloadManager& DownloadManager();

// A synchronous connection to the data server. Each thread uses its own instance.
class TServerConnectie {
 public:
  // Also makes sure error reports (StartReportError) reach the server.
  TServerConnectie();
  TServerConnectie(const TServerConnectie&) = delete;
  TServerConnectie& operator=(const TServerConnectie&) = delete;

  // Transfers in progress stop when *vlag becomes true (the owning thread is ending).
  void ZetAfbreekVlag(const std::atomic<bool>* vlag) { fHttp.ZetAfbreekVlag(vlag); }

  // The single file transfer. True when FileName now holds the checked new content.
  // A failure marks the item: ciHTTPError with the status text when the HEAD or GET
  // answer is not 200, ciException with the error text for transport errors or a refused
  // check. The item is never set to ciSuccesful here.
  bool FileRequest(const std::string& url, const std::string& FileName,
                   const TValidateFunction& ValidateFunction = nullptr,
                   const TCommunicationItemPtr& aCommunicationItem = nullptr);
  // FileRequest for a file the data server publishes under `lijstNaam`: the signed list of
  // the accepted info file must name it, and the temporary file must have exactly the listed
  // size and SHA-256 before its own check runs and before it replaces the old file. A file
  // the list does not name, or one that differs, is a failed download (ciException).
  bool FileRequestGetekend(const std::string& url, const std::string& FileName, const std::string& lijstNaam,
                           const TValidateFunction& ValidateFunction = nullptr,
                           const TCommunicationItemPtr& aCommunicationItem = nullptr);
  // Why the last transfer (or unpacking) of this connection failed: an HTTP status, a
  // transport or disk error ("No space left on device"), a refused check. Empty after a
  // transfer that worked.
  const std::string& LaatsteFout() const { return fLaatsteFout; }
  // After DownloadStroomkaartIfNeeded returned true with the archive already on disk
  // because a new one could not be had: why (empty when the archive is current or new).
  const std::string& OudeKopie() const { return fOudeKopie; }

  // GET of a short text (at most three tries until status 200); "</a>", CR and LF removed.
  // Empty on failure.
  std::string StringRequest(const std::string& url);

  bool DownloadKaartIfNeeded();
  bool DownloadGetijBestandIfNeeded();
  bool DownloadActualsInfoIfNeeded(bool Always);
  bool DownloadMessagesIfNeeded();
  bool DownloadMeteoIfNeeded(int gebied, bool aBypassAgeCheck);
  bool DownloadStroomkaartIfNeeded(int gebied);
  bool DownloadKviBestandenIfNeeded(const std::vector<TKvObjectType>& KvObjectTypes);
  // The catalogue of a kind, when the server has a newer one than fileDate (the date the
  // object read its catalogue file) or when Always.
  bool DownloadObjectInfo(TKvObjectType soort, TDateTime fileDate, bool Always);
  // The same for a catalogue object: its kind and the FileDate it recorded.
  bool DownloadObjectInfo(const TKelvaroObject& KelvaroObject, bool Always);
  // Makes the current location re-read its catalogues (whichever kind changed). UI thread
  // only; goes through SyncOmgeving().ActiveerObjectInfo.
  static void ActiveerObjectInfo(TKvObjectType soort);
  static void ActiveerObjectInfo(const TKelvaroObject& KelvaroObject);
  void DoeDownloadLogging();
  std::string NewProgVersion() const;

 private:
  bool DownloadKviFile(const std::string& name, const TCommunicationItemPtr& item);
  // Converts actuals.json into the actual-level files under the mark "actuals.conversie"
  // (left in place when the conversion fails or the process dies, so the next run does it
  // again). When the conversion fails and a backup is given, the backup is put back and
  // converted. Old files are replaced one by one; those of stations that the text no
  // longer holds are removed at the end.
  bool ConverteerActualsVeilig(const std::string& json, const std::string& backup);
  bool Overdracht(const std::string& url, const std::string& FileName, const std::string* lijstNaam,
                  const TValidateFunction& ValidateFunction, const TCommunicationItemPtr& item);
  THttpClient fHttp;
  std::string fLaatsteFout;
  std::string fOudeKopie;
};

}  // namespace kelvaro
