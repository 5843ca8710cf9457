/*
 * Classifies a datagram by its leading bytes: a Zentap control id is decided by its first record's
 * code, a Zentap reset id is a reset, and an NqNet header by the two code bytes at offsets 6 and 7
 * matched against kNqNetCommands. FirstZentapRecord reads the record after the 21-byte id and its
 * 0x01 marker: a code byte, a big-endian two-byte length and that many data bytes. CommandName and
 * CommandFromName map between Command values and kNames by position.
 */
#include "commands.h"

#include <array>
#include <cstring>

#include "protocol/messages.h"

namespace unitsim {
namespace {

struct NqNetEntry {
  std::array<uint8_t, 2> code;
  Command command;
};

constexpr std::array<NqNetEntry, 11> kNqNetCommands = {{
    {quadctl::kQueryCode, Command::kQuery},
    {quadctl::kReadDataCode, Command::kReadData},
    {quadctl::kEnableOnCode, Command::kEnableOn},
    {quadctl::kLoadDataCode, Command::kLoadData},
    {quadctl::kEnableOffCode, Command::kEnableOff},
    {quadctl::kAllResetCode, Command::kAllReset},
    {quadctl::kSetOutputPrepareCode, Command::kSetOutputPrepare},
    {quadctl::kSetOutputApplyCode, Command::kSetOutputApply},
    {quadctl::kStoreSelectorCode, Command::kStoreSelector},
    {quadctl::kSendTsCode, Command::kSendTs},
    {quadctl::kStopTsCode, Command::kStopTs},
}};

// The names must follow the Command enum order, because both name functions convert by array
// index.
constexpr std::array<std::string_view, kCommandCount> kNames = {
    "query",       "read",        "enable-on", "load",    "enable-off", "reset",
    "set-prepare", "set-apply",   "store",     "send-ts", "stop-ts",    "zt-start",
    "zt-stop",     "zt-stop-all", "zt-reset",  "unknown",
};

constexpr std::size_t kZentapIdLength = 21;
constexpr std::size_t kZentapFirstRecord = 22;

bool StartsWith(std::span<const uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

Command ClassifyNqNet(std::span<const uint8_t> datagram) {
  // Bytes 6 and 7 hold the code, so a datagram under 8 bytes cannot carry one.
  if (datagram.size() < 8) return Command::kUnknown;
  for (const auto& entry : kNqNetCommands) {
    if (datagram[6] == entry.code[0] && datagram[7] == entry.code[1]) return entry.command;
  }
  return Command::kUnknown;
}

Command ClassifyZentapControl(std::span<const uint8_t> datagram) {
  const auto record = FirstZentapRecord(datagram);
  if (!record) return Command::kUnknown;
  if (record->code == '0') return Command::kZentapStreamStart;
  if (record->code != '1') return Command::kUnknown;
  // Several stream-stop records in one message stop every stream.
  const std::size_t next = kZentapFirstRecord + 3 + record->data.size();
  if (datagram.size() > next) return Command::kZentapAllStreamsStop;
  return Command::kZentapStreamStop;
}

}  // namespace

std::string_view CommandName(Command command) {
  const auto index = static_cast<std::size_t>(command);
  // A value outside the table yields "unknown" instead of reading past kNames.
  return index < kNames.size() ? kNames[index] : "unknown";
}

std::optional<Command> CommandFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Command>(i);
  }
  return std::nullopt;
}

std::optional<ZentapRecord> FirstZentapRecord(std::span<const uint8_t> datagram) {
  if (datagram.size() < kZentapFirstRecord + 3 || datagram[kZentapIdLength] != 0x01) {
    return std::nullopt;
  }
  // Big-endian: bytes 0x01 then 0x02 give a length of 258.
  const std::size_t length = static_cast<std::size_t>(datagram[kZentapFirstRecord + 1]) * 256 +
                             datagram[kZentapFirstRecord + 2];
  const std::size_t data_start = kZentapFirstRecord + 3;
  // size is at least data_start here, so the subtraction cannot wrap; a declared length longer
  // than the remaining bytes rejects the record.
  if (datagram.size() - data_start < length) return std::nullopt;
  return ZentapRecord{datagram[kZentapFirstRecord], datagram.subspan(data_start, length)};
}

Command ClassifyCommand(std::span<const uint8_t> datagram) {
  if (StartsWith(datagram, quadctl::kZentapControlId)) return ClassifyZentapControl(datagram);
  if (StartsWith(datagram, quadctl::kZentapResetId)) return Command::kZentapReset;
  if (StartsWith(datagram, quadctl::kNqNetHeader)) return ClassifyNqNet(datagram);
  return Command::kUnknown;
}

}  // namespace unitsim
