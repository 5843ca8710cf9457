// One row of the measurement log: one demodulator of one read. The CSV columns, in this order,
// are kLogColumns, then kCaptureLogColumns; numbers are written with "." whatever the locale, and a
// field without a value is empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "status/tps_mismatch.h"

namespace quadctl::monitoring {

// The outcome of the read a row belongs to, as the log writes it.
enum class ReadOutcome { Ok, NoAnswer, UnknownMessage, CommunicationError };

inline constexpr std::array<std::string_view, 4> kReadOutcomeNames = {
    "ok", "no_answer", "unknown_message", "communication_error"};

inline constexpr std::array<std::string_view, 25> kLogColumns = {"time",
                                                                 "unit",
                                                                 "demod",
                                                                 "outcome",
                                                                 "present",
                                                                 "powered",
                                                                 "tps_decoder_lock",
                                                                 "time_recovery_lock",
                                                                 "frequency_recovery_lock",
                                                                 "demodulation_good",
                                                                 "locked",
                                                                 "snr_db",
                                                                 "ber_viterbi",
                                                                 "ber_reed_solomon",
                                                                 "rs_count",
                                                                 "digital_gain_db",
                                                                 "frequency_error_hz",
                                                                 "time_error_ppm",
                                                                 "constellation",
                                                                 "code_rate_hp",
                                                                 "code_rate_lp",
                                                                 "guard_interval",
                                                                 "transmission_mode",
                                                                 "hierarchy",
                                                                 "frequency_khz"};

// After kLogColumns: the MER and EVM of a capture of the demodulator taken with the read, empty
// on the other rows. Logs written before these columns existed end at frequency_khz; they read
// the same.
inline constexpr std::array<std::string_view, 2> kCaptureLogColumns = {"mer_db", "evm_percent"};

struct LogRow {
  std::int64_t timeMs = 0;  // UTC, milliseconds since 1970-01-01
  std::string unit;         // the unit's address
  int demod = 0;            // 1..4
  ReadOutcome outcome = ReadOutcome::Ok;
  // Empty when the read failed; the lock and measurement fields only for a present, powered
  // demodulator.
  std::optional<bool> present;
  std::optional<bool> powered;
  std::optional<bool> tpsDecoderLock;
  std::optional<bool> timeRecoveryLock;
  std::optional<bool> frequencyRecoveryLock;
  std::optional<bool> demodulationGood;
  std::optional<bool> locked;
  std::optional<double> snrDb;
  std::optional<double> berViterbi;      // v
  std::optional<double> berReedSolomon;  // r
  std::optional<std::uint32_t> rsCount;  // c
  std::optional<double> digitalGainDb;
  std::optional<double> frequencyErrorHz;
  std::optional<double> timeErrorPpm;
  // TPS as received, in the texts the exporter uses too: "QPSK"/"16QAM"/"64QAM", "1/2".."7/8",
  // "1/32".."1/4", "2k"/"8k"; only while TPS is locked. A reading leaves the hierarchy empty,
  // its bits in the unit's TPS bytes not being known; older logs hold "none".."alpha4" there.
  std::optional<std::string> constellation;
  std::optional<std::string> codeRateHp;
  std::optional<std::string> codeRateLp;
  std::optional<std::string> guardInterval;
  std::optional<std::string> transmissionMode;
  std::optional<std::string> hierarchy;
  std::optional<std::int64_t> frequencyKhz;  // the read-back input frequency
  // A capture's figures against the constellation received in the read (64QAM when TPS was not
  // locked), only when the capture gave figures.
  std::optional<double> merDb;
  std::optional<double> evmPercent;
  // Received TPS fields that differ from the programmed settings, only while TPS is locked. No
  // column: the event log records where a mismatch starts and ends.
  std::optional<std::vector<TpsDifference>> tpsMismatch;
};

std::string_view ReadOutcomeName(ReadOutcome outcome);
// The outcome a log field names; empty for any other text.
std::optional<ReadOutcome> ParseReadOutcome(std::string_view name);

}  // namespace quadctl::monitoring
