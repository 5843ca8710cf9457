// The options of unitsim, each with its argument, its help and what it does: the one list that
// both the parser and the --help text are made from.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace unitsim {

struct OptionRow {
  const char* name;      // "--port"
  const char* argument;  // shown after the name in the help; empty: a flag, which takes no value
  const char* help;      // its lines, '\n' between them
  // The value (empty for a flag) into the result; an error text on refusal.
  std::string (*apply)(const std::string& value, ParseResult& result);
};

// A heading of the help text, its options and the paragraph after them (may be empty).
struct OptionGroup {
  const char* title;
  std::vector<OptionRow> rows;
  const char* note;
};

const std::vector<OptionGroup>& OptionGroups();

}  // namespace unitsim
