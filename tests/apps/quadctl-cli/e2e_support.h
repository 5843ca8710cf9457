// Processes and folders for the end-to-end tests: unitsim on 127.0.0.2 and quadctl-cli in a
// temporary AppDir whose settings point at it, on free ports, bounded in time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"

namespace quadctl::link::e2e {

// A UDP port free on all interfaces right now.
int FreeUdpPort();

struct ProcessResult {
  int exitStatus = -1;  // -1: killed after the time limit
  std::string out;
  std::string err;
};

// Runs `argv` in `cwd` with QUADCTL_LOOPBACK_ONLY=1, waits at most `limitMs`. `whileRunning`
// is called with the process id right after the start (to signal it, for example).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd, int limitMs,
                         const std::function<void(int pid)>& whileRunning = {});

// The whole file, empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The measurement logs (*.csv) in `folder`, oldest day first: one, or two for a run that went
// past midnight UTC.
std::vector<std::string> CsvLogs(const std::string& folder);
// Those logs as one: the first file's header, then the rows of every file in order (empty when
// there is none).
std::string CsvLogText(const std::string& folder);

// A simulated unit running in the background until destroyed.
class UnitSim {
 public:
  UnitSim(int port, const std::vector<std::string>& extraArgs, const std::string& logPath);
  ~UnitSim();
  UnitSim(const UnitSim&) = delete;
  UnitSim& operator=(const UnitSim&) = delete;
  bool ready() const { return ready_; }

 private:
  int pid_ = -1;
  bool ready_ = false;
};

// A fresh temporary AppDir with Settings/VQ7316a.ini written from `settings`.
std::string MakeAppDir(const std::string& name, const Settings& settings);

// Settings addressed to `address`, ports from the arguments.
Settings LoopbackSettings(const std::string& address, int controllerPort, int tsPort);

std::string BinDir();

}  // namespace quadctl::link::e2e
