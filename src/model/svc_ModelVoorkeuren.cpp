/*
 * Keeps the installed preferences in one mutex-guarded shared pointer that any thread reads or
 * replaces.
 */
#include "model/svc_ModelVoorkeuren.h"

#include <mutex>

namespace kelvaro {

namespace {
std::mutex gLock;
std::shared_ptr<IModelVoorkeuren> gVoorkeuren;
}  // namespace

std::shared_ptr<IModelVoorkeuren> ModelVoorkeuren() {
  std::lock_guard<std::mutex> lock(gLock);
  // The caller gets its own reference, which outlives a later replacement.
  return gVoorkeuren;
}

void ZetModelVoorkeuren(std::shared_ptr<IModelVoorkeuren> voorkeuren) {
  std::lock_guard<std::mutex> lock(gLock);
  gVoorkeuren = std::move(voorkeuren);
}

}  // namespace kelvaro
