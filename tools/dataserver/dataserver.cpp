#include "dataserver.h"

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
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

}  // namespace

bool ParseFault(const std::string& spec, Fault& f) {
  f = Fault{};
  for (const auto& word : Split(spec, ',')) {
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
    else return false;
  }
  return true;
}

struct DataServer::Impl {
  std::unique_ptr<httplib::Server> server;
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
    res.set_content_provider(body->size(), type,
        [body, limit](size_t offset, size_t length, httplib::DataSink& sink) {
          if (limit >= 0) {
            if (offset >= static_cast<size_t>(limit)) return false;  // close mid-body
            length = std::min(length, static_cast<size_t>(limit) - offset);
            if (length == 0) return false;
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
    impl_->server = std::make_unique<httplib::Server>();
  auto& srv = *impl_->server;
  if (!srv.is_valid()) return false;
  Impl* im = impl_.get();

  auto count = [im](const std::string& path) {
    std::lock_guard<std::mutex> lock(im->mutex);
    ++im->counts[path];
  };
  auto delayed = [](const Fault& f) {
    if (f.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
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
      if (!ParseFault(req.get_param_value("spec"), f) || req.get_param_value("path").empty()) {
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
  return true;
}

void DataServer::Stop() {
  if (impl_ && impl_->server) {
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
