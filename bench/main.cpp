// quadctl_bench: the performance figures of the controller, measured in one run.
//
//   quadctl_bench [--runs N] [--starts N] [--captures N] [--app-dir DIR]
//
// Prints one line per figure with its target. Runs offscreen; sends only to unitsim on loopback.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_bench.h"
#include "capture_stall.h"
#include "first_paint.h"
#include "read_bench.h"

namespace {

using quadctl::bench::Figures;

// Report holds each bench's median against these targets; the stall target is held against the
// longest stall instead.
constexpr double kCaptureTargetMs = 5.0;
constexpr double kMerTargetMs = 0.1;
constexpr double kReadTargetMs = 1.0;
constexpr double kFirstPaintTargetMs = 500.0;
constexpr double kStallTargetMs = 20.0;

// ok turns false on any unknown or incomplete argument, or on a count that is not positive.
struct Options {
  int runs = 200;
  int starts = 5;
  int captures = 10;
  std::string app_dir;
  bool ok = true;
};

Options Parse(int argc, char* argv[]) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag given last with no value falls through to the else branch and marks the options
    // invalid.
    const bool has_value = i + 1 < argc;
    if (arg == "--runs" && has_value) {
      // atoi gives 0 for text that is not a number, so "--runs abc" ends as runs 0 and is rejected
      // at the final check.
      o.runs = std::atoi(argv[++i]);
    } else if (arg == "--starts" && has_value) {
      o.starts = std::atoi(argv[++i]);
    } else if (arg == "--captures" && has_value) {
      o.captures = std::atoi(argv[++i]);
    } else if (arg == "--app-dir" && has_value) {
      o.app_dir = argv[++i];
    } else {
      o.ok = false;
    }
  }
  o.ok = o.ok && o.runs > 0 && o.starts > 0 && o.captures > 0;
  return o;
}

bool Report(const char* what, const std::string& detail, const Figures& f, double target_ms) {
  // The comparison is strict, so a median exactly equal to the target counts as missed.
  const bool met = f.median_ms < target_ms;
  std::printf("%-22s median %8.3f ms  min %8.3f  max %8.3f  (%d runs; %s)  target < %g ms: %s\n",
              what, f.median_ms, f.min_ms, f.max_ms, f.runs, detail.c_str(), target_ms,
              met ? "met" : "MISSED");
  return met;
}

// The longest of the captures' longest stalls is the figure held against the target.
bool ReportStall(const char* what, const quadctl::bench::StallResult& r) {
  // A stall bench that failed prints only its error and counts as missed.
  if (!r.error.empty()) {
    std::printf("%-22s %s\n", what, r.error.c_str());
    return false;
  }
  const bool met = r.figures.max_ms < kStallTargetMs;
  std::printf(
      "%-22s longest %7.3f ms  median %7.3f  min %7.3f  (%d captures; %zu bytes)  target < %g ms: "
      "%s\n",
      what, r.figures.max_ms, r.figures.median_ms, r.figures.min_ms, r.figures.runs, r.bytes,
      kStallTargetMs, met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Checked before Parse, which would reject the child flag; this is where BenchFirstPaint's
  // spawned child enters.
  if (argc > 1 && std::string(argv[1]) == quadctl::bench::kFirstPaintChildFlag) {
    return quadctl::bench::RunFirstPaintChild(argc, argv);
  }
  const Options options = Parse(argc, argv);
  if (!options.ok) {
    std::fprintf(stderr,
                 "usage: quadctl_bench [--runs N] [--starts N] [--captures N] [--app-dir DIR]\n");
    return 2;
  }
  // Sets offscreen only when no platform is set, so the caller's choice is kept here; the
  // first-paint children always get offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const auto capture = quadctl::bench::BenchCapture(options.runs);
  const bool capture_met =
      Report("capture decode+plot",
             std::to_string(capture.blocks) + " blocks, " + std::to_string(capture.points) +
                 " points, " + std::to_string(capture.red_pixels) + " red pixels",
             capture.figures, kCaptureTargetMs);
  const auto mer = quadctl::bench::BenchModulationError(options.runs);
  const bool mer_met =
      Report("capture MER/EVM", std::to_string(mer.points) + " points, " + mer.text, mer.figures,
             kMerTargetMs);

  const auto read = quadctl::bench::BenchRead(options.runs);
  const bool read_met = Report("read decode+reports",
                               std::to_string(read.reply_bytes) + "-byte reply, " +
                                   std::to_string(read.panel_reports) + " panel reports, " +
                                   std::to_string(read.measuring_reports) + " measuring report",
                               read.figures, kReadTargetMs);

  const bool streamed_met = ReportStall("capture stall unitsim",
                                        quadctl::bench::BenchCaptureStall(options.captures, true));
  // The second stall bench is capped at three captures, so "--captures 10" gives 10 streamed
  // captures and 3 here.
  const bool silent_met =
      ReportStall("capture stall no TS",
                  quadctl::bench::BenchCaptureStall(std::min(options.captures, 3), false));
  const bool stall_met = streamed_met && silent_met;

  // An absolute path is needed because posix_spawn is handed this path while the child runs with
  // app_dir as its working directory.
  const std::string self =
      QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath().toStdString();
  const std::string app_dir =
      options.app_dir.empty() ? QDir::currentPath().toStdString() : options.app_dir;
  const auto paint = quadctl::bench::BenchFirstPaint(self, app_dir, options.starts);
  if (!paint.error.empty()) {
    std::printf("first paint: %s\n", paint.error.c_str());
    // A first-paint failure ends the run with status 1 and skips the summary line.
    return 1;
  }
  const bool paint_met = Report("start to first paint", "offscreen, new process each",
                                paint.figures, kFirstPaintTargetMs);
  std::printf("%-22s median %8.3f ms  of it from main() to the paint; %.3f ms processor time\n", "",
              paint.in_process.median_ms, paint.cpu.median_ms);
  std::printf("%s\n", capture_met && mer_met && read_met && paint_met && stall_met
                          ? "all targets met"
                          : "some targets missed");
  // Returns 0 even when targets are missed; only the printed line tells.
  return 0;
}
