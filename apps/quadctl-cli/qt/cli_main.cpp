// quadctl-cli: the controller without a window, for scripts, monitoring and end-to-end tests.
#include <QCoreApplication>
#include <QGuiApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/quadctl-cli/cli_options.h"
#include "apps/quadctl-cli/cli_report.h"
#include "apps/quadctl-cli/qt/cli_runner.h"
#include "link/qt/runtime_dir.h"
#include "monitoring/ui/report_png.h"

int main(int argc, char** argv) {
  using namespace quadctl::link;
  const CliOptions options = ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (options.help) {
    std::cout << CliHelpText();
    return 0;
  }
  if (!options.error.empty()) {
    std::cerr << "quadctl-cli: " << options.error << "\nTry 'quadctl-cli --help'.\n";
    return 2;
  }
  if (options.commands.front().kind == CliCommandKind::Report) {
    // Reads files only. The chart (--png) is painted as the Trends window paints, which needs a
    // GUI application; it runs without a screen.
    const CliCommand& report = options.commands.front();
    std::unique_ptr<QGuiApplication> gui;
    if (!report.png.empty()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      EnsureRuntimeDir();
      gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RunReport(report, quadctl::monitoring::ui::WriteReportPng, std::cout, std::cerr);
  }
  bool json = false;
  bool png = false;
  for (const CliCommand& c : options.commands) {
    json = json || c.json;
    png = png || !c.png.empty();
  }
  EnsureRuntimeDir();
  // The mask label needs fonts, hence a GUI application, which runs fine without a screen.
  std::unique_ptr<QCoreApplication> app;
  if (png) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::error_code ec;
  const std::string appDir = std::filesystem::current_path(ec).string();
  // With JSON on stdout the running text goes to stderr, so stdout stays machine-readable.
  std::ostream& text = json ? std::cerr : std::cout;
  return RunCli(options, appDir, text, std::cout, std::cerr);
}
