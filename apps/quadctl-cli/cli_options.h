// Command line of quadctl-cli: a sequence of commands sharing one controller state.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quadctl::link {

enum class CliCommandKind {
  Query,
  Read,
  Program,
  Reset,
  TsOff,
  Output,
  Store,
  Capture,
  Monitor,
  Report,
  Scan
};

struct CliCommand {
  CliCommandKind kind = CliCommandKind::Query;
  // read, monitor
  int count = 1;
  int intervalSeconds = 1;
  // monitor: how long (0: until SIGINT or SIGTERM), and the logs' folder (empty: <AppDir>/Logs)
  long long durationSeconds = 0;
  std::string logDir;
  // monitor: demodulators captured after a read, every captureIntervalSeconds from the first
  // read; the MER and EVM go on their rows of that read
  std::vector<int> captureDemods;
  long long captureIntervalSeconds = 60;
  int berDemod = 0;  // read --demod D: the BER statistics of D (1..4); 0 without
  // every command: one JSON object per outcome instead of text
  bool json = false;
  // program
  std::vector<int> demods;
  int slot = 0;
  bool store = true;
  bool standby = false;
  // output (1..4)
  int output = 1;
  // capture
  int demod = 1;
  int mask = 2;            // 0 QPSK, 1 16QAM, 2 64QAM
  bool maskGiven = false;  // --mask was given: it, not the received TPS, is the MER's reference
  std::string png;         // capture, report: the picture's file
  // report (logDir above: the folder it reads): the time window [from, to), UTC milliseconds,
  // and one unit's address
  std::optional<long long> fromMs;
  std::optional<long long> toMs;
  std::string unit;
  // scan (demods above: empty for every present, powered demodulator)
  std::string band = "uhf";  // uhf, vhf or a band file
  std::string channels;      // "A-B"; empty: the whole band
  std::vector<int> offsets{0};
  int dwellMs = 0;  // 0: the scan's own default
  std::string csv;
  std::string dvbv5;
  bool fillSlots = false;
};

struct CliOptions {
  bool help = false;
  std::vector<CliCommand> commands;
  std::string error;  // non-empty: a usage error
};

// Parses the arguments after the program name; never throws.
CliOptions ParseCliArguments(const std::vector<std::string>& args);

std::string CliHelpText();

}  // namespace quadctl::link
