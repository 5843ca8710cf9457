// Misbehaviours a test can switch on, so the controller's failure paths can be exercised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"

namespace unitsim {

// What goes wrong with the reply to one command.
struct ReplyFault {
  bool drop = false;                        // no reply at all
  int delay_ms = 0;                         // reply sent this much later
  bool shorten = false;                     // reply cut short ...
  std::optional<std::size_t> short_length;  // ... to this many bytes, else one below what is stored
  bool wrong_header = false;                // first bytes spoilt
  bool duplicate = false;                   // reply sent twice
};

struct FaultSet {
  std::array<ReplyFault, kCommandCount> per_command{};
  bool wrong_read_tag = false;  // Read Data reply tagged with another sub-code
  int garbage_period_ms = 0;    // > 0: a random datagram to the last peer this often

  const ReplyFault& For(Command command) const {
    return per_command[static_cast<std::size_t>(command)];
  }
  ReplyFault& For(Command command) { return per_command[static_cast<std::size_t>(command)]; }
};

// Option values. NAMES is a comma-separated list of command names or "all". Each returns an
// error text, empty on success.
std::string AddDrop(FaultSet& faults, std::string_view names);
std::string AddDelay(FaultSet& faults, std::string_view names_and_ms);      // NAMES:MS
std::string AddShort(FaultSet& faults, std::string_view names_and_length);  // NAMES[:LEN]
std::string AddWrongHeader(FaultSet& faults, std::string_view names);
std::string AddDuplicate(FaultSet& faults, std::string_view names);

// Bytes of a correct reply to this command that the controller stores: a short reply keeps one
// less unless told otherwise.
std::size_t DefaultShortLength(Command command);

}  // namespace unitsim
