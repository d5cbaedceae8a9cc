#include "support_cli.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvaro::test {

std::string LeesAlles(const std::string& pad) {
  std::ifstream f(pad, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Citeer(const std::string& a) {
  std::string r = "'";
  for (char c : a) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

Uitvoer VoerCli(const std::string& voorArgs, const std::vector<std::string>& args, const std::string& foutPad) {
  std::string cmd = "TZ=Europe/Amsterdam " + Citeer(KELVARO_CLI) + voorArgs;
  for (const auto& a : args) cmd += " " + Citeer(a);
  cmd += " 2>" + Citeer(foutPad);
  Uitvoer u;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return u;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) u.uit.append(buf, n);
  const int status = ::pclose(p);
  u.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  u.fout = LeesAlles(foutPad);
  std::filesystem::remove(foutPad);
  return u;
}

}  // namespace kelvaro::test
