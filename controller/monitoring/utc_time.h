// Reading back the UTC times the logs write ("2026-12-08T09:58:01.250Z").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quadctl::monitoring {

// Milliseconds since 1970-01-01 UTC of "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS[.fff]][Z]"; empty
// for anything else (another zone, a field out of range, trailing text).
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

}  // namespace quadctl::monitoring
