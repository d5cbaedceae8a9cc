// The main window's test fixture: the location fixture in a temporary data directory, a
// fixed clock, a confirmed boat and ALPHA as the last location, no background updater, and
// a mini window that closes itself at once.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "model/support_locations_fixture.h"
#include "screens/form_Main.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

QApplication* App() {
  static int argc = 1;
  static char naam[] = "screens_test_main_window";
  static char* argv[] = {naam, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  return app;
}

void Verwerk(int ms = 0) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (t.elapsed() < ms);
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving = std::make_unique<testloc::TLocatieOmgeving>();
    omgeving->SchrijfStandaard();
    Platform::SetClock(std::make_shared<TVasteKlok>(testloc::Begin() + 3.5));
    Platform::SetService(std::make_shared<TVarnoxPlatformLinuxService>());
    ZetProgramParameters(std::vector<std::string>{});
    // A settings file with a confirmed boat and ALPHA as last location.
    omgeving->SchrijfTekst("Settings.kvi",
                           "[Boot]\r\nBevestigd=1\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\nWeergebied=3\r\n");
    MaakUISettings();
    // Any mini window closes itself at once (a modal run must not wait for a person).
    TformMain::ZetPaginaMaker([](TPagina p, QWidget* parent) -> QWidget* {
      if (p == TPagina::Mini) {
        auto* w = new QWidget(parent);
        QTimer::singleShot(20, w, [w] { w->close(); });
        return w;
      }
      return nullptr;  // the real screens
    });
  }
  void TearDown() override {
    venster.reset();
    TformMain::ZetPaginaMaker(nullptr);
    VernietigUISettings();
    ZetProgramParameters(std::vector<std::string>{});
    Platform::SetService(nullptr);
    Platform::SetClock(nullptr);
    omgeving.reset();
  }
  TformMain& Open(int w = 420, int h = 760) {
    venster = std::make_unique<TformMain>(false, nullptr);
    venster->resize(w, h);
    venster->show();
    Verwerk();
    return *venster;
  }
  void Toets(QWidget* doel, int toets, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
    QKeyEvent in(QEvent::KeyPress, toets, mod, tekst);
    QCoreApplication::sendEvent(doel, &in);
    QKeyEvent uit(QEvent::KeyRelease, toets, mod, tekst);
    QCoreApplication::sendEvent(doel, &uit);
  }

  std::unique_ptr<testloc::TLocatieOmgeving> omgeving;
  std::unique_ptr<TformMain> venster;
};

}  // namespace
}  // namespace kelvaro
