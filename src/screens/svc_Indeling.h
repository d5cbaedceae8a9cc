// The layout kinds of the main window as the graph screens apply them to their edit panel.
#pragma once

class QBoxLayout;
class QWidget;

namespace kelvaro {

// 0 "Portret": the panel below the graph, `hoogte` high; 2 "Landschap": beside it, `breedte`
// wide; 1 "KleinPortret" and 3 "KleinLandschap": hidden, the graph takes the whole page.
void PasIndelingToe(QBoxLayout& hoofd, QWidget& paneel, int indeling, int hoogte, int breedte);

}  // namespace kelvaro
