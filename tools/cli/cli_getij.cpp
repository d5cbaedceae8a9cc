// The tide commands: extremes, levels, crossings, now and table.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "model/obj_KelvaroObject.h"
#include "model/svc_Passage.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro::cli {

namespace {

// The location's HW and LW from van to tot (both included), in time order.
std::vector<TExtreemInfo> Extremen(TLocatieInfo& loc, TDateTime van, TDateTime tot) {
  std::vector<TExtreemInfo> uit;
  // The search starts 2 s before van, because ExtreemNa only returns extremes strictly later than
  // t. This way an extreme exactly at van is still found.
  TDateTime t = van - 2 * kSeconde;
  for (int n = 0; n < 200000; ++n) {
    const TExtreemInfo e = loc.ExtreemNa(t);
    // The loop stops when no later extreme comes back (the end of the data) or when the extreme
    // lies past tot. Half-second margins absorb rounding in TDateTime. The count of 200000 caps
    // the loop.
    if (!(e.Tijdstip > t) || e.Tijdstip > tot + 0.5 * kSeconde) break;
    if (e.Tijdstip >= van - 0.5 * kSeconde) uit.push_back(e);
    t = e.Tijdstip;
  }
  return uit;
}

}  // namespace

int Extremes(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  const std::vector<TExtreemInfo> lijst = Extremen(s.Loc(), van, tot);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < lijst.size(); ++i)
      uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(lijst[i].Tijdstip) << "\",\"kind\":\""
          << (lijst[i].SoortExtreem == seHW ? "HW" : "LW") << "\",\"level\":" << JsonNiveau(lijst[i].Waterstand)
          << "}";
    // An empty list prints as "[]". Otherwise the closing bracket goes on its own line.
    uit << (lijst.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  for (const TExtreemInfo& e : lijst)
    uit << LokaleTekst(e.Tijdstip) << "  " << std::left << std::setw(2) << ExtreemNaam(e.SoortExtreem) << " "
        << std::right << std::setw(5) << TekstNiveau(e.Waterstand) << " cm " << s.Loc().RefNiveauNaam() << "\n";
  return kOk;
}

int Levels(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  TWaterstandenRij rij;
  // Levels are sampled every --step minutes over the range, for the level kind chosen with --kind.
  s.Loc().WaterstandRij(van, tot, o.stapMinuten * kMinuut, o.grafiek, rij);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < rij.size(); ++i)
      uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(rij[i].Tijdstip) << "\",\"level\":"
          << JsonNiveau(rij[i].Niveau) << "}";
    uit << (rij.empty() ? "]\n" : "\n]\n");
    return kOk;
  }
  for (const TWaterstandInfo& w : rij)
    uit << LokaleTekst(w.Tijdstip) << "  " << std::setw(5) << TekstNiveau(w.Niveau) << " cm\n";
  return kOk;
}

// The passage level of the boat at a shallow (the lowest level to cross) or a bridge (the
// highest level to pass under); kNietOpgegeven for other locations or without a depth or height.
int32_t DoorvaartNiveau(TLocatieInfo& l, const TOpties& o) {
  // For a shallow, the lowest level to cross comes from the sounded depth, the draught and the
  // keel clearance. For a bridge, the highest level comes from the clearance height, the mast
  // height and the mast clearance.
  if (l.LocatieType() == otOndiepte && l.Locatie().DiepteLoding() != kNietOpgegeven)
    return MinimumNiveauOndiepte(l.DiepteLoding(), o.diepgang, o.kielspeling);
  if (l.LocatieType() == otBrug && l.Locatie().BrugHoogte() != kNietOpgegeven)
    return MaximumNiveauBrug(l.Brughoogte(), o.masthoogte, o.mastspeling);
  return kNietOpgegeven;
}

int Crossings(TSessie& s, const TOpties& o, int niveau, TDateTime van, TDateTime tot, std::ostream& uit,
              std::ostream& fout) {
  // "pass" as the level argument replaces the number with the boat's passage level at this shallow
  // or bridge.
  if (o.posities[2] == "pass") {
    const int32_t n = DoorvaartNiveau(s.Loc(), o);
    // A value outside the range from -32768 up to just below the unknown-level marker is refused,
    // just like a missing one.
    if (n == kNietOpgegeven || n < -32768 || n >= kOnbekendNiveau) {
      fout << "kelvaro-cli: no passage level known for " << o.posities[1]
           << " (a shallow with a depth or a bridge with a clearance height)\n";
      return kFout;
    }
    niveau = n;
  }
  // Returns the instants in the range at which the chosen level kind reaches niveau.
  const TArrayOfDateTime x = s.Loc().MatchWaterLevel(van, tot, niveau, o.grafiek);
  if (o.formaat == TFormaat::Json) {
    uit << "[";
    for (std::size_t i = 0; i < x.size(); ++i) uit << (i ? ", " : "") << "\"" << IsoUtc(x[i]) << "\"";
    uit << "]\n";
    return kOk;
  }
  for (TDateTime t : x) uit << LokaleTekst(t) << "\n";
  return kOk;
}

// `now`: outside the tide data no level is known; where the data's extremes do not enclose
// the instant (past the last one, before the first) the time relative to HW, the range
// and the spring/neap text are not known either. Unknown values are null in JSON, "--" in
// text.
int Nu(TSessie& s, const TOpties& o, TDateTime t, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  // The data interval is half-open: an instant equal to TijdEind counts as outside it. The tide
  // values need both the data and enclosing extremes.
  const bool inData = t >= l.TijdBegin() && t < l.TijdEind();
  const bool tij = inData && l.TijBekend(t);
  const int niveau = inData ? l.Waterstand(t, o.grafiek) : kOnbekendNiveau;
  const std::string rel = tij ? l.TijdTovHoogwaterStr(t) : "";
  const int verval = tij ? l.Verval(t) : kOnbekendNiveau;
  const std::string relVerval = tij ? l.RelVervalStr(t) : "";
  const std::string spring = tij ? l.DagenNaSpringtijStr(t) : "";
  // An empty string stands for "unknown" here, so it prints as null in JSON and "--" in text.
  auto json = [](const std::string& v) { return v.empty() ? std::string("null") : JsonTekst(v); };
  auto tekst = [](const std::string& v) { return v.empty() ? std::string("--") : v; };
  if (o.formaat == TFormaat::Json) {
    // The JSON keys carry the names of the methods that supply their values.
    uit << "{\n  \"time\": \"" << IsoUtc(t) << "\",\n  \"level\": " << JsonNiveau(niveau)
        << ",\n  \"TijdTovHoogwaterStr\": " << json(rel) << ",\n  \"Verval\": " << JsonNiveau(verval)
        << ",\n  \"RelVervalStr\": " << json(relVerval) << ",\n  \"DagenNaSpringtijStr\": " << json(spring)
        << "\n}\n";
    return kOk;
  }
  uit << l.LocatieNaam() << "  " << LokaleTekst(t) << "\n";
  uit << KiesTekst("Waterstand", "Water level", "Wasserstand") << ": " << TekstNiveau(niveau) << " cm "
      << l.RefNiveauNaam() << "\n";
  uit << tekst(rel) << "\n";
  uit << KiesTekst("Verval", "Range", "Tidenhub") << ": " << TekstNiveau(verval) << " cm"
      << (relVerval.empty() ? "" : " " + relVerval) << "\n";
  uit << tekst(spring) << "\n";
  return kOk;
}

int Tabel(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
  TLocatieInfo& l = s.Loc();
  const std::vector<TExtreemInfo> lijst = Extremen(l, van, tot);
  const std::string ref = l.RefNiveauNaam();
  switch (o.formaat) {
    case TFormaat::Csv: {
      // The CSV uses CRLF line ends. An unknown level is written as "null", because JsonNiveau is
      // reused here.
      uit << "date,time,utc,kind,level_cm,reference\r\n";
      for (const TExtreemInfo& e : lijst) {
        const TDateTime lok = LokaalOpMinuut(e.Tijdstip);
        uit << FormatDatumTijd("yyyy-mm-dd", lok) << "," << FormatDatumTijd("hh:nn", lok) << "," << IsoUtc(e.Tijdstip)
            << "," << (e.SoortExtreem == seHW ? "HW" : "LW") << "," << JsonNiveau(e.Waterstand) << "," << ref
            << "\r\n";
      }
      return kOk;
    }
    case TFormaat::Ical: {
      // The whole calendar is built in a string, with every content line folded and ended by
      // IcalRegel, and is written in one go at the end.
      std::string t;
      t += IcalRegel("BEGIN:VCALENDAR");
      t += IcalRegel("VERSION:2.0");
      t += IcalRegel("PRODID:-//Kelvaro//kelvaro-cli//" + TaalCode());
      t += IcalRegel("CALSCALE:GREGORIAN");
      t += IcalRegel("METHOD:PUBLISH");
      t += IcalRegel("X-WR-CALNAME:" + IcalTekst(l.LocatieNaam()));
      // All events share one DTSTAMP: the current time, rounded to the minute.
      const std::string stempel = IcalTijd(OpMinuut(NuUtc()));
      for (const TExtreemInfo& e : lijst) {
        const TDateTime m = OpMinuut(e.Tijdstip);
        const std::string naam = ExtreemNaam(e.SoortExtreem);
        t += IcalRegel("BEGIN:VEVENT");
        // The UID is built from the lowercase location ID, the kind and the start time, so the
        // same extreme gets the same UID on every run.
        t += IcalRegel("UID:" + Kleine(l.LocatieID()) + "-" + (e.SoortExtreem == seHW ? "hw" : "lw") + "-" +
                       IcalTijd(m) + "@kelvaro");
        t += IcalRegel("DTSTAMP:" + stempel);
        t += IcalRegel("DTSTART:" + IcalTijd(m));
        t += IcalRegel("SUMMARY:" + IcalTekst(naam + " " + TekstNiveau(e.Waterstand) + " cm " + ref + " " +
                                              l.LocatieNaam()));
        t += IcalRegel("DESCRIPTION:" + IcalTekst(l.LocatieNaam() + ": " + naam + " " + LokaleTekst(m) + ", " +
                                                  TekstNiveau(e.Waterstand) + " cm " + ref));
        t += IcalRegel("TRANSP:TRANSPARENT");
        t += IcalRegel("END:VEVENT");
      }
      t += IcalRegel("END:VCALENDAR");
      uit << t;
      return kOk;
    }
    case TFormaat::Json: {
      uit << "[";
      for (std::size_t i = 0; i < lijst.size(); ++i) {
        const TExtreemInfo& e = lijst[i];
        uit << (i ? ",\n" : "\n") << "  {\"time\":\"" << IsoUtc(e.Tijdstip) << "\",\"local\":\""
            << IsoLokaal(e.Tijdstip) << "\",\"kind\":\"" << (e.SoortExtreem == seHW ? "HW" : "LW")
            << "\",\"level\":" << JsonNiveau(e.Waterstand) << "}";
      }
      uit << (lijst.empty() ? "]\n" : "\n]\n");
      return kOk;
    }
    case TFormaat::Text: {
      uit << l.LocatieNaam() << " (" << ref << ")\n";
      std::string dag;
      for (const TExtreemInfo& e : lijst) {
        const TDateTime lok = LokaalOpMinuut(e.Tijdstip);
        const std::string d = FormatDatumTijd("dd-mm-yyyy", lok);
        // The date is printed only on the first extreme of each local day. After that, 10 spaces,
        // the width of "dd-mm-yyyy", keep the columns aligned.
        uit << (d == dag ? std::string(10, ' ') : d) << "  " << FormatDatumTijd("hh:nn", lok) << "  " << std::left
            << std::setw(2) << ExtreemNaam(e.SoortExtreem) << " " << std::right << std::setw(5)
            << TekstNiveau(e.Waterstand) << " cm\n";
        dag = d;
      }
      return kOk;
    }
  }
  // This is reached only for a format value not handled above.
  return kOk;
}

}  // namespace kelvaro::cli
