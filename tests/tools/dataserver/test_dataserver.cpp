#include <httplib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

void Write(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kvds-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    Write(root / "kelvaro/3.1/kelvaro_info.kvi", "[ID]\nVersion=3.1\n");
    Write(root / "data/getijdata.kvz", std::string(4000, 'x'));
    Write(root / "meteo/Noordzee.meteo.html", "<p>wind</p>");
    Write(root.parent_path() / (root.filename().string() + "-secret.txt"), "secret");
    struct utimbuf t {1800000000, 1800000000};
    ::utime((root / "data/getijdata.kvz").c_str(), &t);
  }
  void TearDown() override {
    server.reset();
    fs::remove_all(root);
    fs::remove(root.parent_path() / (root.filename().string() + "-secret.txt"));
  }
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
  server->SetFault("/data/getijdata.kvz", f);
  EXPECT_EQ(client->Head("/data/getijdata.kvz")->status, 404);

  ASSERT_TRUE(ParseFault("get-status=500", f));
  server->SetFault("/data/getijdata.kvz", f);
  EXPECT_EQ(client->Head("/data/getijdata.kvz")->status, 200);
  EXPECT_EQ(client->Get("/data/getijdata.kvz")->status, 500);

  server->ClearFaults();
  ASSERT_TRUE(ParseFault("truncate=100", f));
  server->SetFault("/data/*", f);
  auto r = client->Get("/data/getijdata.kvz");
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
  EXPECT_GT(fds.size(), 90u);
  // A trickling transfer in progress as well.
  std::thread traag([&] { httplib::Client("127.0.0.1", server->Port()).Get("/data/getijdata.kvz"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  client->set_read_timeout(5, 0);
  auto begin = std::chrono::steady_clock::now();
  auto res = client->Get("/meteo/Noordzee.meteo.html");
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(res) << httplib::to_string(res.error()) << " after " << sec << " s";
  EXPECT_EQ(res->status, 200);
  EXPECT_LT(sec, 2.0);
  std::printf("a normal request beside %zu half-sent headers: %.3f s\n", fds.size(), sec);

  // The waiting ones are closed after the header limit (the server closes: read gives 0).
  char c;
  timeval tv{5, 0};
  ::setsockopt(fds.front(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  EXPECT_EQ(::recv(fds.front(), &c, 1, 0), 0);

  begin = std::chrono::steady_clock::now();
  server->Stop();
  const double stop = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("stop with half-sent headers and a trickle open: %.3f s\n", stop);
  EXPECT_LT(stop, 1.0);
  traag.join();
  for (int fd : fds) ::close(fd);
}
