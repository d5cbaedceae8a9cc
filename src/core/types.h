// Types shared by every part of the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"

namespace kelvaro {

enum TKvObjectType { otUnknown, otStation, otSublocatie, otOndiepte, otBrug, otGetijData, otKaart, otActuals };
enum TMessageSeverity { msInformative, msWarning, msError, msTermination };
// A fixed underlying type: a value read from outside (settings, a caller) that is out of range
// stays a defined value the code can refuse.
enum TSoortGrafiek : int { sgAstro, sgVerhoogd, sgActueel, sgCombi };
enum TSoortNiveau { snAstro, snActuals, snCombi };
enum TSoortExtreem : uint8_t { seHW = 0, seLW = 1 };
enum TAfleidingSoort { asGeenAfleiding, asTijdSchuif, asVanHwLw, asVanNiveaus };

// A missing sample in a level series, and "no level known".
constexpr int16_t kOntbrekend = -32768;
constexpr int16_t kOnbekendNiveau = 32767;

struct TExtreemInfo {
  TDateTime Tijdstip = 0;  // UTC
  TSoortExtreem SoortExtreem = seHW;
  int32_t Waterstand = 0;  // cm
};

struct TWaterstandInfo {
  int32_t Niveau = 0;  // cm
  TDateTime Tijdstip = 0;
};
using TWaterstandenRij = std::vector<TWaterstandInfo>;
using TArrayOfDateTime = std::vector<TDateTime>;

using TAlphaColor = uint32_t;  // 0xAARRGGBB

struct TPointF {
  float X = 0;
  float Y = 0;
  bool operator==(const TPointF&) const = default;
};

struct TLatLon {
  float PosLat = 0;  // degrees, north positive
  float PosLon = 0;  // degrees, east positive
};

// A parameterless method of an object. Two callbacks are the same subscriber when both
// their method and their object are the same.
struct TCallbackProcedure {
  void (*Code)(void*) = nullptr;
  void* Data = nullptr;
  explicit operator bool() const { return Code != nullptr; }
  void operator()() const { if (Code) Code(Data); }
};

// MaakCallback<&TKlasse::Methode>(object)
template <auto Methode, class T>
TCallbackProcedure MaakCallback(T* object) {
  return TCallbackProcedure{[](void* p) { (static_cast<T*>(p)->*Methode)(); }, object};
}

}  // namespace kelvaro
