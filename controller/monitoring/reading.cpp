#include "monitoring/reading.h"

#include <cstddef>
#include <string_view>

#include "config/channel_model.h"
#include "monitoring/definitions.h"
#include "protocol/tps_codes.h"

namespace quadctl::monitoring {

namespace {

std::string NameOr(protocol::TpsField field, int code, std::string_view fallback) {
  return std::string(protocol::TpsCodeName(field, code).value_or(fallback));
}

// The hierarchy stays empty: the unit's TPS bytes give it from the same two bits as the guard
// interval, so it would log the guard interval again under another name until its own bits are
// known.
void FillTps(LogRow& row, const ReceivedTps& tps) {
  row.constellation = ConstellationText(tps.constellation);
  row.codeRateHp = CodeRateText(tps.hpCodeRate);
  row.codeRateLp = CodeRateText(tps.lpCodeRate);
  row.guardInterval = GuardIntervalText(tps.guardInterval);
  row.transmissionMode = TransmissionModeText(tps.mode8k);
}

void FillWindowValues(LogRow& row, const WindowValues& w) {
  row.berViterbi = w.viterbiBer;
  row.rsCount = w.reedSolomonCount;
  row.berReedSolomon = ReedSolomonBer(w.reedSolomonCount);
  row.digitalGainDb = w.digitalGainDb;
  row.frequencyErrorHz = w.frequencyErrorHz;
  row.timeErrorPpm = w.timeErrorPpm;
}

}  // namespace

void AddCaptureFigures(std::vector<LogRow>& rows, std::span<const CaptureFigures> captures) {
  for (const CaptureFigures& capture : captures) {
    for (LogRow& row : rows) {
      if (row.demod != capture.demod) continue;
      row.merDb = capture.merDb;
      row.evmPercent = capture.evmPercent;
    }
  }
}

LogRow DemodRow(const DemodStatus& status, const std::string& unit, std::int64_t utcMs) {
  LogRow row;
  row.timeMs = utcMs;
  row.unit = unit;
  row.demod = status.demodulator;
  row.outcome = link::OutcomeKind::Ok;
  row.present = status.present;
  if (!status.present) return row;
  row.powered = status.powered;
  if (!status.powered) return row;
  row.tpsDecoderLock = (status.lockFlags & kLockTpsDecoder) != 0;
  row.timeRecoveryLock = (status.lockFlags & kLockTimeRecovery) != 0;
  row.frequencyRecoveryLock = (status.lockFlags & kLockFrequencyRecovery) != 0;
  row.demodulationGood = (status.lockFlags & kLockDemodulationGood) != 0;
  row.locked = Locked(status.lockFlags);
  row.snrDb = status.snrDb;
  if (status.window) FillWindowValues(row, *status.window);
  // The TPS bytes hold whatever the decoder last saw; only a locked decoder's are meaningful.
  if (status.TpsLocked()) {
    FillTps(row, status.tps);
    row.tpsMismatch = FindTpsMismatch(status);
  }
  row.frequencyKhz = FrequencyKhz(status.programmed);
  return row;
}

std::vector<LogRow> ReadingRows(const link::Outcome& outcome, const std::string& unit,
                                std::int64_t utcMs) {
  // A superseded read never ended by itself: the log leaves it out.
  if (outcome.cycle != link::CycleKind::Read || !link::IsReadOutcome(outcome.kind)) return {};
  if (!outcome.Ok() || !outcome.read) {
    // An ok read without its result is logged as an answer that could not be read.
    const auto failed = FailedReadRows(
        unit, outcome.Ok() ? link::OutcomeKind::UnknownMessage : outcome.kind, utcMs);
    return {failed.begin(), failed.end()};
  }
  std::vector<LogRow> rows;
  for (int d = 1; d <= 4; ++d) {
    DemodStatus status = outcome.read->demods[static_cast<std::size_t>(d - 1)];
    status.demodulator = d;
    rows.push_back(DemodRow(status, unit, utcMs));
  }
  return rows;
}

std::array<LogRow, 4> FailedReadRows(const std::string& unit, link::OutcomeKind outcome,
                                     std::int64_t utcMs) {
  std::array<LogRow, 4> rows;
  for (int d = 1; d <= 4; ++d) {
    LogRow& row = rows[static_cast<std::size_t>(d - 1)];
    row.timeMs = utcMs;
    row.unit = unit;
    row.demod = d;
    row.outcome = outcome;
  }
  return rows;
}

std::string ConstellationText(int code) {
  return NameOr(protocol::TpsField::Constellation, code, "reserved");
}

std::string CodeRateText(int code) {
  if (const auto name = protocol::TpsCodeName(protocol::TpsField::CodeRate, code)) {
    return std::string(*name);
  }
  return "h0" + std::to_string(code & 7);
}

std::string GuardIntervalText(int code) {
  return NameOr(protocol::TpsField::GuardInterval, code, "1/32");
}

std::string TransmissionModeText(bool mode8k) {
  using protocol::TransmissionMode;
  const TransmissionMode mode = mode8k ? TransmissionMode::Mode8k : TransmissionMode::Mode2k;
  return NameOr(protocol::TpsField::TransmissionMode, static_cast<int>(mode), "");
}

}  // namespace quadctl::monitoring
