// kelvaro-cli: a command-line front end over the tide model. See README.md.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/datetime.h"

namespace kelvaro::cli {

// Exit codes.
constexpr int kOk = 0;
constexpr int kFout = 1;      // data error: unknown location, unreadable data, a termination message
constexpr int kGebruik = 2;   // usage error: unknown command or option, bad value or time

// Runs the program with the arguments (without the program name). Output goes to `uit`,
// errors (one line each) to `fout`.
int Voer(const std::vector<std::string>& args, std::ostream& uit, std::ostream& fout);

// ISO 8601 date-time to UTC: "2027-01-01T00:00Z", "2027-01-01T01:00+01:00", "+0100",
// "+01", seconds optional; without an offset the time is local; a date alone is local
// midnight. False for anything else.
bool LeesIsoTijd(const std::string& tekst, TDateTime& utc);

// JSON string literal with quotes; control characters, quote and backslash escaped;
// invalid UTF-8 bytes replaced by U+FFFD.
std::string JsonTekst(const std::string& s);

// RFC 5545 text value escaping (backslash, semicolon, comma, line breaks).
std::string IcalTekst(const std::string& s);
// Folds a content line at 75 octets (never inside a UTF-8 sequence) and ends it with CRLF.
std::string IcalRegel(const std::string& regel);

}  // namespace kelvaro::cli
