#include "dataserver.h"
#include "request_plan.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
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
// end when the server is stopping. Bytes already taken from the socket (the request head
// the waiter collected) are read first; what the library leaves of them stays for the next
// request of the connection.
class GuardedStream : public httplib::Stream {
 public:
  GuardedStream(int fd, const std::atomic<bool>& stopping, std::string ahead = {})
      : fd_(fd), stopping_(stopping), ahead_(std::move(ahead)) {}
  bool is_readable() const override { return pos_ < ahead_.size() || Wait(POLLIN, 5000); }
  bool is_writable() const override { return Wait(POLLOUT, 5000); }
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ < ahead_.size()) {
      const size_t n = std::min(size, ahead_.size() - pos_);
      std::memcpy(ptr, ahead_.data() + pos_, n);
      pos_ += n;
      return static_cast<ssize_t>(n);
    }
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
  // The bytes taken from the socket that the library has not read.
  std::string Rest() const { return ahead_.substr(std::min(pos_, ahead_.size())); }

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
  std::string ahead_;
  size_t pos_ = 0;
};

// The library listens with a backlog of 5: a burst of connections then overflows the
// kernel's accept queue, and the client's connect waits for its SYN to be sent again (1 s,
// 3 s, 7 s, ... 31 s). Listening again on the bound socket raises the backlog.
template <class Base>
class WideBacklog : public Base {
 public:
  using Base::Base;
  void RaiseBacklog() {
    const socket_t fd = this->svr_sock_;
    if (fd != INVALID_SOCKET) ::listen(fd, SOMAXCONN);
  }
};

bool HeadComplete(const std::string& s) { return s.find("\r\n\r\n") != std::string::npos; }

// Plain HTTP with guarded connections. A connection waits for its request head in one
// waiter thread (a poll over every waiting connection), not in a worker: only a connection
// whose complete request head has arrived gets a worker, so connections that send half a
// head, or nothing, cost a descriptor but never keep a complete request waiting. A head must
// be complete within the time limit (also between the requests of a kept-alive connection).
// One client address may keep a number of connections waiting; a further one closes that
// address's longest-waiting connection once that has had half a second to send its head, so
// a client that holds many half-open connections loses those, not its new requests. A stopping server ends every connection at once.
class GuardedServer : public WideBacklog<httplib::Server> {
 public:
  GuardedServer(const dataserver::Options& o, const std::atomic<bool>& stopping)
      : headerMs_(o.headerTimeoutMs),
        maxWaiting_(std::max(o.maxWaitingPerClient, 1)),
        stopping_(stopping),
        workers_(static_cast<size_t>(std::max(o.threads, 1))) {
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    waiter_ = std::thread([this] { WaitForHeads(); });
  }
  ~GuardedServer() override {
    // The owner sets `stopping` before it stops the server.
    Wake();
    if (waiter_.joinable()) waiter_.join();
    workers_.shutdown();
    if (wake_ >= 0) ::close(wake_);
  }

 private:
  struct Connection {
    int fd = -1;
    std::string ip;
    std::string head;  // bytes taken from the socket, not yet handed to the library
    std::chrono::steady_clock::time_point since;
    size_t requestsLeft = 0;
  };

  // Called by the library for every accepted connection: hand it to the waiter.
  bool process_and_close_socket(socket_t sock) override {
    Connection c;
    c.fd = sock;
    int port = 0;
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&a), &len) == 0) c.ip = AddressText(a, port);
    c.requestsLeft = keep_alive_max_count_;
    Hand(std::move(c));
    return true;
  }

  void Hand(Connection c) {
    c.since = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(inboxLock_);
      // The waiter closes what is in the inbox when it ends; later arrivals close here.
      if (stopping_) {
        Close(c.fd);
        return;
      }
      inbox_.push_back(std::move(c));
    }
    Wake();
  }

  void Wake() {
    const uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

  static void Close(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  // Serves the requests whose heads have arrived, then hands the connection back to the
  // waiter for its next request (or closes it).
  void Serve(Connection c) {
    while (!stopping_) {
      GuardedStream strm(c.fd, stopping_, std::move(c.head));
      bool closed = false;
      const bool ok = process_request(strm, c.requestsLeft <= 1, closed, nullptr);
      if (!ok || closed || --c.requestsLeft == 0) break;
      c.head = strm.Rest();
      if (!HeadComplete(c.head)) {
        Hand(std::move(c));
        return;
      }
    }
    Close(c.fd);
  }

  void WaitForHeads() {
    constexpr size_t kMaxHead = CPPHTTPLIB_HEADER_MAX_LENGTH + CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;
    std::vector<Connection> waiting;
    std::map<std::string, int> perClient;
    std::vector<pollfd> fds;
    std::vector<char> buf(kMaxHead);
    auto drop = [&](size_t i) {
      Close(waiting[i].fd);
      if (--perClient[waiting[i].ip] <= 0) perClient.erase(waiting[i].ip);
      waiting[i] = std::move(waiting.back());
      waiting.pop_back();
    };
    while (!stopping_) {
      fds.assign(1, pollfd{wake_, POLLIN, 0});
      for (const auto& c : waiting) fds.push_back(pollfd{c.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 100);
      if (stopping_) break;
      // Read what arrived, before new connections change the order of `waiting`.
      const auto now = std::chrono::steady_clock::now();
      std::vector<size_t> done, gone;
      for (size_t i = 0; i < waiting.size(); ++i) {
        Connection& c = waiting[i];
        if (fds[i + 1].revents) {
          const ssize_t n = ::recv(c.fd, buf.data(), kMaxHead - c.head.size(), MSG_DONTWAIT);
          if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            gone.push_back(i);
            continue;
          }
          if (n > 0) c.head.append(buf.data(), static_cast<size_t>(n));
          if (HeadComplete(c.head)) {
            done.push_back(i);
            continue;
          }
          if (c.head.size() >= kMaxHead) {  // a head too long for the library
            gone.push_back(i);
            continue;
          }
        }
        if (now - c.since >= std::chrono::milliseconds(headerMs_)) gone.push_back(i);
      }
      // From the back, so that the indexes stay valid.
      std::vector<std::pair<size_t, bool>> steps;
      for (size_t i : done) steps.push_back({i, true});
      for (size_t i : gone) steps.push_back({i, false});
      std::sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& [i, serve] : steps) {
        if (serve) {
          Connection c = std::move(waiting[i]);
          if (--perClient[c.ip] <= 0) perClient.erase(c.ip);
          waiting[i] = std::move(waiting.back());
          waiting.pop_back();
          workers_.enqueue([this, p = std::make_shared<Connection>(std::move(c))] {
            if (stopping_) Close(p->fd);
            else Serve(std::move(*p));
          });
        } else {
          drop(i);
        }
      }
      // New connections (and kept-alive ones back from a worker).
      uint64_t count;
      while (::read(wake_, &count, sizeof count) > 0) {
      }
      std::vector<Connection> inbox;
      {
        std::lock_guard<std::mutex> lock(inboxLock_);
        inbox.swap(inbox_);
      }
      for (auto& c : inbox) {
        if (perClient[c.ip] >= maxWaiting_) {
          // The address's longest-waiting connection goes, unless it is still within the
          // grace every connection has to send its head: a new request is never closed by
          // a burst of still newer connections from its own address.
          size_t oldest = waiting.size();
          for (size_t i = 0; i < waiting.size(); ++i)
            if (waiting[i].ip == c.ip && (oldest == waiting.size() || waiting[i].since < waiting[oldest].since))
              oldest = i;
          if (oldest < waiting.size() && now - waiting[oldest].since >= std::chrono::milliseconds(kGraceMs))
            drop(oldest);
        }
        ++perClient[c.ip];
        if (HeadComplete(c.head)) {  // cannot happen for a new connection; harmless otherwise
          --perClient[c.ip];
          if (perClient[c.ip] <= 0) perClient.erase(c.ip);
          workers_.enqueue([this, p = std::make_shared<Connection>(std::move(c))] { Serve(std::move(*p)); });
          continue;
        }
        waiting.push_back(std::move(c));
      }
    }
    for (auto& c : waiting) Close(c.fd);
    std::lock_guard<std::mutex> lock(inboxLock_);
    for (auto& c : inbox_) Close(c.fd);
    inbox_.clear();
  }

  static constexpr int kGraceMs = 500;
  int headerMs_, maxWaiting_;
  const std::atomic<bool>& stopping_;
  httplib::ThreadPool workers_;
  int wake_ = -1;
  std::mutex inboxLock_;
  std::vector<Connection> inbox_;
  std::thread waiter_;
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

  // The file of the served tree for a name (PublishedName); empty when the name leaves the
  // tree, passes a symbolic link or names no plain file. As the production configuration
  // serves it: nothing behind a link, no hidden or half-written file.
  fs::path Resolve(const std::string& rel) {
    if (rel.empty() || PublishedName("/" + rel) != rel) return {};
    std::error_code ec;
    fs::path p = root;
    const fs::path parts(rel);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
      p /= *it;
      const auto want = std::next(it) == parts.end() ? fs::file_type::regular : fs::file_type::directory;
      if (fs::symlink_status(p, ec).type() != want) return {};
    }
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
    res.set_header("Accept-Ranges", "bytes");

    // The bytes to send: the whole file, one range of it, or several as multipart/byteranges.
    const uint64_t size = body->size();
    const RangePlan plan = PlanRanges(req.get_header_value("Range"), size);
    if (plan.kind == RangePlan::Kind::NotSatisfiable) {
      res.status = 416;
      res.set_header("Content-Range", UnsatisfiedRangeValue(size));
      res.set_content("range not satisfiable\n", "text/plain");
      return;
    }
    auto send = body;
    if (plan.kind == RangePlan::Kind::Partial) {
      res.status = 206;
      if (plan.parts.size() == 1) {
        const ByteRange& r = plan.parts.front();
        res.set_header("Content-Range", ContentRangeValue(r, size));
        send = std::make_shared<std::string>(body->substr(r.first, r.length));
      } else {
        const std::string boundary = "kelvaro-byteranges-" + std::to_string(reinterpret_cast<uintptr_t>(body.get()));
        send = std::make_shared<std::string>();
        for (const ByteRange& r : plan.parts) {
          *send += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: " + ContentRangeValue(r, size) +
                   "\r\n\r\n";
          send->append(*body, r.first, r.length);
          *send += "\r\n";
        }
        *send += "--" + boundary + "--\r\n";
        type = "multipart/byteranges; boundary=" + boundary;
      }
    }
    const long limit = fault.drop ? 0 : fault.truncate;
    const long rate = fault.rate;
    const std::atomic<bool>* stop = &stopping;
    res.set_content_provider(send->size(), type,
        [send, limit, rate, stop](size_t offset, size_t length, httplib::DataSink& sink) {
          if (*stop) return false;
          // Never past the bytes of this answer, whatever the library asks for.
          if (offset >= send->size()) return false;
          length = std::min(length, send->size() - offset);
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
          sink.write(send->data() + offset, length);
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
  std::function<void()> raiseBacklog;
  if (IsTls()) {
    auto tls = std::make_unique<WideBacklog<httplib::SSLServer>>(opt_.tlsCert.c_str(), opt_.tlsKey.c_str());
    raiseBacklog = [p = tls.get()] { p->RaiseBacklog(); };
    impl_->server = std::move(tls);
  } else {
    auto plain = std::make_unique<GuardedServer>(opt_, impl_->stopping);
    raiseBacklog = [p = plain.get()] { p->RaiseBacklog(); };
    impl_->server = std::move(plain);
  }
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
    im->ServeFile(req, res, im->Resolve(PublishedName(req.path)), f);
  });
  // Read-only: every other method is 405, and no request body is kept.
  const httplib::Server::Handler notAllowed = [count](const httplib::Request& req, httplib::Response& res) {
    count(req.path);
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("method not allowed\n", "text/plain");
  };
  srv.Post(".*", notAllowed).Put(".*", notAllowed).Patch(".*", notAllowed).Delete(".*", notAllowed);
  srv.Options(".*", notAllowed);
  srv.set_payload_max_length(64 * 1024);
  // The handlers answer Range headers themselves (bounded by the file): the library's own
  // range handling (which trusts the ranges against a content provider) must not touch any
  // answer. The request object is the library's own non-const one, handed on as const.
  srv.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    const_cast<httplib::Request&>(req).ranges.clear();
    return httplib::Server::HandlerResponse::Unhandled;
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
  raiseBacklog();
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
