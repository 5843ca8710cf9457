// The 250-byte status block of one demodulator and the Read Data reply that carries all four.
#pragma once

#include <array>
#include <cstdint>

#include "demod_state.h"
#include "protocol/messages.h"
#include "reception.h"

namespace unitsim {

using StatusBlock = std::array<uint8_t, quadctl::kProgramBlockSize>;

// The two TPS synchronisation words (s1..s16) that alternate from frame to frame.
inline constexpr uint16_t kTpsSyncOdd = 0x35EE;   // 0011 0101 1110 1110
inline constexpr uint16_t kTpsSyncEven = 0xCA11;  // 1100 1010 0001 0001
inline constexpr uint8_t kTpsLengthIndicator = 23;

// Status of a present demodulator; `frame` selects the synchronisation word by its parity.
StatusBlock BuildStatusBlock(const DemodState& state, const Reception& reception, uint64_t frame);

// Bytes 36..38 for an error count, in the weights the controller reads them with.
std::array<uint8_t, 3> EncodeRsErrors(uint32_t count);

// The reception values as the raw bytes of the block.
uint8_t SnrRaw(double snr_db);
uint8_t GainRaw(double gain_db);

}  // namespace unitsim
