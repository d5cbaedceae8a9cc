/*
 * Keeps the record of one update run. Each download gets a shared item whose fields are read and
 * written under that item's own lock, and the program-wide monitor keeps the run's items under its
 * own lock. Start clears the list, so a run must be opened before its items are added. Stop runs
 * its procedure outside the lock and then returns the monitor to idle. The queries derive errors
 * and the last success from the item statuses, relying on the order of the status enum.
 */
#include "sync/obj_CommunicationMonitor.h"

#include <algorithm>

#include "sync/svc_SyncOmgeving.h"

namespace kelvaro {

TCommunicationItem::TCommunicationItem(const TCommunicationItem& ander) {
  // Only the source is locked: the new item is not yet visible to any other thread.
  std::lock_guard<std::mutex> lock(ander.FLock);
  FMessageText = ander.FMessageText;
  FName = ander.FName;
  FStatus = ander.FStatus;
  FStartedAt = ander.FStartedAt;
}

// Each use of the macro generates a getter and a setter that hold FLock, so a reader never sees a
// half-written string.
#define KV_ITEM_VELD(Type, Naam, veld)                      \
  Type TCommunicationItem::Naam() const {                   \
    std::lock_guard<std::mutex> lock(FLock);                \
    return veld;                                            \
  }                                                         \
  void TCommunicationItem::Set##Naam(const Type& waarde) {  \
    std::lock_guard<std::mutex> lock(FLock);                \
    veld = waarde;                                          \
  }
KV_ITEM_VELD(std::string, MessageText, FMessageText)
KV_ITEM_VELD(std::string, Name, FName)
KV_ITEM_VELD(TCommunicationItemStatus, Status, FStatus)
KV_ITEM_VELD(TDateTime, StartedAt, FStartedAt)
#undef KV_ITEM_VELD

TCommunicationMonitor& CommunicationMonitor() {
  static TCommunicationMonitor monitor;
  return monitor;
}

void TCommunicationMonitor::Start(TProc F) {
  // SyncOmgeving is called before FLock is taken, so that call never runs while the monitor's lock
  // is held.
  TDateTime laatste = SyncOmgeving().LastUpdate();
  std::lock_guard<std::mutex> lock(FLock);
  FLastRecordedSuccessDate = laatste;
  FStartProc = std::move(F);
  FList.clear();
  FStatus = cmStarted;
}

void TCommunicationMonitor::Stop(TProc F) {
  TProc stop;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopProc = std::move(F);
    FStatus = cmFinished;
    // F is copied so that it runs after the lock is released; F may call back into the monitor,
    // whose mutex is not recursive. While F runs, Status reports cmFinished.
    stop = FStopProc;
  }
  if (stop) stop();
  std::lock_guard<std::mutex> lock(FLock);
  FStatus = cmIdle;
}

TCommunicationItemPtr TCommunicationMonitor::NewItem() {
  auto item = std::make_shared<TCommunicationItem>();
  std::lock_guard<std::mutex> lock(FLock);
  FList.push_back(item);
  return item;
}

bool TCommunicationMonitor::HasErrors() const {
  std::lock_guard<std::mutex> lock(FLock);
  // FLock is held while each item's lock is taken, always in that order. For example, items with
  // statuses ciSuccesful and ciHTTPError give true.
  return std::any_of(FList.begin(), FList.end(),
                     [](const auto& item) { return item->Status() > ciSuccesful; });
}

bool TCommunicationMonitor::HasErrorsOfType(TCommunicationItemStatus aType) const {
  std::lock_guard<std::mutex> lock(FLock);
  return std::any_of(FList.begin(), FList.end(),
                     [aType](const auto& item) { return item->Status() == aType; });
}

TDateTime TCommunicationMonitor::LastSuccesfulRun() const {
  std::lock_guard<std::mutex> lock(FLock);
  TDateTime laatste = FLastRecordedSuccessDate;
  for (const auto& item : FList) {
    // ciUnknown and ciNoCommNecessary also count here. For example, a good item started at 10 and
    // a failed one started at 12 give max(recorded date, 10).
    if (item->Status() <= ciSuccesful) laatste = std::max(laatste, item->StartedAt());
  }
  return laatste;
}

TCommunicationMonitorStatus TCommunicationMonitor::Status() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FStatus;
}

std::vector<TCommunicationItem> TCommunicationMonitor::Items() const {
  std::lock_guard<std::mutex> lock(FLock);
  std::vector<TCommunicationItem> kopie;
  // Each copy goes through the locking copy constructor.
  for (const auto& item : FList) kopie.push_back(*item);
  return kopie;
}

}  // namespace kelvaro
