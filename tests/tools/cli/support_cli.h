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
Uitvoer VoerCli(const std::string& voorArgs, const std::vector<std::string>& args, const std::string& foutPad);

}  // namespace kelvaro::test
