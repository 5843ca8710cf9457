// Any bytes as the user address field: the tolerant parse, then a run of operator actions on the
// address group driven by the same bytes. The device address must always be a dotted address of
// four octets that parses back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/address.h"

namespace {

// Names the broken expectation before stopping, so a finding says what it broke.
#define REQUIRE(condition) ((condition) ? void() : Fail(#condition, __LINE__))

[[noreturn]] void Fail(const char* what, int line) {
  std::fprintf(stderr, "expectation broken at line %d: %s\n", line, what);
  std::abort();
}

std::string Dotted(const quadctl::ParsedAddress& parsed) {
  return parsed.prefix + std::to_string(parsed.last_octet);
}

void CheckParse(std::string_view text) {
  using quadctl::ParseAddressText;
  const quadctl::ParsedAddress parsed = ParseAddressText(text);
  REQUIRE(parsed.last_octet >= 0 && parsed.last_octet <= 255);
  REQUIRE(static_cast<int>(parsed.value & 0xFF) == parsed.last_octet);
  const std::string canonical = Dotted(parsed);
  REQUIRE(canonical.size() <= 15);
  const quadctl::ParsedAddress again = ParseAddressText(canonical);
  REQUIRE(again.value == parsed.value && Dotted(again) == canonical);
}

void CheckAddressState(const quadctl::AddressState& state) {
  REQUIRE(state.stepper_position >= 0 && state.stepper_position <= 255);
  CheckParse(state.DeviceAddress);
  REQUIRE(Dotted(quadctl::ParseAddressText(state.DeviceAddress)) == state.DeviceAddress);
  if (state.use_nqnet) {
    REQUIRE(state.DeviceAddress == quadctl::kNQNetPrefix + std::to_string(state.stepper_position));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quadctl;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckParse(text);

  // Each byte is an action; the text typed is the rest of the input after it.
  AddressState state;
  state.field_text = std::string(text);
  state.use_nqnet = size > 0 && (data[0] & 1) != 0;
  AddressFromSettings(state);
  CheckAddressState(state);
  for (std::size_t i = 0; i < size && i < 64; ++i) {
    switch (data[i] % 5) {
      case 0:
        OnNQNetBoxClicked(state, !state.use_nqnet);
        break;
      case 1:
        OnStepperClicked(state, static_cast<int>(data[i]) * 3 - 200);
        break;
      case 2:  // the field is hidden while NQ-Net is ticked
        if (state.FieldVisible()) OnAddressFieldTyped(state, text.substr(i + 1));
        break;
      case 3:
        if (state.FieldVisible()) OnAddressFieldEnter(state);
        break;
      default:
        AddressFromSettings(state);
        break;
    }
    CheckAddressState(state);
  }
  return 0;
}
