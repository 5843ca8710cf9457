// The poller on real sockets, against loopback addresses where nothing answers.
#include "apps/quadctl-exporter/udp_poller.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "free_port.h"

namespace quadctl::exporter {
namespace {

// Units on 127.3.0.1 and up, a port nobody listens on.
ExporterConfig SilentFleet(int units, std::int64_t intervalMs) {
  ExporterConfig config;
  config.pollIntervalMs = intervalMs;
  config.controllerPort = static_cast<std::uint16_t>(FreePort(SOCK_DGRAM));
  for (int i = 0; i < units; ++i) {
    const std::uint32_t address = 0x7F030001 + static_cast<std::uint32_t>(i);
    in_addr a{htonl(address)};
    config.units.push_back(UnitConfig{"u" + std::to_string(i), inet_ntoa(a), address, 9, 0, {}});
  }
  return config;
}

long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

// A thousand units a second are due one every millisecond. Woken for each, the poller switched
// in and out over a thousand times a second and cost four times what the sockets do; once per
// 5 ms tick it is about 200, and every unit is still polled each interval.
TEST(UdpPollerTest, ABusyPollerWakesOncePerTickAndStillPollsEveryUnit) {
  constexpr int kUnits = 1000;
  UdpPoller poller(true);
  ASSERT_EQ(poller.Start(SilentFleet(kUnits, 1000)), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long before = VoluntarySwitches();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perSecond = static_cast<double>(VoluntarySwitches() - before) / seconds;
  const std::vector<UnitSnapshot> units = poller.Snapshot();
  poller.Stop();
  EXPECT_LT(perSecond, 400) << "wakes of the poller a second";
  // Query, its time-out, Read Data, its time-out: within two intervals and a bit for each unit.
  int unanswered = 0;
  for (const UnitSnapshot& u : units) {
    if (u.polls[static_cast<std::size_t>(link::OutcomeKind::NoAnswer)] >= 1) ++unanswered;
  }
  EXPECT_EQ(unanswered, kUnits);
}

}  // namespace
}  // namespace quadctl::exporter
