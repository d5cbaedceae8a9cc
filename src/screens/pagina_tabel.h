// The screens of the main window as one table: per screen the page or information tab that
// hosts it, which location kinds show that tab and which make it the active one, whether
// the date strip shows below it, whether it is made with the window, and its maker. The
// window serves every row with one loop, so a new screen is one row here (and its value in
// TPagina).
//
//   const TPaginaRij& rij = PaginaRij(TPagina::Diepte);
//   QWidget* w = rij.Maak ? rij.Maak(omgeving, houder) : nullptr;
#pragma once
#include <array>
#include <functional>

#include "core/types.h"
#include "screens/schermindeling.h"

class QWidget;

namespace kelvaro {

class TBackGroundThread;
class TformDatePicker;

// The screens the window hosts.
enum class TPagina : int {
  Selectie,       // location selection
  GetijInfo,      // tide information (information tab "Getij")
  Diepte,         // shallow passage (information tab "Passage")
  Brug,           // bridge passage (information tab "Passage")
  Drooguit,       // drying-out (information tab "Vast/Los")
  Details,        // details (information tab "Details")
  Instellingen,   // settings
  OverKelvaro,    // About
  Stroomkaart,    // current charts
  Mini,           // the one-line mini window (a window of its own, shown modally)
};
constexpr int kAantalPaginas = 10;

// The pages of MainPages.
enum class THoofdPagina : int { Selectie, Informatie, WebBrowser, OverKelvaro, Settings, Stroom, Test };
// The tabs of InformatiePages.
enum class TInfoTab : int { Getij, PassageOndiepte, PassageBrug, Droogvallen, Details };
constexpr int kAantalInfoTabs = 5;

// What a screen's maker may use from the window.
struct TPaginaOmgeving {
  TformDatePicker* DatePicker = nullptr;
  TBackGroundThread* Updater = nullptr;  // null without the background updater
  std::function<QWidget*(TPagina)> Pagina;  // a screen made so far (null: not yet)
  std::function<void()> LocatieGekozen;  // the selection screen's select action
  std::function<void()> ToonInformatie;  // the settings screen's "next"
};

// Location kinds as a set (bit per TKvObjectType).
constexpr unsigned Soorten(std::initializer_list<TKvObjectType> soorten) {
  unsigned s = 0;
  for (TKvObjectType t : soorten) s |= 1u << t;
  return s;
}
constexpr unsigned kElkeSoort = ~0u;

struct TPaginaRij {
  TPagina Pagina;
  const char* Naam;            // the name of its placeholder ("placeholder" + Naam)
  bool OpInfoTab;              // hosted on an information tab, else on a page of MainPages
  int Houder;                  // TInfoTab or THoofdPagina; -1: a window of its own
  unsigned TabZichtbaar;       // information tab: the location kinds that show it
  unsigned TabActief;          // information tab: the kinds for which it is the active tab
  bool DatumStrip;             // the date strip shows below it
  bool BijStart;               // made with the window (others on first use)
  QWidget* (*Maak)(const TPaginaOmgeving&, QWidget* parent);  // null: made elsewhere
};

// The rows, in the order the window frees them when it closes.
const std::array<TPaginaRij, kAantalPaginas>& PaginaTabel();
const TPaginaRij& PaginaRij(TPagina pagina);
// The row of the screen on an information tab (null: none).
const TPaginaRij* RijVanInfoTab(TInfoTab tab);

// A screen that lays itself out by the window's layout kind.
class IIndelingVolger {
 public:
  virtual ~IIndelingVolger() = default;
  virtual void VolgIndeling(TSchermIndeling indeling) = 0;
};

}  // namespace kelvaro
