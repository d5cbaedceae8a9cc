#include "screens/form_Main.h"

#include <QCloseEvent>
#include <QFont>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_SyncOmgeving.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string NiveauTekst(int niveau, const std::string& ref) {
  if (niveau == kOnbekendNiveau) return "-";
  return std::to_string(niveau) + " cm " + ref;
}

}  // namespace

TformMain::TformMain(bool startBackground, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kelvaro® by Varnox"));
  setMinimumWidth(360);
  resize(360, 480);
  auto* midden = new QWidget(this);
  auto* lay = new QVBoxLayout(midden);
  fLocatie = new QLabel(midden);
  QFont groot = fLocatie->font();
  groot.setPointSize(16);
  groot.setBold(true);
  fLocatie->setFont(groot);
  fNu = new QLabel(midden);
  fHw = new QLabel(midden);
  fLw = new QLabel(midden);
  fStatus = new QLabel(midden);
  for (QLabel* l : {fLocatie, fNu, fHw, fLw, fStatus}) {
    l->setWordWrap(true);
    lay->addWidget(l);
  }
  lay->addStretch(1);
  setCentralWidget(midden);

  GlobalDataCreate();
  KoppelHuidigeLocatie([] { return HuidigeLocatie(); });
  VerwerkStartParameters();
  MeldNieuweVersie();
  ToonInformatie();

  if (startBackground) {
    TBackgroundUi ui;
    ui.UpdateStatus = [this](const std::string& s) { UpdateStatus(s); };
    ui.SetUpdateTime = [] {};
    ui.MeteoZichtbaar = [] { return false; };
    fBackground = std::make_unique<TBackGroundThread>(ui);
  }
  if (TUISettings* s = UISettings(); s && s->MainformLeft() > 0) {
    resize(std::max(s->MainformWidth(), 360), s->MainformHeight());
    move(s->MainformLeft(), s->MainformTop());
  }
  TaalAbonnementen().Abonneer(MaakCallback<&TformMain::ZetTeksten>(this));
  connect(&fVerversTimer, &QTimer::timeout, this, &TformMain::ToonInformatie);
  fVerversTimer.start(60000);
}

TformMain::~TformMain() {
  if (!fGesloten) {
    TaalAbonnementen().Opzeggen(MaakCallback<&TformMain::ZetTeksten>(this));
    fBackground.reset();
    GlobalDataDestroy();
  }
}

void TformMain::VerwerkStartParameters() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  IVarnoxPlatformService* service = Platform::Service();
  const std::string id = service ? service->GetParamValue(nullptr, "loc") : "";
  const std::string pos = service && id.empty() ? service->GetParamValue(nullptr, "pos") : "";
  if (!id.empty()) {
    loc->SetLocatieID(id);
  } else if (!pos.empty()) {
    loc->SetNearPositionStr(pos);
  } else {
    TUISettings* s = UISettings();
    loc->SetLocatieID(s ? s->LastLocationID() : "LAUWOG");
  }
}

void TformMain::ZetTeksten() { ToonInformatie(); }

void TformMain::ToonInformatie() {
  TLocatieInfo* loc = HuidigeLocatie();
  if (!loc) return;
  const TSoortGrafiek soort = UISettings() ? UISettings()->SoortGrafiek() : sgCombi;
  const TDateTime nu = NuUtc();
  const std::string ref = loc->RefNiveauNaam();
  const TTeksten& t = Teksten();
  fLocatie->setText(Q(loc->LocatieNaam()));
  fNu->setText(Q(t.Nu + ": " + NiveauTekst(loc->Waterstand(nu, soort), ref) + "  (" +
                 loc->TijdTovHoogwaterStr(nu) + ")"));
  auto extreem = [&](const TExtreemInfo& e, const std::string& naam) {
    if (e.Tijdstip <= 0) return naam + ": -";
    const TDateTime lokaal = UtcNaarLokaal(e.Tijdstip);
    return naam + ": " + FormatDatumTijd("dd-mm-yyyy hh:nn", lokaal) + "  " + NiveauTekst(e.Waterstand, ref);
  };
  fHw->setText(Q(extreem(loc->HwNa(nu), t.HW)));
  fLw->setText(Q(extreem(loc->LwNa(nu), t.LW)));
}

void TformMain::UpdateStatus(const std::string& status) {
  if (status == "end" || status == "stop") {
    ToonInformatie();
    fStatus->clear();
    return;
  }
  fStatus->setText(Q(status));
}

QString TformMain::LocatieTekst() const { return fLocatie->text(); }
QString TformMain::NuTekst() const { return fNu->text(); }
QString TformMain::HwTekst() const { return fHw->text(); }
QString TformMain::LwTekst() const { return fLw->text(); }

void TformMain::closeEvent(QCloseEvent* event) {
  if (fGesloten) {
    event->accept();
    return;
  }
  fGesloten = true;
  if (TUISettings* s = UISettings()) {
    s->SetMainformWidth(width());
    s->SetMainformHeight(height());
    s->SetMainformTop(std::max(0, y()));
    s->SetMainformLeft(std::max(0, x()));
  }
  hide();
  if (fBackground) fBackground->Terminate();
  TaalAbonnementen().Opzeggen(MaakCallback<&TformMain::ZetTeksten>(this));
  fVerversTimer.stop();
  // The updater ends within a moment once asked; it must be gone before the location it
  // reads is freed.
  fBackground.reset();
  GlobalDataDestroy();
  event->accept();
  if (OnGesloten) OnGesloten();
}

}  // namespace kelvaro
