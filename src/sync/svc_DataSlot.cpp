/*
 * Takes advisory flock locks on files in the data directory: a writer lock held while a
 * TSchrijfSlot exists, and a program lock held until the process ends. Both try a non-blocking
 * flock every 50 ms until their deadline and report a reason in the caller's string when they give
 * up.
 */
#include "sync/svc_DataSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/svc_opdrachtregel.h"

namespace kelvaro {

namespace {

int OpenSlotBestand(const std::string& naam, std::string& fout) {
  const std::string pad = DataPath() + naam;
  // O_NOFOLLOW refuses a symlink as the lock file; O_CLOEXEC keeps programs this process starts
  // from inheriting the descriptor and its lock.
  const int fd = ::open(pad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fout = "the lock file " + pad + " cannot be made: " + std::strerror(errno);
  return fd;
}

}  // namespace

std::string AndereSchrijverTekst() {
  return "another Kelvaro program or kelvaro-cli is updating the data directory " + DataDirectory();
}

TSchrijfSlot::TSchrijfSlot(std::chrono::milliseconds wacht, const std::atomic<bool>* afbreken) {
  const int fd = OpenSlotBestand("kelvaro.lock", fFout);
  if (fd < 0) return;
  const auto einde = std::chrono::steady_clock::now() + wacht;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fFd = fd;
      return;
    }
    // EINTR is retried like a busy lock; any other flock error ends the attempt at once.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      fFout = std::string("the data directory cannot be locked: ") + std::strerror(errno);
      break;
    }
    // With a zero wait exactly one attempt is made; the abort flag is read only between attempts.
    if (std::chrono::steady_clock::now() >= einde || (afbreken && afbreken->load())) {
      fFout = AndereSchrijverTekst();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::close(fd);
}

TSchrijfSlot::~TSchrijfSlot() {
  if (fFd >= 0) ::close(fFd);  // closing releases the lock
}

bool NeemProgrammaSlot(std::string& fout, std::chrono::milliseconds wacht) {
  std::string openFout;
  const int fd = OpenSlotBestand("kelvaro.program.lock", openFout);
  // A directory that cannot be written is reported by the program's write test.
  if (fd < 0) return true;
  const auto einde = std::chrono::steady_clock::now() + wacht;
  // Any flock failure is retried until the deadline; on timeout the descriptor is closed so no
  // lock is left behind.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= einde) {
      fout = "Kelvaro already runs with the data directory " + DataDirectory();
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;  // the descriptor stays open (and locked) until the process ends
}

}  // namespace kelvaro
