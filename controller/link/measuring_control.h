// The measuring platform window's behaviour over the controller core: opening and closing, the
// choices of its radio groups, one measurement, the BER statistics and the constellation plot.
// Plain C++; the window shows what it is told through MeasuringView.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/regional_formats.h"
#include "link/controller.h"
#include "link/status_texts.h"
#include "link/view.h"
#include "measuring/ber_statistics.h"
#include "measuring/constellation_capture.h"
#include "measuring/constellation_mask.h"

namespace quadctl::link {

inline constexpr int kMeasuringWindowHeight = 516;
inline constexpr Rgb kLockPanelErased = Rgb::FromHex(0xE0E0D0);

// What the window logic changes on the screen.
class MeasuringView {
 public:
  virtual ~MeasuringView() = default;

  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetReadIndicator(Rgb colour) = 0;  // Panel6
  // Repetition on selects RadioButton1 and disables the Read button; off selects "Single".
  virtual void SetMonitoring(bool repetitionOn) = 0;
  virtual void SetComment(const std::string& text) = 0;     // Label1
  virtual void SetOutputLine(const std::string& text) = 0;  // Label15
  // The capture's MER and EVM under the canvas (MerLabel); empty clears it.
  virtual void SetModulationErrorLine(const std::string& text) = 0;
  // A line by component name: the analyzer lines, Label26 beside the S/N bar.
  virtual void SetNamedText(const std::string& widget, const std::string& text) = 0;
  virtual void SetLengthIndicatorTag(int tag) = 0;               // Label2's numeric tag
  virtual void SetSnBar(int position) = 0;                       // ProgressBar2
  virtual void SetLockPanel(const IndicatorUpdate& update) = 0;  // Panel7
  // Charts, statistics lines and sample line as the statistics model holds them.
  virtual void ShowBer(const BerStatistics& statistics) = 0;
  // Repaints the canvas: every point plotted before is gone.
  virtual void DrawMask(const MaskDrawing& drawing) = 0;
  // Paints sample dots onto the canvas, over what it shows.
  virtual void PlotSamples(const std::vector<CanvasLine>& lines) = 0;
  // The "Measured Parameters" choice and the panels it shows (analyzer only for "TS + TPS").
  virtual void ShowMeasuredParameter(MeasuredParameter parameter) = 0;
  // Caption of the continuous button in both windows (RadioButton1 and the main window's).
  virtual void SetContinuousCaptions(const std::string& text) = 0;
  // The busy cursor while a capture runs.
  virtual void SetBusy(bool busy) = 0;

  // ---- the two windows ---------------------------------------------------------------------
  // Down all four panels' "Read Only" buttons in the main window.
  virtual void SetAllPanelsReadOnly() = 0;
  // Moves this window to the main window's top-left corner with the given height.
  virtual void MoveToMainWindow(int height) = 0;
  // Shows this window and hides the main window.
  virtual void ShowInsteadOfMainWindow() = 0;
  // Moves the main window to this window's top-left corner, shows it and hides this window.
  virtual void ReturnToMainWindow() = 0;
};

// The controller feeds this directly (Controller::setMeasuringFeed) with what its cycles show in
// the measuring window.
class MeasuringControl final : public MeasuringFeed {
 public:
  MeasuringControl(Controller& controller, MeasuringView& view, const RegionalFormats& formats);

  MeasuringControl(const MeasuringControl&) = delete;
  MeasuringControl& operator=(const MeasuringControl&) = delete;

  // Window creation: the current mask drawn, the statistics at their reset state.
  void FormDp_Oncreate();
  // The main window's "Measuring Platform" buttons and menu items, for demodulator 1 ... 4.
  void Open_Measuring_Platform(int demod);
  void Close_gomb();
  void Measured_parameter_radiogroup(int index);
  // RadioButton1 (true) or RadioButton2 "Single" (false) chosen.
  void DpSingle_Continous(bool continuous);
  void RepetitionTime_1_3(int index);
  void Read_gomb();
  // The controller's timer ticks, which the shell delivers through here.
  void OnControllerTimer(TimerId id);
  void Clear_Constell_gomb();
  void Constalap_valtozik(int maskIndex);
  void Clear_BER_gomb();

  // One status sample of the shown demodulator: v the Viterbi BER, c the Reed-Solomon count.
  void Add_BER_Sample(double v, std::uint32_t c);
  void Reset_BER_Statistics();

  // The cycles' results for this window.
  void ShowStatus(const MeasuringStatus& status);
  void ShowCapture(std::size_t capturedBytes, const ConstellationCapture& decoded);

  // ---- MeasuringFeed: the busy cursor is up from a capture's start to its end -----------------
  void SetMeasuringActivity(Rgb colour) override { view_.SetReadIndicator(colour); }
  void SetMeasuringMonitoring(bool repetitionOn) override { view_.SetMonitoring(repetitionOn); }
  void SetMeasuringComment(const std::string& text) override { view_.SetComment(text); }
  void SetMeasuringOutputLabel(const std::string& text) override { view_.SetOutputLine(text); }
  void ShowMeasuringStatus(const MeasuringStatus& status) override { ShowStatus(status); }
  void CaptureStarted() override { view_.SetBusy(true); }
  void ShowConstellationCapture(std::size_t capturedBytes,
                                const ConstellationCapture& decoded) override;

  int maskIndex() const { return mask_; }
  int repetitionIndex() const { return repetition_; }
  const BerStatistics& statistics() const { return statistics_; }

 private:
  void ShowOutputChoice(int demod);

  Controller& controller_;
  MeasuringView& view_;
  BerStatistics statistics_;
  int mask_ = static_cast<int>(ConstellationMask::k64Qam);
  int repetition_ = 0;
};

}  // namespace quadctl::link
