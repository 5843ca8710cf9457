// The controller core's View over the Qt windows: the main window's part is applied here, the
// measuring window's part is handed to the measuring window's own view.
#pragma once

#include "link/view.h"

namespace quadctl::ui {

class TFormO;

class WindowView final : public link::View {
 public:
  // measuring may be null until the measuring window exists; its main-window calls are unused.
  explicit WindowView(TFormO& window, link::View* measuring = nullptr)
      : window_(window), measuring_(measuring) {}

  void setMeasuringView(link::View* measuring) { measuring_ = measuring; }

  void applyFirstLayout() override;
  void setStatusLine(const std::string& text) override;
  void setConnectionLabels(const link::ConnectionLabels& labels) override;
  void setActivityIndicator(link::Indicators which, link::Rgb colour) override;
  void setResetIndicator(link::Rgb colour, bool resetButtonEnabled) override;
  void setMainWindowEnabled(bool enabled) override;
  void setOutputSelector(const link::OutputSelectorView& selector) override;
  void showMonitoringMode(bool repetitionOn) override;
  void showPanelReport(int demod, const link::PanelReport& report) override;

  void setMeasuringComment(const std::string& text) override;
  void setMeasuringOutputLabel(const std::string& text) override;
  void showMeasuringStatus(const link::MeasuringStatus& status) override;
  void showConstellationCapture(std::size_t capturedBytes,
                                const quadctl::ConstellationCapture& decoded) override;

 private:
  TFormO& window_;
  link::View* measuring_;
};

}  // namespace quadctl::ui
