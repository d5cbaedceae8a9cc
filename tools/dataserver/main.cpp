// kelvaro-dataserver: serves a published demo data tree on loopback.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "dataserver.h"

// Passed to posix_spawn, so the publisher runs with the server's own environment.
extern char** environ;

namespace {

// Set only by the signal handler and read by main's loop every 200 ms; being atomic, the handler's
// write is seen by the loop.
std::atomic<bool> gStop{false};

// Only raises the flag; the server is stopped by main after its loop ends, never inside the
// handler.
void OnSignal(int) { gStop = true; }

void Usage() {
  std::cerr << "usage: kelvaro-dataserver --root DIR [--host ADDR] [--port N] [--tls-cert F --tls-key F]\n"
               "                          [--log FILE] [--port-file FILE] [--control] [--fault PATH=RULE]...\n"
               "                          [--live [--publisher PATH] [--live-interval SECONDS]]\n"
               "  RULE: comma-separated status=N, get-status=N, truncate=BYTES, delay=MS, rate=BYTES_PER_S, drop, corrupt\n";
}

// Runs the publisher with a fixed argument vector (no shell) to refresh the actual levels.
bool RunPublisher(const std::string& publisher, const std::string& root) {
  std::vector<std::string> args = {publisher, "--out", root, "--actuals-only"};
  std::vector<char*> argv;
  // posix_spawn needs a null-terminated array of char*, which points into args; args must stay
  // alive until the spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the publisher path is used exactly as given, relative to
  // the working directory when not absolute.
  if (posix_spawn(&pid, publisher.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Blocks main's loop until the publisher ends, so two re-publishes never overlap; serving goes
  // on in the server's own threads. Only a normal exit with code 0 counts as success, and death by
  // a signal is a failure.
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string OwnDirectory() {
  char buf[4096];
  // readlink does not add a terminator, so exactly n bytes are copied. When the link cannot be
  // read, the current directory stands in.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  // "/opt/k/bin/kelvaro-dataserver" gives "/opt/k/bin", and the default publisher becomes
  // "/opt/k/bin/../publish/kelvaro-publish".
  return p.substr(0, p.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvaro::dataserver;
  Options opt;
  std::vector<std::pair<std::string, Fault>> faults;
  bool live = false;
  int liveInterval = 600;
  std::string publisher = OwnDirectory() + "/../publish/kelvaro-publish";
  std::string portFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as the option's value; when none is left, usage is printed and
    // the process exits with 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) { Usage(); std::exit(2); }
      return argv[++i];
    };
    if (a == "--root") opt.root = next();
    else if (a == "--host") opt.host = next();
    else if (a == "--port") opt.port = std::atoi(next().c_str());
    else if (a == "--tls-cert") opt.tlsCert = next();
    else if (a == "--tls-key") opt.tlsKey = next();
    else if (a == "--log") opt.logFile = next();
    else if (a == "--port-file") portFile = next();
    else if (a == "--control") opt.control = true;
    else if (a == "--live") live = true;
    else if (a == "--publisher") publisher = next();
    else if (a == "--live-interval") liveInterval = std::max(1, std::atoi(next().c_str()));
    else if (a == "--fault") {
      const std::string s = next();
      // Only the first '=' splits, so the rule may contain more: "/a.zip=status=404,delay=200"
      // gives path "/a.zip" and rule "status=404,delay=200".
      const auto eq = s.find('=');
      Fault f;
      if (eq == std::string::npos || !ParseFault(s.substr(eq + 1), f)) {
        std::cerr << "kelvaro-dataserver: bad --fault " << s << "\n";
        return 2;
      }
      faults.emplace_back(s.substr(0, eq), f);
    } else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else { std::cerr << "kelvaro-dataserver: unknown option " << a << "\n"; Usage(); return 2; }
  }
  if (opt.root.empty()) { Usage(); return 2; }
  // Exactly one of the two set is refused; both or neither pass.
  if (opt.tlsCert.empty() != opt.tlsKey.empty()) {
    std::cerr << "kelvaro-dataserver: --tls-cert and --tls-key go together\n";
    return 2;
  }
  DataServer server(opt);
  // Faults are installed before Start, so even the first request sees them.
  for (const auto& [p, f] : faults) server.SetFault(p, f);
  if (!server.Start()) {
    std::cerr << "kelvaro-dataserver: cannot serve " << opt.root << " on " << opt.host << ":" << opt.port << "\n";
    return 1;
  }
  // The handlers go in only after serving has started; an earlier SIGINT or SIGTERM still ends the
  // process at once.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "listening on " << (server.IsTls() ? "https" : "http") << "://" << opt.host << ":" << server.Port()
            << "/" << std::endl;
  if (!portFile.empty()) {
    // Written under a temporary name and then renamed, so a script waiting for the port file never
    // reads a half-written number.
    std::ofstream(portFile + ".tmp") << server.Port() << "\n";
    std::rename((portFile + ".tmp").c_str(), portFile.c_str());
  }
  auto lastPublish = std::chrono::steady_clock::now();
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // lastPublish is reset before the run, so the interval counts from the start of the previous
    // run. The first re-publish comes one interval after start, not at start.
    if (live && std::chrono::steady_clock::now() - lastPublish >= std::chrono::seconds(liveInterval)) {
      lastPublish = std::chrono::steady_clock::now();
      if (!RunPublisher(publisher, opt.root)) std::cerr << "kelvaro-dataserver: re-publishing the actual levels failed\n";
    }
  }
  server.Stop();
  return 0;
}
