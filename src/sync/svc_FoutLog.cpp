#include "sync/svc_FoutLog.h"

#include <exception>

#include "core/svc_Logging.h"

namespace kelvaro {

std::string KaleFunctieNaam(std::string_view volledig) {
  const auto haakje = volledig.find('(');
  if (haakje != std::string_view::npos) volledig = volledig.substr(0, haakje);
  const auto scheiding = volledig.find_last_of(": ");
  if (scheiding != std::string_view::npos) volledig = volledig.substr(scheiding + 1);
  return std::string(volledig);
}

void LogFout(const std::string& wat, const char* functie) {
  try {
    TLogger::Instance().LogStil(wat + " in " + KaleFunctieNaam(functie ? functie : "?"));
  } catch (const std::exception&) {
    // Only building the line can throw (no memory): a line that cannot be logged never
    // ends a download step. LogStil itself does not throw.
  }
}

}  // namespace kelvaro
