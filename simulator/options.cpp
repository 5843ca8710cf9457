#include "options.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>

namespace unitsim {
namespace {

bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}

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

std::string ParseAbsent(const std::string& text, std::array<bool, 4>& absent) {
  std::size_t start = 0;
  while (start <= text.size()) {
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

using ValueHandler = std::function<std::string(const std::string&, ParseResult&)>;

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

std::string ScheduleOption(std::string error, ParseResult& r) {
  r.bad_schedule = !error.empty();
  return error;
}

const std::map<std::string, ValueHandler>& ValueOptions() {
  static const std::map<std::string, ValueHandler> handlers = {
      {"--address", ParseAddress},
      {"--port",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 0, 65535, "--port",
                          [&](long long n) { r.options.bind.port = static_cast<uint16_t>(n); });
       }},
      {"--type",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 0, 65535, "--type", [&](long long n) {
           r.options.unit.identity.device_type = static_cast<uint16_t>(n);
         });
       }},
      {"--version", [](const std::string& v,
                       ParseResult& r) { return ParseVersion(v, r.options.unit.identity); }},
      {"--output",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 1, 4, "--output", [&](long long n) {
           r.options.unit.output_index = static_cast<int>(n - 1);
         });
       }},
      {"--absent",
       [](const std::string& v, ParseResult& r) { return ParseAbsent(v, r.options.unit.absent); }},
      {"--seed",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 0, INT64_MAX, "--seed",
                          [&](long long n) { r.options.unit.seed = static_cast<uint64_t>(n); });
       }},
      {"--units",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 1, 65536, "--units",
                          [&](long long n) { r.options.units = static_cast<int>(n); });
       }},
      {"--run-seconds",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 0, 86400, "--run-seconds",
                          [&](long long n) { r.options.run_seconds = static_cast<int>(n); });
       }},
      {"--reset-ms",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 0, 60000, "--reset-ms", [&](long long n) {
           r.options.unit.reset_silence_ms = static_cast<int>(n);
         });
       }},
      {"--stream-seconds",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 1, 3600, "--stream-seconds", [&](long long n) {
           r.options.unit.stream_limit_ms = static_cast<int>(n * 1000);
         });
       }},
      {"--burst",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 1, 1000, "--burst", [&](long long n) {
           r.options.unit.burst_datagrams = static_cast<int>(n);
         });
       }},
      {"--log",
       [](const std::string& v, ParseResult& r) {
         r.options.log_path = v;
         return v.empty() ? std::string("--log expects a file name") : std::string();
       }},
      {"--drop",
       [](const std::string& v, ParseResult& r) { return AddDrop(r.options.unit.faults, v); }},
      {"--delay",
       [](const std::string& v, ParseResult& r) { return AddDelay(r.options.unit.faults, v); }},
      {"--short",
       [](const std::string& v, ParseResult& r) { return AddShort(r.options.unit.faults, v); }},
      {"--wrong-header", [](const std::string& v,
                            ParseResult& r) { return AddWrongHeader(r.options.unit.faults, v); }},
      {"--duplicate",
       [](const std::string& v, ParseResult& r) { return AddDuplicate(r.options.unit.faults, v); }},
      {"--at",
       [](const std::string& v, ParseResult& r) {
         return ScheduleOption(AddScheduleEntry(r.options.unit.schedule, v), r);
       }},
      {"--repeat",
       [](const std::string& v, ParseResult& r) {
         return ScheduleOption(SetScheduleRepeat(r.options.unit.schedule, v), r);
       }},
      {"--garbage-ms",
       [](const std::string& v, ParseResult& r) {
         return IntOption(v, 1, 60000, "--garbage-ms", [&](long long n) {
           r.options.unit.faults.garbage_period_ms = static_cast<int>(n);
         });
       }},
  };
  return handlers;
}

std::string ParseFlag(const std::string& arg, ParseResult& r) {
  if (arg == "--help" || arg == "-h") {
    r.options.help = true;
  } else if (arg == "--base-fault") {
    r.options.unit.base_fault = true;
  } else if (arg == "--wrong-tag") {
    r.options.unit.faults.wrong_read_tag = true;
  } else if (arg == "--no-load-ack") {
    return AddDrop(r.options.unit.faults, "load");
  } else {
    return "unknown option " + arg + " (see --help)";
  }
  return {};
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool has_value = false;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const auto handler = ValueOptions().find(arg);
    if (handler == ValueOptions().end()) {
      result.error = has_value ? "option " + arg + " takes no value" : ParseFlag(arg, result);
      continue;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) {
        result.error = "option " + arg + " needs a value";
        continue;
      }
      value = args[++i];
    }
    result.error = handler->second(value, result);
  }
  if (result.error.empty()) {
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
