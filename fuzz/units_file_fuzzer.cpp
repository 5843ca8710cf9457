// Any text as a units file: accepted with units the exporter may send to, or refused with a
// message naming the line; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/quadctl-exporter/units_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const quadctl::exporter::UnitsFileResult r = quadctl::exporter::ParseUnitsFile(text, true);
  if (r.config) {
    if (r.config->units.empty()) std::abort();
    for (const auto& unit : r.config->units) {
      if ((unit.ipv4 >> 24) != 127 || unit.name.empty() || unit.port == 0) std::abort();
    }
  } else if (r.error.rfind("line ", 0) != 0) {
    std::abort();
  }
  return 0;
}
