#include "loopback.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketLength = socklen_t;
#endif

namespace ovelric_test {

namespace {

#if defined(_WIN32)
// Winsock must be started before the first socket call; a namespace-scope object does this when
// the program loads.
struct SocketLayer {
  SocketLayer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~SocketLayer() { WSACleanup(); }
};
const SocketLayer socketLayer;
void closeHandle(intptr_t handle) {
  closesocket(static_cast<SOCKET>(handle));
}
#else
void closeHandle(intptr_t handle) {
  close(static_cast<int>(handle));
}
#endif

// Port 0 leaves the choice of port to the system.
sockaddr_in loopbackPort(int32_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  where.sin_addr.s_addr = loopbackAddress();
  return where;
}

}  // namespace

uint32_t loopbackAddress() {
  return htonl(INADDR_LOOPBACK);
}

uint32_t address(const char* dotted) {
  in_addr parsed{};
  inet_pton(AF_INET, dotted, &parsed);
  return parsed.s_addr;
}

// Binds to port 0, reads back the port the system chose, then closes the socket. The port is only
// known to have been free at that moment.
int32_t freePort() {
  const intptr_t handle = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in where = loopbackPort(0);
  bind(handle, reinterpret_cast<sockaddr*>(&where), sizeof where);
  SocketLength size = sizeof where;
  getsockname(handle, reinterpret_cast<sockaddr*>(&where), &size);
  closeHandle(handle);
  return ntohs(where.sin_port);
}

LoopbackSocket::LoopbackSocket(int32_t port) : handle_(socket(AF_INET, SOCK_DGRAM, 0)) {
  const sockaddr_in where = loopbackPort(port);
  // bound_ lets a test confirm that it really holds the port before it relies on a collision.
  bound_ = bind(handle_, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
}

LoopbackSocket::~LoopbackSocket() {
  closeHandle(handle_);
}

void LoopbackSocket::sendTo(int32_t port, const std::vector<uint8_t>& bytes) const {
  const sockaddr_in where = loopbackPort(port);
  sendto(handle_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
         reinterpret_cast<const sockaddr*>(&where), sizeof where);
}

// The pattern is overwritten in the first four bytes. For example, seq 1 with size 10 gives 01 00
// 00 00 0B 0C 0D 0E 0F 10, since byte i starts as 7 + i.
std::vector<uint8_t> datagram(uint32_t seq, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seq * 7 + i);
  for (size_t i = 0; i < 4 && i < size; ++i) bytes[i] = static_cast<uint8_t>(seq >> (8 * i));
  return bytes;
}

uint32_t sequenceOf(const uint8_t* bytes) {
  // bytes[3] is widened before the 24-bit shift, because the promoted int would otherwise shift
  // into its sign bit.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Each device starts a line "<index>\t<name> :"; its groups follow on indented lines.
std::string groupsOnDevice(const std::string& device) {
#if defined(_WIN32)
  std::ifstream list("Z:\\proc\\net\\igmp");  // only where the host's list is visible (Wine)
#else
  std::ifstream list("/proc/net/igmp");
#endif
  std::string line;
  std::string groups;
  bool inDevice = false;
  while (std::getline(list, line)) {
    // A line that does not start with a tab or a space opens a new device, and its second field is
    // the device name.
    if (!line.empty() && line[0] != '\t' && line[0] != ' ') {
      std::istringstream fields(line);
      std::string index, name;
      fields >> index >> name;
      // Each device line resets the flag, so only the indented lines under the named device are
      // collected.
      inDevice = name == device;
    } else if (inDevice) {
      groups += line + "\n";
    }
  }
  return groups;
}

std::string groupAsListed(uint32_t group) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(group));
  return text;
}

}  // namespace ovelric_test
