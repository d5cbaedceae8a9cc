#include "app/form_Start.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

#include "core/file_utils.h"
#include "core/svc_GlobalData.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "publish/ingebouwde_bron.h"
#include "screens/form_Main.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "sync/obj_BackGroundThread.h"
#include "sync/svc_BackgroundWeb.h"
#include "sync/svc_DataSlot.h"
#include "sync/svc_StartDownloads.h"

namespace kelvaro {

namespace {

constexpr int kPaneelHoogte = 51;
constexpr double kWisNaDagen = 365.0;

// The logo: a sea with a tide curve and the product name.
QPixmap MaakLogo(int breedte, int hoogte) {
  QPixmap pm(breedte, hoogte);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient lucht(0, 0, 0, hoogte);
  lucht.setColorAt(0, QColor(0x0b, 0x3d, 0x6b));
  lucht.setColorAt(1, QColor(0x1f, 0x7a, 0xb8));
  p.fillRect(pm.rect(), lucht);
  QPainterPath golf;
  golf.moveTo(0, hoogte * 0.62);
  for (int x = 0; x <= breedte; x += 4)
    golf.lineTo(x, hoogte * 0.62 + std::sin(x / double(breedte) * 2 * M_PI * 1.5) * hoogte * 0.08);
  golf.lineTo(breedte, hoogte);
  golf.lineTo(0, hoogte);
  p.fillPath(golf, QColor(255, 255, 255, 60));
  p.setPen(QPen(Qt::white, 3));
  QPainterPath lijn;
  for (int x = 0; x <= breedte; x += 4) {
    const double y = hoogte * 0.45 - std::sin(x / double(breedte) * 2 * M_PI) * hoogte * 0.12;
    if (x == 0) lijn.moveTo(x, y); else lijn.lineTo(x, y);
  }
  p.drawPath(lijn);
  QFont f = p.font();
  f.setPointSize(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, int(hoogte * 0.12), breedte, int(hoogte * 0.2)), Qt::AlignCenter, QStringLiteral("Kelvaro"));
  f.setPointSize(10);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, int(hoogte * 0.28), breedte, 24), Qt::AlignCenter, QStringLiteral("Varnox"));
  return pm;
}

}  // namespace

TFormStart::TFormStart() : TFormStart(Opties{}) {}

TFormStart::TFormStart(Opties opties) : QWidget(nullptr, Qt::FramelessWindowHint), fOpties(std::move(opties)) {
  // A start (also a new one in the same process after a main window closed): the workers
  // may run and reach the screen again.
  HervatWorkers();
  resize(368, 412);
  imgVarnoxLogo = new QLabel(this);
  imgVarnoxLogo->setAlignment(Qt::AlignCenter);
  pnlInstallatie = new QWidget(this);
  pnlInstallatie->setFixedHeight(kPaneelHoogte);
  pnlInstallatie->setAutoFillBackground(true);
  lblInstallatie = new QLabel(QStringLiteral("Kelvaro wordt gereed gemaakt..."), pnlInstallatie);
  lblInstallatie->setAlignment(Qt::AlignCenter);
  lblInstallatie->setWordWrap(true);
  QFont f = lblInstallatie->font();
  f.setPixelSize(14);  // the design's size 14 is in device-independent pixels
  lblInstallatie->setFont(f);
  auto* paneel = new QVBoxLayout(pnlInstallatie);
  paneel->setContentsMargins(8, 8, 8, 8);
  paneel->addWidget(lblInstallatie);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(imgVarnoxLogo, 1);
  lay->addWidget(pnlInstallatie);
  MaxWaitTimer.setSingleShot(true);
  connect(&MaxWaitTimer, &QTimer::timeout, this, &TFormStart::MaxWaitTimerEvent);
  FormCreate();
}

TFormStart::~TFormStart() {
  StopBronWerk();
  delete fHoofdvenster;
}

void TFormStart::ZetLabel() { lblInstallatie->setText(QString::fromStdString(Teksten().StartBezig)); }

void TFormStart::FormCreate() {
  try {
    TLogger::Instance().Log("starten");
  } catch (const std::exception&) {
    // an unwritable data directory is reported by the write test of the main window
  }
  ZetRunStatus(2);
  StartTijd = NuUtc();
  fKlok.start();
  resize(360, 360 + kPaneelHoogte);
  imgVarnoxLogo->setPixmap(MaakLogo(360, 360));
  if (QScreen* scherm = QGuiApplication::primaryScreen())
    move(scherm->availableGeometry().center() - rect().center());
  ZetLabel();
  fHoofdvenster = nullptr;
  const std::string settingsPad = DataPath() + "Settings.kvi";
  OpenSettingsVoorStart(TStarter::Programma);
  ZetLabel();
  MaxWaitTimer.setInterval(30000);
  if (IsTestMode()) MaxWaitTimer.start();
  // A settings file that is missing or a year old means the data files are stale: they are
  // fetched anew. Only the downloaded data files go; the user's own files stay.
  const TDateTime datum = BestandsDatum(settingsPad);
  if (datum < NuLokaal() - kWisNaDagen) WisDataBestanden();
  // The info address as the downloads will choose it (test mode, redirect file, default);
  // none means no data server is configured: the built-in source is made ready first, on
  // the info worker, with its progress on the label.
  KiesInfoUrl();
  fIngebouwd = InfoUrl().empty();
  if (!fOpties.StartWorkers) return;
  if (!fIngebouwd) {
    TDownloadKelvaroInfo::Start(
        [] {
          // One writer per data directory: while kelvaro-cli sync writes, the info file it
          // leaves is used.
          TSchrijfSlot slot(TSchrijfSlot::kStartWacht);
          if (slot.Genomen()) DownloadInfoBestand();
        },
        [this] { KelvaroInfoGeladen(); });
    return;
  }
  TDownloadKelvaroInfo::Start(
      [this] {
        int getoond = -1;
        const publish::TVoortgang voortgang = [this, &getoond](double deel, const std::string&) {
          const int procent = static_cast<int>(deel * 100);
          if (procent / 5 == getoond / 5) return;
          getoond = procent;
          OpUiThread([this, procent] {
            lblInstallatie->setText(
                QString::fromStdString(VulMeldingIn(Teksten().BronBerekenen, std::to_string(procent), "", "")));
          });
        };
        bool vernieuwen = false;
        std::string fout;
        if (!publish::ZorgVoorBron(voortgang, vernieuwen, fout))
          TLogger::Instance().LogStil(fout + " in de ingebouwde bron");
        OpUiThread([this] { ZetLabel(); });
        publish::GebruikIngebouwdeBron();
        TSchrijfSlot slot(TSchrijfSlot::kStartWacht);
        if (slot.Genomen()) DownloadInfoBestand();
      },
      [this] { KelvaroInfoGeladen(); });
}

void TFormStart::StopBronWerk() {
  if (fVernieuwer) fVernieuwer->Stop([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  fVernieuwer.reset();
}

void TFormStart::ToonOntbrekend(const std::string& bestanden) {
  ToonMelding(VervangScheidingen(VulMeldingIn(Teksten().BestandenOntbrekenStart, bestanden, "", "")), msTermination);
}

void TFormStart::KelvaroInfoGeladen() {
  if (!InfoBestandGereed()) {
    WisDataBestanden();
    // An info file refused for its signature or its list of hashes says so; otherwise it is
    // missing.
    const std::string reden = InfoWeigerReden();
    if (reden.empty()) ToonOntbrekend("Kelvaro_info.kvi");
    else ToonMelding(VervangScheidingen(VulMeldingIn(Teksten().InfoNietGebruikt, reden, "", "")), msTermination);
    return;
  }
  if (fOpties.StartWorkers)
    TDownloadBestanden::Start(
        [] {
          TSchrijfSlot slot(TSchrijfSlot::kStartWacht);
          if (!slot.Genomen()) {
            // The files already there are used (the missing-file check follows).
            GiveMessage(melding::Tekst, msError, slot.Fout());
            return;
          }
          RuimRestenOp();
          GlobalDataMaakBestanden();
        },
        [this] { StartMainForm(); });
}

void TFormStart::StartMainForm() {
  MaxWaitTimer.stop();
  if (fHoofdvenster) return;
  OntbrekendBestand = OntbrekendeBestanden();
  if (!OntbrekendBestand.empty()) {
    ToonOntbrekend(OntbrekendBestand);
    return;
  }
  if (!UISettings()) {
    MaakUISettings();
    ZetLabel();
  }
  if (fOpties.MaakHoofdvenster) {
    fHoofdvenster = fOpties.MaakHoofdvenster();
  } else {
    auto* hoofd = new TformMain();
    // Closing the start screen ends the program.
    hoofd->OnGesloten = [this] {
      StopBronWerk();
      close();
      QCoreApplication::quit();
    };
    fHoofdvenster = hoofd;
  }
  if (TUISettings* s = UISettings(); s && s->MainformWidth() > 0) {
    const int top = s->MainformTop() + s->MainformHeight() / 2 - fHoofdvenster->height() / 2;
    const int left = s->MainformLeft() + s->MainformWidth() / 2 - fHoofdvenster->width() / 2;
    // A saved place on a screen that is gone or smaller now stays on the screen.
    fHoofdvenster->move(TformMain::KlemOpScherm(QRect(QPoint(left, top), fHoofdvenster->size())).topLeft());
  }
  while (fKlok.elapsed() < fOpties.MinimaleToonMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  fHoofdvenster->show();
  fGetoondNa = fKlok.elapsed();
  hide();
  TLogger::Instance().LogStil("hoofdvenster getoond na " + std::to_string(fGetoondNa) + " ms");
  // KELVARO_SCREENSHOT=<file.png>: the main window as drawn a moment after it appeared (for
  // support and the package test).
  if (const QByteArray afdruk = qgetenv("KELVARO_SCREENSHOT"); !afdruk.isEmpty())
    QTimer::singleShot(1500, fHoofdvenster, [w = fHoofdvenster, afdruk] {
      w->grab().save(QString::fromLocal8Bit(afdruk) + QStringLiteral(".tmp.png"));
      std::rename((afdruk + ".tmp.png").constData(), afdruk.constData());
    });
  // The built-in source is published anew in the background when its tide data run low; the
  // new data then come in through the info file and a one-off update, as from a server.
  if (fIngebouwd && fOpties.StartWorkers && !fVernieuwer)
    fVernieuwer = std::make_unique<publish::TBronVernieuwer>([this] {
      DownloadInfoBestand();
      OpUiThread([this] {
        if (auto* hoofd = dynamic_cast<TformMain*>(fHoofdvenster); hoofd && hoofd->BackgroundThread())
          hoofd->BackgroundThread()->DoeUpdatesEenmalig();
      });
    });
  if (TUISettings* s = UISettings()) {
    s->PopProgramContext();
    ZetRunStatus(1);
    s->WriteIniFile();
  } else {
    ZetRunStatus(1);
  }
}

void TFormStart::MaxWaitTimerEvent() {
  MaxWaitTimer.stop();
  StartMainForm();
}

}  // namespace kelvaro
