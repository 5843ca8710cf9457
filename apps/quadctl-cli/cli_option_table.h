// The commands of quadctl-cli with their options, help and handlers: the one list that both the
// parser and the --help text are made from.
#pragma once

#include <string>
#include <vector>

#include "apps/quadctl-cli/cli_options.h"

namespace quadctl::link {

// How an option appears in its command's synopsis: "--demod D", "[--slot N]" or not at all.
enum class CliShown { Required, Optional, Hidden };

struct CliOptionRow {
  const char* name;      // "--slot"
  const char* argument;  // "N"; empty: a flag, which takes no value
  CliShown shown;
  // The value (null when the arguments end before it, and for a flag) into the command; false
  // when refused.
  bool (*apply)(CliCommand& command, const std::string* value);
};

struct CliCommandRow {
  const char* name;
  CliCommandKind kind;
  const char* argument;  // a value written right after the command ("output N"); empty: none
  bool (*applyArgument)(CliCommand& command, const std::string* value);
  const char* argumentError;  // the usage error when that value is missing or refused
  std::vector<CliOptionRow> options;
  const char* help;  // its lines, '\n' between them
};

// In the order of the help text.
const std::vector<CliCommandRow>& CliCommandTable();

}  // namespace quadctl::link
