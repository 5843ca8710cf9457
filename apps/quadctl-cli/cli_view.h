// The main-window view of quadctl-cli: keeps what the window would show, so the printing that
// follows a command's outcome can give each label once, with its final value.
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

// The last value each label took since the command began; empty: the command left it alone.
struct CliLabels {
  std::optional<std::string> type;
  std::optional<std::string> name;
  std::optional<std::string> controller;
  std::optional<bool> asiVisible;
  std::optional<int> pressedOutput;  // 0..3
};

class CliView final : public MainView {
 public:
  // `events` receives what happens while a cycle runs (programmed panels, the reset indicator).
  explicit CliView(std::ostream& events) : out_(events) {}

  // Whether the events are printed (a scan, which programs every few seconds, prints its own).
  void setEventsShown(bool shown) { eventsShown_ = shown; }

  // Starts a command: forgets the labels of the one before.
  void BeginCommand() { labels_ = {}; }
  const CliLabels& Labels() const { return labels_; }
  const CliPanel& Panel(int demod) const { return panels_[static_cast<std::size_t>(demod - 1)]; }
  // Prints panel d's memo lines, indicators, box texts and identifier.
  void PrintPanel(std::ostream& out, int demod) const;

  void ApplyFirstLayout() override {}
  void SetStatusLine(const std::string&) override {}
  void SetConnectionLabels(const ConnectionLabels& labels) override;
  void SetActivityIndicator(Rgb) override {}
  void SetResetIndicator(Rgb colour, bool resetButtonEnabled) override;
  void SetMainWindowEnabled(bool) override {}
  void SetOutputSelector(const OutputSelectorView& selector) override;
  void ShowMonitoringMode(bool) override {}
  void ShowPanelReport(int demod, const PanelReport& report) override;

 private:
  std::ostream& out_;
  bool eventsShown_ = true;
  CliLabels labels_;
  std::array<CliPanel, 4> panels_{};
};

}  // namespace quadctl::link
