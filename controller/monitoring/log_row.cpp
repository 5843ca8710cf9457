/*
 * Turns a logged outcome name into its kind, refusing any kind link::IsReadOutcome rejects.
 */
#include "monitoring/log_row.h"

namespace quadctl::monitoring {

std::optional<link::OutcomeKind> ParseReadOutcome(std::string_view name) {
  const std::optional<link::OutcomeKind> kind = link::OutcomeOfName(name);
  if (kind && link::IsReadOutcome(*kind)) return kind;
  return std::nullopt;
}

}  // namespace quadctl::monitoring
