// The Channel Scan window: band, channels, offsets, dwell and demodulators; Start and Stop; the
// progress and a table that fills as channels complete; "Store in Slots" and "Save ...".
//
// The scan runs on the controller the window is given, ticked by a timer of the event loop: a
// tick only notes outcomes and starts the next exchange, so the window (and the main window
// beside it) keeps answering while it runs. Stop and closing the window end the scan the same
// way: the exchange that is out ends, then every demodulator the scan programmed is programmed
// back, and only then is the scan over.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/channel_model.h"
#include "scan/scan_session.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace quadctl::link {
class Controller;
}

namespace quadctl::scan {
class ScanRunner;
}

namespace quadctl::scan::ui {

// How often a running scan is ticked.
inline constexpr int kScanTickMs = 10;
// "Save ..." writes CSV into a file ending in ".csv", a dvbv5 channel file into any other.
inline constexpr const char* kScanSaveFilter =
    "CSV files (*.csv);;dvbv5 channel files (*.conf);;All files (*)";
inline constexpr const char* kBandFileFilter = "Band files (*.txt);;All files (*)";
// Found rows stand out: bold on this background.
inline constexpr unsigned kFoundRowColour = 0xC8F0C8;

struct ScanWindowServices {
  // The file dialogs: the chosen path, empty on cancel.
  std::function<QString(QWidget* parent)> askSavePath;
  std::function<QString(QWidget* parent)> askBandFile;
};

class ScanWindow : public QWidget {
  Q_OBJECT
 public:
  // `records` is the channel memory "Store in Slots" writes into. Both must outlive the window.
  ScanWindow(link::Controller& controller, ConfigRecords& records, ScanWindowServices services,
             QWidget* parent = nullptr);
  ~ScanWindow() override;

  bool running() const { return runner_ != nullptr; }
  // The running or the last scan; null before the first.
  const ScanSession* session() const { return session_.get(); }
  const std::string& bandLabel() const { return bandLabel_; }
  // The longest a tick of the scan kept the event loop's thread busy, in ms of processor time.
  double longestTickMs() const { return longestTickMs_; }
  // Every message of the last scan, in order.
  const QStringList& messages() const { return messages_; }

  // The buttons' actions.
  void startScan();
  void stopScan();
  void storeInSlots();
  bool saveTo(const QString& path);
  // Stops a running scan and lets the event loop run until its restore has gone out, at most
  // `limitMs` (the program is about to end).
  void finishBeforeExit(int limitMs);
  // The settings file now holds the channel memory (saved, or loaded afresh).
  void settingsFileSynced();

  QComboBox* bandBox() const { return band_; }
  QLineEdit* bandFileEdit() const { return bandFile_; }
  QLineEdit* channelsEdit() const { return channels_; }
  QLineEdit* offsetsEdit() const { return offsets_; }
  QDoubleSpinBox* dwellBox() const { return dwell_; }
  QCheckBox* demodBox(int demod) const { return demods_[static_cast<std::size_t>(demod - 1)]; }
  QPushButton* startButton() const { return start_; }
  QPushButton* stopButton() const { return stop_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* timeLeftLabel() const { return timeLeft_; }
  QTableWidget* table() const { return table_; }
  QPushButton* storeButton() const { return store_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* statusLine() const { return status_; }
  QLabel* unsavedLabel() const { return unsaved_; }

 Q_SIGNALS:
  void scanStarted();
  // The scan is over, its restore included.
  void scanEnded();
  // "Store in Slots" changed the channel memory of these demodulators.
  void slotsStored(const QList<int>& demods);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Setup {
    std::string bandLabel;
    ScanSettings settings;
  };

  void buildControls();
  void buildResults();
  void placeWidgets();
  void connectWidgets();
  void showBandChoice();
  std::optional<Setup> readSetup();
  void tick();
  void addRow(const ChannelResult& result);
  void showProgress(ScanTime now);
  void endScan();
  void showButtons();
  void setStatus(const QString& text);

  link::Controller& controller_;
  ConfigRecords& records_;
  ScanWindowServices services_;
  std::unique_ptr<ScanSession> session_;
  std::unique_ptr<ScanRunner> runner_;
  std::string bandLabel_;
  QTimer ticker_;
  QElapsedTimer clock_;
  bool stopping_ = false;
  double longestTickMs_ = 0;
  QStringList messages_;

  QComboBox* band_ = nullptr;
  QLineEdit* bandFile_ = nullptr;
  QPushButton* browse_ = nullptr;
  QLineEdit* channels_ = nullptr;
  QLineEdit* offsets_ = nullptr;
  QDoubleSpinBox* dwell_ = nullptr;
  std::array<QCheckBox*, kDemodCount> demods_{};
  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* timeLeft_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* store_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* unsaved_ = nullptr;
};

}  // namespace quadctl::scan::ui
