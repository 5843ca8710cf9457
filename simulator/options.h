// Command line of unitsim.
#pragma once

#include <string>
#include <vector>

#include "net_address.h"
#include "unit.h"

namespace unitsim {

struct Options {
  Endpoint bind{0x7F000002, 56925};  // 127.0.0.2
  UnitConfig unit;
  int units = 1;         // on consecutive addresses from bind.address, the same port
  int run_seconds = 0;   // 0: until a signal
  std::string log_path;  // empty: standard output
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;          // empty on success
  bool not_loopback = false;  // the address is valid but outside 127.0.0.0/8
  bool bad_schedule = false;  // an --at or --repeat value was refused
};

ParseResult ParseOptions(const std::vector<std::string>& args);

std::string HelpText();

}  // namespace unitsim
