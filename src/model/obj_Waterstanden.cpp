#include "model/obj_Waterstanden.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "core/file_utils.h"
#include "core/svc_uitkomst.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "model/kv_files.h"
#include "model/kv_services.h"

namespace kelvaro {

namespace {

std::mutex gReportLock;
TWaterStanden::TReportFunctie& ReportFunctie() {
  static TWaterStanden::TReportFunctie f;
  return f;
}

// Round to the nearest whole number, ties to even (the default rounding mode).
double RondAf(double x) { return std::nearbyint(x); }

// A rounded double as an index or count, limited so that it always fits an int.
long long AlsGeheel(double x) {
  if (!(x == x)) return 0;  // NaN
  if (x > 2e9) return 2'000'000'000LL;
  if (x < -2e9) return -2'000'000'000LL;
  return static_cast<long long>(x);
}

int16_t Begrens16(double x) {
  if (x > INT16_MAX) return INT16_MAX;
  if (x < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(x);
}

// Received data that cannot be used for a station (message 4/0).
struct OnbruikbareData : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The UTC time of a received time text (ISO 8601 with its offset).
TDateTime TijdUitTekst(const std::string& tekst) {
  const TDateTime t = IsoNaarUtc(tekst);
  if (t == 0) throw OnbruikbareData("tijd: " + tekst);
  return t;
}

// "name=value": the part before the first "=" and the part after it.
void SplitsRegel(const std::string& regel, std::string& naam, std::string& waarde) {
  const size_t p = regel.find('=');
  if (p == std::string::npos) {
    naam = regel;
    waarde.clear();
  } else {
    naam = regel.substr(0, p);
    waarde = regel.substr(p + 1);
  }
}

// The level text as a 32-bit integer (as received), reduced to 16 bits.
int16_t StandUitTekst(const std::string& tekst) {
  const std::string t = Trim(tekst);
  if (t.empty()) throw OnbruikbareData("stand leeg");
  char* eind = nullptr;
  errno = 0;
  const long long v = std::strtoll(t.c_str(), &eind, 10);
  if (errno != 0 || eind == t.c_str() || *eind != '\0' || v < INT32_MIN || v > INT32_MAX) {
    throw OnbruikbareData("stand: " + tekst);
  }
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xffffu));
}

// Pops the program context on every way out.
struct ContextRegel {
  bool actief;
  explicit ContextRegel(const std::string& tekst) : actief(KvPushProgramContext(tekst)) {}
  ~ContextRegel() {
    if (actief) KvPopProgramContext();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------

// The actual-level files of one conversion. Flushing every file to disk on its own costs
// two disk flushes per station; instead each file is written (complete) under a staging
// name, and Vastleggen flushes them all at once and only then renames them into place, so
// a file under its real name is always complete, also after a power cut.
class TKvnaPartij {
 public:
  static constexpr const char* kAchtervoegsel = ".nieuw";
  TKvnaPartij() = default;
  TKvnaPartij(const TKvnaPartij&) = delete;
  TKvnaPartij& operator=(const TKvnaPartij&) = delete;
  ~TKvnaPartij() { Vastleggen(); }

  bool Schrijf(const std::string& pad, const std::string& inhoud, TDateTime fileDatum) {
    const std::string staging = pad + kAchtervoegsel;
    if (!SchrijfBestandAtomisch(staging, inhoud, false)) return false;
    if (fileDatum != 0) ZetBestandsDatum(staging, fileDatum);  // a rename keeps it
    if (!Bevat(pad)) fItems.push_back(pad);
    return true;
  }
  bool Bevat(const std::string& pad) const { return std::find(fItems.begin(), fItems.end(), pad) != fItems.end(); }

  void Vastleggen() {
    if (fItems.empty()) return;
    const std::string map = std::filesystem::path(fItems.front()).parent_path().string();
    bool geflusht = false;
#ifdef __linux__
    const int mapFd = ::open(map.empty() ? "." : map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mapFd >= 0) {
      geflusht = ::syncfs(mapFd) == 0;
      ::close(mapFd);
    }
#endif
    for (const std::string& pad : fItems) {
      const std::string staging = pad + kAchtervoegsel;
      if (!geflusht) {
        const int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
          ::fsync(fd);
          ::close(fd);
        }
      }
      if (::rename(staging.c_str(), pad.c_str()) != 0) ::unlink(staging.c_str());
    }
    const int mapFd2 = ::open(map.empty() ? "." : map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mapFd2 >= 0) {
      ::fsync(mapFd2);
      ::close(mapFd2);
    }
    fItems.clear();
  }

 private:
  std::vector<std::string> fItems;  // final paths, in order of writing
};

TWaterStanden::TWaterStanden(TSoortNiveau SoortNiveau) : fSoortNiveau(SoortNiveau) {}

void TWaterStanden::SetAantalstanden(int aantal) {
  fWaterstanden.resize(static_cast<size_t>(std::max(aantal, 0)), 0);
}

void TWaterStanden::SetStand(int index, int16_t waarde) {
  if (index >= 0 && index < Aantalstanden()) fWaterstanden[static_cast<size_t>(index)] = waarde;
}

void TWaterStanden::Leeg() {
  fInterval = 0;
  fBeginTijd = 0;
  fEindTijd = 0;
  fWaterstanden.clear();
  fLeegGemeld.v.store(false);
}

const char* TWaterStanden::SoortNiveauNaam(TSoortNiveau soort) {
  switch (soort) {
    case snAstro: return "snAstro";
    case snActuals: return "snActuals";
    case snCombi: return "snCombi";
  }
  return "";
}

std::string TWaterStanden::KvnBestandsNaam(const std::string& StationID, TSoortNiveau soort) {
  return StationID + (soort == snAstro ? ".kvnt" : ".kvna");
}

void TWaterStanden::ZetReportFunctie(TReportFunctie f) {
  std::lock_guard<std::mutex> slot(gReportLock);
  ReportFunctie() = std::move(f);
}

// ---------------------------------------------------------------------------------------

bool TWaterStanden::LeesKvn(const std::string& StationID, TSoortNiveau Soortniveau) {
  Leeg();
  if (!IsVeiligStationID(StationID)) return false;
  const std::string pad = DataPath() + KvnBestandsNaam(StationID, Soortniveau);
  TKvnInhoud inhoud;
  const TLeesUitkomst uitkomst = LeesKvnArchiefBestand(pad, inhoud);
  switch (uitkomst) {
    case TLeesUitkomst::Gelukt:
      fBeginTijd = inhoud.BeginTijd;
      fInterval = inhoud.Interval;
      fWaterstanden = std::move(inhoud.Standen);
      fEindTijd = fBeginTijd + Aantalstanden() * IntervalT();
      fStationID = StationID;
      return true;
    case TLeesUitkomst::NietGevonden:
      return false;
    case TLeesUitkomst::Beschadigd:
    case TLeesUitkomst::NietTeOpenen:
      break;
  }
  // A damaged file is removed before the message ends the program, so that the next start
  // fetches or rebuilds it: an actual-level file is rebuilt from the next download, an
  // astronomical one comes with the tide data, which is fetched again once its date in the
  // settings is cleared.
  VerwijderBestand(pad);
  if (Soortniveau == snAstro) KvWisLastTidalInfo();
  MeldUitkomst({uitkomst == TLeesUitkomst::Beschadigd ? melding::BestandBeschadigd : melding::BestandNietTeOpenen,
                msTermination, pad});
  return false;
}

bool TWaterStanden::SchrijfKvn(TSoortNiveau Soortniveau, TDateTime Vanaf, TDateTime TotMet,
                               TDateTime FileDatum) {
  return SchrijfKvnIntern(Soortniveau, Vanaf, TotMet, FileDatum, false);
}

bool TWaterStanden::SchrijfKvnIntern(TSoortNiveau soort, TDateTime vanaf, TDateTime totMet,
                                     TDateTime fileDatum, bool fileDatumNuMin3Uur) {
  if (!Beschikbaar()) return false;
  if (!IsVeiligStationID(fStationID)) return false;
  const std::string pad = DataPath() + KvnBestandsNaam(fStationID, soort);
  const TDateTime start = std::max(vanaf, fBeginTijd);
  const TDateTime eind = std::min(totMet, fEindTijd);
  const long long eerste = AlsGeheel(RondAf((start - fBeginTijd) / IntervalT()));
  const long long laatste =
      std::min<long long>(Aantalstanden() - 1, AlsGeheel(RondAf((eind - fBeginTijd) / IntervalT())));
  // Nothing in the window: the file holds an empty series from the window's start.
  const long long aantal = (eerste < 0 || laatste < eerste) ? 0 : laatste - eerste + 1;
  const std::string entry = MaakKvnEntry(
      start, fInterval, aantal > 0 ? fWaterstanden.data() + eerste : nullptr, static_cast<size_t>(aantal));
  const std::string archief = MaakKvnArchief(entry);
  if (fileDatumNuMin3Uur) fileDatum = NuLokaal() - 3.0 / 24.0;
  if (fPartij != nullptr) return !archief.empty() && fPartij->Schrijf(pad, archief, fileDatum);
  const bool gelukt = !archief.empty() && SchrijfBestandAtomisch(pad, archief);
  if (fileDatum != 0 && BestandBestaat(pad)) ZetBestandsDatum(pad, fileDatum);
  return gelukt;
}

bool TWaterStanden::SchrijfKvnBestand(const std::string& pad, TDateTime begin, int16_t interval,
                                      const std::vector<int16_t>& standen) {
  if (pad.empty() || !std::isfinite(begin) || interval < 0) return false;
  if (standen.size() > static_cast<size_t>(kMaxAantalStanden)) return false;
  const std::string archief = MaakKvnArchief(MaakKvnEntry(begin, interval, standen.data(), standen.size()));
  return !archief.empty() && SchrijfBestandAtomisch(pad, archief);
}

bool TWaterStanden::LeesKvnBestand(const std::string& pad, TDateTime& begin, int16_t& interval,
                                   std::vector<int16_t>& standen) {
  TKvnInhoud inhoud;
  if (LeesKvnArchiefBestand(pad, inhoud) != TLeesUitkomst::Gelukt) return false;
  begin = inhoud.BeginTijd;
  interval = inhoud.Interval;
  standen = std::move(inhoud.Standen);
  return true;
}

// ---------------------------------------------------------------------------------------

bool TWaterStanden::MaakKvnaBestanden(const std::string& StationID,
                                      const std::vector<std::string>& OntvangenData) {
  if (!IsVeiligStationID(StationID)) {
    std::string getoond = StationID.substr(0, 80);
    for (char& c : getoond) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    TLogger::Instance().LogStil("Station-ID geweigerd als bestandsnaam: \"" + getoond +
                                "\" in TWaterstanden.MaakKvnaBestanden");
    return false;
  }
  ContextRegel context("MaakKvnaBestanden = " + StationID);
  try {
    // A station met twice in one conversion merges with what was written the first time.
    // Within a conversion a station starts from nothing: the new file replaces the old one
    // (which stays in place until then) instead of merging with it.
    if (fPartij != nullptr && !fPartij->Bevat(DataPath() + KvnBestandsNaam(StationID, snActuals))) {
      Leeg();
      fStationID = StationID;
    } else {
      if (fPartij != nullptr) fPartij->Vastleggen();
      LeesKvn(StationID, snActuals);
    }
    if (OntvangenData.empty()) return false;
    try {
      if (OntvangenData.size() < 2) throw OnbruikbareData("minder dan twee regels");
      // Sorted on the UTC instants, not on the texts: in the hour that occurs twice when
      // summer time ends, texts with different offsets would interleave the two hours.
      // Of two lines for the same instant the later one counts.
      struct TRegel {
        TDateTime tijd;
        std::string waarde;
      };
      std::vector<TRegel> regels(OntvangenData.size());
      for (size_t i = 0; i < OntvangenData.size(); ++i) {
        std::string naam;
        SplitsRegel(OntvangenData[i], naam, regels[i].waarde);
        regels[i].tijd = TijdUitTekst(naam);
      }
      std::stable_sort(regels.begin(), regels.end(),
                       [](const TRegel& a, const TRegel& b) { return a.tijd < b.tijd; });
      std::vector<TDateTime> tijden;
      std::vector<std::string> waarden;
      for (size_t i = 0; i < regels.size(); ++i) {
        if (!tijden.empty() && std::fabs(regels[i].tijd - tijden.back()) < 30 * kSeconde) {
          waarden.back() = std::move(regels[i].waarde);
          continue;
        }
        tijden.push_back(regels[i].tijd);
        waarden.push_back(std::move(regels[i].waarde));
      }
      if (tijden.size() < 2) return false;  // no step between the samples
      const TDateTime eerste = tijden.front();
      const TDateTime laatste = tijden.back();
      const long long stap = AlsGeheel(RondAf((tijden[1] - eerste) * 1440.0));
      if (stap < 1 || stap > INT16_MAX) return false;
      if (fInterval != 0 && fInterval != stap) return false;
      fInterval = static_cast<int16_t>(stap);

      long long aantal;
      if (eerste > fEindTijd) {
        aantal = AlsGeheel(RondAf((laatste - eerste) * 1440.0 / stap)) + 1;
        if (aantal < 2 || aantal > kMaxAantalStanden) throw OnbruikbareData("aantal");
        fWaterstanden.assign(static_cast<size_t>(aantal), kOntbrekend);
      } else {
        aantal = AlsGeheel(RondAf((laatste - fBeginTijd) * 1440.0 / stap)) + 1;
        if (aantal < 2 || aantal > kMaxAantalStanden) throw OnbruikbareData("aantal");
        fWaterstanden.resize(static_cast<size_t>(aantal), kOntbrekend);
      }
      const long long n = Aantalstanden();

      // Place each sample counting back from the last line, which lands on the last index.
      int prev = kOntbrekend;
      for (size_t i = 0; i < tijden.size(); ++i) {
        const long long idx = n - AlsGeheel(RondAf((laatste - tijden[i]) * 1440.0 / fInterval)) - 1;
        if (idx < 0 || idx >= n) continue;
        int v = StandUitTekst(waarden[i]);
        // A sample whose sign was lost on the way is put back.
        if (prev != kOntbrekend && std::abs(prev - v) > 100 && std::abs(prev + v) < 10) v = -v;
        fWaterstanden[static_cast<size_t>(idx)] = static_cast<int16_t>(v);
        prev = v;
      }

      // Fill gaps of at most 4 samples, walking back from the end; a longer gap (or one
      // reaching the start) cuts the series so that it starts after that gap.
      std::vector<int16_t>& s = fWaterstanden;
      long long j = n - 1;
      while (true) {
        while (j > 1 && s[j - 1] != kOntbrekend) --j;
        if (j <= 1) break;
        long long k = j - 1;
        while (k > 1 && s[k - 1] == kOntbrekend) --k;
        if (k < 2 || j - k > 4) break;
        const int links = s[k - 1];
        const int rechts = s[j];
        for (long long m = 1; m <= j - k; ++m) {
          const float q = static_cast<float>(m * (rechts - links)) / static_cast<float>(j - k + 1);
          s[k - 1 + m] = static_cast<int16_t>(links + static_cast<int>(std::nearbyint(q)));
        }
        j = k;
        if (j == 1) break;
      }
      if (j > 1) s.erase(s.begin(), s.begin() + j);

      fEindTijd = laatste;
      fBeginTijd = laatste - (Aantalstanden() - 1) * (fInterval / 1440.0);
      fStationID = StationID;
    } catch (const OnbruikbareData&) {
      // Nothing is written for this station: the samples received cannot be trusted, and
      // a half-merged series must not replace the file.
      MeldUitkomst({melding::ActueleNietVerwerkt, msInformative, StationID + ".kvna"});
      return false;
    } catch (const std::length_error&) {
      MeldUitkomst({melding::ActueleNietVerwerkt, msInformative, StationID + ".kvna"});
      return false;
    }
    const bool kort = 4320.0 / fInterval > Aantalstanden();
    return SchrijfKvnIntern(snActuals, fBeginTijd, fEindTijd, 0, kort);
  } catch (const std::exception& e) {
    TLogger::Instance().LogStil(std::string("Exception ") + typeid(e).name() + " with message " + e.what() +
                                " in TWaterstanden.MaakKvnaBestanden");
    return false;
  }
}

// ---------------------------------------------------------------------------------------

int16_t TWaterStanden::Waterstand(TDateTime Tijdstip) const {
  if (fInterval == 0 && !fLeegGemeld.v.exchange(true)) {
    TReportFunctie f;
    {
      std::lock_guard<std::mutex> slot(gReportLock);
      f = ReportFunctie();
    }
    const std::string context =
        std::string("Geen waterstanden in ") + SoortNiveauNaam(fSoortNiveau) + " van station " + fStationID;
    if (f) {
      f("WATERSTAND", context);
    } else {
      StartReportError("WATERSTAND", context);
    }
  }
  const double v = WaterstandReeel(Tijdstip);
  if (std::isnan(v)) return kOnbekendNiveau;
  return Begrens16(RondAf(v));
}

double TWaterStanden::WaterstandReeel(TDateTime Tijdstip) const {
  const double pos = (Tijdstip - fBeginTijd) / IntervalT();
  // An instant less than one interval before the start truncates to 0 (extrapolated).
  if (!(pos > -1.0)) return std::nan("");
  const double ti = std::trunc(pos);
  if (ti > Aantalstanden() - 1) return std::nan("");
  const size_t i = static_cast<size_t>(ti);
  if (i == fWaterstanden.size() - 1) return fWaterstanden[i];
  const double a = fWaterstanden[i];
  const double b = fWaterstanden[i + 1];
  return a + (b - a) * (pos - ti);
}

bool TWaterStanden::Beschikbaar(TDateTime Tijdstip) const {
  return Beschikbaar() && fBeginTijd <= Tijdstip && Tijdstip <= fEindTijd;
}

// ---------------------------------------------------------------------------------------
// actuals.json

namespace {

// Walks actuals.json as a token stream. Members of the top-level object whose value is an
// object are stations; each station object is read in the fixed token order below, and at
// the first token that does not fit the station's reading stops (the samples so far are
// kept). The rest of that station is skipped; at its end the samples are converted.
class ActualsLezer : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ActualsLezer> {
 public:
  ActualsLezer(TWaterStanden& standen, const std::function<bool()>& afgebroken)
      : fStanden(standen), fAfgebroken(afgebroken) {}

  bool Gestopt() const { return fGestopt; }

  bool StartObject() {
    if (fDiepte == 1 && fVerwachtWaarde) {
      if (fAfgebroken && fAfgebroken()) {
        fGestopt = true;
        return false;
      }
      fInStation = true;
      fFase = kVerwachtKey1;
      fRegels.clear();
      fVerwachtWaarde = false;
      ++fDiepte;
      return true;
    }
    Token(TokenSoort::StartObject);
    fVerwachtWaarde = false;
    ++fDiepte;
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    --fDiepte;
    if (fInStation && fDiepte == 1) {
      Token(TokenSoort::EndObject);
      fInStation = false;
      fStanden.MaakKvnaBestanden(fNaam, fRegels);
      return true;
    }
    Token(TokenSoort::EndObject);
    return true;
  }
  bool StartArray() {
    Token(TokenSoort::StartArray);
    fVerwachtWaarde = false;
    ++fDiepte;
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    --fDiepte;
    Token(TokenSoort::EndArray);
    return true;
  }
  bool Key(const char* str, rapidjson::SizeType len, bool) {
    if (fDiepte == 1) {
      fNaam.assign(str, len);
      fVerwachtWaarde = true;
      return true;
    }
    fTekst.assign(str, len);
    Token(TokenSoort::Key);
    return true;
  }
  bool String(const char*, rapidjson::SizeType, bool) { return Scalar(TokenSoort::String); }
  bool Int(int i) { return Geheel(std::to_string(i)); }
  bool Uint(unsigned u) { return Geheel(std::to_string(u)); }
  bool Int64(int64_t i) { return Geheel(std::to_string(i)); }
  bool Uint64(uint64_t u) { return Geheel(std::to_string(u)); }
  bool Double(double) { return Scalar(TokenSoort::Anders); }
  bool Null() { return Scalar(TokenSoort::Anders); }
  bool Bool(bool) { return Scalar(TokenSoort::Anders); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Scalar(TokenSoort::Anders); }

 private:
  enum class TokenSoort { StartObject, EndObject, StartArray, EndArray, Key, String, Integer, Anders };
  enum Fase {
    kVerwachtKey1, kVerwachtString1, kVerwachtKey2, kVerwachtString2, kVerwachtKey3, kVerwachtString3,
    kVerwachtLevelsKey, kVerwachtLevelsBegin, kVerwachtArrayEinde, kVerwachtTijdOfEinde,
    kVerwachtMonsterBegin, kVerwachtValueKey, kVerwachtValue, kVerwachtTypeKey, kVerwachtTypeString,
    kVerwachtMonsterEinde, kVerwachtStationEinde, kKlaar, kGestopt
  };

  bool Geheel(std::string tekst) {
    fGetal = std::move(tekst);
    return Scalar(TokenSoort::Integer);
  }
  bool Scalar(TokenSoort soort) {
    fVerwachtWaarde = false;  // a top-level member that is not an object is skipped
    Token(soort);
    return true;
  }

  // One token inside a station object, checked against the expected order.
  void Token(TokenSoort soort) {
    if (!fInStation || fFase == kGestopt || fFase == kKlaar) return;
    auto isKey = [&](const char* naam) { return soort == TokenSoort::Key && fTekst == naam; };
    Fase volgende = kGestopt;
    switch (fFase) {
      case kVerwachtKey1: if (isKey("resource type")) volgende = kVerwachtString1; break;
      case kVerwachtString1: if (soort == TokenSoort::String) volgende = kVerwachtKey2; break;
      case kVerwachtKey2: if (isKey("name")) volgende = kVerwachtString2; break;
      case kVerwachtString2: if (soort == TokenSoort::String) volgende = kVerwachtKey3; break;
      case kVerwachtKey3: if (isKey("source")) volgende = kVerwachtString3; break;
      case kVerwachtString3: if (soort == TokenSoort::String) volgende = kVerwachtLevelsKey; break;
      case kVerwachtLevelsKey: if (isKey("actual_levels")) volgende = kVerwachtLevelsBegin; break;
      case kVerwachtLevelsBegin:
        if (soort == TokenSoort::StartArray) volgende = kVerwachtArrayEinde;
        else if (soort == TokenSoort::StartObject) volgende = kVerwachtTijdOfEinde;
        break;
      case kVerwachtArrayEinde: if (soort == TokenSoort::EndArray) volgende = kVerwachtStationEinde; break;
      case kVerwachtTijdOfEinde:
        if (soort == TokenSoort::Key) {
          fTijd = fTekst;
          volgende = kVerwachtMonsterBegin;
        } else if (soort == TokenSoort::EndObject) {
          volgende = kVerwachtStationEinde;
        }
        break;
      case kVerwachtMonsterBegin: if (soort == TokenSoort::StartObject) volgende = kVerwachtValueKey; break;
      case kVerwachtValueKey: if (isKey("value")) volgende = kVerwachtValue; break;
      case kVerwachtValue:
        if (soort == TokenSoort::Integer) {
          fWaarde = fGetal;
          volgende = kVerwachtTypeKey;
        }
        break;
      case kVerwachtTypeKey: if (isKey("value_type")) volgende = kVerwachtTypeString; break;
      case kVerwachtTypeString: if (soort == TokenSoort::String) volgende = kVerwachtMonsterEinde; break;
      case kVerwachtMonsterEinde:
        if (soort == TokenSoort::EndObject) {
          fRegels.push_back(fTijd + "=" + fWaarde);
          volgende = kVerwachtTijdOfEinde;
        }
        break;
      case kVerwachtStationEinde: if (soort == TokenSoort::EndObject) volgende = kKlaar; break;
      case kKlaar:
      case kGestopt:
        break;
    }
    fFase = volgende;
  }

  TWaterStanden& fStanden;
  const std::function<bool()>& fAfgebroken;
  int fDiepte = 0;
  bool fVerwachtWaarde = false;
  bool fInStation = false;
  bool fGestopt = false;
  Fase fFase = kKlaar;
  std::string fNaam, fTekst, fTijd, fGetal, fWaarde;
  std::vector<std::string> fRegels;
};

constexpr size_t kMaxActualsBestand = size_t{512} << 20;

}  // namespace

bool TWaterStanden::ConverteerActuals(const std::string& FileName, const std::function<bool()>& afgebroken) {
  try {
    std::string json;
    if (!LeesBestand(FileName, json, static_cast<int64_t>(kMaxActualsBestand))) return false;
    // The whole text must be JSON with an object at the top before anything is converted.
    {
      // A UTF-8 byte order mark is not part of the text.
      if (json.compare(0, 3, "\xEF\xBB\xBF") == 0) json.erase(0, 3);
      // Both passes parse in place (strings are decoded inside the text itself), so the
      // check works on a copy.
      std::string kopie = json;
      rapidjson::Reader controle;
      rapidjson::InsituStringStream ss(kopie.data());
      rapidjson::BaseReaderHandler<> niets;
      if (!controle.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseStopWhenDoneFlag>(ss, niets)) {
        return false;
      }
      // Nothing but white space may follow the value (a NUL byte ends the text early).
      for (size_t i = ss.Tell(); i < json.size(); ++i) {
        const char c = json[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
      }
      const size_t eerste = json.find_first_not_of(" \t\r\n");
      if (eerste == std::string::npos || json[eerste] != '{') return false;
    }
    // Staging files left by a conversion that was cut off.
    VerwijderBestanden(std::string("*.kvna") + TKvnaPartij::kAchtervoegsel);
    TKvnaPartij partij;
    TWaterStanden standen(snActuals);
    standen.fPartij = &partij;
    ActualsLezer lezer(standen, afgebroken);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream ss(json.data());
    reader.Parse<rapidjson::kParseInsituFlag>(ss, lezer);
    standen.fPartij = nullptr;
    partij.Vastleggen();
    // A termination request ends the conversion early; what was written stays.
    return true;
  } catch (const std::exception& e) {
    TLogger::Instance().LogStil(std::string("Exception ") + typeid(e).name() + " with message " + e.what() +
                                " in TWaterstanden.ConverteerActuals");
    return false;
  }
}

}  // namespace kelvaro
