/*
 * Owns the program-wide time scale and current location in two file-local pointers and hands out
 * raw pointers to them. Create builds them inside a pushed program context. Destroy frees them,
 * sets run status 0 and, when the settings object exists, closes and frees it.
 */
#include "screens/svc_GlobalDataObjects.h"

#include "core/svc_GlobalData.h"
#include "settings/obj_UISettings.h"

namespace kelvaro {

namespace {
std::unique_ptr<TLocatieInfo> gLocatie;
std::unique_ptr<TTimeScale> gTijdSchaal;
}

TLocatieInfo* HuidigeLocatie() { return gLocatie.get(); }
TTimeScale* TijdSchaal() { return gTijdSchaal.get(); }

void GlobalDataCreate() {
  if (TUISettings* s = UISettings()) s->PushProgramContext("in GlobalDataCreate");
  TestSchrijfbaarheid();
  KiesInfoUrl();
  gTijdSchaal = std::make_unique<TTimeScale>();
  gLocatie = std::make_unique<TLocatieInfo>(/*update=*/true, /*OnderdrukWaarschuwing=*/false);
  gLocatie->SetMelder(ToonUitkomst);
  if (TUISettings* s = UISettings()) s->PopProgramContext();
}

void GlobalDataDestroy() {
  gLocatie.reset();
  gTijdSchaal.reset();
  // The run status is set to 0 before the push below writes the file, so the next run's crash
  // check finds neither 1 nor 2.
  ZetRunStatus(0);
  if (TUISettings* s = UISettings()) {
    s->ClearProgramContext();
    s->PushProgramContext("Closed");
    VernietigUISettings();
  }
}

}  // namespace kelvaro
