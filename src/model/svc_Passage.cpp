/*
 * Passage sums that first reject any not-known input, then add in 64 bits and narrow the result
 * through one range check.
 */
#include "model/svc_Passage.h"

#include <limits>

#include "core/types.h"
#include "model/obj_KelvaroObject.h"

namespace kelvaro {

namespace {

bool Bekend(int32_t v) { return v != kNietOpgegeven; }
// Only water levels also exclude the placeholders kOnbekendNiveau and kOntbrekend; depths,
// draughts and heights exclude kNietOpgegeven alone.
bool BekendNiveau(int32_t v) { return Bekend(v) && v != kOnbekendNiveau && v != kOntbrekend; }

// A sum at or above kNietOpgegeven is refused as well as one below the int32 range, so a computed
// answer never equals that marker.
int32_t Uitkomst(int64_t som) {
  if (som < std::numeric_limits<int32_t>::min() || som >= kNietOpgegeven) return kNietOpgegeven;
  return static_cast<int32_t>(som);
}

}  // namespace

int32_t MinimumNiveauOndiepte(int32_t diepte, int32_t diepgang, int32_t kielspeling) {
  if (!Bekend(diepte) || !Bekend(diepgang) || !Bekend(kielspeling)) return kNietOpgegeven;
  return Uitkomst(int64_t{diepgang} + kielspeling - diepte);
}

int32_t MaximumNiveauBrug(int32_t brughoogte, int32_t masthoogte, int32_t mastspeling) {
  if (!Bekend(brughoogte) || !Bekend(masthoogte) || !Bekend(mastspeling)) return kNietOpgegeven;
  return Uitkomst(int64_t{brughoogte} - masthoogte - mastspeling);
}

int32_t DiepteBijStand(int32_t diepte, int32_t waterstand) {
  if (!Bekend(diepte) || !BekendNiveau(waterstand)) return kNietOpgegeven;
  return Uitkomst(int64_t{diepte} + waterstand);
}

int32_t DoorvaartHoogteBijStand(int32_t brughoogte, int32_t waterstand) {
  if (!Bekend(brughoogte) || !BekendNiveau(waterstand)) return kNietOpgegeven;
  return Uitkomst(int64_t{brughoogte} - waterstand);
}

int32_t KielspelingBijStand(int32_t diepte, int32_t diepgang, int32_t waterstand) {
  if (!Bekend(diepte) || !Bekend(diepgang) || !BekendNiveau(waterstand)) return kNietOpgegeven;
  // Depth 250, draught 180 and level -40 give -40 + 250 - 180 = 30 cm under the keel.
  return Uitkomst(int64_t{waterstand} + diepte - diepgang);
}

TSoortGrafiek DoorvaartSoort(TSoortGrafiek instelling, bool actueelOntvangen) {
  switch (instelling) {
    case sgAstro: return sgAstro;
    case sgVerhoogd: return sgVerhoogd;
    // Every other kind follows actual levels once they have been received, and astronomical levels
    // until then.
    default: return actueelOntvangen ? sgCombi : sgAstro;
  }
}

}  // namespace kelvaro
