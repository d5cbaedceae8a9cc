// A small data server for the demo data set: serves a directory tree over HTTP(S) with
// HEAD and GET, the info file and meteo pages at their request addresses, records the
// download-logging and error-report requests, and can inject faults per path for tests.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvaro::dataserver {

// What goes wrong for one path. Several can be combined ("delay=500,truncate=100").
struct Fault {
  int status = 0;          // answer every request (HEAD and GET) with this status
  int getStatus = 0;       // answer GET only with this status; HEAD stays good
  long truncate = -1;      // send only this many bytes of the body, then close
  int delayMs = 0;         // wait before answering
  bool drop = false;       // close the connection without sending the body
  bool corrupt = false;    // send garbage of the same length instead of the file
  long rate = 0;           // send the body at this many bytes per second (0: at once)
};

// Parses "status=404,delay=200,truncate=10,get-status=500,rate=25,drop,corrupt"; false on an
// unknown word.
bool ParseFault(const std::string& rule, Fault& uit);

struct Options {
  std::string root;            // directory served
  std::string host = "127.0.0.1";
  int port = 8787;             // 0 picks a free port
  std::string tlsCert, tlsKey; // both set: HTTPS
  std::string logFile;         // request log (appended); empty: none
  bool control = false;        // enable /__control/ endpoints (tests only)
  // Plain HTTP only: a connection must send a complete request head within this time (also
  // between the requests of a kept-alive connection). Connections wait for their heads in one
  // waiter thread; only a complete head gets one of the worker threads. One client address
  // may keep this many connections waiting at once; a further one closes that address's
  // longest-waiting connection (once that has waited half a second).
  int headerTimeoutMs = 10000;
  int maxWaitingPerClient = 64;
  int threads = 32;
};

class DataServer {
 public:
  explicit DataServer(Options o);
  ~DataServer();
  // Binds and starts serving on a background thread; false when binding fails.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  bool IsTls() const;

  void SetFault(const std::string& path, const Fault& f);
  void ClearFaults();
  // Every logging and error-report request seen, as "METHOD path?query".
  std::vector<std::string> Recorded() const;
  // Number of requests (any method) seen for a path.
  int RequestCount(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Options opt_;
  int port_ = 0;
};

// The request paths the server answers besides plain files.
constexpr const char* kInfoPath = "/kelvaro/3.1/kelvaro_info.php";
constexpr const char* kMeteoPath = "/kelvaro/3.1/meteo.php";
constexpr const char* kLoggingPath = "/kelvaro/3.1/logging.php";
constexpr const char* kErrorPath = "/kelvaro/3.1/errorlogging.php";

}  // namespace kelvaro::dataserver
