// The built program itself (offscreen) against kelvaro-dataserver: a first start fills an
// empty data directory and records that it runs; a second start without parameters ends at
// once and leaves it alone; a start with "/LOC:" replaces it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support_startup.h"

namespace kelvaro::startup {
namespace {

namespace fs = std::filesystem;

template <class F>
bool WachtOp(F voorwaarde, int maxMs) {
  const auto eind = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!voorwaarde()) {
    if (std::chrono::steady_clock::now() > eind) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Exit status when the process has ended, else -2.
int Geeindigd(TKind& k) {
  int status = 0;
  if (k.pid > 0 && ::waitpid(k.pid, &status, WNOHANG) == k.pid) {
    k.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return -2;
}

TEST(StartupProgram, FirstStartRunsASecondPlainStartEndsAStartWithALocationReplaces) {
  const std::string exe = ProgramExe();
  if (exe.empty()) GTEST_SKIP() << "the program is not built";
  std::string fout;
  const std::string pub = GepubliceerdeBoom(fout);
  ASSERT_FALSE(pub.empty()) << fout;
  TMap werk("kelvaro-startup-program");
  const std::string served = werk / "served";
  ASSERT_TRUE(MaakServeerBoom(pub, served, fout)) << fout;
  TServerProces server;
  ASSERT_TRUE(server.Start(served, werk / "server.log", fout)) << fout;
  ASSERT_TRUE(SchrijfInfo(pub, served, server.Basis()));
  const std::string data = werk / "data";
  const std::string runtime = werk / "runtime";
  fs::create_directories(data);
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  const std::vector<std::string> omgeving{"QT_QPA_PLATFORM=offscreen", "KELVARO_DATA_DIR=" + data,
                                          "KELVARO_INFO_URL=" + server.InfoUrl(), "XDG_RUNTIME_DIR=" + runtime,
                                          "TZ=Europe/Amsterdam"};
  const std::string settings = data + "/Settings.kvi";
  auto runStatus = [&](char c) { return LeesAlles(settings).find(std::string("RunStatus=") + c) != std::string::npos; };

  TKind eerste = StartKind({exe}, werk.Pad(), omgeving);
  ASSERT_TRUE(WachtOp([&] { return runStatus('1') || Geeindigd(eerste) != -2; }, 90000))
      << "the main window was not shown";
  ASSERT_EQ(eerste.pid > 0, true) << "the program ended: " << eerste.Fout();
  EXPECT_TRUE(runStatus('1'));
  for (const char* f : {"Stations.kvi", "EEMSHVN.kvnt", "Kelvaro.kms", "map.png", "kelvaro_info.Okvi"})
    EXPECT_TRUE(fs::exists(data + "/" + f)) << f;

  TKind tweede = StartKind({exe}, werk.Pad(), omgeving);
  ASSERT_TRUE(WachtOp([&] { return Geeindigd(tweede) != -2; }, 20000)) << "a plain second start must end";
  EXPECT_EQ(Geeindigd(eerste), -2) << "the running instance must stay";

  // Another session (its own runtime folder: the single-instance rule does not see the first
  // program) on the same data directory is refused; the running program stays. (The refusal is
  // also shown in a dialog, which waits for the user: the test ends it once it has spoken.)
  const std::string runtime2 = werk / "runtime2";
  fs::create_directories(runtime2);
  ::chmod(runtime2.c_str(), 0700);
  std::vector<std::string> omgeving2 = omgeving;
  omgeving2[3] = "XDG_RUNTIME_DIR=" + runtime2;
  TKind andere = StartKind({exe}, werk.Pad(), omgeving2);
  EXPECT_TRUE(WachtOp([&] { return andere.Fout().find("already runs with the data directory") != std::string::npos ||
                                   Geeindigd(andere) != -2; }, 20000))
      << andere.Fout();
  EXPECT_NE(andere.Fout().find("already runs with the data directory"), std::string::npos) << andere.Fout();
  if (andere.pid > 0) {
    ::kill(andere.pid, SIGKILL);
    andere.Wacht();
  }
  EXPECT_EQ(Geeindigd(eerste), -2) << "the running program must stay";

  TKind derde = StartKind({exe, "/LOC:HOEKVHLD"}, werk.Pad(), omgeving);
  int rc = -2;
  ASSERT_TRUE(WachtOp([&] { return (rc = Geeindigd(eerste)) != -2; }, 30000)) << "the first instance was not closed";
  EXPECT_EQ(rc, 0) << eerste.Fout();
  // The replacing instance comes up and records that it runs.
  EXPECT_TRUE(WachtOp([&] { return runStatus('1'); }, 60000));
  EXPECT_EQ(Geeindigd(derde), -2) << derde.Fout();
  if (derde.pid > 0) {
    ::kill(derde.pid, SIGKILL);  // a crash: the run status stays 1
    derde.Wacht();
  }
  EXPECT_TRUE(runStatus('1'));

  // The next start reports the crash to the server's error address.
  EXPECT_EQ(server.Opgenomen().find("error=Crash"), std::string::npos);
  TKind vierde = StartKind({exe}, werk.Pad(), omgeving);
  EXPECT_TRUE(WachtOp([&] { return server.Opgenomen().find("error=Crash") != std::string::npos; }, 30000))
      << "no crash report; the server saw:\n" << server.Opgenomen();
  EXPECT_TRUE(WachtOp([&] { return runStatus('1'); }, 60000));
  if (vierde.pid > 0) {
    ::kill(vierde.pid, SIGTERM);  // a stop signal ends the run normally
    vierde.Wacht();
  }
  EXPECT_TRUE(runStatus('0')) << "SIGTERM must end the run through the close handler";

  // A start that never completed (run status 2): reported as hung, the downloaded data
  // wiped and fetched anew, and the start goes on.
  std::string tekst = LeesAlles(settings);
  const auto p = tekst.find("RunStatus=");
  ASSERT_NE(p, std::string::npos);
  tekst[p + 10] = '2';
  SchrijfAlles(settings, tekst);
  auto archiefGets = [&] { return Gets(LeesVerzoeken(werk / "server.log"))["/data/getijdata.kvz"]; };
  const int archiefVoor = archiefGets();
  TKind vijfde = StartKind({exe}, werk.Pad(), omgeving);
  EXPECT_TRUE(WachtOp([&] { return runStatus('1') || Geeindigd(vijfde) != -2; }, 60000));
  EXPECT_TRUE(WachtOp([&] { return server.Opgenomen().find("error=Hung") != std::string::npos; }, 30000))
      << "no hang report; the server saw:\n" << server.Opgenomen();
  EXPECT_EQ(Geeindigd(vijfde), -2) << vijfde.Fout();
  EXPECT_EQ(archiefGets(), archiefVoor + 1) << "the wiped tide data is fetched again";
  EXPECT_TRUE(fs::exists(data + "/EEMSHVN.kvnt"));
  if (vijfde.pid > 0) {
    ::kill(vijfde.pid, SIGTERM);
    vijfde.Wacht();
  }
}

}  // namespace
}  // namespace kelvaro::startup
