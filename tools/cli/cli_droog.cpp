// `drying`: the drying-out analysis of a location from an instant of grounding or floating
// (--at) or from a wanted time dry (--duration, around --at or now), with the crossing
// events of the period. The analysis is the model's (svc_DryingOut.h).
#include <cmath>
#include <ostream>

#include "cli_intern.h"
#include "core/svc_utilities.h"
#include "model/svc_DryingOut.h"
#include "texts/svc_MultiLangText.h"
#ifdef KELVARO_MET_GRAFIEK
#include "graphs/obj_DryingOutGraph.h"
#include "graphs/obj_TimeScale.h"
#include "render/qt_scene_painter.h"
#endif

namespace kelvaro::cli {

namespace {

// This overload covers the drying-event kinds; any kind not listed prints as "afloat".
const char* SoortNaam(TDroogvalSoort s) {
  switch (s) {
    case dsDroog: return "dry";
    case dsTerug: return "water-returns";
    case dsVast: return "aground";
    default: return "afloat";
  }
}

std::string Duur(double dagen) {
  // Days are rounded to whole minutes. For example, 0.1 day is 144 minutes, which gives "2:24",
  // and 5 minutes gives "0:05".
  const long m = std::lround(dagen * 1440.0);
  return std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60);
}

}  // namespace

int Droogvallen(TSessie& s, const TOpties& o, TDateTime op, TDateTime nu, std::ostream& uit, std::ostream& fout) {
  TLocatieInfo& l = s.Loc();
  const bool act = l.ActueleStanden().Beschikbaar();
  // act records whether live levels are available, because the level kind used for the analysis,
  // for grounding and for the event bars depends on it as well as on --kind. The tide delay is
  // converted from minutes into time units.
  const TDroogvalContext c{l, DroogvalSoort(o.grafiek, act), DroogvalSoortVast(o.grafiek, act), o.diepgang,
                           o.getijLater * kMinuut, nu};
  // A negative droogDuur means no duration was given, so the command is in time mode.
  const bool duurModus = o.droogDuur >= 0;
  TDroogvalUitkomst d;
  TDroogvalFout duurFout = dfGeen;
  TDateTime tijdstip = op;
  if (duurModus) {
    // Duration mode first finds the instant and the grounding level that give the wanted dry time.
    // The time analysis below then runs at that instant.
    d = AnalyseVanDuur(c, op, o.droogDuur * kMinuut);
    duurFout = d.Fout;
    tijdstip = d.NieuweAnalyseTijd;
  }
  TDroogvalUitkomst u;
  // Without a known HW the duration result cannot be analysed further, so the time analysis is
  // skipped and only the error is carried on.
  if (duurFout != dfGeenHw) {
    const int16_t g = DroogvalStand(c, tijdstip, c.Soort);
    // In time mode the grounding level is the level at the instant itself. An unknown level
    // becomes kNietOpgegeven and is left for the analysis to handle.
    const int32_t G = duurModus ? d.Vastzetniveau : (g == kOnbekendNiveau ? kNietOpgegeven : g);
    u = AnalyseVanTijdstip(c, tijdstip, G);
  } else {
    u.Fout = dfGeenHw;
  }
  // An error from the duration step takes precedence over one from the time analysis.
  const TDroogvalFout fout1 = duurFout != dfGeen ? duurFout : u.Fout;
  std::vector<TDroogvalGebeurtenis> ev;
  // Events are collected only over a successful period, using that analysis's bottom level.
  if (u.Gelukt) ev = DroogvalGebeurtenissen(c, DroogvalSoortBalken(o.grafiek, act), u.StartTijd, u.EindTijd, u.Bodem);

  if (o.formaat == TFormaat::Json) {
    uit << "{\n  \"location\": " << JsonTekst(l.LocatieID()) << ",\n  \"mode\": \"" << (duurModus ? "duration" : "time")
        << "\",\n  \"ok\": " << (fout1 == dfGeen ? "true" : "false") << ",\n  \"message\": "
        << (fout1 == dfGeen ? "null" : JsonTekst(DroogvalFoutTekst(fout1, TaalIndex())))
        << ",\n  \"reference\": " << JsonTekst(l.RefNiveauNaam()) << ",\n  \"draught\": " << o.diepgang
        << ",\n  \"tide_delay_minutes\": " << o.getijLater;
    // o.droogDuur is in minutes. Multiplied by kMinuut it is in the day units that Duur takes, so
    // 90 prints as "1:30".
    if (duurModus) uit << ",\n  \"wanted_duration\": \"" << Duur(o.droogDuur * kMinuut) << "\"";
    if (u.Gelukt) {
      uit << ",\n  \"analysis_time\": \"" << IsoUtc(tijdstip) << "\",\n  \"tide\": \""
          << (u.Dalend ? "falling" : "rising") << "\",\n  \"period\": [\"" << IsoUtc(u.StartTijd) << "\", \""
          << IsoUtc(u.EindTijd) << "\"],\n  \"grounding_level\": " << u.Vastzetniveau << ",\n  \"bottom_level\": "
          << u.Bodem << ",\n  \"dry_duration\": \"" << Duur(u.Duur) << "\",\n  \"present_depth\": "
          << JsonCm(u.ActueleDiepte) << ",\n  \"events\": [";
      for (std::size_t i = 0; i < ev.size(); ++i)
        uit << (i ? ", " : "") << "{\"time\": \"" << IsoUtc(ev[i].Tijdstip) << "\", \"kind\": \"" << SoortNaam(ev[i].Soort)
            << "\"}";
      uit << "]";
    }
    uit << "\n}\n";
    // The exit code is kFout whenever there was an error, even though a successful analysis was
    // still written out in full.
    return fout1 == dfGeen ? kOk : kFout;
  }

  uit << l.LocatieNaam() << "  (" << l.RefNiveauNaam() << ", " << KiesTekst("diepgang", "draught", "Tiefgang") << " "
      << o.diepgang << " cm";
  if (o.getijLater != 0) uit << ", " << KiesTekst("getij", "tide", "Tide") << " " << TekstMetTeken(o.getijLater, "0") << " min";
  uit << ")\n";
  if (fout1 != dfGeen) fout << "kelvaro-cli: " << DroogvalFoutTekst(fout1, TaalIndex()) << "\n";
  // The header and the error line come out first, and the details only when the analysis
  // succeeded. The exit code below still reports an error that happened alongside a success.
  if (!u.Gelukt) return kFout;
  uit << KiesTekst("Tijdstip vastzetten/loskomen", "Time of grounding/afloat", "Zeitpunkt trockenfallen/aufschwimmen")
      << ": " << LokaleTekst(tijdstip) << " (" << (u.Dalend ? KiesTekst("vastzetten", "grounding", "trockenfallen")
                                                         : KiesTekst("loskomen", "afloat", "aufschwimmen"))
      << ")\n";
  uit << KiesTekst("Periode", "Period", "Zeitraum") << ": " << LokaleTekst(u.StartTijd) << " - " << LokaleTekst(u.EindTijd) << "\n";
  uit << Teksten().WaterniveauVastzetten << ": " << TekstMetTeken(u.Vastzetniveau, "0") << " cm\n";
  uit << Teksten().Bodem << ": " << TekstMetTeken(u.Bodem, "0") << " cm\n";
  uit << Teksten().Droogvalduur << ": " << Duur(u.Duur) << "\n";
  uit << Teksten().HuidigeWaterdiepte << ": " << TekstCm(u.ActueleDiepte) << "\n";
  for (const TDroogvalGebeurtenis& e : ev) uit << "  " << LokaleTekst(e.Tijdstip) << "  " << SoortNaam(e.Soort) << "\n";
  return fout1 == dfGeen ? kOk : kFout;
}

TFout GrafiekDroog(TSessie& s, const TOpties& o, TDateTime van, TDateTime tot, std::ostream& uit) {
#ifdef KELVARO_MET_GRAFIEK
  // The analysis instant defaults to the middle of the range; --at replaces it, and a parse error
  // there ends the command.
  TDateTime op = (van + tot) / 2;
  if (!o.op.empty()) {
    const TFout f = LeesTijd(o.op, op);
    if (f.code) return f;
  }
  TTimeScale ts;
  // The scale limits reach 1 beyond the range on each side, which gives the span and the centre
  // room to be set.
  ts.SetMinDate(van - 1);
  ts.SetMaxDate(tot + 1);
  ts.SetMidScale((van + tot) / 2);  // first the centre: the span needs room on both sides
  ts.SetTimeSpan(tot - van);
  ts.SetMidScale((van + tot) / 2);
  const TGrafiekKeuzes k = GrafiekKeuzes(o);
  TDryingOutGraph g(&s.Loc(), &ts, nullptr, nullptr);
  g.SetKeuzes(k);
  g.SetGetijLater(o.getijLater * kMinuut);
  // Duration mode and analysis-time mode exclude each other, just as in Droogvallen.
  if (o.droogDuur >= 0) g.SetDuration(o.droogDuur * kMinuut);
  else g.SetAnalyseTime(op);
  // The input is gathered over the scale's own start and span, with the water level the drying
  // graph itself uses.
  const TGrafiekInvoer in = VerzamelInvoer(s.Loc(), ts.StartTime(), ts.TimeSpan(), NuUtc(), k, TGrafiekStijl{},
                                           TaalIndex(), g.WaterLevelCm());
  return SchrijfGrafiekMetKop(
      s, o, ts.StartTime(), ts.StartTime() + ts.TimeSpan(), Teksten().WatDroogvallen,
      [&](float W, float H, const ITekstMaat& maat) { return g.Bouw(in, W, H, maat); }, uit);
#else
  (void)s; (void)o; (void)van; (void)tot; (void)uit;
  return {kFout, "this kelvaro-cli was built without Qt Gui and Svg: no graph command"};
#endif
}

}  // namespace kelvaro::cli
