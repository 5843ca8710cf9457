// exporter_bench: one quadctl-exporter poller against `unitsim --units N` on loopback, 1,000 units
// every second, then 10,000 every 10 s; by turns with it, against the same unitsim, a bare loop
// that only sends the same Read Data with sendmmsg and takes the replies with recvmmsg, the least
// these polls can cost. Prints the CPU of both (user and system), their ratio, CPU per 1,000
// polls, context switches, the poll latency's 99th percentile and the failed polls, and what the
// poll engine's own work on a reply (decode, rows, counters) costs without sockets: one unit
// over and over, the fleet's units in turn, and those with the caches cold at every tick. Not a
// test: run it by hand.
//   exporter_bench [seconds per case, default 60]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/quadctl-exporter/poll_engine.h"
#include "apps/quadctl-exporter/udp_poller.h"
#include "bare_poll_loop.h"
#include "protocol/messages.h"
#include "unit.h"
#include "unitsim_path.h"

namespace {

using namespace quadctl::exporter;

constexpr std::uint32_t kFirstAddress = 0x7F010002;  // 127.1.0.2
constexpr std::uint16_t kUnitPort = 47611;
constexpr std::uint16_t kControllerPort = 47612;
constexpr std::uint16_t kBareLoopPort = 47613;  // no late exporter reply reaches the bare loop

using quadctl::bench::CpuTimes;
using quadctl::bench::ProcessCpu;

double CpuSeconds() {
  return ProcessCpu().Total();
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

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The same work with the replies of `units` units polled every `intervalMs` in turn, a 5 ms
// tick's worth at a time as the poller meets them. Cold: the caches are overwritten between the
// ticks (untimed), as unitsim and the kernel do between the poller's wakes. Microseconds per Read
// Data reply.
double EngineMicrosecondsPerReplyInTurn(int units, std::int64_t intervalMs, bool cold) {
  unitsim::Unit unit(unitsim::UnitConfig{}, 0);
  unit.OnDatagram(quadctl::BuildQuery(), unitsim::Endpoint{0x7F000001, 1}, 0);
  unit.OnDatagram(quadctl::BuildReadData(), unitsim::Endpoint{0x7F000001, 1}, 0);
  const std::vector<unitsim::Outgoing> replies = unit.TakeDue(0);
  PollEngine engine(Fleet(units, intervalMs), 0);
  std::vector<std::uint8_t> evict(cold ? 32 << 20 : 0);
  std::int64_t t = 0;
  int answered = 0;
  double spentUs = 0;
  const auto run = [&](std::int64_t untilUs) {
    for (; t < untilUs; t += 5000) {
      for (std::uint8_t& byte : evict) byte = static_cast<std::uint8_t>(byte + 1);
      const double before = ThreadCpuUs();
      for (const DueSend& d : engine.TakeDue(t)) {
        const bool query = d.command == Command::Query;
        engine.OnDatagram(d.address, d.port, replies[query ? 0 : 1].bytes, t + 100);
        answered += query ? 0 : 1;
      }
      spentUs += ThreadCpuUs() - before;
    }
  };
  run(intervalMs * 1000 + 1'000'000);  // the first round queries every unit
  answered = 0;
  spentUs = 0;
  run(t + (cold ? 2'000'000 : 10'000'000));
  return answered > 0 ? spentUs / answered : 0;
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

struct ExporterFigures {
  CpuTimes cpu;
  std::uint64_t ok = 0;
  std::uint64_t failed = 0;
  std::uint64_t failedInAll = 0;
  double p99Seconds = 0;
};

std::pair<std::uint64_t, std::uint64_t> Polls(const UdpPoller& poller) {
  std::uint64_t ok = 0, failed = 0;
  for (const UnitSnapshot& u : poller.Snapshot()) {
    ok += u.polls[0];
    failed += u.polls[1] + u.polls[2] + u.polls[3];
  }
  return {ok, failed};
}

// The exporter's poller over `seconds`, after its first round (which queries every unit).
std::optional<ExporterFigures> RunExporter(int units, std::int64_t intervalMs, int seconds) {
  UdpPoller poller(true);
  if (const std::string error = poller.Start(Fleet(units, intervalMs)); !error.empty()) {
    std::printf("cannot start: %s\n", error.c_str());
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs + 600));
  const auto [ok0, failed0] = Polls(poller);
  const Buckets before = SumBuckets(poller.Snapshot());
  const CpuTimes cpu0 = ProcessCpu();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  ExporterFigures f;
  f.cpu = ProcessCpu() - cpu0;
  const auto [ok1, failed1] = Polls(poller);
  f.p99Seconds = P99Bound(before, SumBuckets(poller.Snapshot()));
  poller.Stop();
  f.ok = ok1 - ok0;
  f.failed = failed1 - failed0;
  f.failedInAll = failed1;
  return f;
}

// The exporter and the bare loop by turns, kRounds times each, so that whatever else the machine
// does falls on both alike; the figures are the sums over the rounds.
constexpr int kRounds = 3;

struct CaseFigures {
  ExporterFigures exporter;
  quadctl::bench::BareLoopResult bare;
  double lowestRatio = 1e9;
  double highestRatio = 0;
};

bool Alternate(int units, std::int64_t intervalMs, int slice, CaseFigures& c) {
  for (int round = 0; round < kRounds; ++round) {
    const std::optional<ExporterFigures> e = RunExporter(units, intervalMs, slice);
    const quadctl::bench::BareLoopResult b = quadctl::bench::RunBareLoop(
        {kFirstAddress, units, kUnitPort, kBareLoopPort, intervalMs}, slice);
    if (!e || b.sent == 0) {
      if (b.sent == 0) std::printf("bare loop: cannot bind 127.0.0.1:%u\n", kBareLoopPort);
      return false;
    }
    c.exporter.cpu = c.exporter.cpu + e->cpu;
    c.exporter.ok += e->ok;
    c.exporter.failed += e->failed;
    c.exporter.failedInAll += e->failedInAll;
    c.exporter.p99Seconds = std::max(c.exporter.p99Seconds, e->p99Seconds);
    c.bare.cpu = c.bare.cpu + b.cpu;
    c.bare.sent += b.sent;
    c.bare.received += b.received;
    const double ratio = b.cpu.Total() > 0 ? e->cpu.Total() / b.cpu.Total() : 0;
    c.lowestRatio = std::min(c.lowestRatio, ratio);
    c.highestRatio = std::max(c.highestRatio, ratio);
  }
  return true;
}

void PrintCase(int units, std::int64_t intervalMs, int seconds, const CaseFigures& c) {
  const ExporterFigures& e = c.exporter;
  const CpuTimes& bare = c.bare.cpu;
  std::printf("%6d units every %5.1f s, %d rounds of %d s: %llu polls, %llu failed (%llu in all)\n",
              units, static_cast<double>(intervalMs) / 1000, kRounds, seconds / kRounds,
              static_cast<unsigned long long>(e.ok), static_cast<unsigned long long>(e.failed),
              static_cast<unsigned long long>(e.failedInAll));
  std::printf("  poll latency p99 at most %.1f ms (histogram bucket)\n", e.p99Seconds * 1000);
  std::printf("  bare loop: %llu Read Data sent, %llu replies\n",
              static_cast<unsigned long long>(c.bare.sent),
              static_cast<unsigned long long>(c.bare.received));
  const auto share = [seconds](double cpu) { return 100 * cpu / seconds; };
  std::printf(
      "  CPU of one core: exporter %.2f %% (user %.2f, system %.2f), bare loop %.2f %% "
      "(user %.2f, system %.2f), ratio %.2f (rounds %.2f to %.2f)\n",
      share(e.cpu.Total()), share(e.cpu.userSeconds), share(e.cpu.systemSeconds),
      share(bare.Total()), share(bare.userSeconds), share(bare.systemSeconds),
      bare.Total() > 0 ? e.cpu.Total() / bare.Total() : 0, c.lowestRatio, c.highestRatio);
  std::printf("  CPU per 1,000 polls: exporter %.1f ms, bare loop %.1f ms\n",
              e.ok > 0 ? e.cpu.Total() * 1e6 / static_cast<double>(e.ok) : 0,
              c.bare.sent > 0 ? bare.Total() * 1e6 / static_cast<double>(c.bare.sent) : 0);
  std::printf("  context switches a second: exporter %.0f, bare loop %.0f\n",
              static_cast<double>(e.cpu.contextSwitches) / seconds,
              static_cast<double>(bare.contextSwitches) / seconds);
}

void RunCase(int units, std::int64_t intervalMs, int seconds) {
  const double hotUs = EngineMicrosecondsPerReplyInTurn(units, intervalMs, false);
  const double coldUs = EngineMicrosecondsPerReplyInTurn(units, intervalMs, true);
  const int slice = std::max(5, seconds / kRounds);
  const pid_t sim = StartUnitsim(units);
  std::this_thread::sleep_for(std::chrono::milliseconds(300 + units / 20));
  CaseFigures c;
  const bool done = Alternate(units, intervalMs, slice, c);
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  if (!done) return;
  const int measured = slice * kRounds;
  PrintCase(units, intervalMs, measured, c);
  // What the exporter spends beyond the loop, and how much of it the engine's work on the replies
  // accounts for: with the fleet's state in the caches, and with the caches cold at every tick.
  const auto share = [measured](double cpu) { return 100 * cpu / measured; };
  const double polls = static_cast<double>(c.exporter.ok);
  std::printf(
      "  exporter beyond the bare loop: %.2f %% of one core; the poll engine's work on the "
      "replies of %d units in turn: %.2f us each (%.2f %%), caches cold at each tick "
      "%.2f us (%.2f %%)\n",
      share(c.exporter.cpu.Total() - c.bare.cpu.Total()), units, hotUs, share(hotUs * polls / 1e6),
      coldUs, share(coldUs * polls / 1e6));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
  const double engineUs = EngineMicrosecondsPerReply();
  std::printf("poll engine, one answered Read Data reply: %.2f us (%.1f ms per 1,000)\n", engineUs,
              engineUs);
  RunCase(1000, 1000, seconds);
  RunCase(10000, 10000, seconds);
  return 0;
}
