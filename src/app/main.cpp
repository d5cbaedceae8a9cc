// The program's entry: one instance per user, the start screen, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "app/form_Start.h"
#include "app/qt_platform.h"
#include "app/single_instance.h"
#include "app/stop_signals.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "settings/obj_UISettings.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_DataSlot.h"
#include "texts/svc_MultiLangText.h"
#include "sync/svc_StartDownloads.h"

#ifndef KELVARO_TEST_SERVER_BASE
#define KELVARO_TEST_SERVER_BASE "http://127.0.0.1:8787/"
#endif

int main(int argc, char** argv) {
  using namespace kelvaro;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  // The installed desktop entry (kelvaro.desktop): window systems take name and icon from it.
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
  ZetProgramParameters(argc, argv);
  // Without a home directory there is no private place for the data: refuse rather than
  // fall back to a shared folder.
  if (DataDirectoryPad().empty()) {
    QMessageBox::critical(nullptr, QStringLiteral("Kelvaro"), QString::fromStdString(DataDirectoryProbleem()));
    return 1;
  }

  // The info address: the build's default, or KELVARO_INFO_URL for a run against another server.
  const char* infoUrl = std::getenv("KELVARO_INFO_URL");
  ZetStandaardInfoUrl(infoUrl && *infoUrl ? infoUrl : KELVARO_DEFAULT_INFO_URL, KELVARO_TEST_SERVER_BASE);

  const bool vervang = !ParamValue("/LOC:").empty() || !ParamValue("/POS:").empty();
  TEnkeleInstantie instantie;
  switch (instantie.Start(vervang)) {
    case TEnkeleInstantie::Uitkomst::AndereDraait:
      return 0;  // another instance runs: end silently
    case TEnkeleInstantie::Uitkomst::Mislukt:
      std::fprintf(stderr, "Kelvaro: the running instance could not be replaced (%s)\n",
                   qPrintable(instantie.Map()));
      return 1;
    default:
      break;
  }

  InstalleerQtPlatform();
  // One program per data directory (the single-instance rule above is per user).
  MaakMappen(DataDirectory());
  std::string slotFout;
  // A replaced instance may still be closing: wait for it.
  if (!NeemProgrammaSlot(slotFout, vervang ? std::chrono::seconds(30) : std::chrono::seconds(0))) {
    std::fprintf(stderr, "Kelvaro: %s\n", slotFout.c_str());
    QMessageBox::warning(nullptr, QStringLiteral("Kelvaro"),
                         QString::fromStdString(VulMeldingIn(Teksten().DataMapInGebruik, DataDirectory(), "", "")));
    return 1;
  }
  InstalleerReportErrorSender();
  InstalleerInfoKoppeling();
  ZetWisDataBestandenHook([] { WisDataBestanden(); });

  TFormStart start;
  // A second start with a location, and a stop signal, both end this run normally.
  auto sluit = [&start] {
    if (QWidget* hoofd = start.Hoofdvenster()) {
      hoofd->close();
      return;
    }
    // Still starting: a stop asked for is a normal end, not a start that hung.
    if (TUISettings* s = UISettings()) {
      ZetRunStatus(0);
      s->ClearProgramContext();
      s->PushProgramContext("Closed");
    }
    QCoreApplication::exit(0);
  };
  instantie.OnSluitVerzoek = sluit;
  TStopSignalen stopSignalen(sluit);
  start.show();
  app.setProperty("kelvaroLoopRunning", true);
  const int rc = app.exec();
  app.setProperty("kelvaroLoopRunning", false);
  StopWorkers(std::chrono::milliseconds(2000));
  return rc;
}
