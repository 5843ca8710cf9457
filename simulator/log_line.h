// One line of the datagram log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net_address.h"

namespace unitsim {

// "<seconds.mmm> <RX|TX> <peer> <length> <name> <hex of up to 16 bytes>[ # note]".
std::string FormatLogLine(int64_t elapsed_ms, bool received, const Endpoint& peer,
                          std::span<const uint8_t> bytes, std::string_view name,
                          std::string_view note);

}  // namespace unitsim
