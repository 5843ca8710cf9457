/*
 * Turns command-line arguments into a ParseResult by looking each one up in one static table of
 * option groups, whose rows each carry a callback that checks the value and writes it into the
 * result. ParseOptions walks the arguments in order and stops at the first refusal; ApplyOption
 * splits "--name=value" or takes the next argument as the value, and each callback returns an
 * empty string on success or the error text. After all arguments the schedule is checked against
 * --repeat and the whole range of unit addresses against the loopback rule. The not_loopback and
 * bad_schedule flags tell the caller which kind of refusal happened.
 */
#include "options.h"

#include <charconv>
#include <cstdint>
#include <functional>

#include "option_table.h"

namespace unitsim {
namespace {

// The whole text must be a decimal number within [low, high], inclusive; from_chars accepts a
// leading '-' but no '+', spaces or empty text, and out is left untouched on failure.
bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}

// Splits at the first dot only, so "1.2.3" fails because "2.3" is not a whole number; the minor
// part is read as a decimal number, so "2.05" and "2.5" both give minor 5. The identity is
// unchanged on refusal.
std::string ParseVersion(const std::string& text, Identity& identity) {
  const std::size_t dot = text.find('.');
  long long major = 0;
  long long minor = 0;
  if (dot == std::string::npos || !ParseInt(text.substr(0, dot), 0, 255, major) ||
      !ParseInt(text.substr(dot + 1), 0, 255, minor)) {
    return "--version expects MAJOR.MINOR, each 0..255 (e.g. 2.05)";
  }
  identity.version_major = static_cast<uint8_t>(major);
  identity.version_minor = static_cast<uint8_t>(minor);
  return {};
}

// Marks each listed demodulator (1-based) in the zero-based array, so "2,4" sets absent[1] and
// absent[3]. Entries already set by an earlier --absent stay set, and duplicates are harmless.
std::string ParseAbsent(const std::string& text, std::array<bool, 4>& absent) {
  std::size_t start = 0;
  // The bound includes text.size(), so an empty text, an empty piece or a trailing comma produces
  // an empty piece that ParseInt refuses; after the last piece start becomes size + 1 and the loop
  // ends.
  while (start <= text.size()) {
    // find returns npos for the last piece; the min turns that into the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    long long demod = 0;
    if (!ParseInt(text.substr(start, comma - start), 1, 4, demod)) {
      return "--absent expects demodulator numbers 1..4 separated by commas";
    }
    absent[static_cast<std::size_t>(demod - 1)] = true;
    start = comma + 1;
  }
  return {};
}

// Shared by the numeric rows: the setter runs only when the value parses within range, so a
// refused value leaves the result as it was.
std::string IntOption(const std::string& value, long long low, long long high, const char* name,
                      const std::function<void(long long)>& set) {
  long long number = 0;
  if (!ParseInt(value, low, high, number)) {
    return std::string(name) + " expects a number " + std::to_string(low) + ".." +
           std::to_string(high);
  }
  set(number);
  return {};
}

// A well-formed but non-loopback address sets not_loopback so the caller can tell this refusal
// from a malformed one; the bind address is only written when accepted.
std::string ParseAddress(const std::string& value, ParseResult& r) {
  const auto address = ParseIpv4(value);
  if (!address) return "--address expects a dotted IPv4 address";
  if (!IsLoopback(*address)) {
    r.not_loopback = true;
    return "refusing " + value + ": unitsim only binds loopback addresses (127.0.0.0/8)";
  }
  r.options.bind.address = *address;
  return {};
}

// Records whether a schedule call failed and passes its error on; an empty error also clears the
// flag.
std::string ScheduleOption(std::string error, ParseResult& r) {
  r.bad_schedule = !error.empty();
  return error;
}

// The value is ignored because the row's argument is empty, which makes it a flag.
std::string SetBaseFault(const std::string&, ParseResult& r) {
  r.options.unit.base_fault = true;
  return {};
}

// Row order here is the order of the help text and of the lookup in FindOption.
OptionGroup AddressingGroup() {
  return {"Addressing and identity:",
          {
              {"--address", "A",
               "loopback address to bind (default 127.0.0.2); any address outside\n"
               "127.0.0.0/8 is refused with exit status 2",
               ParseAddress},
              {"--port", "N",
               "UDP port to bind, SO_REUSEADDR (default 56925; 0 picks a free port,\n"
               "shown in the \"# listening\" line)",
               [](const std::string& v, ParseResult& r) {
                 // Port 0 is allowed and is stored as is.
                 return IntOption(v, 0, 65535, "--port", [&](long long n) {
                   r.options.bind.port = static_cast<uint16_t>(n);
                 });
               }},
              {"--type", "N",
               "device type reported in replies (default 7316); above 7401 the unit is\n"
               "of the Zentap family: it takes the Zentap stream and reset messages,\n"
               "acknowledges them with a \"Zentap\" header, and ignores Send TS, Stop TS\n"
               "and All Reset",
               [](const std::string& v, ParseResult& r) {
                 return IntOption(v, 0, 65535, "--type", [&](long long n) {
                   r.options.unit.identity.device_type = static_cast<uint16_t>(n);
                 });
               }},
              {"--version", "X.Y", "controller firmware version, bytes 23-24 (default 2.05)",
               [](const std::string& v, ParseResult& r) {
                 return ParseVersion(v, r.options.unit.identity);
               }},
              {"--output", "N", "ASI output selector position 1..4 at power-up (default 1)",
               [](const std::string& v, ParseResult& r) {
                 return IntOption(v, 1, 4, "--output", [&](long long n) {
                   // Stored zero-based: --output 1 becomes index 0.
                   r.options.unit.output_index = static_cast<int>(n - 1);
                 });
               }},
              {"--absent", "LIST", "demodulators that are missing, e.g. 2,4",
               [](const std::string& v, ParseResult& r) {
                 return ParseAbsent(v, r.options.unit.absent);
               }},
              {"--base-fault", "", "clear the base-module markers of the Read Data reply",
               SetBaseFault},
              {"--seed", "N", "seed of the simulated noise and drift (default 1)",
               [](const std::string& v, ParseResult& r) {
                 // The value is parsed as long long, so seeds above INT64_MAX cannot be given.
                 return IntOption(v, 0, INT64_MAX, "--seed", [&](long long n) {
                   r.options.unit.seed = static_cast<uint64_t>(n);
                 });
               }},
              {"--units", "N",
               "simulate N units in one process, on consecutive addresses from\n"
               "--address, all on the same port; unit k has seed N + k - 1, and every\n"
               "unit follows the same --at schedule (default 1)",
               [](const std::string& v, ParseResult& r) {
                 // The upper bound alone does not keep every unit on loopback; ParseOptions checks
                 // the last unit's address after all arguments.
                 return IntOption(v, 1, 65536, "--units",
                                  [&](long long n) { r.options.units = static_cast<int>(n); });
               }},
          },
          ""};
}

OptionGroup TimingGroup() {
  return {
      "Timing:",
      {
          {"--run-seconds", "N", "exit after N seconds (default 0: until SIGINT or SIGTERM)",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 0, 86400, "--run-seconds",
                              [&](long long n) { r.options.run_seconds = static_cast<int>(n); });
           }},
          {"--reset-ms", "N", "silence after a reset before the unit answers again (default 5000)",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 0, 60000, "--reset-ms", [&](long long n) {
               r.options.unit.reset_silence_ms = static_cast<int>(n);
             });
           }},
          {"--stream-seconds", "N", "a sample stream ends by itself after N seconds (default 10)",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 1, 3600, "--stream-seconds", [&](long long n) {
               // Kept in milliseconds; 3600 s becomes 3,600,000, which fits in an int.
               r.options.unit.stream_limit_ms = static_cast<int>(n * 1000);
             });
           }},
          {"--stream-delay", "MS",
           "the first sample datagram of a stream leaves MS milliseconds after the\n"
           "start message (default 0)",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 0, 5000, "--stream-delay", [&](long long n) {
               r.options.unit.stream_delay_ms = static_cast<int>(n);
             });
           }},
          {"--burst", "N", "sample datagrams per one-second burst (default 32)",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 1, 1000, "--burst", [&](long long n) {
               r.options.unit.burst_datagrams = static_cast<int>(n);
             });
           }},
      },
      ""};
}

OptionGroup FaultGroup() {
  return {
      "Faults (NAMES is a comma-separated list of command names, or all):",
      {
          {"--drop", "NAMES", "never reply to these commands",
           [](const std::string& v, ParseResult& r) { return AddDrop(r.options.unit.faults, v); }},
          {"--delay", "NAMES:MS", "reply MS milliseconds late",
           [](const std::string& v, ParseResult& r) { return AddDelay(r.options.unit.faults, v); }},
          {"--short", "NAMES[:LEN]",
           "cut the reply to LEN bytes (default: one byte less than the\n"
           "controller stores, 24 or 1031)",
           [](const std::string& v, ParseResult& r) { return AddShort(r.options.unit.faults, v); }},
          {"--wrong-header", "NAMES", "spoil the first byte of the reply header",
           [](const std::string& v, ParseResult& r) {
             return AddWrongHeader(r.options.unit.faults, v);
           }},
          {"--duplicate", "NAMES", "send every reply twice",
           [](const std::string& v, ParseResult& r) {
             return AddDuplicate(r.options.unit.faults, v);
           }},
          {"--wrong-tag", "", "tag the Read Data reply 09 08 instead of 09 07",
           [](const std::string&, ParseResult& r) {
             r.options.unit.faults.wrong_read_tag = true;
             return std::string();
           }},
          {"--no-load-ack", "", "acknowledge Enable On and Enable Off but not Load Data",
           [](const std::string&, ParseResult& r) {
             // Same effect as --drop load.
             return AddDrop(r.options.unit.faults, "load");
           }},
          {"--garbage-ms", "N", "send a random datagram of 1..64 bytes to the last peer every N ms",
           [](const std::string& v, ParseResult& r) {
             return IntOption(v, 1, 60000, "--garbage-ms", [&](long long n) {
               r.options.unit.faults.garbage_period_ms = static_cast<int>(n);
             });
           }},
      },
      "Command names: query read enable-on load enable-off reset set-prepare set-apply store\n"
      "               send-ts stop-ts zt-start zt-stop zt-stop-all zt-reset\n"};
}

OptionGroup TransmitterGroup() {
  return {"Transmitters on air (without any, every programmed frequency receives):",
          {
              {"--transmitter", "FREQ_KHZ[:F=V,...]",
               "a transmitter at FREQ_KHZ (up to three decimals), repeatable; its\n"
               "fields and their defaults: bw=8,constellation=64QAM,hp=2/3,lp=1/2,\n"
               "guard=1/4,mode=8k,snr=22 (bw 6|7|8 MHz, constellation QPSK|16QAM|\n"
               "64QAM, rates 1/2 2/3 3/4 5/6 7/8, guard 1/32|1/16|1/8|1/4, mode\n"
               "2k|8k, snr 0..24 dB). A demodulator programmed within 300 kHz of a\n"
               "transmitter of its bandwidth locks in stages within 0.6..1.0 s of\n"
               "the programming and reports its TPS, S/N and offset; elsewhere it\n"
               "finds no lock",
               [](const std::string& v, ParseResult& r) {
                 return AddTransmitter(r.options.unit.transmitters, v);
               }},
              {"--transmitters", "FILE",
               "transmitters from FILE, one a line in the syntax of --transmitter;\n"
               "'#' starts a comment",
               [](const std::string& v, ParseResult& r) {
                 return AddTransmitterFile(r.options.unit.transmitters, v);
               }},
          },
          ""};
}

OptionGroup ConditionGroup() {
  return {
      "Conditions over time (a bad night replayed; repeat --at for more entries):",
      {
          {"--at", "FROM-TO:WHAT",
           "from FROM to TO seconds after the start (decimals allowed, up to\n"
           "three; TO left empty: until the unit stops) WHAT holds; DEMODS is a\n"
           "comma-separated list of demodulators 1..4, or all:\n"
           "  unlock=DEMODS       no lock (no time or frequency recovery)\n"
           "  absent=DEMODS       missing from the Read Data reply\n"
           "  standby=DEMODS      in standby\n"
           "  snr=DEMODS:DB       S/N of DB dB, 0..24 (the block's steps are\n"
           "                      coarse above about 17 dB)\n"
           "  rs-count=DEMODS:C   Reed-Solomon count C, 0..126975\n"
           "  tps=DEMODS:F=V[,F=V...]\n"
           "                      the transmitter changed: constellation=qpsk|\n"
           "                      16qam|64qam, guard=1/32|1/16|1/8|1/4,\n"
           "                      mode=2k|8k, hp=R, lp=R (R: 1/2 2/3 3/4 5/6 7/8)\n"
           "  silent              the unit sends nothing at all\n"
           "Entries may overlap: conditions add up, and where two set the same\n"
           "value the later one on the command line holds; unlock hides snr,\n"
           "rs-count and tps. Outside every entry the unit is as without --at.\n"
           "Example: --at 10-20:unlock=2 --at 15-40:rs-count=2:3000 --at 50-55:silent",
           [](const std::string& v, ParseResult& r) {
             // Passing the error through ScheduleOption marks it as a schedule refusal.
             return ScheduleOption(AddScheduleEntry(r.options.unit.schedule, v), r);
           }},
          {"--repeat", "S", "start the schedule over every S seconds (every entry must lie within)",
           [](const std::string& v, ParseResult& r) {
             // Whether the entries fit within the period is checked only after all arguments, so
             // --repeat and --at may come in either order.
             return ScheduleOption(SetScheduleRepeat(r.options.unit.schedule, v), r);
           }},
      },
      ""};
}

OptionGroup OutputGroup() {
  return {"Output:",
          {
              {"--log", "FILE", "write the log to FILE instead of standard output",
               [](const std::string& v, ParseResult& r) {
                 // The path is assigned before the empty check, but the returned error stops
                 // parsing.
                 r.options.log_path = v;
                 return v.empty() ? std::string("--log expects a file name") : std::string();
               }},
              {"--help", "", "this text",
               [](const std::string&, ParseResult& r) {
                 // Parsing goes on after --help, so a later bad option still yields an error.
                 r.options.help = true;
                 return std::string();
               }},
          },
          ""};
}

// Linear exact-name search over every group; the returned pointer points into the static table and
// stays valid for the life of the program.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionGroup& group : OptionGroups()) {
    for (const OptionRow& row : group.rows) {
      if (name == row.name) return &row;
    }
  }
  return nullptr;
}

// The option at args[i] (and its value, "--name=value" or the next argument) into the result.
std::string ApplyOption(const std::vector<std::string>& args, std::size_t& i, ParseResult& r) {
  // "-h" is the only short alias.
  std::string arg = args[i] == "-h" ? std::string("--help") : args[i];
  std::string value;
  bool has_value = false;
  // Only arguments starting with "--" are split, at the first '=', so "--at=10-20:tps=2:mode=2k"
  // gives the name "--at" and keeps the rest as the value.
  if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
    value = arg.substr(eq + 1);
    arg = arg.substr(0, eq);
    has_value = true;
  }
  const OptionRow* row = FindOption(arg);
  // An unknown name counts as a flag here, so "--bogus=1" is reported as taking no value before it
  // could be reported as unknown.
  const bool flag = row == nullptr || *row->argument == '\0';
  if (flag && has_value) return "option " + arg + " takes no value";
  if (row == nullptr) return "unknown option " + arg + " (see --help)";
  if (!flag && !has_value) {
    if (i + 1 >= args.size()) return "option " + arg + " needs a value";
    // The next argument is taken as the value even if it starts with "--" (so "--log --help" logs
    // to a file named "--help"); advancing i makes the caller's loop skip it.
    value = args[++i];
  }
  return row->apply(value, r);
}

}  // namespace

// Built once on first call and kept for the program's lifetime, which keeps FindOption's row
// pointers valid.
const std::vector<OptionGroup>& OptionGroups() {
  static const std::vector<OptionGroup> groups = {AddressingGroup(), TimingGroup(),
                                                  FaultGroup(),      TransmitterGroup(),
                                                  ConditionGroup(),  OutputGroup()};
  return groups;
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  // Stops at the first non-empty error; ApplyOption may advance i past a consumed value.
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    result.error = ApplyOption(args, i, result);
  }
  if (result.error.empty()) {
    // Runs only once every --at and --repeat has been applied.
    result.error = ScheduleOption(CheckScheduleFitsRepeat(result.options.unit.schedule), result);
  }
  const Options& o = result.options;
  if (result.error.empty() && !IsLoopback(o.bind.address + static_cast<uint32_t>(o.units - 1))) {
    result.not_loopback = true;
    result.error = "refusing --units " + std::to_string(o.units) +
                   ": the last unit's address would leave 127.0.0.0/8";
  }
  return result;
}

}  // namespace unitsim
