// The values of the info file kelvaro_info.kvi that the downloads depend on: the server
// addresses and the server date of every data file. They are kept in the global data's
// TInfoWaarden (core/svc_GlobalData.h), which AnalyzeInfoKvi fills when it accepts an info
// file; this is the downloads' view of them, with setters for tools and tests.
// All are empty or 0 until an info file has been accepted.
#pragma once
#include <mutex>
#include <string>

#include "core/datetime.h"
#include "core/types.h"
#include "sync/svc_Ondertekening.h"

namespace kelvaro {

class TInfoGlobals {
 public:
  // [Urls] Data; a "/" is appended when missing (an empty value stays empty).
  void ZetDataUrl(const std::string& url);
  std::string DataUrl() const;
  // [Urls] Logging, ErrorLogging, Meteo.
  void ZetLoggingUrl(const std::string& url);
  std::string LoggingUrl() const;
  void ZetErrorLoggingUrl(const std::string& url);
  std::string ErrorLoggingUrl() const;
  void ZetMeteoUrl(const std::string& url);
  std::string MeteoUrl() const;
  // [KelvaroApp] WindowsVersion and Message.
  void ZetNewProgVersion(const std::string& versie);
  std::string NewProgVersion() const;
  void ZetInfoMessage(const std::string& melding);
  std::string InfoMessage() const;
  // [FileDates]: the server date of the data file of a kind (otStation .. otActuals);
  // otUnknown is never read and stays 0.
  void ZetFileDate(TKvObjectType soort, TDateTime datum);
  TDateTime FileDate(TKvObjectType soort) const;
  // [FileDates] Kelvaro.kms.
  void ZetMessagesDate(TDateTime datum);
  TDateTime MessagesDate() const;

  // The signed list of the accepted info file: the size and SHA-256 of every published
  // file. Empty until a signed info file has been accepted.
  void ZetBestandsLijst(const TBestandsLijst& lijst);
  TBestandsLijst BestandsLijst() const;
  // The listed size and hash of a published file; false when the list does not name it.
  bool LijstVermelding(const std::string& naam, TBestandsVermelding& v) const;

  // Everything back to empty / 0.
  void Wis();

 private:
  mutable std::recursive_mutex fLock;  // serialises the setters' read-modify-write
  TBestandsLijst fLijst;
};

// The one instance of the program.
TInfoGlobals& InfoGlobals();

}  // namespace kelvaro
