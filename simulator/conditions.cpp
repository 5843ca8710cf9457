/*
 * Works out which scheduled conditions hold at a moment and folds them into one UnitCondition. At
 * reduces the time into the repeat period, walks the entries in order and hands each matching
 * entry to ApplyTo for every demodulator it names, so flags accumulate and later entries overwrite
 * earlier values.
 */
#include "conditions.h"

namespace unitsim {
namespace {

// Copies only a set value, so a tps entry changes just the fields it names and keeps an earlier
// entry's others.
template <typename T>
void Override(std::optional<T>& field, const std::optional<T>& value) {
  if (value) field = value;
}

void ApplyTo(const ScheduledCondition& entry, DemodCondition& demod) {
  switch (entry.kind) {
    case ConditionKind::kUnlock:
      demod.unlocked = true;
      break;
    case ConditionKind::kAbsent:
      demod.absent = true;
      break;
    case ConditionKind::kStandby:
      demod.standby = true;
      break;
    case ConditionKind::kSnr:
      demod.snr_db = entry.snr_db;
      break;
    case ConditionKind::kRsCount:
      demod.rs_count = entry.rs_count;
      break;
    case ConditionKind::kTps:
      Override(demod.tps.constellation, entry.tps.constellation);
      Override(demod.tps.guard_interval, entry.tps.guard_interval);
      Override(demod.tps.mode_8k, entry.tps.mode_8k);
      Override(demod.tps.hp_code_rate, entry.tps.hp_code_rate);
      Override(demod.tps.lp_code_rate, entry.tps.lp_code_rate);
      break;
    case ConditionKind::kSilent:
      break;
  }
}

}  // namespace

// With repeat_ms 60000, a call at 125000 ms looks at t = 5000; to_ms is exclusive, so an entry
// 0-5000 no longer applies there. A negative time gives the default condition.
UnitCondition ConditionSchedule::At(int64_t since_start_ms) const {
  UnitCondition condition;
  if (since_start_ms < 0) return condition;
  const int64_t t = repeat_ms > 0 ? since_start_ms % repeat_ms : since_start_ms;
  for (const ScheduledCondition& entry : entries) {
    if (t < entry.from_ms || t >= entry.to_ms) continue;
    if (entry.kind == ConditionKind::kSilent) condition.silent = true;
    for (std::size_t i = 0; i < entry.demods.size(); ++i) {
      if (entry.demods[i]) ApplyTo(entry, condition.demods[i]);
    }
  }
  return condition;
}

}  // namespace unitsim
