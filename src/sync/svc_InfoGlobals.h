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

  // Everything back to empty / 0.
  void Wis();

 private:
  std::recursive_mutex fLock;  // serialises the setters' read-modify-write
};

// The one instance of the program.
TInfoGlobals& InfoGlobals();

}  // namespace kelvaro
