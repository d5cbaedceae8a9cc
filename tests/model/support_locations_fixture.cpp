/*
 * Builds a temporary data directory of fixture stations whose levels are 12-hour cosines starting
 * at Begin(). For each station it writes ten-minute level files and extreme files found from
 * minute samples; it also writes an actual-level file for BETA and the texts defining stations,
 * sub-locations, shallows and bridges. The constructor points the data directory, UI thread,
 * message dialog and outcome receiver at test objects and writes a message file. The destructor
 * resets each of these and deletes the directory. Meldingen returns the texts held by the
 * recording dialog.
 */
#include "support_locations_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/platform.h"
#include "core/svc_utilities.h"
#include "core/svc_uitkomst.h"
#include "model/obj_Extrema.h"
#include "model/obj_Waterstanden.h"

namespace kelvaro::testloc {

// The start of every fixture file, at 00:00 of that day.
TDateTime Begin() { return EncodeDate(2027, 1, 4); }

// A period of 0.5 day with HW +100 at Begin + 2 h and every 12 h after, and LW −100 six hours
// after each HW. For example, at Begin + 8 h fase is 0.5 and cos(π) gives −100.
double AlphaNiveau(TDateTime t) {
  const double fase = (t - Begin() - 2.0 / 24.0) / 0.5;
  return 100.0 * std::cos(2 * M_PI * fase);
}

namespace {
// BETA: mean +10 and amplitude 150, so HW +160 at 03:00 and 15:00 and LW −140. EEMSHVN: amplitude
// 120 with HW at 01:00.
double BetaNiveau(TDateTime t) { return 10.0 + 150.0 * std::cos(2 * M_PI * (t - Begin() - 3.0 / 24.0) / 0.5); }
double EemsNiveau(TDateTime t) { return 120.0 * std::cos(2 * M_PI * (t - Begin() - 1.0 / 24.0) / 0.5); }
}  // namespace

TLocatieOmgeving::TLocatieOmgeving() {
  // mkdtemp fills in the XXXXXX in place, so sjabloon then holds the created directory's path; a
  // failure throws out of the constructor.
  char sjabloon[] = "/tmp/kelvaro_locaties_XXXXXX";
  if (mkdtemp(sjabloon) == nullptr) throw std::runtime_error("mkdtemp");
  fMap = std::string(sjabloon) + "/";
  ZetDataDirectory(sjabloon);
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>());
  fDialoog = std::make_shared<TRecordingMessageDialog>();
  Platform::SetMessageDialog(fDialoog);
  ZetUitkomstOntvanger(ToonUitkomst);
  std::string kms;
  // For each of the three languages, message groups 2 and 4 get codes 0 to 10 as listed. Each text
  // is "G<group>C<code>:%s|%s", for example "G4C8:%s|%s", so a shown text shows which group and
  // code were used.
  for (const char* taal : {"NL", "EN", "DE"}) {
    for (int groep : {2, 4}) {
      kms += std::string("[MsgGroup=") + std::to_string(groep) + "-" + taal + "]\n";
      for (int code : {0, 1, 2, 3, 4, 8, 10})
        kms += std::to_string(code) + "=G" + std::to_string(groep) + "C" + std::to_string(code) + ":%s|%s\n";
    }
  }
  SchrijfTekst("Kelvaro.kms", kms);
}

// Everything the constructor installed is cleared. The error_code keeps a failed directory removal
// from throwing out of the destructor.
TLocatieOmgeving::~TLocatieOmgeving() {
  Platform::SetMessageDialog(nullptr);
  ZetUitkomstOntvanger(nullptr);
  Platform::SetUiThread(nullptr);
  ZetDataDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(fMap, ec);
}

std::vector<std::string> TLocatieOmgeving::Meldingen() const {
  std::vector<std::string> uit;
  for (const auto& m : fDialoog->Meldingen()) uit.push_back(m.tekst);
  return uit;
}

void TLocatieOmgeving::SchrijfTekst(const std::string& naam, const std::string& inhoud) const {
  // The temporary stream writes and closes within this statement; binary mode writes the newlines
  // unchanged.
  std::ofstream(fMap + naam, std::ios::binary) << inhoud;
}

void TLocatieOmgeving::SchrijfStation(const std::string& id, const std::function<double(TDateTime)>& f,
                                      bool metExtrema) const {
  // 144 ten-minute samples a day, rounded to whole centimetres in 16 bits, starting at Begin().
  const int n = kDagen * 144;
  std::vector<int16_t> standen(n);
  for (int i = 0; i < n; ++i) standen[i] = static_cast<int16_t>(std::lround(f(Begin() + i * 10 * kMinuut)));
  if (!TWaterStanden::SchrijfKvnBestand(fMap + id + ".kvnt", Begin(), 10, standen))
    throw std::runtime_error("kvnt " + id);
  if (!metExtrema) return;
  // Extremes at whole minutes: local maxima and minima of the minute samples.
  std::vector<TExtreemInfo> extrema;
  // Minute samples over the same days. A point counts as an extreme when it is strictly beyond the
  // minute before and at least equal to the minute after, so a flat top of equal minutes yields
  // its first minute.
  const int m = kDagen * 1440;
  auto w = [&](int i) { return f(Begin() + i * kMinuut); };
  for (int i = 1; i + 1 < m; ++i) {
    const double v = w(i);
    const bool hw = v > w(i - 1) && v >= w(i + 1);
    const bool lw = v < w(i - 1) && v <= w(i + 1);
    if (!hw && !lw) continue;
    TExtreemInfo e;
    e.Tijdstip = Begin() + i * kMinuut;
    e.SoortExtreem = hw ? seHW : seLW;
    e.Waterstand = static_cast<int32_t>(std::lround(v));
    // When two extremes of one kind follow each other, only the first is kept, so HW and LW
    // alternate in the file.
    if (!extrema.empty() && extrema.back().SoortExtreem == e.SoortExtreem) continue;
    extrema.push_back(e);
  }
  if (!TExtrema::SchrijfKvxtBestand(fMap + id + ".kvxt", extrema)) throw std::runtime_error("kvxt " + id);
}

void TLocatieOmgeving::SchrijfActueel(const std::string& id, TDateTime van, TDateTime tot,
                                      const std::function<double(TDateTime)>& f) const {
  std::vector<int16_t> standen;
  // The end is included, with a small tolerance for the summed steps; Begin() + 2 to Begin() + 4
  // gives 289 samples.
  for (TDateTime t = van; t <= tot + 1e-9; t += 10 * kMinuut)
    standen.push_back(static_cast<int16_t>(std::lround(f(t))));
  if (!TWaterStanden::SchrijfKvnBestand(fMap + id + ".kvna", van, 10, standen))
    throw std::runtime_error("kvna " + id);
}

// The common fixture: three stations with level and extreme files, and actual levels for BETA that
// are 20 cm above its astronomical tide from day 2 to day 4.
void TLocatieOmgeving::SchrijfStandaard() const {
  SchrijfStation("EEMSHVN", EemsNiveau);
  SchrijfStation("ALPHA", AlphaNiveau);
  SchrijfStation("BETA", BetaNiveau);
  SchrijfActueel("BETA", Begin() + 2, Begin() + 4, [](TDateTime t) { return BetaNiveau(t) + 20; });

  // GAMMA is defined here, but this function writes no level or extreme files for it.
  SchrijfTekst("Stations.kvi",
               "[ID]\nFileType=Stations\n"
               "[EEMSHVN]\nNaam=Eemshaven\nLat=53.45\nLon=6.83\nArea=NL\nAltRef=-200\nAltRefNaam=LAT\n"
               "[ALPHA]\nNaam=Alpha\nLat=53.0\nLon=5.0\nArea=NL\nAltRef=-150\nAltRefNaam=LAT\n"
               "Springtij-later=2,5\nToelichting=Alpha-noot\n"
               "[BETA]\nNaam=Beta\nLat=52.0\nLon=4.0\nArea=DE\nAltRef=-120\nAltRefNaam=SKN-Beta\nActuals=ja\n"
               "[GAMMA]\nNaam=Gamma\nLat=51.0\nLon=3.0\nAltRef=-100\n");
  // Sub-locations on ALPHA of each derivation kind, plus these cases: a chain (KETEN1 refers to
  // "keten2" in lower case), a loop (LUS1 and LUS2), an entry without offsets (NUL), and three
  // entries whose warnings repeat (WARN1 and WARN2) or differ (WARN3).
  SchrijfTekst("Sublocaties.kvi",
               "[ID]\nFileType=Sublocaties\n"
               "[SCHUIF]\nNaam=Schuif\nLat=53.1\nLon=5.1\nAfleiding=TijdSchuif\nReflocatie=ALPHA\n"
               "HW later=30\nLW later=30\n"
               "[HWLW]\nNaam=HwLw\nLat=53.2\nLon=5.2\nAfleiding=Van HwLW\nReflocatie=ALPHA\n"
               "HW later 2-14=60\nHW later 8-20=0\nLW later 2-14=0\nLW later 8-20=120\n"
               "HW spring hoger=10\nHW doodtij hoger=10\nLW spring hoger=-20\nLW doodtij hoger=-20\n"
               "[NIVEAUS]\nNaam=Niveaus\nLat=53.3\nLon=5.3\nAfleiding=Van niveaus\nReflocatie=ALPHA\n"
               "HW later 2-14=20\nHW later 8-20=20\nLW later 2-14=40\nLW later 8-20=40\n"
               "HW spring hoger=10\nHW doodtij hoger=10\nLW spring hoger=30\nLW doodtij hoger=30\n"
               "[NIVEAUS2]\nNaam=Niveaus twee\nLat=53.35\nLon=5.35\nAfleiding=Van niveaus\nReflocatie=ALPHA\n"
               "HW later 2-14=10\nHW spring hoger=-10\nHW doodtij hoger=-10\nLW spring hoger=-30\nLW doodtij hoger=-30\n"
               "[KETEN1]\nNaam=Keten een\nLat=54.0\nLon=6.0\nAfleiding=TijdSchuif\nReflocatie=keten2\n"
               "HW later=10\nLW later=10\nWaarschuwing=Keten-waarschuwing\nToelichting=Keten1-noot\n"
               "[KETEN2]\nNaam=Keten twee\nLat=54.1\nLon=6.1\nAfleiding=Van HwLW\nReflocatie=ALPHA\n"
               "HW later 2-14=20\nHW later 8-20=20\nLW later 2-14=20\nLW later 8-20=20\n"
               "HW spring hoger=5\nHW doodtij hoger=5\nLW spring hoger=5\nLW doodtij hoger=5\nTij later=6\n"
               "Toelichting=Keten2-noot\n"
               "[LUS1]\nNaam=Lus een\nLat=55.0\nLon=7.0\nAfleiding=TijdSchuif\nReflocatie=LUS2\nHW later=5\nLW later=5\n"
               "[LUS2]\nNaam=Lus twee\nLat=55.1\nLon=7.1\nAfleiding=TijdSchuif\nReflocatie=LUS1\nHW later=5\nLW later=5\n"
               "[TIJ]\nNaam=Tij\nLat=57.0\nLon=9.0\nAfleiding=Van HwLW\nReflocatie=ALPHA\n"
               "HW later 2-14=10\nHW later 8-20=15\nLW later 2-14=-10\nLW later 8-20=-10\n"
               "[NUL]\nNaam=Nul\nLat=53.4\nLon=5.4\nAfleiding=Van HwLW\nReflocatie=ALPHA\n"
               "[WARN1]\nNaam=Warn een\nLat=56.0\nLon=8.0\nAfleiding=TijdSchuif\nReflocatie=ALPHA\n"
               "HW later=10\nLW later=10\nWaarschuwing=Let op A\n"
               "[WARN2]\nNaam=Warn twee\nLat=56.1\nLon=8.1\nAfleiding=TijdSchuif\nReflocatie=ALPHA\n"
               "HW later=10\nLW later=10\nWaarschuwing=Let op A\n"
               "[WARN3]\nNaam=Warn drie\nLat=56.2\nLon=8.2\nAfleiding=TijdSchuif\nReflocatie=ALPHA\n"
               "HW later=10\nLW later=10\nWaarschuwing=Let op B\n");
  // Two shallows with depths: ONDIEP refers directly to ALPHA, and DREMPEL is derived from KETEN2.
  SchrijfTekst("Ondieptes.kvi",
               "[ID]\nFileType=Ondieptes\n"
               "[ONDIEP]\nNaam=Ondiep\nLat=52.9\nLon=4.9\nReflocatie=ALPHA\nDiepte=-150\n"
               "[DREMPEL]\nNaam=Drempel\nLat=54.2\nLon=6.2\nAfleiding=Van HwLW\nReflocatie=KETEN2\n"
               "HW later 2-14=10\nHW later 8-20=10\nLW later 2-14=10\nLW later 8-20=10\n"
               "HW spring hoger=1\nHW doodtij hoger=1\nLW spring hoger=2\nLW doodtij hoger=2\nDiepte=-80\n");
  // One bridge on ALPHA, with its bridge height.
  SchrijfTekst("Bruggen.kvi",
               "[ID]\nFileType=Bruggen\n"
               "[BRUG]\nNaam=Brug\nLat=52.5\nLon=4.5\nReflocatie=ALPHA\nBrughoogte=1200\n");
}

}  // namespace kelvaro::testloc
