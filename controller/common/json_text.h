// Text as a JSON string literal, for every JSON the programs write (command output, event log).
#pragma once

#include <string>
#include <string_view>

namespace quadctl {

// Quotes `text` and escapes '"', '\\' and the control characters; other bytes pass unchanged
// (the texts are UTF-8 already).
std::string JsonString(std::string_view text);

}  // namespace quadctl
