/*
 * Builds the main window's menus in a fixed order and returns the created actions in a MainMenus
 * struct. Two helpers create each menu or item and give it an object name so it can be found by
 * name later. The two Help language items are checkable and made exclusive through one
 * QActionGroup, with the first one checked at start.
 */
#include "menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace quadctl::ui {

namespace {
// The action is owned by the menu it is added to; the returned pointer is only a handle kept in
// MainMenus.
QAction* Item(QMenu* menu, const QString& caption, const char* name) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

QMenu* Menu(QMenuBar* bar, const QString& caption, const char* name) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  return menu;
}
}  // namespace

MainMenus BuildMainMenus(QMenuBar* bar) {
  MainMenus m;
  QMenu* file = Menu(bar, "File     ", "File1");
  m.loadSettings = Item(file, "Load Settings from ...", "LoadSettings1Click");
  m.saveSettingsAs = Item(file, "Save Settings as ...", "SaveSettings1Click");
  file->addSeparator();
  m.saveAndExit = Item(file, "Save Settings and Exit", "SaveSettingsandExit1Click");
  m.exit = Item(file, "Exit", "Exit1Click");

  QMenu* view = Menu(bar, "View     ", "View1");
  // Creates four items whose object names end in the demodulator number 1..4, stored at index d -
  // 1; e.g. d = 3 gives the name Measuring_Platform3 in measuringPlatform[2].
  for (int d = 1; d <= 4; ++d) {
    const QByteArray name = QByteArray("Measuring_Platform") + QByteArray::number(d);
    m.measuringPlatform[static_cast<std::size_t>(d - 1)] =
        Item(view, QString("Measuring Platform %1").arg(d), name.constData());
  }
  view->addSeparator();
  m.logReadings = Item(view, "Log Readings", "LogReadings1Click");
  m.logReadings->setCheckable(true);
  m.trends = Item(view, "Trends", "Trends1Click");
  m.channelScan = Item(view, "Channel Scan", "ChannelScan1Click");

  QMenu* streamer = Menu(bar, "Streamer Settings     ", "StreamerSettings1");
  m.vq7402 = Item(streamer, "VQ - 7402  Gigabit Ethernet Controller",
                  "VQ7402GigabitEthernetController1Click");
  m.vq7388 = Item(streamer, "VQ - 7388  ASI - IP - ASI Converter Controller",
                  "VQ7388ASIIPASIConverterController1Click");

  QMenu* analyzer = Menu(bar, "TS Analyzer     ", "TSAnalyzer1");
  m.vq7355b = Item(analyzer, "VQ-7355B TS Analyzer", "VQ7355BTSAnalyzer1Click");
  m.vlc = Item(analyzer, "VLC Media Player", "VLCMediaPlayer1Click");
  m.tsReader = Item(analyzer, "TS Reader Lite", "SReaderLite2Click");
  m.wireshark = Item(analyzer, "Wireshark", "WiresharkClick");

  QMenu* help = Menu(bar, "Help     ", "Help1");
  m.english = Item(help, "English", "English1Click");
  m.magyar = Item(help, "Magyar", "Magyar1Click");
  // The group is parented to the Help menu, so it lives as long as the menu. Because it is
  // exclusive, checking one language item unchecks the other.
  auto* language = new QActionGroup(help);
  language->setExclusive(true);
  for (QAction* a : {m.english, m.magyar}) {
    a->setCheckable(true);
    language->addAction(a);
  }
  m.english->setChecked(true);
  help->addSeparator();
  m.help = Item(help, "VQ - 7316 Help", "VQ7316Help1Click");
  m.tsOverIp =
      Item(help, "Transport Stream managing over IP", "ransportstreammanagingoverIP1Click");

  QMenu* about = Menu(bar, "About     ", "About1");
  m.about = Item(about, "VQ - 7316", "VQ73161Click");
  m.maker = Item(about, "Solvinetra Ltd.", "SolvinetraLtd1Click");
  return m;
}

}  // namespace quadctl::ui
