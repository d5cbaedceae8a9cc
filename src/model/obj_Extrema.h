// A station's high and low waters in time order (HW and LW alternate): read from the
// station's extremes file <station>.kvxt or found in a level series, range statistics and
// the hourly current chart that belongs to an instant.
//
// Questions about the list are const and leave it as it is: the extremes of a time range
// (Tussen), the one after or before an instant (VolgendExtreem, VorigExtreem) and the one
// of a kind near an instant (ExtreemNabij). The list also keeps a position for walking
// from extreme to extreme (SetVolgendExtreem ... Positie); it answers the same as the
// const questions and is kept for tools and tests only.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

class TWaterStanden;

class TExtrema {
 public:
  TExtrema() = default;

  // --- properties ----------------------------------------------------------------------
  int AantalExtrema() const { return static_cast<int>(fExtrema.size()); }
  void SetAantalExtrema(int aantal);
  const std::vector<TExtreemInfo>& Extrema() const { return fExtrema; }
  // Replaces the list (tools, tests); the position goes to 0, statistics are recomputed.
  void SetExtrema(std::vector<TExtreemInfo> extrema);
  // Only meaningful when there are extremes (0 otherwise).
  TDateTime EersteTijdstip() const { return fExtrema.empty() ? 0 : fExtrema.front().Tijdstip; }
  TDateTime LaatsteTijdstip() const { return fExtrema.empty() ? 0 : fExtrema.back().Tijdstip; }
  // The extreme at the current position; a default (empty) one when the list is empty.
  TExtreemInfo Extreem() const;
  TExtreemInfo GetExtreem() const { return Extreem(); }
  // Copies the current extreme into e; leaves e unchanged when the list is empty.
  bool GetExtreem(TExtreemInfo& e) const;
  int Positie() const { return fPositie; }
  const std::string& StationID() const { return fStationID; }
  const std::string& StationNaam() const { return fStationNaam; }
  void SetStationNaam(const std::string& naam) { fStationNaam = naam; }
  int16_t MaxHW() const { return fMaxHW; }
  int16_t MinLW() const { return fMinLW; }
  int16_t MaxVerval() const { return fMaxVerval; }
  int16_t MinVerval() const { return fMinVerval; }
  // Mean HW and LW level (rounded, ties to even), 0 without HWs / LWs.
  int16_t GemHW() const { return fGemHW; }
  int16_t GemLW() const { return fGemLW; }

  // --- reading and building -------------------------------------------------------------
  // Reads <StationID>.kvxt from the data directory. Missing: false, no outcome. Wrong
  // version, damaged or empty: outcome 2/3 (termination); unreadable: 2/1; no data
  // directory: 2/8. Outcomes go to MeldUitkomst (core/svc_uitkomst.h).
  bool LeesKvx(const std::string& StationID);
  // Replaces the list by the extremes found in the level series.
  void BepaalExtrema(const TWaterStanden& Standen);
  // Fills the series with 10-minute samples from midnight before the first extreme to
  // midnight after the last one, interpolated between the extremes.
  void MaakWaterstanden(TWaterStanden& Standen);

  // Writes an extremes file by path, atomically (temporary file + rename). The exact
  // inverse of the reader; false when the list cannot be stored (see MaakKvxtData in
  // model/kv_files.h: empty, kinds not alternating, steps outside 0..32767 minutes,
  // levels outside 16 bits) or on a write error. Times are stored to the minute.
  static bool SchrijfKvxtBestand(const std::string& pad, const std::vector<TExtreemInfo>& extrema);
  // Reads an extremes file by path without messages: false for missing or bad files.
  static bool LeesKvxtBestand(const std::string& pad, std::vector<TExtreemInfo>& extrema);

  // --- answers --------------------------------------------------------------------------
  bool Beschikbaar() const { return !fExtrema.empty(); }
  bool Beschikbaar(TDateTime Tijdstip) const;
  // The extremes with Van <= Tijdstip <= Tot, in time order (a view into the list, valid
  // until the list changes).
  std::span<const TExtreemInfo> Tussen(TDateTime Van, TDateTime Tot) const;
  // The first extreme after Tijdstip (the last one when none is after it); a default one
  // when the list is empty. For an instant farther than one tide outside the list:
  // gevonden false and the nearest end of the list.
  TExtreemInfo VolgendExtreem(TDateTime Tijdstip, bool* gevonden = nullptr) const;
  // The last extreme at or before Tijdstip (the first one when none is before it). For an
  // instant farther than one tide outside the list: gevonden false and the first extreme.
  TExtreemInfo VorigExtreem(TDateTime Tijdstip, bool* gevonden = nullptr) const;
  // An extreme of that kind less than 4 hours from Tijdstip, inside the list; nullptr when
  // none (the pointer is valid until the list changes).
  const TExtreemInfo* ExtreemNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem) const;
  // Walking by position (tools and tests):
  // Position on the first extreme after Tijdstip (0: one step forward).
  bool SetVolgendExtreem(TDateTime Tijdstip);
  // Position on the last extreme at or before Tijdstip (0: one step back).
  bool SetVorigExtreem(TDateTime Tijdstip);
  // Position on an extreme of that kind less than 4 hours from Tijdstip.
  bool SetExtreemNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem);
  // The hourly current chart (-6 .. 6 hours from HW) for an instant, its time and caption.
  int StroomkaartNr(TDateTime Tijdstip, TDateTime& KaartTijd, std::string& KaartTekst);
  // The level at an instant by a half cosine between the surrounding extremes.
  int WaterstandUitExtrema(TDateTime Tijdstip) const;

  // The caption's hour text for h hours from HW in a language (0 NL, 1 EN, 2 DE).
  static std::string UurTekst(int h, int taal);

 private:
  void BepaalStatistiek();
  bool DichtBijLijst(TDateTime t) const;
  int Schatting(TDateTime t) const;
  // The index SetVolgendExtreem / SetVorigExtreem land on for an instant (not 0), and in
  // gevonden whether the instant lies near the list.
  int IndexVolgend(TDateTime Tijdstip, bool* gevonden = nullptr) const;
  int IndexVorig(TDateTime Tijdstip, bool* gevonden = nullptr) const;
  // The index of ExtreemNabij or -1; laatste: the index the search ended on (-1: none).
  int IndexNabij(TDateTime Tijdstip, TSoortExtreem SoortExtreem, int* laatste = nullptr) const;
  TExtreemInfo ExtreemOp(int index) const;

  std::string fStationID;
  std::string fStationNaam;
  std::vector<TExtreemInfo> fExtrema;
  int fPositie = 0;
  int16_t fMaxHW = 0;
  int16_t fMinLW = 0;
  int16_t fMaxVerval = 0;
  int16_t fMinVerval = 0;
  int16_t fGemHW = 0;
  int16_t fGemLW = 0;
};

}  // namespace kelvaro
