// The network-safety switch every program of the project honours: with QUADCTL_LOOPBACK_ONLY=1
// nothing is sent outside 127.0.0.0/8.
#pragma once

#include <cstdint>

namespace quadctl {

// True when the environment variable QUADCTL_LOOPBACK_ONLY is "1".
bool LoopbackOnlyRequested();

// IPv4 address in host byte order inside 127.0.0.0/8.
inline bool IsLoopbackV4(std::uint32_t address) {
  return (address >> 24) == 127;
}

}  // namespace quadctl
