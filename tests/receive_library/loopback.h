// Loopback-only UDP helpers for the receive library's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovelric_test {

// 127.0.0.1 in network byte order.
uint32_t loopbackAddress();
// A dotted IPv4 address in network byte order.
uint32_t address(const char* dotted);
// A UDP port on 127.0.0.1 that was free a moment ago.
int32_t freePort();

// A socket bound to 127.0.0.1; sends to 127.0.0.1 only.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(int32_t port = 0);
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool bound() const { return bound_; }
  void sendTo(int32_t port, const std::vector<uint8_t>& bytes) const;

 private:
  intptr_t handle_;
  bool bound_ = false;
};

// size bytes; the first four carry seq (little-endian), the rest a pattern derived from it.
std::vector<uint8_t> datagram(uint32_t seq, size_t size);
uint32_t sequenceOf(const uint8_t* bytes);

// Lines of the kernel's IPv4 group membership list for one device, or "" when unreadable.
std::string groupsOnDevice(const std::string& device);
// How a group in network byte order appears in that list.
std::string groupAsListed(uint32_t group);

}  // namespace ovelric_test
