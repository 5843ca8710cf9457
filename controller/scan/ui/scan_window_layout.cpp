// The Channel Scan window's widgets, their names and their places.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>

#include "config/panel_rules.h"
#include "scan/scan_table.h"
#include "scan/ui/scan_window.h"

namespace quadctl::scan::ui {

namespace {

// Sets the object name and hands back the same pointer, so creating, naming and storing a widget
// fit in one expression; the names are what findChild looks widgets up by.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// Every widget is parented to the window, so Qt deletes it with the window; placeWidgets lays out
// these pointers, which stay null until this and buildResults have run.
void ScanWindow::buildControls() {
  band_ = Named(new QComboBox(this), "ScanBand");
  band_->addItems({"UHF", "VHF", "Band File"});
  bandFile_ = Named(new QLineEdit(this), "ScanBandFile");
  bandFile_->setPlaceholderText("one channel a line: name, centre in kHz, bandwidth in MHz");
  browse_ = Named(new QPushButton("...", this), "ScanBandBrowse");
  channels_ = Named(new QLineEdit(this), "ScanChannels");
  channels_->setPlaceholderText("all");
  offsets_ = Named(new QLineEdit("0", this), "ScanOffsets");
  offsets_->setToolTip("Raster steps of 1/6 MHz, tried in this order until one locks: -1,0,1");
  dwell_ = Named(new QDoubleSpinBox(this), "ScanDwell");
  // Half-second steps from 0.5 to 10 s, one decimal; the default is kDefaultDwell turned into
  // seconds as a double, so a default of 2000 ms would show as 2.0 s.
  dwell_->setRange(0.5, 10.0);
  dwell_->setSingleStep(0.5);
  dwell_->setDecimals(1);
  dwell_->setSuffix(" s");
  dwell_->setValue(std::chrono::duration<double>(kDefaultDwell).count());
  // One box per demodulator, labelled from 1 and stored at index d - 1, the same index demodBox(d)
  // reads; all start checked. The name is built at run time, so it is set directly rather than
  // through Named.
  for (int d = 1; d <= kDemodCount; ++d) {
    auto* box = new QCheckBox(QString::number(d), this);
    box->setObjectName(QString("ScanDemod%1").arg(d));
    box->setChecked(true);
    demods_[static_cast<std::size_t>(d - 1)] = box;
  }
  start_ = Named(new QPushButton("Start", this), "ScanStart");
  stop_ = Named(new QPushButton("Stop", this), "ScanStop");
}

void ScanWindow::buildResults() {
  progress_ = Named(new QProgressBar(this), "ScanProgress");
  // With the range 0..1 and value 0 the bar is empty; the format prints value and maximum, e.g. "3
  // of 12 channels" once the range is 0..12.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat("%v of %m channels");
  timeLeft_ = Named(new QLabel(this), "ScanTimeLeft");
  // No rows yet; the column count and the headings both come from scan_table, so they stay in
  // step. Each heading is converted with its explicit size, since a string_view need not end in a
  // zero byte.
  table_ = Named(new QTableWidget(0, static_cast<int>(kTableColumnCount), this), "ScanTable");
  QStringList headings;
  for (std::string_view h : kTableHeadings) headings << QString::fromUtf8(h.data(), h.size());
  table_->setHorizontalHeaderLabels(headings);
  // Read-only, whole-row selection, no row numbers, rows one font height plus 6 px tall, columns
  // sized to their contents.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  store_ = Named(new QPushButton("Store in Slots", this), "ScanStoreInSlots");
  store_->setToolTip(
      "The found multiplexes into slots 1 to 9 of each scanned demodulator, in frequency order");
  save_ = Named(new QPushButton("Save ...", this), "ScanSave");
  status_ = Named(new QLabel(this), "ScanStatus");
  status_->setWordWrap(true);
  unsaved_ =
      Named(new QLabel("Slots changed: the settings are not saved yet", this), "ScanUnsaved");
  // A QLabel paints its Window palette colour only with auto-fill on; the label starts hidden.
  unsaved_->setAutoFillBackground(true);
  QPalette palette = unsaved_->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(panel::kUnsavedColour));
  unsaved_->setPalette(palette);
  unsaved_->setVisible(false);
}

// Stacks the settings group, the run row with the stretching progress bar, the table taking all
// spare height, the result buttons and the status line; the QVBoxLayout given this becomes the
// window's layout.
void ScanWindow::placeWidgets() {
  auto* bandRow = new QHBoxLayout;
  bandRow->addWidget(band_);
  bandRow->addWidget(bandFile_, 1);
  bandRow->addWidget(browse_);
  auto* demodRow = new QHBoxLayout;
  for (QCheckBox* box : demods_) demodRow->addWidget(box);
  demodRow->addStretch(1);
  auto* form = new QFormLayout;
  form->addRow("Band", bandRow);
  form->addRow("Channels", channels_);
  form->addRow("Offsets", offsets_);
  form->addRow("Dwell", dwell_);
  form->addRow("Demodulators", demodRow);
  auto* settings = Named(new QGroupBox("Scan", this), "ScanSettings");
  settings->setLayout(form);

  auto* run = new QHBoxLayout;
  run->addWidget(start_);
  run->addWidget(stop_);
  run->addWidget(progress_, 1);
  run->addWidget(timeLeft_);
  auto* result = new QHBoxLayout;
  result->addWidget(store_);
  result->addWidget(save_);
  result->addWidget(unsaved_);
  result->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settings);
  layout->addLayout(run);
  layout->addWidget(table_, 1);
  layout->addLayout(result);
  layout->addWidget(status_);
  // The window's initial size in pixels.
  resize(900, 600);
}

}  // namespace quadctl::scan::ui
