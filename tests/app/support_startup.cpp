/*
 * Test support that publishes a demo tree once per period and publisher binary, and lets tests
 * serve copies of it through a data-server child process. GepubliceerdeBoom runs the publisher
 * under a file lock and keeps the result in the build folder. MaakServeerBoom links that tree into
 * a test folder without the info file, which SchrijfInfo then writes with the server's address and
 * signs. StartKind forks programs with their output going to files, and TKind::Wacht collects
 * their exit status. TServerProces starts the dataserver through StartKind, polls its port file,
 * and sends control requests over loopback HTTP through Get.
 */
#include "support_startup.h"

#include "ondertekening_hulp.h"

#include <fcntl.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace kelvaro::startup {

namespace fs = std::filesystem;

// Loops until create_directory makes a new folder. An existing name returns false and a new random
// suffix is drawn, so two TMap objects never share a folder.
TMap::TMap(const std::string& voorvoegsel) {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / (voorvoegsel + "-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(rd() % 1000000));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      fPad = p.string();
      return;
    }
  }
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TMap::~TMap() {
  std::error_code ec;
  fs::remove_all(fPad, ec);
}

namespace {

// An empty string means the program is not built; callers test for empty rather than for a missing
// file.
std::string Exe(const char* deel) {
  const std::string p = std::string(KELVARO_BINARY_DIR) + deel;
  return fs::exists(p) ? p : std::string();
}

std::string DatumTekst(std::time_t t, const char* formaat) {
  std::tm tm{};
  // localtime_r fills the caller's tm, so concurrent callers do not share the static buffer that
  // localtime uses.
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, formaat, &tm);
  return buf;
}

}  // namespace

std::string PublishExe() { return Exe("/tools/publish/kelvaro-publish"); }
std::string DataserverExe() { return Exe("/tools/dataserver/kelvaro-dataserver"); }
std::string CliExe() { return Exe("/tools/cli/kelvaro-cli"); }
std::string ProgramExe() { return Exe("/src/app/kelvaro"); }

std::string LeesAlles(const std::string& pad) {
  std::ifstream in(pad, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void SchrijfAlles(const std::string& pad, const std::string& inhoud) {
  std::ofstream uit(pad, std::ios::binary | std::ios::trunc);
  uit << inhoud;
}

std::string GepubliceerdeBoom(std::string& fout) {
  const std::string exe = PublishExe();
  if (exe.empty()) {
    fout = "kelvaro-publish is not built";
    return {};
  }
  // The archive of astronomical levels must be larger than 1,000,000 bytes: about ten months.
  const std::time_t nu = std::time(nullptr);
  // The period runs from 60 days before today to 240 days after, 300 days of 86400 seconds each,
  // so the level archive passes the size limit.
  const std::string van = DatumTekst(nu - 60L * 86400, "%Y-%m-%d");
  const std::string tot = DatumTekst(nu + 240L * 86400, "%Y-%m-%d");
  std::error_code ec;
  const auto grootte = fs::file_size(exe, ec);
  const auto tijd = fs::last_write_time(exe, ec).time_since_epoch().count();
  const fs::path cache = fs::path(KELVARO_BINARY_DIR) / "test-fixtures";
  fs::create_directories(cache, ec);
  // The folder name holds the period, the publisher's size and its write time, so a new day or a
  // rebuilt publisher gives a different name and a new publication.
  const fs::path boom = cache / ("startup-" + van + "-" + tot + "-" + std::to_string(grootte) + "-" +
                                 std::to_string(tijd));
  // One publication at a time across the test programs.
  const int slot = ::open((cache / "startup.lock").c_str(), O_CREAT | O_RDWR, 0644);
  // If open fails, the run goes on without the lock. The lock lasts until Ontgrendel closes the
  // descriptor, which happens on every return below.
  if (slot >= 0) ::flock(slot, LOCK_EX);
  struct Ontgrendel {
    int fd;
    ~Ontgrendel() {
      if (fd >= 0) ::close(fd);
    }
  } ontgrendel{slot};
  // The info file only exists once a run's temporary folder has been renamed into place, so its
  // presence marks a complete publication.
  if (fs::exists(boom / "kelvaro/3.1/kelvaro_info.kvi")) return boom.string();
  // Older publications of earlier days or binaries go.
  for (const auto& e : fs::directory_iterator(cache, ec))
    if (e.is_directory() && e.path().filename().string().rfind("startup-", 0) == 0) fs::remove_all(e.path(), ec);
  // Publishing into a folder named by pid and renaming it afterwards keeps a half-finished run
  // from ever carrying the final name.
  const fs::path tmp = cache / ("bezig-" + std::to_string(::getpid()));
  fs::remove_all(tmp, ec);
  // This base URL is the exact text that SchrijfInfo later swaps for the served address.
  TKind k = StartKind({exe, "--out", tmp.string(), "--from", van, "--to", tot, "--base-url",
                       "http://127.0.0.1:1/", "--quiet"},
                      cache.string(), {"QT_QPA_PLATFORM=offscreen"});
  const int rc = k.Wacht();
  if (rc != 0) {
    fout = "kelvaro-publish failed (" + std::to_string(rc) + "): " + k.Fout();
    fs::remove_all(tmp, ec);
    return {};
  }
  // The rename happens while the lock is still held, so no other test program sees the folder
  // appear partway through.
  fs::rename(tmp, boom, ec);
  if (ec) {
    fout = "rename of the publication failed: " + ec.message();
    return {};
  }
  return boom.string();
}

// A hard link shares the file content with the cached publication. Replacing a served file with a
// new one leaves the cache untouched, but writing into a linked file in place would change the
// cache too.
bool MaakServeerBoom(const std::string& bron, const std::string& doel, std::string& fout) {
  std::error_code ec;
  // If bron cannot be opened, the error_code constructor yields the end iterator and the function
  // returns true with nothing made.
  for (auto it = fs::recursive_directory_iterator(bron, ec); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), bron);
    const fs::path naar = fs::path(doel) / rel;
    if (it->is_directory()) {
      fs::create_directories(naar, ec);
      continue;
    }
    // The info file is left out here so that SchrijfInfo can write one for this server.
    if (rel == fs::path("kelvaro/3.1/kelvaro_info.kvi")) continue;
    fs::create_directories(naar.parent_path(), ec);
    // Linking fails when naar already exists or lies on another file system. The copy with
    // overwrite then covers both cases, so calling this twice on the same doel works.
    fs::create_hard_link(it->path(), naar, ec);
    if (ec) {
      ec.clear();
      fs::copy_file(it->path(), naar, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        fout = "copy " + rel.string() + ": " + ec.message();
        return false;
      }
      // Copies get the source's write time back, matching what the hard links show.
      fs::last_write_time(naar, fs::last_write_time(it->path()), ec);
    }
  }
  return true;
}

// The [Signature] section, including its header line, is dropped. Every old base URL is replaced,
// keys in `datums` get their new values, and .size and .sha256 keys are recomputed from doel/data.
// Lines are written with CRLF endings and the text is signed again.
bool SchrijfInfo(const std::string& bron, const std::string& doel, const std::string& basisUrl,
                 const std::map<std::string, std::string>& datums) {
  std::istringstream in(LeesAlles(bron + "/kelvaro/3.1/kelvaro_info.kvi"));
  std::string regel, uit, sectie;
  const std::string oud = "http://127.0.0.1:1/";
  while (std::getline(in, regel)) {
    if (!regel.empty() && regel.back() == '\r') regel.pop_back();
    if (!regel.empty() && regel[0] == '[') sectie = regel;
    if (sectie == "[Signature]") continue;  // signed anew below
    // The loop replaces every occurrence on the line, not only the first.
    for (size_t p; (p = regel.find(oud)) != std::string::npos;) regel.replace(p, oud.size(), basisUrl);
    if (sectie == "[FileDates]") {
      const auto is = regel.find('=');
      if (is != std::string::npos) {
        const std::string sleutel = regel.substr(0, is);
        auto d = datums.find(sleutel);
        if (d != datums.end()) regel = d->first + "=" + d->second;
        // The size and hash of what the served tree holds now (a test may have replaced a file).
        auto eindigt = [&](const std::string& e) {
          // The key must be strictly longer than the suffix. For example, "NL.zip.size" checks
          // doel/data/NL.zip and becomes its current byte count.
          return sleutel.size() > e.size() && sleutel.compare(sleutel.size() - e.size(), e.size(), e) == 0;
        };
        for (const std::string e : {".size", ".sha256"}) {
          if (!eindigt(e)) continue;
          const std::string bestand = doel + "/data/" + sleutel.substr(0, sleutel.size() - e.size());
          // A key whose file is absent from the served tree keeps the line it already has.
          if (!fs::is_regular_file(bestand)) continue;
          regel = sleutel + "=" + (e == ".size" ? std::to_string(fs::file_size(bestand)) : Sha256VanBestand(bestand));
        }
      }
    }
    uit += regel + "\r\n";
  }
  std::string tekenFout;
  // The signed text replaces uit. Success below also needs [FileDates] to survive in it.
  uit = OndertekenInfoTekst(uit, test::DemoGeheimeSleutel(), tekenFout);
  std::error_code ec;
  fs::create_directories(doel + "/kelvaro/3.1", ec);
  const std::string pad = doel + "/kelvaro/3.1/kelvaro_info.kvi";
  // Writing to ".new" and renaming means a reader sees either the old file or the complete new
  // one.
  SchrijfAlles(pad + ".new", uit);
  fs::rename(pad + ".new", pad, ec);
  // Returns false when the rename failed or the result has no [FileDates] section.
  return !ec && uit.find("[FileDates]") != std::string::npos;
}

std::string InfoDatumNu(int seconden) {
  // A negative `seconden` gives a time in the past.
  return DatumTekst(std::time(nullptr) + seconden, "%d-%m-%Y %H:%M:%S");
}

void KopieerMap(const std::string& van, const std::string& naar) {
  std::error_code ec;
  fs::create_directories(naar, ec);
  // Only top-level plain files are copied. Without an error_code this iterator throws when `van`
  // cannot be opened.
  for (const auto& e : fs::directory_iterator(van)) {
    if (!e.is_regular_file()) continue;
    const fs::path doel = fs::path(naar) / e.path().filename();
    fs::copy_file(e.path(), doel, fs::copy_options::overwrite_existing, ec);
    fs::last_write_time(doel, fs::last_write_time(e.path()), ec);
  }
}

std::map<std::string, std::string> Inhoud(const std::string& map) {
  std::map<std::string, std::string> m;
  std::error_code ec;
  // A missing folder gives an empty map. Subfolders are skipped.
  for (const auto& e : fs::directory_iterator(map, ec))
    if (e.is_regular_file()) m[e.path().filename().string()] = LeesAlles(e.path().string());
  return m;
}

std::vector<std::string> Restanten(const std::string& map) {
  std::vector<std::string> r;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(map, ec)) {
    const std::string n = e.path().filename().string();
    // The names are matched as substrings anywhere, so "x.tmpl" also counts as a leftover.
    if (n.find("_temp") != std::string::npos || n.find(".kv_uitpak_") != std::string::npos ||
        n.find(".tmp") != std::string::npos)
      r.push_back(n);
  }
  return r;
}

int TKind::Wacht() {
  // A failed fork or an earlier Wacht leaves pid at -1 or below.
  if (pid <= 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Resetting pid makes a second Wacht return -1 and stops Stop from signalling a process that has
  // already been reaped.
  pid = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // For example, a child ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string TKind::Uit() const { return LeesAlles(uitBestand); }
std::string TKind::Fout() const { return LeesAlles(foutBestand); }

TKind StartKind(const std::vector<std::string>& argv, const std::string& werkMap,
                const std::vector<std::string>& extraOmgeving) {
  // The pid and this counter make the output file names unique within the process and among test
  // processes that share werkMap.
  static int teller = 0;
  TKind k;
  const std::string basis = werkMap + "/kind-" + std::to_string(::getpid()) + "-" + std::to_string(++teller);
  k.uitBestand = basis + ".out";
  k.foutBestand = basis + ".err";
  k.pid = ::fork();
  // Child branch: stdout and stderr are redirected to the files, the extra variables are added,
  // and the program is replaced. execv does no PATH search, so argv[0] must be a path. A failed
  // exec exits with 127, which Wacht then reports.
  if (k.pid == 0) {
    const int uit = ::open(k.uitBestand.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const int fout = ::open(k.foutBestand.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (uit >= 0) ::dup2(uit, 1);
    if (fout >= 0) ::dup2(fout, 2);
    // putenv keeps the pointer. The strings stay valid because this copy of the process lives only
    // until execv.
    for (const auto& e : extraOmgeving) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return k;
}

TServerProces::~TServerProces() { Stop(); }

bool TServerProces::Start(const std::string& root, const std::string& logBestand, std::string& fout,
                          const std::vector<std::string>& faults) {
  const std::string exe = DataserverExe();
  if (exe.empty()) {
    fout = "kelvaro-dataserver is not built";
    return false;
  }
  // The process folder sits next to root instead of inside it, so the port file is never served.
  fTmp = root + ".proc";
  std::error_code ec;
  fs::create_directories(fTmp, ec);
  const std::string poortBestand = fTmp + "/port";
  std::vector<std::string> args{exe, "--root", root, "--port", "0", "--port-file", poortBestand, "--log",
                                logBestand, "--control"};
  for (const auto& f : faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  fKind = StartKind(args, fTmp);
  // Polls up to 500 times with 10 ms pauses, about five seconds. Content must be only digits and
  // whitespace and parse to a value above zero, so an empty file is retried.
  for (int i = 0; i < 500; ++i) {
    const std::string p = LeesAlles(poortBestand);
    if (!p.empty() && p.find_first_not_of("0123456789\r\n ") == std::string::npos && std::atoi(p.c_str()) > 0) {
      fPort = std::atoi(p.c_str());
      return true;
    }
    int status = 0;
    // WNOHANG notices a server that exited early. Setting pid to -1 keeps Stop from signalling a
    // process that has already been reaped.
    if (::waitpid(fKind.pid, &status, WNOHANG) == fKind.pid) {
      fKind.pid = -1;
      fout = "kelvaro-dataserver ended: " + fKind.Fout();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fout = "kelvaro-dataserver did not write its port";
  Stop();
  return false;
}

// Can be called twice: Wacht resets the pid and fTmp is cleared, so the destructor's call after an
// explicit Stop does nothing.
void TServerProces::Stop() {
  if (fKind.pid > 0) {
    ::kill(fKind.pid, SIGTERM);
    fKind.Wacht();
  }
  if (!fTmp.empty()) {
    std::error_code ec;
    fs::remove_all(fTmp, ec);
    fTmp.clear();
  }
}

namespace {

// A plain HTTP GET on loopback; true on status 200. The whole answer goes into `antwoord`.
bool Get(int poort, const std::string& pad, std::string* antwoord = nullptr) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(poort));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = false;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    // "Connection: close" makes the server end the stream, which ends the read loop below.
    const std::string v = "GET " + pad + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(s, v.data(), v.size(), 0) == static_cast<ssize_t>(v.size())) {
      std::string alles;
      char buf[4096];
      for (ssize_t n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;) alles.append(buf, static_cast<size_t>(n));
      // The status is looked for in the first 13 bytes, "HTTP/1.1 200 ". If the server was never
      // started, port 0 makes connect fail and the result is false.
      ok = alles.size() > 12 && alles.substr(0, 13).find(" 200") != std::string::npos;
      if (antwoord) *antwoord = alles;
    }
  }
  ::close(s);
  return ok;
}

// Letters, digits, '-', '_', '.' and '/' stay as they are, and every other byte becomes %XX in
// uppercase hex. For example, a space becomes "%20" and '=' becomes "%3D".
std::string UrlCodeer(const std::string& s) {
  std::string r;
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

}  // namespace

bool TServerProces::ZetFault(const std::string& pad, const std::string& regel) {
  return Get(fPort, "/__control/fault?path=" + UrlCodeer(pad) + "&rule=" + UrlCodeer(regel));
}

bool TServerProces::WisFaults() { return Get(fPort, "/__control/clear"); }

std::string TServerProces::Opgenomen() {
  std::string antwoord;
  Get(fPort, "/__control/recorded", &antwoord);
  const auto p = antwoord.find("\r\n\r\n");
  // Returns only the body. The result is empty when the request failed or no header end was found.
  return p == std::string::npos ? std::string() : antwoord.substr(p + 4);
}

std::vector<TVerzoek> LeesVerzoeken(const std::string& logBestand) {
  std::vector<TVerzoek> r;
  std::istringstream in(LeesAlles(logBestand));
  std::string regel;
  while (std::getline(in, regel)) {
    // "<stamp> METHOD /path STATUS"
    std::istringstream w(regel);
    std::string stempel, methode, pad, status;
    w >> stempel >> methode >> pad >> status;
    // Lines with other methods, or without enough fields, are skipped.
    if (methode != "GET" && methode != "HEAD") continue;
    // The query string is cut off, and a missing status parses to 0. For example, "s GET
    // /data/a.zip?v=2 200" gives {"GET", "/data/a.zip", 200}.
    TVerzoek v{methode, pad.substr(0, pad.find('?')), std::atoi(status.c_str())};
    r.push_back(v);
  }
  return r;
}

// If `vanaf` is past the end, the result is an empty map.
std::map<std::string, int> Gets(const std::vector<TVerzoek>& verzoeken, size_t vanaf) {
  std::map<std::string, int> m;
  for (size_t i = vanaf; i < verzoeken.size(); ++i)
    if (verzoeken[i].methode == "GET") ++m[verzoeken[i].pad];
  return m;
}

}  // namespace kelvaro::startup
