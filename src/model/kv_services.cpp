/*
 * Forwards program-context and tide-data-date requests to the settings object from
 * ModelVoorkeuren, and does nothing when that object is null.
 */
#include "model/kv_services.h"

#include "model/svc_ModelVoorkeuren.h"

namespace kelvaro {

bool KvPushProgramContext(const std::string& tekst) {
  auto v = ModelVoorkeuren();
  return v && v->PushProgramContext(tekst);
}

void KvPopProgramContext() {
  if (auto v = ModelVoorkeuren()) v->PopProgramContext();
}

void KvWisLastTidalInfo() {
  if (auto v = ModelVoorkeuren()) v->WisLastTidalInfo();
}

}  // namespace kelvaro
