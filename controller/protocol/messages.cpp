/*
 * Builds each command by concatenation. NQ-Net commands begin with the six-byte header and a
 * two-byte code, and Zentap commands with an identifier and the byte 01; fixed text, big-endian
 * ports and demodulator bytes follow. Replies are matched on their leading bytes, and their fields
 * are copied from fixed offsets only after the length check.
 */
#include "protocol/messages.h"

#include <algorithm>

#include "protocol/output_mask.h"
#include "protocol/sample_record.h"

namespace quadctl {

namespace {

void Append(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// High byte first: port 59925 (0xEA15) becomes EA 15.
void AppendPort(Bytes& out, uint16_t port) {
  out.push_back(static_cast<uint8_t>(port >> 8));
  out.push_back(static_cast<uint8_t>(port & 0xFF));
}

// "NQ-Net", command code, sub-code.
Bytes NqNetHead(const std::array<uint8_t, 2>& code) {
  Bytes out;
  Append(out, kNqNetHeader);
  out.insert(out.end(), code.begin(), code.end());
  return out;
}

Bytes NqNetText(const std::array<uint8_t, 2>& code, std::string_view text) {
  Bytes out = NqNetHead(code);
  Append(out, text);
  return out;
}

// Header 6, code 2, the mask and two fill bytes 3, and "SetOut1" 7 make 18 bytes, the same as
// kShortCommandLength.
Bytes SetOutput(const std::array<uint8_t, 2>& code, int output_index, uint8_t fill) {
  Bytes out = NqNetHead(code);
  out.push_back(OutputMask(output_index));
  out.push_back(fill);
  out.push_back(fill);
  Append(out, "SetOut1");
  return out;
}

// Identifier, the byte 01, then records are appended by the caller.
Bytes ZentapHead(std::string_view id) {
  Bytes out;
  Append(out, id);
  out.push_back(0x01);
  return out;
}

// A record is its code, its data length as two big-endian bytes, then the data; stopping
// demodulator 2 appends '1' 00 01 02.
void AppendRecord(Bytes& out, uint8_t code, std::initializer_list<uint8_t> data) {
  out.push_back(code);
  AppendPort(out, static_cast<uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Shorter input never matches, which keeps std::equal inside bytes.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

}  // namespace

uint8_t OutputMask(int output_index) {
  return protocol::OutputMaskOfButton(output_index);
}

uint8_t DemodByte(int demod) {
  // Only the low three bits are kept: 9 is sent as 1 and -1 as 7.
  return static_cast<uint8_t>(static_cast<unsigned>(demod) & 7u);
}

Bytes BuildQuery() {
  return NqNetText(kQueryCode, "  Send ACK");
}
Bytes BuildReadData() {
  return NqNetText(kReadDataCode, " Read Data");
}
Bytes BuildEnableOn() {
  return NqNetText(kEnableOnCode, " Enable On");
}
Bytes BuildEnableOff() {
  return NqNetText(kEnableOffCode, "Enable Off");
}
Bytes BuildAllReset() {
  return NqNetText(kAllResetCode, " All Reset");
}

Bytes BuildLoadData(const ProgramData& program_data) {
  Bytes out = NqNetText(kLoadDataCode, " Load Data");
  Append(out, kLoadDataProgramText);
  // The 42 bytes before the blocks (header, code, text, program text) plus 1000 block bytes give
  // 1042, kLoadDataLength.
  out.insert(out.end(), program_data.begin(), program_data.end());
  return out;
}

Bytes BuildSetOutputPrepare(int output_index) {
  return SetOutput(kSetOutputPrepareCode, output_index, 0x00);
}

Bytes BuildSetOutputApply(int output_index) {
  return SetOutput(kSetOutputApplyCode, output_index, 0xFF);
}

Bytes BuildStoreSelector() {
  Bytes out = NqNetHead(kStoreSelectorCode);
  out.insert(out.end(), {0xFF, 0xFF, 0xFF});
  Append(out, "StoreSe");
  return out;
}

Bytes BuildSendTs(uint16_t port, int demod) {
  // A 13-character text after header and code, then port, demodulator and a zero byte, make 25
  // bytes, kTsCommandLength.
  Bytes out = NqNetText(kSendTsCode, "Send TS forMe");
  AppendPort(out, port);
  out.push_back(DemodByte(demod));
  out.push_back(0x00);
  return out;
}

Bytes BuildStopTs(uint16_t port) {
  Bytes out = NqNetText(kStopTsCode, "Donot Send TS");
  AppendPort(out, port);
  out.insert(out.end(), {0x00, 0x00});
  return out;
}

Bytes BuildZentapStreamStart(int demod, uint16_t ts_port) {
  Bytes out = ZentapHead(kZentapControlId);
  out.push_back('0');
  // 29 counts the bytes that follow in this record: demodulator, zero, payload length, 23 zeros
  // and port (1+1+2+23+2), the same length field AppendRecord writes.
  AppendPort(out, 29);
  out.push_back(DemodByte(demod));
  out.push_back(0x00);
  AppendPort(out, static_cast<uint16_t>(protocol::kSamplePayloadLength));
  out.insert(out.end(), 23, 0x00);
  AppendPort(out, ts_port);
  return out;
}

Bytes BuildZentapStreamStop(int demod) {
  Bytes out = ZentapHead(kZentapControlId);
  AppendRecord(out, '1', {DemodByte(demod)});
  return out;
}

Bytes BuildZentapAllStreamsStop() {
  Bytes out = ZentapHead(kZentapControlId);
  for (uint8_t demod = 1; demod <= 4; ++demod) AppendRecord(out, '1', {demod});
  AppendRecord(out, 0x03, {0x00});
  return out;
}

Bytes BuildZentapReset() {
  Bytes out = ZentapHead(kZentapResetId);
  AppendRecord(out, 0x01, {0x01, 0xFF});
  return out;
}

ReplyHeader ClassifyReply(std::span<const uint8_t> reply) {
  if (StartsWith(reply, kNqNetHeader)) return ReplyHeader::kNqNet;
  if (StartsWith(reply, kZentapHeader)) return ReplyHeader::kZentap;
  return ReplyHeader::kUnrecognised;
}

std::string ControllerVersionText(uint8_t major, uint8_t minor) {
  // Minor 5 gives "2.05" and 15 gives "2.15"; from 100 up the minor is written in full, as in
  // "3.100".
  return std::to_string(major) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
}

std::optional<ShortReply> ReadShortReply(std::span<const uint8_t> datagram) {
  // The length check comes before any indexing, so bytes 8, 16-17 and 23-24 exist.
  if (!IsStorableReply(datagram.size(), kShortReplyLength)) return std::nullopt;
  ShortReply reply;
  reply.header = ClassifyReply(datagram);
  reply.output_mask = datagram[kReplyOutputMaskByte] & 0x0F;
  if (reply.header == ReplyHeader::kNqNet) {
    reply.DeviceType = datagram[kReplyDeviceTypeByte] * 256 + datagram[kReplyDeviceTypeByte + 1];
    reply.version_text =
        ControllerVersionText(datagram[kReplyVersionMajorByte], datagram[kReplyVersionMinorByte]);
  }
  return reply;
}

bool HasReadDataTag(std::span<const uint8_t> reply) {
  return StartsWith(reply, kNqNetHeader) && reply.size() >= 8 && reply[6] == kReadDataCode[0] &&
         reply[7] == kReadDataCode[1];
}

std::optional<std::array<uint8_t, kReadDataSize>> ReadDataPayload(std::span<const uint8_t> reply) {
  // 1032 bytes is exactly the 32-byte prefix plus the 1000-byte payload copied below.
  if (!IsStorableReply(reply.size(), kReadDataReplyLength) || !HasReadDataTag(reply)) {
    return std::nullopt;
  }
  std::array<uint8_t, kReadDataSize> data{};
  std::copy_n(reply.begin() + kReadDataPayloadOffset, kReadDataSize, data.begin());
  return data;
}

}  // namespace quadctl
