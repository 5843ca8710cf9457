// The main window's menu bar with its items; the window connects the items to its handlers.
// Every item is named after its handler so that tests and tools find it.
#pragma once

#include <QObject>
#include <array>

class QAction;
class QActionGroup;
class QMenuBar;

namespace quadctl::ui {

struct MainMenus {
  // "File     "
  QAction* loadSettings = nullptr;
  QAction* saveSettingsAs = nullptr;
  QAction* saveAndExit = nullptr;
  QAction* exit = nullptr;
  // "View     ": Measuring Platform 1..4
  std::array<QAction*, 4> measuringPlatform{};
  QAction* logReadings = nullptr;  // checkable
  QAction* trends = nullptr;
  QAction* channelScan = nullptr;
  // "Streamer Settings     "
  QAction* vq7402 = nullptr;
  QAction* vq7388 = nullptr;
  // "TS Analyzer     "
  QAction* vq7355b = nullptr;
  QAction* vlc = nullptr;
  QAction* tsReader = nullptr;
  QAction* wireshark = nullptr;
  // "Help     "
  QAction* english = nullptr;
  QAction* magyar = nullptr;
  QAction* help = nullptr;
  QAction* tsOverIp = nullptr;
  // "About     "
  QAction* about = nullptr;
  QAction* maker = nullptr;
};

// Fills the menu bar and returns its items.
MainMenus BuildMainMenus(QMenuBar* bar);

}  // namespace quadctl::ui
