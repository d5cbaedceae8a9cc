// Settings reader: any bytes as Settings.kvi, read by a new settings object and read
// again; the file must stay readable or be kept aside, and nothing may crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/file_utils.h"
#include "core/platform.h"
#include "core/tijdelijke_datadir.h"
#include "core/svc_Logging.h"
#include "core/svc_utilities.h"
#include "settings/obj_UISettings.h"
#include "texts/svc_MultiLangText.h"

using namespace kelvaro;

namespace {

const std::string& Map() {
  // tmpfs when there is one: every settings write is flushed to disk.
  const std::string& map = HarnasDataDir("kelvaro_fuzz_settings", /*inGeheugen=*/true);
  [[maybe_unused]] static const bool stil = [] {
    ZetReportErrorSender([](const std::string&, const std::string&) {});
    ZetWisDataBestandenHook([] {});
    return true;
  }();
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pad = Map() + "/Settings.kvi";
  const std::string tekst(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream f(pad, std::ios::binary | std::ios::trunc);
    f.write(tekst.data(), static_cast<std::streamsize>(tekst.size()));
  }
  VerwijderBestand(pad + ".bad");

  ParseCommaText(tekst);
  TDateTime t;
  TekstNaarDatumTijd(tekst, t);

  {
    TUISettings s;
    if (s.Schaal() <= 0) std::abort();
    if (s.UpdateSetting() != 0 && s.UpdateSetting() != 1) std::abort();
    if (s.SoortGrafiek() < sgAstro || s.SoortGrafiek() > sgCombi) std::abort();
    s.GetExpander(3, otBrug);
    s.IsFavoriet("LAUWOG");
    s.ReadIniFile();
    s.SetDraught(s.Draught() + 1);
    // Whatever the input was, the user's bytes are either still in Settings.kvi (read and
    // rewritten) or kept in Settings.kvi.bad.
    if (!BestandBestaat(pad) && !BestandBestaat(pad + ".bad")) std::abort();
  }
  // A rewritten file reads back without being set aside.
  if (BestandBestaat(pad)) {
    VerwijderBestand(pad + ".bad");
    TUISettings opnieuw;
    if (BestandBestaat(pad + ".bad")) std::abort();
  }
  ZetTaalIndexVoorTest(kTaalNL);
  TLogger::Instance().WisVoorTest();
  return 0;
}
