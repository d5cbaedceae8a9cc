// Helpers of the screen tests that run workers: one QApplication per program, waiting while
// both Qt events and the workers' UI steps are processed, and a message catalogue whose
// texts name group and code ("G9C20").
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/platform.h"
#include "model/support_locations_fixture.h"

namespace kelvaro::test {

inline void MaakApplicatie() {
  static int argc = 1;
  static char naam[] = "screens_test";
  static char* argv[] = {naam, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Runs Qt events and the workers' UI steps until the condition holds (false after ms).
inline bool WachtMetUi(const std::function<bool()>& klaar, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!klaar()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (IUiThread* ui = Platform::UiThread()) ui->ProcessMessages();
    QThread::msleep(2);
  }
  return true;
}

// Kelvaro.kms with the codes of the groups in all three languages; code 0 is "%s".
inline void SchrijfCatalogus(const testloc::TLocatieOmgeving& omgeving, std::initializer_list<int> groepen,
                             std::initializer_list<int> codes) {
  std::string kms;
  for (const char* taal : {"NL", "EN", "DE"})
    for (int groep : groepen) {
      kms += "[MsgGroup=" + std::to_string(groep) + "-" + taal + "]\n0=%s\n";
      for (int code : codes) kms += std::to_string(code) + "=G" + std::to_string(groep) + "C" + std::to_string(code) + "\n";
    }
  omgeving.SchrijfTekst("Kelvaro.kms", kms);
}

}  // namespace kelvaro::test
