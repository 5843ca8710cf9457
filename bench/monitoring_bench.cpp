// monitoring_bench: the availability report over a week of readings, one read a second (about
// 2.4 million rows), written by the measurement log's own writer into a temporary folder.
//
//   monitoring_bench [--days N] [--keep]
//
// Prints the time to write the log (per read of four demodulators), the time of the report and
// the report process's peak resident memory, each with its target. Not a test: run it in a
// release build.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "monitoring/csv_log.h"
#include "monitoring/report.h"

namespace {

using namespace quadctl::monitoring;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kStartMs = 1'796'601'600'000;  // a Monday 00:00 UTC
constexpr double kReportTargetS = 5.0;
constexpr double kWriteTargetMs = 0.1;
constexpr const char* kUnit = "127.0.0.2";

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A night with something in it: demodulator 2 unlocked ten minutes a day, demodulator 3 with
// Reed-Solomon errors half an hour a day, the unit silent a minute a day.
LogRow Reading(std::int64_t second, int demod) {
  LogRow row;
  row.timeMs = kStartMs + second * 1000;
  row.unit = kUnit;
  row.demod = demod;
  const std::int64_t ofDay = second % 86400;
  if (ofDay >= 7200 && ofDay < 7260) {
    row.outcome = quadctl::link::OutcomeKind::NoAnswer;
    return row;
  }
  const bool locked = !(demod == 2 && ofDay >= 3600 && ofDay < 4200);
  row.present = row.powered = row.tpsDecoderLock = row.demodulationGood = true;
  row.timeRecoveryLock = row.frequencyRecoveryLock = row.locked = locked;
  row.snrDb = 20.0 + static_cast<double>((second * 7 + demod * 13) % 500) / 100.0;
  row.rsCount = demod == 3 && ofDay >= 10000 && ofDay < 11800 ? 3000 : 12;
  row.berReedSolomon = static_cast<double>(*row.rsCount) * 1e-7;
  row.berViterbi = 2.5e-5;
  row.digitalGainDb = -3.5;
  row.frequencyErrorHz = 120;
  row.timeErrorPpm = 0.5;
  row.constellation = "64QAM";
  row.codeRateHp = "2/3";
  row.codeRateLp = "1/2";
  row.guardInterval = "1/4";
  row.transmissionMode = "8k";
  row.hierarchy = "none";
  row.frequencyKhz = 538000;
  return row;
}

// Runs the report in a child process so its peak memory is its own, not the writer's.
int TimeReport(const std::string& dir) {
  std::fflush(stdout);  // or the child prints what the parent has buffered again
  const pid_t child = fork();
  if (child == 0) {
    const Clock::time_point start = Clock::now();
    std::string error;
    const std::optional<Report> report = BuildReport({dir, {}, std::nullopt}, error);
    const std::string text = report ? ReportText(*report) : error;
    const double seconds = Since(start);
    std::fputs(text.c_str(), stdout);
    std::printf("report: %.2f s (target under %.0f s)\n", seconds, kReportTargetS);
    std::fflush(stdout);
    std::_Exit(report && seconds < kReportTargetS ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::printf("report processor time: %.2f s (user and system; the machine's load does not add)\n",
              cpu(usage.ru_utime) + cpu(usage.ru_stime));
  std::printf("report peak resident memory: %.1f MiB\n",
              static_cast<double>(usage.ru_maxrss) / 1024);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  int days = 7;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--days" && i + 1 < argc) {
      days = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: monitoring_bench [--days N] [--keep]\n");
      return 2;
    }
  }
  char pattern[] = "/tmp/quadctl-monitoring-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return 1;
  const std::string dir = made;
  const std::int64_t reads = static_cast<std::int64_t>(days) * 86400;
  const Clock::time_point start = Clock::now();
  {
    CsvLog log(dir, kUnit);
    for (std::int64_t s = 0; s < reads; ++s) {
      for (int demod = 1; demod <= 4; ++demod) {
        if (const auto error = log.Write(Reading(s, demod))) {
          std::fprintf(stderr, "%s\n", error->Text().c_str());
          return 1;
        }
      }
    }
  }
  const double writeMs = Since(start) * 1000.0 / static_cast<double>(reads);
  std::printf("log: %lld reads, %lld rows in %s\n", static_cast<long long>(reads),
              static_cast<long long>(reads * 4), dir.c_str());
  std::printf("logging a read of four demodulators: %.4f ms (target under %.1f ms)\n", writeMs,
              kWriteTargetMs);
  const int status = TimeReport(dir);
  if (!keep) std::filesystem::remove_all(dir);
  return status;
}
