/*
 * Runs HTTP(S) and file transfers through one reusable libcurl easy handle per client: a HEAD
 * request, a GET collected as text, or a GET streamed into a file. Each transfer copies the
 * process-wide settings under a lock, resets the handle and fills a TOverdracht record, which the
 * header, body and progress callbacks update while curl_easy_perform runs. Voer then turns curl's
 * result code and that record into a THttpAntwoord, reporting "file:" addresses as 200 or 404.
 * GetNaarBestand opens the target file itself and flushes, syncs and closes it after Voer returns.
 */
#include "sync/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace kelvaro {

namespace {

// Guards gInstellingen; readers get a copy, so a transfer never sees settings change halfway.
std::mutex gInstellingenLock;
THttpInstellingen gInstellingen;

void InitCurl() {
  static std::once_flag once;
  // call_once makes concurrent first constructions of clients run the global init exactly once per
  // process.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool BeginsMet(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsHttps(const std::string& url) {
  // A URL shorter than eight characters gives a shorter copy, which never matches the
  // eight-character prefix.
  std::string begin = url.substr(0, 8);
  for (auto& c : begin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return BeginsMet(begin, "https://");
}

// What one transfer collects through the callbacks.
struct TOverdracht {
  std::string statusRegel;        // last "HTTP/..." line
  FILE* bestand = nullptr;        // body target of a download
  std::string* tekst = nullptr;   // body target of a text answer
  int64_t bytes = 0;
  int64_t maxBytes = 0;
  bool teGroot = false;
  bool schrijfFout = false;
  int schrijfErrno = 0;
  const std::atomic<bool>* afbreken = nullptr;
  // Whole-transfer limit of a download (TotaleTijdslimiet); off when inst is null.
  const THttpInstellingen* inst = nullptr;
  std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
  bool teLang = false;
  double limietSec = 0;
};

// Called for every header line of every response, redirect hops included, so statusRegel ends up
// holding the status line of the last answer.
size_t HeaderCallback(char* data, size_t size, size_t n, void* user) {
  auto* o = static_cast<TOverdracht*>(user);
  size_t len = size * n;
  if (len >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    std::string regel(data, len);
    while (!regel.empty() && (regel.back() == '\r' || regel.back() == '\n')) regel.pop_back();
    o->statusRegel = regel;
  }
  return len;
}

size_t BodyCallback(char* data, size_t size, size_t n, void* user) {
  auto* o = static_cast<TOverdracht*>(user);
  size_t len = size * n;
  // The check comes before counting, so a chunk that would cross the cap is refused whole. For
  // example, with a cap of 1048576, 1048000 bytes already received and a chunk of 1000, the total
  // would be 1049000, so the transfer is refused.
  if (o->bytes + static_cast<int64_t>(len) > o->maxBytes) {
    o->teGroot = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  o->bytes += static_cast<int64_t>(len);
  if (o->bestand) {
    if (std::fwrite(data, 1, len, o->bestand) != len) {
      o->schrijfFout = true;
      // errno is saved at once, before any later call can overwrite it.
      o->schrijfErrno = errno;
      return 0;
    }
  } else if (o->tekst) {
    o->tekst->append(data, len);
  }
  return len;
}

int VoortgangCallback(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* o = static_cast<TOverdracht*>(user);
  // The cancel flag is checked first, so a cancel wins over the time limit. A nonzero return makes
  // curl end with CURLE_ABORTED_BY_CALLBACK.
  if (o->afbreken && o->afbreken->load()) return 1;
  if (o->inst) {
    // dltotal is 0 while the length is unknown, so the bytes received so far count instead. With
    // the defaults and 10 MiB received, the limit is 300 + 10485760/32768 = 620 s, and it grows as
    // the bytes do.
    const double verwacht = static_cast<double>(std::max(dltotal, dlnow));
    o->limietSec = TotaleTijdslimiet(*o->inst, verwacht);
    const double verstreken =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - o->begin).count();
    if (verstreken > o->limietSec) {
      o->teLang = true;
      return 1;
    }
  }
  return 0;
}

// Reason phrase from "HTTP/1.1 404 Not Found"; HTTP/2 has none.
std::string RedenUitStatusRegel(const std::string& regel) {
  // "HTTP/1.1 404 Not Found" has spaces at 8 and 12 and gives "Not Found". "HTTP/2 200" has no
  // second space and gives "", so the caller falls back to the standard text.
  size_t spatie1 = regel.find(' ');
  if (spatie1 == std::string::npos) return "";
  size_t spatie2 = regel.find(' ', spatie1 + 1);
  if (spatie2 == std::string::npos) return "";
  return regel.substr(spatie2 + 1);
}

}  // namespace

THttpInstellingen HttpInstellingen() {
  std::lock_guard<std::mutex> lock(gInstellingenLock);
  return gInstellingen;
}

void ZetHttpInstellingen(const THttpInstellingen& instellingen) {
  std::lock_guard<std::mutex> lock(gInstellingenLock);
  gInstellingen = instellingen;
}

double TotaleTijdslimiet(const THttpInstellingen& inst, double verwachteBytes) {
  // The size is clamped to 0..MaxDownloadBytes and the speed to at least 1, so there is never a
  // division by zero. The defaults give at most 300 + 536870912/32768 = 16684 s.
  const double bytes = std::clamp(verwachteBytes, 0.0, static_cast<double>(inst.MaxDownloadBytes));
  const double snelheid = static_cast<double>(std::max(inst.MinGemiddeldBytesPerSec, 1L));
  return static_cast<double>(inst.TotaalVloerSec) + bytes / snelheid;
}

std::string StandaardStatusTekst(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// If the path cannot be made absolute, it is used as given.
std::string BestandsUrl(const std::string& pad) {
  std::error_code ec;
  std::string absoluut = std::filesystem::absolute(pad, ec).string();
  if (ec) absoluut = pad;
  std::string uit = "file://";
  for (size_t begin = 0; begin <= absoluut.size();) {
    size_t eind = absoluut.find('/', begin);
    if (eind == std::string::npos) eind = absoluut.size();
    uit += UrlEncode(absoluut.substr(begin, eind - begin));
    if (eind < absoluut.size()) uit += '/';
    begin = eind + 1;
  }
  return uit;
}

bool IsBestandsUrl(const std::string& url) {
  if (url.size() < 5) return false;
  std::string begin = url.substr(0, 5);
  for (auto& c : begin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return begin == "file:";
}

std::string UrlEncode(const std::string& waarde) {
  static const char* hex = "0123456789ABCDEF";
  std::string uit;
  uit.reserve(waarde.size() * 3);
  // Iterating as unsigned char keeps bytes above 127 from indexing hex with a negative value. The
  // high nibble comes first, so a space (0x20) becomes "%20".
  for (unsigned char c : waarde) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      uit.push_back(static_cast<char>(c));
    } else {
      uit.push_back('%');
      uit.push_back(hex[c >> 4]);
      uit.push_back(hex[c & 15]);
    }
  }
  return uit;
}

THttpClient::THttpClient() {
  InitCurl();
  // If this returns null, each call to Voer reports "HTTP client not available".
  fCurl = curl_easy_init();
}

THttpClient::~THttpClient() {
  if (fCurl) curl_easy_cleanup(static_cast<CURL*>(fCurl));
}

namespace {

enum class TSoort { Head, Bestand, Tekst };

THttpAntwoord Voer(CURL* curl, const std::string& url, TSoort soort, FILE* bestand,
                   const std::atomic<bool>* afbreken) {
  THttpAntwoord antwoord;
  if (!curl) {
    antwoord.Fout = "HTTP client not available";
    return antwoord;
  }
  // The copy outlives curl_easy_perform, so o.inst may point at it.
  const THttpInstellingen inst = HttpInstellingen();
  // The reset drops every option of the previous transfer on this reused handle, so nothing
  // carries over.
  curl_easy_reset(curl);

  TOverdracht o;
  o.bestand = bestand;
  o.tekst = soort == TSoort::Tekst ? &antwoord.Body : nullptr;
  o.maxBytes = soort == TSoort::Tekst ? inst.MaxTekstBytes : inst.MaxDownloadBytes;
  o.afbreken = afbreken;
  // Only file downloads get the size-based total limit; the other transfers use the fixed
  // CURLOPT_TIMEOUT below.
  if (soort == TSoort::Bestand) o.inst = &inst;

  // The buffer must stay alive until perform returns, because curl writes into it.
  char foutBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, foutBuffer);
  // Keeps curl from using signals for its timeouts, which is needed when transfers run on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Redirects: a bounded number, and never down from HTTPS to plain HTTP.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, inst.MaxRedirects);
  // Redirects never include "file". An HTTPS start may only be redirected to HTTPS.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
  // TLS: verification of the peer and the host name stays on.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string ca = inst.CaBundle;
  if (ca.empty()) {
    if (const char* env = std::getenv("KELVARO_CA_BUNDLE")) ca = env;
  }
  if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  // Time limits.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, inst.ConnectTimeoutSec);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, inst.LowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, inst.LowSpeedSec);
  if (soort != TSoort::Bestand) curl_easy_setopt(curl, CURLOPT_TIMEOUT, inst.KortTimeoutSec);
  // An announced length above the cap is refused before any body arrives. BodyCallback covers
  // answers that announce no length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));

  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &o);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, BodyCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &o);
  // The progress callback runs only with progress on, and both cancelling and the total limit
  // depend on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, VoortgangCallback);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &o);
  if (soort == TSoort::Head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  else curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  antwoord.Status = status;
  antwoord.Bytes = o.bytes;
  antwoord.StatusTekst = RedenUitStatusRegel(o.statusRegel);
  if (antwoord.StatusTekst.empty()) antwoord.StatusTekst = StandaardStatusTekst(status);

  // A readable file counts as 200 and an unreadable one as 404, replacing curl's error.
  if (IsBestandsUrl(url) && (rc == CURLE_OK || rc == CURLE_FILE_COULDNT_READ_FILE)) {
    // A file answers as a server would: found (200) or not (404).
    antwoord.Verbonden = true;
    antwoord.Status = rc == CURLE_OK ? 200 : 404;
    antwoord.StatusTekst = StandaardStatusTekst(antwoord.Status);
  } else if (rc == CURLE_OK) {
    antwoord.Verbonden = true;
  } else if (o.teGroot || rc == CURLE_FILESIZE_EXCEEDED) {
    // A refused body still counts as connected when a status was received.
    antwoord.Verbonden = status != 0;
    antwoord.Fout = "Download larger than " + std::to_string(o.maxBytes) + " bytes refused";
  } else if (o.schrijfFout) {
    antwoord.Verbonden = status != 0;
    antwoord.Fout = std::string("Write error in the temporary file: ") + std::strerror(o.schrijfErrno);
  } else if (rc == CURLE_ABORTED_BY_CALLBACK && o.teLang) {
    antwoord.Fout = "Download took longer than " + std::to_string(std::lround(o.limietSec)) + " s (" +
                    std::to_string(o.bytes) + " bytes received)";
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    antwoord.Fout = "Transfer cancelled";
  } else {
    // The detailed error buffer is preferred over curl's generic text for the code.
    antwoord.Fout = foutBuffer[0] ? foutBuffer : curl_easy_strerror(rc);
  }
  // Every failure then has a non-empty StatusTekst.
  if (!antwoord.Verbonden && antwoord.StatusTekst.empty()) antwoord.StatusTekst = antwoord.Fout;
  return antwoord;
}

}  // namespace

THttpAntwoord THttpClient::Head(const std::string& url) {
  return Voer(static_cast<CURL*>(fCurl), url, TSoort::Head, nullptr, fAfbreken);
}

THttpAntwoord THttpClient::GetTekst(const std::string& url) {
  return Voer(static_cast<CURL*>(fCurl), url, TSoort::Tekst, nullptr, fAfbreken);
}

THttpAntwoord THttpClient::GetNaarBestand(const std::string& url, const std::string& pad) {
  // A link planted where the temporary file goes is not followed.
  int fd = ::open(pad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  // When fdopen fails, the descriptor is closed so it does not leak.
  if (!f && fd >= 0) ::close(fd);
  if (!f) {
    THttpAntwoord a;
    a.Fout = "Cannot create " + pad + ": " + std::strerror(errno);
    a.StatusTekst = a.Fout;
    return a;
  }
  THttpAntwoord a = Voer(static_cast<CURL*>(fCurl), url, TSoort::Bestand, f, fAfbreken);
  int fout = 0;
  // Keeps the errno of the first step that failed.
  auto let = [&fout](bool gelukt) {
    if (!gelukt && fout == 0) fout = errno;
    return gelukt;
  };
  // All three steps run even after a failure, so the file is always closed. The flush moves the
  // stdio buffer to the kernel before fsync pushes it to disk.
  bool ok = let(std::fflush(f) == 0);
  ok = let(::fsync(fileno(f)) == 0) && ok;
  ok = let(std::fclose(f) == 0) && ok;
  // An error from the transfer takes precedence over an error from closing.
  if (!ok && a.Fout.empty()) a.Fout = "Write error in " + pad + ": " + std::strerror(fout);
  return a;
}

}  // namespace kelvaro
