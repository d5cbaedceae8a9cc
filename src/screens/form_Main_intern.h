// What the main window's source files (form_Main*.cpp) share; not for other code.
#pragma once
#include <QString>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <string>

namespace kelvaro::hoofdvenster {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kMinBreedte = 360;
constexpr int kMinHoogte = 400;
constexpr int kMenuBreedte = 240;
constexpr int kMaxAfdrukDagen = 366;

// The menu buttons, in the order of the slide-in menu.
constexpr std::array<const char*, 8> kMenuNamen = {"btnLocaties", "btnMeteo",       "btnStroom", "btnOverKelvaro",
                                                   "btnVoorkeuren", "btnBoot", "btnBijwerken", "btnMiniform"};
enum { mkLocaties, mkMeteo, mkStroom, mkOverKelvaro, mkVoorkeuren, mkBoot, mkBijwerken, mkMiniform };

// The settings screen's pages.
enum { spVoorkeuren, spBoot, spBijwerken };

// A layout without margins or spacing on the widget.
inline QVBoxLayout* LegeLayout(QWidget* w) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

// A bar of the window: a named widget on ouder with a row layout of small margins.
inline QHBoxLayout* NieuweBalk(QWidget*& balk, QWidget* ouder, const char* naam) {
  balk = new QWidget(ouder);
  balk->setObjectName(QString::fromLatin1(naam));
  auto* l = new QHBoxLayout(balk);
  l->setContentsMargins(4, 2, 4, 2);
  return l;
}

}  // namespace kelvaro::hoofdvenster
