/*
 * Runs the data server on a throwaway directory tree and checks it over real HTTP, HTTPS and raw
 * sockets. Each test builds the tree in SetUp, calls Start to bind a server on a free port with a
 * client pointed at it, and then checks served bytes, headers, injected faults, recorded logging
 * requests and behaviour under slow or half-open connections. A secret file is always written
 * beside the tree, outside it, so that traversal attempts have a real target whose contents must
 * never appear. Raw sockets from HalfHeader stand in for clients that never finish a request head.
 */
#include <httplib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#include <fstream>

#include "dataserver.h"

namespace fs = std::filesystem;
using namespace kelvaro::dataserver;

namespace {

// Creates any missing parent directories first. Binary mode writes the bytes exactly as given, so
// Content-Length checks can compare against the string's size.
void Write(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and test name make the directory unique to each process and test. The remove_all
    // clears anything left from an earlier run before files are written.
    root = fs::temp_directory_path() / ("kvds-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    Write(root / "kelvaro/3.1/kelvaro_info.kvi", "[ID]\nVersion=3.1\n");
    Write(root / "data/getijdata.kvz", std::string(4000, 'x'));
    Write(root / "meteo/Noordzee.meteo.html", "<p>wind</p>");
    // Sits beside the tree rather than in it, so any response containing "secret" proves a path
    // escaped the root.
    Write(root.parent_path() / (root.filename().string() + "-secret.txt"), "secret");
    // Fixes the modification time so the Last-Modified header has a known value to compare against
    // in HeadAndGetServeFilesWithLengthAndDate.
    struct utimbuf t {1800000000, 1800000000};
    ::utime((root / "data/getijdata.kvz").c_str(), &t);
  }
  void TearDown() override {
    // The server is destroyed before its root is deleted, so it is no longer serving files while
    // they are removed.
    server.reset();
    fs::remove_all(root);
    fs::remove(root.parent_path() / (root.filename().string() + "-secret.txt"));
  }
  // Any root or port in the passed Options is overwritten. Port 0 lets the server pick a free
  // port, which Port() then reports to the client. Tests call this before they use client.
  void Start(Options o = {}) {
    o.root = root.string();
    o.port = 0;
    server = std::make_unique<DataServer>(o);
    ASSERT_TRUE(server->Start());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  }
  fs::path root;
  std::unique_ptr<DataServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(DataServerTest, HeadAndGetServeFilesWithLengthAndDate) {
  Start();
  auto head = client->Head("/data/getijdata.kvz");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "4000");
  // The expected text is how the server renders the mtime set by utime in SetUp.
  EXPECT_EQ(head->get_header_value("Last-Modified"), "Fri, 15 Jan 2027 08:00:00 GMT");
  EXPECT_TRUE(head->body.empty());
  auto get = client->Get("/data/getijdata.kvz");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, std::string(4000, 'x'));
  auto info = client->Get(kInfoPath);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->body, "[ID]\nVersion=3.1\n");
  auto meteo = client->Get(std::string(kMeteoPath) + "?area=Noordzee");
  ASSERT_TRUE(meteo);
  EXPECT_EQ(meteo->body, "<p>wind</p>");
}

TEST_F(DataServerTest, NothingOutsideTheTreeIsServed) {
  Start();
  // Covers a missing file, parent-directory escapes both directly and from inside data, a
  // directory path, and a meteo area that climbs out of the tree. The test expects all of them to
  // get 404.
  for (const std::string& p : std::vector<std::string>{"/missing.kvi", "/../" + root.filename().string() + "-secret.txt",
                              "/data/../../" + root.filename().string() + "-secret.txt", "/data",
                              std::string(kMeteoPath) + "?area=../../etc/passwd"}) {
    auto r = client->Get(p);
    ASSERT_TRUE(r) << p;
    EXPECT_EQ(r->status, 404) << p;
  }
}

TEST_F(DataServerTest, InjectedFaults) {
  Start();
  Fault f;
  ASSERT_TRUE(ParseFault("status=404", f));
  // "status=404" affects HEAD as well as GET.
  server->SetFault("/data/getijdata.kvz", f);
  EXPECT_EQ(client->Head("/data/getijdata.kvz")->status, 404);

  ASSERT_TRUE(ParseFault("get-status=500", f));
  // Setting a fault on the same path again replaces the first one, because HEAD is expected to
  // return 200 here. "get-status" then changes only GET.
  server->SetFault("/data/getijdata.kvz", f);
  EXPECT_EQ(client->Head("/data/getijdata.kvz")->status, 200);
  EXPECT_EQ(client->Get("/data/getijdata.kvz")->status, 500);

  // Cleared before the wildcard pattern is used, so the exact-path fault cannot take precedence.
  server->ClearFaults();
  ASSERT_TRUE(ParseFault("truncate=100", f));
  server->SetFault("/data/*", f);
  auto r = client->Get("/data/getijdata.kvz");
  // A truncated or dropped transfer may make the client report an error, so a missing response is
  // accepted as well as a short one.
  EXPECT_TRUE(!r || r->body.size() < 4000u);
  ASSERT_TRUE(ParseFault("drop", f));
  server->SetFault("/data/*", f);
  r = client->Get("/data/getijdata.kvz");
  EXPECT_TRUE(!r || r->body.empty());

  ASSERT_TRUE(ParseFault("corrupt", f));
  server->SetFault("/data/*", f);
  r = client->Get("/data/getijdata.kvz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.size(), 4000u);
  // Corruption keeps the length but changes the bytes.
  EXPECT_NE(r->body, std::string(4000, 'x'));

  server->ClearFaults();
  EXPECT_EQ(client->Get("/data/getijdata.kvz")->body.size(), 4000u);
  EXPECT_FALSE(ParseFault("status=abc", f));
  EXPECT_FALSE(ParseFault("explode", f));
}

TEST_F(DataServerTest, LoggingAndErrorRequestsAreRecorded) {
  Start();
  ASSERT_TRUE(client->Get(std::string(kLoggingPath) + "?os=Linux&language=NL"));
  ASSERT_TRUE(client->Get(std::string(kErrorPath) + "?error=Crash&errorcontext=x"));
  // Only the logging and error requests are expected here, in the order they were sent.
  const auto rec = server->Recorded();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_NE(rec[0].find("language=NL"), std::string::npos);
  EXPECT_NE(rec[1].find("error=Crash"), std::string::npos);
}

TEST_F(DataServerTest, ServesOverTls) {
  const fs::path cert = root.parent_path() / (root.filename().string() + "-cert.pem");
  const fs::path key = root.parent_path() / (root.filename().string() + "-key.pem");
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " +
                          key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  // Needs the openssl command on the PATH. It creates a self-signed certificate, which is why
  // verification is turned off below.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Options o;
  o.tlsCert = cert.string();
  o.tlsKey = key.string();
  Start(o);
  httplib::SSLClient tls("127.0.0.1", server->Port());
  tls.enable_server_certificate_verification(false);
  auto r = tls.Get("/data/getijdata.kvz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.size(), 4000u);
  fs::remove(cert);
  fs::remove(key);
}

}  // namespace

namespace {

// A raw connection that sends part of a request header and then nothing.
int HalfHeader(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  const char* deel = "GET /data/getijdata.kvz HTTP/1.1\r\nHost: x\r\n";
  (void)!::send(fd, deel, std::strlen(deel), MSG_NOSIGNAL);
  return fd;
}

}  // namespace

// Connections that hold half-sent headers neither keep normal requests waiting nor keep a
// stopping server alive, and are closed after the header time limit.
TEST_F(DataServerTest, HalfSentHeadersDoNotStopNormalRequests) {
  Options o;
  o.headerTimeoutMs = 1500;
  o.control = true;
  Start(o);
  Fault trickle;
  // Fault text is parsed as in InjectedFaults. It makes GETs of this file slow, standing in for a
  // transfer that is still in progress.
  ASSERT_TRUE(ParseFault("rate=25", trickle));
  server->SetFault("/data/getijdata.kvz", trickle);
  std::vector<int> fds;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    const int fd = HalfHeader(server->Port());
    if (fd >= 0) fds.push_back(fd);
  }
  std::printf("100 half-sent headers opened in %.2f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  // Allows a few connects to fail while still needing nearly all 100 to be held open.
  EXPECT_GT(fds.size(), 90u);
  // A trickling transfer in progress as well.
  std::thread traag([&] { httplib::Client("127.0.0.1", server->Port()).Get("/data/getijdata.kvz"); });
  // Gives the trickling transfer time to start before the normal request is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  client->set_read_timeout(5, 0);
  auto begin = std::chrono::steady_clock::now();
  auto res = client->Get("/meteo/Noordzee.meteo.html");
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(res) << httplib::to_string(res.error()) << " after " << sec << " s";
  EXPECT_EQ(res->status, 200);
  // The normal request must finish quickly even though the half-sent headers and the trickle are
  // still open.
  EXPECT_LT(sec, 2.0);
  std::printf("a normal request beside %zu half-sent headers: %.3f s\n", fds.size(), sec);

  // The waiting ones are closed after the header limit (the server closes: read gives 0).
  char c;
  // Bounds the wait so that a server which never closes makes recv fail rather than hang. A return
  // of 0 means an orderly close by the peer, within the 1500 ms header limit.
  timeval tv{5, 0};
  ::setsockopt(fds.front(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  EXPECT_EQ(::recv(fds.front(), &c, 1, 0), 0);

  begin = std::chrono::steady_clock::now();
  server->Stop();
  const double stop = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("stop with half-sent headers and a trickle open: %.3f s\n", stop);
  // Stop must not wait for the held or trickling connections. The traag thread is joined only
  // afterwards, once its transfer has been cut.
  EXPECT_LT(stop, 1.0);
  traag.join();
  for (int fd : fds) ::close(fd);
}

namespace {

// A file whose every byte tells its position, and a neighbour whose bytes must never appear
// in an answer about it.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The 23-letter cycle contains no '#', so any '#' in a response must come from the 100000-byte
  // Stations.kvi next to it.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 23);
  return s;
}

}  // namespace

// Every Range form over one kept-alive connection: the answer holds exactly the asked bytes
// of the file (computed here from the file), never more than the file, and says so in its
// headers; what cannot be answered is 416.
TEST_F(DataServerTest, RangesStayInsideTheFile) {
  // 973 is not a multiple of 23, and the 973-byte size keeps every range edge case small. For
  // example, "bytes=-100" means the last 100 bytes, 873 through 972.
  const std::string file = Pattern(973);
  Write(root / "data/Settings.kvi", file);
  Write(root / "data/Stations.kvi", std::string(100000, '#'));
  Start();
  // One connection serves every case, so a wrong Content-Length in any answer would also corrupt
  // the responses that follow it.
  client->set_keep_alive(true);
  std::string many = "bytes=";
  // Seventeen one-byte ranges, 0-0 through 16-16. Like the overlapping pair below, the test
  // expects these to be answered with the whole file as a 200.
  for (int i = 0; i < 17; ++i) many += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
  struct Case {
    std::string range;
    int status;
    long first, last;  // the one part of a 206 answer
    std::string contentRange;
  } cases[] = {
      {"bytes=0-99999", 206, 0, 972, "bytes 0-972/973"},
      {"bytes=0-99", 206, 0, 99, "bytes 0-99/973"},
      {"bytes=972-972", 206, 972, 972, "bytes 972-972/973"},
      {"bytes=900-", 206, 900, 972, "bytes 900-972/973"},
      {"bytes=-100", 206, 873, 972, "bytes 873-972/973"},
      {"bytes=-5000", 206, 0, 972, "bytes 0-972/973"},
      {"bytes=0-1, 5000-6000", 206, 0, 1, "bytes 0-1/973"},
      {"bytes=973-", 416, 0, 0, "bytes */973"},
      {"bytes=5000-6000", 416, 0, 0, "bytes */973"},
      {"bytes=-0", 416, 0, 0, "bytes */973"},
      {"bytes=5-2", 416, 0, 0, ""},
      {"bytes=abc", 416, 0, 0, ""},
      {"bytes=-", 416, 0, 0, "bytes */973"},
      {"bytes=99999999999999999999-", 416, 0, 0, ""},
      {"items=0-5", 416, 0, 0, ""},
      {many, 200, 0, 972, ""},
      {"bytes=0-972,0-972", 200, 0, 972, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto r = client->Get("/data/Settings.kvi", {{"Range", c.range}});
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status);
    // The declared length must match the bytes actually received, for 416 answers too.
    EXPECT_EQ(r->get_header_value("Content-Length"), std::to_string(r->body.size()));
    EXPECT_EQ(r->body.find('#'), std::string::npos);
    if (!c.contentRange.empty()) {
      EXPECT_EQ(r->get_header_value("Content-Range"), c.contentRange);
    }
    if (c.status != 416) {
      EXPECT_EQ(r->body, file.substr(c.first, c.last - c.first + 1));
    }
    // HEAD with the same Range must give the same status and, for a single part, that part's
    // length without a body.
    auto h = client->Head("/data/Settings.kvi", {{"Range", c.range}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->status, c.status);
    if (c.status != 416) {
      EXPECT_EQ(h->get_header_value("Content-Length"), std::to_string(c.last - c.first + 1));
    }
  }

  // Several ranges: one part each, in the order asked.
  auto r = client->Get("/data/Settings.kvi", {{"Range", "bytes=0-1,-3,10-12"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 206);
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("multipart/byteranges; boundary=", 0), 0u);
  // bytes=-3 on 973 bytes is 970-972. The a < b < c check requires the parts to come in the order
  // asked, not sorted by offset.
  const auto a = r->body.find("Content-Range: bytes 0-1/973\r\n\r\n" + file.substr(0, 2) + "\r\n");
  const auto b = r->body.find("Content-Range: bytes 970-972/973\r\n\r\n" + file.substr(970, 3) + "\r\n");
  const auto c = r->body.find("Content-Range: bytes 10-12/973\r\n\r\n" + file.substr(10, 3) + "\r\n");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos && a < b && b < c)
      << r->body;
  EXPECT_EQ(r->body.find('#'), std::string::npos);

  // Answers that are no file ignore a Range header, and the server goes on.
  for (const std::string& p : {std::string(kLoggingPath) + "?x=1", std::string("/data/missing.kvi")}) {
    // The Range mixes a valid part with one past the end. Neither a logging request nor a missing
    // file may answer with 206.
    auto g = client->Get(p, {{"Range", "bytes=10-20,5000-6000"}});
    ASSERT_TRUE(g) << p;
    EXPECT_NE(g->status, 206) << p;
  }
  // A plain GET afterwards on the same connection must still return the whole file.
  EXPECT_EQ(client->Get("/data/Settings.kvi")->body, file);
}

// Only what the publisher writes, as the production configuration serves it.
TEST_F(DataServerTest, OnlyPublishedFilesAreServed) {
  Write(root / "data/Stations.kvi", "[ID]\n");
  Write(root / "data/.hidden", "hidden");
  Write(root / ".verborgen", "hidden");
  Write(root / "data/Stations.kvi.tmp4242", "half");
  Write(root / "data/Stations.kvi.tmp", "half");
  Write(root / "data/Bruggen.kvi.new", "half");
  const fs::path secret = root.parent_path() / (root.filename().string() + "-secret.txt");
  std::error_code ec;
  // The error_code keeps a failed symlink from throwing. link.kvi points outside the tree, while
  // meteo/data points back into it; both must still give 404.
  fs::create_symlink(secret, root / "data/link.kvi", ec);
  fs::create_symlink("../data", root / "meteo/data", ec);
  Start();
  struct Case {
    std::string path;
    int status;
  } cases[] = {
      {"/data/Stations.kvi", 200},
      {"/data/.hidden", 404},
      {"/.verborgen", 404},
      {"/data/Stations.kvi.tmp4242", 404},
      {"/data/Stations.kvi.tmp", 404},
      {"/data/Bruggen.kvi.new", 404},
      {"/data/link.kvi", 404},
      {"/meteo/data/Stations.kvi", 404},
      {"/data/", 404},
      {"/data//Stations.kvi", 404},
      {"/data/%2e%2e/%2e%2e/" + secret.filename().string(), 404},
      {"/data/%2Ehidden", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = client->Get(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    // Each marker word belongs only to a file that must be refused, so finding it in any body
    // means a leak.
    EXPECT_EQ(r->body.find("hidden"), std::string::npos);
    EXPECT_EQ(r->body.find("half"), std::string::npos);
    EXPECT_EQ(r->body.find("secret"), std::string::npos);
  }
  // Only reading methods are allowed; writes and deletes get 405.
  auto post = client->Post("/data/Stations.kvi", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  auto del = client->Delete("/data/Stations.kvi");
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 405);
}

// One client address holding 200 connections that never finish their request head (each
// one the server closes is opened again at once): the same address's complete requests are
// all answered at once, in parallel and in a row.
TEST_F(DataServerTest, HalfOpenConnectionsDoNotStarveTheirOwnAddress) {
  Write(root / "data/Stations.kvi", "[ID]\n");
  Options o;
  o.headerTimeoutMs = 3000;
  Start(o);
  // The 200 are opened in one burst while the normal requests start.
  std::vector<pollfd> held;
  std::atomic<bool> klaar{false};
  std::atomic<int> heropend{0};
  // Opens 200 half-headers, then polls them every 20 ms. A readable socket whose recv gives 0 or
  // an error has been closed by the server, so it is replaced at once and counted. held is read by
  // the main thread only after this thread is joined.
  std::thread houder([&] {
    for (int i = 0; i < 200; ++i) held.push_back(pollfd{HalfHeader(server->Port()), POLLIN, 0});
    while (!klaar) {
      if (::poll(held.data(), held.size(), 20) <= 0) continue;
      for (auto& p : held) {
        char c;
        if (p.revents && ::recv(p.fd, &c, 1, MSG_DONTWAIT) <= 0) {
          ::close(p.fd);
          p.fd = HalfHeader(server->Port());
          ++heropend;
        }
        // Cleared by hand so a socket handled in this pass is not mistaken for a new event in the
        // next one.
        p.revents = 0;
      }
    }
  });
  std::atomic<int> good{0}, failed{0};
  std::atomic<long> slowestMs{0};
  std::vector<std::thread> clients;
  // Four threads of 25 requests each give the 100 good answers expected below. Each request uses a
  // fresh client, and so a fresh connection from the same address.
  for (int t = 0; t < 4; ++t) {
    clients.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        httplib::Client c("127.0.0.1", server->Port());
        c.set_connection_timeout(5, 0);
        c.set_read_timeout(5, 0);
        const auto begin = std::chrono::steady_clock::now();
        auto r = c.Get("/data/Stations.kvi");
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        if (r && r->status == 200 && r->body == "[ID]\n") ++good;
        else ++failed;
        // Lock-free maximum: on failure compare_exchange_weak reloads prev, and the loop stops
        // once ms is no longer larger.
        long prev = slowestMs.load();
        while (ms > prev && !slowestMs.compare_exchange_weak(prev, ms)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      }
    });
  }
  for (auto& t : clients) t.join();
  klaar = true;
  houder.join();
  // A negative fd would mean a reopen failed to connect. poll ignores such entries, so without
  // this check a lost connection would go unnoticed.
  EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const pollfd& p) { return p.fd < 0; }), 0);
  std::printf("100 requests beside 200 half-open connections of the same address (%d opened again): "
              "%d good, slowest %ld ms\n", heropend.load(), good.load(), slowestMs.load());
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(good.load(), 100);
  // A request that had to wait for a worker, or whose connect was dropped from a full accept
  // queue (the client sends its SYN again after 1 s), takes a second or more.
  EXPECT_LT(slowestMs.load(), 1000);
  for (const auto& p : held) ::close(p.fd);
}
