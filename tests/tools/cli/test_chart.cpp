// kelvaro-cli chart, run as a program against the data server on loopback: the area is
// fetched and unpacked into the data directory, the hour, caption and image path are
// printed; a failed preparation keeps the charts there and nothing is written beside the
// data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <zip.h>

#include "core/datetime.h"
#include "dataserver.h"
#include "ondertekening_hulp.h"
#include "model/obj_Extrema.h"
#include "support_cli.h"

using namespace kelvaro;
namespace fs = std::filesystem;

namespace {

using test::Citeer;
using test::LeesAlles;
using test::Uitvoer;

void Schrijf(const std::string& pad, const std::string& inhoud) { std::ofstream(pad, std::ios::binary) << inhoud; }

// A chart archive with the 13 images of a folder, each holding its own name and a mark.
void MaakKaartZip(const std::string& pad, const std::string& folder, const std::string& merk) {
  int fout = 0;
  zip_t* za = zip_open(pad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fout);
  ASSERT_NE(za, nullptr);
  std::vector<std::string> inhoud;  // kept until zip_close
  inhoud.reserve(13);
  for (int uur = -6; uur <= 6; ++uur) {
    const std::string naam = folder + (uur > 0 ? "+" : "") + (uur ? std::to_string(uur) : "") + ".png";
    inhoud.push_back(merk + " " + naam);
    zip_source_t* s = zip_source_buffer(za, inhoud.back().data(), inhoud.back().size(), 0);
    ASSERT_GE(zip_file_add(za, naam.c_str(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

class CliChart : public ::testing::Test {
 protected:
  void SetUp() override {
    char sjabloon[] = "/tmp/kelvaro_chart_XXXXXX";
    basis = ::mkdtemp(sjabloon);
    data = basis + "/data";
    root = basis + "/server";
    fs::create_directories(data);
    fs::create_directories(root);
    // The reference station of area 1 (NL_Wad_W) with HWs at 12:00Z and 00:25Z.
    Schrijf(data + "/Stations.kvi", "[ID]\nFileType=Stations\n[HARLGN]\nNaam=Harlingen\nLat=53.17\nLon=5.41\n");
    ASSERT_TRUE(TExtrema::SchrijfKvxtBestand(
        data + "/HARLGN.kvxt", {{kHw - 0.26, seLW, -100}, {kHw, seHW, 100}, {kHw + 0.26, seLW, -100},
                                {kHw + 745.0 / 1440, seHW, 100}, {kHw + 1.0, seLW, -100}}));
    MaakKaartZip(root + "/NL_Wad_W.zip", "NL_Wad_W", "server");

    dataserver::Options o;
    o.root = root;
    o.port = 0;
    server = std::make_unique<dataserver::DataServer>(o);
    ASSERT_TRUE(server->Start());
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    infoUrl = url + "kelvaro/3.1/kelvaro_info.php";
    std::string info = "[ID]\nFileType=kelvaro_info\nVersion=3.1\n[Urls]\nData=" + url + "\n";
    info += "; " + std::string(900, '-') + "\n";  // an info file is at least 800 bytes
    infoTekst = info;
    Teken();
  }
  // The info file with the signed list of what the server holds now.
  void Teken() { Schrijf(root + "/kelvaro_info.kvi", test::OndertekendeInfo(infoTekst, root)); }
  void TearDown() override {
    server.reset();
    fs::remove_all(basis);
  }

  Uitvoer Voer(const std::vector<std::string>& args) {
    return test::VoerCli(" --data-dir " + Citeer(data) + " --lang NL --info-url " + Citeer(infoUrl), args,
                         basis + "/../kelvaro_chart_err_" + std::to_string(::getpid()));
  }
  // Nothing beside the data directory, no temporary or helper file in it.
  void AllesOpzijnPlek() {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(basis)) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"data", "server"}));
    for (const auto& e : fs::recursive_directory_iterator(data)) {
      const std::string n = e.path().filename().string();
      EXPECT_EQ(n.find("_temp"), std::string::npos) << n;
      EXPECT_EQ(n.find(".kv_"), std::string::npos) << n;
    }
  }
  void Fout(const std::string& regel) {
    dataserver::Fault f;
    ASSERT_TRUE(dataserver::ParseFault(regel, f));
    server->SetFault("/NL_Wad_W.zip", f);
  }

  const TDateTime kHw = EncodeDate(2027, 6, 1) + 0.5;  // 14:00 summer time
  std::string basis, data, root, infoUrl, infoTekst;
  std::unique_ptr<dataserver::DataServer> server;
};

TEST_F(CliChart, FetchesUnpacksAndPrintsTheChartOfTheHour) {
  // 2 h 29 before the second HW (00:25Z): chart -2, at 22:25Z = 00:25 local.
  Uitvoer u = Voer({"chart", "NL_Wad_W", "--at", "2027-06-01T22:26Z", "--format", "json"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "{\"area\":1,\"folder\":\"NL_Wad_W\",\"name\":\"Waddenzee west\",\"station\":\"HARLGN\",\n"
                   " \"time\":\"2027-06-01T22:26Z\",\"hour\":-2,\"hw\":\"2027-06-02T00:25Z\","
                   "\"chart_time\":\"2027-06-01T22:25Z\",\n"
                   " \"caption\":\"2 uur voor HW Harlingen\",\"label\":\"2 uur voor HW Harlingen  (00:25 uur)\",\n"
                   " \"image\":\"" + data + "/NL_Wad_W/NL_Wad_W-2.png\",\"image_exists\":true,\"prepared\":true}\n");
  EXPECT_EQ(LeesAlles(data + "/NL_Wad_W/NL_Wad_W-2.png"), "server NL_Wad_W-2.png");
  EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 2);

  // By number, as text; fetched today already: no new transfer.
  u = Voer({"chart", "1", "--at", "2027-06-01T15:00Z"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_EQ(u.uit, "area: 1 NL_Wad_W (Waddenzee west)\nhour: +3\ncaption: 3 uur na HW Harlingen  (17:00 uur)\n"
                   "image: " + data + "/NL_Wad_W/NL_Wad_W+3.png\n");
  EXPECT_EQ(server->RequestCount("/NL_Wad_W.zip"), 2);
  // After the last HW: no HW known, no time, the HW chart.
  u = Voer({"chart", "nl_wad_w", "--at", "2027-06-02T03:00Z"});
  ASSERT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.uit.find("hour: 0 (no HW known)\ncaption: Geen HW bekend voor Harlingen\nimage: " + data +
                       "/NL_Wad_W/NL_Wad_W.png\n"),
            std::string::npos)
      << u.uit;
  AllesOpzijnPlek();
}

TEST_F(CliChart, AFailedPreparationKeepsTheChartsAndSaysWhy) {
  // Absent area, transfer dropped: an error, nothing unpacked.
  Fout("drop");
  Uitvoer u = Voer({"chart", "1", "--at", "2027-06-01T15:00Z"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.fout.find("NL_Wad_W.zip could not be fetched"), std::string::npos) << u.fout;
  EXPECT_FALSE(fs::exists(data + "/NL_Wad_W"));

  // Charts present (archive of yesterday), a damaged archive on the server: the old charts
  // stay and are shown, with a warning.
  server->ClearFaults();
  ASSERT_EQ(Voer({"chart", "1", "--at", "2027-06-01T15:00Z"}).rc, 0);
  const auto gisteren = fs::file_time_type::clock::now() - std::chrono::hours(30);
  fs::last_write_time(data + "/NL_Wad_W.zip", gisteren);
  MaakKaartZip(root + "/NL_Wad_W.zip", "NL_Wad_W", "nieuw");
  std::string zip = LeesAlles(root + "/NL_Wad_W.zip");
  zip[50] = static_cast<char>(zip[50] ^ 0x55);  // in the first entry's data (its header is 44 bytes)
  Schrijf(root + "/NL_Wad_W.zip", zip);
  Teken();
  u = Voer({"chart", "1", "--at", "2027-06-01T15:00Z"});
  EXPECT_EQ(u.rc, 0) << u.fout;
  EXPECT_NE(u.fout.find("NL_Wad_W.zip: "), std::string::npos) << u.fout;
  EXPECT_NE(u.fout.find("showing the charts already in the data directory"), std::string::npos) << u.fout;
  EXPECT_EQ(LeesAlles(data + "/NL_Wad_W/NL_Wad_W+3.png"), "server NL_Wad_W+3.png");
  AllesOpzijnPlek();

  u = Voer({"chart", "10"});
  EXPECT_EQ(u.rc, 2);
  EXPECT_NE(u.fout.find("unknown chart area: 10"), std::string::npos);
}

// A chart archive the charts cannot be taken from: one that is not what the publisher signed
// (a swapped archive), one the publisher signed but that holds a link. The charts already
// there are shown, and the run says that the archive was refused ("prepared":false).
TEST_F(CliChart, ARefusedChartArchiveSaysSo) {
  ASSERT_EQ(Voer({"chart", "1", "--at", "2027-06-01T15:00Z"}).rc, 0);
  auto gisteren = [&] {
    fs::last_write_time(data + "/NL_Wad_W.zip", fs::file_time_type::clock::now() - std::chrono::hours(30));
  };
  struct Geval {
    const char* naam;
    std::function<void()> server;
    const char* reden;
  } gevallen[] = {
      {"an archive that is not the signed one",
       [&] { MaakKaartZip(root + "/NL_Wad_W.zip", "NL_Wad_W", "aanvaller"); }, "does not match the signed list"},
      {"a signed archive with a link",
       [&] {
         int fout = 0;
         zip_t* za = zip_open((root + "/NL_Wad_W.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fout);
         ASSERT_NE(za, nullptr);
         static const char doel[] = "/etc/passwd";
         zip_source_t* bron = zip_source_buffer(za, doel, sizeof doel - 1, 0);
         const zip_int64_t i = zip_file_add(za, "NL_Wad_W.png", bron, ZIP_FL_ENC_UTF_8);
         ASSERT_GE(i, 0);
         zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                          static_cast<zip_uint32_t>(0120777) << 16);
         ASSERT_EQ(zip_close(za), 0);
         Teken();
       },
       "NL_Wad_W.zip"},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.naam);
    gisteren();
    g.server();
    const Uitvoer u = Voer({"chart", "1", "--at", "2027-06-01T15:00Z", "--format", "json"});
    EXPECT_EQ(u.rc, 0) << u.fout;
    EXPECT_NE(u.uit.find("\"image_exists\":true,\"prepared\":false}"), std::string::npos) << u.uit;
    EXPECT_NE(u.fout.find(g.reden), std::string::npos) << u.fout;
    EXPECT_NE(u.fout.find("showing the charts already in the data directory"), std::string::npos) << u.fout;
    EXPECT_EQ(LeesAlles(data + "/NL_Wad_W/NL_Wad_W+3.png"), "server NL_Wad_W+3.png");
    AllesOpzijnPlek();
  }
}

}  // namespace
