// Running the built kelvaro-cli from a test.
#pragma once
#include <string>
#include <vector>

namespace kelvaro::test {

struct Uitvoer {
  int rc = -1;
  std::string uit, fout;
};

std::string LeesAlles(const std::string& pad);
// One shell argument in single quotes.
std::string Citeer(const std::string& a);
// Runs `TZ=Europe/Amsterdam kelvaro-cli <voorArgs> <args>` (local times in the tests are
// Dutch ones, whatever the environment says), with standard error through the file foutPad
// (removed afterwards).
// Writes <map>/TSTA.kvnt and TSTA.kvxt: a regular 12-hour tide of 7 days from 1 January 2027
// 00:00 UTC, HW +100 cm at 00:00 and 12:00, LW -100 cm at 06:00 and 18:00 (10-minute
// samples of the cosine). False when a file cannot be written.
bool SchrijfCosinusStation(const std::string& map);
Uitvoer VoerCli(const std::string& voorArgs, const std::vector<std::string>& args, const std::string& foutPad);

}  // namespace kelvaro::test
