// One JSON object per command of quadctl-cli, on one line, made from the command's outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apps/quadctl-cli/cli_mer.h"
#include "apps/quadctl-cli/cli_view.h"
#include "common/json_text.h"
#include "link/outcome.h"

namespace quadctl {
class BerStatistics;
}  // namespace quadctl

namespace quadctl::link {

using quadctl::JsonString;

// What a command adds to its outcome's own fields.
struct JsonExtras {
  std::optional<int> readNumber;                     // read: 1..N of --count
  const CliView* panels = nullptr;                   // read: the panel texts
  int berDemod = 0;                                  // read --demod D: D, else 0
  const quadctl::BerStatistics* berStats = nullptr;  // read --demod D
  std::optional<std::string> pngPath;                // capture: the PNG written
  const CaptureMer* mer = nullptr;                   // capture: its MER and EVM
};

// {"command":...,"ok":...,"outcome":...,"status":[...], then the command's typed fields}.
std::string OutcomeJson(const Outcome& outcome, const JsonExtras& extras);

}  // namespace quadctl::link
