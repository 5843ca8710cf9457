/*
 * Keeps the address group's controls consistent. Each handler updates use_nqnet, stepper_position,
 * field_text or field_colour, then recomputes DeviceAddress with one helper. With NQ-Net ticked,
 * the address is the fixed prefix plus the stepper. Otherwise it is the field's first three octets
 * plus the stepper (tick and stepper events), or the whole field (Enter and settings), which moves
 * the stepper too. Typing only stores the text and shows the warning colour until Enter.
 */
#include "config/address.h"

#include <algorithm>
#include <array>

namespace quadctl {

ParsedAddress ParseAddressText(std::string_view text) {
  std::string padded(text);
  // The padding gives each of the four octets a closing '.', even for short or empty text:
  // "192.168" reads as 192, 168, 0, 0.
  padded.append(18, '.');
  std::array<int, 4> octets{};
  std::size_t pos = 0;
  for (int& octet : octets) {
    std::string digits;
    while (pos < padded.size()) {
      const char c = padded[pos++];
      if (c == '.') break;
      // Characters other than digits and '.' are skipped, so the leading blank of the initial text
      // is ignored.
      if (c >= '0' && c <= '9') digits += c;
    }
    digits = digits.substr(0, 3);
    // Only the first three digits count, and the result is capped: "1234" gives 123 and "999"
    // gives 255.
    octet = digits.empty() ? 0 : std::min(std::stoi(digits), 255);
  }
  ParsedAddress parsed;
  parsed.value = (static_cast<uint32_t>(octets[0]) << 24) |
                 (static_cast<uint32_t>(octets[1]) << 16) |
                 (static_cast<uint32_t>(octets[2]) << 8) | static_cast<uint32_t>(octets[3]);
  // The prefix is rebuilt from the numbers, so leading zeros and stray characters vanish:
  // "010.1x.2.3" gives "10.1.2.".
  for (int i = 0; i < 3; ++i) parsed.prefix += std::to_string(octets[i]) + ".";
  parsed.last_octet = octets[3];
  return parsed;
}

std::string AddressLabelText(std::string_view device_address) {
  return "IP Address:  " + std::string(device_address);
}

std::string NQNetBoxCaption(bool ticked) {
  return ticked ? "Use NQ-Net (10.123.13.x)" : "NQ-Net";
}

int NQNetBoxWidth(bool ticked) {
  return ticked ? 150 : 61;
}

namespace {

int ClampOctet(int v) {
  return std::clamp(v, 0, 255);
}

void UseNQNetAddress(AddressState& state) {
  state.DeviceAddress = kNQNetPrefix + std::to_string(state.stepper_position);
}

// DeviceAddress from the field's first three octets and the stepper; the field shows it.
void UseFieldPrefix(AddressState& state) {
  state.DeviceAddress =
      ParseAddressText(state.field_text).prefix + std::to_string(state.stepper_position);
  state.field_text = state.DeviceAddress;
}

// The field's whole address; the stepper follows its last octet.
void UseWholeField(AddressState& state) {
  const ParsedAddress parsed = ParseAddressText(state.field_text);
  state.stepper_position = parsed.last_octet;
  state.DeviceAddress = parsed.prefix + std::to_string(parsed.last_octet);
  state.field_text = state.DeviceAddress;
}

}  // namespace

void OnNQNetBoxClicked(AddressState& state, bool ticked) {
  state.use_nqnet = ticked;
  if (ticked) {
    UseNQNetAddress(state);
    return;
  }
  // The field comes back rebuilt from its first three octets and the stepper, so an unconfirmed
  // edit of the last octet is dropped.
  state.field_colour = AddressFieldColour::kNormal;
  UseFieldPrefix(state);
}

void OnStepperClicked(AddressState& state, int new_position) {
  state.stepper_position = ClampOctet(new_position);
  if (state.use_nqnet) {
    UseNQNetAddress(state);
    return;
  }
  state.field_colour = AddressFieldColour::kStepped;
  UseFieldPrefix(state);
}

void OnAddressFieldTyped(AddressState& state, std::string_view new_text) {
  state.field_colour = AddressFieldColour::kWarning;
  // DeviceAddress keeps its old value until Enter.
  state.field_text = std::string(new_text);
}

void OnAddressFieldEnter(AddressState& state) {
  state.field_colour = AddressFieldColour::kNormal;
  UseWholeField(state);
}

void AddressFromSettings(AddressState& state) {
  // A settings file may hold any integer here.
  state.stepper_position = ClampOctet(state.stepper_position);
  if (state.use_nqnet) {
    UseNQNetAddress(state);
    return;
  }
  state.field_colour = AddressFieldColour::kNormal;
  UseWholeField(state);
}

}  // namespace quadctl
