// The header of printed and saved pictures: its lines in the three languages (datum, kind
// of levels, own deviation, demo data), a graph moved below it whole, controls left out,
// the printed table's rows below it on every page, and the file name offered. Also the
// selection map's name label, which stays inside the map and under the markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/svc_GlobalData.h"
#include "graphs/afdruk_kop.h"
#include "graphs/getijtabel_afdruk.h"
#include "graphs/selectie_kaart.h"
#include "texts/svc_MultiLangText.h"
#include "texts/svc_TekstTabel.h"

namespace kelvaro {
namespace {

std::vector<const TTekst*> Teksten(const TScene& s, const std::string& laag) {
  std::vector<const TTekst*> uit;
  if (const TLaag* l = s.ZoekLaag(laag))
    for (const TSceneItem& i : l->Items)
      if (const auto* t = std::get_if<TTekst>(&i)) uit.push_back(t);
  return uit;
}

TEST(AfdrukKop, NiveauRegelInDrieTalen) {
  struct Geval {
    int taal;
    TSoortGrafiek soort;
    int32_t verhoging;
    const char* verwacht;
  } gevallen[] = {
      {kTaalNL, sgVerhoogd, -45, "Hoogten in cm t.o.v. NAP, astronomisch getij met eigen afwijking -45 cm"},
      {kTaalNL, sgVerhoogd, 20, "Hoogten in cm t.o.v. NAP, astronomisch getij met eigen afwijking +20 cm"},
      {kTaalEN, sgVerhoogd, -45, "Heights in cm relative to NAP, astronomical tide with own deviation -45 cm"},
      {kTaalDE, sgVerhoogd, -45, "Höhen in cm bezogen auf NAP, astronomische Gezeit mit eigener Abweichung -45 cm"},
      // Only the kind "raised by the user" has a deviation; another kind never names one.
      {kTaalNL, sgAstro, -45, "Hoogten in cm t.o.v. NAP, astronomisch getij"},
      {kTaalEN, sgCombi, -45, "Heights in cm relative to NAP, expected water levels, else astronomical tide"},
      {kTaalDE, sgActueel, 0, "Höhen in cm bezogen auf NAP, erwartete Wasserstände"},
      // A placeholder is never printed as a number.
      {kTaalNL, sgVerhoogd, 32767, "Hoogten in cm t.o.v. NAP, astronomisch getij"},
      {kTaalNL, sgVerhoogd, 2147483647, "Hoogten in cm t.o.v. NAP, astronomisch getij"},
  };
  for (const Geval& g : gevallen)
    EXPECT_EQ(NiveauRegel("NAP", g.soort, g.verhoging, TekstenInTaal(g.taal)), g.verwacht);
}

TEST(AfdrukKop, DemoRegelVolgtHetInfoBestand) {
  const TInfoWaarden oud = InfoWaarden();
  TInfoWaarden w = oud;
  for (bool demo : {false, true}) {
    w.Demo = demo;
    ZetInfoWaarden(w);
    EXPECT_EQ(DemoGegevens(), demo);
  }
  ZetInfoWaarden(oud);
}

TEST(AfdrukKop, GrafiekSchuiftOnderDeKopEnVerliestZijnKnoppen) {
  TScene s;
  s.Breedte = 600;
  s.Hoogte = 300;
  s.Laag("series").Items.emplace_back(TPolylijn{{{0, 0}, {600, 300}}, 0xFF0000FF, 2, 1});
  s.Laag("axis").Items.emplace_back(TLijn{{0, 280}, {600, 280}});
  TTekst as;
  as.Rect = {10, 270, 60, 290};
  as.Tekst = "12:00";
  s.Laag("axis").Items.emplace_back(as);
  s.Laag("zoom").Items.emplace_back(TVlak{{4, 54, 34, 84}});
  s.Zones.push_back(THitZone{{4, 54, 34, 84}, zsZoomIn});
  ZonderBediening(s);
  EXPECT_EQ(s.ZoekLaag("zoom"), nullptr);
  EXPECT_TRUE(s.Zones.empty());

  const TAfdrukKop kop{"Getijgrafiek Harlingen", "5-1-2027 00:00 t/m 6-1-2027 00:00",
                       "Hoogten in cm t.o.v. NAP, astronomisch getij met eigen afwijking -45 cm",
                       "Demogegevens – niet voor navigatie"};
  const TVasteTekstMaat maat;
  const float h = KopHoogte(kop, 600, maat);
  ZetKopBoven(s, kop, maat);
  EXPECT_FLOAT_EQ(s.Hoogte, 300 + h);
  // The graph moved down whole.
  const auto& lijn = std::get<TPolylijn>(s.ZoekLaag("series")->Items[0]);
  EXPECT_FLOAT_EQ(lijn.Punten[0].Y, h);
  EXPECT_FLOAT_EQ(lijn.Punten[1].Y, 300 + h);
  EXPECT_FLOAT_EQ(std::get<TLijn>(s.ZoekLaag("axis")->Items[0]).A.Y, 280 + h);
  EXPECT_FLOAT_EQ(Teksten(s, "axis")[0]->Rect.Top, 270 + h);
  // Four lines, in order, inside the band and the width; the demo line stands out.
  const auto regels = Teksten(s, "kop");
  ASSERT_EQ(regels.size(), 4u);
  EXPECT_EQ(regels[0]->Tekst, kop.Titel);
  EXPECT_EQ(regels[3]->Tekst, kop.Demo);
  EXPECT_NE(regels[3]->Kleur, regels[2]->Kleur);
  for (size_t i = 0; i < regels.size(); ++i) {
    EXPECT_GE(regels[i]->Rect.Top, 0);
    EXPECT_LE(regels[i]->Rect.Bottom, h);
    EXPECT_LE(maat.Breedte(regels[i]->Tekst, regels[i]->Grootte, regels[i]->Vet), regels[i]->Rect.Width() + 0.01f);
    if (i > 0) {
      EXPECT_GE(regels[i]->Rect.Top, regels[i - 1]->Rect.Bottom);
    }
  }
  // The band is painted first, behind everything.
  EXPECT_EQ(s.Lagen.front().Naam, "kopband");
}

TEST(AfdrukKop, LangeRegelWordtKleinerInEenSmalBeeld) {
  TAfdrukKop kop;
  kop.Titel = "Getijgrafiek Een heel lange naam van een plaats aan de kust";
  kop.Niveau = "Hoogten in cm t.o.v. NAP, verwachte waterstanden, anders astronomisch getij";
  const TVasteTekstMaat maat;
  TScene s;
  const float h = BouwKop(s, kop, {8, 8, 208, 500}, 12, maat);
  const auto regels = Teksten(s, "kop");
  ASSERT_EQ(regels.size(), 2u);  // empty lines are left out
  for (const TTekst* t : regels) {
    EXPECT_FALSE(t->Omloop);
    EXPECT_LE(maat.Breedte(t->Tekst, t->Grootte, t->Vet), 200.01f) << t->Tekst;
  }
  EXPECT_LT(regels[1]->Grootte, 12);
  EXPECT_GT(h, 0);
}

TEST(AfdrukKop, GetijTabelRijenOnderDeKopOpElkeBladzijde) {
  std::vector<TGetijRegel> regels;
  for (int i = 0; i < 150; ++i)
    regels.push_back(TGetijRegel{EncodeDate(2027, 1, 5) + i * 0.26, i % 2 ? seLW : seHW, i % 2 ? -55 : 155});
  TGetijTabelOpmaak opmaak;
  opmaak.Kop = {"Getijdentabel Harlingen", "5-1-2027 t/m 14-2-2027",
                "Hoogten in cm t.o.v. NAP, astronomisch getij met eigen afwijking -45 cm", ""};
  opmaak.KopDatum = "Datum";
  const TVasteTekstMaat maat;
  const auto paginas = BouwGetijTabelPaginas(regels, opmaak, 595, 842, maat);
  ASSERT_GT(paginas.size(), 2u);
  for (const TScene& p : paginas) {
    const auto kop = Teksten(p, "kop");
    ASSERT_EQ(kop.size(), 3u);
    EXPECT_EQ(kop[2]->Tekst, opmaak.Kop.Niveau);
    float kopOnder = 0;
    for (const TTekst* t : kop) kopOnder = std::max(kopOnder, t->Rect.Bottom);
    for (const TTekst* t : Teksten(p, "teksten")) EXPECT_GE(t->Rect.Top, kopOnder) << t->Tekst;
  }
}

TEST(AfdrukKop, StandaardBestandsNaam) {
  const TDateTime dag = EncodeDate(2027, 1, 5) + 0.6;
  struct Geval {
    const char* naam;
    const char* verwacht;
  } gevallen[] = {
      {"Harlingen", "Harlingen 2027-01-05"},
      {"Den Helder/Texel: veer?", "Den Helder_Texel_ veer_ 2027-01-05"},
      {"* Schuif.", "_ Schuif 2027-01-05"},
      {"", "Kelvaro 2027-01-05"},
      {" . ", "Kelvaro 2027-01-05"},
  };
  for (const Geval& g : gevallen) EXPECT_EQ(StandaardBestandsNaam(g.naam, dag), g.verwacht) << g.naam;
}

// The name above the viewfinder: as wide as the name, inside the map at its edges, below
// the viewfinder at the top edge, and its box under the markers.
TEST(SelectieKaartLabel, BlijftBinnenDeKaartEnOnderDeMarkers) {
  const TVasteTekstMaat maat;
  const float W = 400, H = 300;
  struct Geval {
    float x, y;
    bool onder;  // below the viewfinder
  } gevallen[] = {{200, 150, false}, {3, 150, false}, {398, 150, false}, {200, 10, true}, {395, 5, true}};
  for (const Geval& g : gevallen) {
    TScene s;
    s.Breedte = W;
    s.Hoogte = H;
    s.Laag("markers").Items.emplace_back(TVlak{{g.x + 20, g.y - 30, g.x + 32, g.y - 18}});
    BouwVizier({g.x, g.y}, "Harlingen", s, maat);
    const auto t = Teksten(s, "vizier");
    ASSERT_EQ(t.size(), 1u);
    SCOPED_TRACE(g.x);
    EXPECT_GE(t[0]->Rect.Left, 0);
    EXPECT_LE(t[0]->Rect.Right, W);
    EXPECT_GE(t[0]->Rect.Top, 0);
    EXPECT_GE(t[0]->Rect.Width(), maat.Breedte("Harlingen", t[0]->Grootte, true));
    EXPECT_LE(t[0]->Rect.Width(), maat.Breedte("Harlingen", t[0]->Grootte, true) + 16);
    EXPECT_EQ(t[0]->Rect.Top > g.y, g.onder);
    // Box first, markers over it, the viewfinder and its name last.
    ASSERT_GE(s.Lagen.size(), 3u);
    EXPECT_EQ(s.Lagen[0].Naam, "vizierlabel");
    EXPECT_EQ(s.Lagen[1].Naam, "markers");
    EXPECT_EQ(s.Lagen[2].Naam, "vizier");
  }
  // A name wider than a narrow map gets smaller letters, not cut.
  TScene s;
  s.Breedte = 120;
  s.Hoogte = 200;
  BouwVizier({60, 100}, "Harlingen Vluchthaven Noord", s, maat);
  const auto t = Teksten(s, "vizier");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_LE(maat.Breedte(t[0]->Tekst, t[0]->Grootte, true), t[0]->Rect.Width());
  EXPECT_LE(t[0]->Rect.Right, 120);
}

}  // namespace
}  // namespace kelvaro
