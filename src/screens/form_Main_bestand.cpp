// The main window's File menu: printing the tide table of the current location and saving
// the visible graph as PNG, SVG or PDF (the pages and the picture are built as scenes and
// drawn by the one scene painter).
#include "screens/form_Main.h"
#include "screens/form_Main_intern.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>

#include "core/svc_utilities.h"
#include "graphs/afdruk_kop.h"
#include "graphs/graph_input.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "render/qt_scene_painter.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

using namespace hoofdvenster;

// Each page is laid out 595 points wide, with the height in the printer page's aspect ratio, and
// then scaled evenly by the page width. For example, a page 4960 × 7016 pixels gives H = 595 ×
// 7016 / 4960 ≈ 841.6 and a scale of about 8.34 on both axes. The result is false for an empty
// page rectangle, no pages or a painter that will not begin; otherwise it is what ending the
// painter reports.
bool TformMain::DrukGetijTabel(QPrinter& printer, QDate van, QDate tot) {
  const QRectF vel = printer.pageRect(QPrinter::DevicePixel);
  if (vel.width() <= 0 || vel.height() <= 0) return false;
  // Laid out on a page of A4 points; the painter scales it to the printer's pixels.
  const float W = 595.0f;
  const float H = static_cast<float>(W * vel.height() / vel.width());
  const std::vector<TScene> paginas = GetijTabelPaginas(van, tot, W, H);
  if (paginas.empty()) return false;
  QPainter p;
  if (!p.begin(&printer)) return false;
  for (size_t i = 0; i < paginas.size(); ++i) {
    // A new page is started only between pages, so no blank sheet comes before the first.
    if (i > 0) printer.newPage();
    // Saving and restoring around each page keeps the scale from piling up from one page to the
    // next.
    p.save();
    p.scale(vel.width() / W, vel.width() / W);
    TekenScene(p, paginas[i]);
    p.restore();
  }
  return p.end();
}

// The period offered is today through six days later; nothing is printed when either dialog is
// cancelled.
void TformMain::DrukGetijTabelVragen() {
  if (fGesloten || !HuidigeLocatie()) return;
  const TTeksten& t = Teksten();
  QDialog vraag(this);
  vraag.setWindowTitle(Q(t.AfdrukPeriode));
  auto* vorm = new QFormLayout(&vraag);
  auto* van = new QDateEdit(QDate::currentDate(), &vraag);
  auto* tot = new QDateEdit(QDate::currentDate().addDays(6), &vraag);
  for (QDateEdit* e : {van, tot}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("d-M-yyyy"));
  }
  vorm->addRow(Q(t.Van), van);
  vorm->addRow(Q(t.TotEnMet), tot);
  auto* knoppen = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &vraag);
  connect(knoppen, &QDialogButtonBox::accepted, &vraag, &QDialog::accept);
  connect(knoppen, &QDialogButtonBox::rejected, &vraag, &QDialog::reject);
  vorm->addRow(knoppen);
  // The closed flag is checked again after each modal run, since the window can close while the
  // dialog's event loop is running.
  if (vraag.exec() != QDialog::Accepted || fGesloten) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialoog(&printer, this);
  if (dialoog.exec() != QDialog::Accepted || fGesloten) return;
  DrukGetijTabel(printer, van->date(), tot->date());
}

// On the information page the search is limited to the current information tab. Among the graph
// widgets visible relative to that page, the largest by width × height wins. A tie keeps the one
// found first, and a zero-area widget never wins because the comparison is strict against a start
// of 0.
TGraphWidget* TformMain::ZichtbareGrafiek() const {
  QWidget* pagina = MainPages->currentWidget();
  if (HuidigePagina() == THoofdPagina::Informatie) pagina = InformatiePages->currentWidget();
  if (!pagina) return nullptr;
  TGraphWidget* beste = nullptr;
  qint64 oppervlak = 0;
  for (TGraphWidget* g : pagina->findChildren<TGraphWidget*>()) {
    if (!g->isVisibleTo(pagina)) continue;
    const qint64 o = qint64(g->width()) * g->height();
    if (o > oppervlak) {
      oppervlak = o;
      beste = g;
    }
  }
  return beste;
}

TScene TformMain::GrafiekVoorBestand() const {
  TGraphWidget* g = ZichtbareGrafiek();
  if (!g) return {};
  // The scene is built at the widget's own size, at least 1 × 1, and the on-screen controls are
  // then removed.
  TScene scene = g->BouwScene(static_cast<float>(std::max(g->width(), 1)), static_cast<float>(std::max(g->height(), 1)));
  ZonderBediening(scene);
  TLocatieInfo* loc = HuidigeLocatie();
  const TTimeScale* ts = TijdSchaal();
  // Without a location or time scale the graph is returned with no header.
  if (!loc || !ts) return scene;
  const TTeksten& t = Teksten();
  const TUISettings* s = UISettings();
  // Without UI settings the default graph choices are used.
  const TGrafiekKeuzes keuzes = s ? TGrafiekKeuzes::Van(*s) : TGrafiekKeuzes{};
  std::string wat = t.WatGetijgrafiek;
  // The header names the tide graph unless a passage or drying tab is showing.
  switch (HuidigeInfoTab()) {
    case TInfoTab::PassageOndiepte: wat = t.WatDoorvaartOndiepte; break;
    case TInfoTab::PassageBrug: wat = t.WatDoorvaartBrug; break;
    case TInfoTab::Droogvallen: wat = t.WatDroogvallen; break;
    default: break;
  }
  const TQtTekstMaat maat;
  ZetKopBoven(scene,
              MaakAfdrukKop(*loc, keuzes, wat, ts->StartTime(), ts->StartTime() + ts->TimeSpan(), true, t), maat);
  return scene;
}

bool TformMain::BewaarGrafiek(const QString& pad, QString* fout) {
  // The no-graph case is handled first so its own message is given; fout may be null.
  if (!ZichtbareGrafiek()) {
    if (fout) *fout = Q(Teksten().GeenGrafiekZichtbaar);
    return false;
  }
  std::string reden;
  if (!SchrijfScene(GrafiekVoorBestand(), pad.toStdString(), &reden)) {
    if (fout) *fout = Q(reden);
    return false;
  }
  return true;
}

QString TformMain::PadMetFilterExtensie(const QString& pad, const QString& filter) {
  // A path with a known extension is returned unchanged. For "getij" with "SVG (*.svg)", ster is 5
  // and sluit is 10, so ext is ".svg" and the result is "getij.svg"; "getij." gives the same once
  // its trailing dots are cut.
  if (pad.isEmpty() || BestandSoortVan(pad.toStdString()) != TBestandSoort::Onbekend) return pad;
  // "PNG (*.png)": the extension between "*" and ")".
  const qsizetype ster = filter.indexOf(QLatin1String("*."));
  const qsizetype sluit = filter.indexOf(QLatin1Char(')'), ster);
  QString ext = ster >= 0 && sluit > ster ? filter.mid(ster + 1, sluit - ster - 1) : QStringLiteral(".png");
  // The "x" turns the bare extension into a file name that can be judged. A filter that cannot be
  // parsed, or an unknown extension, falls back to ".png".
  if (BestandSoortVan(("x" + ext).toStdString()) == TBestandSoort::Onbekend) ext = QStringLiteral(".png");
  QString basis = pad;
  while (basis.endsWith(QLatin1Char('.'))) basis.chop(1);
  return basis + ext;
}

QString TformMain::StandaardGrafiekNaam() const {
  const TLocatieInfo* loc = HuidigeLocatie();
  const TTimeScale* ts = TijdSchaal();
  // The date is the local middle of the time scale, or now when there is none; without a location
  // the name part is empty.
  const TDateTime dag = UtcNaarLokaal(ts ? ts->MidScale() : NuUtc());
  return Q(StandaardBestandsNaam(loc ? loc->LocatieNaam() : std::string(), dag)) + QStringLiteral(".png");
}

void TformMain::BewaarGrafiekVragen() {
  if (fGesloten) return;
  if (!ZichtbareGrafiek()) {
    GiveTextMessage(Teksten().GeenGrafiekZichtbaar, msInformative);
    return;
  }
  // Being static, the folder is kept between calls. It starts at the pictures folder, falls back
  // to home when that is missing, and then follows the folder of each chosen file.
  static QString map = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (map.isEmpty() || !QDir(map).exists()) map = QDir::homePath();
  QString filter;
  QString pad = QFileDialog::getSaveFileName(this, Q(Teksten().MenuGrafiekOpslaan),
                                             QDir(map).filePath(StandaardGrafiekNaam()),
                                             QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"), &filter);
  if (pad.isEmpty() || fGesloten) return;
  pad = PadMetFilterExtensie(pad, filter);
  map = QFileInfo(pad).absolutePath();
  QString fout;
  // A failure shows the writer's reason inside the message.
  if (!BewaarGrafiek(pad, &fout))
    GiveTextMessage(VulMeldingIn(Teksten().OpslaanMislukt, fout.toStdString(), "", ""), msWarning);
}

}  // namespace kelvaro
