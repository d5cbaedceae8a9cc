// What the platform gives the program, behind small interfaces of our own.
// The Qt program installs Qt implementations; tests and command-line tools install the
// console implementations (platform_console.h) or their own fakes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/datetime.h"
#include "core/types.h"

namespace kelvaro {

// The UI thread: running a step there and waiting for it, and processing pending events.
class IUiThread {
 public:
  virtual ~IUiThread() = default;
  virtual bool IsMainThread() const = 0;
  // Runs the step on the UI thread; the caller waits until it has run. On the UI thread
  // itself the step runs at once.
  virtual void RunOnUiThreadAndWait(const std::function<void()>& stap) = 0;
  // Queues the step for the UI thread and returns at once (a platform without a queue runs
  // it as RunOnUiThreadAndWait does).
  virtual void Post(std::function<void()> stap) { RunOnUiThreadAndWait(stap); }
  virtual void ProcessMessages() = 0;
};

// Message dialogs.
class IMessageDialog {
 public:
  virtual ~IMessageDialog() = default;
  // Shows the text and returns when the user has closed it. Returns false when the
  // platform has no modal dialog (nothing was shown).
  virtual bool ShowModal(const std::string& tekst, TMessageSeverity ernst) = 0;
  virtual void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) = 0;
  // Ends the program after a termination message.
  virtual void EndProgram() = 0;
};

// The clock and the local time zone with daylight saving.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual TDateTime NuUtc() const = 0;
  // Local minus UTC, in minutes, at the given UTC instant.
  virtual int OffsetMinutenOpUtc(TDateTime utc) const = 0;
};

// The platform service: device, operating system, start parameters, browser.
class IVarnoxPlatformService {
 public:
  virtual ~IVarnoxPlatformService() = default;
  virtual std::string GetDeviceTypeName(int aLanguageID) = 0;
  virtual std::string GetModel() = 0;
  virtual std::string GetOSName() = 0;
  virtual std::string GetParamValue(void* aURLObject, const std::string& aParamName) = 0;
  virtual void LaunchBrowser(const std::string& aURL) = 0;
};

// The registry of the implementations in use. Each may be null; callers fall back as
// the services describe. Set at start-up before any worker thread runs.
struct Platform {
  static IUiThread* UiThread();
  static IMessageDialog* MessageDialog();
  static IClock* Clock();
  static IVarnoxPlatformService* Service();

  static void SetUiThread(std::shared_ptr<IUiThread> p);
  static void SetMessageDialog(std::shared_ptr<IMessageDialog> p);
  static void SetClock(std::shared_ptr<IClock> p);
  static void SetService(std::shared_ptr<IVarnoxPlatformService> p);
};

}  // namespace kelvaro
