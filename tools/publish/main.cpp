// kelvaro-publish: writes the whole demo data tree that the data server serves (the tree's
// layout: publish/publiceer.h).
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "core/svc_tijden.h"
#include "publish/info.h"
#include "publish/publiceer.h"
#include "sync/svc_Ondertekening.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kelvaro;
using namespace kelvaro::publish;

// Printed to stderr for --help (exit 0), and for an unknown option or a missing --out (exit 2).
void Gebruik() {
  std::cerr << "usage: kelvaro-publish --out DIR [--from YYYY-MM-DD --to YYYY-MM-DD] [--base-url URL]\n"
               "                       [--stations FILE] [--locations DIR] [--coastline FILE] [--message TEXT]\n"
               "                       [--now YYYY-MM-DDThh:mm] [--actuals-only] [--quiet] [--key FILE]\n"
               "       kelvaro-publish --new-key DIR\n"
               "  Publishes the Kelvaro demo data set (not for navigation). The period runs from --from up to\n"
               "  and including --to; default 1 January of this year to 31 December of the next.\n"
               "  The info file lists every file's size and SHA-256 and is signed with the Ed25519 secret key\n"
               "  --key FILE (PEM); without --key, with the demo key data/demo-key/kelvaro-demo.key.\n"
               "  --new-key DIR writes a new key pair: DIR/kelvaro.key (secret, mode 0600) and DIR/kelvaro.pub.\n";
}

bool LeesDatum(const std::string& s, TDateTime& t) {
  int j = 0, m = 0, d = 0;
  char rest = 0;
  // sscanf must fill exactly three numbers. A trailing character, as in "2025-06-01x", makes it
  // return 4 and the date is refused, while "2025-6-1" is read because each field takes up to its
  // width in digits.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &j, &m, &d, &rest) != 3) return false;
  return TryEncodeDate(j, m, d, t);
}

// An ISO 8601 time, UTC unless it names its offset.
bool LeesMoment(const std::string& s, TDateTime& t) {
  // A result of 0 is taken as unreadable input.
  t = IsoNaarUtc(s);
  return t != 0;
}

// --new-key DIR: a new key pair; an existing key is never overwritten.
int MaakSleutels(const fs::path& map) {
  std::error_code ec;
  fs::create_directories(map, ec);
  const fs::path geheim = map / "kelvaro.key", publiek = map / "kelvaro.pub";
  // Either file being present stops the command with exit 1 before any key is made.
  if (fs::exists(geheim, ec) || fs::exists(publiek, ec)) {
    std::cerr << "kelvaro-publish: " << geheim << " or " << publiek << " exists already; not overwritten\n";
    return 1;
  }
  std::string pem, pub, fout;
  if (!MaakSleutelPaar(pem, pub, fout)) {
    std::cerr << "kelvaro-publish: " << fout << "\n";
    return 1;
  }
  // The secret key is readable by its owner only, from its first byte on.
  const int fd = ::open(geheim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes open fail if the file appears after the check above. The PEM must go out in one
  // complete write and reach the disk through fsync, or the command fails.
  const bool goed = fd >= 0 && ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) &&
                    ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!goed || !SchrijfBestand(publiek, pub + "\n", std::time(nullptr))) {
    std::cerr << "kelvaro-publish: the key pair cannot be written to " << map << "\n";
    return 1;
  }
  std::cout << "secret key: " << geheim.string() << " (keep it out of the source tree and the served tree)\n"
            << "public key: " << pub << "\n"
            << "build the program with: cmake -DKELVARO_PUBLIC_KEYS=" << pub << " -DKELVARO_TRUST_DEMO_KEY=OFF ...\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TPublicatieOpties o;
  bool stil = false;
  std::string van, tot;
  // Options are read in order. --new-key returns at once and ignores the rest; --from and --to are
  // only stored here, to be parsed after the default period is set.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it; an option at the end of the line ends the
    // program with exit 2.
    auto volgende = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "kelvaro-publish: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out") o.Uit = volgende();
    else if (a == "--from") van = volgende();
    else if (a == "--to") tot = volgende();
    else if (a == "--base-url") o.BaseUrl = volgende();
    else if (a == "--stations") o.Bronnen.StationsBestand = volgende();
    else if (a == "--locations") o.Bronnen.LocatieMap = volgende();
    else if (a == "--coastline") o.Bronnen.KustBestand = volgende();
    else if (a == "--message") o.Bericht = volgende();
    else if (a == "--actuals-only") o.AlleenActuals = true;
    else if (a == "--quiet") stil = true;
    else if (a == "--key") o.Sleutel = volgende();
    else if (a == "--new-key") return MaakSleutels(volgende());
    else if (a == "--now") {
      // o.Nu replaces the clock as the time of the actual levels.
      if (!LeesMoment(volgende(), o.Nu)) {
        std::cerr << "kelvaro-publish: --now wants YYYY-MM-DDThh:mm (UTC)\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Gebruik();
      return 0;
    } else {
      std::cerr << "kelvaro-publish: unknown option " << a << "\n";
      Gebruik();
      return 2;
    }
  }
  if (o.Uit.empty()) {
    Gebruik();
    return 2;
  }
  // The default path follows GedeeldeDataMap, so KELVARO_SHARE_DIR or the install location also
  // moves the demo key.
  if (o.Sleutel.empty()) o.Sleutel = GedeeldeDataMap() + "/demo-key/kelvaro-demo.key";
  // rfind from position 0 can only match at the front, so each test is a prefix check.
  if (o.BaseUrl.rfind("http://", 0) != 0 && o.BaseUrl.rfind("https://", 0) != 0) {
    std::cerr << "kelvaro-publish: --base-url must start with http:// or https://\n";
    return 2;
  }
  if (o.Bericht.find_first_of("\r\n") != std::string::npos || o.BaseUrl.find_first_of("\r\n ") != std::string::npos) {
    std::cerr << "kelvaro-publish: --message and --base-url must be one line\n";
    return 2;
  }
  const DatumTijd vandaag = DecodeDateTime(UnixNaarDatumTijd(static_cast<double>(std::time(nullptr))));
  o.Van = EncodeDate(vandaag.jaar, 1, 1);
  // Tot is exclusive: 1 January two years on ends the default period after 31 December of next
  // year.
  o.Tot = EncodeDate(vandaag.jaar + 2, 1, 1);
  if (!van.empty() && !LeesDatum(van, o.Van)) {
    std::cerr << "kelvaro-publish: --from wants YYYY-MM-DD\n";
    return 2;
  }
  if (!tot.empty()) {
    if (!LeesDatum(tot, o.Tot)) {
      std::cerr << "kelvaro-publish: --to wants YYYY-MM-DD\n";
      return 2;
    }
    // For example, --to 2025-12-31 gives Tot 2026-01-01, the first excluded day.
    o.Tot += 1;  // up to and including that day
  }
  // Tot must lie strictly after Van and at most 4000 days later, so --to before --from fails here.
  if (!(o.Tot > o.Van) || o.Tot - o.Van > 4000) {
    std::cerr << "kelvaro-publish: the period must run forward and last at most about ten years\n";
    return 2;
  }
  // Drawing needs Qt's font database but no window system. Qt's note about a missing
  // XDG_RUNTIME_DIR is noise for a command-line tool; every other message passes.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Installed before the QGuiApplication is made, so its start-up messages are filtered too.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& tekst) {
    if (type == QtWarningMsg && tekst.contains("XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", tekst.toLocal8Bit().constData());
  });
  // Must exist before Publiceer draws with Qt Gui, and after the platform variable is set above.
  QGuiApplication app(argc, argv);
  std::error_code ec;
  fs::create_directories(o.Uit, ec);
  if (ec) {
    std::cerr << "kelvaro-publish: cannot create " << o.Uit << ": " << ec.message() << "\n";
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string vorige;
  if (!stil)
    o.Voortgang = [&](double, const std::string& stap) {
      // One line per step, not per unit of progress.
      if (stap == vorige) return;
      // Only a change of step text prints a line, so repeated reports within one step, such as one
      // per station of tide data, stay silent.
      vorige = stap;
      const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // For example "[ 12.34s] map", with the seconds counted since the start.
      std::fprintf(stderr, "[%6.2fs] %s\n", sec, stap.c_str());
    };
  std::string fout;
  if (!Publiceer(o, fout)) {
    std::cerr << "kelvaro-publish: " << fout << "\n";
    return 1;
  }
  return 0;
}
