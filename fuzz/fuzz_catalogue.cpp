// Catalogue reader: any bytes as a catalogue file, then every entry selected and listed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/platform.h"
#include "core/tijdelijke_datadir.h"
#include "core/svc_utilities.h"
#include "model/kvi_bestand.h"
#include "model/obj_KelvaroObject.h"
#include "model/obj_Station.h"

using namespace kelvaro;

namespace {

const std::string& Map() {
  return HarnasDataDir("kelvaro_fuzz_catalogue");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pad = Map() + "/Stations.kvi";
  const std::string_view tekst(reinterpret_cast<const char*>(data), size);

  TKviBestand los;
  los.LeesTekst(tekst);
  TKviBestand terug;
  terug.LeesTekst(los.NaarTekst());
  if (terug.Secties().size() != los.Secties().size()) std::abort();  // the writer's text reads back the same

  std::FILE* f = std::fopen(pad.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  TStation st;
  TObjectLijst opAfstand, opNaam;
  st.ObjectLijstOpAfstand(TLatLon{53.0f, 5.0f}, opAfstand);
  st.ObjectLijstOpAfstand(TLatLon{-90.0f, 180.0f}, opAfstand);
  st.ObjectLijstAlphabetisch(opNaam);
  // The lists hold every entry with a usable position (one without is left out of them).
  std::size_t metPositie = 0;
  for (const TObjectInfo& o : st.ObjectenInfo()) metPositie += o.PositieBekend ? 1 : 0;
  if (opAfstand.size() != 2 * metPositie || opNaam.size() != metPositie) std::abort();
  for (std::size_t i = 1; i < opAfstand.size(); ++i)
    if (opAfstand[i - 1].Afstand > opAfstand[i].Afstand) std::abort();
  for (const TObjectInfo& o : st.ObjectenInfo()) {
    if (!IsVeiligObjectID(o.ID)) std::abort();
    st.SetID(o.ID);
    (void)st.PosLatS();
    (void)st.PosLonS();
    (void)st.DistanceTo(TLatLon{});
    (void)st.ActualsReceived();
    if (st.GetObjectNaam(o.ID) != st.ZoekObjectInfo(o.ID)->Naam) std::abort();
  }
  st.SetNaam("x");
  st.ReloadObjectenBestand();
  return 0;
}
