/*
 * Helpers for tests that run the built kelvaro-cli as a separate process. VoerCli quotes every
 * argument with Citeer, runs the command through popen, and collects standard output, the exit
 * code and standard error, which it reads back with LeesAlles from a file. SchrijfCosinusStation
 * writes a synthetic station that such runs can read.
 */
#include "support_cli.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/datetime.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro::test {

// Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
std::string LeesAlles(const std::string& pad) {
  std::ifstream f(pad, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Citeer(const std::string& a) {
  std::string r = "'";
  for (char c : a) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

bool SchrijfCosinusStation(const std::string& map) {
  const TDateTime begin = EncodeDate(2027, 1, 1);
  std::vector<int16_t> standen;
  // 10-minute samples give 144 per day, so 7 * 144 + 1 = 1009 values cover seven days including
  // both ends; a cosine period of 72 samples is 12 hours, +100 at i = 0 and -100 at i = 36.
  for (int i = 0; i <= 7 * 144; ++i) standen.push_back(static_cast<int16_t>(std::lround(100 * std::cos(2 * M_PI * i / 72.0))));
  std::vector<TExtreemInfo> extrema;
  // The 29 extremes lie 0.25 day (6 hours) apart; even k is HW at +100 and odd k is LW at -100,
  // which matches the cosine's peaks.
  for (int k = 0; k <= 28; ++k) extrema.push_back(TExtreemInfo{begin + k * 0.25, k % 2 ? seLW : seHW, k % 2 ? -100 : 100});
  return TWaterStanden::SchrijfKvnBestand(map + "/TSTA.kvnt", begin, 10, standen) &&
         TExtrema::SchrijfKvxtBestand(map + "/TSTA.kvxt", extrema);
}

Uitvoer VoerCli(const std::string& voorArgs, const std::vector<std::string>& args, const std::string& foutPad) {
  std::string cmd = "TZ=Europe/Amsterdam " + Citeer(KELVARO_CLI) + voorArgs;
  for (const auto& a : args) cmd += " " + Citeer(a);
  // popen captures only standard output, so standard error goes to a file that is read back and
  // then removed.
  cmd += " 2>" + Citeer(foutPad);
  Uitvoer u;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return u;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) u.uit.append(buf, n);
  const int status = ::pclose(p);
  // A process that did not exit normally, for example one killed by a signal, reports -1.
  u.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  u.fout = LeesAlles(foutPad);
  std::filesystem::remove(foutPad);
  return u;
}

}  // namespace kelvaro::test
