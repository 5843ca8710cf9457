/*
 * Starts quadctl-cli and the unitsim simulator as child processes for the end-to-end tests. A
 * child is created by fork and execv with the loopback-only variable set, its standard output and
 * error go to files, and it is reaped under a time limit or killed with SIGKILL. UnitSim runs for
 * as long as the object lives and counts as ready once its log says it is listening. MakeAppDir
 * saves settings and then writes the ports and the device name into the same ini file by hand. The
 * CSV helpers join the daily measurement logs into one text with a single header.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/regional_formats.h"
#include "config/ini_file.h"

namespace quadctl::link::e2e {

namespace {

// Returns the child's pid in the parent; the child runs with QUADCTL_LOOPBACK_ONLY=1 in `cwd` and
// writes its standard output and error to the files `out` and `err`. It exits 126 when it cannot
// enter `cwd` and 127 when execv fails, so WaitFor reports those codes like any other exit status.
int Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& out,
          const std::string& err) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setenv("QUADCTL_LOOPBACK_ONLY", "1", 1);
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(o, 1);
  ::dup2(e, 2);
  std::vector<char*> args;
  // execv takes non-const pointers, but it only reads them. The strings stay alive until the
  // program image is replaced. execv does not search PATH, so argv[0] must be a path.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Polls every 5 ms without blocking. Past `limitMs` the child gets SIGKILL and is reaped. A child
// ended by any signal counts as -1, so an exit code such as 130 only shows up when the program
// calls exit itself.
int WaitFor(int pid, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The error_code overload makes a missing or unreadable folder give an empty list instead of
// throwing. Sorting by path is what puts the daily logs in order.
std::vector<std::string> CsvLogs(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".csv") found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Every file after the first loses everything up to its first newline, which is its header. A file
// with no newline has find return npos, npos + 1 wraps to 0, and the whole file is appended. For
// example "h\nr1\n" adds "r1\n".
std::string CsvLogText(const std::string& folder) {
  std::string text;
  for (const std::string& path : CsvLogs(folder)) {
    const std::string file = ReadFile(path);
    text += text.empty() ? file : file.substr(std::min(file.size(), file.find('\n') + 1));
  }
  return text;
}

std::string BinDir() {
  return QUADCTL_TEST_BIN_DIR;
}

// Binding port 0 lets the kernel pick a port, and getsockname reads it back. The socket is closed
// before returning, so another process could take the port before the test uses it. Returns 0 when
// bind or getsockname fails.
int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

// The output files are named run.out and run.err inside `cwd`, so `cwd` must be a writable folder,
// and each run overwrites the previous one's files. `whileRunning` runs before the wait starts, so
// `limitMs` is counted only after it returns.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd, int limitMs,
                         const std::function<void(int pid)>& whileRunning) {
  const std::string base = cwd + "/run";
  const int pid = Spawn(argv, cwd, base + ".out", base + ".err");
  if (whileRunning) whileRunning(pid);
  ProcessResult r;
  r.exitStatus = WaitFor(pid, limitMs);
  r.out = ReadFile(base + ".out");
  r.err = ReadFile(base + ".err");
  return r;
}

// `--run-seconds 60` ends the simulator on its own even if the destructor never runs. Readiness
// means its log shows "# listening" within 5 s. Otherwise `ready_` stays false, but the process is
// still running and is stopped by the destructor.
UnitSim::UnitSim(int port, const std::vector<std::string>& extraArgs, const std::string& logPath) {
  std::vector<std::string> argv = {
      BinDir() + "/unitsim", "--address", "127.0.0.2", "--port", std::to_string(port),
      "--run-seconds",       "60",        "--log",     logPath};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  pid_ = Spawn(argv, "", logPath + ".out", logPath + ".err");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    if (ReadFile(logPath).find("# listening") != std::string::npos) {
      ready_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// SIGTERM gives the simulator up to 3 s to end. After that WaitFor sends SIGKILL and reaps it.
UnitSim::~UnitSim() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitFor(pid_, 3000);
}

// The folder name carries the pid and is emptied first, so a leftover from an earlier run adds no
// settings. The Settings subfolder has to exist before SaveSettings writes into it, and settings
// are saved with '.' as the decimal separator.
std::string MakeAppDir(const std::string& name, const Settings& settings) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quadctl_e2e_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Settings");
  const FixedRegionalFormats formats('.');
  const std::string path = DefaultSettingsPath(dir.string());
  SaveSettings(path, formats, settings, LocalDateTime{2026, 12, 7, 12, 0, 0, 0});
  // The ports and the device names are kept by hand in the file, never written by a save.
  IniFile ini = IniFile::Load(path).value_or(IniFile{});
  ini.WriteInteger("Project", "portCom", settings.ControllerPort);
  ini.WriteInteger("Project", "portTS", settings.TsPort);
  ini.WriteString("Device Name", "NQ-7316", "E2E unit");
  ini.SaveAtomically(path);
  return dir.string();
}

Settings LoopbackSettings(const std::string& address, int controllerPort, int tsPort) {
  Settings s;
  // use_nqnet is off so the address is used directly. The address goes into both the field text
  // and DeviceAddress, and the ports are narrowed to 16 bits.
  s.address.use_nqnet = false;
  s.address.field_text = address;
  s.address.DeviceAddress = address;
  s.ControllerPort = static_cast<std::uint16_t>(controllerPort);
  s.TsPort = static_cast<std::uint16_t>(tsPort);
  return s;
}

}  // namespace quadctl::link::e2e
