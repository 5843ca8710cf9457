// The Channel Scan window in the whole program against unitsim with transmitters on loopback:
// a short UHF range scanned by three demodulators (the fourth missing), its progress and table,
// the same result as quadctl-cli's scan of the same unit, Store in Slots and Save, and the
// demodulators programmed back after Stop and after closing the window.
#include "scan/ui/scan_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>
#include <map>

#include "apps/quadctl/main_window.h"
#include "config/ui/demod_panel.h"
#include "config/ui/menus.h"
#include "link/controller.h"
#include "program_fixture.h"
#include "scan/scan_export.h"
#include "scan/scan_table.h"
#include "unitsim_path.h"

namespace quadctl::ui {
namespace {

using scan::TableColumn;
using scan::ui::ScanWindow;

// Limit for unitsim to start, for its "listening" line, and for the scan that ends at once on an
// absent demodulator. A wait that runs out fails its assertion instead of hanging the test.
constexpr int kWaitMs = 3000;
// Limit for any whole scan and its restore, including quadctl-cli's own scan of the same channels.
constexpr int kScanLimitMs = 40000;

// Binds a UDP socket to port 0 on loopback so the system picks an unused port, then returns that
// port; the socket closes on return, so the port is only free until unitsim or the program binds
// it.
quint16 FreePort() {
  QUdpSocket socket;
  socket.bind(QHostAddress::LocalHost, 0);
  return socket.localPort();
}

class ScanWindowTest : public ::testing::Test, public testing::ProgramFixture {
 protected:
  void SetUp() override {
    // The same port goes into the settings as portCom and to unitsim as --port, so the program's
    // commands reach the simulated unit; portTS gets a second free port of its own.
    const quint16 port = FreePort();
    // Use NQ-Net=0 makes the program use the user-defined address, which is where unitsim listens.
    writeSettings({"[Project]", "Name=Scan", QString("portCom=%1").arg(port),
                   QString("portTS=%1").arg(FreePort()), "[IP Address]", "Use NQ-Net=0",
                   "Up-Down IP-4=2", "User Defined IP=127.0.0.2"});
    // UHF 22 on its centre; UHF 24 one raster step (1/6 MHz) above it, with other TPS.
    unit_.setProgram(kUnitsimPath);
    // The second transmitter is 166.667 kHz above the centre of channel 24, which the table later
    // shows as "+166.7". Its TPS differs from the first transmitter's, so the two found rows can
    // be told apart.
    unit_.setArguments(
        QStringList{"--address", "127.0.0.2", "--port", QString::number(port), "--absent", "4",
                    "--run-seconds", "90", "--transmitter", "482000", "--transmitter",
                    "498166.667:constellation=16QAM,hp=3/4,guard=1/8,mode=2k,snr=17"} +
        extraArguments());
    unit_.start();
    ASSERT_TRUE(unit_.waitForStarted(kWaitMs));
    // Waits until unitsim prints that it listens before any test sends to it.
    // readAllStandardOutput drains what it reads, so each poll sees only output that arrived since
    // the previous poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit_.readAllStandardOutput().contains("listening"); },
                                kWaitMs));
  }

  // Runs whether the test passed or failed, and waits up to kWaitMs for unitsim to exit.
  void TearDown() override {
    unit_.terminate();
    unit_.waitForFinished(kWaitMs);
  }

  // Extra unitsim arguments, appended after the fixture's own; SilentUnitScanTest overrides this
  // to make the unit fall silent.
  virtual QStringList extraArguments() const { return {}; }

  // Starts the program, installs the read listener and opens Channel Scan from the menu. The
  // listener must be in place before programmed() is called, since that helper waits on lastRead_.
  void startProgram() {
    start();
    // Keeps only successful Read cycles that carry a result; any other outcome leaves lastRead_ as
    // it was.
    program().controller().AddOutcomeListener([this](const link::Outcome& outcome) {
      if (outcome.cycle == link::CycleKind::Read && outcome.Ok() && outcome.read)
        lastRead_ = *outcome.read;
    });
    window().show();
    window().menus().channelScan->trigger();
  }

  TFormO& window() { return program().window(); }
  ScanWindow& scan() { return program().scan(); }

  // Returns false only when the scan is still running after kScanLimitMs; the outcome of the scan
  // is not checked here.
  bool scanRange(const QString& channels) {
    scan().channelsEdit()->setText(channels);
    scan().startButton()->click();
    return QTest::qWaitFor([&] { return !scan().running(); }, kScanLimitMs);
  }

  // What the unit says each demodulator is programmed with (a read of its own, tried up to
  // three times on a loaded machine).
  std::array<ChannelSlot, 3> programmed() {
    // Each attempt clears lastRead_ first, so only a read answered after this call counts: at most
    // three tries, 1.5 s each.
    for (int attempt = 0; attempt < 3; ++attempt) {
      lastRead_.reset();
      program().controller().ReadCommand();
      if (QTest::qWaitFor([&] { return lastRead_.has_value(); }, 1500)) break;
    }
    std::array<ChannelSlot, 3> slots{};
    // With no read after three tries, the test fails but carries on with three default slots.
    if (!lastRead_) ADD_FAILURE() << "no read";
    // Copies the programmed slot of demodulators 1 to 3 only.
    for (std::size_t i = 0; lastRead_ && i < slots.size(); ++i)
      slots[i] = lastRead_->demods[i].programmed;
    return slots;
  }

  // The table's rows by channel name.
  std::map<std::string, int> rowsByChannel() {
    // A repeated channel name keeps only its last row, so checking the map's size also shows that
    // the names are distinct.
    std::map<std::string, int> rows;
    for (int row = 0; row < scan().table()->rowCount(); ++row)
      rows[text(row, TableColumn::Channel).toStdString()] = row;
    return rows;
  }

  // A cell without an item reads as "(none)", so a missing cell fails the comparison instead of
  // dereferencing null.
  QString text(int row, TableColumn column) {
    const QTableWidgetItem* item = scan().table()->item(row, static_cast<int>(column));
    return item != nullptr ? item->text() : QString("(none)");
  }

  // unitsim, started in SetUp and terminated in TearDown.
  QProcess unit_;
  // The last successful read seen by the outcome listener; programmed() resets it before each
  // request.
  std::optional<link::ReadResult> lastRead_;
};

// A file that can't be opened reads as empty, so it contains no text.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// quadctl-cli scans first (the window sends nothing before its own scan), then the window scans
// the same channels of the same unit.
TEST_F(ScanWindowTest, ShortRangeFillsProgressAndTableAsTheCommandLineFindsIt) {
  // quadctl-cli runs in the program's app directory. It prints one JSON line per channel and
  // writes a dvbv5 file that Save is later compared with.
  QProcess cli;
  cli.setWorkingDirectory(appDir());
  cli.start(QUADCTL_CLI_PATH, {"scan", "--band", "uhf", "--channels", "21-26", "--json", "--dvbv5",
                               QDir(appDir()).filePath("cli.conf")});
  ASSERT_TRUE(cli.waitForFinished(kScanLimitMs));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  // For 21-26 this gives six channel lines followed by a seventh line, which the loop below skips.
  const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');

  startProgram();
  ASSERT_TRUE(scan().isVisible());
  // Collects every value the bar emits, to show that it moved in steps while the scan ran.
  QList<int> progress;
  QObject::connect(scan().progressBar(), &QProgressBar::valueChanged,
                   [&](int value) { progress << value; });
  scan().channelsEdit()->setText("21-26");
  scan().startButton()->click();
  // While the scan runs, the main window is disabled and Start can't be clicked again.
  EXPECT_FALSE(window().isEnabled());
  EXPECT_FALSE(scan().startButton()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scan().running(); }, kScanLimitMs));
  EXPECT_TRUE(window().isEnabled());

  // The maximum is the channel count: 21 to 26 is six channels.
  EXPECT_EQ(scan().progressBar()->maximum(), 6);
  EXPECT_EQ(scan().progressBar()->value(), 6);
  EXPECT_EQ(progress.back(), 6);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GE(progress.size(), 2);  // it moved while the scan ran, not only at its end
  EXPECT_TRUE(scan().timeLeftLabel()->text().isEmpty());
  // No single step of the window's work may reach 20 ms. RecordProperty adds the measured value to
  // the test's XML output.
  EXPECT_LT(scan().longestTickMs(), 20.0);
  RecordProperty("longestTickMs", QString::number(scan().longestTickMs(), 'f', 3).toStdString());
  // Two channels are found, 22 and 24, one for each transmitter. The seconds come from the summary
  // with one decimal. Demodulators 1, 2 and 3 are programmed back; 4 is absent.
  EXPECT_EQ(scan().statusLine()->text(),
            "completed: 6 tried, 2 found in " +
                QString::number(scan().session()->summary().seconds, 'f', 1) +
                " s; restored 1, 2, 3");

  // Every channel the command line tried is a row with the same finding, offset and TPS.
  const std::map<std::string, int> rows = rowsByChannel();
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(lines.size(), 7);
  for (int i = 0; i < 6; ++i) {
    const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
    const std::string channel = o["channel"].toString().toStdString();
    ASSERT_EQ(rows.count(channel), 1u) << channel;
    const int row = rows.at(channel);
    const bool found = o["found"].toBool();
    // A row counts as found exactly when its lock stage reads "found", and only found rows have a
    // bold first cell.
    EXPECT_EQ(text(row, TableColumn::LockStage) == "found", found) << channel;
    EXPECT_EQ(scan().table()->item(row, 0)->font().bold(), found) << channel;
    if (!found) continue;
    // The background is compared with its alpha byte masked off.
    EXPECT_EQ(scan().table()->item(row, 0)->background().color().rgb() & 0xFFFFFF,
              scan::ui::kFoundRowColour);
    // The offset is shown with an explicit sign and one decimal; for example, 166.667 becomes
    // "+166.7".
    EXPECT_EQ(text(row, TableColumn::OffsetKhz),
              QString::asprintf("%+.1f", o["offsetKhz"].toDouble()));
    const QJsonObject tps = o["tps"].toObject();
    EXPECT_EQ(text(row, TableColumn::Constellation), tps["constellation"].toString());
    EXPECT_EQ(text(row, TableColumn::CodeRateHp), tps["codeRateHp"].toString());
    EXPECT_EQ(text(row, TableColumn::GuardInterval), tps["guardInterval"].toString());
    EXPECT_EQ(text(row, TableColumn::TransmissionMode), tps["transmissionMode"].toString());
  }
  // 498166.667 kHz minus channel 24's centre of 498000 kHz is +166.667, shown as "+166.7". Channel
  // 21 has no transmitter, so its offset cell is empty.
  EXPECT_EQ(text(rows.at("24"), TableColumn::OffsetKhz), "+166.7");
  EXPECT_EQ(text(rows.at("24"), TableColumn::Constellation), "16QAM");
  EXPECT_EQ(text(rows.at("21"), TableColumn::OffsetKhz), "");

  // Save ...: the dvbv5 file is the command line's, byte for byte; a .csv name writes CSV.
  desktop.chosenFile = QDir(appDir()).filePath("window.conf");
  scan().saveButton()->click();
  EXPECT_EQ(ReadAll(desktop.chosenFile), ReadAll(QDir(appDir()).filePath("cli.conf")));
  // The second transmitter's frequency written in Hz.
  EXPECT_TRUE(ReadAll(desktop.chosenFile).contains("FREQUENCY = 498166667"));
  desktop.chosenFile = QDir(appDir()).filePath("window.csv");
  scan().saveButton()->click();
  const QList<QByteArray> csv = ReadAll(desktop.chosenFile).trimmed().split('\n');
  // A header line plus one line per channel gives seven lines.
  ASSERT_EQ(csv.size(), 7);
  EXPECT_EQ(csv[0].toStdString() + "\n", scan::CsvHeader());
  EXPECT_EQ(scan().statusLine()->text(), "Saved to " + desktop.chosenFile);
}

// Store in Slots changes the records in memory only. The settings file stays byte for byte the
// same until Save Settings As writes it.
TEST_F(ScanWindowTest, StoreInSlotsFillsTheMemoryUnsavedUntilTheSettingsAreSaved) {
  startProgram();
  const QByteArray fileBefore = ReadAll(settingsPath());
  // Copy of the fourth demodulator's record, taken before the scan, to show that Store leaves its
  // operator slots alone.
  const ConfigRecord fourth = window().records()[3];
  // Panel 2 is being edited on slot 2; it goes on showing that slot, now the stored one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window().panel(2)->isReadOnly(); }, kWaitMs));
  window().panel(2)->programmingButton()->click();
  window().panel(2)->InFrequ_Combo(2);
  // Store stays off until a scan has completed.
  EXPECT_FALSE(scan().storeButton()->isEnabled());
  ASSERT_TRUE(scanRange("21-26"));
  ASSERT_TRUE(scan().storeButton()->isEnabled());
  scan().storeButton()->click();

  // The found channels fill slots 1 upward in channel order, 22 then 24, in each scanned
  // demodulator; slot 3 becomes a default slot.
  for (int d = 1; d <= 3; ++d) {
    const ConfigRecord& r = window().records()[static_cast<std::size_t>(d - 1)];
    EXPECT_EQ(r.slots[1].ChannelName, "UHF 22 482.000 MHz 64QAM 2/3 1/4 8k") << d;
    EXPECT_EQ(r.slots[2].ChannelName, "UHF 24 498.167 MHz 16QAM 3/4 1/8 2k") << d;
    // Frequency*60+RasterSteps counts sixths of a MHz: 49*60+49 = 2989, and 2989/6 = 498.1667 MHz.
    EXPECT_EQ(r.slots[2].Frequency * 60 + r.slots[2].RasterSteps, 2989) << d;  // 498 1/6 MHz
    // FftMode 0 goes with the 2k mode named in the channel name.
    EXPECT_EQ(r.slots[2].FftMode, 0) << d;
    EXPECT_EQ(r.slots[3], ChannelSlot{}) << d;
  }
  // Slot 0 is what the reads bring back; the operator's slots of the unscanned one stay.
  for (std::size_t slot = 1; slot < kSlotCount; ++slot)
    EXPECT_EQ(window().records()[3].slots[slot], fourth.slots[slot]) << slot;
  // Store takes panel 2 out of Read Only but leaves it in Programming Mode, and its identifier now
  // shows the name stored in slot 2.
  EXPECT_FALSE(window().panel(2)->isReadOnly());
  EXPECT_TRUE(program().controller().Panel(2).programming_mode);
  EXPECT_EQ(window().panel(2)->identifierField()->text(), "UHF 24 498.167 MHz 16QAM 3/4 1/8 2k");
  // isVisibleTo checks the label relative to the scan window, regardless of whether that window is
  // on screen.
  EXPECT_TRUE(scan().unsavedLabel()->isVisibleTo(&scan()));
  EXPECT_EQ(scan().statusLine()->text(),
            "Stored in slots 1 to 2 of demodulators 1, 2, 3; not saved to the settings file yet");
  EXPECT_EQ(ReadAll(settingsPath()), fileBefore);

  // The dialog answers with the settings path, so Save Settings As overwrites the same file and
  // clears the unsaved mark.
  desktop.chosenFile = settingsPath();
  window().menus().saveSettingsAs->trigger();
  EXPECT_FALSE(scan().unsavedLabel()->isVisibleTo(&scan()));
  EXPECT_TRUE(ReadAll(settingsPath()).contains("UHF 24 498.167 MHz 16QAM 3/4 1/8 2k"));
}

// Each way of ending an unfinished scan (Stop, closing the scan window, closing the main window)
// must leave demodulators 1 to 3 programmed as they were before it.
TEST_F(ScanWindowTest, StopClosingTheWindowAndEndingTheProgramProgramTheDemodulatorsBack) {
  startProgram();
  // Baseline, read from the unit before any scan.
  const std::array<ChannelSlot, 3> before = programmed();

  // 21 to 69 is 49 channels, long enough to interrupt.
  scan().channelsEdit()->setText("21-69");
  scan().startButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scan().progressBar()->value() >= 1; }, kScanLimitMs));
  // Stop comes only after at least one channel has been tried.
  scan().stopButton()->click();
  // Stop disables itself at once, but running() turns false only after the demodulators have been
  // programmed back.
  EXPECT_FALSE(scan().stopButton()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scan().running(); }, kScanLimitMs));
  EXPECT_EQ(scan().session()->summary().outcome, scan::ScanOutcome::Stopped);
  EXPECT_EQ(scan().session()->summary().restored, (std::vector<int>{1, 2, 3}));
  // Fewer than all 49 channels were tried.
  EXPECT_LT(scan().progressBar()->value(), 49);
  EXPECT_FALSE(scan().storeButton()->isEnabled());  // only a completed scan fills slots
  EXPECT_EQ(programmed(), before);

  scan().startButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scan().progressBar()->value() >= 1; }, kScanLimitMs));
  scan().close();
  // Closing the scan window does not end the scan at once.
  EXPECT_TRUE(scan().running());  // the restore is still to go out
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scan().running(); }, kScanLimitMs));
  EXPECT_EQ(scan().session()->summary().restored, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(window().isEnabled());
  EXPECT_EQ(programmed(), before);

  // The program ends with the main window: not before the scan has programmed them back.
  scan().startButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scan().progressBar()->value() >= 1; }, kScanLimitMs));
  window().close();
  // By the time window().close() returns, the scan has ended and the restore has gone out.
  EXPECT_FALSE(scan().running());
  EXPECT_EQ(scan().session()->summary().restored, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(programmed(), before);
}

// Each refused start leaves no scan running and names its reason in the status line. The last
// start, with only demodulator 4 chosen, is accepted but ends at once.
TEST_F(ScanWindowTest, RefusedSettingsAreNamedAndAnAbsentDemodulatorEndsTheScanAtOnce) {
  startProgram();
  scan().channelsEdit()->setText("70-75");
  scan().startButton()->click();
  EXPECT_FALSE(scan().running());
  EXPECT_FALSE(scan().statusLine()->text().isEmpty());
  scan().channelsEdit()->setText("21-22");
  scan().offsetsEdit()->setText("0,x");
  scan().startButton()->click();
  EXPECT_FALSE(scan().running());
  EXPECT_TRUE(scan().statusLine()->text().startsWith("Offsets:"));
  scan().offsetsEdit()->setText("0");
  const QString bandFile = QDir(appDir()).filePath("site.band");
  QFile file(bandFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# site plan\nA 482100 8\n");
  file.close();
  // With the band box on index 2, the scan reads bandFileEdit's file, as the error from that file
  // shows.
  scan().bandBox()->setCurrentIndex(2);
  scan().bandFileEdit()->setText(bandFile);
  scan().startButton()->click();
  EXPECT_FALSE(scan().running());
  EXPECT_TRUE(scan().statusLine()->text().contains("site.band:2: field 2"))
      << scan().statusLine()->text().toStdString();
  scan().bandBox()->setCurrentIndex(0);
  scan().channelsEdit()->setText("21-22");
  // With no demodulator ticked, Start is refused before any session exists.
  for (int d = 1; d <= 4; ++d) scan().demodBox(d)->setChecked(false);
  scan().startButton()->click();
  EXPECT_FALSE(scan().running());
  EXPECT_EQ(scan().statusLine()->text(), "Choose at least one demodulator");
  EXPECT_EQ(scan().session(), nullptr);

  // Only demodulator 4 is chosen, and unitsim leaves it absent: the scan skips it and ends with
  // NoDemodulator, with nothing restored and no rows.
  scan().demodBox(4)->setChecked(true);
  scan().startButton()->click();
  // kWaitMs is enough here, since this scan has nothing to try.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scan().running(); }, kWaitMs));
  EXPECT_EQ(scan().session()->summary().outcome, scan::ScanOutcome::NoDemodulator);
  EXPECT_EQ(scan().messages(),
            QStringList({"demodulator 4 is absent: skipped", "no demodulator to scan with"}));
  EXPECT_TRUE(scan().session()->summary().restored.empty());
  EXPECT_EQ(scan().table()->rowCount(), 0);
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(scan().startButton()->isEnabled());
}

// The unit falls silent a few seconds after it started, during the scan (or, on a slow start,
// before its first read).
class SilentUnitScanTest : public ScanWindowTest {
 protected:
  // Appended to the fixture's unitsim arguments; this schedule makes the unit stop answering
  // partway through.
  QStringList extraArguments() const override { return {"--at", "4-:silent"}; }
};

// A silent unit ends the scan as Silent with no demodulator restored. The messages and the
// "unit_silent: " status prefix say so, Store stays off, and Start and the main window are usable
// again.
TEST_F(SilentUnitScanTest, TheScanEndsSaysSoAndGivesTheMainWindowBack) {
  startProgram();
  scan().channelsEdit()->setText("21-69");
  scan().startButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scan().running(); }, kScanLimitMs));
  EXPECT_EQ(scan().session()->summary().outcome, scan::ScanOutcome::Silent);
  EXPECT_TRUE(scan().session()->summary().restored.empty());
  EXPECT_TRUE(scan().messages().contains("the unit stopped answering"));
  EXPECT_TRUE(scan().statusLine()->text().startsWith("unit_silent: "));
  EXPECT_FALSE(scan().storeButton()->isEnabled());
  EXPECT_TRUE(scan().startButton()->isEnabled());
  EXPECT_TRUE(window().isEnabled());
}

}  // namespace
}  // namespace quadctl::ui
