// The main window's status bar, the updater's status and update time, and the meteo and
// message pages in the browser view.
#include "screens/form_Main.h"
#include "screens/form_Main_intern.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>

#include "core/platform.h"
#include "core/svc_DataBron.h"
#include "core/svc_Logging.h"
#include "core/svc_browser.h"
#include "core/svc_meldingen.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_utilities.h"
#include "screens/form_Details.h"
#include "screens/form_Instellingen.h"
#include "settings/obj_UISettings.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_SyncOmgeving.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

using namespace hoofdvenster;

// The status bar in the current language: the last run's outcome and, as its tip, the time
// of the last update.
void TformMain::ZetStatusBalk() {
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data()))
    fStatusLabel->setText(inst->StatusTekst());
  else if (fLaatsteRunVoltooid)
    fStatusLabel->setText(Q(MeldingTekst(melding::AllesBijgewerkt)));
  const TUISettings* s = UISettings();
  const QString tip = s && s->LastUpdate() > 0
                          ? Q(Teksten().LaatstBijgewerkt + FormatDatumTijd("d-m-yyyy hh:nn", s->LastUpdate()))
                          : QString();
  statusBar()->setToolTip(tip);
  fStatusLabel->setToolTip(tip);
}

void TformMain::UpdateStatus(const TUpdateStatus& status) {
  if (fGesloten) return;
  using F = TUpdateStatus::TFase;
  if (status.Fase == F::Begonnen || status.Beeindigd()) fLaatsteRunVoltooid = status.Fase == F::Voltooid;
  // A run that ended brings new data: the details say what holds now.
  if (status.Beeindigd()) {
    if (auto* details = qobject_cast<TformDetails*>(fPaginas[int(TPagina::Details)].data())) details->VulGegevens();
  }
  // The settings screen keeps the status line (it says all data are up to date only for a
  // run that completed); the status bar shows the same text.
  if (auto* inst = qobject_cast<TformInstellingen*>(fPaginas[int(TPagina::Instellingen)].data())) {
    inst->UpdateStatus(status);
    fStatusLabel->setText(inst->StatusTekst());
    return;
  }
  switch (status.Fase) {
    case F::Voltooid: fStatusLabel->setText(Q(MeldingTekst(melding::AllesBijgewerkt))); break;
    case F::Bezig: fStatusLabel->setText(Q(TformInstellingen::VoortgangTekst(status))); break;
    case F::Fout: fStatusLabel->setText(Q(status.Fout)); break;
    default: break;
  }
}

void TformMain::SetUpdateTime() {
  TUISettings* s = UISettings();
  if (!s || fGesloten) return;
  const std::string tekst = FormatDatumTijd("d-m-yyyy hh:nn", s->LastUpdate());
  TLogger::Instance().LogStil("SetUpdateTime " + tekst);
  ZetStatusBalk();
}

void TformMain::ToonInBrowser(const std::string& htmlBestand) {
  if (fGesloten) return;
  TLogger::Instance().LogStil("ToonInBrowser " + htmlBestand);
  const QString pad = Q(htmlBestand);
  // A local address that survives spaces, "#" and "%" in the data path.
  fWebBrowser->setSource(QUrl::fromLocalFile(pad));
  const QFileInfo info(pad);
  if (info.exists()) {
    TLogger::Instance().LogStil("het bestand bestaat, zoals verwacht, grootte = " + std::to_string(info.size()));
  } else {
    TLogger::Instance().LogStil("dit bestand bestaat niet");
    TLogger::Instance().LogStil("TformMain.WebBrowserDidFailLoadWithError");
  }
}

void TformMain::ToonMeteo() {
  if (fGesloten) return;
  if (ZonderMeteoDienst()) {
    SchrijfMeldingHtml(melding::Tekst.Groep, melding::Tekst.Code, Teksten().MeteoZonderServer);
    ToonInBrowser(MessageHtmlPad());
    return;
  }
  SchrijfMeldingHtml(melding::WeerWordtOpgehaald.Groep, melding::WeerWordtOpgehaald.Code);
  ToonInBrowser(MessageHtmlPad());
  // Closing stops the worker and its UI steps before the window goes; the token also keeps
  // a worker that outlived the close's bounded wait away from a later window's steps.
  std::weak_ptr<bool> leeft = fLeeft;
  TformMain* zelf = this;
  TDownloadMeteo::Start([leeft, zelf](const std::string& bestand) {
    if (auto l = leeft.lock(); l && *l) zelf->ToonInBrowser(bestand);
  });
}

void TformMain::MeteoGebiedGekozen(int index) {
  TUISettings* s = UISettings();
  if (!s || index < 0 || fGesloten) return;
  if (index != s->WeerGebied()) {
    s->SetWeerGebied(index);
    ToonMeteo();
  }
}

void TformMain::LinkGeklikt(const QUrl& url) {
  if (url.isLocalFile() || url.isRelative()) {
    const QUrl doel = fWebBrowser->source().resolved(url);
    if (doel.isLocalFile() && QFileInfo::exists(doel.toLocalFile())) {
      fWebBrowser->setSource(doel);
      return;
    }
  }
  const QString schema = url.scheme().toLower();
  if (schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto"))
    OpenUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace kelvaro
