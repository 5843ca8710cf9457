// Decoding of the Read Data status blocks and the write-back into slot 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "config/channel_model.h"
#include "status/demod_status.h"

namespace quadctl {

// DecodeStatusBlock without side effects. read_data is ReadData (bytes missing from a short
// buffer read as 0); demod is 1..4 (others decode as absent). A present, powered demodulator
// gets its measuring values too, whichever one the measuring window shows.
DemodStatus DecodeStatusBlock(std::span<const std::uint8_t> read_data, int demod,
                              std::uint8_t presence_mask);

// The four status blocks of one ReadData, demodulator d at index d-1, each decoded once: the
// panels, the measuring window and the read's outcome all take theirs from here.
using DemodStatuses = std::array<DemodStatus, kDemodCount>;
DemodStatuses DecodeStatusBlocks(std::span<const std::uint8_t> read_data,
                                 std::uint8_t presence_mask);

// Writes a decoded status into slot 0 of the demodulator's record: absent changes nothing,
// standby sets only PowerOn to 0, powered writes the echoed settings, PowerOn 1 and the name.
void WriteBackToSlot0(const DemodStatus& status, ConfigRecord& record);

// DecodeStatusBlock followed by WriteBackToSlot0.
DemodStatus DecodeStatusBlock(std::span<const std::uint8_t> read_data, int demod,
                              std::uint8_t presence_mask, ConfigRecord& record);

// The conversions of the raw status fields.
double SignalToNoiseDb(std::uint8_t raw);
double DigitalGainDb(std::uint8_t raw);
int BandwidthMhz(std::int32_t bandwidth_code);  // 8, 7 or 6; unknown codes count as 8
double TimeErrorPpm(std::uint8_t raw, std::int32_t bandwidth_code);
double FrequencyErrorHz(std::int16_t raw);
double ViterbiBer(std::uint16_t count);
std::uint32_t ReedSolomonCount(std::uint8_t b36, std::uint8_t b37, std::uint8_t b38);
int CarrierOffsetCode(std::uint8_t b4, std::uint8_t b5);

}  // namespace quadctl
