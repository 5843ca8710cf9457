#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "errors.h"
#include "socket.h"

namespace ovelric {

namespace {

constexpr size_t kMaxBatch = 64;

void setOption(int fd, int level, int name, const void* value, socklen_t size) {
  if (setsockopt(fd, level, name, value, size) != 0) throw Win32Exception::fromSocketError();
}

}  // namespace

Socket::Socket() {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw Win32Exception::fromSocketError();
  // Closing a socket does not wake a thread blocked on it here; the receive waits on this too.
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    const Win32Exception failure = Win32Exception::fromLastError();
    ::close(fd_);
    throw failure;
  }
}

Socket::~Socket() {
  close();
  ::close(wakeFd_);
}

int32_t Socket::setReceiveBuffer(int32_t bytes) {
  // Past the system cap only with the privilege for it; otherwise the capped size.
  if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
    setOption(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  int granted = 0;
  socklen_t size = sizeof granted;
  if (getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &size) != 0) {
    throw Win32Exception::fromSocketError();
  }
  return granted;
}

void Socket::bind(uint32_t address, uint16_t port, bool forGroup) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = address;
  if (forGroup) {
    // A socket bound to a unicast address gets no group traffic here. Bound to any address it
    // would by default also get every other group joined on this port; only its own, please.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    const int off = 0;
    setOption(fd_, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
  }
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    throw Win32Exception::fromSocketError();
  }
}

void Socket::joinGroup(uint32_t group, uint32_t interfaceAddress) {
  ip_mreq request{};
  request.imr_multiaddr.s_addr = group;
  request.imr_interface.s_addr = interfaceAddress;
  setOption(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
}

void Socket::leaveGroup(uint32_t group, uint32_t interfaceAddress) noexcept {
  ip_mreq request{};
  request.imr_multiaddr.s_addr = group;
  request.imr_interface.s_addr = interfaceAddress;
  (void)setsockopt(fd_, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request);
}

// Drains what is queued without waiting, and polls only when the queue is empty, so a burst
// costs one call per batch.
size_t Socket::receive(DatagramView* views, size_t count) {
  if (count > kMaxBatch) count = kMaxBatch;
  mmsghdr messages[kMaxBatch]{};
  iovec vectors[kMaxBatch]{};
  for (size_t i = 0; i < count; ++i) {
    vectors[i].iov_base = views[i].data;
    vectors[i].iov_len = views[i].capacity;
    messages[i].msg_hdr.msg_iov = &vectors[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  for (;;) {
    const int got = recvmmsg(fd_, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    if (got > 0) {
      for (int i = 0; i < got; ++i) views[i].length = messages[i].msg_len;
      return static_cast<size_t>(got);
    }
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      throw Win32Exception::fromSocketError();
    }
    pollfd waits[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) throw Win32Exception::fromLastError();
    if (waits[1].revents != 0) return 0;
  }
}

void Socket::wake() noexcept {
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
}

void Socket::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace ovelric
