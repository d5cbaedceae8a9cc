// The program's main window. For now it shows the current location's name, its level now
// and the next HW and LW; the pages of the other screens come into it as they are built.
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

namespace kelvaro {

class TBackGroundThread;

class TformMain : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the window's create steps: global data, start parameters, the background updater.
  // startBackground false keeps the updater off (tests).
  explicit TformMain(bool startBackground = true, QWidget* parent = nullptr);
  ~TformMain() override;

  // Selects the location of the start parameters ("/LOC:", then "/POS:"), else the last one.
  void VerwerkStartParameters();
  // Shows the current location's values anew.
  void ToonInformatie();
  TBackGroundThread* BackgroundThread() const { return fBackground.get(); }
  // Runs when the window has closed (the start screen ends the program there).
  std::function<void()> OnGesloten;

  QString LocatieTekst() const;
  QString NuTekst() const;
  QString HwTekst() const;
  QString LwTekst() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ZetTeksten();
  void UpdateStatus(const std::string& status);

  QLabel* fLocatie = nullptr;
  QLabel* fNu = nullptr;
  QLabel* fHw = nullptr;
  QLabel* fLw = nullptr;
  QLabel* fStatus = nullptr;
  QTimer fVerversTimer;
  std::unique_ptr<TBackGroundThread> fBackground;
  bool fGesloten = false;
};

}  // namespace kelvaro
