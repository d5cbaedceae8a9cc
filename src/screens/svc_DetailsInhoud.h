// What the details screen and the mini window show, as plain texts computed from the
// current location at an instant: no widgets, so tests ask for them directly.
//
//   TDetailsInhoud d = BouwDetails(*HuidigeLocatie(), NuUtc());
//   lblNivo->setText(QString::fromStdString(d.Niveau));
//
//   TMiniRegel r = BouwMiniRegel(*HuidigeLocatie(), MiniSoort(loc.LocatieType(), false), NuUtc());
//
// A value that is not known (no level 32767, no depth, height or chart datum 2147483647)
// is written as kOnbekendTeken, never as a number; sums of a height and a level are
// made in 64 bits.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/types.h"

namespace kelvaro {

class TLocatieInfo;

// The text written for a value that is not known.
inline constexpr const char* kOnbekendTeken = "\u2014";  // "—"

// Which graph colour a level value takes.
enum TNiveauKleur { nkAstro, nkVerhoogd, nkActueel };

// A row of the surge table: local time, "HW" / "LW" ("NW") or "" for now, deviation.
struct TOpzetRij {
  std::string Tijd;
  std::string HwLw;
  std::string Afwijking;
};

struct TDetailsInhoud {
  // Warning section (visible only with a warning); line breaks are "\n".
  bool WaarschuwingZichtbaar = false;
  std::string Waarschuwing;
  // Location section.
  std::string SoortLocatie;  // "Getijdestation" / "Afgeleide locatie" / "Vaarweg" / "Brug"
  std::string Positie;
  std::string RefNiveau;     // "LAT = NAP -150 cm"
  bool ToelichtingZichtbaar = false;
  std::string Toelichting;
  // Which sections the kind shows.
  bool AfleidingZichtbaar = false;
  bool DiepteZichtbaar = false;
  bool BrugZichtbaar = false;
  // Derivation section (empty for a station).
  std::string AfleidingLoc, AfleidingHW, AfleidingLW;
  // Actual section.
  std::string StandGetij;
  std::string Niveau;         // "NAP+23 cm"; "NAP cm" for 0
  TNiveauKleur Kleur = nkAstro;
  std::string ActueelLabel;   // "Huidige diepte" / "Huidige brughoogte" / ""
  std::string ActueelWaarde;  // "230 cm" / "12.34 m" / ""
  // Depth section.
  std::string GelodeDiepte, DatumLoding, Bron;
  // Bridge section.
  std::string Brughoogte;     // "NAP +12.00 m"
  // Surge section.
  bool OpzetZichtbaar = false;
  std::vector<TOpzetRij> Opzet;
  // Expanded states.
  bool AfleidingUitgeklapt = false;
  bool OpzetUitgeklapt = false;
};

// Everything the details screen shows for the location at now (UTC); the location's own
// kind of graph decides which level is shown.
TDetailsInhoud BouwDetails(TLocatieInfo& loc, TDateTime nu);

// The surge table: a "now" row when now lies more than 15 minutes before the next
// extreme, then one row per extreme while the actual series reaches it, at most 30 rows,
// stopping when the next extreme is less than 3 hours after the previous one (also at
// the end of the data, where the next one does not move on).
std::vector<TOpzetRij> OpzetTabel(TLocatieInfo& loc, TDateTime nu);

// Actual minus astronomical level, "+12 cm" / "0 cm" / "-3 cm"; kOnbekendTeken when
// either level is not known.
std::string AfwijkingTekst(TLocatieInfo& loc, TDateTime t);

// "+n" / "-n" / zeroText for n; kOnbekendTeken for the placeholders 32767 and 2147483647.
std::string WaardeMetTeken(int64_t n, const std::string& zeroText);
// Centimetres as metres with two decimals ("%2.2f" of cm / 100.0).
std::string MeterTekst(int64_t cm);

// ---- mini window --------------------------------------------------------------------

// What the third box shows: 1 tide, 2 shallow, 3 bridge, 4 drying-out.
constexpr int kMiniGetij = 1, kMiniOndiepte = 2, kMiniBrug = 3, kMiniDroogval = 4;
// The kind for a location (0: the strip is not opened for it).
int MiniSoort(TKvObjectType locatieType, bool droogvalTabActief);

// The drying-out screen's figures for kind 4.
struct TDroogvalStand {
  double ActueleDiepte = 0;       // cm; NaN when not known
  double GetijMinutenLater = 0;   // minutes
};

struct TMiniRegel {
  std::string Stand;   // Edit1: time relative to HW
  std::string Niveau;  // Edit2: reference name + level, with the surge
  std::string Derde;   // Edit3
};

// The three boxes at now (UTC); droogval is used for kind 4 only.
TMiniRegel BouwMiniRegel(TLocatieInfo& loc, int soort, TDateTime nu, const TDroogvalStand& droogval = {});
// "Kelvaro® - " + name, for kind 4 with a non-zero tide delay " +12 min.".
std::string MiniTitel(const std::string& locatieNaam, int soort, const TDroogvalStand& droogval = {});
// Where the strip opens: the stored position when both coordinates are non-zero, else the
// main window's top-left.
void MiniPositie(int opgeslagenTop, int opgeslagenLeft, int hoofdTop, int hoofdLeft, int& top, int& left);

}  // namespace kelvaro
