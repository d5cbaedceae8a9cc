/*
 * Holds the screen table and the makers its rows point to. Each maker gets the window's
 * TPaginaOmgeving and a parent and returns the new screen. Simple screens use Gewoon, and the
 * others also wire in the date picker, the updater or callbacks. The settings and chart screens
 * are linked from whichever of the two makers runs second, through om.Pagina. Lookups walk the
 * table from its first row.
 */
#include "screens/pagina_tabel.h"

#include "screens/form_About.h"
#include "screens/form_BridgeInfo.h"
#include "screens/form_Details.h"
#include "screens/form_DepthInfo.h"
#include "screens/form_DryingOut.h"
#include "screens/form_GetijInfo.h"
#include "screens/form_Instellingen.h"
#include "screens/form_Selectie.h"
#include "screens/form_Stroomkaart.h"
#include "sync/obj_BackGroundThread.h"

namespace kelvaro {

namespace {

// This maker is for screens that need nothing from the window, so the environment is ignored.
template <class T>
QWidget* Gewoon(const TPaginaOmgeving&, QWidget* parent) {
  return new T(parent);
}

QWidget* MaakGetijInfo(const TPaginaOmgeving& om, QWidget* parent) {
  auto* getij = new TformGetijInfo(parent);
  // Without a date picker the screen is made unlinked.
  if (om.DatePicker) getij->KoppelDatePicker(om.DatePicker);
  return getij;
}

// The settings screen stops the chart tasks before a factory reset: it gets them from the
// chart screen, whichever of the two is made first.
TStroomkaarten* KaartTaken(const TPaginaOmgeving& om) {
  // om.Pagina gives null for a screen not made yet. The settings screen then starts without chart
  // tasks, and MaakStroomkaart hands them over when the chart screen is made later.
  auto* kaart = om.Pagina ? qobject_cast<TformStroomkaart*>(om.Pagina(TPagina::Stroomkaart)) : nullptr;
  return kaart ? &kaart->Stroomkaarten() : nullptr;
}

QWidget* MaakInstellingen(const TPaginaOmgeving& om, QWidget* parent) {
  auto* inst = new TformInstellingen(parent);
  inst->ZetAchtergrond(om.Updater);
  inst->ZetStroomkaarten(KaartTaken(om));
  inst->OnVolgende = om.ToonInformatie;
  return inst;
}

QWidget* MaakStroomkaart(const TPaginaOmgeving& om, QWidget* parent) {
  auto* kaart = new TformStroomkaart(parent);
  // If the settings screen was made first, it gets this chart screen's tasks now.
  if (auto* inst = om.Pagina ? qobject_cast<TformInstellingen*>(om.Pagina(TPagina::Instellingen)) : nullptr)
    inst->ZetStroomkaarten(&kaart->Stroomkaarten());
  return kaart;
}

QWidget* MaakSelectie(const TPaginaOmgeving& om, QWidget* parent) {
  auto* sel = new TformSelectie(parent);
  sel->ZetSelectAction(om.LocatieGekozen);
  TBackGroundThread* updater = om.Updater;
  // The updater pointer is copied into the lambda and checked on each call, so the request does
  // nothing without an updater.
  sel->ZetUpdateVerzoek([updater] {
    if (updater) updater->DoeUpdatesEenmalig();
  });
  return sel;
}

constexpr unsigned kGeen = 0;
// One bit per location kind; stations and sublocations share one set.
constexpr unsigned kStation = Soorten({otStation, otSublocatie});
constexpr unsigned kOndiepte = Soorten({otOndiepte});
constexpr unsigned kBrug = Soorten({otBrug});

// Houder holds either a TInfoTab or a THoofdPagina as an int, and these convert them.
constexpr int Info(TInfoTab t) { return static_cast<int>(t); }
constexpr int Hoofd(THoofdPagina p) { return static_cast<int>(p); }

// The order is the order of freeing: the chart screen (its tasks) first, the graph screens
// before the settings, the rest after them.
const std::array<TPaginaRij, kAantalPaginas> kTabel = {{
    //  page                  name            info   host                                 tab shown for          active for  strip  start  maker
    {TPagina::Stroomkaart, "Stroomkaart", false, Hoofd(THoofdPagina::Stroom), kGeen, kGeen, true, false, MaakStroomkaart},
    {TPagina::GetijInfo, "GetijInfo", true, Info(TInfoTab::Getij), kElkeSoort, kStation, true, false, MaakGetijInfo},
    {TPagina::Diepte, "Diepte", true, Info(TInfoTab::PassageOndiepte), kOndiepte, kOndiepte, true, false, Gewoon<TFormDepthInfo>},
    {TPagina::Brug, "Brug", true, Info(TInfoTab::PassageBrug), kBrug, kBrug, true, false, Gewoon<TFormBridgeInfo>},
    {TPagina::Drooguit, "Drooguit", true, Info(TInfoTab::Droogvallen), kStation | kOndiepte, kGeen, true, false,
     Gewoon<TFormDryingOut>},
    {TPagina::Details, "Details", true, Info(TInfoTab::Details), kElkeSoort, kGeen, false, true, Gewoon<TformDetails>},
    {TPagina::Instellingen, "Instellingen", false, Hoofd(THoofdPagina::Settings), kGeen, kGeen, false, true,
     MaakInstellingen},
    {TPagina::Selectie, "Selectie", false, Hoofd(THoofdPagina::Selectie), kGeen, kGeen, false, true, MaakSelectie},
    {TPagina::OverKelvaro, "OverKelvaro", false, Hoofd(THoofdPagina::OverKelvaro), kGeen, kGeen, false, true,
     Gewoon<TformAbout>},
    // Made with its kind when it opens (the main window's ToonMiniScherm).
    {TPagina::Mini, "Mini", false, -1, kGeen, kGeen, false, false, nullptr},
}};

}  // namespace

const std::array<TPaginaRij, kAantalPaginas>& PaginaTabel() { return kTabel; }

const TPaginaRij& PaginaRij(TPagina pagina) {
  for (const TPaginaRij& rij : kTabel)
    if (rij.Pagina == pagina) return rij;
  // Each TPagina value has a row, so the fallback to the last row, Mini, is reached only for a
  // value outside the enum.
  return kTabel.back();
}

const TPaginaRij* RijVanInfoTab(TInfoTab tab) {
  for (const TPaginaRij& rij : kTabel)
    if (rij.OpInfoTab && rij.Houder == static_cast<int>(tab)) return &rij;
  return nullptr;
}

}  // namespace kelvaro
