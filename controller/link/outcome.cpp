/*
 * Maps cycle and outcome kinds to their stable machine names, and an outcome name back to its
 * kind. The outcome lookups rely on kOutcomeNames listing the names in enum value order.
 */
#include "link/outcome.h"

namespace quadctl::link {

const char* CycleName(CycleKind cycle) {
  switch (cycle) {
    case CycleKind::Query:
      return "query";
    case CycleKind::Read:
      return "read";
    case CycleKind::Programming:
      return "program";
    case CycleKind::Reset:
      return "reset";
    case CycleKind::TsOff:
      return "ts-off";
    case CycleKind::Output:
      return "output";
    case CycleKind::Store:
      return "store";
    case CycleKind::Capture:
      return "capture";
    default:
      return "unknown";
  }
}

std::string_view OutcomeName(OutcomeKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // An out-of-range value, such as a cast integer 9, gives "unknown" instead of reading past the
  // table.
  return index < kOutcomeNames.size() ? kOutcomeNames[index] : "unknown";
}

std::optional<OutcomeKind> OutcomeOfName(std::string_view name) {
  for (std::size_t i = 0; i < kOutcomeNames.size(); ++i) {
    if (kOutcomeNames[i] == name) return static_cast<OutcomeKind>(i);
  }
  return std::nullopt;
}

}  // namespace quadctl::link
