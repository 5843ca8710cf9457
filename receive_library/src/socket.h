// The reception's IPv4 datagram socket, with a way for another thread to wake a blocked receive.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include <winsock2.h>
#endif

namespace ovelric {

// One place a datagram can go, and what arrived there.
struct DatagramView {
  uint8_t* data;
  uint32_t capacity;
  uint32_t length;  // bytes stored; a longer datagram is cut to capacity
};

class Socket {
 public:
  // Throws Win32Exception when the socket (or the socket layer) cannot be set up.
  Socket();
  virtual ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Asks for bytes of receive buffer and returns what the system granted; a capped size is not
  // an error.
  int32_t setReceiveBuffer(int32_t bytes);
  // For a group reception the address only chooses the interface; the port is bound so that
  // the group's datagrams arrive.
  void bind(uint32_t address, uint16_t port, bool forGroup);
  void joinGroup(uint32_t group, uint32_t interfaceAddress);
  void leaveGroup(uint32_t group, uint32_t interfaceAddress) noexcept;

  // Blocks until at least one datagram has arrived or wake() was called. Fills views[0..n) in
  // arrival order and returns n (at most count); returns 0 when woken. Throws on a receive error.
  size_t receive(DatagramView* views, size_t count);
  // Safe from any thread; every receive() from then on returns 0 at once.
  void wake() noexcept;
  void close() noexcept;

 private:
#if defined(_WIN32)
  void release() noexcept;
  SOCKET handle_ = INVALID_SOCKET;
  WSAEVENT readable_ = WSA_INVALID_EVENT;
  WSAEVENT wakeEvent_ = WSA_INVALID_EVENT;
  bool started_ = false;
#else
  int fd_ = -1;
  int wakeFd_ = -1;
#endif
};

// First octet (lowest-addressed byte) of an address in network byte order lies in 224..239.
inline bool isMulticastGroup(uint32_t address) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
  return bytes[0] >= 224 && bytes[0] <= 239;
}

}  // namespace ovelric
