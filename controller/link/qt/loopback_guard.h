// Network safety rules of the link: the loopback-only switch and the own-echo test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/loopback.h"

namespace quadctl::link {

using quadctl::IsLoopbackV4;
using quadctl::LoopbackOnlyRequested;

// Whether a send to `address` (host byte order) may leave under the loopback-only switch.
inline bool SendAllowed(std::uint32_t address, bool loopbackOnly) {
  return !loopbackOnly || IsLoopbackV4(address);
}

// The local IPv4 address (host byte order) the system picks to reach address:port, found with
// a connected probe socket that sends nothing; nullopt when there is no route.
std::optional<std::uint32_t> LocalAddressToward(std::uint32_t address, std::uint16_t port);

// A datagram is our own command coming back when it carries the source our sends carry.
inline bool IsOwnEcho(std::uint32_t sourceAddress, std::uint16_t sourcePort,
                      std::optional<std::uint32_t> ownAddress, std::uint16_t ownPort) {
  return ownAddress.has_value() && sourceAddress == *ownAddress && sourcePort == ownPort;
}

}  // namespace quadctl::link
