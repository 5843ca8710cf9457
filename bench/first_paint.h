// Time from the program's start to the main window's first paint, offscreen. The benchmark
// starts itself again as a child that builds the program exactly as quadctl's entry does and
// reports the moment the main window first paints; the parent takes the time before it spawns
// the child, so process creation, loading the libraries and Qt's start-up all count.
#pragma once

#include <string>

#include "timing.h"

namespace quadctl::bench {

inline constexpr const char* kFirstPaintChildFlag = "--first-paint-child";

struct FirstPaintResult {
  Figures figures;     // spawn to first paint
  Figures in_process;  // main() of the child to first paint
  Figures cpu;         // processor time of the whole child, up to its exit just after the paint
  std::string error;   // non-empty when a start failed
};

// Spawns `self` (this program) `starts` times in `app_dir` with QT_QPA_PLATFORM=offscreen.
FirstPaintResult BenchFirstPaint(const std::string& self, const std::string& app_dir, int starts);

// The child's side: builds the program, prints "main <ns> painted <ns>" (CLOCK_MONOTONIC) at the
// first paint of the main window and exits. Returns the exit status.
int RunFirstPaintChild(int argc, char* argv[]);

}  // namespace quadctl::bench
