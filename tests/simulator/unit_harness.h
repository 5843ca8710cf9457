// Drives a Unit with the controller's own command builders and collects what it sends.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "protocol/messages.h"
#include "unit.h"

namespace unitsim::testing {

inline const Endpoint kController{0x7F000001, 56925};

class UnitHarness {
 public:
  explicit UnitHarness(UnitConfig config = {}) : unit(std::move(config), 0) {}

  // Sends at the current time and returns what is due at once.
  std::vector<Outgoing> Send(const std::vector<uint8_t>& command) {
    last = unit.OnDatagram(command, kController, now);
    return unit.TakeDue(now);
  }

  // The single reply to a command, or an empty vector (and a failure) if not exactly one came.
  std::vector<uint8_t> Ask(const std::vector<uint8_t>& command) {
    const auto out = Send(command);
    EXPECT_EQ(out.size(), 1u) << "command " << CommandName(last.command);
    return out.size() == 1 ? out[0].bytes : std::vector<uint8_t>{};
  }

  std::vector<Outgoing> Advance(int64_t ms) {
    now += ms;
    return unit.TakeDue(now);
  }

  Unit unit;
  int64_t now = 0;
  Received last;
};

inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, std::size_t from,
                                  std::size_t length) {
  if (from + length > bytes.size()) return {};
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + length)};
}

}  // namespace unitsim::testing
