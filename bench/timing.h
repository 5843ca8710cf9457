// Repeated timing of one step and the figures printed for it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace quadctl::bench {

struct Figures {
  double median_ms = 0;
  double min_ms = 0;
  double max_ms = 0;
  int runs = 0;
};

inline Figures Summarise(std::vector<double> samples_ms) {
  Figures f;
  if (samples_ms.empty()) return f;
  std::sort(samples_ms.begin(), samples_ms.end());
  f.runs = static_cast<int>(samples_ms.size());
  f.min_ms = samples_ms.front();
  f.max_ms = samples_ms.back();
  f.median_ms = samples_ms[samples_ms.size() / 2];
  return f;
}

// Runs `prepare` untimed and then `step` timed, `runs` times, after `warmup` untimed rounds.
inline Figures Measure(int runs, int warmup, const std::function<void()>& prepare,
                       const std::function<void()>& step) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < warmup + runs; ++i) {
    prepare();
    const auto start = Clock::now();
    step();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    if (i >= warmup) samples.push_back(took.count());
  }
  return Summarise(std::move(samples));
}

}  // namespace quadctl::bench
