/*
 * Keeps the user's own soundings as sections of a key-value file, one per ID. Open reads the file
 * when the object is built, and Available loads one section's sounding, date and active flag into
 * the fields. SetDepth, SetMyDepthActive and Remove change the file in memory, set fGewijzigd and
 * write at once through Schrijf, which the destructor calls again. A file that cannot be used is
 * moved aside; if that fails, fGeblokkeerd stops every write for the life of the object.
 */
#include "model/obj_MyDepths.h"

#include <cmath>
#include <cstdio>

#include "core/file_utils.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"

namespace kelvaro {

namespace {

bool IsBruikbareSectieNaam(const std::string& id) {
  if (!IsVeiligObjectID(id)) return false;
  if (id.find_first_of("[]") != std::string::npos) return false;
  return static_cast<unsigned char>(id.front()) > ' ' && static_cast<unsigned char>(id.back()) > ' ' &&
         id.front() != ';';
}

// Keeps the file aside under a new name "<pad>.bewaard-<n>"; the name that was used, or
// empty when nothing could be kept. With kopie the original stays where it is.
std::string BewaarApart(const std::string& pad, bool kopie) {
  // Tries ".bewaard-1" up to ".bewaard-999" and skips names that already exist, so with "-1" taken
  // it uses "-2". Only the first free name gets one attempt; a failed copy or rename gives empty
  // without trying the next number.
  for (int n = 1; n < 1000; ++n) {
    const std::string doel = pad + ".bewaard-" + std::to_string(n);
    if (BestandBestaat(doel) || MapBestaat(doel)) continue;
    if (kopie ? KopieerBestand(pad, doel) : HernoemBestand(pad, doel)) return doel;
    return std::string();
  }
  return std::string();
}

}  // namespace

TMyDepths::TMyDepths() : fPad(DataPath() + "MijnOndieptes.kvi") { Open(); }

TMyDepths::TMyDepths(const std::string& pad) : fPad(pad) { Open(); }

TMyDepths::~TMyDepths() { Schrijf(); }

void TMyDepths::Open() {
  using R = TKviBestand::TLeesResultaat;
  const R r = fBestand.LeesBestand(fPad);
  switch (r) {
    case R::Gelezen:
    case R::Ontbreekt:
      break;
    // The content stays loaded, so it is written back as UTF-8 by the next Schrijf; the copy keeps
    // the bytes as they were.
    case R::Herkodeerd: {
      // Read as Windows-1252 and rewritten as UTF-8 later: keep the original bytes too.
      const std::string kopie = BewaarApart(fPad, true);
      TLogger::Instance().LogStil("MijnOndieptes: geen UTF-8, gelezen als Windows-1252; origineel bewaard als " +
                                  (kopie.empty() ? std::string("(mislukt)") : kopie));
      break;
    }
    case R::LeesFout:
    case R::TeGroot:
    case R::GeenTekst: {
      // Unusable: move it aside so that nothing of it is overwritten, start empty.
      const std::string apart = BewaarApart(fPad, false);
      if (apart.empty()) {
        // It cannot be moved either: never write over it in this run.
        fGeblokkeerd = true;
        TLogger::Instance().LogStil("MijnOndieptes: " + fPad + " onbruikbaar en niet apart te zetten; niet geschreven");
      } else {
        TLogger::Instance().LogStil("MijnOndieptes: " + fPad + " onbruikbaar, bewaard als " + apart);
      }
      // Starting from an empty file means the next Schrijf writes only what this run adds.
      fBestand.Wis();
      break;
    }
  }
}

bool TMyDepths::LeesDatum(const std::string& tekst, TDateTime& uit) {
  int d = 0, m = 0, y = 0;
  char s1 = 0, s2 = 0;
  int n = 0;
  // Expects day, separator, month, separator, year, and %n records where parsing stopped so the
  // trailing check below can run.
  if (std::sscanf(tekst.c_str(), " %d%c%d%c%d%n", &d, &s1, &m, &s2, &y, &n) != 5) return false;
  if (s1 != s2 || (s1 != '-' && s1 != '/' && s1 != '.')) return false;
  for (std::size_t i = static_cast<std::size_t>(n); i < tekst.size(); ++i)
    if (static_cast<unsigned char>(tekst[i]) > ' ') return false;
  // A two-digit year counts from 2000: "5-3-24" gives 5 March 2024, while "5-3/24" fails on the
  // mixed separators.
  if (y >= 0 && y < 100) y += 2000;
  return TryEncodeDate(y, m, d, uit);
}

bool TMyDepths::Available(const std::string& DepthID) {
  const TKviBestand::Sectie* s = fBestand.ZoekSectie(DepthID);
  // A missing key or one that cannot be read gives 0 or false; fDepthID changes only when the
  // section exists.
  if (!s || DepthID.empty()) return false;
  fDepthID = DepthID;
  const std::string_view* w = TKviBestand::Waarde(*s, "DiepteLoding");
  int32_t v = 0;
  fDepthSounding = (w && TKviBestand::LeesGeheelGetal(*w, v)) ? v : 0;
  TDateTime datum = 0;
  w = TKviBestand::Waarde(*s, "LodingDatum");
  fDepthDate = (w && LeesDatum(std::string(*w), datum)) ? datum : 0;
  w = TKviBestand::Waarde(*s, "Active");
  v = 0;
  fMyDepthActive = w && TKviBestand::LeesGeheelGetal(*w, v) && v != 0;
  return true;
}

bool TMyDepths::SetDepth(const std::string& DepthID, int32_t DepthSounding, TDateTime DepthDate) {
  if (!IsBruikbareSectieNaam(DepthID)) return false;
  fDepthID = DepthID;
  fDepthSounding = DepthSounding;
  fDepthDate = DepthDate;
  fBestand.SchrijfInteger(DepthID, "DiepteLoding", DepthSounding);
  fBestand.SchrijfString(DepthID, "LodingDatum", DatumTekst(std::floor(DepthDate)));
  fGewijzigd = true;
  Schrijf();
  return true;
}

void TMyDepths::SetMyDepthActive(bool MyDepthActive) {
  fMyDepthActive = MyDepthActive;
  // The flag changes in memory in any case, but it reaches the file only for a usable current ID.
  if (!IsBruikbareSectieNaam(fDepthID)) return;
  fBestand.SchrijfString(fDepthID, "Active", MyDepthActive ? "1" : "0");
  fGewijzigd = true;
  Schrijf();
}

void TMyDepths::Remove(const std::string& DepthID) {
  if (fBestand.SectieBestaat(DepthID)) {
    fBestand.WisSectie(DepthID);
    fGewijzigd = true;
    Schrijf();
  }
  // Cleared even when no section existed, so a later SetMyDepthActive writes nothing.
  fDepthID.clear();
}

bool TMyDepths::Schrijf() {
  if (!fGewijzigd) return true;
  // fGewijzigd stays set both when blocked and when writing fails, so a later call, the
  // destructor's included, tries again.
  if (fGeblokkeerd) return false;
  if (!SchrijfBestandAtomisch(fPad, fBestand.NaarTekst())) {
    TLogger::Instance().LogStil("MijnOndieptes: schrijven van " + fPad + " mislukt");
    return false;
  }
  fGewijzigd = false;
  return true;
}

}  // namespace kelvaro
