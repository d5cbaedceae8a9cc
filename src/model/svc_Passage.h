// Passage arithmetic of the user's boat: the water level needed to cross a shallow
// (draught + keel clearance - depth), the highest level to pass under a bridge (clearance
// height - mast height - mast clearance), and the water over a shallow or the room under a
// bridge at a given level. All values in whole cm against the level in use.
//
// Every sum is done in 64 bits. A value that is not known (kNietOpgegeven; for a water level
// also the placeholder kOnbekendNiveau or kOntbrekend) makes the answer kNietOpgegeven before
// anything is added, and so does an answer that does not fit in 32 bits: a placeholder is
// never summed and never comes out as a number.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace kelvaro {

// The lowest water level at which the boat crosses a shallow of this depth (the sounding
// against the level in use, positive below it; the bottom lies at -diepte):
// diepgang + kielspeling - diepte.
int32_t MinimumNiveauOndiepte(int32_t diepte, int32_t diepgang, int32_t kielspeling);
// The highest water level at which the boat passes under a bridge of this clearance height:
// brughoogte - masthoogte - mastspeling.
int32_t MaximumNiveauBrug(int32_t brughoogte, int32_t masthoogte, int32_t mastspeling);
// The water over a shallow at this water level: diepte + waterstand.
int32_t DiepteBijStand(int32_t diepte, int32_t waterstand);
// The room under a bridge at this water level: brughoogte - waterstand.
int32_t DoorvaartHoogteBijStand(int32_t brughoogte, int32_t waterstand);
// The water under the keel at this water level: waterstand + diepte - diepgang (negative:
// the boat would touch).
int32_t KielspelingBijStand(int32_t diepte, int32_t diepgang, int32_t waterstand);

// The kind of level passage windows follow for the user's kind of graph: astronomical,
// raised, or actual where the station's actual levels are here (else astronomical).
TSoortGrafiek DoorvaartSoort(TSoortGrafiek instelling, bool actueelOntvangen);

}  // namespace kelvaro
