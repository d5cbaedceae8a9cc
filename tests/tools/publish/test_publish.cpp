// Runs kelvaro-publish into a temporary tree (a short period) and checks every published
// file, reading the catalogues, message catalogue and info file back with the program's
// own readers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "core/svc_GlobalData.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_Station.h"
#include "publish/assets.h"
#include "publish/info.h"
#include "publish/tidedata.h"
#include "sync/obj_WebSync.h"
#include "sync/svc_Ondertekening.h"

// The POSIX process environment, handed to the child so it runs with the same variables, including
// the TZ set below.
extern char** environ;

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::publish;

namespace {

// Starts a program with stdout appended to log and stderr joined to it, then waits for it. Returns
// its exit code, or -1 if it could not start, the wait failed or it did not exit normally.
int Voer(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  // posix_spawn wants non-const char*, so the strings are copied. kopie must outlive the spawn
  // call because argv points into its buffers.
  std::vector<std::string> kopie = args;
  for (auto& a : kopie) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The open onto descriptor 1 must come before dup2 onto 2, so that stderr copies the log
  // descriptor and not the original stdout.
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a usable path.
  const int r = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the file content, or an empty string if it cannot be read. The result of LeesBestand is
// ignored.
std::string Lees(const fs::path& p) {
  std::string s;
  LeesBestand(p, s);
  return s;
}

// Turns a file's modification time into a local-time TDateTime, the form the checks below compare
// FileDates against.
TDateTime LokaleBestandsTijd(const fs::path& p) {
  const std::time_t t = BestandsTijd(p);
  struct tm lt {};
  localtime_r(&t, &lt);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) + EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec);
}

std::vector<std::string> ZipNamen(const fs::path& p) {
  std::vector<std::string> namen;
  int err = 0;
  zip_t* za = zip_open(p.c_str(), ZIP_RDONLY, &err);
  if (!za) return namen;
  // Names are collected in archive index order.
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) namen.push_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  zip_close(za);
  return namen;
}

// Reads one whole entry into a string. Gives an empty string if the archive or the entry is
// missing, or if the read comes up short.
std::string ZipEntry(const fs::path& p, const std::string& naam) {
  std::string uit;
  int err = 0;
  zip_t* za = zip_open(p.c_str(), ZIP_RDONLY, &err);
  if (!za) return uit;
  zip_stat_t st;
  if (zip_stat(za, naam.c_str(), 0, &st) == 0) {
    zip_file_t* f = zip_fopen(za, naam.c_str(), 0);
    if (f) {
      uit.resize(static_cast<size_t>(st.size));
      if (zip_fread(f, uit.data(), st.size) != static_cast<zip_int64_t>(st.size)) uit.clear();
      zip_fclose(f);
    }
  }
  zip_close(za);
  return uit;
}

// Written into the info file as the base of its URLs; the checks below compare those URLs against
// it.
constexpr const char* kBaseUrl = "http://127.0.0.1:8999/";

// The publisher runs once for the whole suite. Each test only reads the tree that run wrote,
// except the two tests that run it again.
class Publicatie : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Server dates are local times; the checks below are written for Dutch time.
    setenv("TZ", "Europe/Amsterdam", 1);
    tzset();
    char sjabloon[] = "/tmp/kelvaro_publish_XXXXXX";
    ASSERT_NE(mkdtemp(sjabloon), nullptr);
    fRoot = sjabloon;
    fLog = fRoot.string() + ".log";
    // Eight months: the tide-data archive must be larger than 1,000,000 bytes.
    fRc = Voer({KELVARO_PUBLISH_EXE, "--out", (fRoot / "tree").string(), "--from", "2027-01-01", "--to", "2027-08-31",
                "--now", "2027-03-01T12:00", "--base-url", kBaseUrl},
               fLog);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(fRoot, ec);
    fs::remove(fLog, ec);
    ZetDataDirectory("");
  }
  void SetUp() override {
    // Stops each test at once, with the publisher log, when the tree was never written.
    ASSERT_EQ(fRc, 0) << Lees(fLog);
    // The program's readers, such as TStation and TKelvaroObject, read their catalogues from the
    // data directory set here.
    ZetDataDirectory((fRoot / "tree" / "data").string());
  }
  static fs::path Data() { return fRoot / "tree" / "data"; }
  static fs::path InfoPad() { return fRoot / "tree" / "kelvaro" / "3.1" / "kelvaro_info.kvi"; }

  // Shared by all tests of the suite and set once in SetUpTestSuite.
  static inline fs::path fRoot, fLog;
  static inline int fRc = -1;
};

TEST_F(Publicatie, WritesTheWholeServerTree) {
  for (const char* f : {"Stations.kvi", "Sublocaties.kvi", "Ondieptes.kvi", "Bruggen.kvi", "Settings.kvi",
                        "Kelvaro.kms", "map.png", "getijdata.kvz", "actuals.json.zip"})
    EXPECT_TRUE(fs::is_regular_file(Data() / f)) << f;
  for (const auto& g : StroomGebieden()) EXPECT_TRUE(fs::is_regular_file(Data() / g.Zipnaam)) << g.Zipnaam;
  EXPECT_TRUE(fs::is_regular_file(InfoPad()));
  for (const auto& m : MeteoGebieden()) {
    const std::string pagina = Lees(fRoot / "tree" / "meteo" / (m + ".meteo.html"));
    EXPECT_NE(pagina.find("not for navigation"), std::string::npos) << m;
  }
  for (const char* p : {"index", "handleiding", "melddiepte"})
    EXPECT_TRUE(fs::is_regular_file(fRoot / "tree" / "pages" / (std::string(p) + ".html"))) << p;
  // No temporary files are left behind.
  for (const auto& e : fs::recursive_directory_iterator(fRoot / "tree"))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// The program fetches what the publisher wrote: each meteo area by the program's file name,
// each current-chart area by the program's archive name, in the same order.
TEST_F(Publicatie, ProgramFindsEveryPublishedMeteoPageAndChartArchive) {
  ASSERT_EQ(MeteoGebieden().size(), 6u);
  for (int i = 0; i < static_cast<int>(MeteoGebieden().size()); ++i)
    EXPECT_TRUE(fs::is_regular_file(fRoot / "tree" / "meteo" / MeteoBestandsNaam(i))) << i;
  // An index one past the last area gives an empty name.
  EXPECT_EQ(MeteoBestandsNaam(static_cast<int>(MeteoGebieden().size())), "");
  ASSERT_EQ(StroomkaartArchieven().size(), StroomGebieden().size());
  for (size_t i = 0; i < StroomGebieden().size(); ++i) {
    EXPECT_EQ(StroomkaartArchieven()[i], StroomGebieden()[i].Zipnaam) << i;
    // Each area's number equals its position in the list.
    EXPECT_EQ(StroomGebieden()[i].Nr, static_cast<int>(i));
  }
}

TEST_F(Publicatie, StationCatalogueHoldsEveryStationOfTheDataFile) {
  std::string fout;
  // The source station file, read with the publisher's parser, is the reference for the catalogue
  // the program reads.
  const auto records = LeesStations(StandaardStationsBestand(), &fout);
  ASSERT_FALSE(records.empty()) << fout;
  TStation st;
  // AantalOvergeslagen counts records the program's reader skipped; zero means every record was
  // accepted.
  EXPECT_EQ(st.AantalOvergeslagen(), 0);
  ASSERT_EQ(st.ObjectenInfo().size(), records.size());
  for (const auto& r : records) {
    ASSERT_TRUE(st.IdExists(r.ID)) << r.ID;
    // SetID selects the record whose fields the getters below return.
    st.SetID(r.ID);
    EXPECT_EQ(st.Naam(), r.Naam);
    EXPECT_NEAR(st.PosLat(), r.Lat, 1e-4);
    EXPECT_NEAR(st.PosLon(), r.Lon, 1e-4);
    EXPECT_EQ(st.AltRefNaam(), "LAT");
    EXPECT_EQ(st.AltRefNapVerschil(), r.AltRef);
    EXPECT_LT(st.AltRefNapVerschil(), 100) << r.ID;  // LAT lies below NAP, except far up the rivers
    EXPECT_EQ(st.ActualsAvailable(), r.Actuals) << r.ID;
    EXPECT_GT(st.SpringNaMaan(), 0.5);
    EXPECT_LT(st.SpringNaMaan(), 5.0);
  }
  for (const char* id : {"EEMSHVN", "LAUWOG", "DELFZL", "HARLGN", "HOEKVHLD", "VLISSGN", "DE__510P", "DE__509A", "DE__101P"})
    EXPECT_TRUE(st.IdExists(id)) << id;
}

TEST_F(Publicatie, DerivedLocationsCoverEveryKindAndEndAtStations) {
  TStation st;
  TKelvaroObject sub(otSublocatie);
  EXPECT_EQ(sub.AantalOvergeslagen(), 0);
  ASSERT_GE(sub.ObjectenInfo().size(), 20u);
  std::set<TAfleidingSoort> soorten;
  int ketens = 0, waarschuwingen = 0;
  for (const auto& info : sub.ObjectenInfo()) {
    TKelvaroObject s(otSublocatie);
    s.SetID(info.ID);
    soorten.insert(s.AfleidingSoort());
    if (!s.Waarschuwing().empty()) ++waarschuwingen;
    // The ID of a derived location must not be the same as any station ID.
    EXPECT_FALSE(st.IdExists(info.ID)) << info.ID;
    // Follow the chain: derived locations until a station, without loops.
    std::string ref = s.RefLocatieID();
    std::set<std::string> gezien{info.ID};
    int lengte = 1;
    // Follows RefLocatieID through sublocations until it reaches a station. A reference that is
    // neither a station nor a sublocation, or one seen before, fails the test.
    while (!st.IdExists(ref)) {
      ASSERT_TRUE(sub.IdExists(ref)) << info.ID << " -> " << ref;
      ASSERT_TRUE(gezien.insert(ref).second) << "loop at " << ref;
      s.SetID(ref);
      ref = s.RefLocatieID();
      ++lengte;
    }
    // lengte counts the locations passed, starting at 1. A value of 2 or more means a sublocation
    // refers to another sublocation.
    if (lengte >= 2) ++ketens;
    // Time differences stay within a few hours.
    for (int v : {s.LaterHW2(), s.LaterHW8(), s.LaterLW2(), s.LaterLW8()}) EXPECT_LE(std::abs(v), 240);
  }
  // All four derivation kinds must occur.
  EXPECT_EQ(soorten, (std::set<TAfleidingSoort>{asGeenAfleiding, asTijdSchuif, asVanHwLw, asVanNiveaus}));
  EXPECT_GE(ketens, 3);
  EXPECT_GE(waarschuwingen, 3);
}

TEST_F(Publicatie, ShallowsAndBridgesAreCompleteAndReferToKnownLocations) {
  TStation st;
  TKelvaroObject sub(otSublocatie), ond(otOndiepte), brug(otBrug);
  EXPECT_EQ(ond.AantalOvergeslagen() + brug.AantalOvergeslagen(), 0);
  ASSERT_GE(ond.ObjectenInfo().size(), 60u);
  ASSERT_GE(brug.ObjectenInfo().size(), 15u);
  int prefix = 0, noten = 0, waarschuwingen = 0;
  std::set<std::string> gebieden;
  for (const auto& info : ond.ObjectenInfo()) {
    ond.SetID(info.ID);
    EXPECT_TRUE(st.IdExists(ond.RefLocatieID()) || sub.IdExists(ond.RefLocatieID())) << info.ID;
    // kNietOpgegeven marks a depth that was not given.
    EXPECT_NE(ond.DiepteLoding(), kNietOpgegeven) << info.ID;
    EXPECT_GT(ond.DiepteLoding(), -200);
    EXPECT_LT(ond.DiepteLoding(), 2500);
    // Every published depth is against NAP, because LAT depths are converted.
    EXPECT_EQ(ond.DiepteLodingRef(), "NAP");
    // Prefixed is counted as 0 or 1.
    prefix += info.Prefixed;
    noten += !ond.Toelichting().empty();
    waarschuwingen += !ond.Waarschuwing().empty();
    gebieden.insert(info.Area);
  }
  EXPECT_GE(prefix, 3);
  EXPECT_GE(noten, 10);
  EXPECT_GE(waarschuwingen, 5);
  EXPECT_EQ(gebieden, (std::set<std::string>{"NL", "DE"}));
  ASSERT_TRUE(ond.IdExists("KIMSTERGAT"));
  ond.SetID("KIMSTERGAT");
  EXPECT_EQ(ond.Naam(), "Kimstergat");
  EXPECT_NEAR(ond.PosLat(), 53.15, 0.1);
  EXPECT_NEAR(ond.PosLon(), 5.37, 0.1);
  for (const auto& info : brug.ObjectenInfo()) {
    brug.SetID(info.ID);
    EXPECT_TRUE(st.IdExists(brug.RefLocatieID()) || sub.IdExists(brug.RefLocatieID())) << info.ID;
    EXPECT_GT(brug.BrugHoogte(), 100) << info.ID;
    EXPECT_LT(brug.BrugHoogte(), 7000) << info.ID;
    EXPECT_EQ(brug.BrugHoogteRef(), "NAP");
  }
  ASSERT_TRUE(brug.IdExists("ALGERABRUG"));
  // Every position lies on the map.
  const TGebied kaart = KaartGebied();
  // Casting to the common base type lets one loop cover all four object kinds.
  for (const TKelvaroObject* k : {static_cast<const TKelvaroObject*>(&st), static_cast<const TKelvaroObject*>(&sub),
                                  static_cast<const TKelvaroObject*>(&ond), static_cast<const TKelvaroObject*>(&brug)})
    for (const auto& info : k->ObjectenInfo()) {
      EXPECT_GE(info.Position.PosLat, kaart.LatMin) << info.ID;
      EXPECT_LE(info.Position.PosLat, kaart.LatMax) << info.ID;
      EXPECT_GE(info.Position.PosLon, kaart.LonMin) << info.ID;
      EXPECT_LE(info.Position.PosLon, kaart.LonMax) << info.ID;
    }
}

TEST_F(Publicatie, MessageCatalogueHasEveryMessageInThreeLanguages) {
  // The messages the program raises or reads, and whatever the sources name literally.
  std::set<std::pair<int, int>> nodig = {{0, 0},  {0, 3},  {0, 6},  {0, 7},  {0, 10}, {0, 20}, {0, 21}, {0, 24},
                                         {0, 99}, {2, 0},  {2, 1},  {2, 2},  {2, 3},  {2, 4},  {2, 5},  {2, 8},
                                         {3, 1},  {3, 2},  {4, 0},  {4, 10}, {5, 1},  {9, 11}, {9, 20}, {9, 21}};
  // Matches calls to the three message functions with literal group and code numbers, and adds
  // them to nodig.
  const std::regex aanroep(R"((?:GiveMessage|MeldingTekst|SchrijfMeldingHtml)\(\s*(\d+)\s*,\s*(\d+)\s*[,)])");
  // KELVARO_SOURCE_DIR is a build-time path to the source tree.
  for (const auto& e : fs::recursive_directory_iterator(fs::path(KELVARO_SOURCE_DIR) / "src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    const std::string bron = Lees(e.path());
    for (std::sregex_iterator it(bron.begin(), bron.end(), aanroep), eind; it != eind; ++it)
      nodig.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  // The language index is global, so it is set for each language and put back afterwards.
  const int oudeTaal = HuidigeTaalIndex();
  for (int taal = 0; taal < 3; ++taal) {
    ZetHuidigeTaalIndex(taal);
    for (const auto& [g, c] : nodig) {
      // Three fill-in texts are passed so that every mark is filled; a "%" left in the result
      // means a mark was unknown or unfilled.
      const std::string t = MeldingTekst(g, c, "s1", "s2", "s3");
      EXPECT_FALSE(t.empty()) << g << "/" << c << " " << taal;
      // A missing key gives "Melding: g, c // path ..." (or Message / Meldung).
      EXPECT_EQ(t.find(": " + std::to_string(g) + ", " + std::to_string(c) + "\r\n"), std::string::npos)
          << g << "/" << c << " " << taal << ": " << t;
      EXPECT_EQ(t.find("%"), std::string::npos) << t;
    }
  }
  ZetHuidigeTaalIndex(oudeTaal);
  // Index 1 gives the English texts expected below.
  ZetHuidigeTaalIndex(1);
  EXPECT_EQ(MeldingTekst(2, 1, "map.png"), "The file map.png cannot be opened.");
  // The catalogue separates lines with \r\n.
  EXPECT_EQ(MeldingTekst(4, 10, "Zwarte Haan", "Haven valt droog."), "Please note at Zwarte Haan:\r\nHaven valt droog.");
  ZetHuidigeTaalIndex(oudeTaal);
}

TEST_F(Publicatie, InfoFileIsAcceptedAndMatchesTheFiles) {
  const std::string tekst = Lees(InfoPad());
  EXPECT_GE(tekst.size(), 800u);
  ASSERT_TRUE(AnalyzeInfoKvi(InfoPad().string()));
  const TInfoWaarden w = InfoWaarden();
  EXPECT_EQ(w.InfoVersie, "3.1");
  EXPECT_EQ(w.DataUrl, std::string(kBaseUrl) + "data/");
  EXPECT_EQ(w.MeteoUrl, std::string(kBaseUrl) + "kelvaro/3.1/meteo.php");
  EXPECT_EQ(w.LoggingUrl, std::string(kBaseUrl) + "kelvaro/3.1/logging.php");
  EXPECT_EQ(w.ErrorLoggingUrl, std::string(kBaseUrl) + "kelvaro/3.1/errorlogging.php");
  for (const std::string* u : {&w.MeldDiepteUrl, &w.KelvaroUrl, &w.ManualUrl}) {
    ASSERT_EQ(u->rfind(kBaseUrl, 0), 0u) << *u;
    // The part after the base URL must name a file in the published tree.
    EXPECT_TRUE(fs::is_regular_file(fRoot / "tree" / u->substr(std::string(kBaseUrl).size()))) << *u;
  }
  EXPECT_FALSE(w.NewProgVersion.empty());
  // Server dates are the files' modification times, read as local time.
  const std::pair<TKvObjectType, const char*> bestanden[] = {
      {otStation, "Stations.kvi"}, {otSublocatie, "Sublocaties.kvi"}, {otOndiepte, "Ondieptes.kvi"},
      {otBrug, "Bruggen.kvi"},     {otGetijData, "getijdata.kvz"},    {otKaart, "map.png"},
      {otActuals, "actuals.json.zip"}};
  for (const auto& [soort, naam] : bestanden) {
    // A date of 40000 days or less after the TDateTime zero date counts as missing or left at its
    // default.
    ASSERT_GT(w.FileDates[soort], 40000) << naam;
    // Must agree with the file's local modification time within half a second.
    EXPECT_NEAR(w.FileDates[soort], LokaleBestandsTijd(Data() / naam), 0.5 * kSeconde) << naam;
  }
  EXPECT_NEAR(w.MessagesDate, LokaleBestandsTijd(Data() / "Kelvaro.kms"), 0.5 * kSeconde);
  // The actual levels were published at --now (12:00 UTC = 13:00 local); the archive is
  // dated a minute before, so the unpacked file (dated at publication) counts as current.
  EXPECT_NEAR(w.FileDates[otActuals], EncodeDate(2027, 3, 1) + EncodeTime(12, 59), 0.5 * kSeconde);
}

// The info file is signed with the demo key and lists every file the program fetches from
// [Urls] Data with its size and SHA-256, as `openssl dgst` computes them.
TEST_F(Publicatie, InfoFileIsSignedAndListsEveryFilesSizeAndHash) {
  // ControleerInfoBestand checks the signature against the given public keys and returns the
  // parsed file list in Lijst.
  const TInfoOordeel o = ControleerInfoBestand(InfoPad().string(), {DemoPubliekeSleutel()});
  ASSERT_TRUE(o.Goed) << o.Fout;
  std::vector<std::string> namen = VerplichteLijstNamen();
  namen.push_back("Settings.kvi");
  for (const auto& zip : StroomkaartArchieven()) namen.push_back(zip);
  // The list holds exactly the required names, Settings.kvi and each chart archive, and nothing
  // more.
  EXPECT_EQ(o.Lijst.size(), namen.size());
  for (const auto& naam : namen) {
    SCOPED_TRACE(naam);
    ASSERT_EQ(o.Lijst.count(naam), 1u);
    EXPECT_EQ(o.Lijst.at(naam).Grootte, static_cast<int64_t>(fs::file_size(Data() / naam)));
    const fs::path uit = fRoot / "dgst.txt";
    // With -r, openssl prints the hex digest first, so its first 64 characters are the SHA-256.
    ASSERT_EQ(std::system(("openssl dgst -sha256 -r '" + (Data() / naam).string() + "' > '" + uit.string() + "'").c_str()), 0);
    EXPECT_EQ(o.Lijst.at(naam).Sha256, Lees(uit).substr(0, 64));
  }
  // Signed by no other key.
  std::string geheim, publiek, fout;
  // A freshly made pair has never signed this file, so its public key must be refused.
  ASSERT_TRUE(MaakSleutelPaar(geheim, publiek, fout));
  EXPECT_FALSE(ControleerInfoBestand(InfoPad().string(), {publiek}).Goed);
}

// --new-key makes a pair (the secret half readable by its owner only, never overwritten);
// --key signs with it.
TEST_F(Publicatie, ANewKeySignsTheInfoFile) {
  const fs::path sleutels = fRoot / "sleutels";
  const fs::path log = fRoot / "sleutel.log";
  ASSERT_EQ(Voer({KELVARO_PUBLISH_EXE, "--new-key", sleutels.string()}, log), 0) << Lees(log);
  // Masked to the permission bits, the mode must be read and write for the owner only.
  EXPECT_EQ(fs::status(sleutels / "kelvaro.key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only the first 44 characters of kelvaro.pub are compared.
  const std::string publiek = Lees(sleutels / "kelvaro.pub").substr(0, 44);
  // The public key derived from the secret file must match the published half.
  EXPECT_EQ(PubliekeSleutelVan(Lees(sleutels / "kelvaro.key")), publiek);
  // A second --new-key into the same folder must fail.
  EXPECT_NE(Voer({KELVARO_PUBLISH_EXE, "--new-key", sleutels.string()}, log), 0) << "an existing key was overwritten";

  const fs::path boom = fRoot / "eigen";
  fs::create_directories(boom / "data");
  // Copies the published data, so the actuals-only run has files to keep and to list.
  for (const auto& e : fs::directory_iterator(Data())) fs::copy_file(e.path(), boom / "data" / e.path().filename());
  ASSERT_EQ(Voer({KELVARO_PUBLISH_EXE, "--out", boom.string(), "--actuals-only", "--now", "2027-03-01T14:30",
                  "--key", (sleutels / "kelvaro.key").string(), "--quiet"},
                 log),
            0)
      << Lees(log);
  const std::string info = (boom / "kelvaro" / "3.1" / "kelvaro_info.kvi").string();
  EXPECT_TRUE(ControleerInfoBestand(info, {publiek}).Goed);
  // The copy is signed with the new key only, so the demo key must no longer verify it.
  EXPECT_FALSE(ControleerInfoBestand(info, {DemoPubliekeSleutel()}).Goed);
  fs::remove_all(boom);
}

TEST_F(Publicatie, MapMatchesItsBoundsAndShowsLandAndSea) {
  const std::string png = Lees(Data() / "map.png");
  EXPECT_GT(png.size(), 1000000u);
  ASSERT_TRUE(AnalyzeInfoKvi(InfoPad().string()));
  const TInfoWaarden w = InfoWaarden();
  int b = 0, h = 0;
  ASSERT_TRUE(PngAfmetingen(png, b, h));
  EXPECT_EQ(w.MapPixelsWidth, b);
  EXPECT_EQ(w.MapPixelsHeight, h);
  EXPECT_FLOAT_EQ(w.LonMin, 2.5f);
  EXPECT_FLOAT_EQ(w.LonMax, 10.0f);
  EXPECT_FLOAT_EQ(w.LatMin, 51.0f);
  EXPECT_FLOAT_EQ(w.LatMax, 55.5f);
  EXPECT_GT(w.MapScaleMax, 1.0f);
  QImage beeld;
  ASSERT_TRUE(beeld.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(beeld.width(), b);
  EXPECT_TRUE(beeld.text("Disclaimer").contains("not for navigation"));
  // The plain lat/lon projection of the selection screen puts places where they belong.
  auto pixel = [&](double lat, double lon) {
    // A linear mapping. x grows with longitude from LonMin and y grows downward from LatMax; lon
    // 6.25 in 2.5..10 gives x = b/2.
    const int x = static_cast<int>((lon - w.LonMin) / (w.LonMax - w.LonMin) * b);
    const int y = static_cast<int>((lat - w.LatMax) / (w.LatMin - w.LatMax) * h);
    return QColor(beeld.pixel(x, y));
  };
  // Points off the 0.5-degree graticule lines.
  const std::pair<double, double> zee[] = {{54.4, 3.3}, {54.1, 6.3}, {52.9, 3.3}, {53.30, 5.30}};  // last: Wadden Sea
  const std::pair<double, double> land[] = {{52.3, 6.2}, {52.9, 8.3}, {51.6, 9.6}, {53.07, 4.80}};  // last: Texel
  // Sea must be clearly blue and land clearly red, each channel ahead of the other by more than
  // 20.
  for (const auto& [lat, lon] : zee) EXPECT_GT(pixel(lat, lon).blue(), pixel(lat, lon).red() + 20) << lat << " " << lon;
  for (const auto& [lat, lon] : land) EXPECT_GT(pixel(lat, lon).red(), pixel(lat, lon).blue() + 20) << lat << " " << lon;
}

TEST_F(Publicatie, CurrentChartArchivesHoldThirteenNamedImages) {
  for (const auto& g : StroomGebieden()) {
    const fs::path zip = Data() / g.Zipnaam;
    std::set<std::string> namen;
    for (const auto& n : ZipNamen(zip)) namen.insert(n);
    for (int uur = -6; uur <= 6; ++uur) {
      // The name for offset uur is FolderNaam alone for 0, otherwise FolderNaam plus "+3", "-2"
      // and so on, then ".png". For example, uur 3 gives FolderNaam + "+3.png".
      const std::string naam = g.FolderNaam + (uur == 0 ? "" : (uur > 0 ? "+" : "") + std::to_string(uur)) + ".png";
      ASSERT_TRUE(namen.count(naam)) << g.Zipnaam << " lacks " << naam;
      // Names that are found are removed, so only extras are left for the final check.
      namen.erase(naam);
      const std::string png = ZipEntry(zip, naam);
      QImage beeld;
      ASSERT_TRUE(beeld.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"))
          << naam;
      EXPECT_GE(beeld.width(), 800);
      EXPECT_TRUE(beeld.text("Description").contains("not for navigation")) << naam;
    }
    // Nothing but the images and a short note.
    EXPECT_EQ(namen, (std::set<std::string>{"LEESMIJ.txt"})) << g.Zipnaam;
  }
  EXPECT_EQ(StroomGebieden().front().Zipnaam, "NL_Wad_O.zip");
  EXPECT_EQ(StroomGebieden().back().Zipnaam, "D_Wad_W.zip");
}

TEST_F(Publicatie, TideArchiveHoldsLevelAndExtremesFilesOfEveryStation) {
  EXPECT_GT(fs::file_size(Data() / "getijdata.kvz"), 1000000u);
  std::set<std::string> namen;
  for (const auto& n : ZipNamen(Data() / "getijdata.kvz")) namen.insert(n);
  TStation st;
  // Every station the program's catalogue knows must have both files.
  for (const auto& info : st.ObjectenInfo()) {
    EXPECT_TRUE(namen.count(info.ID + ".kvnt")) << info.ID;
    EXPECT_TRUE(namen.count(info.ID + ".kvxt")) << info.ID;
  }
  EXPECT_FALSE(ZipEntry(Data() / "actuals.json.zip", "actuals.json").empty());
}

TEST_F(Publicatie, DefaultSettingsHoldEveryKeyWithItsDefault) {
  TKviBestand s;
  ASSERT_EQ(s.LeesBestand((Data() / "Settings.kvi").string()), TKviBestand::TLeesResultaat::Gelezen);
  const std::map<std::pair<std::string, std::string>, std::string> verwacht = {
      {{"Boot", "Draught"}, "70"},
      {{"Boot", "Keel Clearance"}, "0"},
      {{"Boot", "Mast Height"}, "600"},
      {{"Boot", "Mast Clearance"}, "100"},
      {{"Boot", "Bevestigd"}, "0"},
      {{"Voorkeur", "LanguageInUse"}, ""},
      {{"Voorkeur", "Last LocationID"}, "LAUWOG"},
      {{"Voorkeur", "Reference Level"}, "0"},
      {{"Voorkeur", "Soort Grafiek"}, "3"},
      {{"Voorkeur", "Verhoging"}, "0"},
      {{"Voorkeur", "Library-expanders"}, "aan,aan,aan"},
      {{"Voorkeur", "Favorieten-expanders"}, "aan,aan,aan"},
      {{"Voorkeur", "Omgeving-expanders"}, "aan,aan,aan"},
      {{"Voorkeur", "Update setting"}, "1"},
      {{"Voorkeur", "Weergebied"}, "0"},
      {{"Voorkeur", "Stroomkaart"}, "0"},
      {{"Voorkeur", "SelectieTab"}, "0"},
      {{"Voorkeur", "AreaSetting"}, ""},
      {{"Voorkeur", "Schaal"}, "10"},
      {{"Voorkeur", "WaarschuwingBuitenland"}, "1"},
      {{"Fonts", "PassingBarFontSize"}, "12"},
      {{"Fonts", "FontSize"}, "12"},
      {{"Fonts", "SuppressBoldFonts"}, "0"},
      {{"Fonts", "ShowZoomButtons"}, "1"},
      {{"Locaties", "Favoriete Locaties"}, "LAUWOG"},
      {{"Locaties", "Favoriete Ondieptes"}, "KIMSTERGAT"},
      {{"Locaties", "Favoriete Bruggen"}, "ALGERABRUG"},
      {{"Updates", "Last TidalInfo"}, "30-12-1899 00:00:00"},
      {{"Updates", "Last update"}, "30-12-1899 00:00:00"},
      {{"Versions", "Last Version"}, "0.0.0"},
      {{"Stroom", "LastZoomlevel"}, "0"},
      {{"Stroom", "LastViewportX"}, "0"},
      {{"Stroom", "LastViewportY"}, "0"},
      {{"Mainform", "Top"}, "0"},
      {{"Mainform", "Left"}, "0"},
      {{"Mainform", "Width"}, "0"},
      {{"Mainform", "Height"}, "0"},
      {{"Miniform", "Top"}, "0"},
      {{"Miniform", "Left"}, "0"},
      {{"SysInfo", "ExeDate"}, "30-12-1899 00:00:00"},
      {{"UserInfo", "RunStatus"}, "0"},
      {{"UserInfo", "ProgramContext"}, ""},
  };
  for (const auto& [sleutel, waarde] : verwacht) {
    // Waarde gives null for a section or key that is missing.
    const auto* v = s.Waarde(sleutel.first, sleutel.second);
    ASSERT_NE(v, nullptr) << sleutel.first << "/" << sleutel.second;
    EXPECT_EQ(std::string(*v), waarde) << sleutel.first << "/" << sleutel.second;
  }
  // The download check wants at least five sections.
  EXPECT_GE(s.Secties().size(), 5u);
}

TEST_F(Publicatie, ActualsOnlyRunRenewsTheActualLevelsAndKeepsTheRest) {
  const std::time_t kaartVoor = BestandsTijd(Data() / "map.png");
  const std::time_t stationsVoor = BestandsTijd(Data() / "Stations.kvi");
  // Reuses the suite's log file and rewrites the shared tree in place.
  ASSERT_EQ(Voer({KELVARO_PUBLISH_EXE, "--out", (fRoot / "tree").string(), "--actuals-only", "--now", "2027-03-01T14:30",
                  "--base-url", kBaseUrl, "--quiet"},
                 fLog),
            0)
      << Lees(fLog);
  // Files an actuals-only run does not touch keep their modification times.
  EXPECT_EQ(BestandsTijd(Data() / "map.png"), kaartVoor);
  EXPECT_EQ(BestandsTijd(Data() / "Stations.kvi"), stationsVoor);
  ASSERT_TRUE(AnalyzeInfoKvi(InfoPad().string()));
  // In March, 14:30 UTC is 15:30 local time, and the archive is dated one minute earlier, at
  // 15:29.
  EXPECT_NEAR(InfoWaarden().FileDates[otActuals], EncodeDate(2027, 3, 1) + EncodeTime(15, 29), 0.5 * kSeconde);
}

}  // namespace
