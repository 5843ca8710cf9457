// The decoded values of one demodulator's 250-byte status block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/channel_model.h"
#include "protocol/block_layout.h"

namespace quadctl {

using block::kChannelNameSize;

// Lock flag bits (status byte 6).
inline constexpr std::uint8_t kLockTpsDecoder = 0x01;
inline constexpr std::uint8_t kLockTimeRecovery = 0x02;
inline constexpr std::uint8_t kLockFrequencyRecovery = 0x04;
inline constexpr std::uint8_t kLockDemodulationGood = 0x08;

// The TPS parameters the demodulator receives (status bytes 4 and 5).
struct ReceivedTps {
  int constellation = 0;  // 0 QPSK, 1 16QAM, 2 64QAM, 3 reserved
  int guardInterval = 0;  // 0 1/32 ... 3 1/4
  int hierarchy = 0;      // 0 none, 1..3 alpha 1, 2, 4 (same two bits as the guard interval)
  bool mode8k = false;
  int hpCodeRate = 0;  // 0 1/2 ... 4 7/8; 5..7 no valid rate
  int lpCodeRate = 0;
};

// The measuring values: what the measuring window shows of its demodulator, beyond the panel.
struct WindowValues {
  std::uint8_t syncFirst = 0;   // TPS bits s1..s8 (byte 9), least significant bit first
  std::uint8_t syncSecond = 0;  // TPS bits s9..s16 (byte 8)
  int lengthIndicator = 0;      // 0..63
  int reservedFirst = 0;        // s40..s47 group, 6 bits
  int reservedSecond = 0;       // s48..s53 group, 6 bits
  double digitalGainDb = 0;
  int bandwidthMhz = 8;  // B of the time error
  double timeErrorPpm = 0;
  double frequencyErrorHz = 0;
  double viterbiBer = 0;               // v, always above zero
  std::uint32_t reedSolomonCount = 0;  // c, 0..126975
};

struct DemodStatus {
  int demodulator = 0;  // 1..4
  bool present = false;
  bool powered = false;
  // The fields below are decoded only for a present, powered demodulator.
  std::uint8_t lockFlags = 0;  // bits kLock...
  int carrierOffsetCode = 0;   // 0..10
  ReceivedTps tps;
  int berEstimateCode = 0;  // 0..31
  double snrDb = 0;
  // The echoed settings with PowerOn 1 and the channel name: what slot 0 receives.
  ChannelSlot programmed;
  // Windows-1252 bytes up to the first zero byte, at most 40, blanks kept.
  std::string channelName;
  double programmingTime = 0;  // days since 30 December 1899, local time
  std::optional<WindowValues> window;

  bool TpsLocked() const { return (lockFlags & kLockTpsDecoder) != 0; }
};

}  // namespace quadctl
