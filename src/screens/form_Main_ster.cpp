// The main window's favourite star and warning sign: the star shows whether the current
// location is a favourite, blinks while the pointer is on it and toggles on a click; the
// warning sign tells why a location needs care.
#include "screens/form_Main.h"

#include "core/svc_meldingen.h"
#include "model/obj_LocatieInfo.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"

namespace kelvaro {

void TformMain::ToonSterStaat() {
  TLocatieInfo* loc = HuidigeLocatie();
  TUISettings* s = UISettings();
  fPnlFavoriet->ZetIndex(loc && s && s->IsFavoriet(loc->LocatieID()) ? 1 : 0);
}

void TformMain::FavorietKlik() {
  TLocatieInfo* loc = HuidigeLocatie();
  TUISettings* s = UISettings();
  if (!loc || !s || fGesloten) return;
  fTimerFavoriet.stop();
  if (s->IsFavoriet(loc->LocatieID())) s->RemoveFavoriet(loc->LocatieID(), loc->LocatieType());
  else s->AddFavoriet(loc->LocatieID(), loc->LocatieType());
  ToonSterStaat();
}

void TformMain::FavorietBinnen() {
  if (fGesloten) return;
  fFavorietTeller = 0;
  fTimerFavoriet.start();
}

void TformMain::FavorietTik() {
  fPnlFavoriet->ZetIndex(fPnlFavoriet->Index() == 0 ? 1 : 0);
  if (++fFavorietTeller >= 4) fTimerFavoriet.stop();
}

void TformMain::FavorietBuiten() {
  fTimerFavoriet.stop();
  ToonSterStaat();
}

void TformMain::WaarschuwingKlik() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || fGesloten) return;
  if (loc->LocatieType() == otSublocatie)
    GiveMessage(melding::AfgeleidVan, msInformative, loc->LocatieNaam(), loc->RefLocatie(), "//" + loc->Waarschuwing());
  else if (!loc->Waarschuwing().empty())
    GiveMessage(melding::LetOpBij, msInformative, loc->LocatieNaam(), loc->Waarschuwing());
}

}  // namespace kelvaro
