#include "monitoring/log_row.h"

namespace quadctl::monitoring {

std::string_view ReadOutcomeName(ReadOutcome outcome) {
  const auto index = static_cast<std::size_t>(outcome);
  return index < kReadOutcomeNames.size() ? kReadOutcomeNames[index] : "unknown";
}

std::optional<ReadOutcome> ParseReadOutcome(std::string_view name) {
  for (std::size_t i = 0; i < kReadOutcomeNames.size(); ++i) {
    if (kReadOutcomeNames[i] == name) return static_cast<ReadOutcome>(i);
  }
  return std::nullopt;
}

}  // namespace quadctl::monitoring
