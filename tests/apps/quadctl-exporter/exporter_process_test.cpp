// quadctl-exporter as a program against unitsim, on loopback with free ports: units on
// 127.0.0.41..44, the exporter's ports on 127.0.0.1. Every wait is bounded.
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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "free_port.h"
#include "unitsim_path.h"

namespace {

using quadctl::exporter::FreePort;

// Reads the monotonic clock, so deadlines built on it ignore changes to the wall clock; 5 s and
// 250,000,000 ns give 5250 ms.
std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// A program whose standard output and error come through one pipe, line by line.
class Child {
 public:
  // The pipe is created close-on-exec so neither end leaks into the program, while dup2 gives the
  // child copies without that flag, so its output and error both reach the write end. If pipe2
  // fails, pid_ and out_ stay -1 and nothing starts.
  Child(const char* path, std::vector<std::string> args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(path)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path, argv.data());
      // Reached only if execv failed; _exit leaves the parent's copied buffers and handlers alone,
      // and Wait later reports 127.
      _exit(127);
    }
    // The parent must drop its write end, or read would never see end of file after the child
    // exits and WaitFor could end only by its time-out.
    close(fds[1]);
    out_ = fds[0];
  }
  // A child not yet reaped through Wait (status_ still -1) is killed and reaped here, so a failing
  // test leaves no process behind.
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads lines until one contains text, for at most timeoutMs; all it read stays in Seen().
  std::optional<std::string> WaitFor(const std::string& text, int timeoutMs) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (;;) {
      // Buffered lines are scanned first, because one read may bring several; lines after a match
      // stay in buffer_ for the next call, and a piece without a newline waits for more input.
      for (std::size_t eol; (eol = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        seen_ += line + "\n";
        if (line.find(text) != std::string::npos) return line;
      }
      pollfd p{out_, POLLIN, 0};
      const std::int64_t left = end - NowMs();
      // The time left is recomputed on every pass, so the whole call stays within timeoutMs
      // however many reads it takes; a time-out or poll error gives no line.
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      // End of file or a read error: nothing more can arrive, and an unterminated last piece stays
      // in buffer_, never reaching Seen().
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  void Signal(int signal) const { kill(pid_, signal); }

  // Checks every 10 ms without blocking. The result is the exit code, or 128 plus the signal for a
  // killed child, so SIGKILL (9) gives 137; -1 means still running at the deadline.
  int Wait(int timeoutMs) {
    const std::int64_t end = NowMs() + timeoutMs;
    while (NowMs() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      usleep(10000);
    }
    return -1;
  }

  const std::string& Seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  // Stays -1 until Wait reaps the child, which is what tells the destructor to kill it.
  int status_ = -1;
  std::string buffer_;
  std::string seen_;
};

// The body of GET /metrics, empty when the exporter does not answer.
std::string Metrics(int port) {
  // HTTP/1.0 makes the server close the connection after its answer, so the read loop ends at end
  // of file, and SO_RCVTIMEO bounds each read to 2 s. The reply keeps the status line and headers,
  // which is why callers search for a newline before a metric name; any failure leaves it empty.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval limit{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) reply.append(chunk, n);
    }
  }
  close(fd);
  return reply;
}

// mkdtemp replaces the six X in place and creates the directory; on failure the result is empty.
std::string TempDir(const std::string& name) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("quadctl-exporter-" + name + "-")).string() +
      "XXXXXX";
  return mkdtemp(path.data()) != nullptr ? path : std::string();
}

// One unitsim unit and one exporter capturing its demodulator 2 every 10 s, the first 5 s after
// the start.
struct Rig {
  std::string dir;
  std::string unitsFile;
  int webPort = FreePort(SOCK_STREAM);
  std::optional<Child> sim;
  std::optional<Child> exporter;

  // Order matters: unitsim starts on port 0 and reports the port it bound, the configuration then
  // names that port, and only then is the exporter started to read the file.
  Rig(const std::string& name, const std::string& address, const std::string& type) {
    dir = TempDir(name);
    unitsFile = dir + "/units.yml";
    sim.emplace(kUnitsimPath,
                std::vector<std::string>{"--address", address, "--port", "0", "--type", type,
                                         "--burst", "1", "--run-seconds", "60"});
    const auto listening = sim->WaitFor("# listening on ", 3000);
    const std::string port = listening ? listening->substr(listening->rfind(':') + 1) : "1";
    // The temporary stream is flushed and closed at the end of this statement, before the exporter
    // starts.
    std::ofstream(unitsFile) << "poll_interval: 1s\ncapture_interval: 10s\n"
                             << "controller_port: " << FreePort(SOCK_DGRAM) << "\n"
                             << "ts_port: " << FreePort(SOCK_DGRAM) << "\n"
                             << "units:\n  - name: " << name << "\n    address: " << address
                             << "\n    port: " << port << "\n    capture: [2]\n";
    exporter.emplace(
        QUADCTL_EXPORTER_PATH,
        std::vector<std::string>{"--config.file=" + unitsFile,
                                 "--web.listen-address=127.0.0.1:" + std::to_string(webPort)});
  }
  ~Rig() { std::filesystem::remove_all(dir); }

  // The signal while the capture runs; what went wrong, or empty.
  std::string SignalDuringCapture(int signal, const std::string& start, const std::string& stop) {
    if (!sim->WaitFor(start, 10000)) return "no capture started";
    exporter->Signal(signal);
    // A capture ends by itself after 1 to 2 s here: within 1.5 s, the stop is the signal's.
    if (!sim->WaitFor(stop, 1500)) return "no stream stop within 1.5 s";
    return {};
  }
};

TEST(ExporterProcess, ARunningCaptureIsStoppedOnReloadAndOnEveryEnd) {
  // Set before any Child is forked, so every unitsim and exporter inherits it.
  setenv("QUADCTL_LOOPBACK_ONLY", "1", 1);
  Rig hup("site-hup", "127.0.0.41", "7316");
  Rig term("site-term", "127.0.0.42", "7316");
  Rig interrupt("site-int", "127.0.0.43", "7402");  // the Zentap family's stream messages
  std::string hupResult, termResult, intResult;
  {
    // The threads join when this block ends, so the three signals land during captures at once and
    // results are read only after all finish.
    std::jthread a([&] { hupResult = hup.SignalDuringCapture(SIGHUP, " send-ts ", " stop-ts "); });
    std::jthread b(
        [&] { termResult = term.SignalDuringCapture(SIGTERM, " send-ts ", " stop-ts "); });
    std::jthread c(
        [&] { intResult = interrupt.SignalDuringCapture(SIGINT, " zt-start ", " zt-stop "); });
  }
  EXPECT_EQ(hupResult, "") << hup.sim->Seen() << hup.exporter->Seen();
  EXPECT_EQ(termResult, "") << term.sim->Seen();
  EXPECT_EQ(intResult, "") << interrupt.sim->Seen();
  // SIGTERM and SIGINT must end the exporter with status 0; the SIGHUP rig keeps running for the
  // reload checks below.
  EXPECT_EQ(term.exporter->Wait(3000), 0);
  EXPECT_EQ(interrupt.exporter->Wait(3000), 0);

  // The reload said what it kept, and the metrics say whether the last one was taken.
  EXPECT_TRUE(hup.exporter->WaitFor(
      "reloaded " + hup.unitsFile + ": 0 added, 0 removed, 1 kept (site-hup)", 2000))
      << hup.exporter->Seen();
  // The leading newline anchors the name at a line start, so a longer name ending the same way
  // cannot match.
  EXPECT_NE(Metrics(hup.webPort).find("\nquadctl_exporter_config_last_reload_successful 1\n"),
            std::string::npos);
  // An empty unit list must be refused: the gauge drops to 0 while the old unit's series stays
  // exported.
  std::ofstream(hup.unitsFile) << "units: []\n";
  hup.exporter->Signal(SIGHUP);
  EXPECT_TRUE(hup.exporter->WaitFor("the list of units is empty", 2000)) << hup.exporter->Seen();
  const std::string metrics = Metrics(hup.webPort);
  EXPECT_NE(metrics.find("\nquadctl_exporter_config_last_reload_successful 0\n"), std::string::npos)
      << metrics;
  EXPECT_NE(metrics.find("quadctl_unit_up{unit=\"site-hup\"}"), std::string::npos);
  hup.exporter->Signal(SIGTERM);
  EXPECT_EQ(hup.exporter->Wait(3000), 0);
}

// Binds a listening socket to a port the kernel picks and points the exporter at it; the socket is
// held until the exporter has exited.
TEST(ExporterProcess, AnAddressInUseIsNamedWithItsReason) {
  setenv("QUADCTL_LOOPBACK_ONLY", "1", 1);
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t length = sizeof a;
  getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
  const std::string address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  const std::string dir = TempDir("listen");
  std::ofstream(dir + "/units.yml") << "controller_port: " << FreePort(SOCK_DGRAM)
                                    << "\nunits:\n  - name: a\n    address: 127.0.0.44\n";
  Child exporter(QUADCTL_EXPORTER_PATH,
                 {"--config.file=" + dir + "/units.yml", "--web.listen-address=" + address});
  EXPECT_TRUE(exporter.WaitFor("cannot listen on " + address + ": Address already in use", 3000))
      << exporter.Seen();
  EXPECT_EQ(exporter.Wait(3000), 1);
  // After the exit this reads the rest of the pipe to end of file, so no later line may mention
  // CivetServer.
  EXPECT_FALSE(exporter.WaitFor("CivetServer", 1000)) << exporter.Seen();
  close(taken);
  std::filesystem::remove_all(dir);
}

}  // namespace
