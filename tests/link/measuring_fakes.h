// A measuring window that records what its logic shows, in call order.
#pragma once

#include <string>
#include <vector>

#include "link/measuring_control.h"
#include "link_fakes.h"

namespace quadctl::link::testing {

// Each override that logs appends its method name to `calls` and keeps its argument in the
// matching vector, so a test can check both what was shown and in what order. SetReadIndicator and
// SetMonitoring only fill their vectors and never reach `calls`, so IndexOf cannot find them.
class RecordingMeasuringView : public MeasuringView {
 public:
  std::vector<std::string> calls;  // method names in order
  // Unlike the vectors, this keeps only the text from the most recent SetCaption call.
  std::string caption;
  std::vector<std::string> comments;
  std::vector<std::string> outputLines;
  std::vector<std::string> merLines;
  std::vector<std::pair<std::string, std::string>> namedTexts;
  std::vector<int> lengthTags;
  std::vector<int> snBars;
  std::vector<IndicatorUpdate> lockPanels;
  std::vector<int> berSampleCounts;  // sample counter at each ShowBer
  std::vector<MaskDrawing> masks;
  std::vector<std::vector<CanvasLine>> plots;
  std::vector<MeasuredParameter> measured;
  std::vector<std::string> continuousCaptions;
  std::vector<bool> busy;
  std::vector<Rgb> readIndicator;
  std::vector<bool> monitoring;

  void SetCaption(const std::string& text) override {
    Log("caption");
    caption = text;
  }
  void SetComment(const std::string& text) override {
    Log("comment");
    comments.push_back(text);
  }
  void SetOutputLine(const std::string& text) override {
    Log("output");
    outputLines.push_back(text);
  }
  void SetModulationErrorLine(const std::string& text) override {
    Log("mer");
    merLines.push_back(text);
  }
  void SetNamedText(const std::string& widget, const std::string& text) override {
    Log("line");
    namedTexts.emplace_back(widget, text);
  }
  void SetLengthIndicatorTag(int tag) override {
    Log("tag");
    lengthTags.push_back(tag);
  }
  void SetSnBar(int position) override {
    Log("snbar");
    snBars.push_back(position);
  }
  void SetLockPanel(const IndicatorUpdate& update) override {
    Log("lock");
    lockPanels.push_back(update);
  }
  void ShowBer(const BerStatistics& statistics) override {
    Log("ber");
    berSampleCounts.push_back(statistics.sample_counter());
  }
  void DrawMask(const MaskDrawing& drawing) override {
    Log("mask");
    masks.push_back(drawing);
  }
  void PlotSamples(const std::vector<CanvasLine>& lines) override {
    Log("plot");
    plots.push_back(lines);
  }
  void ShowMeasuredParameter(MeasuredParameter parameter) override {
    Log("measured");
    measured.push_back(parameter);
  }
  // These two skip Log, so their calls leave no trace in `calls` and cannot be ordered against the
  // others.
  void SetReadIndicator(Rgb colour) override { readIndicator.push_back(colour); }
  void SetMonitoring(bool on) override { monitoring.push_back(on); }
  void SetContinuousCaptions(const std::string& text) override {
    Log("continuous");
    continuousCaptions.push_back(text);
  }
  void SetBusy(bool on) override {
    // Logs one of two names rather than a single one, so a test asks IndexOf("busy") or
    // IndexOf("idle") depending on the direction it expects.
    Log(on ? "busy" : "idle");
    busy.push_back(on);
  }
  void SetAllPanelsReadOnly() override { Log("readonly"); }
  // The height is folded into the logged name, so IndexOf must be given the whole string, for
  // example "move 240".
  void MoveToMainWindow(int height) override { Log("move " + std::to_string(height)); }
  void ShowInsteadOfMainWindow() override { Log("show"); }
  void ReturnToMainWindow() override { Log("return"); }

  // The position of the first call named `name`, or -1.
  int IndexOf(const std::string& name) const {
    // Scans from the front, so for a name logged several times the earliest position wins.
    // Comparing two results orders only the first occurrences of each name.
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  // Private so that only the overrides append. Each logging override calls it before storing its
  // argument.
  void Log(const std::string& name) { calls.push_back(name); }
};

// The controller bench with the measuring window's logic on top.
struct MeasuringBench : Bench {
  // Declared before `control`, so it is constructed before `control` binds to it. `controller` and
  // `formats` come from the Bench base, which is built before any member.
  RecordingMeasuringView window;
  MeasuringControl control{controller, window, formats};

  // Runs after the member initialisers, so `control` is fully constructed when the bench's view is
  // pointed at it through `next`.
  MeasuringBench() { view.next = &control; }

  // Counts every sent message whose Code pair equals (first, second), each repeat separately. For
  // example, two reads with code {0x09, 0x07} give SentWithCode(0x09, 0x07) == 2.
  int SentWithCode(int first, int second) const {
    int n = 0;
    for (const auto& s : link.sent) n += Code(s.bytes) == std::pair{first, second} ? 1 : 0;
    return n;
  }
};

}  // namespace quadctl::link::testing
