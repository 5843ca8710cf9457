/*
 * Turns consecutive reads of one unit into change events and builds the JSON texts those events
 * carry. OnReading first checks whether the unit still answers. Only for answered reads does it
 * pass each row of demodulators 1..4 to Compare, together with that demodulator's remembered
 * state. Compare flips presence, power, lock and QEF state, compares the TPS text and then hands
 * over to CompareMismatch. Every remembered value starts empty, so its first known value only sets
 * the state. OnCommand is static and maps one command outcome to one event.
 */
#include "monitoring/event_detector.h"

#include <cstddef>

#include "monitoring/csv_log.h"
#include "monitoring/definitions.h"

namespace quadctl::monitoring {

namespace {

Event MakeEvent(const LogRow& row, int demod, const char* name) {
  Event e;
  e.timeMs = row.timeMs;
  e.unit = row.unit;
  e.demod = demod;
  e.event = name;
  return e;
}

// True when a known value changes; keeps the new value (an unknown reading keeps the old).
bool Flip(std::optional<bool>& state, const std::optional<bool>& now) {
  // An unknown reading leaves the state alone, so true, unknown, false still counts as one change.
  if (!now) return false;
  // An empty state brings no event, so a first known value is silent.
  const bool changed = state && *state != *now;
  state = now;
  return changed;
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) {
    // out holds only "[" until the first item is added, so commas go between items only.
    if (out.size() > 1) out += ',';
    out += item;
  }
  return out + ']';
}

void AddProgrammingFields(Event& e, const link::ProgrammingResult& p) {
  std::vector<std::string> demods;
  std::vector<std::string> slots;
  std::vector<std::string> commands;
  // demods and slots are filled in pairs, so position n of both lists describes the same entry.
  for (const link::ProgrammingResult::Demod& d : p.demods) {
    demods.push_back(std::to_string(d.demod));
    slots.push_back(std::to_string(d.slot));
  }
  // Commands are texts and get JSON quoting; demod and slot numbers go in bare.
  for (const std::string& c : p.commandsSent) commands.push_back(JsonString(c));
  e.fields.emplace_back("demodulators", JsonList(demods));
  e.fields.emplace_back("slots", JsonList(slots));
  e.fields.emplace_back("commands", JsonList(commands));
}

const char* CommandEventName(link::CycleKind cycle) {
  switch (cycle) {
    case link::CycleKind::Programming:
      return events::kProgramming;
    case link::CycleKind::Reset:
      return events::kReset;
    case link::CycleKind::TsOff:
      return events::kTsOff;
    case link::CycleKind::Output:
      return events::kOutput;
    case link::CycleKind::Store:
      return events::kStore;
    // Other cycles give nullptr, which OnCommand turns into no event.
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<std::string> TpsJson(const LogRow& row) {
  // Without a constellation the TPS counts as unlocked, and the whole object is absent rather than
  // a set of nulls.
  if (!row.constellation) return std::nullopt;
  const std::pair<const char*, const std::optional<std::string>*> parts[] = {
      {"constellation", &row.constellation},
      {"code_rate_hp", &row.codeRateHp},
      {"code_rate_lp", &row.codeRateLp},
      {"guard_interval", &row.guardInterval},
      {"transmission_mode", &row.transmissionMode},
      {"hierarchy", &row.hierarchy}};
  // Keys are written in fixed order, so equal TPS gives identical text, which Compare relies on
  // when it compares strings.
  std::string out = "{";
  for (const auto& [key, value] : parts) {
    if (out.size() > 1) out += ',';
    // A field the reading does not give (the hierarchy) is null, never an empty text that
    // would read as a value.
    out += JsonString(key) + ':' + (*value ? JsonString(**value) : std::string("null"));
  }
  return out + '}';
}

std::string TpsMismatchJson(const std::vector<TpsDifference>& differences) {
  std::vector<std::string> items;
  for (const TpsDifference& d : differences) {
    items.push_back("{\"field\":" + JsonString(TpsFieldName(d.field)) +
                    ",\"received\":" + JsonString(TpsValueText(d.field, d.received)) +
                    ",\"programmed\":" + JsonString(TpsValueText(d.field, d.programmed)) + "}");
  }
  return JsonList(items);
}

std::vector<Event> EventDetector::OnReading(const std::vector<LogRow>& rows) {
  std::vector<Event> out;
  if (rows.empty()) return out;
  const LogRow& first = rows.front();
  const bool answered = first.outcome == link::OutcomeKind::Ok;
  // No event on the first read, while answering_ is still empty.
  if (answering_ && *answering_ != answered) {
    Event e = MakeEvent(first, 0, answered ? events::kUnitAnswering : events::kUnitSilent);
    e.fields.emplace_back("outcome", JsonString(link::OutcomeName(first.outcome)));
    out.push_back(std::move(e));
  }
  // The first reading only sets what is known: a run that starts on a silent unit or an unlocked
  // demodulator has seen no change yet.
  answering_ = answered;
  // A failed read says nothing about the demodulators: their states wait for the next answer.
  if (!answered) return out;
  for (const LogRow& row : rows) {
    if (row.demod < 1 || row.demod > 4) continue;
    Compare(row, demods_[static_cast<std::size_t>(row.demod - 1)], out);
  }
  return out;
}

void EventDetector::Compare(const LogRow& row, DemodState& state, std::vector<Event>& out) const {
  auto add = [&](const char* name) { out.push_back(MakeEvent(row, row.demod, name)); };
  if (Flip(state.present, row.present)) add(*row.present ? events::kBack : events::kAbsent);
  if (Flip(state.powered, row.powered)) add(*row.powered ? events::kPowered : events::kStandby);
  if (Flip(state.locked, row.locked)) add(*row.locked ? events::kLockRegained : events::kLockLost);
  // Without lock the error count is noise, and the lock events already tell the story.
  const std::optional<bool> above = row.berReedSolomon && row.locked.value_or(false)
                                        ? std::optional<bool>(*row.berReedSolomon > kQefLimit)
                                        : std::nullopt;
  // above is empty without a logged BER or without lock, so the QEF state from before an unlocked
  // spell is kept and compared with the first locked reading after it.
  if (Flip(state.aboveQef, above)) {
    add(*above ? events::kQefExceeded : events::kQefRestored);
    // above is only set when berReedSolomon holds a value, so this dereference has one.
    out.back().fields.emplace_back("r", LogNumber(*row.berReedSolomon));
  }
  if (const std::optional<std::string> tps = TpsJson(row)) {
    // state.tps is replaced only while TPS is known, so an unlocked spell does not hide a change
    // across it.
    if (state.tps && *state.tps != *tps) {
      add(events::kTpsChanged);
      out.back().fields.emplace_back("old", *state.tps);
      out.back().fields.emplace_back("new", *tps);
    }
    state.tps = tps;
  }
  CompareMismatch(row, state, out);
}

// A changed set of differing fields while a mismatch lasts is no new event: tps_changed tells.
void EventDetector::CompareMismatch(const LogRow& row, DemodState& state,
                                    std::vector<Event>& out) const {
  if (!row.tpsMismatch) return;
  const std::string now = TpsMismatchJson(*row.tpsMismatch);
  // Only emptiness is compared: going from one non-empty set of fields to another brings no event.
  const bool was = state.mismatch && *state.mismatch != "[]";
  const bool is = now != "[]";
  // The first mismatch reading only sets the state.
  if (state.mismatch && was != is) {
    out.push_back(
        MakeEvent(row, row.demod, is ? events::kTpsMismatchStarted : events::kTpsMismatchEnded));
    // An ended event carries the fields that had differed, taken from the stored state.
    out.back().fields.emplace_back("fields", is ? now : *state.mismatch);
  }
  state.mismatch = now;
}

std::optional<Event> EventDetector::OnCommand(const link::Outcome& outcome, const std::string& unit,
                                              std::int64_t utcMs) {
  const char* name = CommandEventName(outcome.cycle);
  if (name == nullptr) return std::nullopt;
  Event e;
  e.timeMs = utcMs;
  e.unit = unit;
  // demod stays 0: a command concerns the whole unit.
  e.event = name;
  e.fields.emplace_back("outcome", JsonString(link::OutcomeName(outcome.kind)));
  if (outcome.programming) AddProgrammingFields(e, *outcome.programming);
  if (outcome.selectedOutput)
    e.fields.emplace_back("output", std::to_string(*outcome.selectedOutput));
  return e;
}

}  // namespace quadctl::monitoring
