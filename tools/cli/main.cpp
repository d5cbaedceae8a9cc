// kelvaro-cli: tide tables, levels and location data from a Kelvaro data directory.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int r = kelvaro::cli::Voer(args, std::cout, std::cerr);
  std::cout.flush();
  return r;
}
