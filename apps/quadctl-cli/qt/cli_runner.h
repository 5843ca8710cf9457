// Runs the commands of quadctl-cli on the controller core with the real socket, timers and
// receive library, waiting on the Qt event loop for each command's outcome.
#pragma once

#include <ostream>
#include <string>

#include "apps/quadctl-cli/cli_options.h"

namespace quadctl::link {

// Exit status: 0 every exchange succeeded, 1 one failed, 2 settings error, 130 / 143 after
// SIGINT / SIGTERM (the running exchange is ended cleanly first; 0 for monitor, which they end
// normally). Running text goes to `text`, JSON objects to `json`, errors to `err`. A
// QCoreApplication must exist.
int RunCli(const CliOptions& options, const std::string& appDir, std::ostream& text,
           std::ostream& json, std::ostream& err);

}  // namespace quadctl::link
