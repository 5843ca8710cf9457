// exporter_bench: one quadctl-exporter poller against `unitsim --units N` on loopback, 1,000 units
// every second, then 10,000 every 10 s. Prints the poller's CPU share, CPU per 1,000 polls next to
// the cost of the poll engine's own work on one reply (decode, rows, counters) measured in the same
// run, the poll latency's 99th percentile and the failed polls. Not a test: run it by hand.
//   exporter_bench [seconds per case, default 60]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "apps/quadctl-exporter/poll_engine.h"
#include "apps/quadctl-exporter/udp_poller.h"
#include "protocol/messages.h"
#include "unit.h"
#include "unitsim_path.h"

namespace {

using namespace quadctl::exporter;

constexpr std::uint32_t kFirstAddress = 0x7F010002;  // 127.1.0.2
constexpr std::uint16_t kUnitPort = 47611;
constexpr std::uint16_t kControllerPort = 47612;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

ExporterConfig Fleet(int units, std::int64_t intervalMs) {
  ExporterConfig config;
  config.pollIntervalMs = intervalMs;
  config.controllerPort = kControllerPort;
  for (int i = 0; i < units; ++i) {
    const std::uint32_t address = kFirstAddress + static_cast<std::uint32_t>(i);
    config.units.push_back(UnitConfig{
        "u" + std::to_string(i),
        std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
            std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255),
        address,
        kUnitPort,
        0,
        {}});
  }
  return config;
}

// The engine's work on one answered poll, without sockets: microseconds per reply.
double EngineMicrosecondsPerReply() {
  unitsim::Unit unit(unitsim::UnitConfig{}, 0);
  unit.OnDatagram(quadctl::BuildReadData(), unitsim::Endpoint{0x7F000001, 1}, 0);
  const quadctl::Bytes reply = unit.TakeDue(0).front().bytes;
  ExporterConfig config = Fleet(1, 1000);
  PollEngine engine(config, 0);
  engine.TakeDue(0);  // the Query, unanswered
  std::int64_t t = kReplyTimeoutUs;
  engine.TakeDue(t);
  constexpr int kReplies = 20000;
  const double start = CpuSeconds();
  for (int i = 0; i < kReplies; ++i) {
    engine.OnDatagram(kFirstAddress, kUnitPort, reply, t + 100);
    t += 1'000'000;
    engine.TakeDue(t);
  }
  return (CpuSeconds() - start) * 1e6 / kReplies;
}

pid_t StartUnitsim(int units) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string count = std::to_string(units);
    execl(kUnitsimPath, kUnitsimPath, "--address", "127.1.0.2", "--port",
          std::to_string(kUnitPort).c_str(), "--units", count.c_str(), "--log", "/dev/null",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

using Buckets = std::array<std::uint64_t, kPollDurationBuckets.size() + 1>;  // + Inf last

Buckets SumBuckets(const std::vector<UnitSnapshot>& units) {
  Buckets sum{};
  for (const UnitSnapshot& u : units) {
    std::uint64_t inBuckets = 0;
    for (std::size_t i = 0; i < kPollDurationBuckets.size(); ++i) {
      sum[i] += u.pollDuration.buckets[i];
      inBuckets += u.pollDuration.buckets[i];
    }
    sum.back() += u.pollDuration.count - inBuckets;
  }
  return sum;
}

// The bucket bound under which 99 % of the polls between two snapshots answered.
double P99Bound(const Buckets& before, const Buckets& after) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < after.size(); ++i) count += after[i] - before[i];
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kPollDurationBuckets.size(); ++i) {
    seen += after[i] - before[i];
    if (static_cast<double>(seen) >= 0.99 * static_cast<double>(count)) {
      return kPollDurationBuckets[i];
    }
  }
  return 0.5;
}

void RunCase(int units, std::int64_t intervalMs, int seconds, double engineUs) {
  const pid_t sim = StartUnitsim(units);
  std::this_thread::sleep_for(std::chrono::milliseconds(300 + units / 20));
  UdpPoller poller(true);
  if (const std::string error = poller.Start(Fleet(units, intervalMs)); !error.empty()) {
    std::printf("cannot start: %s\n", error.c_str());
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    return;
  }
  // The first round queries every unit; the figures are taken over the rounds after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs + 600));
  auto polls = [&] {
    std::uint64_t ok = 0, failed = 0;
    for (const UnitSnapshot& u : poller.Snapshot()) {
      ok += u.polls[0];
      failed += u.polls[1] + u.polls[2] + u.polls[3];
    }
    return std::pair{ok, failed};
  };
  const auto [ok0, failed0] = polls();
  const Buckets before = SumBuckets(poller.Snapshot());
  const double cpu0 = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu = CpuSeconds() - cpu0;
  const auto [ok1, failed1] = polls();
  const Buckets after = SumBuckets(poller.Snapshot());
  poller.Stop();
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  const double pollsDone = static_cast<double>(ok1 - ok0);
  const double cpuPer1000 = pollsDone > 0 ? cpu * 1000 * 1000 / pollsDone : 0;
  std::printf("%6d units every %5.1f s for %d s: %.0f polls, %llu failed (%llu in all)\n", units,
              static_cast<double>(intervalMs) / 1000, seconds, pollsDone,
              static_cast<unsigned long long>(failed1 - failed0),
              static_cast<unsigned long long>(failed1));
  std::printf(
      "  CPU %.2f %% of one core; %.1f ms CPU per 1,000 polls, engine alone %.1f ms "
      "(ratio %.2f)\n",
      100 * cpu / seconds, cpuPer1000, engineUs, engineUs > 0 ? cpuPer1000 / engineUs : 0);
  std::printf("  poll latency p99 at most %.1f ms (histogram bucket)\n",
              P99Bound(before, after) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
  const double engineUs = EngineMicrosecondsPerReply();
  std::printf("poll engine, one answered Read Data reply: %.2f us (%.1f ms per 1,000)\n", engineUs,
              engineUs);
  RunCase(1000, 1000, seconds, engineUs);
  RunCase(10000, 10000, seconds, engineUs);
  return 0;
}
