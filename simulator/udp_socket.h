// A UDP socket bound to one local address, with the few calls unitsim needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net_address.h"

namespace unitsim {

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Binds with SO_REUSEADDR; an error text on failure, empty on success.
  std::string Bind(const Endpoint& local);
  Endpoint LocalEndpoint() const;
  int Fd() const { return fd_; }

  // Waits at most timeout_ms for a datagram; false on time-out or interruption.
  bool WaitReadable(int timeout_ms) const;
  // One datagram without waiting; nullopt when none is queued.
  std::optional<std::vector<uint8_t>> Receive(Endpoint& from) const;
  // An error text on failure, empty on success.
  std::string Send(std::span<const uint8_t> bytes, const Endpoint& to) const;

 private:
  int fd_ = -1;
};

}  // namespace unitsim
