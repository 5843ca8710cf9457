// Every datagram the controller sends to the unit, and the reading of the unit's replies. All
// reading takes any byte string of any length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/block_layout.h"

namespace quadctl {

using Bytes = std::vector<uint8_t>;

// Ports.
inline constexpr uint16_t kDefaultControllerPort = 56925;
inline constexpr uint16_t kDefaultTsPort = 59925;

// Datagram sizes.
inline constexpr std::size_t kMaxDatagramLength = 8192;  // controller socket receive size
inline constexpr std::size_t kShortCommandLength = 18;
inline constexpr std::size_t kLoadDataLength = 1042;
inline constexpr std::size_t kLoadDataPayloadOffset = 42;
inline constexpr std::size_t kTsCommandLength = 25;
inline constexpr std::size_t kZentapStreamStartLength = 54;
inline constexpr std::size_t kZentapStreamStopLength = 26;
inline constexpr std::size_t kZentapAllStreamsStopLength = 42;
inline constexpr std::size_t kZentapResetLength = 27;
inline constexpr std::size_t kShortReplyLength = 25;       // stored of a Query-like reply
inline constexpr std::size_t kReadDataReplyLength = 1032;  // stored of a Read Data reply
inline constexpr std::size_t kReadDataPayloadOffset = 32;

// Headers and texts.
inline constexpr std::string_view kNqNetHeader = "NQ-Net";
inline constexpr std::string_view kZentapHeader = "Zentap";
inline constexpr std::string_view kZentapControlId = "Zentap_Solvinetra_Con";
inline constexpr std::string_view kZentapResetId = "Zentap_Solvinetra_Res";
inline constexpr std::string_view kLoadDataProgramText = "_(OFDM Demodulator pgm)_";

// Command code and sub-code (bytes 6-7) of the NQ-Net commands.
inline constexpr std::array<uint8_t, 2> kQueryCode = {0x00, 0x00};
inline constexpr std::array<uint8_t, 2> kReadDataCode = {0x09, 0x07};
inline constexpr std::array<uint8_t, 2> kEnableOnCode = {0x05, 0x07};
inline constexpr std::array<uint8_t, 2> kLoadDataCode = {0x08, 0x07};
inline constexpr std::array<uint8_t, 2> kEnableOffCode = {0x04, 0x07};
inline constexpr std::array<uint8_t, 2> kAllResetCode = {0xFF, 0x00};
inline constexpr std::array<uint8_t, 2> kSetOutputPrepareCode = {0x11, 0x02};
inline constexpr std::array<uint8_t, 2> kSetOutputApplyCode = {0x11, 0x01};
inline constexpr std::array<uint8_t, 2> kStoreSelectorCode = {0x11, 0x81};
inline constexpr std::array<uint8_t, 2> kSendTsCode = {0x02, 0x00};
inline constexpr std::array<uint8_t, 2> kStopTsCode = {0x01, 0x00};

// Reply fields.
inline constexpr std::size_t kReplyOutputMaskByte = 8;
inline constexpr std::size_t kReplyDeviceTypeByte = 16;  // and 17, high byte first
inline constexpr std::size_t kReplyVersionMajorByte = 23;
inline constexpr std::size_t kReplyVersionMinorByte = 24;

// Device types above this one belong to the Zentap family.
inline constexpr int32_t kLastNqNetOnlyDeviceType = 7401;
inline bool IsZentapFamily(int32_t device_type) {
  return device_type > kLastNqNetOnlyDeviceType;
}

// Bit n set for output index n (0..3); the index is masked to two bits.
uint8_t OutputMask(int output_index);
// Demodulator number 1..4 as sent: its low three bits.
uint8_t DemodByte(int demod);

// NQ-Net commands.
Bytes BuildQuery();
Bytes BuildReadData();
Bytes BuildEnableOn();
Bytes BuildLoadData(const ProgramData& program_data);
Bytes BuildEnableOff();
Bytes BuildAllReset();
Bytes BuildSetOutputPrepare(int output_index);
Bytes BuildSetOutputApply(int output_index);
Bytes BuildStoreSelector();
Bytes BuildSendTs(uint16_t port, int demod);
Bytes BuildStopTs(uint16_t port);

// Zentap family.
Bytes BuildZentapStreamStart(int demod, uint16_t ts_port);
Bytes BuildZentapStreamStop(int demod);
Bytes BuildZentapAllStreamsStop();
Bytes BuildZentapReset();

enum class ReplyHeader { kNqNet, kZentap, kUnrecognised };

// Header class of the first six bytes; shorter input is unrecognised.
ReplyHeader ClassifyReply(std::span<const uint8_t> reply);

// A datagram shorter than what an exchange stores is rejected whole.
inline bool IsStorableReply(std::size_t datagram_length, std::size_t stored_length) {
  return datagram_length >= stored_length;
}

// "major.minor", minor written with a leading 0 below 10 ("2.05", "2.15", "3.07").
std::string ControllerVersionText(uint8_t major, uint8_t minor);

// What a 25-byte reply says.
struct ShortReply {
  ReplyHeader header = ReplyHeader::kUnrecognised;
  uint8_t output_mask = 0;            // low four bits of byte 8 (any header)
  std::optional<int32_t> DeviceType;  // NQ-Net header only
  std::string version_text;           // NQ-Net header only, else empty
};

// nullopt when the datagram is shorter than 25 bytes (no answer); later bytes are ignored.
std::optional<ShortReply> ReadShortReply(std::span<const uint8_t> datagram);

// True when the first 8 bytes are "NQ-Net" 09 07.
bool HasReadDataTag(std::span<const uint8_t> reply);

// Bytes 32..1031 of a Read Data reply that is long enough and carries the tag; else nullopt.
std::optional<std::array<uint8_t, kReadDataSize>> ReadDataPayload(std::span<const uint8_t> reply);

}  // namespace quadctl
