// Everything the operator sees that the exchange cycles change, in the main window (MainView) and
// the measuring window (MeasuringFeed). All texts are UTF-8 and exact: leading and trailing blanks
// and TAB characters belong to them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/rgb.h"
#include "measuring/constellation_capture.h"
#include "status/measuring_report.h"
#include "status/status_report.h"

namespace quadctl::link {

using quadctl::Rgb;

// Colours the cycles put on indicators.
inline constexpr Rgb kActivityActive = Rgb::FromHex(0x40D040);
inline constexpr Rgb kActivityIdle = Rgb::FromHex(0xD0D0D0);
inline constexpr Rgb kResetBusy = Rgb::FromHex(0xFF0000);
inline constexpr Rgb kResetIdle = Rgb::FromHex(0xF0F0EA);
inline constexpr Rgb kProgrammedColour = Rgb::FromHex(0x80F040);

// Which activity indicator(s): Panel9 of the main window, Panel6 of the measuring window.
enum class Indicators { Main, Measuring, Both };

// Labels of the "NQ-Net Connection" group; an empty optional leaves the label as it is.
struct ConnectionLabels {
  std::optional<std::string> type;        // Label9
  std::optional<std::string> name;        // Label10
  std::optional<std::string> controller;  // Label48
};

// The ASI output selector group. `asiVisible` shows Out 1..4, Store and Label50 and hides
// Label51 (true), or the reverse (false). `pressedOutput` (0..3) puts that Out button down.
struct OutputSelectorView {
  std::optional<bool> asiVisible;
  std::optional<int> pressedOutput;
};

// The panel and measuring-window report types are the status core's own, so a report reaches
// the window exactly as it was built.
using quadctl::BoxUpdate;
using quadctl::IndicatorUpdate;
using quadctl::kPanelBoxCount;
using quadctl::NamedText;
using quadctl::PanelBox;
using quadctl::PanelReport;

// The measuring window's part of one decoded status of the demodulator it shows, applied in this
// order: analyzer lines, the S/N bar, `berSample` through Add_BER_Sample, the lock panel
// (`Panel7`), the comment line (`Label1`).
struct MeasuringStatus {
  std::vector<NamedText> lines;
  std::optional<int> lengthIndicatorTag;  // numeric tag of Label2
  std::optional<int> snBarPosition;       // ProgressBar2
  struct BerSample {
    double viterbi = 0;         // v
    std::int32_t rsErrors = 0;  // c
  };
  std::optional<BerSample> berSample;
  IndicatorUpdate lockPanel;
  std::optional<std::string> comment;
};

// The main window: what the exchange cycles change there. The Qt main window implements it,
// quadctl-cli prints it, tests record it.
class MainView {
 public:
  virtual ~MainView() = default;

  // Timer5's tick: ApplyPanelLayout for panels 1, 2, 3, 4 in the mode each is in.
  virtual void ApplyFirstLayout() = 0;
  // Status line Label49.
  virtual void SetStatusLine(const std::string& text) = 0;
  virtual void SetConnectionLabels(const ConnectionLabels& labels) = 0;
  // Activity indicator Panel9.
  virtual void SetActivityIndicator(Rgb colour) = 0;
  // Reset indicator Panel16 and whether the Reset button (Button4) is enabled.
  virtual void SetResetIndicator(Rgb colour, bool resetButtonEnabled) = 0;
  // The whole main window enabled or disabled (during the first second of a reset).
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  virtual void SetOutputSelector(const OutputSelectorView& selector) = 0;
  // Monitoring mode: repetition on selects RadioButton3 and disables Button11; off selects
  // "Single" (RadioButton4) and enables it.
  virtual void ShowMonitoringMode(bool repetitionOn) = 0;
  // Demodulator panel d (1..4).
  virtual void ShowPanelReport(int demod, const PanelReport& report) = 0;
};

// What the cycles hand to the measuring window's logic (MeasuringControl), which the controller
// feeds directly.
class MeasuringFeed {
 public:
  virtual ~MeasuringFeed() = default;

  // Activity indicator Panel6.
  virtual void SetMeasuringActivity(Rgb colour) = 0;
  // Monitoring mode: repetition on selects RadioButton1 and disables the Read button; off selects
  // "Single" (RadioButton2) and enables it.
  virtual void SetMeasuringMonitoring(bool repetitionOn) = 0;
  virtual void SetMeasuringComment(const std::string& text) = 0;      // Label1
  virtual void SetMeasuringOutputLabel(const std::string& text) = 0;  // Label15
  virtual void ShowMeasuringStatus(const MeasuringStatus& status) = 0;
  // A constellation capture has begun (its end is ShowConstellationCapture).
  virtual void CaptureStarted() = 0;
  // The end of a constellation capture: the bytes gathered (CaptureLength) and what
  // Decode_Constellation_Capture found; the samples are plotted without clearing the canvas.
  virtual void ShowConstellationCapture(std::size_t capturedBytes,
                                        const quadctl::ConstellationCapture& decoded) = 0;
};

}  // namespace quadctl::link
