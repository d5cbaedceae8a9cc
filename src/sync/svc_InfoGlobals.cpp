#include "sync/svc_InfoGlobals.h"

namespace kelvaro {

TInfoGlobals& InfoGlobals() {
  static TInfoGlobals globals;
  return globals;
}

#define KV_STRING_VELD(Naam, veld)                            \
  void TInfoGlobals::Zet##Naam(const std::string& waarde) {   \
    std::lock_guard<std::mutex> lock(fLock);                  \
    veld = waarde;                                            \
  }                                                           \
  std::string TInfoGlobals::Naam() const {                    \
    std::lock_guard<std::mutex> lock(fLock);                  \
    return veld;                                              \
  }

KV_STRING_VELD(LoggingUrl, fLoggingUrl)
KV_STRING_VELD(ErrorLoggingUrl, fErrorLoggingUrl)
KV_STRING_VELD(MeteoUrl, fMeteoUrl)
KV_STRING_VELD(NewProgVersion, fNewProgVersion)
KV_STRING_VELD(InfoMessage, fInfoMessage)
#undef KV_STRING_VELD

void TInfoGlobals::ZetDataUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(fLock);
  fDataUrl = url;
  if (!fDataUrl.empty() && fDataUrl.back() != '/') fDataUrl += '/';
}

std::string TInfoGlobals::DataUrl() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fDataUrl;
}

void TInfoGlobals::ZetFileDate(TKvObjectType soort, TDateTime datum) {
  int i = static_cast<int>(soort);
  if (i <= 0 || i >= static_cast<int>(fFileDates.size())) return;
  std::lock_guard<std::mutex> lock(fLock);
  fFileDates[static_cast<size_t>(i)] = datum;
}

TDateTime TInfoGlobals::FileDate(TKvObjectType soort) const {
  int i = static_cast<int>(soort);
  if (i <= 0 || i >= static_cast<int>(fFileDates.size())) return 0;
  std::lock_guard<std::mutex> lock(fLock);
  return fFileDates[static_cast<size_t>(i)];
}

void TInfoGlobals::ZetMessagesDate(TDateTime datum) {
  std::lock_guard<std::mutex> lock(fLock);
  fMessagesDate = datum;
}

TDateTime TInfoGlobals::MessagesDate() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fMessagesDate;
}

void TInfoGlobals::Wis() {
  std::lock_guard<std::mutex> lock(fLock);
  fDataUrl.clear();
  fLoggingUrl.clear();
  fErrorLoggingUrl.clear();
  fMeteoUrl.clear();
  fNewProgVersion.clear();
  fInfoMessage.clear();
  fFileDates.fill(0);
  fMessagesDate = 0;
}

}  // namespace kelvaro
