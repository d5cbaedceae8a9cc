/*
 * Hides the edit panel for layout kinds 1 and 3. Every other kind shows it below the graph in a
 * vertical box at a fixed height, with no width limit.
 */
#include "screens/svc_Indeling.h"

#include <QBoxLayout>
#include <QWidget>

namespace kelvaro {

void PasIndelingToe(QBoxLayout& hoofd, QWidget& paneel, int indeling, int hoogte) {
  const bool klein = indeling == 1 || indeling == 3;
  paneel.setVisible(!klein);
  hoofd.setDirection(QBoxLayout::TopToBottom);
  paneel.setMinimumWidth(0);
  paneel.setMaximumWidth(QWIDGETSIZE_MAX);
  paneel.setFixedHeight(hoogte);
}

}  // namespace kelvaro
