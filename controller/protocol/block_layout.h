// The 250-byte block of one demodulator: the controller writes it in Load Data and the unit
// echoes it, with its measurements filled in, in Read Data. The encoder and the decoder both
// read their offsets and scales here, so the two directions cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quadctl {

inline constexpr std::size_t kBlockSize = 250;
inline constexpr std::size_t kBlockCount = 4;
inline constexpr std::size_t kBlockDataSize = kBlockCount * kBlockSize;

// The same block seen from each side.
inline constexpr std::size_t kProgramBlockSize = kBlockSize;
inline constexpr std::size_t kStatusBlockSize = kBlockSize;
inline constexpr std::size_t kProgramDataSize = kBlockDataSize;
inline constexpr std::size_t kReadDataSize = kBlockDataSize;

// The four blocks of one Load Data message.
using ProgramData = std::array<std::uint8_t, kProgramDataSize>;

// Bytes 8 to 13 of the Read Data reply datagram tell which demodulators answered.
inline constexpr std::size_t kPresenceFieldOffset = 8;
inline constexpr std::size_t kPresenceFieldSize = 6;

namespace block {

// Written by the controller and only there.
inline constexpr std::size_t kProgramCommand = 0;
inline constexpr std::size_t kModeFlags = 1;
inline constexpr std::size_t kTpsSettings = 2;
inline constexpr std::size_t kCodeRates = 3;
inline constexpr std::size_t kSpectrumFlags = 22;
inline constexpr std::size_t kFixedByte27 = 27;
inline constexpr std::size_t kFixedByte30 = 30;
inline constexpr std::size_t kFixedByte31 = 31;
inline constexpr std::size_t kBandwidthConstants = 49;
inline constexpr std::size_t kBandwidthConstantsSize = 5;
inline constexpr std::size_t kOutputSelect = 58;
inline constexpr std::size_t kTunerWord = 95;
inline constexpr std::size_t kTunerWordCopy = 100;

// Filled in by the unit.
inline constexpr std::size_t kTpsFirst = 4;
inline constexpr std::size_t kTpsSecond = 5;
inline constexpr std::size_t kLockFlags = 6;
inline constexpr std::size_t kSyncSecond = 8;
inline constexpr std::size_t kSyncFirst = 9;
inline constexpr std::size_t kTimeError = 10;
inline constexpr std::size_t kFrequencyError = 24;  // 2 bytes, big-endian
inline constexpr std::size_t kSignalToNoise = 28;
inline constexpr std::size_t kViterbiCount = 33;  // 2 bytes, big-endian
inline constexpr std::size_t kBerEstimate = 35;
inline constexpr std::size_t kReedSolomon = 36;  // 3 bytes
inline constexpr std::size_t kLengthIndicator = 54;
inline constexpr std::size_t kReservedFirst = 83;
inline constexpr std::size_t kReservedSecond = 84;
inline constexpr std::size_t kDigitalGain = 85;

// The settings, written by the controller and echoed by the unit.
inline constexpr std::size_t kFrequency = 105;    // 4 bytes, little-endian
inline constexpr std::size_t kRasterSteps = 109;  // 4 bytes, little-endian
// One byte each, in this order, from kRasterDivisor on.
inline constexpr std::size_t kRasterDivisor = 113;
inline constexpr std::size_t kBandwidth = 114;
inline constexpr std::size_t kFftMode = 115;
inline constexpr std::size_t kGuardInterval = 116;
inline constexpr std::size_t kPowerOn = 117;  // the unit answers 0 here while in standby
inline constexpr std::size_t kConstellation = 118;
inline constexpr std::size_t kPulseKiller = 119;
inline constexpr std::size_t kHierarchy = 120;
inline constexpr std::size_t kSpectrum = 121;
inline constexpr std::size_t kUseTps = 122;
inline constexpr std::size_t kOutputStream = 123;
inline constexpr std::size_t kHpCodeRate = 124;
inline constexpr std::size_t kLpCodeRate = 125;
inline constexpr std::size_t kChannelName = 128;
inline constexpr std::size_t kChannelNameSize = 40;
inline constexpr std::size_t kProgrammingTime = 169;  // 8-byte little-endian double, a day count

}  // namespace block

// Scales of the measurements the unit fills in.
namespace block_scale {

// Signal to noise: ln(kSnrFullScale / raw) * kSnrNumerator / kSnrDenominator dB.
inline constexpr long double kSnrFullScale = 255.0L;
inline constexpr long double kSnrNumerator = 435.0L;
inline constexpr long double kSnrDenominator = 100.0L;

// Digital gain: raw / kGainStepsPerDb - kGainOffsetDb.
inline constexpr double kGainStepsPerDb = 4.0;
inline constexpr double kGainOffsetDb = 1.0;

// Time error: signed raw * kTimeErrorFactor * 1e6 / (bandwidth MHz << kTimeErrorShift) ppm.
inline constexpr int kTimeErrorFactor = 371;
inline constexpr int kTimeErrorShift = 25;

// Frequency error: signed raw * kFrequencyErrorClockHz / kFrequencyErrorSteps Hz.
inline constexpr double kFrequencyErrorClockHz = 53000000.0;
inline constexpr double kFrequencyErrorSteps = 4194304.0;

// One count of the Viterbi error counter over the measuring period, doubled.
inline constexpr double kViterbiPeriod = 1310721.0;

}  // namespace block_scale

}  // namespace quadctl
