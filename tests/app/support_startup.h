// Helpers of the start-up integration tests: one published demo tree per build (shared by
// every start-up test program), a served copy of it per test process with its own info
// file, child processes, and snapshots of a data directory.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace kelvaro::startup {

// A fresh temporary folder, removed at the end.
class TMap {
 public:
  explicit TMap(const std::string& voorvoegsel = "kelvaro-startup");
  ~TMap();
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;
  const std::string& Pad() const { return fPad; }
  std::string operator/(const std::string& naam) const { return fPad + "/" + naam; }

 private:
  std::string fPad;
};

// The built programs (empty when not built).
std::string PublishExe();
std::string DataserverExe();
std::string CliExe();
std::string ProgramExe();  // the program itself (GUI builds)

// The demo tree of kelvaro-publish for a period around today, published once and kept in
// the build folder (keyed by the period and the publisher binary), so the start-up test
// programs share one publication. The tide-data archive must exceed 1,000,000 bytes, so the
// period is several months long. Empty path and a message in `fout` on failure.
std::string GepubliceerdeBoom(std::string& fout);

// A tree to serve: the published files hard-linked (copied where links fail) into `doel`,
// with the info file written for the server at `basisUrl` ("http://127.0.0.1:PORT/").
bool MaakServeerBoom(const std::string& bron, const std::string& doel, std::string& fout);
// Writes doel/kelvaro/3.1/kelvaro_info.kvi from the published one with the addresses of
// `basisUrl`; every [FileDates] key in `datums` gets that value instead.
bool SchrijfInfo(const std::string& bron, const std::string& doel, const std::string& basisUrl,
                 const std::map<std::string, std::string>& datums = {});
// "dd-mm-yyyy hh:nn:ss" of the local time now plus `seconden`, as in the info file.
std::string InfoDatumNu(int seconden);

// Copies every plain file of one folder into another (modification times kept).
void KopieerMap(const std::string& van, const std::string& naar);

// Name -> content of every plain file in a folder.
std::map<std::string, std::string> Inhoud(const std::string& map);
std::string LeesAlles(const std::string& pad);
void SchrijfAlles(const std::string& pad, const std::string& inhoud);
// Names of files that are staging leftovers ("_temp", ".kv_uitpak_", ".tmp").
std::vector<std::string> Restanten(const std::string& map);

// A child process with its standard output and error in files.
struct TKind {
  pid_t pid = -1;
  std::string uitBestand, foutBestand;
  // Waits for the end; the exit status, 128 + signal when killed, -1 when not started.
  int Wacht();
  std::string Uit() const;
  std::string Fout() const;
};
TKind StartKind(const std::vector<std::string>& argv, const std::string& werkMap,
                const std::vector<std::string>& extraOmgeving = {});

// kelvaro-dataserver as a child process on a free port, with a request log and the
// control endpoints.
class TServerProces {
 public:
  TServerProces() = default;
  ~TServerProces();
  bool Start(const std::string& root, const std::string& logBestand, std::string& fout,
             const std::vector<std::string>& faults = {});
  void Stop();
  int Port() const { return fPort; }
  std::string Basis() const { return "http://127.0.0.1:" + std::to_string(fPort) + "/"; }
  std::string InfoUrl() const { return Basis() + "kelvaro/3.1/kelvaro_info.php"; }
  // Through /__control/: sets the fault of a path, or clears all.
  bool ZetFault(const std::string& pad, const std::string& regel);
  bool WisFaults();
  // The logging and error-report requests the server has seen, one a line.
  std::string Opgenomen();

 private:
  TKind fKind;
  int fPort = 0;
  std::string fTmp;
};

// The requests of a dataserver log: (method, path) of every logged line.
struct TVerzoek {
  std::string methode, pad;
  int status = 0;
};
std::vector<TVerzoek> LeesVerzoeken(const std::string& logBestand);
// GET requests per path; `vanaf` skips the first requests of the log.
std::map<std::string, int> Gets(const std::vector<TVerzoek>& verzoeken, size_t vanaf = 0);

}  // namespace kelvaro::startup
