#include "common/json_text.h"

#include <cstdio>

namespace quadctl {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Unsigned, so bytes of 0x80 and above compare as large values and are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += ch;
        }
        break;
    }
  }
  return out + "\"";
}

}  // namespace quadctl
