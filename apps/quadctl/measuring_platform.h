#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/regional_formats.h"
#include "link/controller.h"
#include "link/measuring_control.h"
#include "link/view.h"
#include "measuring/ui/measuring_window.h"

namespace quadctl::measuring::ui {

// What the measuring window needs of the main window.
struct MainWindowHooks {
  QWidget* window = nullptr;                   // moved, shown and hidden in turn with this window
  std::function<void()> setAllPanelsReadOnly;  // all four "Read Only" buttons down
  std::function<void(const QString&)> setContinuousCaption;  // RadioButton3's caption
};

// The measuring platform window bound to the controller core: creates TFormDp (hidden, mask
// drawn), routes its actions to MeasuringControl and shows what it is told (give `control()` to
// Controller::setMeasuringFeed so the cycles reach this window).
class MeasuringPlatform final : public QObject, public link::MeasuringView {
  Q_OBJECT
 public:
  MeasuringPlatform(link::Controller& controller, const RegionalFormats& formats,
                    MainWindowHooks hooks, QObject* parent = nullptr);
  ~MeasuringPlatform() override;

  TFormDp* window() const { return form_.get(); }
  link::MeasuringControl& control() { return *control_; }

  // Measuring_Platform1 ... Measuring_Platform4 of the main window.
  void Open_Measuring_Platform(int demod) { control_->Open_Measuring_Platform(demod); }

  // ---- link::MeasuringView --------------------------------------------------------------------
  void SetCaption(const std::string& text) override;
  void SetReadIndicator(link::Rgb colour) override;
  void SetMonitoring(bool repetitionOn) override;
  void SetComment(const std::string& text) override;
  void SetOutputLine(const std::string& text) override;
  void SetModulationErrorLine(const std::string& text) override;
  void SetNamedText(const std::string& widget, const std::string& text) override;
  void SetLengthIndicatorTag(int tag) override;
  void SetSnBar(int position) override;
  void SetLockPanel(const link::IndicatorUpdate& update) override;
  void ShowBer(const BerStatistics& statistics) override;
  void DrawMask(const MaskDrawing& drawing) override;
  void PlotSamples(const std::vector<CanvasLine>& lines) override;
  void ShowMeasuredParameter(link::MeasuredParameter parameter) override;
  void SetContinuousCaptions(const std::string& text) override;
  void SetBusy(bool busy) override;
  void SetAllPanelsReadOnly() override;
  void MoveToMainWindow(int height) override;
  void ShowInsteadOfMainWindow() override;
  void ReturnToMainWindow() override;

 private:
  void connectActions();

  MainWindowHooks hooks_;
  std::unique_ptr<TFormDp> form_;
  std::unique_ptr<link::MeasuringControl> control_;
  std::uint64_t shownResets_ = 0;
  bool busy_ = false;
};

}  // namespace quadctl::measuring::ui
