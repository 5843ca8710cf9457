// Recognises the commands the unit understands from the raw bytes of a datagram.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace unitsim {

enum class Command {
  kQuery,
  kReadData,
  kEnableOn,
  kLoadData,
  kEnableOff,
  kAllReset,
  kSetOutputPrepare,
  kSetOutputApply,
  kStoreSelector,
  kSendTs,
  kStopTs,
  kZentapStreamStart,
  kZentapStreamStop,
  kZentapAllStreamsStop,
  kZentapReset,
  kUnknown,
};

inline constexpr int kCommandCount = static_cast<int>(Command::kUnknown) + 1;

// Name used in the log and in the fault options ("query", "read", "load", ...).
std::string_view CommandName(Command command);

// Inverse of CommandName; nullopt for an unknown name.
std::optional<Command> CommandFromName(std::string_view name);

// Any bytes of any length. Only the header and the code bytes decide; a datagram too short to
// carry its parameters is still recognised, and the handler judges its length.
Command ClassifyCommand(std::span<const uint8_t> datagram);

// Records of a Zentap control message: the first record's code and data, when complete.
struct ZentapRecord {
  uint8_t code = 0;
  std::span<const uint8_t> data;
};
std::optional<ZentapRecord> FirstZentapRecord(std::span<const uint8_t> datagram);

}  // namespace unitsim
