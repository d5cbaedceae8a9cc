// The layout kinds of the main window as the graph screens apply them to their edit panel.
#pragma once

class QBoxLayout;
class QWidget;

namespace kelvaro {

// 0 "Portret" and 2 "Landschap": the panel below the graph, `hoogte` high, so the graph
// takes the page's whole width (a column beside it stood mostly empty in wide windows);
// 1 "KleinPortret" and 3 "KleinLandschap": hidden, the graph takes the whole page.
void PasIndelingToe(QBoxLayout& hoofd, QWidget& paneel, int indeling, int hoogte);

}  // namespace kelvaro
