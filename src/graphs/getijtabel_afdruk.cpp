/*
 * Makes printable tide-table pages. VerzamelGetijTabel walks the location's extremes from vanUtc
 * to totUtc, each search starting at the last extreme found, and keeps them as rows in local time
 * to the minute. BouwGetijTabelPaginas measures the shared header once and derives the rows per
 * page from the height left over. Each page is then a separate scene with the header, a grey
 * column head, rows with a date shown whenever the day changes, and a page-number footer.
 */
#include "graphs/getijtabel_afdruk.h"

#include <algorithm>
#include <cmath>

#include "core/svc_utilities.h"
#include "model/obj_LocatieInfo.h"

namespace kelvaro {

namespace {

constexpr int32_t kGeenNiveau = 32767;
constexpr TAlphaColor kZwart = 0xFF000000;
constexpr TAlphaColor kGrijs = 0xFFE8E8E8;
constexpr TAlphaColor kLijn = 0xFF808080;

// Each cell text is black, centred vertically and never wrapped; only the horizontal alignment
// varies.
TTekst Tekst(TRectF r, std::string s, float grootte, bool vet, THorUitlijning hor) {
  TTekst t;
  t.Rect = r;
  t.Tekst = std::move(s);
  t.Kleur = kZwart;
  t.Grootte = grootte;
  t.Vet = vet;
  t.Hor = hor;
  t.Ver = vuMidden;
  t.Omloop = false;
  return t;
}

}  // namespace

std::vector<TGetijRegel> VerzamelGetijTabel(const TLocatieInfo& loc, TDateTime vanUtc, TDateTime totUtc) {
  // Uses the kind of levels currently chosen for the location.
  return VerzamelGetijTabel(loc, vanUtc, totUtc, loc.Keuze());
}

std::vector<TGetijRegel> VerzamelGetijTabel(const TLocatieInfo& loc, TDateTime vanUtc, TDateTime totUtc,
                                            const TSoortKeuze& keuze) {
  std::vector<TGetijRegel> regels;
  TDateTime t = vanUtc;
  // A location has about four extremes a day; the bound keeps a broken series from looping.
  const size_t maximum = static_cast<size_t>(std::max(0.0, totUtc - vanUtc) * 6) + 8;
  while (t < totUtc && regels.size() < maximum) {
    const TExtreemInfo e = loc.ExtreemNa(t, keuze);
    // The walk stops when ExtreemNa does not move forward in time or passes the end. An extreme
    // exactly at totUtc is still kept.
    if (e.Tijdstip <= t || e.Tijdstip > totUtc) break;
    regels.push_back(TGetijRegel{LokaalOpMinuut(e.Tijdstip), e.SoortExtreem, e.Waterstand});
    t = e.Tijdstip;
  }
  return regels;
}

std::vector<TScene> BouwGetijTabelPaginas(const std::vector<TGetijRegel>& regels, const TGetijTabelOpmaak& opmaak,
                                          float W, float H, const ITekstMaat& maat) {
  // The margin is 6% of the width, but never under 12.
  const float rand = std::max(12.0f, W * 0.06f);
  const float letter = opmaak.Letter;
  const float rij = letter * 1.6f;
  // The header is the same on every page; its height decides where the rows start.
  TScene proef;
  // The header is measured in a throwaway scene; each page draws it again into its own scene.
  const float titelHoogte = BouwKop(proef, opmaak.Kop, {rand, rand, W - rand, H}, letter, maat);
  const float kopBoven = rand + titelHoogte + rij * 0.6f;
  const float voetHoogte = rij * 1.5f;
  // What remains after the header, the column-head row, the bottom margin and the footer.
  const float bruikbaar = H - kopBoven - rij - rand - voetHoogte;
  // At least one row per page, even on a page too short for any. Example: H 800, letter 10, rand
  // 36 and a header 60 high give 618.4 / 16 = 38 rows.
  const size_t perPagina = static_cast<size_t>(std::max(1.0f, std::floor(bruikbaar / rij)));
  // Rounds up, and always makes at least one page, so an empty table still prints its header.
  const size_t aantalPaginas = std::max<size_t>(1, (regels.size() + perPagina - 1) / perPagina);

  // Columns: date (widest), time, kind, height.
  const float breedte = W - 2 * rand;
  const float datumBreedte =
      std::max(breedte * 0.45f, maat.Breedte("wo 30 sep 2027", letter, true) + letter);
  // The rest of the width is split equally over the time, kind and height columns.
  const float tijdBreedte = (breedte - datumBreedte) / 3;
  const float x0 = rand, x1 = x0 + datumBreedte, x2 = x1 + tijdBreedte, x3 = x2 + tijdBreedte, x4 = W - rand;

  std::vector<TScene> paginas;
  for (size_t p = 0; p < aantalPaginas; ++p) {
    TScene s;
    s.Breedte = W;
    s.Hoogte = H;
    s.Achtergrond = 0xFFFFFFFF;
    TLaag& vlakken = s.Laag("vlakken");
    TLaag& lijnen = s.Laag("lijnen");
    TLaag& teksten = s.Laag("teksten");
    BouwKop(s, opmaak.Kop, {rand, rand, W - rand, H}, letter, maat);
    const float kopY = kopBoven;
    vlakken.Items.push_back(TVlak{{x0, kopY, x4, kopY + rij}, kGrijs, 1, 0, hkGeen});
    teksten.Items.push_back(Tekst({x0 + 4, kopY, x1, kopY + rij}, opmaak.KopDatum, letter, true, huLinks));
    teksten.Items.push_back(Tekst({x1, kopY, x2, kopY + rij}, opmaak.KopTijd, letter, true, huMidden));
    teksten.Items.push_back(Tekst({x2, kopY, x3, kopY + rij}, opmaak.KopSoort, letter, true, huMidden));
    teksten.Items.push_back(Tekst({x3, kopY, x4 - 4, kopY + rij}, opmaak.KopHoogte, letter, true, huRechts));

    const size_t van = p * perPagina;
    const size_t tot = std::min(regels.size(), van + perPagina);
    // The day is reset on each page, so the first row of every page shows its date.
    int vorigeDag = -1;
    for (size_t i = van; i < tot; ++i) {
      const TGetijRegel& r = regels[i];
      // The row offset is one higher because the column head takes the first row.
      const float y = kopY + rij * static_cast<float>(i - van + 1);
      // TDateTime counts days, so the whole part of the local time identifies the day.
      const int dag = static_cast<int>(std::floor(r.Lokaal));
      // A new day: a line above it and the date in the first column (also at the top of a page).
      if (dag != vorigeDag) {
        // No line under the column head: the first row of a page already starts below it.
        if (i != van) lijnen.Items.push_back(TLijn{{x0, y}, {x4, y}, kLijn, 0.5f, 1});
        const std::string datum = KorteDagNaam(DagVanDeWeek(r.Lokaal), opmaak.Taal) + " " +
                                  FormatDatumTijd("d", r.Lokaal) + " " +
                                  KorteMaandNaam(DecodeDateTime(r.Lokaal).maand, opmaak.Taal) + " " +
                                  FormatDatumTijd("yyyy", r.Lokaal);
        teksten.Items.push_back(Tekst({x0 + 4, y, x1, y + rij}, datum, letter, false, huLinks));
        vorigeDag = dag;
      }
      teksten.Items.push_back(Tekst({x1, y, x2, y + rij}, FormatDatumTijd("hh:nn", r.Lokaal), letter, false, huMidden));
      teksten.Items.push_back(
          Tekst({x2, y, x3, y + rij}, r.Soort == seHW ? opmaak.HW : opmaak.LW, letter, r.Soort == seHW, huMidden));
      // A level that is not known is left out, never printed as a number.
      const std::string hoogte = r.Waterstand == kGeenNiveau || r.Waterstand == 2147483647
                                     ? std::string("\u2014")
                                     : std::to_string(r.Waterstand);
      teksten.Items.push_back(Tekst({x3, y, x4 - 4, y + rij}, hoogte, letter, false, huRechts));
    }
    // The footer sits at the bottom right in slightly smaller letters and shows "page p / n".
    teksten.Items.push_back(Tekst({rand, H - rand - voetHoogte, W - rand, H - rand},
                                  opmaak.Pagina + " " + std::to_string(p + 1) + " / " + std::to_string(aantalPaginas),
                                  letter * 0.9f, false, huRechts));
    paginas.push_back(std::move(s));
  }
  return paginas;
}

}  // namespace kelvaro
