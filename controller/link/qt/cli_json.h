// One JSON object per read of quadctl-cli: the decoded values and the texts of every panel.
#pragma once

#include <string>
#include <string_view>

#include "link/controller_state.h"
#include "link/qt/cli_view.h"

namespace quadctl::link {

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view text);

// {"read":n,"ok":...,"status":[...],"presenceMask":m,"demodulators":[...]} on one line.
std::string ReadJson(int readNumber, bool ok, const ControllerState& state, const CliView& view);

}  // namespace quadctl::link
