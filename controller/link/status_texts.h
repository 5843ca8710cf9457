// Every text the exchange cycles and the measuring window's logic put on a status line, label or
// comment, and the functions that build the composed ones. The texts are the unit's operators'
// own: typos and blanks included, byte for byte, so nothing else in the core spells one.
#pragma once

#include <cstdint>
#include <string>

namespace quadctl::link {

struct Outcome;

// ---- main window status line (Label49) ---------------------------------------------------------
inline constexpr const char* kCommunicationError =
    "Communication Error !     Check IP Address and cable !";  // five blanks
inline constexpr const char* kDeviceNotFound = "Device not found !";
inline constexpr const char* kDeviceNotFoud = "Device not foud !";  // the read cycle's spelling
inline constexpr const char* kUnknownMessage = "Unknown Message !";
inline constexpr const char* kStoredProcessAborted = " Stored process aborted !";
inline constexpr const char* kShortCommunicationError = "Communication Error";
inline constexpr const char* kEndOfReset = "End of Reset process.";
inline constexpr const char* kSelectorStored = "Selector Position is stored";
inline constexpr const char* kSelectedOutputPrefix = "Selected Output: ";
inline constexpr const char* kBlankStatus = "";

std::string QueryStartText(const std::string& address);
std::string ReadStartText(const std::string& address);
std::string ResetStartText(const std::string& address);
std::string TsOffDoneText(const std::string& address);
// "Selected Output: n" for output index 0..3 (also the measuring window's comment).
std::string SelectedOutputText(int outputIndex);

// ---- "NQ-Net Connection" labels ----------------------------------------------------------------
inline constexpr const char* kTypeLabel = "Type:";
inline constexpr const char* kNameLabel = "Name:";
inline constexpr const char* kNameLabelBlank = "Name: ";  // TS off clears it with a blank
inline constexpr const char* kTypeLabelPrefix = "Type: ";
inline constexpr const char* kNameLabelPrefix = "Name: ";
inline constexpr const char* kControllerLabelPrefix = "NQ-Net Controller:  ";

// "NQ-7316  FTA": the unit's type as the Type label shows it after "Type: ".
std::string DeviceTypeText(std::int32_t deviceType);
// Label9, Label10 and Label48 after an NQ-Net reply.
std::string TypeLabelText(std::int32_t deviceType);
std::string NameLabelText(const std::string& name);
std::string ControllerLabelText(const std::string& versionText);

// Label51, shown instead of the ASI output selector for Zentap-family units.
inline constexpr const char* kIpOutputHint =
    "For configuring the IP Outputs use the\rVQ-7402 Gigabit Ethernet Controller\rsoftware";

// Lock indicator caption of a panel about to be programmed; the cleared power caption.
inline constexpr const char* kProgrammingCaption = "PGM";
inline constexpr const char* kClearedCaption = "";

// ---- measuring window (Label1 comment, Label15 output line, captions)
// ----------------------------
inline constexpr const char* kCaptureCommunicationError =
    "Communication Error !    Check IP Address and cable !";  // four blanks
inline constexpr const char* kConstellationHint =
    "To see the constellation the Output Stream must be programmed to HP Constellation !";
inline constexpr const char* kModifyOutputSelector =
    "Modify Output Selector Position command to Device";
inline constexpr const char* kOutputLinePrefix = "Selected Output to draw Constellation: ";
inline constexpr const char* kErasedCaption = "Erased";

// "Selected Output to draw Constellation: n - ASI Output" / "... - IP Output" / "... ?".
std::string AsiOutputLineText(int demod);
std::string IpOutputLineText(int demod);
std::string UnknownOutputLineText();
// The window caption for demodulator n: two leading blanks, four before "OFDM".
std::string MeasuringCaption(int demod);
// "Repetition Time 1 sec" or "Repetition Time 3 sec" for item 0 or 1 of "Repetition Time".
std::string ContinuousCaption(int repetitionIndex);

// The last text a finished cycle left on its status line ("" when it showed none).
std::string FinalStatusText(const Outcome& outcome);

}  // namespace quadctl::link
