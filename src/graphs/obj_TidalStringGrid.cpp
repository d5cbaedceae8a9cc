/*
 * Builds a table of tide extremes for a location, one row per HW paired with the LW that follows
 * it, and answers cell text, colour, row-for-time and extreme-for-cell queries. FillInitial fills
 * the table and must run before any query; Leeg empties it. A missing level is stored as
 * kGeenNiveau, and a missing HW or LW half has both time 0 and kGeenNiveau, which is the test
 * RijVoor and ExtreemBijCel use. fRowTime holds the time of every extreme in walk order, and
 * fStartsOnHW records whether the first of them was an HW.
 */
#include "graphs/obj_TidalStringGrid.h"

#include <algorithm>
#include <cmath>

#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro {

namespace {


bool Bruikbaar(int32_t level) {
  return level != kOnbekendNiveau && level != kOntbrekend && level != TTidalStringGrid::kGeenNiveau;
}

}  // namespace

void TTidalStringGrid::Leeg() {
  fRijen.clear();
  fRowTime.clear();
  fStartsOnHW = false;
}

void TTidalStringGrid::FillInitial(TLocatieInfo& loc, const TGrafiekKeuzes& keuzes, const TGrafiekStijl& stijl) {
  Leeg();
  // With no location name, the grid stays empty.
  if (loc.LocatieNaam().empty()) return;
  const std::vector<TExtreemInfo>& astro = loc.AstroExtrema().Extrema();
  const TExtrema& act = loc.ActueleExtrema();
  const bool combi = IsCombi(keuzes.SoortGrafiek);
  const bool verhoogd = keuzes.SoortGrafiek == sgVerhoogd;
  const int64_t verschil = loc.VerschilMetNAP();
  const TDateTime begin = loc.TijdBegin(), eind = loc.TijdEind();

  // The walk starts at the station's first extreme after the data's begin and shifts
  // every station extreme once; actual extremes are looked up at the station's instant.
  auto it = std::upper_bound(astro.begin(), astro.end(), begin,
                             [](TDateTime v, const TExtreemInfo& e) { return v < e.Tijdstip; });
  // Rows hold about two extremes each; the extra two cover half rows at either end.
  fRijen.reserve(static_cast<std::size_t>(astro.end() - it) / 2 + 2);
  fRowTime.reserve(static_cast<std::size_t>(astro.end() - it));
  // The upper_bound makes the walk begin at the first extreme strictly after begin, and the walk
  // stops before eind.
  for (; it != astro.end() && it->Tijdstip < eind; ++it) {
    TExtreemInfo e = *it;
    TAlphaColor kleur = stijl.AstroGraphColor;
    if (combi) {
      // For combined kinds, an actual extreme of the same kind near the station instant replaces
      // the astronomical one along with its colour; otherwise the astronomical one stays.
      if (const TExtreemInfo* a = act.ExtreemNabij(it->Tijdstip, it->SoortExtreem)) {
        e = *a;
        kleur = stijl.ActualsGraphColor;
      }
    }
    e = loc.ExtreemSchuif(e);
    int64_t level = e.Waterstand;
    if (!Bruikbaar(e.Waterstand)) {
      level = kGeenNiveau;
    } else {
      if (verhoogd) {
        level += keuzes.IngesteldeVerhoging;
        if (keuzes.IngesteldeVerhoging != 0) kleur = stijl.VerhogingGraphColor;
      }
      // A raising is added only for the raised kind, and the colour changes only when it is
      // non-zero. The NAP difference is subtracted last: 120 + 30 − 10 gives 140.
      level -= verschil;
      // Done in 64 bits, so the cast below cannot wrap and no real level can equal the marker.
      if (level <= kGeenNiveau || level > INT32_MAX) level = kGeenNiveau;
    }
    const int32_t nivo = static_cast<int32_t>(level);
    if (fRowTime.empty()) fStartsOnHW = e.SoortExtreem == seHW;
    fRowTime.push_back(e.Tijdstip);
    if (e.SoortExtreem == seHW) {
      fRijen.push_back(TGetijRij{e.Tijdstip, nivo, kleur, 0, kGeenNiveau, 0});
    } else if (!fRijen.empty() && fRijen.back().TijdLW == 0 && fRijen.back().NivoLW == kGeenNiveau) {
      fRijen.back().TijdLW = e.Tijdstip;
      fRijen.back().NivoLW = nivo;
      fRijen.back().KleurLW = kleur;
    } else {  // data that begins with an LW (or two LWs in a row): a row with an empty HW
      fRijen.push_back(TGetijRij{0, kGeenNiveau, 0, e.Tijdstip, nivo, kleur});
    }
  }
}

std::string TTidalStringGrid::CelTekst(int rij, int kolom) const {
  if (rij < 0 || rij >= AantalRijen()) return {};
  const TGetijRij& r = fRijen[static_cast<std::size_t>(rij)];
  switch (kolom) {
    case colTijdHw: return r.NivoHW == kGeenNiveau ? std::string() : FormatDatumTijd("ddd d/m hh:mm", LokaalOpMinuut(r.TijdHW));
    case colLevelHw: return r.NivoHW == kGeenNiveau ? std::string() : TekstMetTeken(r.NivoHW, "0");
    case colTijdLw: return r.NivoLW == kGeenNiveau ? std::string() : FormatDatumTijd("ddd d/m hh:mm", LokaalOpMinuut(r.TijdLW));
    case colLevelLw: return r.NivoLW == kGeenNiveau ? std::string() : TekstMetTeken(r.NivoLW, "0");
    default: return {};
  }
}

TAlphaColor TTidalStringGrid::CelKleur(int rij, int kolom) const {
  if (rij < 0 || rij >= AantalRijen()) return 0;
  const TGetijRij& r = fRijen[static_cast<std::size_t>(rij)];
  // Columns before colTijdLw take the HW colour and the rest the LW colour; a row out of range
  // gives 0.
  return kolom < colTijdLw ? r.KleurHW : r.KleurLW;
}

int TTidalStringGrid::RijVoor(TDateTime t) const {
  if (fRijen.empty()) return -1;
  // A non-finite time maps to the first row.
  if (!std::isfinite(t)) return 0;
  // A row starts at its HW, or at its LW when the HW is empty.
  const auto begin = [](const TGetijRij& r) { return r.NivoHW == kGeenNiveau && r.TijdHW == 0 ? r.TijdLW : r.TijdHW; };
  // The row containing t is the one before the first row that begins after t. With rows beginning
  // at 10:00 and 16:00, t = 13:00 gives row 0. A time before every row also gives 0.
  const auto na = std::upper_bound(fRijen.begin(), fRijen.end(), t,
                                   [&](TDateTime v, const TGetijRij& r) { return v < begin(r); });
  if (na == fRijen.begin()) return 0;
  return static_cast<int>(na - fRijen.begin()) - 1;
}

bool TTidalStringGrid::ExtreemBijCel(int rij, int kolom, TDateTime& t) const {
  if (rij < 0 || rij >= AantalRijen() || kolom < 0 || kolom >= kAantalKolommen) return false;
  const TGetijRij& r = fRijen[static_cast<std::size_t>(rij)];
  // A half with a time but no level still counts, so its time can be returned.
  const bool heeftHW = !(r.NivoHW == kGeenNiveau && r.TijdHW == 0);
  const bool heeftLW = !(r.NivoLW == kGeenNiveau && r.TijdLW == 0);
  if (!heeftHW && !heeftLW) return false;
  // HW columns give the HW time and fall back to the LW time; LW columns do the reverse.
  if (kolom < colTijdLw) t = heeftHW ? r.TijdHW : r.TijdLW;
  else t = heeftLW ? r.TijdLW : r.TijdHW;
  return true;
}

}  // namespace kelvaro
