// Qt implementations of the platform seams: the UI thread, message dialogs and the
// browser. Installed by the program's entry; tests may install them too.
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "core/platform.h"

namespace kelvaro {

class TQtUiThread : public IUiThread {
 public:
  bool IsMainThread() const override;
  // From a worker: queued to the UI thread, the worker blocks until the step has run.
  void RunOnUiThreadAndWait(const std::function<void()>& stap) override;
  void Post(std::function<void()> stap) override;
  void ProcessMessages() override;
};

class TQtMessageDialog : public IMessageDialog {
 public:
  bool ShowModal(const std::string& tekst, TMessageSeverity ernst) override;
  void ShowNonModal(const std::string& tekst, TMessageSeverity ernst) override;
  // Leaves the event loop with status 1, or exits at once when no loop runs yet.
  void EndProgram() override;
};

// Installs the Qt UI thread and dialogs in the platform registry, ToonUitkomst as the
// receiver of outcomes (and the system clock and the platform service when none is
// installed yet).
void InstalleerQtPlatform();

}  // namespace kelvaro
