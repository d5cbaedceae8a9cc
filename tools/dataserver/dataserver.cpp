#include "dataserver.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kelvaro::dataserver {

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  return out;
}

bool ToInt(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0';
}

std::string HttpDate(time_t t) {
  char buf[64];
  struct tm tm {};
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

std::string NowStamp() {
  const auto now = std::chrono::system_clock::now();
  const time_t t = std::chrono::system_clock::to_time_t(now);
  char buf[32];
  struct tm tm {};
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A name taken from a request must stay a plain name inside the served tree.
bool SafeRelative(const std::string& rel) {
  if (rel.empty()) return false;
  for (unsigned char c : rel)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  for (const auto& part : Split(rel, '/'))
    if (part == ".." || part == ".") return false;
  return rel[0] != '/';
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Sleeps up to ms, in short steps, ending early when stopping.
void SleepUnlessStopping(long ms, const std::atomic<bool>& stopping) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(50), end - std::chrono::steady_clock::now()));
}

std::string AddressText(const sockaddr_storage& a, int& port) {
  char buf[INET6_ADDRSTRLEN] = {0};
  port = 0;
  if (a.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    inet_ntop(AF_INET, &v4->sin_addr, buf, sizeof buf);
    port = ntohs(v4->sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    inet_ntop(AF_INET6, &v6->sin6_addr, buf, sizeof buf);
    port = ntohs(v6->sin6_port);
  }
  return buf;
}

// One connection's socket as the library's stream, with time limits on every wait that also
// end when the server is stopping.
class GuardedStream : public httplib::Stream {
 public:
  GuardedStream(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  bool is_readable() const override { return Wait(POLLIN, 5000); }
  bool is_writable() const override { return Wait(POLLOUT, 5000); }
  ssize_t read(char* ptr, size_t size) override {
    if (!is_readable()) return -1;
    for (;;) {
      const ssize_t n = ::recv(fd_, ptr, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    for (;;) {
      const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = AddressText(a, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = AddressText(a, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  bool Wait(short what, int ms) const {
    for (int waited = 0; waited < ms && !stopping_; waited += 100) {
      pollfd p{fd_, what, 0};
      const int r = ::poll(&p, 1, 100);
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
    return false;
  }
  int fd_;
  const std::atomic<bool>& stopping_;
};

// Plain HTTP with guarded connections: the request header must be complete within a time
// limit, one client address can keep only a few connections waiting for their header, and
// a stopping server ends every connection at once instead of serving what is queued.
class GuardedServer : public httplib::Server {
 public:
  GuardedServer(const dataserver::Options& o, const std::atomic<bool>& stopping)
      : headerMs_(o.headerTimeoutMs), maxWaiting_(o.maxWaitingPerClient), stopping_(stopping) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    GuardedStream peer(sock, stopping_);
    std::string ip;
    int port = 0;
    peer.get_remote_ip_and_port(ip, port);
    bool ok = true;
    for (size_t left = keep_alive_max_count_; left > 0 && !stopping_; --left) {
      if (!WaitForHeader(sock, ip)) break;
      GuardedStream strm(sock, stopping_);
      bool closed = false;
      ok = process_request(strm, left == 1 || stopping_, closed, nullptr);
      if (!ok || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  // True when a complete request header ("\r\n\r\n") has arrived in time. While waiting the
  // connection counts as waiting for its client; a client already at its limit waits only
  // a short grace.
  bool WaitForHeader(int sock, const std::string& ip) {
    bool mayWait;
    {
      std::lock_guard<std::mutex> lock(waitingLock_);
      mayWait = waiting_[ip] < maxWaiting_;
      if (mayWait) ++waiting_[ip];
    }
    struct Release {
      GuardedServer* s;
      const std::string& ip;
      bool active;
      ~Release() {
        if (!active) return;
        std::lock_guard<std::mutex> lock(s->waitingLock_);
        if (--s->waiting_[ip] <= 0) s->waiting_.erase(ip);
      }
    } release{this, ip, mayWait};

    // A client at its limit still gets a short grace: its request usually follows the connect
    // at once, and refusing it outright drops normal requests that arrive a moment late.
    const int wachtMs = mayWait ? headerMs_ : std::min(headerMs_, kGraceMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wachtMs);
    std::vector<char> buf(CPPHTTPLIB_HEADER_MAX_LENGTH + CPPHTTPLIB_REQUEST_URI_MAX_LENGTH);
    ssize_t seen = -1;
    for (;;) {
      if (stopping_) return false;
      const ssize_t n = ::recv(sock, buf.data(), buf.size(), MSG_PEEK | MSG_DONTWAIT);
      if (n == 0) return false;  // closed by the client
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      if (n > 0) {
        if (std::string_view(buf.data(), static_cast<size_t>(n)).find("\r\n\r\n") != std::string_view::npos)
          return true;
        if (static_cast<size_t>(n) == buf.size()) return false;  // header too long
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (n > 0 && n == seen) {
        // Part of a header and nothing new: poll would answer at once, so sleep a little.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        pollfd p{sock, POLLIN, 0};
        ::poll(&p, 1, 100);
      }
      seen = n;
    }
  }

  static constexpr int kGraceMs = 200;
  int headerMs_, maxWaiting_;
  const std::atomic<bool>& stopping_;
  std::mutex waitingLock_;
  std::map<std::string, int> waiting_;
};

}  // namespace

bool ParseFault(const std::string& rule, Fault& f) {
  f = Fault{};
  for (const auto& word : Split(rule, ',')) {
    if (word.empty()) continue;
    const auto eq = word.find('=');
    const std::string key = word.substr(0, eq);
    const std::string val = eq == std::string::npos ? "" : word.substr(eq + 1);
    long n = 0;
    if (key == "drop" && eq == std::string::npos) f.drop = true;
    else if (key == "corrupt" && eq == std::string::npos) f.corrupt = true;
    else if (key == "status" && ToInt(val, n) && n >= 100 && n <= 599) f.status = static_cast<int>(n);
    else if (key == "get-status" && ToInt(val, n) && n >= 100 && n <= 599) f.getStatus = static_cast<int>(n);
    else if (key == "truncate" && ToInt(val, n) && n >= 0) f.truncate = n;
    else if (key == "delay" && ToInt(val, n) && n >= 0 && n <= 600000) f.delayMs = static_cast<int>(n);
    else if (key == "rate" && ToInt(val, n) && n >= 1) f.rate = n;
    else return false;
  }
  return true;
}

struct DataServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::atomic<bool> stopping{false};
  std::thread thread;
  fs::path root;
  mutable std::mutex mutex;
  std::map<std::string, Fault> faults;
  std::vector<std::string> recorded;
  std::map<std::string, int> counts;
  std::string logFile;

  Fault FaultFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = faults.find(path);
    if (it != faults.end()) return it->second;
    // "prefix*" entries match every path that starts with the prefix.
    for (const auto& [k, v] : faults)
      if (!k.empty() && k.back() == '*' && path.compare(0, k.size() - 1, k, 0, k.size() - 1) == 0) return v;
    return Fault{};
  }

  void Log(const std::string& line, bool record) {
    std::lock_guard<std::mutex> lock(mutex);
    if (record) recorded.push_back(line);
    if (!logFile.empty()) {
      std::ofstream out(logFile, std::ios::app);
      out << NowStamp() << ' ' << line << '\n';
    }
  }

  // Resolves a path inside the served tree; empty when it would leave it or is no file.
  fs::path Resolve(const std::string& rel) {
    if (!SafeRelative(rel)) return {};
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(root / rel, ec);
    if (ec) return {};
    const auto r = root.native();
    const auto s = p.native();
    if (s.size() <= r.size() || s.compare(0, r.size(), r) != 0 || s[r.size()] != '/') return {};
    if (!fs::is_regular_file(p, ec)) return {};
    return p;
  }

  void ServeFile(const httplib::Request& req, httplib::Response& res, const fs::path& file, const Fault& fault) {
    if (fault.getStatus && req.method == "GET") {
      res.status = fault.getStatus;
      res.set_content("injected failure\n", "text/plain");
      return;
    }
    auto body = std::make_shared<std::string>();
    if (file.empty() || !ReadFile(file, *body)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) res.set_header("Last-Modified", HttpDate(st.st_mtime));
    if (fault.corrupt) {
      uint32_t x = 2463534242u;
      for (auto& c : *body) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        c = static_cast<char>(x & 0xff);
      }
    }
    std::string type = "application/octet-stream";
    const auto ext = file.extension().string();
    if (ext == ".html") type = "text/html; charset=utf-8";
    else if (ext == ".png") type = "image/png";
    else if (ext == ".kvi" || ext == ".kms" || ext == ".php") type = "text/plain; charset=utf-8";
    const long limit = fault.drop ? 0 : fault.truncate;
    const long rate = fault.rate;
    const std::atomic<bool>* stop = &stopping;
    res.set_content_provider(body->size(), type,
        [body, limit, rate, stop](size_t offset, size_t length, httplib::DataSink& sink) {
          if (*stop) return false;
          if (limit >= 0) {
            if (offset >= static_cast<size_t>(limit)) return false;  // close mid-body
            length = std::min(length, static_cast<size_t>(limit) - offset);
            if (length == 0) return false;
          }
          if (rate > 0) {
            // A trickle: one second's worth, then a pause of a second.
            length = std::min(length, static_cast<size_t>(rate));
            SleepUnlessStopping(1000, *stop);
            if (*stop) return false;
          }
          sink.write(body->data() + offset, length);
          return true;
        });
  }
};

DataServer::DataServer(Options o) : impl_(std::make_unique<Impl>()), opt_(std::move(o)) {}

DataServer::~DataServer() { Stop(); }

bool DataServer::IsTls() const { return !opt_.tlsCert.empty() && !opt_.tlsKey.empty(); }

bool DataServer::Start() {
  std::error_code ec;
  impl_->root = fs::canonical(opt_.root, ec);
  if (ec || !fs::is_directory(impl_->root)) return false;
  impl_->logFile = opt_.logFile;
  if (IsTls())
    impl_->server = std::make_unique<httplib::SSLServer>(opt_.tlsCert.c_str(), opt_.tlsKey.c_str());
  else
    impl_->server = std::make_unique<GuardedServer>(opt_, impl_->stopping);
  auto& srv = *impl_->server;
  if (!srv.is_valid()) return false;
  const size_t threads = static_cast<size_t>(std::max(opt_.threads, 1));
  srv.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  Impl* im = impl_.get();
  im->stopping = false;

  auto count = [im](const std::string& path) {
    std::lock_guard<std::mutex> lock(im->mutex);
    ++im->counts[path];
  };
  auto delayed = [im](const Fault& f) {
    if (f.delayMs > 0) SleepUnlessStopping(f.delayMs, im->stopping);
  };
  auto query = [](const httplib::Request& req) {
    std::string q;
    for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
    return q;
  };

  srv.Get(kInfoPath, [im, count, delayed](const httplib::Request& req, httplib::Response& res) {
    count(req.path);
    const Fault f = im->FaultFor(req.path);
    delayed(f);
    if (f.status) { res.status = f.status; return; }
    fs::path p = im->Resolve("kelvaro/3.1/kelvaro_info.kvi");
    if (p.empty()) p = im->Resolve("kelvaro_info.kvi");
    im->ServeFile(req, res, p, f);
  });
  srv.Get(kMeteoPath, [im, count, delayed](const httplib::Request& req, httplib::Response& res) {
    count(req.path);
    const Fault f = im->FaultFor(req.path);
    delayed(f);
    if (f.status) { res.status = f.status; return; }
    const std::string area = req.get_param_value("area");
    bool ok = !area.empty();
    for (unsigned char c : area) ok = ok && (std::isalnum(c) || c == '-' || c == '_');
    fs::path p;
    if (ok) {
      p = im->Resolve("meteo/" + area + ".meteo.html");
      if (p.empty()) p = im->Resolve(area + ".meteo.html");
    }
    im->ServeFile(req, res, p, f);
  });
  for (const char* path : {kLoggingPath, kErrorPath}) {
    srv.Get(path, [im, count, query](const httplib::Request& req, httplib::Response& res) {
      count(req.path);
      const Fault f = im->FaultFor(req.path);
      im->Log(req.method + " " + req.path + "?" + query(req), true);
      if (f.status) { res.status = f.status; return; }
      res.set_content("OK", "text/plain");
    });
  }
  if (opt_.control) {
    srv.Get("/__control/fault", [this](const httplib::Request& req, httplib::Response& res) {
      Fault f;
      if (!ParseFault(req.get_param_value("rule"), f) || req.get_param_value("path").empty()) {
        res.status = 400;
        return;
      }
      SetFault(req.get_param_value("path"), f);
      res.set_content("OK", "text/plain");
    });
    srv.Get("/__control/clear", [this](const httplib::Request&, httplib::Response& res) {
      ClearFaults();
      res.set_content("OK", "text/plain");
    });
    srv.Get("/__control/recorded", [this](const httplib::Request&, httplib::Response& res) {
      std::string out;
      for (const auto& l : Recorded()) out += l + "\n";
      res.set_content(out, "text/plain");
    });
  }
  srv.Get(R"(/(.+))", [im, count, delayed](const httplib::Request& req, httplib::Response& res) {
    count(req.path);
    const Fault f = im->FaultFor(req.path);
    delayed(f);
    if (f.status) {
      res.status = f.status;
      res.set_content("injected failure\n", "text/plain");
      return;
    }
    im->ServeFile(req, res, im->Resolve(req.path.substr(1)), f);
  });
  srv.set_logger([im](const httplib::Request& req, const httplib::Response& res) {
    if (req.path != kLoggingPath && req.path != kErrorPath)
      im->Log(req.method + " " + req.path + " " + std::to_string(res.status), false);
  });

  if (opt_.port == 0) {
    port_ = srv.bind_to_any_port(opt_.host);
    if (port_ <= 0) return false;
  } else {
    if (!srv.bind_to_port(opt_.host, opt_.port)) return false;
    port_ = opt_.port;
  }
  impl_->thread = std::thread([&srv] { srv.listen_after_bind(); });
  // A stop() before the listening thread runs would be lost (the server is not running yet)
  // and leave that thread in accept() for good: return only once it listens.
  const auto grens = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!srv.is_running() && std::chrono::steady_clock::now() < grens)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void DataServer::Stop() {
  if (impl_ && impl_->server) {
    impl_->stopping = true;  // every connection and fault delay ends at its next check
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
  }
}

void DataServer::SetFault(const std::string& path, const Fault& f) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->faults[path] = f;
}

void DataServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->faults.clear();
}

std::vector<std::string> DataServer::Recorded() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->recorded;
}

int DataServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->counts.find(path);
  return it == impl_->counts.end() ? 0 : it->second;
}

}  // namespace kelvaro::dataserver
