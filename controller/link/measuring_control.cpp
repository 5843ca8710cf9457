#include "link/measuring_control.h"

#include "measuring/modulation_error.h"
#include "protocol/messages.h"
#include "status/measuring_report.h"

namespace quadctl::link {

namespace {

constexpr int kDemodMin = 1;
constexpr int kDemodMax = 4;
constexpr int kMaskCount = 3;
constexpr int kRepetitionIntervals[] = {1000, 3000};

bool IsMeasuredParameter(int index) {
  return index >= static_cast<int>(MeasuredParameter::TsBer) &&
         index <= static_cast<int>(MeasuredParameter::Constellation);
}

}  // namespace

MeasuringControl::MeasuringControl(Controller& controller, MeasuringView& view,
                                   const RegionalFormats& formats)
    : controller_(controller),
      view_(view),
      statistics_(std::string(1, formats.DecimalSeparator())) {
  statistics_.Reset();
}

void MeasuringControl::FormDp_Oncreate() {
  view_.drawMask(DrawConstellationMask(mask_));
  view_.showBer(statistics_);
}

void MeasuringControl::Open_Measuring_Platform(int demod) {
  if (demod < kDemodMin || demod > kDemodMax) return;
  view_.setCaption(MeasuringCaption(demod));
  controller_.state().measuringDemod = demod;

  // Single reading in both windows, Timer3 stopped, the read button enabled.
  controller_.Single_Continous(false);
  for (int d = kDemodMin; d <= kDemodMax; ++d) controller_.panel(d).programming_mode = false;
  view_.setAllPanelsReadOnly();

  for (const quadctl::NamedText& line : BareAnalyzerLines()) {
    view_.setNamedText(line.widget, line.text);
  }
  view_.setLockPanel(IndicatorUpdate{kErasedCaption, kLockPanelErased, std::nullopt});

  view_.moveToMainWindow(kMeasuringWindowHeight);
  Reset_BER_Statistics();
  ShowOutputChoice(demod);
  view_.showInsteadOfMainWindow();
  view_.drawMask(DrawConstellationMask(mask_));
}

// The constellation is drawn from the unit's selected output, so opening the window moves the
// ASI output selector to this demodulator unless it is there already.
void MeasuringControl::ShowOutputChoice(int demod) {
  const ControllerState& state = controller_.state();
  if (IsZentapFamily(state.DeviceType)) {  // IP outputs, no selector
    view_.setOutputLine(IpOutputLineText(demod));
  } else if (demod == state.SelectedOutput + 1) {
    view_.setComment(SelectedOutputText(demod - 1));
    view_.setOutputLine(AsiOutputLineText(state.SelectedOutput + 1));
  } else {
    view_.setComment(kModifyOutputSelector);
    view_.setOutputLine(UnknownOutputLineText());
    controller_.SetOutput(demod - 1);
  }
}

void MeasuringControl::Close_gomb() {
  controller_.Single_Continous(false);
  if (controller_.state().measuredParameter == MeasuredParameter::Constellation) {
    Measured_parameter_radiogroup(static_cast<int>(MeasuredParameter::TsBer));
  }
  view_.returnToMainWindow();
}

void MeasuringControl::Measured_parameter_radiogroup(int index) {
  if (!IsMeasuredParameter(index)) return;
  const auto parameter = static_cast<MeasuredParameter>(index);
  controller_.state().measuredParameter = parameter;
  view_.showMeasuredParameter(parameter);
  if (parameter == MeasuredParameter::Constellation) view_.setComment(kConstellationHint);
}

void MeasuringControl::DpSingle_Continous(bool continuous) {
  controller_.Single_Continous(continuous);
}

void MeasuringControl::RepetitionTime_1_3(int index) {
  if (index != 0 && index != 1) return;
  repetition_ = index;
  controller_.SetRepetitionInterval(kRepetitionIntervals[index]);
  view_.setContinuousCaptions(ContinuousCaption(index));
}

void MeasuringControl::Read_gomb() {
  controller_.StartActivityIndicator(Indicators::Measuring);
  controller_.MeasureOnce();
}

void MeasuringControl::OnControllerTimer(TimerId id) {
  controller_.onTimer(id);
}

void MeasuringControl::Clear_Constell_gomb() {
  view_.drawMask(DrawConstellationMask(mask_));
  view_.setModulationErrorLine("");
}

void MeasuringControl::Constalap_valtozik(int maskIndex) {
  if (maskIndex < 0 || maskIndex >= kMaskCount) return;
  mask_ = maskIndex;
  view_.drawMask(DrawConstellationMask(mask_));
}

void MeasuringControl::Clear_BER_gomb() {
  Reset_BER_Statistics();
}

void MeasuringControl::Add_BER_Sample(double v, std::uint32_t c) {
  statistics_.AddSample(v, c);
  view_.showBer(statistics_);
}

void MeasuringControl::Reset_BER_Statistics() {
  statistics_.Reset();
  view_.showBer(statistics_);
}

void MeasuringControl::ShowStatus(const MeasuringStatus& status) {
  for (const NamedText& line : status.lines) view_.setNamedText(line.widget, line.text);
  if (status.lengthIndicatorTag) view_.setLengthIndicatorTag(*status.lengthIndicatorTag);
  if (status.snBarPosition) view_.setSnBar(*status.snBarPosition);
  if (status.berSample) {
    // The count travels as a signed 32-bit number; the unit's count is unsigned.
    Add_BER_Sample(status.berSample->viterbi,
                   static_cast<std::uint32_t>(status.berSample->rsErrors));
  }
  const IndicatorUpdate& lock = status.lockPanel;
  if (lock.caption || lock.colour || lock.tag) view_.setLockPanel(lock);
  if (status.comment) view_.setComment(*status.comment);
}

void MeasuringControl::ShowCapture(std::size_t /*capturedBytes*/,
                                   const ConstellationCapture& decoded) {
  std::vector<CanvasLine> lines;
  lines.reserve(decoded.samples.size());
  for (const ConstellationSample& s : decoded.samples) {
    lines.push_back(PlotConstellationPoint(s.x, s.y));
  }
  if (!lines.empty()) view_.plotSamples(lines);
  const ModulationError error =
      MeasureModulationError(decoded.samples, static_cast<ConstellationMask>(mask_));
  view_.setModulationErrorLine(ModulationErrorText(error));
}

void MeasuringControl::showConstellationCapture(std::size_t capturedBytes,
                                                const ConstellationCapture& decoded) {
  ShowCapture(capturedBytes, decoded);
  view_.setBusy(false);
}

}  // namespace quadctl::link
