/*
 * Builds the composed status-line, label, output-line and caption texts by joining fixed prefixes
 * with an address, a number or a name. Every function is stateless and only concatenates strings.
 * FinalStatusText reads a finished outcome's last status text.
 */
#include "link/status_texts.h"

#include "link/outcome.h"

namespace quadctl::link {

std::string QueryStartText(const std::string& address) {
  return "Query Command to " + address;
}

std::string ReadStartText(const std::string& address) {
  return "Read Settings Command to " + address;
}

std::string ResetStartText(const std::string& address) {
  return "Reset Command to " + address;
}

std::string TsOffDoneText(const std::string& address) {
  return "Do Not Send TS Command to " + address + "            TS Sender(s) Switched Off.";
}

// The index is 0-based and the text is 1-based: index 2 gives "Selected Output: 3".
std::string SelectedOutputText(int outputIndex) {
  return kSelectedOutputPrefix + std::to_string(outputIndex + 1);
}

std::string DeviceTypeText(std::int32_t deviceType) {
  std::string text = "NQ-" + std::to_string(deviceType);
  // For example, 7316 gives "NQ-7316  FTA" and 7417 gives "NQ-7417  CI". Any other number gets no
  // suffix.
  if (deviceType == 7316 || deviceType == 7416) text += "  FTA";
  if (deviceType == 7317 || deviceType == 7417) text += "  CI";
  return text;
}

std::string TypeLabelText(std::int32_t deviceType) {
  return kTypeLabelPrefix + DeviceTypeText(deviceType);
}

std::string NameLabelText(const std::string& name) {
  return kNameLabelPrefix + name;
}

std::string ControllerLabelText(const std::string& versionText) {
  return kControllerLabelPrefix + versionText;
}

std::string AsiOutputLineText(int demod) {
  return kOutputLinePrefix + std::to_string(demod) + " - ASI Output";
}

std::string IpOutputLineText(int demod) {
  return kOutputLinePrefix + std::to_string(demod) + " - IP Output";
}

std::string UnknownOutputLineText() {
  // The std::string wrap is needed because a const char* and a string literal cannot be joined
  // with +.
  return std::string(kOutputLinePrefix) + "?";
}

std::string MeasuringCaption(int demod) {
  return "  Measuring Platform    OFDM Demodulator - " + std::to_string(demod);
}

std::string ContinuousCaption(int repetitionIndex) {
  // Only index 1 gives 3 seconds. Index 0, or any other value, gives 1 second.
  return repetitionIndex == 1 ? "Repetition Time 3 sec" : "Repetition Time 1 sec";
}

std::string FinalStatusText(const Outcome& outcome) {
  // An outcome that showed no status text yields an empty string.
  return outcome.statusTexts.empty() ? std::string() : outcome.statusTexts.back();
}

}  // namespace quadctl::link
