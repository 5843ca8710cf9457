// The View of quadctl-cli: prints what the window would show, as it happens, and keeps the
// panels' state for the report printed after a read.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/view.h"

namespace quadctl::link {

// What demodulator panel d shows after the updates applied so far.
struct CliPanel {
  std::vector<std::string> memo;
  std::string lockCaption;
  std::optional<Rgb> lockColour;
  std::string powerCaption;
  int powerTag = 0;
  std::array<std::string, kPanelBoxCount> boxTexts{};
  std::array<int, kPanelBoxCount> boxIndex{};
  bool useTps = false;
  bool pulseKiller = false;
  std::string identifier;
};

class CliView final : public MainView, public MeasuringFeed {
 public:
  explicit CliView(std::ostream& out) : out_(out) {}

  // Starts a command: clears the failure mark.
  void BeginCommand() {
    failed_ = false;
    programmed_ = false;
    statusLines_.clear();
  }
  // Status-line texts since BeginCommand.
  const std::vector<std::string>& StatusLines() const { return statusLines_; }
  // True when the command showed a failure text (no answer, communication error, unknown
  // message, aborted store, capture communication error).
  bool Failed() const { return failed_; }
  // Whether any panel took the success colour since BeginCommand.
  bool Programmed() const { return programmed_; }
  const CliPanel& Panel(int demod) const { return panels_[static_cast<std::size_t>(demod - 1)]; }
  // Prints panel d's memo lines, indicators, box texts and identifier.
  void PrintPanel(int demod) const;
  std::size_t lastCaptureBytes() const { return captureBytes_; }
  const quadctl::ConstellationCapture& lastCapture() const { return capture_; }
  const std::string& lastMeasuringComment() const { return comment_; }

  void applyFirstLayout() override {}
  void setStatusLine(const std::string& text) override;
  void setConnectionLabels(const ConnectionLabels& labels) override;
  void setActivityIndicator(Rgb) override {}
  void setResetIndicator(Rgb colour, bool resetButtonEnabled) override;
  void setMainWindowEnabled(bool) override {}
  void setOutputSelector(const OutputSelectorView& selector) override;
  void showMonitoringMode(bool) override {}
  void setMeasuringActivity(Rgb) override {}
  void setMeasuringMonitoring(bool) override {}
  void captureStarted() override {}
  void showPanelReport(int demod, const PanelReport& report) override;
  void setMeasuringComment(const std::string& text) override;
  void setMeasuringOutputLabel(const std::string& text) override;
  void showMeasuringStatus(const MeasuringStatus&) override {}
  void showConstellationCapture(std::size_t capturedBytes,
                                const quadctl::ConstellationCapture& decoded) override;

 private:
  std::ostream& out_;
  bool failed_ = false;
  std::vector<std::string> statusLines_;
  bool programmed_ = false;
  std::array<CliPanel, 4> panels_{};
  std::size_t captureBytes_ = 0;
  quadctl::ConstellationCapture capture_;
  std::string comment_;
};

// Whether a status line or label text reports a failed exchange.
bool IsFailureText(const std::string& text);

}  // namespace quadctl::link
