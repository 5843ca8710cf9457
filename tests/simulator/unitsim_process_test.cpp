// The unitsim program itself, on loopback sockets: bound in time, free ports, 127.x only.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/messages.h"
#include "unitsim_path.h"

namespace {

using Bytes = std::vector<uint8_t>;

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// unitsim as a child process whose log comes through a pipe.
class Unitsim {
 public:
  explicit Unitsim(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv{const_cast<char*>(kUnitsimPath)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kUnitsimPath, argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }

  ~Unitsim() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next log line, waiting at most timeout_ms.
  std::optional<std::string> Line(int timeout_ms = 3000) {
    const int64_t end = NowMs() + timeout_ms;
    while (true) {
      if (const auto eol = buffer_.find('\n'); eol != std::string::npos) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      const int64_t left = end - NowMs();
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Port from the first line, "# listening on 127.0.0.2:PORT".
  uint16_t Port() {
    const auto line = Line();
    if (!line || line->find("# listening on ") != 0) return 0;
    return static_cast<uint16_t>(std::stoi(line->substr(line->rfind(':') + 1)));
  }

  // Lines until one contains `text`.
  bool WaitFor(const std::string& text, int timeout_ms = 3000) {
    while (const auto line = Line(timeout_ms)) {
      if (line->find(text) != std::string::npos) return true;
    }
    return false;
  }

  int Wait(int timeout_ms = 5000) {
    const int64_t end = NowMs() + timeout_ms;
    int status = 0;
    while (NowMs() < end) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      usleep(10000);
    }
    return -1;
  }

  void Signal(int sig) { kill(pid_, sig); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string buffer_;
};

// A UDP socket on 127.0.0.1 with a free port.
class Client {
 public:
  Client() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Address(0x7F000001, 0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Client() { close(fd_); }

  static sockaddr_in Address(uint32_t host, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(port);
    return a;
  }

  void SendTo(uint16_t port, const Bytes& bytes, uint32_t host = 0x7F000002) {
    const sockaddr_in a = Address(host, port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }

  std::optional<Bytes> Receive(int timeout_ms, uint32_t* from = nullptr) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
    Bytes buffer(65536);
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t n = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&source), &length);
    if (from != nullptr) *from = ntohl(source.sin_addr.s_addr);
    if (n < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }

  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

TEST(UnitsimProcess, AnswersQueryAndReadDataAndLogsBothDirections) {
  Unitsim sim({"--address", "127.0.0.2", "--port", "0", "--run-seconds", "20", "--absent", "3"});
  const uint16_t port = sim.Port();
  ASSERT_NE(port, 0);
  Client client;
  client.SendTo(port, quadctl::BuildQuery());
  const auto query = client.Receive(2000);
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, (Bytes{'N', 'Q', '-', 'N',  'e',  't', 0, 0, 0x01, 0, 0, 0, 0,
                           0,   0,   0,   0x1C, 0x94, 0,   0, 0, 0,    0, 2, 5}));
  EXPECT_TRUE(sim.WaitFor(" RX 127.0.0.1:" + std::to_string(client.port()) + " 18 query "));
  EXPECT_TRUE(sim.WaitFor(" TX 127.0.0.1:" + std::to_string(client.port()) +
                          " 25 query-reply 4e512d4e6574000001"));

  client.SendTo(port, quadctl::BuildReadData());
  const auto read = client.Receive(2000);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1032u);
  EXPECT_EQ(Bytes(read->begin() + 8, read->begin() + 14), (Bytes{0x45, 0x31, 1, 2, 0, 4}));
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST(UnitsimProcess, StreamsSampleDatagramsToThePortInSendTs) {
  Unitsim sim({"--address", "127.0.0.3", "--port", "0", "--run-seconds", "20"});
  const uint16_t port = sim.Port();
  ASSERT_NE(port, 0);
  Client control;
  Client samples;
  // The sample socket's own port goes into the command; the unit sends there.
  Bytes send_ts = quadctl::BuildSendTs(samples.port(), 2);
  const sockaddr_in unit = Client::Address(0x7F000003, port);
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sendto(fd, send_ts.data(), send_ts.size(), 0, reinterpret_cast<const sockaddr*>(&unit),
         sizeof unit);
  std::size_t count = 0;
  while (const auto datagram = samples.Receive(1500)) {
    EXPECT_EQ(datagram->size(), 1460u);
    if (++count == 23) break;
  }
  EXPECT_EQ(count, 23u);
  const Bytes stop = quadctl::BuildStopTs(samples.port());
  sendto(fd, stop.data(), stop.size(), 0, reinterpret_cast<const sockaddr*>(&unit), sizeof unit);
  close(fd);
  EXPECT_TRUE(sim.WaitFor("stop-ts"));
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST(UnitsimProcess, FaultFlagsWorkThroughTheCommandLine) {
  Unitsim sim({"--address", "127.0.0.2", "--port", "0", "--run-seconds", "20", "--drop", "query",
               "--short", "read"});
  const uint16_t port = sim.Port();
  ASSERT_NE(port, 0);
  Client client;
  client.SendTo(port, quadctl::BuildQuery());
  EXPECT_FALSE(client.Receive(300));
  client.SendTo(port, quadctl::BuildReadData());
  const auto read = client.Receive(2000);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 1031u);
}

TEST(UnitsimProcess, EndsAfterRunSecondsAndRefusesNonLoopback) {
  Unitsim sim({"--address", "127.0.0.2", "--port", "0", "--run-seconds", "1"});
  ASSERT_NE(sim.Port(), 0);
  EXPECT_EQ(sim.Wait(4000), 0);

  Unitsim outside({"--address", "10.123.13.101", "--port", "0", "--run-seconds", "1"});
  EXPECT_EQ(outside.Wait(), 2);

  Unitsim help({"--help"});
  EXPECT_TRUE(help.WaitFor("--garbage-ms"));
  EXPECT_EQ(help.Wait(), 0);
}

}  // namespace

TEST(UnitsimProcess, SimulatesAFleetOnConsecutiveAddressesSharingOnePort) {
  Unitsim sim({"--address", "127.0.0.30", "--port", "0", "--units", "3", "--run-seconds", "20"});
  const uint16_t port = sim.Port();
  ASSERT_NE(port, 0);
  Client client;
  for (const uint32_t host : {0x7F00001Eu, 0x7F000020u}) {
    client.SendTo(port, quadctl::BuildQuery(), host);
    uint32_t from = 0;
    ASSERT_TRUE(client.Receive(2000, &from)) << host;
    EXPECT_EQ(from, host);
  }
  client.SendTo(port, quadctl::BuildQuery(), 0x7F000021);  // one past the last unit
  EXPECT_FALSE(client.Receive(200));
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
  EXPECT_EQ(Unitsim({"--address", "127.255.255.254", "--units", "3"}).Wait(), 2);
}
