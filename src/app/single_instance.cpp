/*
 * Keeps one instance per user with a QLockFile and a QLocalServer in a private folder. Start takes
 * the lock, and the holder then listens on the socket; a later start that may replace it sends a
 * close line and polls the lock until the holder has let it go. The listener answers a valid
 * request and then calls OnSluitVerzoek, so the waiting start can finish while this instance
 * closes.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {

namespace {

constexpr char kSluitVerzoek[] = "CLOSE\n";

// The folder must belong to this user and be closed to everybody else.
bool VeiligeMap(const QString& map) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link placed at the path fails S_ISDIR and is
  // refused.
  if (::lstat(QFile::encodeName(map).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

bool MaakVeiligeMap(const QString& map) {
  const QByteArray pad = QFile::encodeName(map);
  // An existing path is accepted only if it then passes the same ownership and mode check.
  if (::mkdir(pad.constData(), 0700) != 0 && errno != EEXIST) return false;
  return VeiligeMap(map);
}

// The peer of a local socket runs as the same user.
bool ZelfdeGebruiker(QLocalSocket* socket) {
#ifdef SO_PEERCRED
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == ::getuid();
#else
  return true;  // the folder's mode already keeps other users out
#endif
}

}  // namespace

// An empty map with an unusable runtime folder leaves fMap empty, and Start then returns Mislukt.
TEnkeleInstantie::TEnkeleInstantie(QString map, QObject* parent)
    : QObject(parent), fMap(map.isEmpty() ? StandaardMap() : std::move(map)) {}

TEnkeleInstantie::~TEnkeleInstantie() {
  if (fServer) fServer->close();
}

QString TEnkeleInstantie::StandaardMap() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && VeiligeMap(QString::fromLocal8Bit(runtime))) {
    const QString map = QString::fromLocal8Bit(runtime) + "/kelvaro";
    return MaakVeiligeMap(map) ? map : QString();
  }
  const QString map = QDir::tempPath() + "/kelvaro-" + QString::number(::getuid());
  return MaakVeiligeMap(map) ? map : QString();
}

QString TEnkeleInstantie::SocketPad() const { return fMap + "/instance.sock"; }
QString TEnkeleInstantie::LockPad() const { return fMap + "/instance.lock"; }

TEnkeleInstantie::Uitkomst TEnkeleInstantie::Start(bool vervangLopende, int wachtMs) {
  if (fMap.isEmpty() || !MaakVeiligeMap(fMap)) return Uitkomst::Mislukt;
  fLock = std::make_unique<QLockFile>(LockPad());
  // A lock left by a killed instance is recognised by its process id and removed.
  fLock->setStaleLockTime(0);
  if (fLock->tryLock(0)) return Luister() ? Uitkomst::Eerste : Uitkomst::Mislukt;
  // Any lock error other than a lock held by another live process, such as a permission problem,
  // ends the start.
  if (fLock->error() != QLockFile::LockFailedError) return Uitkomst::Mislukt;
  if (!vervangLopende) return Uitkomst::AndereDraait;

  // The request's result is not used: the lock itself shows whether the other instance has gone.
  // With the default wachtMs of 15000 and up to 100 ms per tryLock, about 150 attempts are made; a
  // wachtMs of 0 or less skips the loop and gives Mislukt.
  VraagSluiten();
  QElapsedTimer klok;
  klok.start();
  while (klok.elapsed() < wachtMs) {
    if (fLock->tryLock(100)) return Luister() ? Uitkomst::Overgenomen : Uitkomst::Mislukt;
  }
  return Uitkomst::Mislukt;
}

bool TEnkeleInstantie::VraagSluiten() {
  QLocalSocket socket;
  socket.connectToServer(SocketPad());
  if (!socket.waitForConnected(2000)) return false;
  socket.write(kSluitVerzoek);
  socket.waitForBytesWritten(2000);
  socket.waitForReadyRead(2000);
  socket.disconnectFromServer();
  return true;
}

bool TEnkeleInstantie::Luister() {
  // We hold the lock, so a socket file still there belongs to a dead instance.
  QLocalServer::removeServer(SocketPad());
  fServer = new QLocalServer(this);
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!fServer->listen(SocketPad())) return false;
  connect(fServer, &QLocalServer::newConnection, this, &TEnkeleInstantie::NieuweVerbinding);
  return true;
}

void TEnkeleInstantie::NieuweVerbinding() {
  while (QLocalSocket* socket = fServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!ZelfdeGebruiker(socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        // A line is handled only when it is complete; more than 64 bytes without a newline ends
        // the connection.
        if (socket->bytesAvailable() > 64) socket->abort();
        return;
      }
      const QByteArray regel = socket->readLine(64);
      if (regel == kSluitVerzoek) {
        // The reply goes out before OnSluitVerzoek, so the waiting start's read returns before
        // this instance begins to close.
        socket->write("OK\n");
        socket->flush();
        if (OnSluitVerzoek) OnSluitVerzoek();
      } else {
        socket->abort();
      }
    });
  }
}

}  // namespace kelvaro
