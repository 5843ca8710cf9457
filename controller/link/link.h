// The controller socket and the receive library, as the controller core sees them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quadctl::link {

// The controller socket. Activation binds the command port on all local interfaces and starts
// delivering datagrams (up to 8192 bytes each) to Controller::OnDatagram on the user-interface
// thread, one at a time. A shell that cannot bind reports it as a failed activation.
class Link {
 public:
  virtual ~Link() = default;
  // Binds `localPort` (if not bound yet) and starts listening. False when that fails.
  virtual bool Activate(std::uint16_t localPort) = 0;
  // Closes the socket; datagrams that arrive afterwards are never delivered.
  virtual void Deactivate() = 0;
  virtual bool IsActive() const = 0;
  // Sends one datagram from the controller socket to host:port; `host` is resolved as a host name
  // before each send. False when the name does not resolve, the socket fails, or the loopback
  // guard refuses the address.
  virtual bool Send(std::span<const std::uint8_t> bytes, const std::string& host,
                    std::uint16_t port) = 0;
};

// The receive library's entry points (see receive_library/ovelric.h for their contracts).
// A shell binds them by name from the loaded library; `Bound()` is false when the library or any
// of the entry points the capture calls is missing.
class SampleReceiver {
 public:
  virtual ~SampleReceiver() = default;
  virtual bool Bound() const = 0;
  // 0 = started; any other value = not started.
  virtual std::int32_t StartReceive(std::uint32_t bindAddress, std::int32_t port,
                                    std::int32_t slotSize, std::int32_t slotCount,
                                    std::int32_t timeLimitMs) = 0;
  // Bytes copied (> 0), 0 = nothing within waitMs, -1 = the reception's time limit has passed.
  virtual std::int32_t Receive(std::span<std::uint8_t> buffer, std::uint32_t waitMs) = 0;
  virtual std::int32_t StopReceive() = 0;
};

}  // namespace quadctl::link
