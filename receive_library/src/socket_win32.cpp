#include <winsock2.h>
#include <ws2tcpip.h>

#include "errors.h"
#include "socket.h"

namespace ovelric {

namespace {

void setOption(SOCKET handle, int level, int name, const void* value, int size) {
  if (setsockopt(handle, level, name, static_cast<const char*>(value), size) != 0) {
    throw Win32Exception::fromSocketError();
  }
}

}  // namespace

Socket::Socket() {
  WSADATA data;
  const int error = WSAStartup(MAKEWORD(2, 2), &data);
  if (error != 0) throw Win32Exception(error);
  started_ = true;
  try {
    if (data.wVersion != MAKEWORD(2, 2)) throw Win32Exception(WSAVERNOTSUPPORTED);
    handle_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle_ == INVALID_SOCKET) throw Win32Exception::fromSocketError();
    readable_ = WSACreateEvent();
    wakeEvent_ = WSACreateEvent();
    if (readable_ == WSA_INVALID_EVENT || wakeEvent_ == WSA_INVALID_EVENT) {
      throw Win32Exception::fromSocketError();
    }
    // The receive waits on the socket and on the wake event together; this also makes the
    // socket non-blocking.
    if (WSAEventSelect(handle_, readable_, FD_READ) != 0) throw Win32Exception::fromSocketError();
  } catch (...) {
    release();
    throw;
  }
}

Socket::~Socket() {
  release();
}

void Socket::release() noexcept {
  close();
  if (readable_ != WSA_INVALID_EVENT) WSACloseEvent(readable_);
  if (wakeEvent_ != WSA_INVALID_EVENT) WSACloseEvent(wakeEvent_);
  readable_ = wakeEvent_ = WSA_INVALID_EVENT;
  if (started_) WSACleanup();
  started_ = false;
}

// Windows grants the size asked for. Wine reports it as granted too, while the Linux socket it
// sits on is held to the system's receive-buffer cap.
int32_t Socket::setReceiveBuffer(int32_t bytes) {
  setOption(handle_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  int granted = 0;
  int size = sizeof granted;
  if (getsockopt(handle_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &size) != 0) {
    throw Win32Exception::fromSocketError();
  }
  return granted;
}

// Windows delivers a group's datagrams to a socket bound to the interface's own address, so the
// bind address is used as it is. (Wine maps this onto Linux sockets, which would not.)
void Socket::bind(uint32_t address, uint16_t port, bool /*forGroup*/) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = address;
  if (::bind(handle_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    throw Win32Exception::fromSocketError();
  }
}

void Socket::joinGroup(uint32_t group, uint32_t interfaceAddress) {
  ip_mreq request{};
  request.imr_multiaddr.s_addr = group;
  request.imr_interface.s_addr = interfaceAddress;
  setOption(handle_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
}

void Socket::leaveGroup(uint32_t group, uint32_t interfaceAddress) noexcept {
  ip_mreq request{};
  request.imr_multiaddr.s_addr = group;
  request.imr_interface.s_addr = interfaceAddress;
  (void)setsockopt(handle_, IPPROTO_IP, IP_DROP_MEMBERSHIP, reinterpret_cast<char*>(&request),
                   sizeof request);
}

// Takes what is queued without waiting; waits only when nothing is. A datagram longer than its
// place fails with WSAEMSGSIZE after its first bytes were stored: those are kept.
size_t Socket::receive(DatagramView* views, size_t count) {
  for (;;) {
    size_t got = 0;
    while (got < count) {
      DatagramView& view = views[got];
      const int n =
          recv(handle_, reinterpret_cast<char*>(view.data), static_cast<int>(view.capacity), 0);
      if (n >= 0) {
        view.length = static_cast<uint32_t>(n);
        ++got;
        continue;
      }
      const int error = WSAGetLastError();
      if (error == WSAEMSGSIZE) {
        view.length = view.capacity;
        ++got;
      } else if (error == WSAEWOULDBLOCK) {
        break;
      } else if (error != WSAECONNRESET) {  // a late report about an earlier send: not ours
        if (got > 0) break;
        throw Win32Exception(error);
      }
    }
    if (got > 0) return got;
    WSAEVENT events[2] = {wakeEvent_, readable_};
    const DWORD woke = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
    if (woke == WSA_WAIT_EVENT_0) return 0;
    if (woke == WSA_WAIT_FAILED) throw Win32Exception::fromSocketError();
    // Re-armed by the next recv that finds nothing, so an arrival after it is not missed.
    WSAResetEvent(readable_);
  }
}

void Socket::wake() noexcept {
  WSASetEvent(wakeEvent_);
}

void Socket::close() noexcept {
  if (handle_ != INVALID_SOCKET) closesocket(handle_);
  handle_ = INVALID_SOCKET;
}

}  // namespace ovelric
