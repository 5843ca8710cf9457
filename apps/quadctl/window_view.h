// The controller core's MainView over the Qt main window.
#pragma once

#include "link/view.h"

namespace quadctl::ui {

// A declaration is enough here because the class keeps only a reference.
class TFormO;

// Holds only a reference to the window, so the window must outlive this view; every call goes
// straight to the window's widgets.
class WindowView final : public link::MainView {
 public:
  explicit WindowView(TFormO& window) : window_(window) {}

  void ApplyFirstLayout() override;
  void SetStatusLine(const std::string& text) override;
  void SetConnectionLabels(const link::ConnectionLabels& labels) override;
  void SetActivityIndicator(link::Rgb colour) override;
  void SetResetIndicator(link::Rgb colour, bool resetButtonEnabled) override;
  void SetMainWindowEnabled(bool enabled) override;
  void SetOutputSelector(const link::OutputSelectorView& selector) override;
  void ShowMonitoringMode(bool repetitionOn) override;
  void ShowPanelReport(int demod, const link::PanelReport& report) override;

 private:
  TFormO& window_;
};

}  // namespace quadctl::ui
