/*
 * Parses the fault options into a FaultSet. Each Add function first splits off its optional
 * numeric part, then ForEachName walks the comma-separated command names and runs a small lambda
 * on the ReplyFault of each, or of every command for "all". Errors come back as text, empty on
 * success.
 */
#include "faults.h"

#include <charconv>
#include <functional>

#include "protocol/messages.h"

namespace unitsim {
namespace {

using Apply = std::function<void(ReplyFault&)>;

// Names are applied as they are read, so when an unknown name stops the walk, the faults for the
// names before it are already set.
std::string ForEachName(FaultSet& faults, std::string_view names, const Apply& apply) {
  if (names.empty()) return "missing command name";
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    if (name == "all") {
      for (auto& fault : faults.per_command) apply(fault);
    } else if (const auto command = CommandFromName(name)) {
      apply(faults.For(*command));
    } else {
      return "unknown command name '" + std::string(name) + "'";
    }
    names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
  }
  return {};
}

// from_chars must consume the whole text, so an empty text, a leading '+' or space, or trailing
// characters fail; a minus parses but is refused by the range 0..max.
std::optional<int> ParseCount(std::string_view text, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// One byte below the stored length of the reply: Read Data's own reply length, the short reply
// length for every other command.
std::size_t DefaultShortLength(Command command) {
  return command == Command::kReadData ? quadctl::kReadDataReplyLength - 1
                                       : quadctl::kShortReplyLength - 1;
}

std::string AddDrop(FaultSet& faults, std::string_view names) {
  return ForEachName(faults, names, [](ReplyFault& f) { f.drop = true; });
}

std::string AddDelay(FaultSet& faults, std::string_view names_and_ms) {
  // The last colon separates the milliseconds, so "all:250" delays every reply by 250 ms.
  const std::size_t colon = names_and_ms.rfind(':');
  if (colon == std::string_view::npos) return "expected NAMES:MS";
  const auto ms = ParseCount(names_and_ms.substr(colon + 1), 60000);
  if (!ms) return "delay must be 0..60000 ms";
  return ForEachName(faults, names_and_ms.substr(0, colon),
                     [ms](ReplyFault& f) { f.delay_ms = *ms; });
}

std::string AddShort(FaultSet& faults, std::string_view names_and_length) {
  const std::size_t colon = names_and_length.rfind(':');
  std::optional<int> length;
  // Without :LEN only shorten is set, and any short_length from an earlier option stays.
  if (colon != std::string_view::npos) {
    length = ParseCount(names_and_length.substr(colon + 1), 8192);
    if (!length) return "length must be 0..8192";
    names_and_length = names_and_length.substr(0, colon);
  }
  return ForEachName(faults, names_and_length, [length](ReplyFault& f) {
    f.shorten = true;
    if (length) f.short_length = static_cast<std::size_t>(*length);
  });
}

std::string AddWrongHeader(FaultSet& faults, std::string_view names) {
  return ForEachName(faults, names, [](ReplyFault& f) { f.wrong_header = true; });
}

std::string AddDuplicate(FaultSet& faults, std::string_view names) {
  return ForEachName(faults, names, [](ReplyFault& f) { f.duplicate = true; });
}

}  // namespace unitsim
