// Device address choice: NQ-Net (10.123.13.x) or a user-defined address, as plain rules over the
// state of the address group's controls. The window only binds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quadctl {

inline constexpr const char* kNQNetPrefix = "10.123.13.";
inline constexpr const char* kInitialUserAddressText = " 192.168.100.101";
inline constexpr int kInitialStepperPosition = 101;

struct ParsedAddress {
  uint32_t value = 0;  // first octet in the top byte
  std::string prefix;  // first three octets, each followed by "."
  int last_octet = 0;
};

// Tolerant parse: digits between dots form octets (max three digits, clamped to 255); missing
// octets are 0. Never fails.
ParsedAddress ParseAddressText(std::string_view text);

enum class AddressFieldColour { kNormal, kWarning, kStepped };

struct AddressState {
  bool use_nqnet = true;                             // NQ-Net box ticked
  int stepper_position = kInitialStepperPosition;    // last octet, 0..255
  std::string field_text = kInitialUserAddressText;  // user address field
  AddressFieldColour field_colour = AddressFieldColour::kNormal;
  std::string DeviceAddress = "10.123.13.101";

  bool FieldVisible() const { return !use_nqnet; }
  bool operator==(const AddressState&) const = default;
};

// "IP Address:  " + address (two blanks).
std::string AddressLabelText(std::string_view device_address);
// "Use NQ-Net (10.123.13.x)" when ticked, "NQ-Net" when cleared.
std::string NQNetBoxCaption(bool ticked);
// 150 when ticked, 61 when cleared.
int NQNetBoxWidth(bool ticked);

// The NQ-Net box was ticked or cleared.
void OnNQNetBoxClicked(AddressState& state, bool ticked);
// The last-octet stepper moved to new_position (clamped to 0..255).
void OnStepperClicked(AddressState& state, int new_position);
// A key other than Enter was typed into the user address field (the text is the field's new one).
void OnAddressFieldTyped(AddressState& state, std::string_view new_text);
// Enter in the user address field.
void OnAddressFieldEnter(AddressState& state);
// Last step of reading the address keys from the settings file.
void AddressFromSettings(AddressState& state);

}  // namespace quadctl
