#include "model/stroomkaart_uur.h"

#include <algorithm>
#include <cmath>

#include "core/datetime.h"
#include "core/svc_utilities.h"
#include "texts/svc_MultiLangText.h"

namespace kelvaro {

namespace {

// Whole hours from a HW, rounded at single precision (ties to even): an instant exactly
// half an hour between two charts always gets the even one, whatever the last bits of the
// day fraction say.
long UrenVanHW(TDateTime t, TDateTime hw) {
  const float uren = static_cast<float>((t - hw) * 24.0);
  const float h = std::nearbyint(uren);
  if (!std::isfinite(h)) return 0;
  return static_cast<long>(std::clamp(h, -1e6f, 1e6f));
}

}  // namespace

TKaartUur BepaalKaartUur(const std::vector<TExtreemInfo>& extrema, TDateTime t) {
  TKaartUur k;
  if (!std::isfinite(t)) return k;
  // The first extreme after t, then the first HW from there.
  auto na = std::upper_bound(extrema.begin(), extrema.end(), t,
                             [](TDateTime w, const TExtreemInfo& e) { return w < e.Tijdstip; });
  auto volgend = std::find_if(na, extrema.end(), [](const TExtreemInfo& e) { return e.SoortExtreem == seHW; });
  if (volgend == extrema.end()) return k;  // no HW after the instant
  long uur = UrenVanHW(t, volgend->Tijdstip);
  TDateTime hw = volgend->Tijdstip;
  if (uur < -6) {
    // The HW at or before the instant.
    auto vorig = std::find_if(std::make_reverse_iterator(na), extrema.rend(),
                              [](const TExtreemInfo& e) { return e.SoortExtreem == seHW; });
    if (vorig != extrema.rend()) {
      hw = vorig->Tijdstip;
      uur = UrenVanHW(t, hw);
    } else if (uur < -7) {
      // Before the data: which HW the chart would count from is not known.
      return k;
    }
  }
  k.HeeftHW = true;
  k.Uur = static_cast<int>(std::clamp(uur, -6L, 6L));
  k.HW = hw;
  k.KaartTijd = hw + k.Uur / 24.0;
  return k;
}

std::string KaartUurTekst(int uur, int taal) {
  const TTeksten& tk = TekstenInTaal(taal);
  if (uur == 0) return "";
  if (uur == 1) return tk.EenUurNa;
  if (uur == -1) return tk.EenUurVoor;
  if (uur > 1) return std::to_string(uur) + tk.UurNa;
  return std::to_string(-static_cast<long long>(uur)) + tk.UurVoor;
}

std::string KaartOnderschrift(const TKaartUur& k, const std::string& stationNaam, int taal) {
  const TTeksten& tk = TekstenInTaal(taal);
  if (!k.HeeftHW) return tk.GeenHwBekendVoor + " " + stationNaam;
  return KaartUurTekst(k.Uur, taal) + " " + tk.HW + " " + stationNaam;
}

std::string KaartLabel(const TKaartUur& k, const std::string& stationNaam, int taal) {
  std::string label = KaartOnderschrift(k, stationNaam, taal);
  if (k.HeeftHW) {
    // To the nearest minute: a time read back from a file may lie a hair before it.
    const TDateTime lokaal = std::round(UtcNaarLokaal(k.KaartTijd) * 1440.0) / 1440.0;
    label += "  (" + FormatDatumTijd("hh:nn", lokaal) + TekstenInTaal(taal).UurSluiten;
  }
  return label;
}

}  // namespace kelvaro
