// The controller core's MainView over the Qt main window.
#pragma once

#include "link/view.h"

namespace quadctl::ui {

class TFormO;

class WindowView final : public link::MainView {
 public:
  explicit WindowView(TFormO& window) : window_(window) {}

  void applyFirstLayout() override;
  void setStatusLine(const std::string& text) override;
  void setConnectionLabels(const link::ConnectionLabels& labels) override;
  void setActivityIndicator(link::Rgb colour) override;
  void setResetIndicator(link::Rgb colour, bool resetButtonEnabled) override;
  void setMainWindowEnabled(bool enabled) override;
  void setOutputSelector(const link::OutputSelectorView& selector) override;
  void showMonitoringMode(bool repetitionOn) override;
  void showPanelReport(int demod, const link::PanelReport& report) override;

 private:
  TFormO& window_;
};

}  // namespace quadctl::ui
