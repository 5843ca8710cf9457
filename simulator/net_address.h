// Dotted IPv4 addresses and the loopback rule every datagram of the simulated unit obeys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace unitsim {

// An IPv4 address (host byte order) and a UDP port.
struct Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;

  bool operator==(const Endpoint&) const = default;
};

// Four decimal parts 0..255 separated by dots, nothing else; nullopt otherwise.
std::optional<uint32_t> ParseIpv4(std::string_view text);

// 127.0.0.0/8 only.
inline bool IsLoopback(uint32_t address) {
  return (address >> 24) == 127;
}

std::string FormatIpv4(uint32_t address);
std::string FormatEndpoint(const Endpoint& endpoint);

}  // namespace unitsim
