#include "model/kv_services.h"

#include "settings/obj_UISettings.h"

namespace kelvaro {

bool KvPushProgramContext(const std::string& tekst) {
  TUISettings* s = UISettings();
  if (s == nullptr) return false;
  s->PushProgramContext(tekst);
  return true;
}

void KvPopProgramContext() {
  if (TUISettings* s = UISettings()) s->PopProgramContext();
}

void KvWisLastTidalInfo() {
  if (TUISettings* s = UISettings()) s->SetLastTidalInfo(0);
}

}  // namespace kelvaro
