/*
 * Adapts the platform seams to Qt: work from worker threads is queued to the application object,
 * whose thread is the UI thread, and dialogs are QMessageBox windows. The UI-thread methods check
 * for an application object and the dialog methods for a QApplication, so without one a step runs
 * directly on the calling thread or a dialog reports that none was shown. InstalleerQtPlatform
 * registers these objects, and the entry calls it before the start screen and its workers.
 */
#include "app/qt_platform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "core/platform_console.h"
#include "core/svc_Logging.h"
#include "core/svc_uitkomst.h"

namespace kelvaro {

namespace {

// Informative and warning keep their own icons; every other severity is shown as critical.
QMessageBox::Icon Icoon(TMessageSeverity ernst) {
  switch (ernst) {
    case msInformative: return QMessageBox::Information;
    case msWarning: return QMessageBox::Warning;
    default: return QMessageBox::Critical;
  }
}

}  // namespace

bool TQtUiThread::IsMainThread() const {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void TQtUiThread::RunOnUiThreadAndWait(const std::function<void()>& stap) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || IsMainThread()) {
    stap();
    return;
  }
  // Capturing stap by reference holds because the blocking connection keeps this call waiting
  // until the step has run; the IsMainThread check above matters because a blocking queue to one's
  // own thread would never return.
  QMetaObject::invokeMethod(app, [&stap] { stap(); }, Qt::BlockingQueuedConnection);
}

void TQtUiThread::Post(std::function<void()> stap) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application the step runs at once on the calling thread instead of later.
  if (!app) {
    stap();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(stap), Qt::QueuedConnection);
}

void TQtUiThread::ProcessMessages() {
  if (IsMainThread()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool TQtMessageDialog::ShowModal(const std::string& tekst, TMessageSeverity ernst) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QMessageBox box(Icoon(ernst), QStringLiteral("Kelvaro"), QString::fromStdString(tekst), QMessageBox::Ok);
  box.exec();
  return true;
}

void TQtMessageDialog::ShowNonModal(const std::string& tekst, TMessageSeverity ernst) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* box = new QMessageBox(Icoon(ernst), QStringLiteral("Kelvaro"), QString::fromStdString(tekst),
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void TQtMessageDialog::EndProgram() {
  QCoreApplication* app = QCoreApplication::instance();
  // The entry sets kelvaroLoopRunning only while app.exec() runs, so exit(1) lets that loop end
  // normally; before or after it, std::exit ends the process.
  if (app && QAbstractEventDispatcher::instance(app->thread()) && app->property("kelvaroLoopRunning").toBool()) {
    QCoreApplication::exit(1);
    return;
  }
  std::exit(1);
}

void InstalleerQtPlatform() {
  Platform::SetUiThread(std::make_shared<TQtUiThread>());
  Platform::SetMessageDialog(std::make_shared<TQtMessageDialog>());
  // What the layers below the screens report, the user sees as the catalogue's message.
  ZetUitkomstOntvanger(ToonUitkomst);
  if (!Platform::Clock()) Platform::SetClock(std::make_shared<SysteemKlok>());
  if (!Platform::Service()) Platform::SetService(std::make_shared<TVarnoxPlatformLinuxService>());
}

}  // namespace kelvaro
