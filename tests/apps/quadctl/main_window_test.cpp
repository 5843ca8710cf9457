// The main window as a whole, offline: start-up state, panel modes and the main button, the
// settings menu and the close question, help, tools and the about box.
#include "apps/quadctl/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include "apps/quadctl/general_controls_group.h"
#include "apps/quadctl/measuring_platform.h"
#include "apps/quadctl/monitoring_group.h"
#include "config/panel_rules.h"
#include "config/ui/about_box.h"
#include "config/ui/address_group.h"
#include "config/ui/demod_panel.h"
#include "config/ui/hstepper.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/menus.h"
#include "link/controller.h"
#include "link/controller_state.h"
#include "monitoring/ui/trends_window.h"
#include "program_fixture.h"

namespace quadctl::ui {
namespace {

constexpr std::int64_t kIntervalMs = 1000;  // the repetition's, which one reading covers

class MainWindowTest : public ::testing::Test, public testing::ProgramFixture {
 protected:
  TFormO& window() { return program().window(); }
  QString status() { return window().statusLine()->text(); }
  // Looks the widget up by its objectName. The names are those the window gives its regions and
  // controls.
  QRect geometryOf(const char* name) { return window().findChild<QWidget*>(name)->geometry(); }
  QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  }
  // Measurement logs go into a Logs folder under the application folder.
  QString logsDir() { return QDir(appDir()).filePath("Logs"); }
  // The measurement log of `unit`: its days' files (two across midnight UTC) as one, each
  // file's header dropped after the first; empty when there is none.
  QString csvOf(const QString& unit) {
    QString text;
    // QDir::Name sorts the matching files by name, which puts the days in order before they are
    // joined.
    for (const QString& name :
         QDir(logsDir()).entryList({"quadctl-" + unit + "-*.csv"}, QDir::Files, QDir::Name)) {
      const QString file = fileText(QDir(logsDir()).filePath(name));
      // mid after the first newline drops the header line of every file except the first.
      text += text.isEmpty() ? file : file.mid(file.indexOf('\n') + 1);
    }
    return text;
  }
  void enterAddress(const QString& address) {
    window().addressGroup()->addressField()->setText(address);
    // 13 is the Enter key's character code. Passing it to the key handler is what makes the window
    // take the typed address.
    window().addressGroup()->UserDefIPEditKeyPress(13);
  }
  // One click of the main button, which reads while every panel is in Read Only mode.
  void readOnce() { window().monitoring()->mainButton()->click(); }
};

TEST_F(MainWindowTest, StartsWithItsRegionsCaptionsAndTheReadOnlyLayoutHalfASecondLater) {
  // startWithoutSettings leaves no settings file. Every field takes its default, and the status
  // line reports the missing path.
  startWithoutSettings();
  window().show();
  EXPECT_EQ(window().windowTitle(), "   VQ-7316   Ferolith   1.03");
  // The client area is a fixed 792 by 620 pixels: a 22-pixel top strip, four demodulator columns
  // from y 22 to 487, then the lower regions.
  EXPECT_EQ(window().centralWidget()->size(), QSize(792, 620));
  EXPECT_EQ(window().pos(), QPoint(0, 0));
  EXPECT_EQ(geometryOf("Panel1"), QRect(0, 0, 792, 22));
  // Each column is 198 pixels wide, one quarter of 792, so the columns start at x 0, 198, 396 and
  // 594.
  EXPECT_EQ(geometryOf("Panel3"), QRect(0, 22, 198, 465));
  EXPECT_EQ(geometryOf("Panel10"), QRect(396, 22, 198, 465));
  EXPECT_EQ(geometryOf("Panel13"), QRect(594, 22, 198, 465));
  EXPECT_EQ(geometryOf("Panel2"), QRect(0, 487, 792, 106));
  EXPECT_EQ(geometryOf("Panel17"), QRect(0, 592, 792, 25));
  EXPECT_EQ(geometryOf("GroupBox2"), QRect(376, 4, 217, 93));
  EXPECT_EQ(BackgroundOf(window().findChild<QWidget*>("Panel4")), panel::kPanelColour);
  EXPECT_EQ(window().findChild<QLabel*>("Title4")->text(), "OFDM Demodulator - 4");

  // No settings file: defaults and the path on the status line.
  EXPECT_EQ(status(), settingsPath() + " file not found !");
  EXPECT_EQ(window().findChild<QLabel*>("Label8")->text(), "IP Address:  10.123.13.101");
  EXPECT_EQ(window().findChild<QLabel*>("Label9")->text(), "Type:");
  EXPECT_EQ(window().findChild<QLabel*>("Label48")->text(), "NQ-Net Controller:");
  EXPECT_EQ(window().findChild<QPushButton*>("Button11")->text(), "Read Settings from Device");
  EXPECT_TRUE(window().findChild<QRadioButton*>("RadioButton4")->isChecked());
  EXPECT_EQ(window().findChild<QLabel*>("Label50")->text(),
            "----------   Output Selector (ASI)   ----------");
  QLabel* hint = window().findChild<QLabel*>("Label51");
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(
      hint->text(),
      "For configuring the IP Outputs use the\nVQ-7402 Gigabit Ethernet Controller\nsoftware");
  EXPECT_EQ(program().controller().state().AppDir, appDir().toStdString());
  EXPECT_EQ(program().controller().records()[2].slots[0].ChannelName,
            "        Data from last read cycle");

  // The panels take their layout from Timer5, not during creation.
  EXPECT_TRUE(window().panel(1)->memoLines().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window().panel(4)->memoLines().isEmpty(); }, 2000));
  for (int d = 1; d <= 4; ++d) {
    // Before any read, each panel shows the waiting line, the unpowered colour 0xE0E0D0 and no
    // power text.
    EXPECT_EQ(window().panel(d)->memoLines().value(3), " Waiting for read process");
    EXPECT_EQ(window().panel(d)->powerIndicator()->colour(), 0xE0E0D0u);
    EXPECT_TRUE(window().panel(d)->powerIndicator()->text().isEmpty());
  }
  EXPECT_FALSE(program().measuring().window()->isVisible());
  EXPECT_FALSE(program().about().isVisible());
}

TEST_F(MainWindowTest, MainButtonAndRepetitionFollowThePanelModes) {
  start();
  QPushButton* main = window().monitoring()->mainButton();
  QRadioButton* repetition = window().monitoring()->repetitionButton();
  // Turning repetition on disables the main button. Single_Continous(false) then ends it, so the
  // panel modes are tested from single reads.
  repetition->click();
  EXPECT_TRUE(program().controller().state().repetitionOn);
  EXPECT_FALSE(main->isEnabled());
  program().controller().Single_Continous(false);

  window().panel(3)->programmingButton()->click();
  EXPECT_EQ(main->text(), "Load Program to Device");
  EXPECT_FALSE(repetition->isEnabled());
  EXPECT_TRUE(program().controller().Panel(3).programming_mode);
  // While any panel stays in Programming mode, the main button keeps its load text and repetition
  // stays disabled. Only the last return to Read Only restores both.
  window().panel(1)->programmingButton()->click();
  window().panel(3)->readOnlyButton()->click();
  EXPECT_EQ(main->text(), "Load Program to Device");
  EXPECT_FALSE(repetition->isEnabled());
  window().panel(1)->readOnlyButton()->click();
  EXPECT_EQ(main->text(), "Read Settings from Device");
  EXPECT_TRUE(repetition->isEnabled());
  EXPECT_FALSE(program().controller().state().AnyProgrammingMode());
}

TEST_F(MainWindowTest, ProgrammingModeStopsRepetition) {
  start();
  // Putting a panel into Programming mode while repetition runs drops back to single reads and
  // re-enables the main button.
  window().monitoring()->repetitionButton()->click();
  window().panel(2)->programmingButton()->click();
  EXPECT_FALSE(program().controller().state().repetitionOn);
  EXPECT_TRUE(window().monitoring()->singleButton()->isChecked());
  EXPECT_TRUE(window().monitoring()->mainButton()->isEnabled());
}

TEST_F(MainWindowTest, ProgrammingBeforeAnyReadLeavesTheOtherPanelsPowered) {
  start();
  window().panel(2)->programmingButton()->click();
  window().monitoring()->mainButton()->click();
  // ProgramData holds one block per demodulator, each starting 250 entries after the previous, and
  // the first entry of each block is its mode byte. With no read yet, the other three panels are
  // still written in Read Only mode rather than switched off.
  const auto& data = program().controller().state().ProgramData;
  EXPECT_EQ(data[0], 2);    // Read Only, Store Settings
  EXPECT_EQ(data[250], 7);  // Programming Mode, Store Settings
  EXPECT_EQ(data[500], 2);
  EXPECT_EQ(data[750], 2);
}

TEST_F(MainWindowTest, SettingsMenuSavesAndLoadsTheHelpLanguageAndAddress) {
  writeSettings({"[Project]", "Name=Lab bench", "portCom=50001", "portTS=50002", "[IP Address]",
                 "Use NQ-Net=0", "User Defined IP=127.0.0.7", "Up-Down IP-4=300"});
  start();
  const link::ControllerState& state = program().controller().state();
  // Address and ports come from the file: portCom becomes the controller port and portTS the TS
  // port.
  EXPECT_EQ(state.DeviceAddress, "127.0.0.7");
  EXPECT_EQ(state.ControllerPort, 50001);
  EXPECT_EQ(state.TsPort, 50002);
  EXPECT_EQ(window().addressGroup()->octetStepper()->objectName(), "IPAddressUpDown");

  // Choosing Magyar as the help language is what the saved file records as Help=1.
  window().menus().magyar->trigger();
  EXPECT_TRUE(window().menus().magyar->isChecked());
  EXPECT_FALSE(window().menus().english->isChecked());
  const QString saved = QDir(appDir()).filePath("Settings/bench.ini");
  // desktop.chosenFile is what the next file dialog returns. Each dialog is recorded with its
  // title, start folder and default suffix.
  desktop.chosenFile = saved;
  window().menus().saveSettingsAs->trigger();
  ASSERT_EQ(desktop.dialogs.size(), 1);
  EXPECT_EQ(desktop.dialogs[0].title, "Save Settings as ...");
  EXPECT_EQ(desktop.dialogs[0].folder, QDir(appDir()).filePath("Settings"));
  EXPECT_EQ(desktop.dialogs[0].defaultSuffix, "ini");
  const QString text = fileText(saved);
  EXPECT_TRUE(text.contains("Help=1")) << text.toStdString();
  EXPECT_TRUE(text.contains("User Defined IP=127.0.0.7"));

  window().menus().english->trigger();
  // Ticking the NQ-Net box replaces the user-defined address with one on the 10.123.13 network
  // that keeps the last octet 7. This gives the load below an address to restore.
  window().addressGroup()->nqnetBox()->click();
  EXPECT_EQ(state.DeviceAddress, "10.123.13.7");
  window().menus().loadSettings->trigger();
  EXPECT_EQ(desktop.dialogs.back().title, "Load Settings from ...");
  EXPECT_TRUE(window().menus().magyar->isChecked());
  EXPECT_EQ(state.DeviceAddress, "127.0.0.7");
  // "Name" is never written, so a new file has none.
  EXPECT_TRUE(status().startsWith("Project name: Unknown    Date of last saving: "))
      << status().toStdString();

  // An empty chosen file acts as a cancelled dialog: nothing is loaded and the status line ends
  // empty.
  desktop.chosenFile.clear();
  window().menus().loadSettings->trigger();
  EXPECT_TRUE(status().isEmpty());
}

TEST_F(MainWindowTest, SavingIntoAMissingFolderReportsIt) {
  start();
  // The folder does not exist, so the write fails and the status line names the path.
  desktop.chosenFile = QDir(appDir()).filePath("no such folder/x.ini");
  window().menus().saveSettingsAs->trigger();
  EXPECT_EQ(status(), "Unable to write to " + desktop.chosenFile);
}

TEST_F(MainWindowTest, ClosingAsksBesideTheWindowAndSavesOnYes) {
  start();
  window().show();
  desktop.answerYes = true;
  // Closing asks once, placed 540 by 60 pixels from the frame's top-left corner. A yes writes the
  // settings file, which the Date= entry shows.
  window().close();
  EXPECT_EQ(desktop.questions, 1);
  EXPECT_EQ(desktop.questionText, "Do you want to save the settings ?");
  EXPECT_EQ(desktop.questionAt, window().frameGeometry().topLeft() + QPoint(540, 60));
  EXPECT_TRUE(fileText(settingsPath()).contains("Date="));
}

TEST_F(MainWindowTest, NoKeepsTheFileAndExitAsksNothing) {
  start();
  window().show();
  // answerYes is left false, so the question is answered no and the file stays without a Date=
  // entry.
  window().close();
  EXPECT_EQ(desktop.questions, 1);
  EXPECT_FALSE(fileText(settingsPath()).contains("Date="));
  window().show();
  // After the question has been asked once, Exit closes without asking again, and Save and Exit
  // saves without asking.
  window().menus().exit->trigger();
  EXPECT_EQ(desktop.questions, 1);
  EXPECT_FALSE(window().isVisible());
  window().show();
  window().menus().saveAndExit->trigger();
  EXPECT_EQ(desktop.questions, 1);
  EXPECT_TRUE(fileText(settingsPath()).contains("Date="));
}

// Stands a folder where the settings file belongs, so that saving fails even for root.
void BlockSettingsFile(const QString& path) {
  // Removing the file first lets mkpath create a folder of the same name. The inner folder keeps
  // that folder non-empty.
  QFile::remove(path);
  QDir().mkpath(path + "/inside");
}

TEST_F(MainWindowTest, AFailedSaveOnClosingKeepsTheWindowOpenAndSaysWhy) {
  start();
  window().show();
  BlockSettingsFile(settingsPath());
  const QString why = "Unable to write to " + settingsPath();

  desktop.answerYes = true;
  // A failed save on closing keeps the window open and gives the reason twice: in a message and on
  // the status line.
  window().close();
  EXPECT_EQ(desktop.questions, 1);
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(desktop.messages, QStringList{why});
  EXPECT_EQ(status(), why);

  // Save and Exit meets the same failure: a second message, no new question, and the window stays
  // open.
  window().menus().saveAndExit->trigger();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(desktop.messages.size(), 2);
  EXPECT_EQ(desktop.questions, 1);

  // Saving elsewhere still works, and Exit leaves without saving.
  desktop.chosenFile = QDir(appDir()).filePath("Settings/elsewhere.ini");
  window().menus().saveSettingsAs->trigger();
  EXPECT_TRUE(fileText(desktop.chosenFile).contains("Date="));
  window().menus().exit->trigger();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(desktop.messages.size(), 2);
}

TEST_F(MainWindowTest, HelpDocumentsFollowTheLanguageAndReportMissingFiles) {
  start();
  // In English the help document has the name shown and no such file exists, so nothing is handed
  // to the desktop.
  window().menus().help->trigger();
  EXPECT_EQ(status(), "Cannot open: Ferolith_Help_ .pdf !");
  EXPECT_TRUE(desktop.documents.isEmpty());

  QDir(appDir()).mkpath("Help");
  // An empty file under the Magyar name is enough, since the menu only hands the path to the
  // desktop.
  QFile file(QDir(appDir()).filePath("Help/Ferolith_Helpm.pdf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  window().menus().magyar->trigger();
  window().menus().help->trigger();
  ASSERT_EQ(desktop.documents.size(), 1);
  EXPECT_EQ(desktop.documents[0], QDir(appDir()).filePath("Help/Ferolith_Helpm.pdf"));
  EXPECT_TRUE(status().isEmpty());
  // The TS over IP document is looked up under its own name and is missing here.
  window().menus().tsOverIp->trigger();
  EXPECT_EQ(status(), "Cannot open: Kestrune-_.pdf !");
}

TEST_F(MainWindowTest, ToolsStartFromPathOrReportTheirFailure) {
  QDir(appDir()).mkpath("bin");
  // A minimal executable shell script named wireshark is the only tool put on the search path.
  const QString tool = QDir(appDir()).filePath("bin/wireshark");
  QFile file(tool);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  // PATH holds only that bin folder, so the VLC and VQ-7402 entries find nothing.
  qputenv("PATH", QDir(appDir()).filePath("bin").toLocal8Bit());
  start();
  window().menus().wireshark->trigger();
  EXPECT_EQ(status(), "Wireshark software is running.");
  window().menus().vlc->trigger();
  EXPECT_EQ(status(), "VLC Media Player (vlc.exe) software not found !");
  window().menus().vq7402->trigger();
  EXPECT_EQ(status(), "VQ-7402 Gigabit Ethernet Controller software not found !");
  // PATH is restored before the assertions, so a failing ASSERT cannot leave it changed for later
  // tests.
  qputenv("PATH", oldPath);
  ASSERT_EQ(desktop.started.size(), 1);
  // The tool is started with its own folder as its working directory.
  EXPECT_EQ(desktop.started[0], tool + " in " + QDir(appDir()).filePath("bin"));
}

TEST_F(MainWindowTest, MeasuringPlatformButtonsAndViewItemsOpenTheMeasuringWindow) {
  start();
  window().show();
  // Panel 2 goes into Programming mode first, to show that opening the measuring window takes it
  // out again.
  window().panel(2)->programmingButton()->click();
  // Demodulator 3's button opens the measuring window for that demodulator and hides the main
  // window.
  window().findChild<QPushButton*>("MeasuringPlatform3")->click();
  QWidget* measuring = program().measuring().window();
  EXPECT_TRUE(measuring->isVisible());
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(measuring->windowTitle().endsWith("OFDM Demodulator - 3"));
  // The opening puts every Read Only button down, without a new layout.
  EXPECT_TRUE(window().panel(2)->isReadOnly());
  EXPECT_FALSE(program().controller().Panel(2).programming_mode);
  window().show();
  measuring->hide();
  // The View menu's first measuring entry opens the same window for demodulator 1.
  window().menus().measuringPlatform[0]->trigger();
  EXPECT_TRUE(measuring->windowTitle().endsWith("OFDM Demodulator - 1"));
}

TEST_F(MainWindowTest, TrendsOpenFromTheViewMenuAndFollowTheReads) {
  start();
  window().show();
  monitoring::ui::TrendsWindow& trends = window().trendsWindow();
  EXPECT_FALSE(trends.isVisible());
  window().menus().trends->trigger();
  EXPECT_TRUE(trends.isVisible());
  EXPECT_EQ(trends.objectName(), "TrendsWindow");
  EXPECT_TRUE(trends.shown().Empty());
  // Nothing answers on the test address: the failed read makes all four demodulators unavailable.
  window().findChild<QPushButton*>("Button11")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !trends.shown().Empty(); }, 5000));
  for (const monitoring::DemodTrend& d : trends.shown().demods) EXPECT_EQ(d.unavailable.size(), 1u);

  desktop.chosenFile = QDir(appDir()).filePath("trends.png");
  // Saving the trend goes through a file dialog whose default suffix is png, and writes the
  // picture to the chosen path.
  trends.saveButton()->click();
  ASSERT_EQ(desktop.dialogs.size(), 1);
  EXPECT_EQ(desktop.dialogs[0].defaultSuffix, "png");
  EXPECT_TRUE(QFile::exists(desktop.chosenFile));
}

TEST_F(MainWindowTest, LogReadingsSaysWhereAndKeepsReadingWhenTheFolderIsNotWritable) {
  start();
  QAction* log = window().menus().logReadings;
  EXPECT_TRUE(log->isCheckable());
  log->trigger();
  const QString logs = QDir(appDir()).filePath("Logs");
  EXPECT_TRUE(status().startsWith("Logging to " + logs + "/quadctl-127.0.0.9-"));
  window().findChild<QPushButton*>("Button11")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window().trendsWindow().shown().Empty(); }, 5000));
  // A failed read still writes rows to the log.
  EXPECT_FALSE(csvOf("127.0.0.9").isEmpty());
  log->trigger();
  EXPECT_FALSE(log->isChecked());

  // A file where the folder should be: the status line says why, and the reads go on.
  QDir(logs).removeRecursively();
  QFile blocker(logs);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  log->trigger();
  EXPECT_TRUE(status().startsWith("cannot write ")) << status().toStdString();
  // endMs of the first unavailable span marks how far the trend reached after the first read.
  const auto readsBefore = window().trendsWindow().shown().demods[0].unavailable.front().endMs;
  // The span grows only if the second read falls in a later millisecond of the wall clock than
  // the first; both fail at once here, so they can share one.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QDateTime::currentMSecsSinceEpoch() > readsBefore - kIntervalMs; }, 5000));
  // A second read still happens after the logging failure and must lengthen the unavailable span.
  window().findChild<QPushButton*>("Button11")->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return window().trendsWindow().shown().demods[0].unavailable.back().endMs > readsBefore;
      },
      5000));
}

TEST_F(MainWindowTest, LogReadingsFollowsTheAddressIntoNewFilesAndAFreshTrend) {
  start();
  window().menus().logReadings->trigger();
  readOnce();
  ASSERT_FALSE(csvOf("127.0.0.9").isEmpty());
  // Changing the address while logging moves the log to a new file and clears the trend.
  enterAddress("127.0.0.8");
  EXPECT_TRUE(status().startsWith("Logging to " + logsDir() + "/quadctl-127.0.0.8-"))
      << status().toStdString();
  EXPECT_TRUE(window().trendsWindow().shown().Empty());
  readOnce();
  const QString newLog = csvOf("127.0.0.8");
  // The single read gives one row per demodulator, four in all, each carrying the new address. The
  // old address's file gets none of them.
  EXPECT_EQ(newLog.count(",127.0.0.8,"), 4) << newLog.toStdString();
  EXPECT_FALSE(csvOf("127.0.0.9").contains("127.0.0.8"));
  // The first read at the new address starts a fresh trend with one unavailable span.
  EXPECT_EQ(window().trendsWindow().shown().demods[0].unavailable.size(), 1u);

  // A settings file with another address moves the log too; without logging nothing is said.
  writeSettings(
      {"[Project]", "portCom=0", "[IP Address]", "Use NQ-Net=0", "User Defined IP=127.0.0.6"});
  desktop.chosenFile = settingsPath();
  // Loading a settings file with a different address moves the log the same way and says so.
  window().menus().loadSettings->trigger();
  EXPECT_TRUE(status().startsWith("Logging to " + logsDir() + "/quadctl-127.0.0.6-"));
  // This turns logging off, so the following address change leaves the status line as it was.
  window().menus().logReadings->trigger();
  const QString said = status();
  enterAddress("127.0.0.9");
  EXPECT_EQ(status(), said);
}

TEST_F(MainWindowTest, ALateAnswerOfTheOldAddressStaysOutOfTheNewLog) {
  QUdpSocket probe;  // a port nothing listens on, on an address no other test uses
  ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
  const quint16 port = probe.localPort();
  // The port is released again, so requests sent to it go unanswered.
  probe.close();
  writeSettings({"[Project]", QString("portCom=%1").arg(port), "[IP Address]", "Use NQ-Net=0",
                 "User Defined IP=127.0.0.19"});
  start();
  window().menus().logReadings->trigger();
  readOnce();
  enterAddress("127.0.0.20");
  ASSERT_TRUE(QTest::qWaitFor([&] { return status() == "Device not foud !"; }, 5000));
  EXPECT_TRUE(csvOf("127.0.0.20").isEmpty());
  EXPECT_TRUE(window().trendsWindow().shown().Empty());
}

TEST_F(MainWindowTest, WhileLoggingAFailedReadLeavesTheRepetitionRunning) {
  start();
  link::ControllerState& state = program().controller().state();
  window().menus().logReadings->trigger();
  // Repetition starts with logging on. Nothing answers, so the first failure is enough to fill the
  // trend.
  window().monitoring()->repetitionButton()->click();
  // Nothing answers on the test address: every read fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window().trendsWindow().shown().Empty(); }, 5000));
  // While logging, a failed read leaves repetition running instead of ending it.
  EXPECT_TRUE(state.repetitionOn);
  EXPECT_TRUE(window().monitoring()->repetitionButton()->isChecked());
  EXPECT_EQ(status(), "Communication Error !     Check IP Address and cable !");
  window().menus().logReadings->trigger();
  // Once logging stops, a later failure ends the repetition and the window falls back to single
  // reads.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.repetitionOn; }, 5000));
  EXPECT_TRUE(window().monitoring()->singleButton()->isChecked());
  // The failed reads made while logging were written to the log.
  EXPECT_FALSE(csvOf("127.0.0.9").isEmpty());
}

TEST_F(MainWindowTest, AboutBoxHoldsTheWindowUntilOk) {
  writeSettings({"[Project]", "Web=https://maker.example/", "[IP Address]", "Use NQ-Net=0",
                 "User Defined IP=127.0.0.9"});
  start();
  window().show();
  window().menus().about->trigger();
  EXPECT_TRUE(program().about().isVisible());
  // The about box disables the main window until OK is clicked.
  EXPECT_FALSE(window().isEnabled());
  EXPECT_EQ(program().about().windowTitle(), "About");
  // Lines returns the about text, which includes the unit type.
  EXPECT_TRUE(TAboutBox::Lines().contains("Type:                      VQ-7316"));
  program().about().okButton()->click();
  EXPECT_FALSE(program().about().isVisible());
  EXPECT_TRUE(window().isEnabled());
  // The maker entry opens the Web address taken from the settings file.
  window().menus().maker->trigger();
  EXPECT_EQ(desktop.webPages, QStringList({"https://maker.example/"}));
}

}  // namespace
}  // namespace quadctl::ui
