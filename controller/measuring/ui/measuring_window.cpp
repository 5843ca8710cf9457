/*
 * Builds the measuring window from widgets at fixed pixel positions and exposes thin setters and
 * signals. The constructor lays out a raised main panel over a bottom bar. Each build step then
 * places its controls and connects their clicks to the window's own signals. The setters only
 * forward text, values and colours to the stored widgets. Radio choices made by code go through
 * checkQuietly, so they do not come back as operator actions. The analyzer panel shares the
 * charts' area, and showAnalyzer decides which of them is visible.
 */
#include "measuring_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QSignalBlocker>

#include "widget_helpers.h"

namespace quadctl::measuring::ui {

namespace {

// This is Panel6's colour before any read; setReadIndicator replaces it.
const QColor kReadIdle(0xD0, 0xD0, 0xD0);

QFont windowFont() {
  QFont font("Arial");
  font.setPixelSize(11);
  return font;
}

QFrame* placeFrame(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow shadow) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setGeometry(geometry);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(shadow);
  return frame;
}

}  // namespace

TFormDp::TFormDp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FormDp");
  setFont(windowFont());
  // The size is fixed because every child below is placed at absolute pixel coordinates.
  setFixedSize(kClientWidth, kClientHeight);
  QFrame* mainPanel =
      placeFrame(this, "Panel1", QRect(0, 0, kClientWidth, kMainPanelHeight), QFrame::Raised);
  QFrame* bottomBar =
      placeFrame(this, "Panel2", QRect(0, kMainPanelHeight, kClientWidth, 26), QFrame::Raised);
  // Each build step creates the widgets that the setters later dereference, so no setter may run
  // before the constructor has returned.
  buildMainPanel(mainPanel);
  buildChoiceGroups(mainPanel);
  buildMonitoringGroup(mainPanel);
  buildBottomBar(bottomBar);
}

void TFormDp::buildMainPanel(QWidget* panel) {
  QFrame* frame = placeFrame(panel, "Panel3", QRect(8, 8, 304, 304), QFrame::Sunken);
  // The canvas sits 2 pixels inside the sunken 304-pixel frame, so its 300-pixel bitmap fills the
  // frame's inner area.
  canvas_ = new ConstellationCanvas(frame);
  canvas_->move(2, 2);

  viterbiChart_ = new BerChart(viterbiChartLook(), panel);
  viterbiChart_->setGeometry(320, 8, 465, 145);
  rsChart_ = new BerChart(reedSolomonChartLook(), panel);
  rsChart_->setGeometry(320, 160, 465, 185);
  // The analyzer covers the combined area of both charts, from y 8 to 345 (the second chart ends
  // at 160 + 185). It starts hidden, and showAnalyzer swaps it with the charts.
  analyzer_ = new AnalyzerPanel(panel);
  analyzer_->setGeometry(320, 8, 465, 337);
  analyzer_->hide();
  statistics_ = new StatisticsPanel(panel);
  statistics_->setGeometry(320, 350, 273, 99);

  sampleLine_ = placeLabel(panel, "Label25", "Sample Number:", 202, 334);
  sampleLine_->setFixedWidth(110);
  // The free strip right of the mask choice, between the canvas and the sample number; a pixel
  // smaller than the window's font, so the whole line fits it.
  merLine_ = placeLabel(panel, "MerLabel", "", 196, 318);
  merLine_->setFixedSize(122, 14);
  QFont merFont = merLine_->font();
  merFont.setPixelSize(10);
  merLine_->setFont(merFont);
  QPushButton* clearConstellation =
      placeButton(panel, "Button1", "Clear Constellation", QRect(8, 364, 145, 17));
  QPushButton* clearBer = placeButton(panel, "Button2", "Clear BER", QRect(160, 363, 145, 17));
  outputLine_ = placeLabel(panel, "Label15", "Selected Output to draw Constellation:", 8, 388);
  outputLine_->setFixedWidth(305);
  connect(clearConstellation, &QPushButton::clicked, this, &TFormDp::clearConstellationClicked);
  connect(clearBer, &QPushButton::clicked, this, &TFormDp::clearBerClicked);
}

void TFormDp::buildChoiceGroups(QWidget* panel) {
  maskGroup_ = new QButtonGroup(this);
  placeRadioGroup(panel, "RadioGroup1", "  Constellation Mask  ", QRect(8, 316, 185, 41),
                  {"QPSK", "16QAM", "64QAM"}, 3, maskGroup_);
  measuredGroup_ = new QButtonGroup(this);
  placeRadioGroup(panel, "RadioGroup2", "  Measured Parameters ", QRect(8, 408, 305, 41),
                  {"TS + BER", "TS + TPS", "Constellation"}, 3, measuredGroup_);
  repetitionGroup_ = new QButtonGroup(this);
  placeRadioGroup(panel, "RadioGroup3", "  Repetition Time  ", QRect(600, 348, 185, 33),
                  {"1 sec", "3 sec"}, 2, repetitionGroup_);
  // The initial choices are 64QAM, TS + BER and 1 sec. They are set quietly and before the
  // idClicked connections below, so building the window emits no choice signals.
  setMaskChoice(2);
  setMeasuredChoice(0);
  setRepetitionChoice(0);
  connect(maskGroup_, &QButtonGroup::idClicked, this, &TFormDp::maskChosen);
  connect(measuredGroup_, &QButtonGroup::idClicked, this, &TFormDp::measuredParameterChosen);
  connect(repetitionGroup_, &QButtonGroup::idClicked, this, &TFormDp::repetitionChosen);
}

void TFormDp::buildMonitoringGroup(QWidget* panel) {
  auto* box = new QGroupBox("  Device Monitoring  ", panel);
  box->setObjectName("GroupBox1");
  box->setGeometry(600, 384, 185, 65);
  continuous_ = new QRadioButton("Repetition Time 1 sec", box);
  continuous_->setObjectName("RadioButton1");
  continuous_->setGeometry(8, 15, 170, 16);
  single_ = new QRadioButton("Single", box);
  single_->setObjectName("RadioButton2");
  single_->setGeometry(8, 34, 80, 16);
  monitoringGroup_ = new QButtonGroup(this);
  // Id 1 means continuous and id 0 means single; both the lambda below and setMonitoring rely on
  // this mapping.
  monitoringGroup_->addButton(continuous_, 1);
  monitoringGroup_->addButton(single_, 0);
  // Single is the starting mode, which matches read_ being enabled, since a new button is enabled.
  // After that, setMonitoring keeps the check and the Read button in step.
  single_->setChecked(true);
  read_ = placeButton(box, "Button5", "Read", QRect(96, 33, 50, 19));
  readIndicator_ = placeColourPanel(box, "Panel6", QRect(150, 38, 30, 10));
  setPanelColour(readIndicator_, kReadIdle);
  connect(monitoringGroup_, &QButtonGroup::idClicked, this,
          [this](int id) { Q_EMIT monitoringChosen(id == 1); });
  connect(read_, &QPushButton::clicked, this, &TFormDp::readClicked);
}

void TFormDp::buildBottomBar(QWidget* bar) {
  comment_ = placeLabel(bar, "Label1", "Comment:", 8, 6);
  comment_->setFixedWidth(560);
  QPushButton* close =
      placeButton(bar, "Button4", "Close Measuring Platform", QRect(600, 3, 185, 20));
  connect(close, &QPushButton::clicked, this, &TFormDp::closeRequested);
}

void TFormDp::setComment(const QString& text) {
  comment_->setText(text);
}

void TFormDp::setOutputLine(const QString& text) {
  outputLine_->setText(text);
}

void TFormDp::setModulationErrorLine(const QString& text) {
  merLine_->setText(text);
}

void TFormDp::setSampleLine(const QString& text) {
  sampleLine_->setText(text);
}

void TFormDp::setNamedText(const QString& name, const QString& text) {
  // findChild searches descendants at any depth, so names inside the analyzer and statistics
  // panels are reached too. A name that is unknown, or that belongs to a widget other than a
  // QLabel, is ignored.
  if (auto* label = findChild<QLabel*>(name)) label->setText(text);
}

void TFormDp::setSnrBar(int position) {
  // The bar's range is 0 ... 26, so a position outside it is pinned to the nearer end; 30 shows as
  // 26 and -4 as 0.
  statistics_->snrBar()->setValue(std::clamp(position, 0, 26));
}

void TFormDp::setLockPanel(const QString& caption, QColor colour) {
  statistics_->setLock(caption, colour);
}

void TFormDp::setLockCaption(const QString& caption) {
  // Only the caption changes; the panel keeps the colour it was last given.
  statistics_->lockPanel()->setText(caption);
}

void TFormDp::setLockColour(QColor colour) {
  setPanelColour(statistics_->lockPanel(), colour);
}

void TFormDp::showAnalyzer(bool analyzerShown) {
  viterbiChart_->setVisible(!analyzerShown);
  rsChart_->setVisible(!analyzerShown);
  analyzer_->setVisible(analyzerShown);
}

void TFormDp::setMonitoring(bool continuous) {
  // The change is made quietly, so a state pushed by the logic is not echoed back as
  // monitoringChosen.
  checkQuietly(monitoringGroup_, continuous ? 1 : 0);
  read_->setEnabled(!continuous);
}

void TFormDp::setContinuousCaption(const QString& text) {
  continuous_->setText(text);
}

void TFormDp::setReadIndicator(QColor colour) {
  setPanelColour(readIndicator_, colour);
}

void TFormDp::setMaskChoice(int index) {
  checkQuietly(maskGroup_, index);
}

void TFormDp::setMeasuredChoice(int index) {
  checkQuietly(measuredGroup_, index);
}

void TFormDp::setRepetitionChoice(int index) {
  checkQuietly(repetitionGroup_, index);
}

void TFormDp::closeEvent(QCloseEvent* event) {
  // The window has no way back but its own button; any other close acts like that button.
  event->ignore();
  // Ignoring the event keeps the window open; whatever handles closeRequested decides what happens
  // next.
  Q_EMIT closeRequested();
}

}  // namespace quadctl::measuring::ui
