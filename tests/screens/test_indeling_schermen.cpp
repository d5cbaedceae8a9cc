// Every screen of the main window at a phone-like, a laptop and a large window size in the
// three languages: no text is narrower than it needs (clipped), and the passage and
// drying-out pages use the width of a wide window for their graph instead of leaving an
// empty column beside it. With KELVARO_SHOT_DIR set the pictures are written there for
// looking at them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "render/qt_scene_painter.h"
#include "screens/form_Instellingen.h"
#include "screens/form_Main.h"
#include "screens/form_Selectie.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

// Runs the event loop for at least ms milliseconds, and at least once even for zero, each pass
// capped at 5 ms, so layouts and deferred updates settle before anything is measured.
void Verwerk(int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (t.elapsed() < ms);
}

// Walks from the widget up through its parents and answers true as soon as one of them is the
// settings form.
bool BinnenInstellingen(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<const TformInstellingen*>(w)) return true;
  return false;
}

// Visible texts of the page narrower than their text needs. The settings screen has its
// own checks.
std::vector<std::string> Afgekapt(QWidget* pagina) {
  // Each entry holds the class name, the quoted text and "width < needed" in pixels, and becomes
  // its own test failure.
  std::vector<std::string> uit;
  auto meld = [&](QWidget* w, const QString& tekst, int nodig) {
    uit.push_back(w->metaObject()->className() + std::string(" \"") + tekst.toStdString() + "\" " +
                  std::to_string(w->width()) + " < " + std::to_string(nodig));
  };
  for (QWidget* w : pagina->findChildren<QWidget*>()) {
    // Visibility is judged relative to the page, so widgets on hidden tabs are skipped; widgets
    // that have no width yet are skipped as well.
    if (!w->isVisibleTo(pagina) || BinnenInstellingen(w) || w->width() <= 0) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      // Labels without text, and labels holding a pixmap, are not checked.
      if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
      if (l->wordWrap()) {
        // A wrapping text needs its height at this width; its longest word must fit.
        const int hoog = l->heightForWidth(l->width());
        // One pixel of slack: a label 40 high that needs 41 passes, while one that needs 42 is
        // reported.
        if (hoog > l->height() + 1) meld(l, l->text(), hoog);
      } else if (l->width() + 1 < l->minimumSizeHint().width()) {
        meld(l, l->text(), l->minimumSizeHint().width());
      }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty()) continue;
      // Only the text's advance counts here, with no allowance for an icon or padding.
      const int nodig = b->fontMetrics().horizontalAdvance(b->text());
      if (b->width() < nodig) meld(b, b->text(), nodig);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // For a combo box, only the current item's text is measured, plus a fixed 24 pixels.
      const int nodig = c->fontMetrics().horizontalAdvance(c->currentText()) + 24;
      if (c->width() < nodig) meld(c, c->currentText(), nodig);
    }
  }
  return uit;
}

class IndelingSchermen : public ::testing::Test {
 protected:
  void SetUp() override {
    kelvaro::test::MaakApplicatie();
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving = std::make_unique<testloc::TLocatieOmgeving>();
    omgeving->SchrijfStandaard();
    oud = InfoWaarden();
    TInfoWaarden w = oud;
    // The map bounds, the map's pixel size and the links are set in the info values before the map
    // image of exactly that size is written and the settings are made.
    w.LatMin = 51, w.LatMax = 56, w.LonMin = 2, w.LonMax = 10;
    w.MapPixelsWidth = 800, w.MapPixelsHeight = 1000, w.MapScaleMax = 4;
    w.MeldDiepteUrl = "https://www.kelvaro.example/diepte-melden/formulier";
    w.KelvaroUrl = "https://www.kelvaro.example/getijden-app/kelvaro";
    w.ManualUrl = "https://www.kelvaro.example/handleiding.pdf";
    ZetInfoWaarden(w);
    QImage kaart(800, 1000, QImage::Format_RGB32);
    kaart.fill(QColor(200, 220, 240));
    kaart.save(QString::fromStdString(omgeving->Map() + "map.png"));
    // A fixed clock at 3.5 days after the fixture's start keeps "now" inside the fixture's data on
    // every run.
    Platform::SetClock(std::make_shared<TVasteKlok>(testloc::Begin() + 3.5));
    // Written before MaakUISettings so that the settings it reads already name ALPHA as the last
    // location.
    omgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=1\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\n");
    MaakUISettings();
    // Demo data and an own deviation: the saved pictures carry both lines.
    w.Demo = true;
    ZetInfoWaarden(w);
    UISettings()->SetSoortGrafiek(sgVerhoogd);
    UISettings()->SetIngesteldeVerhoging(-45);
  }
  // Tears down in the reverse order of SetUp: the window goes before the settings it uses, and the
  // info values and clock are put back before the data directory is removed.
  void TearDown() override {
    venster.reset();
    VernietigUISettings();
    ZetInfoWaarden(oud);
    Platform::SetClock(nullptr);
    omgeving.reset();
    ZetTaal("NL");
  }

  TInfoWaarden oud;
  std::unique_ptr<testloc::TLocatieOmgeving> omgeving;
  std::unique_ptr<TformMain> venster;
};

TEST_F(IndelingSchermen, GeenAfgekapteTekstEnGeenLegeKolom) {
  const char* shots = std::getenv("KELVARO_SHOT_DIR");
  if (shots && *shots) std::filesystem::create_directories(shots);
  venster = std::make_unique<TformMain>(false, nullptr);
  TformMain& v = *venster;
  v.show();
  auto* tabs = v.findChild<QTabWidget*>(QStringLiteral("InformatiePages"));
  ASSERT_NE(tabs, nullptr);
  struct Pagina {
    const char* naam;
    const char* locatie;
    std::function<void()> open;
  };
  // Each entry captures its tab by value and the rest by reference; the comma operator first shows
  // the information page and then selects the tab.
  auto infoTab = [&](TInfoTab t) { return [&, t] { v.ToonInformatie(), tabs->setCurrentIndex(int(t)); }; };
  auto selectie = [&](int tab) {
    return [&, tab] {
      v.MenuKeuze(QStringLiteral("btnLocaties"));
      // If the selection page is not a TformSelectie, the tab is simply left as it is.
      if (auto* s = qobject_cast<TformSelectie*>(v.PaginaWidget(TPagina::Selectie))) s->Pages()->setCurrentIndex(tab);
    };
  };
  const Pagina paginas[] = {
      {"getij", "ALPHA", infoTab(TInfoTab::Getij)},
      {"vastlos", "ALPHA", infoTab(TInfoTab::Droogvallen)},
      {"details", "ALPHA", infoTab(TInfoTab::Details)},
      {"ondiepte", "ONDIEP", infoTab(TInfoTab::PassageOndiepte)},
      {"brug", "BRUG", infoTab(TInfoTab::PassageBrug)},
      {"kaart", "ALPHA", selectie(0)},
      {"dichtbij", "ALPHA", selectie(1)},
      {"bibliotheek", "ALPHA", selectie(3)},
      {"over", "ALPHA", [&] { v.MenuKeuze(QStringLiteral("btnOverKelvaro")); }},
      {"voorkeuren", "ALPHA", [&] { v.MenuKeuze(QStringLiteral("btnVoorkeuren")); }},
  };
  // Two phone-like sizes, a laptop size and a large window.
  const QSize maten[] = {{360, 640}, {400, 700}, {1024, 768}, {1600, 1000}};
  for (const char* taal : {"NL", "EN", "DE"}) {
    ZetTaal(taal);
    for (const QSize& maat : maten) {
      v.resize(maat);
      for (const Pagina& p : paginas) {
        // The location is changed, and the window told of the new choice, only when the page needs
        // a different one than the current.
        if (HuidigeLocatie()->LocatieID() != p.locatie) {
          HuidigeLocatie()->SetLocatieID(p.locatie);
          v.LocatieGekozen();
        }
        p.open();
        Verwerk(10);
        const std::string wat = std::string(taal) + "_" + p.naam + "_" + std::to_string(maat.width()) + "x" +
                                std::to_string(maat.height());
        SCOPED_TRACE(wat);
        // SCOPED_TRACE tags each failure with language, page and size, for example
        // "EN_brug_1024x768".
        for (const std::string& fout : Afgekapt(&v)) ADD_FAILURE() << fout;
        // Wide windows: the passage and drying-out graphs take the page's width.
        if (maat.width() >= 1024 && (std::string(p.naam) == "vastlos" || std::string(p.naam) == "ondiepte" ||
                                     std::string(p.naam) == "brug")) {
          TGraphWidget* g = v.ZichtbareGrafiek();
          ASSERT_NE(g, nullptr);
          // Allows 16 pixels for margins: on a page 1000 wide the graph must be at least 984 wide.
          EXPECT_GE(g->width(), tabs->currentWidget()->width() - 16);
        }
        if (shots && *shots) {
          v.grab().save(QString::fromStdString(std::string(shots) + "/" + wat + ".png"));
          // What a saved graph and a printed tide table look like.
          if (maat.width() == 1024 && v.ZichtbareGrafiek())
            v.BewaarGrafiek(QString::fromStdString(std::string(shots) + "/bestand_" + wat + ".png"));
          if (maat.width() == 1024 && std::string(p.naam) == "getij") {
            // Tide table sheets for three days at a page size of 595 by 842; only the first sheet
            // is saved, and nothing is saved when none is returned.
            const auto bladen = v.GetijTabelPaginas(QDate(2027, 1, 5), QDate(2027, 1, 7), 595, 842);
            if (!bladen.empty())
              SceneNaarImage(bladen[0]).save(QString::fromStdString(std::string(shots) + "/tabel_" + wat + ".png"));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvaro
