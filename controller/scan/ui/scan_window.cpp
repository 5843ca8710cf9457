/*
 * A Qt window that sets up a channel scan, runs it on a timer and shows its results. startScan
 * reads the controls into ScanSettings, builds a fresh ScanSession and a ScanRunner over the
 * controller, and starts ticker_; each tick steps the runner with clock_'s elapsed time, moves new
 * messages to the status line and new results into the table, and calls endScan once the runner
 * reports the end. The Stop button, closing the window and finishBeforeExit all go through
 * stopScan, so the restore still goes out on later ticks. After a completed scan with finds,
 * results can be stored in the demodulators' slots or saved to a file.
 */
#include "scan/ui/scan_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "link/controller.h"
#include "scan/scan_export.h"
#include "scan/scan_runner.h"
#include "scan/scan_table.h"

namespace quadctl::scan::ui {

namespace {

QString FromCore(const std::string& text) {
  return QString::fromStdString(text);
}

// The processor time of this thread: what a tick costs the event loop, without the time a busy
// machine gives to other programs in between.
double ThreadBusyMs() {
  timespec t{};
  // POSIX's per-thread processor clock.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // 2 s and 500000 ns give 2000.5 ms.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The band box's entries, in its order.
constexpr int kBandUhf = 0;
constexpr int kBandVhf = 1;
constexpr int kBandFile = 2;

}  // namespace

ScanWindow::ScanWindow(link::Controller& controller, ConfigRecords& records,
                       ScanWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(controller),
      records_(records),
      services_(std::move(services)) {
  setObjectName("ScanWindow");
  setWindowTitle("Channel Scan");
  // Widgets must exist before they are laid out and connected; the last two calls set their first
  // enabled state.
  buildControls();
  buildResults();
  placeWidgets();
  connectWidgets();
  showBandChoice();
  showButtons();
  // The timer only starts with a scan.
  ticker_.setInterval(kScanTickMs);
}

// A window that goes while its scan runs would leave the demodulators on the scan's channels;
// the owner ends the scan first (finishBeforeExit), and here the outcome listener is let go.
ScanWindow::~ScanWindow() = default;

void ScanWindow::connectWidgets() {
  connect(band_, &QComboBox::currentIndexChanged, this, [this] { showBandChoice(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    // A service left empty shows no dialog and does nothing.
    const QString path = services_.askBandFile ? services_.askBandFile(this) : QString();
    if (path.isEmpty()) return;
    bandFile_->setText(path);
    // Choosing a file also switches the band box to the file.
    band_->setCurrentIndex(kBandFile);
  });
  connect(start_, &QPushButton::clicked, this, &ScanWindow::startScan);
  connect(stop_, &QPushButton::clicked, this, &ScanWindow::stopScan);
  connect(store_, &QPushButton::clicked, this, &ScanWindow::storeInSlots);
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString path = services_.askSavePath ? services_.askSavePath(this) : QString();
    if (!path.isEmpty()) saveTo(path);
  });
  connect(&ticker_, &QTimer::timeout, this, &ScanWindow::tick);
}

// The built-in bands start with their whole range; a band file with all of its channels.
void ScanWindow::showBandChoice() {
  const int index = band_->currentIndex();
  bandFile_->setEnabled(index == kBandFile);
  if (index == kBandUhf) channels_->setText("21-69");
  if (index == kBandVhf) channels_->setText("5-12");
  // A file's range is left empty so every channel in it is scanned.
  if (index == kBandFile) channels_->clear();
}

void ScanWindow::showButtons() {
  const bool busy = running();
  for (QWidget* w : std::initializer_list<QWidget*>{band_, browse_, channels_, offsets_, dwell_})
    w->setEnabled(!busy);
  bandFile_->setEnabled(!busy && band_->currentIndex() == kBandFile);
  for (QCheckBox* box : demods_) box->setEnabled(!busy);
  start_->setEnabled(!busy);
  // Stop stays disabled once a stop is asked for, until the scan ends.
  stop_->setEnabled(busy && !stopping_);
  const bool over = session_ != nullptr && !busy;
  save_->setEnabled(over && !session_->results().empty());
  // As the command line fills slots: only from a scan that went through the whole band.
  store_->setEnabled(over && session_->summary().Ok() && session_->summary().found > 0);
}

void ScanWindow::setStatus(const QString& text) {
  status_->setText(text);
}

std::optional<ScanWindow::Setup> ScanWindow::readSetup() {
  const int index = band_->currentIndex();
  const std::string name = index == kBandUhf   ? "uhf"
                           : index == kBandVhf ? "vhf"
                                               : bandFile_->text().trimmed().toStdString();
  if (name.empty()) {
    setStatus("Choose a band file");
    return std::nullopt;
  }
  BandResult band = LoadBand(name);
  const QString range = channels_->text().trimmed();
  // An empty range keeps the whole band; a bad range leaves no plan and its error is shown below.
  if (band.plan && !range.isEmpty()) band = NarrowBand(*band.plan, range.toStdString());
  if (!band.plan) {
    setStatus(FromCore(band.error.message));
    return std::nullopt;
  }
  const std::optional<std::vector<int>> offsets = ParseOffsets(offsets_->text().toStdString());
  if (!offsets) {
    setStatus("Offsets: whole raster steps from -12 to 12, separated by commas (-1,0,1)");
    return std::nullopt;
  }
  Setup setup{band.plan->label, {}};
  setup.settings.channels = band.plan->channels;
  setup.settings.offsets = *offsets;
  // Seconds to milliseconds: 1.5 gives 1500.
  setup.settings.dwell = ScanTime{std::lround(dwell_->value() * 1000.0)};
  // All four ticked: every present, powered one, without a word about those that are not.
  for (int d = 1; d <= kDemodCount; ++d) {
    if (demodBox(d)->isChecked()) setup.settings.demods.push_back(d);
  }
  if (setup.settings.demods.empty()) {
    setStatus("Choose at least one demodulator");
    return std::nullopt;
  }
  if (setup.settings.demods.size() == static_cast<std::size_t>(kDemodCount))
    setup.settings.demods.clear();
  return setup;
}

void ScanWindow::startScan() {
  if (running()) return;
  std::optional<Setup> setup = readSetup();
  if (!setup) return;
  // Repeated reads of the main or the measuring window would take the unit from the scan.
  controller_.SelectSingle();
  bandLabel_ = setup->bandLabel;
  // The old runner holds a reference to the old session, so it must go before the session is
  // replaced.
  runner_.reset();
  session_ = std::make_unique<ScanSession>(std::move(setup->settings));
  // The runner notes each panel's Programming Mode as it is now, to put back at the end.
  runner_ = std::make_unique<ScanRunner>(controller_, *session_);
  messages_.clear();
  stopping_ = false;
  longestTickMs_ = 0;
  table_->setRowCount(0);
  // Scan times are milliseconds since this start.
  clock_.start();
  showProgress(ScanTime{0});
  setStatus("Scanning " + FromCore(bandLabel_));
  showButtons();
  ticker_.start();
  Q_EMIT scanStarted();
  // The first step goes out now instead of one interval later.
  tick();
}

void ScanWindow::stopScan() {
  if (!running()) return;
  // This only marks the stop; the ticks keep going until the restore has ended.
  runner_->Stop();
  stopping_ = true;
  setStatus("Stopping: the demodulators are programmed back");
  showButtons();
}

void ScanWindow::tick() {
  if (!running()) return;
  // Processor time spent in this tick feeds longestTickMs_.
  const double busySince = ThreadBusyMs();
  const ScanTime now{clock_.elapsed()};
  const bool going = runner_->Tick(now);
  for (const std::string& m : session_->TakeMessages()) {
    messages_ << FromCore(m);
    setStatus(FromCore(m));
  }
  for (const ChannelResult& r : session_->TakeCompleted()) addRow(r);
  showProgress(now);
  // Rows and messages from the last tick are shown before the end.
  if (!going) endScan();
  longestTickMs_ = std::max(longestTickMs_, ThreadBusyMs() - busySince);
}

void ScanWindow::addRow(const ChannelResult& result) {
  const TableRow cells = TableCells(result);
  // Rows complete out of order across the demodulators; they stand in the band's order.
  const int centre = result.channel.centreSteps;
  int row = table_->rowCount();
  while (row > 0 && table_->item(row - 1, 0)->data(Qt::UserRole).toInt() > centre) --row;
  table_->insertRow(row);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(FromCore(cells[c]));
    if (result.found) {
      QFont font = item->font();
      font.setBold(true);
      item->setFont(font);
      item->setBackground(QColor::fromRgb(kFoundRowColour));
    }
    table_->setItem(row, static_cast<int>(c), item);
  }
  // The centre kept in column 0 is what later insertions compare against.
  table_->item(row, 0)->setData(Qt::UserRole, centre);
  table_->scrollToItem(table_->item(row, 0));
}

void ScanWindow::showProgress(ScanTime now) {
  const ScanProgress p = session_->Progress(now);
  progress_->setRange(0, std::max(1, p.total));
  progress_->setValue(p.done);
  timeLeft_->setText(running() ? FromCore(TimeLeftText(p)) : QString());
}

void ScanWindow::endScan() {
  ticker_.stop();
  // Dropping the runner ends its outcome listening.
  runner_.reset();
  showProgress(ScanTime{clock_.elapsed()});
  const QString summary = FromCore(SummaryLine(session_->summary()));
  // Notes from the scan follow the summary, joined by semicolons.
  setStatus(messages_.isEmpty() ? summary : summary + " (" + messages_.join("; ") + ")");
  showButtons();
  Q_EMIT scanEnded();
}

void ScanWindow::closeEvent(QCloseEvent* event) {
  // The window goes; the scan's restore still goes out on the ticks that follow.
  stopScan();
  event->accept();
}

void ScanWindow::finishBeforeExit(int limitMs) {
  if (!running()) return;
  stopScan();
  QEventLoop loop;
  connect(this, &ScanWindow::scanEnded, &loop, &QEventLoop::quit);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  // Waits in a nested loop, where the ticks keep running, until scanEnded or limitMs passes.
  loop.exec();
}

void ScanWindow::storeInSlots() {
  if (running() || session_ == nullptr || !session_->summary().Ok()) return;
  QList<int> demods;
  std::vector<ChannelResult> rest;
  for (int d : session_->scanDemods()) {
    // Every scan demodulator's records get the same results; rest keeps what did not fit on the
    // last one.
    rest = FillSlots(records_[static_cast<std::size_t>(d - 1)], bandLabel_, session_->results());
    demods << d;
  }
  // 5 found with 1 left over gives 4, shown as "slots 1 to 4".
  const int stored = session_->summary().found - static_cast<int>(rest.size());
  QStringList names;
  for (int d : demods) names << QString::number(d);
  const QString where = stored == 1 ? QString("slot 1") : QString("slots 1 to %1").arg(stored);
  QString text = QString("Stored in %1 of demodulator%2 %3; not saved to the settings file yet")
                     .arg(where, names.size() == 1 ? "" : "s", names.join(", "));
  QStringList left;
  for (const ChannelResult& r : rest) left << FromCore(ChannelIdentifier(bandLabel_, r));
  if (!left.isEmpty()) text += ". No slot left for " + left.join(", ");
  setStatus(text);
  // The marker stays until settingsFileSynced.
  unsaved_->setVisible(true);
  Q_EMIT slotsStored(demods);
}

void ScanWindow::settingsFileSynced() {
  unsaved_->setVisible(false);
}

bool ScanWindow::saveTo(const QString& path) {
  if (session_ == nullptr) return false;
  std::string content;
  // Any name not ending in .csv gets Dvbv5Text.
  if (path.endsWith(".csv", Qt::CaseInsensitive)) {
    content = CsvHeader();
    for (const ChannelResult& r : session_->results()) content += CsvRow(r);
  } else {
    content = Dvbv5Text(session_->results());
  }
  // Written beside the target and renamed over it, so a reader never sees half a file.
  QSaveFile file(path);
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(content.data(), static_cast<qint64>(content.size())) ==
                         static_cast<qint64>(content.size()) &&
                     file.commit();
  setStatus(saved ? "Saved to " + path : "Unable to write to " + path);
  return saved;
}

}  // namespace quadctl::scan::ui
