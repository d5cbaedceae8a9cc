// Compiled by the check "<library>_shows_no_messages" with the compile definitions of a
// library below the screens: reporting an outcome builds, showing a message must not.
#include "core/svc_uitkomst.h"

namespace kelvaro {

void MeldtEnToont() {
  MeldUitkomst({melding::BestandBeschadigd, msTermination, "A.kvnt"});
  GiveMessage(melding::BestandBeschadigd, msTermination, "A.kvnt");
}

}  // namespace kelvaro
