// Screenshots of the details screen, the mini window and the About screen at a small and a
// large size in the three languages, for looking at them. Runs only when KELVARO_SHOT_DIR
// names a folder (the images never go into the source tree).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_GlobalData.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_About.h"
#include "screens/form_Details.h"
#include "screens/form_Mini.h"
#include "settings/obj_UISettings.h"
#include "sync/svc_InfoGlobals.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

using testloc::Begin;

TEST(Schermafdrukken, DetailsMiniAbout) {
  const char* map = std::getenv("KELVARO_SHOT_DIR");
  if (!map || !*map) GTEST_SKIP() << "KELVARO_SHOT_DIR not set";
  std::filesystem::create_directories(map);
  int argc = 1;
  char naam[] = "test";
  char* argv[] = {naam, nullptr};
  QApplication app(argc, argv);
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  {
    std::ofstream kms(omgeving.Map() + "Kelvaro.kms", std::ios::app);
    kms << "[MsgGroup=5-NL]\n1=Kelvaro geeft getijden voor de Nederlandse en Duitse kust. // Controleer altijd de "
           "officiële bronnen.\n"
           "[MsgGroup=5-EN]\n1=Kelvaro gives the tides of the Dutch and German coast. // Always check the "
           "official sources.\n"
           "[MsgGroup=5-DE]\n1=Kelvaro zeigt die Gezeiten der niederländischen und deutschen Küste. // Prüfen "
           "Sie immer die amtlichen Quellen.\n";
  }
  // Warnings and notes on the derived location, for the sections that only show with them.
  MaakUISettings();
  TInfoWaarden w = InfoWaarden();
  w.KelvaroUrl = "https://www.kelvaro.example/app";
  w.ManualUrl = "https://www.kelvaro.example/handleiding.pdf";
  ZetInfoWaarden(w);
  InfoGlobals().ZetNewProgVersion("1.2.0");
  const TDateTime nu = Begin() + 3 + 1.0 / 24;
  Platform::SetClock(std::make_shared<TVasteKlok>(nu));

  TLocatieInfo loc(false, true);
  loc.SetIsNAP(false);
  loc.SetSoortGrafiek(sgCombi);
  const std::string uit = std::string(map) + "/";
  const std::pair<const char*, QSize> maten[] = {{"klein", {800, 600}}, {"groot", {1600, 1000}}};
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const char* id : {"BETA", "KETEN1", "ONDIEP", "BRUG"}) {
      loc.SetLocatieID(id);
      TformDetails details(nullptr, &loc);
      for (const auto& [maat, grootte] : maten) {
        if (std::string(id) != "BETA" && std::string(maat) == "groot") continue;
        details.resize(grootte);
        details.grab().save(QString::fromStdString(uit + "details_" + id + "_" + maat + "_" + taal + ".png"));
      }
      TformMini mini(nullptr, 0, {}, &loc);
      mini.grab().save(QString::fromStdString(uit + "mini_" + id + "_" + taal + ".png"));
    }
    TformAbout about;
    for (const auto& [maat, grootte] : maten) {
      about.resize(grootte);
      about.grab().save(QString::fromStdString(uit + "about_" + maat + "_" + taal + ".png"));
    }
  }
  Platform::SetClock(nullptr);
  InfoGlobals().ZetNewProgVersion("");
  VernietigUISettings();
  ZetTaalIndexVoorTest(kTaalEN);
}

}  // namespace
}  // namespace kelvaro
