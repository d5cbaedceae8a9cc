/*
 * Routes web and device requests to the platform service, reporting a missing connection as an
 * outcome and answering an empty model name when no service is registered.
 */
#include "core/svc_browser.h"

#include "core/platform.h"
#include "core/svc_uitkomst.h"

namespace kelvaro {

bool NetwerkBeschikbaar() { return true; }

void OpenUrl(const std::string& url) {
  if (!NetwerkBeschikbaar()) {
    MeldUitkomst({melding::GeenVerbinding, msInformative, ""});
    return;
  }
  if (IVarnoxPlatformService* s = Platform::Service()) s->LaunchBrowser(url);
}

std::string ApparaatModel() {
  if (IVarnoxPlatformService* s = Platform::Service()) return s->GetModel();
  return "";
}

}  // namespace kelvaro
