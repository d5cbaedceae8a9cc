/*
 * Builds the About screen as a vertical stack of labels and keeps their texts current. The
 * constructor creates and lays out the labels, connects the two link labels to OpenUrl and
 * subscribes ZetVertalingen to language changes. ZetVertalingen rewrites every language-dependent
 * text and ends with Refresh, which alone decides whether the new-version line shows. showEvent
 * calls Refresh again, so a version announced while the screen was hidden appears once it is
 * shown.
 */
#include "screens/form_About.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/svc_GlobalData.h"
#include "core/svc_browser.h"
#include "core/svc_getallen.h"
#include "core/svc_meldingen.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_utilities.h"
#include "core/svc_versie.h"
#include "sync/svc_InfoGlobals.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Catalogue texts carry "\r\n" line breaks.
QString Regels(const std::string& s) { return Q(s).remove(QChar('\r')); }

// Makes a label look like a link, blue and underlined with a pointing hand; the label belongs to
// ouder as its Qt child.
QLabel* Link(QWidget* ouder) {
  auto* l = new QLabel(ouder);
  l->setStyleSheet("QLabel { color: #1a5fb4; text-decoration: underline; }");
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace

// Returns "" unless IsNieuwereVersie judges the announced version newer. Only then is the line
// built, from the NieuweVersie text, ": " and the trimmed announcement, so spaces around the
// announced string never reach the label.
std::string NieuweVersieRegel(const std::string& aangekondigd, const std::string& lopend) {
  if (!IsNieuwereVersie(aangekondigd, lopend)) return "";
  return Teksten().NieuweVersie + ": " + Trim(aangekondigd);
}

TformAbout::TformAbout(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF4));
  setPalette(pal);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(24, 24, 24, 16);
  lay->setSpacing(10);
  fLblTitel = new QLabel(this);
  QFont f = fLblTitel->font();
  f.setPointSizeF(f.pointSizeF() * 2.2);
  f.setBold(true);
  fLblTitel->setFont(f);
  fLblTitel->setStyleSheet("color: #1a2f5a;");
  fLblTitel->setAlignment(Qt::AlignHCenter);
  fLblVersie = new QLabel(this);
  fLblVersie->setAlignment(Qt::AlignHCenter);
  fLblNieuweVersie = new QLabel(this);
  fLblNieuweVersie->setAlignment(Qt::AlignHCenter);
  fLblNieuweVersie->setStyleSheet("color: #b00000; font-weight: bold;");
  fLblManual = Link(this);
  fLblManual->setAlignment(Qt::AlignHCenter);
  // "More information: " and the site's address in one label that wraps between them in a
  // narrow window (side by side they were cut at 360 wide).
  fLblVarnox = new QLabel(this);
  fLblVarnox->setWordWrap(true);
  fLblVarnox->setAlignment(Qt::AlignHCenter);
  fLblMelding = new QLabel(this);
  fLblMelding->setWordWrap(true);
  fLblMelding->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  fLblHandelsmerk = new QLabel(this);
  fLblMaker = new QLabel(this);
  for (QLabel* l : {fLblHandelsmerk, fLblMaker}) {
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setStyleSheet("color: #505050;");
  }

  lay->addStretch(1);  // the block sits in the upper third
  lay->addWidget(fLblTitel);
  lay->addWidget(fLblVersie);
  lay->addWidget(fLblNieuweVersie);
  lay->addSpacing(12);
  lay->addWidget(fLblManual);
  lay->addWidget(fLblVarnox);
  lay->addSpacing(12);
  lay->addWidget(fLblMelding);
  // Twice the weight of the stretch at the top: of the spare height, a third goes above the block
  // and two thirds below it. This pushes the trademark and maker lines to the bottom.
  lay->addStretch(2);
  lay->addWidget(fLblHandelsmerk);
  lay->addWidget(fLblMaker);

  // The hrefs "manual" and "site" are never opened themselves. Each handler ignores the href and
  // opens the address that InfoWaarden holds at the moment of the click.
  connect(fLblManual, &QLabel::linkActivated, this, [] { OpenUrl(InfoWaarden().ManualUrl); });
  connect(fLblVarnox, &QLabel::linkActivated, this, [] { OpenUrl(InfoWaarden().KelvaroUrl); });

  fAbonnementen.Verbind(TaalAbonnementen(), MaakCallback<&TformAbout::ZetVertalingen>(this));
  ZetVertalingen();
  Refresh();
}

TformAbout::~TformAbout() = default;

void TformAbout::ZetVertalingen() {
  const TTeksten& tk = Teksten();
  fLblTitel->setText(Q(AppNaam()));
  fLblVersie->setText(Q(tk.Programmaversie + " " + ProgramVersie()));
  fLblHandelsmerk->setText(Q(tk.Handelsmerk));
  fLblMaker->setText(Q(tk.Makerregel));
  // The labels are links; the address itself is opened by OpenUrl (platform browser).
  fLblManual->setText("<a href=\"manual\" style=\"color:#1a5fb4\">" + Q(tk.Handleiding).toHtmlEscaped() + "</a>");
  // When NaScheiding gives nothing for the product address, the whole "more information" label is
  // hidden rather than showing its caption with an empty link.
  const std::string site = NaScheiding(InfoWaarden().KelvaroUrl);
  fLblVarnox->setText(Q(tk.MeerInformatie).toHtmlEscaped() + "<a href=\"site\" style=\"color:#1a5fb4\">" +
                      Q(site).toHtmlEscaped() + "</a>");
  fLblVarnox->setVisible(!site.empty());
  // The notice of group 5, code 1, with its carriage returns dropped.
  fLblMelding->setText(Regels(MeldingTekst(5, 1)));
  // Hidden here and shown again by Refresh only for a non-empty line, so a language change
  // rebuilds that line in the new language.
  fLblNieuweVersie->hide();
  Refresh();
}

void TformAbout::Refresh() {
  const std::string regel = NieuweVersieRegel(InfoGlobals().NewProgVersion(), ProgramVersie());
  fLblNieuweVersie->setText(Q(regel));
  fLblNieuweVersie->setVisible(!regel.empty());
}

// The base class handles the event first; Refresh then picks up any version announced since the
// screen was last shown.
void TformAbout::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Refresh();
}

}  // namespace kelvaro
