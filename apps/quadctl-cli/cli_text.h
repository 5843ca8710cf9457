// The human-readable lines quadctl-cli prints once a command's outcome has arrived.
#pragma once

#include <ostream>

#include "apps/quadctl-cli/cli_mer.h"
#include "apps/quadctl-cli/cli_view.h"
#include "link/outcome.h"

namespace quadctl {
class BerStatistics;
}  // namespace quadctl

namespace quadctl::link {

// The status texts ("status: ...", "comment: ..." for a capture), each label the command set
// with its final value, the panels after a good read, and the bytes and points of a capture.
// `ber` (read --demod D) adds the measuring window's statistics lines, `mer` (capture) the MER
// and EVM line and the mask they were measured against.
void PrintOutcomeText(std::ostream& out, const Outcome& outcome, const CliView& view,
                      const quadctl::BerStatistics* ber = nullptr, const CaptureMer* mer = nullptr);

}  // namespace quadctl::link
