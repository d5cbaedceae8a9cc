// What a printed or saved picture says about itself: what it shows and where, the period,
// the reference level with the kind of levels (and the user's own deviation), and a line
// for demo data. The header is made of scene primitives, so the printed tide table, a
// graph saved from a screen and the command line's graph files carry the same lines.
//
//   TAfdrukKop kop = MaakAfdrukKop(loc, keuzes, t.WatGetijgrafiek, vanUtc, totUtc, true, t);
//   ZonderBediening(scene);            // no zoom buttons in a file
//   ZetKopBoven(scene, kop, maat);     // the header above the graph
#pragma once
#include <string>
#include <vector>

#include "core/datetime.h"
#include "graphs/graph_input.h"
#include "graphs/scene.h"
#include "graphs/tekst_maat.h"

namespace kelvaro {

class TLocatieInfo;
struct TTeksten;

struct TAfdrukKop {
  std::string Titel;    // what and where: "Getijgrafiek Harlingen"
  std::string Periode;  // "17-12-2026 t/m 23-12-2026"
  std::string Niveau;   // "Hoogten in cm t.o.v. NAP, astronomisch getij met eigen afwijking -45 cm"
  std::string Demo;     // empty unless the data are demo data
};

// The header of a picture of the location over [vanUtc, totUtc]. With metTijd the period
// gives the local times (a graph's window), else the local days (a table of whole days:
// totUtc is the end of the last day). The kind of levels and the deviation are those of
// the choices; the demo line follows DemoGegevens().
TAfdrukKop MaakAfdrukKop(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const std::string& wat, TDateTime vanUtc,
                         TDateTime totUtc, bool metTijd, const TTeksten& t);

// The level line alone: datum, kind of levels and the own deviation ("-45 cm"; the
// deviation only with the kind "raised by the user", a placeholder level never shown).
std::string NiveauRegel(const std::string& refNiveau, TSoortGrafiek soort, int32_t verhoging, const TTeksten& t);

// True when the data in use are the maker's demo data (the info file says so).
bool DemoGegevens();

// The header's lines as texts into layer "kop" of the scene, from the top of vak down;
// each line shrinks to the width of vak when it is too long. Returns the height used.
float BouwKop(TScene& scene, const TAfdrukKop& kop, const TRectF& vak, float letter, const ITekstMaat& maat);

// The height ZetKopBoven adds for a picture W wide.
float KopHoogte(const TAfdrukKop& kop, float W, const ITekstMaat& maat);

// The header above a picture: everything already in the scene moves down by the header's
// height, which the scene grows by; the header band is white.
void ZetKopBoven(TScene& scene, const TAfdrukKop& kop, const ITekstMaat& maat);

// Leaves the on-screen controls out (the zoom buttons) and forgets the pointer zones: for
// a picture that goes to a file or a printer.
void ZonderBediening(TScene& scene);

// Moves every item and zone of the scene by (dx, dy).
void VerschuifScene(TScene& scene, float dx, float dy);

// A file name offered for a saved picture: the location name and the date
// ("Harlingen 2026-12-17"), without characters that file systems refuse.
std::string StandaardBestandsNaam(const std::string& locatieNaam, TDateTime lokaal);

}  // namespace kelvaro
