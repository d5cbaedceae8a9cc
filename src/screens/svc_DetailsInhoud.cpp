/*
 * Computes the texts of the details screen and the mini window from a TLocatieInfo at a given
 * instant. BouwDetails fills the sections by location kind and formats levels, depths and heights
 * through WaardeMetTeken, MeterTekst and CmTekst. It builds the surge table with OpzetTabel only
 * when actual levels are shown. The mini-window functions pick a kind and build its three texts,
 * its title and its position, and unknown values are detected by the two placeholders and written
 * as kOnbekendTeken.
 */
#include "screens/svc_DetailsInhoud.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/svc_getallen.h"
#include "core/svc_meldingen.h"
#include "core/svc_tijden.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_LocatieInfo.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

constexpr double kKwartier = 15 * kMinuut;
constexpr double kDrieUur = 3 * kUur;
constexpr size_t kMaxOpzetRijen = 30;

// Both placeholders count as not known: the level one and the wider one.
bool Onbekend(int64_t v) { return v == kOnbekendNiveau || v == kNietOpgegeven; }

// A catalogue text with "//" separators as lines for a Qt label.
std::string AlsRegels(const std::string& tekst) {
  std::string s = VervangScheidingen(tekst);
  std::string uit;
  uit.reserve(s.size());
  for (char c : s)
    if (c != '\r') uit += c;
  return uit;
}

std::string CmTekst(int64_t cm) { return Onbekend(cm) ? kOnbekendTeken : std::to_string(cm) + " cm"; }

// A model text that is empty when its value is not known.
std::string OfOnbekend(const std::string& tekst) { return tekst.empty() ? kOnbekendTeken : tekst; }

bool ToontActueel(TSoortGrafiek sg) { return sg == sgActueel || sg == sgCombi; }

}  // namespace

std::string WaardeMetTeken(int64_t n, const std::string& zeroText) {
  if (Onbekend(n)) return kOnbekendTeken;
  if (n == 0) return zeroText;
  // 12 gives "+12" and -3 gives "-3"; zero returns zeroText unchanged.
  return n < 0 ? std::to_string(n) : "+" + std::to_string(n);
}

std::string MeterTekst(int64_t cm) {
  if (Onbekend(cm)) return kOnbekendTeken;
  char buf[64];
  // 1234 cm gives "12.34"; a negative value keeps its minus sign, but no plus is added.
  std::snprintf(buf, sizeof buf, "%2.2f", static_cast<double>(cm) / 100.0);
  return buf;
}

std::string AfwijkingTekst(TLocatieInfo& loc, TDateTime t) {
  const int16_t actueel = loc.Waterstand(t, sgActueel);
  const int16_t astro = loc.Waterstand(t, sgAstro);
  if (actueel == kOnbekendNiveau || astro == kOnbekendNiveau) return kOnbekendTeken;
  // The 16-bit levels are widened before subtracting, so an actual 40 and an astronomical 28 give
  // "+12 cm".
  return WaardeMetTeken(int64_t{actueel} - astro, "0") + " cm";
}

std::vector<TOpzetRij> OpzetTabel(TLocatieInfo& loc, TDateTime nu) {
  std::vector<TOpzetRij> rijen;
  // The rows are the astronomical HW and LW, whatever kind the location shows.
  const TSoortKeuze astro = loc.Keuze(sgAstro);
  TExtreemInfo e = loc.ExtreemNa(nu, astro);
  // The now row is left out when the next extreme is at most a quarter of an hour away.
  if (e.Tijdstip - nu > kKwartier) rijen.push_back({Teksten().HuidigTijdstip, "", AfwijkingTekst(loc, nu)});
  const TDateTime eind = loc.ActueleStanden().EindTijd();
  // Rows are made only for extremes up to the end of the actual series, and never more than 30.
  while (eind >= e.Tijdstip && rijen.size() < kMaxOpzetRijen) {
    rijen.push_back({FormatDatumTijd("ddd dd mmm  hh:nn", LokaalOpMinuut(e.Tijdstip)), ExtreemNaam(e.SoortExtreem),
                     AfwijkingTekst(loc, e.Tijdstip)});
    const TExtreemInfo volgend = loc.ExtreemNa(e.Tijdstip, astro);
    // A next extreme less than three hours on ends the table; this also stops the loop when
    // ExtreemNa returns the same instant.
    if (volgend.Tijdstip < e.Tijdstip + kDrieUur) break;
    e = volgend;
  }
  return rijen;
}

TDetailsInhoud BouwDetails(TLocatieInfo& loc, TDateTime nu) {
  const TTeksten& tk = Teksten();
  TDetailsInhoud d;
  const TKvObjectType soort = loc.LocatieType();
  const TSoortGrafiek sg = loc.SoortGrafiek();

  d.Waarschuwing = AlsRegels(loc.Waarschuwing());
  d.WaarschuwingZichtbaar = !d.Waarschuwing.empty();

  switch (soort) {
    case otSublocatie:
      d.SoortLocatie = tk.AfgeleideLocatie;
      d.AfleidingZichtbaar = true;
      break;
    case otOndiepte:
      d.SoortLocatie = tk.Vaarweg;
      d.AfleidingZichtbaar = true;
      d.DiepteZichtbaar = true;
      break;
    case otBrug:
      // A bridge follows a reference location as a shallow does, so it shows how.
      d.SoortLocatie = tk.Brug;
      d.AfleidingZichtbaar = true;
      d.BrugZichtbaar = true;
      break;
    default:
      d.SoortLocatie = tk.Getijdestation;
      break;
  }

  d.Positie = loc.PositionStr();
  const int32_t altRef = loc.AltRefVerschilMetNAP();
  const std::string altNaam = loc.AltRefNiveauNaam();
  // With altRef -150 the sign part is "-150"; zero gives an empty sign part, because zeroText is
  // empty.
  if (!Onbekend(altRef))
    d.RefNiveau = altNaam + " = " + tk.NapNaam + WaardeMetTeken(altRef, "") + " cm";
  else
    d.RefNiveau = altNaam.empty() ? std::string(kOnbekendTeken) : altNaam + " = " + kOnbekendTeken;

  d.Toelichting = AlsRegels(loc.Toelichting());
  d.ToelichtingZichtbaar = !d.Toelichting.empty();

  if (soort != otStation) {
    d.AfleidingLoc = loc.RefLocatie();
    d.AfleidingHW = loc.TijLaterTekst(seHW);
    d.AfleidingLW = loc.TijLaterTekst(seLW);
  }

  d.StandGetij = OfOnbekend(loc.TijdTovHoogwaterStr(nu));
  const int16_t niveau = loc.Waterstand(nu, sg);
  // Level 23 gives the reference name followed by "+23 cm"; level 0 gives the name and " cm".
  d.Niveau = niveau == kOnbekendNiveau ? loc.RefNiveauNaam() + " " + kOnbekendTeken
                                       : loc.RefNiveauNaam() + WaardeMetTeken(niveau, "") + " cm";
  // The actual colour needs data at now, so a combined graph without data keeps nkAstro.
  if (ToontActueel(sg) && loc.ActueleStanden().Beschikbaar(nu))
    d.Kleur = nkActueel;
  else if (sg == sgVerhoogd)
    d.Kleur = nkVerhoogd;

  if (soort == otOndiepte) {
    d.ActueelLabel = tk.Huidige + " " + tk.Diepte;
    d.ActueelWaarde = CmTekst(loc.ActueleDiepte(nu));
  } else if (soort == otBrug) {
    d.ActueelLabel = tk.Huidige + " " + tk.Brughoogte;
    const int32_t ruimte = loc.ActueleBrugHoogte(nu);
    d.ActueelWaarde = Onbekend(ruimte) ? std::string(kOnbekendTeken) : MeterTekst(ruimte) + " m";
  }

  const int32_t loding = loc.DiepteLoding();
  d.GelodeDiepte = Onbekend(loding) ? std::string(kOnbekendTeken)
                                    : VulMeldingIn(tk.CmBij, std::to_string(loding), loc.RefNiveauNaam(), "");
  d.DatumLoding = loc.ObjectDatum();
  d.Bron = loc.ObjectBron();

  const int32_t brug = loc.Brughoogte();
  if (Onbekend(brug)) {
    d.Brughoogte = kOnbekendTeken;
  } else {
    // The bridge height and the offset are added in 64 bits. With 1500 and -300 the sum is 1200,
    // shown as "+12.00 m" after the NAP name; the plus is added here because MeterTekst adds none.
    const int64_t napHoogte = int64_t{brug} + loc.VerschilMetNap();
    d.Brughoogte = tk.NapNaam + (napHoogte >= 0 ? "+" : "") + MeterTekst(napHoogte) + " m";
  }

  // The surge section is visible when the series has any data and the graph shows actual levels,
  // and the table is built only then.
  d.OpzetZichtbaar = loc.ActueleStanden().Beschikbaar() && ToontActueel(sg);
  if (d.OpzetZichtbaar) d.Opzet = OpzetTabel(loc, nu);
  d.OpzetUitgeklapt = soort == otStation || soort == otSublocatie;
  return d;
}

// ---- mini window --------------------------------------------------------------------

int MiniSoort(TKvObjectType locatieType, bool droogvalTabActief) {
  switch (locatieType) {
    case otStation:
    // With the drying-out tab active, each of these location kinds gets kind 4.
    case otSublocatie: return droogvalTabActief ? kMiniDroogval : kMiniGetij;
    case otOndiepte: return droogvalTabActief ? kMiniDroogval : kMiniOndiepte;
    case otBrug: return droogvalTabActief ? kMiniDroogval : kMiniBrug;
    default: return 0;
  }
}

TMiniRegel BouwMiniRegel(TLocatieInfo& loc, int soort, TDateTime nu, const TDroogvalStand& droogval) {
  const TTeksten& tk = Teksten();
  TMiniRegel r;
  r.Stand = OfOnbekend(loc.TijdTovHoogwaterStr(nu));

  const int16_t astro = loc.Waterstand(nu, sgAstro);
  int64_t niveau = astro;
  // The level starts as the astronomical one. A raised graph adds the raise only to a known level,
  // and an actual or combined graph reads the combined level.
  switch (loc.SoortGrafiek()) {
    case sgVerhoogd:
      if (astro != kOnbekendNiveau) niveau = int64_t{astro} + loc.Verhoging();
      break;
    case sgActueel:
    case sgCombi: niveau = loc.Waterstand(nu, sgCombi); break;
    default: break;
  }
  if (astro == kOnbekendNiveau || niveau == kOnbekendNiveau) {
    r.Niveau = loc.RefNiveauNaam() + " " + kOnbekendTeken;
  } else {
    r.Niveau = loc.RefNiveauNaam() + WaardeMetTeken(niveau, "+0") + "cm";
    // The surge is the level minus the astronomical level: astronomical 30 and level 45 append
    // "15cm" with the raise text, and zero appends nothing.
    const int64_t d = niveau - astro;
    if (d > 0) r.Niveau += " (" + tk.MetVerhoging + " " + std::to_string(d) + "cm)";
    if (d < 0) r.Niveau += " (" + tk.MetVerlaging + " " + std::to_string(-d) + "cm)";
  }

  const std::string huidige = tk.Huidige + " ";
  switch (soort) {
    case kMiniGetij: r.Derde = loc.TijBekend(nu) ? loc.DagenNaSpringtijStr(nu) : kOnbekendTeken; break;
    case kMiniOndiepte: r.Derde = huidige + tk.Diepte + " " + CmTekst(loc.ActueleDiepte(nu)); break;
    case kMiniBrug: r.Derde = huidige + tk.Hoogte + " " + CmTekst(loc.ActueleBrugHoogte(nu)); break;
    case kMiniDroogval: {
      const double diepte = droogval.ActueleDiepte;
      // A NaN, infinite or huge depth counts as not known; a known depth is shown with its sign
      // flipped.
      const bool bekend = std::isfinite(diepte) && std::fabs(diepte) < 1e9;
      r.Derde = huidige + tk.Diepte + " " +
                (bekend ? TekstMetTeken(-diepte, "") + " cm" : std::string(kOnbekendTeken));
      break;
    }
    default: break;
  }
  return r;
}

std::string MiniTitel(const std::string& locatieNaam, int soort, const TDroogvalStand& droogval) {
  std::string titel = "Kelvaro\u00ae - " + locatieNaam;
  const double later = droogval.GetijMinutenLater;
  // The delay is added only for kind 4 with a finite value below a million minutes, and only when
  // TekstMetTeken gives a non-empty text.
  if (soort == kMiniDroogval && std::isfinite(later) && std::fabs(later) < 1e6) {
    const std::string s = TekstMetTeken(later, "");
    if (!s.empty()) titel += " " + s + " min.";
  }
  return titel;
}

void MiniPositie(int opgeslagenTop, int opgeslagenLeft, int hoofdTop, int hoofdLeft, int& top, int& left) {
  // A zero in either coordinate discards both: a stored top of 0 and left of 120 open at the main
  // window's top-left.
  const bool opgeslagen = opgeslagenTop != 0 && opgeslagenLeft != 0;
  top = opgeslagen ? opgeslagenTop : hoofdTop;
  left = opgeslagen ? opgeslagenLeft : hoofdLeft;
}

}  // namespace kelvaro
