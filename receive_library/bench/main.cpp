// Benchmark of the receive library against a bare recvmmsg loop, both fed by a separate sender
// process bursting 1460-byte datagrams to loopback. Not a test: it prints figures.
#include <cstdio>

#include "receivers.h"

namespace {

struct Case {
  const char* name;
  uint32_t count;
  uint32_t ratePerSecond;  // 0 = the sender's full rate
};

constexpr Case kCases[] = {{"burst 1000, full rate", 1000, 0},
                           {"burst 10000, full rate", 10000, 0},
                           {"burst 100000, full rate", 100000, 0},
                           {"burst 100000, paced 82000/s", 100000, 82000}};

}  // namespace

int main() {
  double ratio = 0;
  for (const Case& c : kCases) {
    const bench::Tally library = bench::receiveWithLibrary(c.count, c.ratePerSecond);
    const bench::Tally bare = bench::receiveBare(c.count, c.ratePerSecond);
    std::printf(
        "%-28s library: delivered %6u lost %6u reordered %u | bare: delivered %6u lost %6u | "
        "receive buffer %d\n",
        c.name, library.delivered, c.count - library.delivered, library.outOfOrder, bare.delivered,
        c.count - bare.delivered, bare.receiveBuffer);
    if (c.count == 100000 && c.ratePerSecond == 0 && bare.delivered > 0) {
      ratio = static_cast<double>(library.delivered) / bare.delivered;
    }
  }
  std::printf("library/bare delivered, burst 100000 at full rate: %.3f\n", ratio);
  return 0;
}
