/*
 * Looks names up by code and codes by name in the one shared TPS table, scanning it in order and
 * stopping at the first entry whose field and key both match.
 */
#include "protocol/tps_codes.h"

namespace quadctl::protocol {

std::optional<std::string_view> TpsCodeName(TpsField field, int code) {
  for (const TpsName& entry : kTpsNames) {
    if (entry.field == field && entry.code == code) return entry.name;
  }
  return std::nullopt;
}

std::optional<int> TpsNameCode(TpsField field, std::string_view name) {
  for (const TpsName& entry : kTpsNames) {
    if (entry.field == field && entry.name == name) return entry.code;
  }
  return std::nullopt;
}

}  // namespace quadctl::protocol
