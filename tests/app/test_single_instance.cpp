// The single-instance rule, with real processes: this test program re-runs itself as the
// "running" or the "second" instance when KELVARO_SI_ROLE is set.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/single_instance.h"

namespace fs = std::filesystem;
using kelvaro::TEnkeleInstantie;

namespace {

const char* Naam(TEnkeleInstantie::Uitkomst u) {
  switch (u) {
    case TEnkeleInstantie::Uitkomst::Eerste: return "Eerste";
    case TEnkeleInstantie::Uitkomst::AndereDraait: return "AndereDraait";
    case TEnkeleInstantie::Uitkomst::Overgenomen: return "Overgenomen";
    default: return "Mislukt";
  }
}

// Child mode, before GoogleTest starts.
int RunChild(const std::string& role, const std::string& map) {
  // QCoreApplication takes argc by reference and keeps argv, so both live in this frame for as
  // long as app does.
  int argc = 1;
  char arg0[] = "child";
  char* argv[] = {arg0, nullptr};
  QCoreApplication app(argc, argv);
  TEnkeleInstantie inst(QString::fromStdString(map));
  const auto u = inst.Start(role == "replace", 10000);
  // The parent reads this outcome line by line through a pipe, where stdout is fully buffered, so
  // it is flushed at once.
  std::printf("%s\n", Naam(u));
  std::fflush(stdout);
  // Only a "first" child that won keeps running; every other child returns right after printing,
  // which lets the parent's Wacht return.
  if (role == "first" && u == TEnkeleInstantie::Uitkomst::Eerste) {
    // The "closing" line is what the takeover test reads; quitting is posted to the event loop
    // instead of happening inside the callback.
    inst.OnSluitVerzoek = [] {
      std::printf("closing\n");
      std::fflush(stdout);
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    };
    // After 20000 ms the child quits anyway, so a child left behind by a failed test still ends.
    QTimer::singleShot(20000, [] { QCoreApplication::quit(); });
    app.exec();
  }
  return 0;
}

// This runs during static initialisation, before GoogleTest starts: with both variables set, the
// process is a child and exits with RunChild's result without running any test.
const int gChild = [] {
  const char* role = std::getenv("KELVARO_SI_ROLE");
  const char* map = std::getenv("KELVARO_SI_MAP");
  if (role && map) std::exit(RunChild(role, map));
  return 0;
}();

struct Kind {
  pid_t pid = -1;
  FILE* uit = nullptr;
  std::string Regel() {
    char buf[128] = {};
    // Returns "" on end-of-file or a read error, for example when the child ended without
    // printing; a line longer than 127 characters comes back in pieces.
    if (!uit || !std::fgets(buf, sizeof buf, uit)) return "";
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // Blocks until the child is reaped, then resets, so a second call does nothing; returns the raw
  // wait status.
  int Wacht() {
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (uit) std::fclose(uit);
    uit = nullptr;
    pid = -1;
    return status;
  }
};

Kind Start(const std::string& role, const fs::path& map) {
  int fds[2];
  // If the pipe fails, a default Kind comes back: Regel then gives "" and Wacht does nothing.
  if (::pipe(fds) != 0) return {};
  Kind k;
  k.pid = ::fork();
  // In the child, stdout becomes the pipe and the program re-executes itself, so gChild sees the
  // role and map; exit code 127 means exec failed.
  if (k.pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::setenv("KELVARO_SI_ROLE", role.c_str(), 1);
    ::setenv("KELVARO_SI_MAP", map.c_str(), 1);
    ::execl("/proc/self/exe", "child", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent closed its write end above, so end-of-file arrives once the child exits.
  k.uit = ::fdopen(fds[0], "r");
  return k;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is unique per parent process and test, so no two tests share lock state.
    map = fs::temp_directory_path() / ("kelvaro-si-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(map);
  }
  void TearDown() override { fs::remove_all(map); }
  fs::path map;
};

TEST_F(SingleInstance, SecondStartWithoutLocationEndsAndLeavesTheFirstAlone) {
  Kind eerste = Start("first", map);
  ASSERT_EQ(eerste.Regel(), "Eerste");
  Kind tweede = Start("plain", map);
  EXPECT_EQ(tweede.Regel(), "AndereDraait");
  tweede.Wacht();
  // Signal 0 only checks that the process still exists.
  EXPECT_EQ(::kill(eerste.pid, 0), 0) << "the running instance must be untouched";
  ::kill(eerste.pid, SIGTERM);
  eerste.Wacht();
}

TEST_F(SingleInstance, SecondStartWithLocationClosesTheFirstAndTakesOver) {
  Kind eerste = Start("first", map);
  ASSERT_EQ(eerste.Regel(), "Eerste");
  Kind tweede = Start("replace", map);
  EXPECT_EQ(eerste.Regel(), "closing");
  eerste.Wacht();
  EXPECT_EQ(tweede.Regel(), "Overgenomen");
  tweede.Wacht();
}

TEST_F(SingleInstance, LockOfAKilledInstanceDoesNotBlock) {
  Kind eerste = Start("first", map);
  ASSERT_EQ(eerste.Regel(), "Eerste");
  ::kill(eerste.pid, SIGKILL);
  eerste.Wacht();
  // SIGKILL left the lock file on disk; the second start must still win.
  ASSERT_TRUE(fs::exists(map / "instance.lock"));
  Kind tweede = Start("plain", map);
  EXPECT_EQ(tweede.Regel(), "Eerste");
  tweede.Wacht();
}

TEST_F(SingleInstance, FolderOpenToOthersIsRefused) {
  fs::create_directories(map);
  // perms::all gives mode 0777, which the start refuses.
  fs::permissions(map, fs::perms::all);
  Kind k = Start("plain", map);
  EXPECT_EQ(k.Regel(), "Mislukt");
  k.Wacht();
}

}  // namespace
