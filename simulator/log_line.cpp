/*
 * Formats one datagram log line from the elapsed time, direction, peer, bytes, command name and an
 * optional note.
 */
#include "log_line.h"

#include <algorithm>
#include <cstdio>

namespace unitsim {

std::string FormatLogLine(int64_t elapsed_ms, bool received, const Endpoint& peer,
                          std::span<const uint8_t> bytes, std::string_view name,
                          std::string_view note) {
  char time[32];
  // Seconds and zero-padded milliseconds: 12345 ms prints as 12.345, and 7 ms as 0.007.
  std::snprintf(time, sizeof time, "%lld.%03lld", static_cast<long long>(elapsed_ms / 1000),
                static_cast<long long>(elapsed_ms % 1000));
  std::string line = time;
  line += received ? " RX " : " TX ";
  line += FormatEndpoint(peer) + " " + std::to_string(bytes.size()) + " ";
  line += name;
  line += ' ';
  const std::size_t shown = std::min<std::size_t>(bytes.size(), 16);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < shown; ++i) {
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
  }
  // A dash keeps the hex column present for an empty datagram.
  if (shown == 0) line += '-';
  if (!note.empty()) {
    line += " #";
    // A note that already starts with a space is not given a second one.
    if (note.front() != ' ') line += ' ';
    line += note;
  }
  return line;
}

}  // namespace unitsim
