/*
 * Carries the measuring window's events into the shared Controller and draws its results through
 * MeasuringView. The window writes measuringDemod and measuredParameter into the controller state,
 * and the read cycles use them to pick which demodulator's status reaches it and whether Read
 * captures a constellation. Only the BER statistics, the mask index and the repetition choice are
 * kept here. ShowStatus takes the MeasuringStatus that Controller::ShowMeasuringPart builds, and
 * ShowConstellationCapture takes a decoded capture.
 */
#include "link/measuring_control.h"

#include "measuring/modulation_error.h"
#include "protocol/messages.h"
#include "status/measuring_report.h"

namespace quadctl::link {

namespace {

constexpr int kDemodMin = 1;
constexpr int kDemodMax = 4;
constexpr int kMaskCount = 3;
// Indexed by the repetition radio item: 0 gives 1000 ms and 1 gives 3000 ms, the two intervals
// Timer3 accepts.
constexpr int kRepetitionIntervals[] = {1000, 3000};

// Accepts item positions 0..2 only, the three MeasuredParameter values.
bool IsMeasuredParameter(int index) {
  return index >= static_cast<int>(MeasuredParameter::TsBer) &&
         index <= static_cast<int>(MeasuredParameter::Constellation);
}

}  // namespace

// The statistics format their numbers with the regional decimal separator, passed as a
// one-character string.
MeasuringControl::MeasuringControl(Controller& controller, MeasuringView& view,
                                   const RegionalFormats& formats)
    : controller_(controller),
      view_(view),
      statistics_(std::string(1, formats.DecimalSeparator())) {
  statistics_.Reset();
}

void MeasuringControl::FormDp_Oncreate() {
  view_.DrawMask(DrawConstellationMask(mask_));
  view_.ShowBer(statistics_);
}

// Out-of-range demodulator numbers are ignored. Setting measuringDemod first makes the next
// decoded read send this demodulator's lines to the window.
void MeasuringControl::Open_Measuring_Platform(int demod) {
  if (demod < kDemodMin || demod > kDemodMax) return;
  view_.SetCaption(MeasuringCaption(demod));
  controller_.state().measuringDemod = demod;

  // Single reading in both windows, Timer3 stopped, the read button enabled.
  controller_.Single_Continous(false);
  // HandOverToDecoding skips panels in Programming Mode, so every panel is put back to Read Only
  // and all four are decoded while the window is open.
  for (int d = kDemodMin; d <= kDemodMax; ++d) controller_.Panel(d).programming_mode = false;
  view_.SetAllPanelsReadOnly();

  for (const quadctl::NamedText& line : BareAnalyzerLines()) {
    view_.SetNamedText(line.widget, line.text);
  }
  view_.SetLockPanel(IndicatorUpdate{kErasedCaption, kLockPanelErased, std::nullopt});

  // The window is placed and its statistics are blanked before it replaces the main window. The
  // mask is drawn last, on the shown canvas.
  view_.MoveToMainWindow(kMeasuringWindowHeight);
  Reset_BER_Statistics();
  ShowOutputChoice(demod);
  view_.ShowInsteadOfMainWindow();
  view_.DrawMask(DrawConstellationMask(mask_));
}

// The constellation is drawn from the unit's selected output, so opening the window moves the
// ASI output selector to this demodulator unless it is there already.
void MeasuringControl::ShowOutputChoice(int demod) {
  const ControllerState& state = controller_.state();
  if (IsZentapFamily(state.DeviceType)) {  // IP outputs, no selector
    view_.SetOutputLine(IpOutputLineText(demod));
  } else if (demod == state.SelectedOutput + 1) {
    view_.SetComment(SelectedOutputText(demod - 1));
    view_.SetOutputLine(AsiOutputLineText(state.SelectedOutput + 1));
  } else {
    view_.SetComment(kModifyOutputSelector);
    view_.SetOutputLine(UnknownOutputLineText());
    // Starts an Output cycle, which supersedes any cycle still pending. The ASI line is updated by
    // FinishSetOutput once the exchange completes.
    controller_.SetOutput(demod - 1);
  }
}

// Switching from Constellation back to TS BER means the window opens next time on the read command
// rather than a capture.
void MeasuringControl::Close_gomb() {
  controller_.Single_Continous(false);
  if (controller_.state().measuredParameter == MeasuredParameter::Constellation) {
    Measured_parameter_radiogroup(static_cast<int>(MeasuredParameter::TsBer));
  }
  view_.ReturnToMainWindow();
}

void MeasuringControl::Measured_parameter_radiogroup(int index) {
  if (!IsMeasuredParameter(index)) return;
  const auto parameter = static_cast<MeasuredParameter>(index);
  controller_.state().measuredParameter = parameter;
  view_.ShowMeasuredParameter(parameter);
  if (parameter == MeasuredParameter::Constellation) view_.SetComment(kConstellationHint);
}

void MeasuringControl::DpSingle_Continous(bool continuous) {
  controller_.Single_Continous(continuous);
}

// Any index other than 0 or 1 is ignored. SetRepetitionInterval restarts a running repetition with
// the new interval.
void MeasuringControl::RepetitionTime_1_3(int index) {
  if (index != 0 && index != 1) return;
  repetition_ = index;
  controller_.SetRepetitionInterval(kRepetitionIntervals[index]);
  view_.SetContinuousCaptions(ContinuousCaption(index));
}

// Lights only the measuring window's indicator; MeasureOnce then picks the capture or the read
// from measuredParameter.
void MeasuringControl::Read_gomb() {
  controller_.StartActivityIndicator(Indicators::Measuring);
  controller_.MeasureOnce();
}

void MeasuringControl::OnControllerTimer(TimerId id) {
  controller_.OnTimer(id);
}

void MeasuringControl::Clear_Constell_gomb() {
  view_.DrawMask(DrawConstellationMask(mask_));
  view_.SetModulationErrorLine("");
}

// Only mask indices 0..2 are accepted; the canvas is redrawn, which also removes plotted points.
void MeasuringControl::Constalap_valtozik(int maskIndex) {
  if (maskIndex < 0 || maskIndex >= kMaskCount) return;
  mask_ = maskIndex;
  view_.DrawMask(DrawConstellationMask(mask_));
}

void MeasuringControl::Clear_BER_gomb() {
  Reset_BER_Statistics();
}

void MeasuringControl::Add_BER_Sample(double v, std::uint32_t c) {
  statistics_.AddSample(v, c);
  view_.ShowBer(statistics_);
}

void MeasuringControl::Reset_BER_Statistics() {
  statistics_.Reset();
  view_.ShowBer(statistics_);
}

// Only the parts the status carries are applied, so a report without an S/N bar or BER sample
// leaves those widgets as they were.
void MeasuringControl::ShowStatus(const MeasuringStatus& status) {
  for (const NamedText& line : status.lines) view_.SetNamedText(line.widget, line.text);
  if (status.lengthIndicatorTag) view_.SetLengthIndicatorTag(*status.lengthIndicatorTag);
  if (status.snBarPosition) view_.SetSnBar(*status.snBarPosition);
  if (status.berSample) {
    // The count travels as a signed 32-bit number; the unit's count is unsigned.
    Add_BER_Sample(status.berSample->viterbi,
                   static_cast<std::uint32_t>(status.berSample->rsErrors));
  }
  const IndicatorUpdate& lock = status.lockPanel;
  // The lock panel changes only when at least one of caption, colour or tag is set; an empty
  // update leaves it untouched.
  if (lock.caption || lock.colour || lock.tag) view_.SetLockPanel(lock);
  if (status.comment) view_.SetComment(*status.comment);
}

// An empty capture plots nothing, but the modulation-error line is still rewritten for the current
// mask.
void MeasuringControl::ShowCapture(std::size_t /*capturedBytes*/,
                                   const ConstellationCapture& decoded) {
  std::vector<CanvasLine> lines;
  lines.reserve(decoded.samples.size());
  for (const ConstellationSample& s : decoded.samples) {
    lines.push_back(PlotConstellationPoint(s.x, s.y));
  }
  if (!lines.empty()) view_.PlotSamples(lines);
  const ModulationError error =
      MeasureModulationError(decoded.samples, static_cast<ConstellationMask>(mask_));
  view_.SetModulationErrorLine(ModulationErrorText(error));
}

// The busy state is cleared only after the points and error line are drawn.
void MeasuringControl::ShowConstellationCapture(std::size_t capturedBytes,
                                                const ConstellationCapture& decoded) {
  ShowCapture(capturedBytes, decoded);
  view_.SetBusy(false);
}

}  // namespace quadctl::link
