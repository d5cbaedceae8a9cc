#include "model/kv_services.h"

namespace kelvaro {

bool KvPushProgramContext(const std::string&) { return false; }
void KvPopProgramContext() {}
void KvWisLastTidalInfo() {}

}  // namespace kelvaro
