/*
 * Builds the bridge screen: a bridge passing graph above a fixed-width panel of four caption and
 * value rows. UpdateControls is subscribed to the current location, the UI settings and the
 * language, and rewrites all eight labels from the bridge's height and the boat's mast height and
 * clearance. It returns early when there is no location or the location is not a bridge, so the
 * labels keep their last texts. ZetIndeling hands the main layout and the panel, with its height
 * of 100, to PasIndelingToe.
 */
#include "screens/form_BridgeInfo.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "core/svc_utilities.h"
#include "graphs/obj_BridgePassingGraph.h"
#include "model/obj_LocatieInfo.h"
#include "model/svc_Passage.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "screens/svc_Indeling.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr int kPaneelHoogte = 100;
constexpr int kLijstBreedte = 346;
const char* const kStreep = "\xE2\x80\x94";  // "—" for a value that is not known

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Only the first "%s" is replaced; a text without one comes back unchanged. For example, "Height
// above %s" with "X" gives "Height above X".
std::string MetWaarde(std::string tekst, const std::string& waarde) {
  if (const auto p = tekst.find("%s"); p != std::string::npos) tekst.replace(p, 2, waarde);
  return tekst;
}

}  // namespace

TFormBridgeInfo::TFormBridgeInfo(QWidget* parent) : QWidget(parent) {
  rectTidalGraph = new TGraphWidget(this, nullptr, nullptr, std::make_unique<TBridgePassingGraph>());
  rectTidalGraph->setMinimumSize(100, 100);
  pnlWaarden = new QWidget(this);
  auto* lijst = new QWidget(pnlWaarden);
  lijst->setFixedWidth(kLijstBreedte);
  auto* rooster = new QGridLayout(lijst);
  rooster->setContentsMargins(0, 2, 0, 2);
  rooster->setVerticalSpacing(2);
  for (int i = 0; i < 4; ++i) {
    fBijschrift[i] = new QLabel(lijst);
    fWaarde[i] = new QLabel(lijst);
    fWaarde[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rooster->addWidget(fBijschrift[i], i, 0);
    rooster->addWidget(fWaarde[i], i, 1);
  }
  // Row 3, the passage level, is the result the other rows lead to, so both its caption and its
  // value are bold.
  QFont vet = fWaarde[3]->font();
  vet.setBold(true);
  fWaarde[3]->setFont(vet);
  fBijschrift[3]->setFont(vet);
  // Column 0 takes all the spare width of the 346-pixel list, so the right-aligned values line up
  // at its right edge.
  rooster->setColumnStretch(0, 1);
  auto* paneel = new QVBoxLayout(pnlWaarden);
  paneel->setContentsMargins(4, 0, 4, 0);
  paneel->addStretch(1);
  paneel->addWidget(lijst, 0, Qt::AlignHCenter);
  paneel->addStretch(1);

  fHoofd = new QBoxLayout(QBoxLayout::TopToBottom, this);
  fHoofd->setContentsMargins(4, 0, 4, 0);
  fHoofd->setSpacing(0);
  fHoofd->addWidget(rectTidalGraph, 1);
  fHoofd->addWidget(pnlWaarden, 0);

  fAbonnementen.Verbind(HuidigeLocatie(), MaakCallback<&TFormBridgeInfo::UpdateControls>(this));
  fAbonnementen.Verbind(UISettings(), MaakCallback<&TFormBridgeInfo::UpdateControls>(this));
  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TFormBridgeInfo::UpdateControls>(this));
  UpdateControls();
  ZetIndeling(0);
}

TFormBridgeInfo::~TFormBridgeInfo() = default;

void TFormBridgeInfo::ZetIndeling(int indeling) {
  PasIndelingToe(*fHoofd, *pnlWaarden, indeling, kPaneelHoogte);
}

void TFormBridgeInfo::UpdateControls() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc || loc->LocatieType() != otBrug) return;
  const TTeksten& tk = Teksten();
  const TUISettings* s = UISettings();
  // Without a settings object, a mast height of 600 and a clearance of 100 are shown, in the
  // centimetres the captions name.
  const int mast = s ? s->MastHeight() : 600, speling = s ? s->MastClearance() : 100;
  const int32_t hoogte = loc->Brughoogte();
  const int32_t niveau = MaximumNiveauBrug(hoogte, mast, speling);
  fBijschrift[0]->setText(Q(MetWaarde(tk.BrughoogteCm, loc->RefNiveauNaam())));
  // A bridge height of kNietOpgegeven shows the dash, never the sentinel number.
  fWaarde[0]->setText(hoogte == kNietOpgegeven ? QString::fromUtf8(kStreep) : QString::number(hoogte));
  fBijschrift[1]->setText(Q(tk.MasthoogteCm));
  fWaarde[1]->setText(QString::number(mast));
  fBijschrift[2]->setText(Q(tk.MastspelingCm));
  fWaarde[2]->setText(QString::number(speling));
  fBijschrift[3]->setText(Q(tk.DoorvaartTot));
  // When no passage level results, the value says the height is unknown if the bridge height
  // itself is missing, and shows the dash otherwise. A known level is written after the reference
  // level's name, formatted by TekstMetTeken.
  if (niveau == kNietOpgegeven)
    fWaarde[3]->setText(Q(hoogte == kNietOpgegeven ? tk.BrughoogteOnbekend : kStreep));
  else
    fWaarde[3]->setText(Q(loc->RefNiveauNaam() + TekstMetTeken(niveau, "0")));
}

}  // namespace kelvaro
