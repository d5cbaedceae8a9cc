// A small synchronous HTTP(S) client on libcurl, used by the server connection.
// Every transfer verifies the peer certificate and host name, has a connect timeout and a
// low-speed abort (a dead server never hangs a worker), caps the size of a download, and
// follows at most a few redirects, never from HTTPS to plain HTTP and never to a file.
// "file://" addresses (a published tree on disk) answer like a server: status 200 with the
// file, 404 "Not Found" when it cannot be read; a query part is ignored. No other scheme
// is accepted.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace kelvaro {

struct THttpInstellingen {
  long ConnectTimeoutSec = 15;
  // Abort a transfer that moves fewer than LowSpeedBytes per second for LowSpeedSec seconds.
  long LowSpeedBytes = 16;
  long LowSpeedSec = 30;
  // Upper bound for a whole download: TotaalVloerSec plus the time the expected size takes
  // at MinGemiddeldBytesPerSec. The expected size is the larger of the announced length and
  // the bytes received so far (at most MaxDownloadBytes). A server that trickles below the
  // low-speed limit's reach is cut off by this.
  long TotaalVloerSec = 300;
  long MinGemiddeldBytesPerSec = 32 * 1024;
  // Upper bound for a HEAD request or a short text answer, in seconds.
  long KortTimeoutSec = 60;
  long MaxRedirects = 10;
  // Largest body a download may have (the tide-data archive is the biggest file).
  int64_t MaxDownloadBytes = int64_t(512) * 1024 * 1024;
  // Largest text answer of StringRequest.
  int64_t MaxTekstBytes = 1024 * 1024;
  // File with trusted CA certificates; empty: the environment value KELVARO_CA_BUNDLE when
  // set, otherwise the system's store. Verification itself is never switched off.
  std::string CaBundle;
};

// The settings every new transfer uses (process-wide; thread-safe).
THttpInstellingen HttpInstellingen();
// The longest a download of `verwachteBytes` may take under these settings, in seconds.
double TotaleTijdslimiet(const THttpInstellingen& inst, double verwachteBytes);
void ZetHttpInstellingen(const THttpInstellingen& instellingen);

struct THttpAntwoord {
  bool Verbonden = false;   // an HTTP answer was received completely
  long Status = 0;          // HTTP status of the last answer, 0 when none
  std::string StatusTekst;  // reason phrase of the status line (or the standard text)
  std::string Fout;         // transport error text when !Verbonden or the body was refused
  std::string Body;         // text answers only
  int64_t Bytes = 0;        // body bytes received
  bool Ok() const { return Verbonden && Status == 200 && Fout.empty(); }
};

// The standard reason phrase of an HTTP status ("Not Found"), empty when unknown.
std::string StandaardStatusTekst(long status);

// RFC 3986 percent-encoding: every byte except A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string UrlEncode(const std::string& waarde);

// "file://" + the absolute path, every byte percent-encoded except A-Z a-z 0-9 - . _ ~ and
// "/" (so spaces, "%", "#" and "?" in a folder name survive). A relative path is made
// absolute first.
std::string BestandsUrl(const std::string& pad);
// The address starts with "file:" (any case).
bool IsBestandsUrl(const std::string& url);

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // A transfer in progress stops soon after *vlag becomes true (the thread is terminating).
  void ZetAfbreekVlag(const std::atomic<bool>* vlag) { fAfbreken = vlag; }

  THttpAntwoord Head(const std::string& url);
  // Streams the body into the file (created or truncated), flushed and synced to disk when
  // the transfer completed. A body larger than the cap or cut short is a failure.
  THttpAntwoord GetNaarBestand(const std::string& url, const std::string& pad);
  // GET of a short text answer, held in Body.
  THttpAntwoord GetTekst(const std::string& url);

 private:
  void* fCurl = nullptr;  // CURL*
  const std::atomic<bool>* fAfbreken = nullptr;
};

}  // namespace kelvaro
