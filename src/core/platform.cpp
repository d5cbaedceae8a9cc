/*
 * Keeps the four platform services in file-level shared pointers that share a single mutex. The
 * setters replace an entry under the lock; the getters return its raw pointer under the same lock.
 * The registry holds the only ownership shown here, so a returned pointer stays valid only while
 * that object remains registered.
 */
#include "core/platform.h"

#include <atomic>
#include <mutex>

namespace kelvaro {

namespace {
std::mutex gMutex;
std::shared_ptr<IUiThread> gUiThread;
std::shared_ptr<IMessageDialog> gMessageDialog;
std::shared_ptr<IClock> gClock;
std::shared_ptr<IVarnoxPlatformService> gService;

// The lock makes reading the pointer consistent with a concurrent Zet, but it is released on
// return and does not keep the object alive.
template <class T>
T* Lees(const std::shared_ptr<T>& p) {
  std::lock_guard<std::mutex> lock(gMutex);
  return p.get();
}
template <class T>
void Zet(std::shared_ptr<T>& doel, std::shared_ptr<T> p) {
  std::lock_guard<std::mutex> lock(gMutex);
  doel = std::move(p);
}
}  // namespace

IUiThread* Platform::UiThread() { return Lees(gUiThread); }
IMessageDialog* Platform::MessageDialog() { return Lees(gMessageDialog); }
IClock* Platform::Clock() { return Lees(gClock); }
IVarnoxPlatformService* Platform::Service() { return Lees(gService); }
void Platform::SetUiThread(std::shared_ptr<IUiThread> p) { Zet(gUiThread, std::move(p)); }
void Platform::SetMessageDialog(std::shared_ptr<IMessageDialog> p) { Zet(gMessageDialog, std::move(p)); }
void Platform::SetClock(std::shared_ptr<IClock> p) { Zet(gClock, std::move(p)); }
void Platform::SetService(std::shared_ptr<IVarnoxPlatformService> p) { Zet(gService, std::move(p)); }

}  // namespace kelvaro
