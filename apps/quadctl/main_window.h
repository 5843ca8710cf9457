// The main window TFormO: the title bar, the four demodulator panels, the bottom area with its
// three groups, the status line and the menus. It owns the settings model (and with it the four
// ConfigRecords) and binds its widgets to the controller core; the cycles themselves live in
// the core.
#pragma once

#include <QList>
#include <QMainWindow>
#include <array>

#include "apps/quadctl/shell_services.h"
#include "config/settings.h"

class QLabel;

namespace quadctl::link {
class Controller;
struct Outcome;
}  // namespace quadctl::link

namespace quadctl::monitoring::ui {
class TrendsWindow;
}

namespace quadctl::ui {

class AddressGroup;
class DemodPanel;
class GeneralControlsGroup;
class MonitoringFeed;
class MonitoringGroup;
struct MainMenus;

inline constexpr int kClientWidth = 792;
inline constexpr int kClientHeight = 620;
inline constexpr const char* kWindowTitle = "   VQ-7316   Ferolith   1.03";
inline constexpr const char* kSaveQuestion = "Do you want to save the settings ?";
inline constexpr const char* kSettingsFilter = "Settings files (*.ini);;All files (*)";
inline constexpr const char* kPngFilter = "PNG images (*.png);;All files (*)";
inline constexpr const char* kLogsFolderName = "Logs";

class TFormO : public QMainWindow {
  Q_OBJECT
 public:
  // The creation step: geometry, AppDir, the settings file read into the settings model.
  TFormO(const QString& appDir, const RegionalFormats& formats, ShellServices services,
         QWidget* parent = nullptr);
  ~TFormO() override;

  // Binds the widgets to the controller core and runs its part of the creation step (Timer5
  // starts now). Call once, after the link object exists.
  void attach(link::Controller* controller);
  // Lets go of the controller before it ends.
  void detach();

  Settings& settings() { return settings_; }
  ConfigRecords& records() { return settings_.records; }
  const QString& appDir() const { return appDir_; }
  QString defaultSettingsPath() const;

  DemodPanel* panel(int demod) const { return panels_[static_cast<std::size_t>(demod - 1)]; }
  AddressGroup* addressGroup() const { return address_; }
  GeneralControlsGroup* generalControls() const { return general_; }
  MonitoringGroup* monitoring() const { return monitoring_; }
  QLabel* statusLine() const { return status_; }
  const MainMenus& menus() const { return *menus_; }
  monitoring::ui::TrendsWindow& trendsWindow() const { return *trends_; }

  void setStatusText(const QString& text);
  // Timer5's layout of all four panels.
  void applyFirstLayout();
  // The caption of Button11 from the four panels' modes.
  void updateMainButtonCaption();

  // Menu handlers.
  void LoadSettingsFromMenu();
  void SaveSettingsAsFromMenu();
  void SaveSettingsAndExit();
  void ExitAtOnce();
  void StartTool(int toolIndex);
  void OpenHelpDocument(bool productHelp);
  void SetHelpLanguage(bool magyar);
  void OpenMakerWebPage();
  void ShowTrends();
  // "Log Readings": the reads' logs go to <AppDir>/Logs while on.
  void SetLogReadings(bool on);
  // The channel memory of these demodulators changed outside the panels: a panel in Programming
  // Mode shows its selected slot again.
  void showChangedSlots(const QList<int>& demods);

 Q_SIGNALS:
  void measuringPlatformRequested(int demod);
  void channelScanRequested();
  // The settings file and the channel memory agree: just saved, or just loaded.
  void settingsFileSynced();
  void aboutRequested();
  // The window closed: the program ends.
  void closedForGood();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildTitleBar(QWidget* client);
  void buildPanels(QWidget* client);
  void buildBottomArea(QWidget* client);
  void buildStatusBar(QWidget* client);
  void connectMenus();
  void connectControls();
  void loadSettingsFile(const QString& path);
  bool saveSettingsFile(const QString& path);
  // Saves into the default file; on failure shows why and the window stays open.
  bool saveBeforeClosing();
  void onModeChosen(int demod, bool readOnly);
  void callController(void (link::Controller::*handler)());
  void showLoadedSettings();
  FileDialogRequest settingsDialog(const char* title) const;
  void onOutcome(const link::Outcome& outcome);
  // Logging follows the address the reads go to.
  void followUnit();
  std::string unitAddress() const;

  QString appDir_;
  const RegionalFormats& formats_;
  ShellServices services_;
  Settings settings_;
  bool loadingPanel_ = false;
  bool closingWithoutQuestion_ = false;
  link::Controller* controller_ = nullptr;

  std::array<DemodPanel*, 4> panels_{};
  AddressGroup* address_ = nullptr;
  GeneralControlsGroup* general_ = nullptr;
  MonitoringGroup* monitoring_ = nullptr;
  QLabel* status_ = nullptr;
  std::unique_ptr<MainMenus> menus_;
  std::unique_ptr<monitoring::ui::TrendsWindow> trends_;
  std::unique_ptr<MonitoringFeed> feed_;
};

}  // namespace quadctl::ui
