// SIGTERM, SIGINT and SIGHUP end the program the normal way (the main window's close
// handler runs, so the settings record a normal end), instead of looking like a crash
// at the next start.
#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kelvaro {

class TStopSignalen : public QObject {
  Q_OBJECT
 public:
  // bijStop runs on the UI thread when one of the signals arrives.
  explicit TStopSignalen(std::function<void()> bijStop, QObject* parent = nullptr);
  ~TStopSignalen() override;

 private:
  std::function<void()> fBijStop;
  QSocketNotifier* fMelder = nullptr;
};

}  // namespace kelvaro
