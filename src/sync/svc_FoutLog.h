// One guard for the download steps: an exception thrown by a step is written to the log with
// the name of the function that ran it, and the step gives its failure value instead.
#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace kelvaro {

// "DownloadKaartIfNeeded" from "bool kelvaro::TServerConnectie::DownloadKaartIfNeeded()".
std::string KaleFunctieNaam(std::string_view volledig);

// Writes "<wat> in <functie>" to the log; never throws.
void LogFout(const std::string& wat, const char* functie);

// Runs stap(); when it throws a std::exception, logs it with the calling function's name,
// runs naFout(e) (when given) and returns bijFout. The name comes from the compiler at the
// call site (__builtin_FUNCTION: GCC and clang both have it, also where the standard
// library's source_location is missing).
template <typename Stap, typename Resultaat, typename NaFout>
Resultaat MetFoutLog(Stap&& stap, Resultaat bijFout, NaFout&& naFout,
                     const char* functie = __builtin_FUNCTION()) {
  try {
    return stap();
  } catch (const std::exception& e) {
    LogFout(e.what(), functie);
    naFout(e);
    return bijFout;
  }
}
template <typename Stap, typename Resultaat>
Resultaat MetFoutLog(Stap&& stap, Resultaat bijFout,
                     const char* functie = __builtin_FUNCTION()) {
  return MetFoutLog(std::forward<Stap>(stap), bijFout, [](const std::exception&) {}, functie);
}

}  // namespace kelvaro
