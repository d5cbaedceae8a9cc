// The record of one update run: one item per download with its outcome, so that the
// background updater can tell afterwards whether the run had errors and of which kind.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/datetime.h"

namespace kelvaro {

enum TCommunicationMonitorStatus { cmIdle, cmStarted, cmFinished };

// The order matters: every status after ciSuccesful is an error.
enum TCommunicationItemStatus { ciUnknown, ciNoCommNecessary, ciSuccesful, ciException, ciHTTPError };

using TProc = std::function<void()>;

// One download's outcome. Filled in by the thread that created it; the fields are guarded
// by the item's own lock because the monitor reads them from other threads.
class TCommunicationItem {
 public:
  TCommunicationItem() = default;
  TCommunicationItem(const TCommunicationItem& ander);
  TCommunicationItem& operator=(const TCommunicationItem&) = delete;

  std::string MessageText() const;
  void SetMessageText(const std::string& s);
  std::string Name() const;
  void SetName(const std::string& s);
  TCommunicationItemStatus Status() const;
  void SetStatus(const TCommunicationItemStatus& s);
  TDateTime StartedAt() const;
  void SetStartedAt(const TDateTime& t);

 private:
  mutable std::mutex FLock;
  std::string FMessageText;
  std::string FName;
  TCommunicationItemStatus FStatus = ciUnknown;
  TDateTime FStartedAt = 0;
};

using TCommunicationItemPtr = std::shared_ptr<TCommunicationItem>;

class TCommunicationMonitor {
 public:
  TCommunicationMonitor() = default;
  TCommunicationMonitor(const TCommunicationMonitor&) = delete;
  TCommunicationMonitor& operator=(const TCommunicationMonitor&) = delete;

  // Opens a run: copies the setting LastUpdate, stores F (not called), clears the list.
  void Start(TProc F = {});
  // Closes a run: stores and calls F, then back to cmIdle.
  void Stop(TProc F = {});
  // A new item (status ciUnknown, empty texts, time 0), appended to the list. The list
  // shares the item with the caller, so an item stays valid for its download even when
  // another thread starts a new run and clears the list meanwhile.
  TCommunicationItemPtr NewItem();
  // Any item with a status after ciSuccesful.
  bool HasErrors() const;
  bool HasErrorsOfType(TCommunicationItemStatus aType) const;
  // The latest of LastUpdate at Start and the start times of the items without error.
  TDateTime LastSuccesfulRun() const;

  TCommunicationMonitorStatus Status() const;
  // A copy of the items of the run (for display and tests).
  std::vector<TCommunicationItem> Items() const;

 private:
  mutable std::mutex FLock;
  std::vector<TCommunicationItemPtr> FList;
  TCommunicationMonitorStatus FStatus = cmIdle;
  TProc FStartProc;
  TProc FStopProc;
  TDateTime FLastRecordedSuccessDate = 0;
};

// The one monitor of the program.
TCommunicationMonitor& CommunicationMonitor();

}  // namespace kelvaro
