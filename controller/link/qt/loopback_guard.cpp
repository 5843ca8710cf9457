#include "link/qt/loopback_guard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quadctl::link {

std::optional<std::uint32_t> LocalAddressToward(std::uint32_t address, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = htonl(address);
  remote.sin_port = htons(port);
  std::optional<std::uint32_t> local;
  // Connecting a datagram socket only fixes the route and the source address; nothing is sent.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
    sockaddr_in name{};
    socklen_t length = sizeof name;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&name), &length) == 0) {
      local = ntohl(name.sin_addr.s_addr);
    }
  }
  ::close(fd);
  return local;
}

}  // namespace quadctl::link
