// One row of the measurement log: one demodulator of one read, and the table of the log's CSV
// columns that both the writer and the reader walk. Numbers are written with "." whatever the
// locale, and a field without a value is empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/outcome.h"
#include "status/tps_mismatch.h"

namespace quadctl::monitoring {

struct LogRow {
  std::int64_t timeMs = 0;  // UTC, milliseconds since 1970-01-01
  std::string unit;         // the unit's address
  int demod = 0;            // 1..4
  // The outcome of the read the row belongs to: one a read ends with by itself.
  link::OutcomeKind outcome = link::OutcomeKind::Ok;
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

// The row's time, written as "2026-12-08T09:58:01.250Z" (UTC).
struct UtcTimeField {
  std::int64_t LogRow::*member;
};

// The field of the row a column holds; its type says how the column is written and read. The
// plain fields must hold a value, the optional ones may be empty.
using LogField =
    std::variant<UtcTimeField, std::string LogRow::*, int LogRow::*, link::OutcomeKind LogRow::*,
                 std::optional<bool> LogRow::*, std::optional<double> LogRow::*,
                 std::optional<std::uint32_t> LogRow::*, std::optional<std::int64_t> LogRow::*,
                 std::optional<std::string> LogRow::*>;

struct LogColumn {
  std::string_view name;
  LogField field;
};

// The log's columns in the order they are written. The last two, a capture's MER and EVM, came
// later: logs written before them end at frequency_khz and read the same.
inline constexpr std::array<LogColumn, 27> kLogColumnTable = {{
    {"time", UtcTimeField{&LogRow::timeMs}},
    {"unit", &LogRow::unit},
    {"demod", &LogRow::demod},
    {"outcome", &LogRow::outcome},
    {"present", &LogRow::present},
    {"powered", &LogRow::powered},
    {"tps_decoder_lock", &LogRow::tpsDecoderLock},
    {"time_recovery_lock", &LogRow::timeRecoveryLock},
    {"frequency_recovery_lock", &LogRow::frequencyRecoveryLock},
    {"demodulation_good", &LogRow::demodulationGood},
    {"locked", &LogRow::locked},
    {"snr_db", &LogRow::snrDb},
    {"ber_viterbi", &LogRow::berViterbi},
    {"ber_reed_solomon", &LogRow::berReedSolomon},
    {"rs_count", &LogRow::rsCount},
    {"digital_gain_db", &LogRow::digitalGainDb},
    {"frequency_error_hz", &LogRow::frequencyErrorHz},
    {"time_error_ppm", &LogRow::timeErrorPpm},
    {"constellation", &LogRow::constellation},
    {"code_rate_hp", &LogRow::codeRateHp},
    {"code_rate_lp", &LogRow::codeRateLp},
    {"guard_interval", &LogRow::guardInterval},
    {"transmission_mode", &LogRow::transmissionMode},
    {"hierarchy", &LogRow::hierarchy},
    {"frequency_khz", &LogRow::frequencyKhz},
    {"mer_db", &LogRow::merDb},
    {"evm_percent", &LogRow::evmPercent},
}};

// The columns every log has, and the capture columns after them that older logs lack.
inline constexpr auto kLogColumns = std::span(kLogColumnTable).first<25>();
inline constexpr auto kCaptureLogColumns = std::span(kLogColumnTable).subspan<25>();

// The outcome a log field names, by its name in link::kOutcomeNames; empty for any other text,
// and for the outcomes a logged read cannot have.
std::optional<link::OutcomeKind> ParseReadOutcome(std::string_view name);

}  // namespace quadctl::monitoring
