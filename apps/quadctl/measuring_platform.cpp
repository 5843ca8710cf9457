/*
 * Adapts the measuring window TFormDp to the core's link::MeasuringView. The constructor builds
 * the window, then a MeasuringControl that uses this object as its view, connects each window
 * signal to a control handler and runs the control's creation step. After that, control calls
 * arrive as the view methods below. They convert std::string texts and Rgb colours to Qt types and
 * pass them to the form, or reach the main window through hooks_. The main window and this window
 * swap visibility and position. busy_ pairs the wait cursor's set and restore, and shownResets_
 * spots a BER restart.
 */
#include "apps/quadctl/measuring_platform.h"

#include <QApplication>
#include <QCursor>

#include "measuring/ui/constellation_painter.h"

namespace quadctl::measuring::ui {

namespace {

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

QColor ToQColor(Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

MeasuringPlatform::MeasuringPlatform(link::Controller& controller, const RegionalFormats& formats,
                                     MainWindowHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), form_(std::make_unique<TFormDp>()) {
  // form_ is built in the initializer list before control_ exists, so any view call the control
  // makes already reaches a constructed window.
  control_ = std::make_unique<link::MeasuringControl>(controller, *this, formats);
  connectActions();
  control_->FormDp_Oncreate();
}

MeasuringPlatform::~MeasuringPlatform() {
  // If the object ends while busy, the wait cursor pushed by SetBusy(true) is popped, so the
  // application cursor is not left as a wait cursor.
  if (busy_) QApplication::restoreOverrideCursor();
}

void MeasuringPlatform::connectActions() {
  TFormDp* f = form_.get();
  link::MeasuringControl* c = control_.get();
  // The connections use this object as their context, so Qt drops them when it is destroyed. The
  // raw pointer c refers to control_, which this object owns.
  connect(f, &TFormDp::closeRequested, this, [c] { c->Close_gomb(); });
  connect(f, &TFormDp::readClicked, this, [c] { c->Read_gomb(); });
  connect(f, &TFormDp::clearConstellationClicked, this, [c] { c->Clear_Constell_gomb(); });
  connect(f, &TFormDp::clearBerClicked, this, [c] { c->Clear_BER_gomb(); });
  connect(f, &TFormDp::maskChosen, this, [c](int i) { c->Constalap_valtozik(i); });
  connect(f, &TFormDp::measuredParameterChosen, this,
          [c](int i) { c->Measured_parameter_radiogroup(i); });
  connect(f, &TFormDp::monitoringChosen, this, [c](bool on) { c->DpSingle_Continous(on); });
  connect(f, &TFormDp::repetitionChosen, this, [c](int i) { c->RepetitionTime_1_3(i); });
}

void MeasuringPlatform::SetReadIndicator(link::Rgb colour) {
  form_->setReadIndicator(ToQColor(colour));
}

void MeasuringPlatform::SetMonitoring(bool repetitionOn) {
  form_->setMonitoring(repetitionOn);
}

void MeasuringPlatform::SetCaption(const std::string& text) {
  form_->setWindowTitle(Text(text));
}

void MeasuringPlatform::SetComment(const std::string& text) {
  form_->setComment(Text(text));
}

void MeasuringPlatform::SetOutputLine(const std::string& text) {
  form_->setOutputLine(Text(text));
}

void MeasuringPlatform::SetModulationErrorLine(const std::string& text) {
  form_->setModulationErrorLine(Text(text));
}

void MeasuringPlatform::SetNamedText(const std::string& widget, const std::string& text) {
  form_->setNamedText(Text(widget), Text(text));
}

void MeasuringPlatform::SetLengthIndicatorTag(int tag) {
  // Only the analyzer's first line carries the tag; if that line is null, nothing happens.
  if (QLabel* label = form_->analyzer()->line(0)) label->setProperty("tag", tag);
}

void MeasuringPlatform::SetSnBar(int position) {
  form_->setSnrBar(position);
}

void MeasuringPlatform::SetLockPanel(const link::IndicatorUpdate& update) {
  // Both parts of the update are optional and each is applied only when set, so a caption-only
  // update keeps the current colour.
  if (update.caption) form_->setLockCaption(Text(*update.caption));
  if (update.colour) form_->setLockColour(ToQColor(*update.colour));
}

void MeasuringPlatform::ShowBer(const BerStatistics& statistics) {
  // A change in the reset count marks a restart. For example, if 3 was shown and the statistics
  // now report 4, both charts reset their axes and sync with restarted true. Otherwise they sync
  // with restarted false.
  const bool restarted = statistics.reset_count() != shownResets_;
  shownResets_ = statistics.reset_count();
  BerChart* viterbi = form_->viterbiChart();
  BerChart* rs = form_->reedSolomonChart();
  if (restarted) {
    viterbi->resetAxes();
    rs->resetAxes();
  }
  viterbi->syncPoints(statistics.series2(), restarted);
  rs->syncPoints(statistics.series1(), restarted);
  rs->syncLine(statistics.series3(), restarted);
  const BerLabels& labels = statistics.labels();
  viterbi->setBerText(Text(labels.label18));
  rs->setBerText(Text(labels.label19));
  StatisticsPanel* panel = form_->statistics();
  const std::string* lines[] = {&labels.label20, &labels.label21, &labels.label22, &labels.label23,
                                &labels.label24};
  for (int i = 0; i < 5; ++i) panel->setStatisticsLine(i, Text(*lines[i]));
  form_->setSampleLine(Text(labels.label25));
}

void MeasuringPlatform::DrawMask(const MaskDrawing& drawing) {
  paintMask(*form_->canvas(), drawing);
}

void MeasuringPlatform::PlotSamples(const std::vector<CanvasLine>& lines) {
  plotLines(*form_->canvas(), lines, kPointPenWidth, kPointColour);
}

void MeasuringPlatform::ShowMeasuredParameter(link::MeasuredParameter parameter) {
  // The radio choice is the enum's integer value. The analyzer is shown only for TsTps and hidden
  // for every other parameter.
  form_->setMeasuredChoice(static_cast<int>(parameter));
  form_->showAnalyzer(parameter == link::MeasuredParameter::TsTps);
}

void MeasuringPlatform::SetContinuousCaptions(const std::string& text) {
  form_->setContinuousCaption(Text(text));
  // The caption is set both here and, when the hook is provided, on the main window's repetition
  // button.
  if (hooks_.setContinuousCaption) hooks_.setContinuousCaption(Text(text));
}

void MeasuringPlatform::SetBusy(bool busy) {
  // Repeated calls with the same state return early. Qt stacks override cursors, so this keeps
  // each setOverrideCursor matched by exactly one restore.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MeasuringPlatform::SetAllPanelsReadOnly() {
  if (hooks_.setAllPanelsReadOnly) hooks_.setAllPanelsReadOnly();
}

void MeasuringPlatform::MoveToMainWindow(int /*height*/) {
  // The height is the window's outer height; the client area keeps its fixed size, and the
  // window system adds the frame.
  if (hooks_.window != nullptr) form_->move(hooks_.window->pos());
}

void MeasuringPlatform::ShowInsteadOfMainWindow() {
  // The form is shown, raised and activated before the main window hides.
  form_->show();
  form_->raise();
  form_->activateWindow();
  if (hooks_.window != nullptr) hooks_.window->hide();
}

void MeasuringPlatform::ReturnToMainWindow() {
  if (hooks_.window != nullptr) {
    // The main window takes the form's current position, so it reappears where the measuring
    // window was.
    hooks_.window->move(form_->pos());
    hooks_.window->show();
  }
  form_->hide();
}

}  // namespace quadctl::measuring::ui
