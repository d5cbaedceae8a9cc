#include "screens/svc_Indeling.h"

#include <QBoxLayout>
#include <QWidget>

namespace kelvaro {

void PasIndelingToe(QBoxLayout& hoofd, QWidget& paneel, int indeling, int hoogte, int breedte) {
  const bool klein = indeling == 1 || indeling == 3;
  const bool landschap = indeling == 2;
  paneel.setVisible(!klein);
  hoofd.setDirection(landschap ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (landschap) {
    paneel.setFixedWidth(breedte);
    paneel.setMinimumHeight(0);
    paneel.setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    paneel.setMinimumWidth(0);
    paneel.setMaximumWidth(QWIDGETSIZE_MAX);
    paneel.setFixedHeight(hoogte);
  }
}

}  // namespace kelvaro
