// scan_bench: a UHF channel scan (21-69) against unitsim with six transmitters on air, once with
// four demodulators and once with one, side by side. Prints both times, their ratio and what
// each scan found.
//
//   scan_bench [--channels A-B]
//
// Sends only to unitsim on 127.0.0.2 (QUADCTL_LOOPBACK_ONLY=1 is set for the scans).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/regional_formats.h"
#include "config/ini_file.h"
#include "config/settings.h"
#include "unitsim_path.h"

namespace {

// Both unitsim and the controller's settings use this loopback address, and FreeUdpPort binds to
// it.
constexpr const char* kAddress = "127.0.0.2";
// Goals: four demodulators scan UHF in under 45 s, at least 3.5 times faster than one.
constexpr double kFourTargetSeconds = 45.0;
// The ratio is one.seconds / four.seconds; for example, 120 s / 30 s = 4.0 meets the target.
constexpr double kRatioTarget = 3.5;

// Six multiplexes: one 1/6 MHz above its channel's centre, one near the quasi-error-free limit
// of its code rate, the others of several TPS sets.
const std::vector<std::string> kTransmitters = {
    "482000",
    "538166.667:snr=15",
    "602000:constellation=16QAM,hp=3/4,guard=1/8,mode=2k,snr=17",
    "690000:snr=18.5",
    "762000:constellation=QPSK,hp=1/2,guard=1/32,snr=9",
    "834000:hp=3/4,guard=1/16,snr=21"};

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back before the
// socket is closed.
int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = 0;
  inet_pton(AF_INET, kAddress, &a.sin_addr);
  socklen_t length = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

// The settings file sits in a temporary folder named after this PID. It is saved with the loopback
// address, then reloaded to set portCom to unitsim's port and portTS to another free port. If
// loading fails, an empty IniFile holding just these two keys is saved instead.
std::string MakeAppDir(int port) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quadctl_scan_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Settings");
  quadctl::Settings s;
  s.address.use_nqnet = false;
  s.address.field_text = kAddress;
  s.address.DeviceAddress = kAddress;
  const std::string path = quadctl::DefaultSettingsPath(dir.string());
  quadctl::SaveSettings(path, quadctl::FixedRegionalFormats('.'), s, quadctl::LocalNow());
  quadctl::IniFile ini = quadctl::IniFile::Load(path).value_or(quadctl::IniFile{});
  ini.WriteInteger("Project", "portCom", port);
  ini.WriteInteger("Project", "portTS", FreeUdpPort());
  ini.SaveAtomically(path);
  return dir.string();
}

// In the child, a failed chdir or execv ends with status 127, which Scan then reports as the exit
// code. stdout goes to the truncated out file, and execv needs a path because it does not search
// PATH.
pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd, const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

struct ScanRun {
  double seconds = 0;
  std::string summary;
  int found = 0;
  // Stays -1 when the child did not exit normally.
  int status = -1;
};

ScanRun Scan(const std::string& cli, const std::string& dir, const std::string& demods,
             const std::string& channels) {
  // Naming the file after the demodulator list keeps the two runs apart, for example
  // scan-1,2,3,4.jsonl and scan-1.jsonl.
  const std::string out = dir + "/scan-" + demods + ".jsonl";
  // Timing runs from before the fork to after waitpid, so the command-line tool's own start-up is
  // counted.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid =
      Spawn({cli, "--json", "scan", "--band", "uhf", "--channels", channels, "--demod", demods},
            dir, out);
  int status = 0;
  waitpid(pid, &status, 0);
  ScanRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  // Counts every line containing "found":true; the last line containing "ok": becomes the summary.
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"found\":true") != std::string::npos) ++run.found;
    if (line.find("\"ok\":") != std::string::npos) run.summary = line;
  }
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string channels = "21-69";
  // Accepts only no arguments or exactly "--channels A-B".
  if (argc == 3 && std::string(argv[1]) == "--channels") {
    channels = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: scan_bench [--channels A-B]\n");
    return 2;
  }
  // Set in this process so that unitsim and the command-line tool inherit it through fork and
  // execv.
  setenv("QUADCTL_LOOPBACK_ONLY", "1", 1);
  const int port = FreeUdpPort();
  const std::string dir = MakeAppDir(port);
  std::vector<std::string> sim = {kUnitsimPath,         "--address",     kAddress, "--port",
                                  std::to_string(port), "--run-seconds", "900",    "--log",
                                  dir + "/unitsim.log"};
  for (const std::string& t : kTransmitters) sim.insert(sim.end(), {"--transmitter", t});
  const pid_t unit = Spawn(sim, "", dir + "/unitsim.out");
  // Gives unitsim half a second to start before the first scan; nothing checks that it is ready.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string cli = QUADCTL_CLI_PATH;
  // The four-demodulator scan runs first, then the single one, both against the same unitsim.
  const ScanRun four = Scan(cli, dir, "1,2,3,4", channels);
  const ScanRun one = Scan(cli, dir, "1", channels);
  kill(unit, SIGTERM);
  waitpid(unit, nullptr, 0);
  const double ratio = one.seconds / four.seconds;
  std::printf("scan UHF %s, 4 demodulators  %7.1f s  found %d  (exit %d)  target < %g s: %s\n",
              channels.c_str(), four.seconds, four.found, four.status, kFourTargetSeconds,
              four.seconds < kFourTargetSeconds ? "met" : "MISSED");
  std::printf("scan UHF %s, 1 demodulator   %7.1f s  found %d  (exit %d)\n", channels.c_str(),
              one.seconds, one.found, one.status);
  std::printf("ratio 1 / 4 demodulators   %7.2f     target >= %g: %s\n", ratio, kRatioTarget,
              ratio >= kRatioTarget ? "met" : "MISSED");
  std::printf("summaries: %s\n           %s\n", four.summary.c_str(), one.summary.c_str());
  // Expects all six transmitters found in both scans; otherwise the folder with its logs and scan
  // output is left in place.
  const bool ok = four.status == 0 && one.status == 0 && four.found == 6 && one.found == 6;
  if (ok) std::filesystem::remove_all(dir);
  // Exits 1 if any exit status, found count, the ratio or the four-demodulator time misses.
  return ok && ratio >= kRatioTarget && four.seconds < kFourTargetSeconds ? 0 : 1;
}
