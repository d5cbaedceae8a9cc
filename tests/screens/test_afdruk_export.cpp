// What leaves the program on paper or in a file says what it shows: the saved graph and
// the printed tide table carry the location, the period, the reference level, the kind of
// levels with the user's own deviation and a demo line for demo data; the zoom buttons
// stay on the screen; a file name without extension takes the chosen filter's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <charconv>

#include "core/platform.h"
#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "graphs/obj_TimeScale.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "screens/form_Main.h"
#include "screens/graph_widget.h"
#include "screens/svc_GlobalDataObjects.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"
#include "scherm_hulp.h"

namespace kelvaro {
namespace {

void Verwerk(int ms = 0) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (t.elapsed() < ms);
}

std::string KopTekst(const TScene& s) {
  std::string uit;
  if (const TLaag* l = s.ZoekLaag("kop"))
    for (const TSceneItem& i : l->Items) uit += std::get<TTekst>(i).Tekst + "\n";
  return uit;
}

// The level column of a printed page: the right-aligned texts that are whole numbers.
std::vector<int> Niveaus(const TScene& s) {
  std::vector<int> uit;
  for (const TSceneItem& i : s.ZoekLaag("teksten")->Items) {
    const TTekst& t = std::get<TTekst>(i);
    int n = 0;
    const auto [eind, fout] = std::from_chars(t.Tekst.data(), t.Tekst.data() + t.Tekst.size(), n);
    if (t.Hor == huRechts && fout == std::errc() && eind == t.Tekst.data() + t.Tekst.size()) uit.push_back(n);
  }
  return uit;
}

class AfdrukExport : public ::testing::Test {
 protected:
  void SetUp() override {
    kelvaro::test::MaakApplicatie();
    ZetTaalIndexVoorTest(kTaalNL);
    omgeving = std::make_unique<testloc::TLocatieOmgeving>();
    omgeving->SchrijfStandaard();
    Platform::SetClock(std::make_shared<TVasteKlok>(testloc::Begin() + 3.5));
    omgeving->SchrijfTekst("Settings.kvi", "[Boot]\r\nBevestigd=1\r\n[Voorkeur]\r\nLast LocationID=ALPHA\r\n");
    MaakUISettings();
    oud = InfoWaarden();
  }
  void TearDown() override {
    venster.reset();
    VernietigUISettings();
    ZetInfoWaarden(oud);
    Platform::SetClock(nullptr);
    omgeving.reset();
  }
  TformMain& Open(int w, int h) {
    venster = std::make_unique<TformMain>(false, nullptr);
    venster->resize(w, h);
    venster->show();
    Verwerk(20);
    return *venster;
  }

  TInfoWaarden oud;
  std::unique_ptr<testloc::TLocatieOmgeving> omgeving;
  std::unique_ptr<TformMain> venster;
};

TEST_F(AfdrukExport, GrafiekEnGetijtabelZeggenWatWaarWanneerEnTegenWelkNiveau) {
  TInfoWaarden w = oud;
  w.Demo = true;
  ZetInfoWaarden(w);
  UISettings()->SetSoortGrafiek(sgVerhoogd);
  UISettings()->SetIngesteldeVerhoging(-45);
  TformMain& v = Open(900, 700);
  TGraphWidget* g = v.ZichtbareGrafiek();
  ASSERT_NE(g, nullptr);
  TLocatieInfo* loc = HuidigeLocatie();
  const std::string naam = loc->LocatieNaam();
  ASSERT_FALSE(naam.empty());

  // On the screen the zoom buttons are there; in the file they are not.
  ASSERT_NE(g->BouwScene(static_cast<float>(g->width()), static_cast<float>(g->height())).ZoekLaag("zoom"), nullptr);
  const TScene scene = v.GrafiekVoorBestand();
  EXPECT_EQ(scene.ZoekLaag("zoom"), nullptr);
  EXPECT_TRUE(scene.Zones.empty());
  EXPECT_GT(scene.Hoogte, g->height());
  const std::string kop = KopTekst(scene);
  const TTimeScale* ts = TijdSchaal();
  for (const std::string& deel : std::vector<std::string>{
           "Getijgrafiek " + naam, FormatDatumTijd("d-m-yyyy hh:nn", UtcNaarLokaal(ts->StartTime())),
        FormatDatumTijd("d-m-yyyy hh:nn", UtcNaarLokaal(ts->StartTime() + ts->TimeSpan())),
        "t.o.v. " + loc->RefNiveauNaam(), "eigen afwijking -45 cm", "Demogegevens"})
    EXPECT_NE(kop.find(deel), std::string::npos) << deel << " in\n" << kop;

  // The printed table: the same header lines, and the levels are the raised ones, 45 cm
  // below those of the astronomical tide.
  const auto verhoogd = v.GetijTabelPaginas(QDate(2027, 1, 5), QDate(2027, 1, 6), 595, 842);
  ASSERT_EQ(verhoogd.size(), 1u);
  const std::string tabelKop = KopTekst(verhoogd[0]);
  for (const std::string& deel : std::vector<std::string>{"Getijdentabel " + naam, "5-1-2027 t/m 6-1-2027",
                                                          "eigen afwijking -45 cm", "Demogegevens"})
    EXPECT_NE(tabelKop.find(deel), std::string::npos) << deel << " in\n" << tabelKop;
  UISettings()->SetSoortGrafiek(sgAstro);
  const auto astro = v.GetijTabelPaginas(QDate(2027, 1, 5), QDate(2027, 1, 6), 595, 842);
  EXPECT_EQ(KopTekst(astro[0]).find("afwijking"), std::string::npos);
  const std::vector<int> a = Niveaus(astro[0]), h = Niveaus(verhoogd[0]);
  ASSERT_EQ(a.size(), 8u);  // two days, four extremes a day
  ASSERT_EQ(h.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(h[i], a[i] - 45) << i;

  // No demo line for the maker's real data.
  ZetInfoWaarden(oud);
  EXPECT_EQ(KopTekst(v.GrafiekVoorBestand()).find("Demogegevens"), std::string::npos);
}

TEST_F(AfdrukExport, BestandsnaamKrijgtDeExtensieVanHetGekozenFilter) {
  const QString m = QString::fromStdString(omgeving->Map());
  struct Geval {
    const char* pad;
    const char* filter;
    const char* verwacht;
  } gevallen[] = {
      {"grafiek", "SVG (*.svg)", "grafiek.svg"},
      {"grafiek", "PDF (*.pdf)", "grafiek.pdf"},
      {"grafiek.", "PNG (*.png)", "grafiek.png"},
      {"grafiek", "", "grafiek.png"},  // no filter: the first kind
      {"grafiek.PDF", "PNG (*.png)", "grafiek.PDF"},  // a known extension stays
      {"grafiek.txt", "SVG (*.svg)", "grafiek.txt.svg"},
      {"map.v2/grafiek", "SVG (*.svg)", "map.v2/grafiek.svg"},
  };
  for (const Geval& g : gevallen)
    EXPECT_EQ(TformMain::PadMetFilterExtensie(m + g.pad, QString::fromUtf8(g.filter)), m + g.verwacht) << g.pad;
  EXPECT_EQ(TformMain::PadMetFilterExtensie(QString(), "SVG (*.svg)"), QString());

  TformMain& v = Open(900, 700);
  // Saved without an extension: written, as the filter's kind.
  const QString pad = TformMain::PadMetFilterExtensie(m + "zonder", QStringLiteral("PNG (*.png)"));
  QString fout;
  ASSERT_TRUE(v.BewaarGrafiek(pad, &fout)) << fout.toStdString();
  const QImage beeld(pad);
  ASSERT_FALSE(beeld.isNull());
  EXPECT_EQ(beeld.width(), v.ZichtbareGrafiek()->width());
  EXPECT_GT(beeld.height(), v.ZichtbareGrafiek()->height());  // the header on top
  // The name offered: location and the day in view.
  const QString voorstel = v.StandaardGrafiekNaam();
  EXPECT_TRUE(voorstel.startsWith(QString::fromStdString(HuidigeLocatie()->LocatieNaam() + " "))) << voorstel.toStdString();
  EXPECT_TRUE(voorstel.endsWith(
      QString::fromStdString(FormatDatumTijd("yyyy-mm-dd", UtcNaarLokaal(TijdSchaal()->MidScale())) + ".png")))
      << voorstel.toStdString();
}

}  // namespace
}  // namespace kelvaro
