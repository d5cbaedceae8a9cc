/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the UI thread through a pipe: the handler writes
 * one byte, a QSocketNotifier on the read end wakes the event loop, which drains the pipe and runs
 * the stop callback.
 */
#include "app/stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kelvaro {

namespace {

int gPijp[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe.
void OpSignaal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gPijp[1], &c, 1);
}

}  // namespace

TStopSignalen::TStopSignalen(std::function<void()> bijStop, QObject* parent)
    : QObject(parent), fBijStop(std::move(bijStop)) {
  // The pipe is shared and made once; if making it fails, no handlers are installed and the
  // signals keep their default action.
  if (gPijp[0] < 0 && ::pipe2(gPijp, O_CLOEXEC | O_NONBLOCK) != 0) return;
  fMelder = new QSocketNotifier(gPijp[0], QSocketNotifier::Read, this);
  connect(fMelder, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    while (::read(gPijp[0], buf, sizeof buf) > 0) {
    }
    if (fBijStop) fBijStop();
  });
  struct sigaction sa {};
  sa.sa_handler = OpSignaal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

TStopSignalen::~TStopSignalen() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
}

}  // namespace kelvaro
