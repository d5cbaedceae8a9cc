// The selection screen's plain arithmetic: projection and map view, the viewfinder's
// nearest entry, the nearby lists, the library filter, the list click rule and the
// expander heights.
#include <gtest/gtest.h>

#include <cmath>

#include "core/svc_posities.h"
#include "graphs/selectie_kaart.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "model/support_locations_fixture.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {
namespace {

TKaartGebied Gebied() {
  TKaartGebied g;
  g.LatMin = 51, g.LatMax = 56, g.LonMin = 2, g.LonMax = 10;
  g.PixelsWidth = 800, g.PixelsHeight = 1000, g.ScaleMax = 4;
  return g;
}

// Degrees of latitude for a distance north (the distance formula's 1852 m per minute).
float NoordGraden(double meter) { return static_cast<float>(meter / 1852.0 / 60.0); }

TEST(SelectieKaart, ProjectieTabel) {
  const TKaartGebied g = Gebied();
  struct Geval {
    float lat, lon, x, y;
  } gevallen[] = {
      {53.5f, 6.0f, 400, 500},  // the middle
      {56, 2, 0, 0},            // north-west corner
      {51, 10, 800, 1000},      // south-east corner
      {56, 10, 800, 0},
      {51, 2, 0, 1000},
  };
  for (const Geval& c : gevallen) {
    const TPointF p = PositieNaarBeeld(g, {c.lat, c.lon});
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lat << " " << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lat << " " << c.lon;
    const TLatLon terug = BeeldNaarPositie(g, p);
    EXPECT_NEAR(terug.PosLat, c.lat, 1e-5);
    EXPECT_NEAR(terug.PosLon, c.lon, 1e-5);
    EXPECT_TRUE(OpKaart(g, {c.lat, c.lon}));
  }
  EXPECT_FALSE(OpKaart(g, {57, 6}));
  EXPECT_FALSE(OpKaart(g, {53, 1.99f}));
  // Outside the map the projection still answers (points beyond the image).
  EXPECT_NEAR(PositieNaarBeeld(g, {57, 6}).Y, -200, 1e-3);

  // No map data: nothing is divided by zero, nothing lies on the map.
  for (TKaartGebied leeg : {TKaartGebied{}, [] { auto x = Gebied(); x.LonMax = x.LonMin; return x; }(),
                            [] { auto x = Gebied(); x.PixelsHeight = 0; return x; }()}) {
    EXPECT_FALSE(leeg.Bruikbaar());
    const TPointF p = PositieNaarBeeld(leeg, {53, 5});
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    const TLatLon q = BeeldNaarPositie(leeg, {10, 10});
    EXPECT_TRUE(std::isfinite(q.PosLat) && std::isfinite(q.PosLon));
    EXPECT_FALSE(OpKaart(leeg, {53, 5}));
  }
}

TEST(SelectieKaart, SchaalBegrensd) {
  TKaartBeeld k(Gebied());
  k.ZetPaneel(400, 600);
  k.PasSchaalToe(10);
  EXPECT_FLOAT_EQ(k.Schaal(), 4);      // ScaleMax
  k.PasSchaalToe(0.1f);
  EXPECT_FLOAT_EQ(k.Schaal(), 0.6f);   // the map just fills the panel (600 / 1000)
  for (float slecht : {0.0f, -1.0f, NAN, INFINITY}) {
    k.PasSchaalToe(slecht);
    EXPECT_FLOAT_EQ(k.Schaal(), 0.6f) << slecht;
  }
  // Panel and image points round-trip; the centre goes to the middle of the panel.
  k.PasSchaalToe(2);
  k.CentreerOp({53.5f, 6.0f});
  const TPointF m = k.PositieNaarPaneel({53.5f, 6.0f});
  EXPECT_NEAR(m.X, 200, 1e-3);
  EXPECT_NEAR(m.Y, 300, 1e-3);
  // Centring on a corner keeps the scroll inside the image.
  k.CentreerOp({56, 2});
  EXPECT_EQ(k.Scroll().X, 0);
  EXPECT_EQ(k.Scroll().Y, 0);

  // A map without data and a panel of size 0: the scale stays usable.
  TKaartBeeld leeg;
  leeg.ZetPaneel(0, 0);
  leeg.PasSchaalToe(3);
  leeg.CentreerOp({53, 5});
  const TPointF q = leeg.PaneelNaarBeeld({10, 10});
  EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y));
}

TEST(SelectieKaart, VizierNaasteBinnenGrens) {
  testloc::TLocatieOmgeving omgeving;
  const TLatLon basis{53.0f, 5.0f};
  omgeving.SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n[S1]\nNaam=Station een\nLat=53.0\nLon=5.0\n");
  omgeving.SchrijfTekst("Sublocaties.kvi", "[ID]\nFileType=Sublocaties\n[A1]\nNaam=Afgeleid\nLat=54.0\nLon=5.0\n");
  omgeving.SchrijfTekst("Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n[O1]\nNaam=Ondiep\nLat=55.0\nLon=5.0\n");
  TKelvaroObject st(otStation), sub(otSublocatie), ond(otOndiepte);
  TCatalogusPunten punten;
  punten.Bouw(&st, &sub, &ond, Gebied());
  ASSERT_EQ(punten.Punten().size(), 3u);
  EXPECT_NEAR(punten.Punten()[0].Beeld.X, 300, 1e-3);

  struct Geval {
    double meter, schaal;
    bool gevonden;
  } gevallen[] = {{900, 1, true}, {1100, 1, false}, {1900, 0.5, true}, {2100, 0.5, false}, {450, 2, true},
                  {550, 2, false}};
  for (const Geval& c : gevallen) {
    const TLatLon p{basis.PosLat + NoordGraden(c.meter), basis.PosLon};
    const auto n = punten.Naaste(p, 1000.0 / c.schaal);
    EXPECT_EQ(n.has_value(), c.gevonden) << c.meter << " m at scale " << c.schaal;
    if (n) {
      EXPECT_EQ(n->ID, "S1");
      EXPECT_EQ(n->Soort, otStation);
    }
  }
  // Without a limit the nearest of all; a derived entry carries its "* ".
  const auto a = punten.Naaste({53.9f, 5.0f}, -1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->ID, "A1");
  EXPECT_EQ(a->Tekst, "* Afgeleid");
  EXPECT_EQ(punten.Naaste({60, 5}, -1)->ID, "O1");
  // No catalogues: nothing found.
  TCatalogusPunten leeg;
  EXPECT_FALSE(leeg.Naaste(basis, -1));
}

TEST(SelectieKaart, MarkersAlleenOpBeeldEnPaneel) {
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n[S1]\nNaam=S\nLat=53.5\nLon=6.0\n"
                                        "[BUITEN]\nNaam=Buiten\nLat=58.0\nLon=6.0\n"
                                        "[ZONDER]\nNaam=Zonder positie\nLat=noord\nLon=6.0\n");
  omgeving.SchrijfTekst("Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n[O1]\nNaam=O\nLat=53.6\nLon=6.1\n");
  TKelvaroObject st(otStation), ond(otOndiepte);
  TCatalogusPunten punten;
  punten.Bouw(&st, nullptr, &ond, Gebied());
  EXPECT_EQ(punten.Punten().size(), 3u);  // an entry without a usable position is no point
  TKaartBeeld k(Gebied());
  k.ZetPaneel(400, 400);
  k.PasSchaalToe(1);
  k.CentreerOp({53.5f, 6.0f});
  TScene scene;
  BouwMarkers(punten, k, scene);
  const TLaag* laag = scene.ZoekLaag("markers");
  ASSERT_NE(laag, nullptr);
  ASSERT_EQ(laag->Items.size(), 2u);  // the one off the image has no marker
  for (const auto& item : laag->Items) ASSERT_TRUE(std::holds_alternative<TVlak>(item)) << item.index();
  const auto& rand = std::get<TVlak>(laag->Items[0]);
  EXPECT_NEAR(rand.Rect.Left + 6, 200, 1e-3);
  EXPECT_NEAR(rand.Rect.Width(), kMarkerMaat, 1e-3);
  EXPECT_EQ(rand.Hoeken, hkGeen);                                // the station a square
  EXPECT_EQ(rand.Kleur, 0xFFFF0000u);
  EXPECT_EQ(std::get<TVlak>(laag->Items[1]).Hoeken, hkAlle);  // the shallow a circle
  // Markers keep their size on screen at any scale.
  k.PasSchaalToe(4);
  k.CentreerOp({53.5f, 6.0f});
  TScene groot;
  BouwMarkers(punten, k, groot);
  ASSERT_EQ(groot.ZoekLaag("markers")->Items.size(), 2u);
  EXPECT_NEAR(std::get<TVlak>(groot.ZoekLaag("markers")->Items[0]).Rect.Width(), kMarkerMaat, 1e-3);
}

TEST(SelectieLijsten, NabijBruggenBinnen40Km) {
  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  // ALPHA lies at 53.0 N 5.0 E; bridges due north.
  std::string bruggen = "[ID]\nFileType=Bruggen\n";
  const struct {
    const char* id;
    double km;
  } b[] = {{"B39", 39}, {"B40", 40.001}, {"B1", 1}, {"B2", 2}, {"B3", 3}, {"B4", 4}, {"B5", 5}};
  for (const auto& x : b) {
    char regel[200];
    std::snprintf(regel, sizeof regel, "[%s]\nNaam=%s\nLat=%.7f\nLon=5.0\nReflocatie=ALPHA\n", x.id, x.id,
                  53.0 + x.km * 1000 / 1852.0 / 60.0);
    bruggen += regel;
  }
  omgeving.SchrijfTekst("Bruggen.kvi", bruggen);
  TLocatieInfo loc(false, true);
  loc.SetLocatieID("ALPHA");
  // The limit, checked with the distance formula itself.
  ASSERT_LT(AfstandInMeters(loc.Position(), loc.Brug().ZoekObjectInfo("B39")->Position), 40000);
  ASSERT_GE(AfstandInMeters(loc.Position(), loc.Brug().ZoekObjectInfo("B40")->Position), 40000);

  TNabijLijsten n = NabijLijsten(loc);
  ASSERT_EQ(n.Bruggen.size(), 5u);  // the first five by distance
  EXPECT_EQ(n.Bruggen.front().ID, "B1");
  EXPECT_EQ(n.Bruggen.back().ID, "B5");

  // Of the first five, only those closer than 40 km.
  TObjectLijst l;
  loc.ObjectLijstOpAfstand(l, otBrug);
  std::vector<TObjectInfo> ver(l.end() - 2, l.end());
  const auto alleen = EersteOpAfstand(ver, 5, kNabijBruggenKm);
  ASSERT_EQ(alleen.size(), 1u);
  EXPECT_EQ(alleen[0].ID, "B39");

  // Stations and derived locations merged by distance, derived ones with "* ".
  ASSERT_EQ(n.Locaties.size(), 15u);
  EXPECT_EQ(n.Locaties[0].ID, "ALPHA");
  EXPECT_EQ(n.Locaties[1].Tekst, "* Schuif");
  EXPECT_EQ(n.Locaties[1].Soort, otSublocatie);
  EXPECT_EQ(n.Ondieptes.size(), 2u);
}

TEST(SelectieLijsten, FilterZonderHoofdletters) {
  EXPECT_EQ(VouwHoofdletters("Büsum ÜBER Straße ÉÀ"), "büsum über strasse éà");
  EXPECT_EQ(VouwHoofdletters("ZAND\xFFzand"), "zand\xFFzand");  // invalid byte kept

  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfTekst("Stations.kvi", "[ID]\nFileType=Stations\n"
                                        "[S1]\nNaam=Büsum\nLat=54\nLon=8.8\n"
                                        "[S2]\nNaam=ÜBERSEE\nLat=54\nLon=8.9\n"
                                        "[S3]\nNaam=Zandkreek\nLat=51.5\nLon=3.9\n");
  omgeving.SchrijfTekst("Sublocaties.kvi", "[ID]\nFileType=Sublocaties\n[A1]\nNaam=ZANDVOORT\nLat=52.4\nLon=4.5\n");
  omgeving.SchrijfTekst("Ondieptes.kvi", "[ID]\nFileType=Ondieptes\n[O1]\nNaam=Zandgat\nLat=53\nLon=5\n"
                                         "[O2]\nNaam=Große Straße\nLat=54\nLon=8\n");
  omgeving.SchrijfTekst("Bruggen.kvi", "[ID]\nFileType=Bruggen\n");
  TKelvaroObject st(otStation), sub(otSublocatie), ond(otOndiepte), brug(otBrug);
  TBibliotheek bib;
  bib.Bouw(&st, &sub, &ond, &brug);

  auto ids = [&](int lijst, const char* f) {
    std::string uit;
    for (const TLijstItem& it : bib.Filter(lijst, f)) uit += it.ID + " ";
    return uit;
  };
  EXPECT_EQ(ids(0, ""), "S1 A1 S3 S2 ");  // ordinal by code units: "ZANDVOORT" < "Zandkreek" < "ÜBERSEE"
  EXPECT_EQ(ids(0, "zand"), "A1 S3 ");
  EXPECT_EQ(ids(0, "  ZAND "), "A1 S3 ");
  EXPECT_EQ(ids(0, "ü"), "S1 S2 ");
  EXPECT_EQ(ids(0, "Ü"), "S1 S2 ");
  EXPECT_EQ(ids(0, "über"), "S2 ");
  EXPECT_EQ(ids(1, "STRASSE"), "O2 ");
  EXPECT_EQ(ids(1, "zand"), "O1 ");
  EXPECT_EQ(ids(2, "zand"), "");
  EXPECT_EQ(ids(7, "zand"), "");
  // Favourites by ID in any case.
  const auto fav = bib.Alleen(0, {"a1", "GONE"});
  ASSERT_EQ(fav.size(), 1u);
  EXPECT_EQ(fav[0].Tekst, "* ZANDVOORT");
}

TEST(SelectieLijsten, KlikRegelEnExpanders) {
  struct Geval {
    TPointF neer, op;
    bool klik;
  } gevallen[] = {{{10, 10}, {10, 10}, true},  {{10, 10}, {18, 2}, true},   {{10, 10}, {10, 20}, false},
                  {{10, 10}, {19, 10}, false}, {{10, 10}, {10, 18.5f}, false}};
  for (const Geval& c : gevallen) EXPECT_EQ(IsKlik(c.neer, c.op), c.klik) << c.op.X << "," << c.op.Y;

  using A = std::array<int, 3>;
  using B = std::array<bool, 3>;
  const int koppen = 3 * kKopHoogte + 2 * kExpanderTussen;
  // Room for everything: each list as high as its items.
  EXPECT_EQ(ExpanderHoogten(A{3, 2, 1}, B{true, true, true}, 1000), (A{76, 52, 28}));
  // Short of room: the small list keeps its height, the others share the rest evenly.
  EXPECT_EQ(ExpanderHoogten(A{100, 1, 100}, B{true, true, true}, koppen + 428), (A{200, 28, 200}));
  // Closed and empty lists take nothing.
  EXPECT_EQ(ExpanderHoogten(A{100, 0, 100}, B{true, true, false}, koppen + 300), (A{300, 0, 0}));
  // Less room than the headers, or none at all: never negative.
  for (float ruimte : {60.0f, -300.0f, NAN, INFINITY, -INFINITY})
    for (int h : ExpanderHoogten(A{100, 100, 100}, B{true, true, true}, ruimte)) EXPECT_GE(h, 0) << ruimte;
}

TEST(SelectieInfo, NiveauEnAfleiding) {
  ZetTaalIndexVoorTest(kTaalNL);
  EXPECT_EQ(GetekendNiveau(12), "+12");
  EXPECT_EQ(GetekendNiveau(-5), "\xE2\x88\x92" "5");
  EXPECT_EQ(GetekendNiveau(0), "");
  EXPECT_EQ(GetekendNiveau(32767), "\xE2\x80\x94");
  EXPECT_EQ(AfleidingsRegel(-12.7 / 1440, "Alpha"), "12 min. vóór Alpha");
  EXPECT_EQ(AfleidingsRegel(30.0 / 1440, "Alpha"), "30 min. na Alpha");
  EXPECT_EQ(AfleidingsRegel(0, "Alpha"), "Afgeleid van Alpha");
  ZetTaalIndexVoorTest(kTaalDE);
  EXPECT_EQ(AfleidingsRegel(30.0 / 1440, "Alpha"), "30 min. nach Alpha");

  testloc::TLocatieOmgeving omgeving;
  omgeving.SchrijfStandaard();
  ZetTaalIndexVoorTest(kTaalNL);
  TLocatieInfo loc(false, true);
  loc.SetIsNAP(true);
  loc.SetLocatieID("ALPHA");  // long before its series: no level known
  EXPECT_EQ(LocatieInfoTekst(loc, testloc::Begin() - 400, sgAstro), "Getijdestation Alpha\nHuidige waterstand: NAP —");
  loc.SetLocatieID("BRUG");
  EXPECT_EQ(LocatieInfoTekst(loc, testloc::Begin() + 1, sgAstro).substr(0, 10), "Brug Brug\n");
  EXPECT_NE(LocatieInfoTekst(loc, testloc::Begin() + 1, sgAstro).find("brughoogte: "), std::string::npos);
}

}  // namespace
}  // namespace kelvaro
