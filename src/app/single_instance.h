// One running program per user. The first start holds a lock file and listens on a local
// socket, both in a folder only the user can enter; a second start either ends at once
// or asks the running one to close and takes over.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace kelvaro {

class TEnkeleInstantie : public QObject {
  Q_OBJECT
 public:
  enum class Uitkomst {
    Eerste,          // no other instance: this one runs
    AndereDraait,    // another instance runs and was left alone: end silently
    Overgenomen,     // the other instance was asked to close and did: this one runs
    Mislukt          // the lock could not be taken (folder unsafe, or the other did not close)
  };

  // map: the folder for the lock and the socket; empty: the user's runtime folder.
  explicit TEnkeleInstantie(QString map = {}, QObject* parent = nullptr);
  ~TEnkeleInstantie() override;

  // Takes the single-instance lock. With vervangLopende (a start with "/LOC:" or "/POS:")
  // a running instance is asked to close and this start waits up to wachtMs for it.
  Uitkomst Start(bool vervangLopende, int wachtMs = 15000);

  // Runs in the running instance when a second start asks it to close.
  std::function<void()> OnSluitVerzoek;

  QString Map() const { return fMap; }
  QString SocketPad() const;
  QString LockPad() const;

  // The user's runtime folder for the program: $XDG_RUNTIME_DIR/kelvaro, else
  // /tmp/kelvaro-<uid>; created with mode 0700. Empty when it exists but is not a
  // folder of this user with mode 0700.
  static QString StandaardMap();

 private:
  bool Luister();
  void NieuweVerbinding();
  bool VraagSluiten();

  QString fMap;
  std::unique_ptr<QLockFile> fLock;
  QLocalServer* fServer = nullptr;
};

}  // namespace kelvaro
