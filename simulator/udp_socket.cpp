/*
 * Wraps one non-blocking IPv4 UDP socket. Bind creates and binds it, WaitReadable polls with a
 * timeout, and Receive and Send each move a single datagram. Endpoint holds the address and port
 * in host order, which ToSockaddr and the receive path convert to and from network order. Failures
 * come back as text built from errno, empty meaning success, and the destructor closes the
 * descriptor once one exists.
 */
#include "udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace unitsim {
namespace {

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(endpoint.address);
  address.sin_port = htons(endpoint.port);
  return address;
}

std::string ErrorText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

UdpSocket::~UdpSocket() {
  if (fd_ >= 0) ::close(fd_);
}

std::string UdpSocket::Bind(const Endpoint& local) {
  // Being non-blocking, Receive fails at once instead of waiting when nothing is queued;
  // close-on-exec keeps the descriptor out of executed programs.
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return ErrorText("socket");
  const int on = 1;
  // SO_REUSEADDR keeps a bind to a recently used local port from being refused.
  if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    return ErrorText("SO_REUSEADDR");
  }
  const sockaddr_in address = ToSockaddr(local);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return ErrorText(("bind " + FormatEndpoint(local)).c_str());
  }
  return {};
}

Endpoint UdpSocket::LocalEndpoint() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // If the socket's address cannot be queried, a default Endpoint is returned.
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  return Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

bool UdpSocket::WaitReadable(int timeout_ms) const {
  pollfd entry{fd_, POLLIN, 0};
  // A timeout, a poll error or an event other than POLLIN all give false.
  return ::poll(&entry, 1, timeout_ms) > 0 && (entry.revents & POLLIN) != 0;
}

std::optional<std::vector<uint8_t>> UdpSocket::Receive(Endpoint& from) const {
  // 65536 bytes holds any IPv4 UDP datagram, so nothing received is truncated.
  std::vector<uint8_t> buffer(65536);
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&address), &length);
  // Any receive error, including an empty queue on the non-blocking socket, gives an empty
  // optional without errno text, and `from` is left untouched.
  if (n < 0) return std::nullopt;
  buffer.resize(static_cast<std::size_t>(n));
  from = Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
  return buffer;
}

std::string UdpSocket::Send(std::span<const uint8_t> bytes, const Endpoint& to) const {
  const sockaddr_in address = ToSockaddr(to);
  const ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), 0,
                             reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Only a negative return counts as an error; a datagram is sent whole or not at all.
  if (n < 0) return ErrorText(("sendto " + FormatEndpoint(to)).c_str());
  return {};
}

}  // namespace unitsim
