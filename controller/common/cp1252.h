// The unit and the settings file speak Windows-1252; report texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quadctl {

// Every byte maps to one character; the five bytes without a Windows-1252 character map to the
// control characters of the same number, as the Windows code-page conversion does.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte, and malformed UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace quadctl
