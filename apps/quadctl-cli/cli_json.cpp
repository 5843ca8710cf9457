/*
 * Builds the one-line JSON object quadctl-cli prints for a command's outcome. OutcomeJson writes
 * the shared fields into one ostringstream and then passes that stream to appenders for
 * identification, read, programming and capture fields. Each appender starts every key with a
 * comma, so the object stays well formed whichever of them run. Read outcomes go through
 * ReadFields, which writes each demodulator via Demodulator and DecodedValues and can add one
 * demodulator's bit-error statistics. Numbers that are not finite become null, and all strings
 * pass through JsonString.
 */
#include "apps/quadctl-cli/cli_json.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/cp1252.h"
#include "common/date_time.h"
#include "config/channel_model.h"
#include "measuring/ber_statistics.h"
#include "status/tps_mismatch.h"

namespace quadctl::link {

namespace {

// The window shows a Reed-Solomon figure below one count's worth as zero.
constexpr double kReedSolomonFloorLimit = 2e-7;

// Ten significant digits keep small error rates exact enough, for example 1.5e-7 prints as
// "1.5e-07". NaN and infinity become null because JSON has no literal for them.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

const char* Bool(bool value) {
  return value ? "true" : "false";
}

// Each item is escaped by JsonString, and an empty vector gives "[]".
std::string StringArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

// The unit pads names to their full width with blanks; they are no part of the name.
std::string WithoutTrailingBlanks(std::string text) {
  // find_last_not_of returns npos for empty or all-blank text, and npos + 1 wraps to 0, so such a
  // name erases to "". For example, "ZDF   " becomes "ZDF".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// When FromDayCount yields nothing, the result is an unquoted null. Otherwise it is a quoted ISO
// form with no zone suffix, because the value is a local time.
std::string IsoLocalTime(double days) {
  const std::optional<LocalDateTime> t = FromDayCount(days);
  if (!t) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t->year, t->month, t->day,
                t->hour, t->minute, t->second);
  return JsonString(text);
}

// The derived frequencyKhz sits beside the raw frequency and raster fields it comes from, so a
// reader can check one against the other.
std::string Programmed(const ChannelSlot& s) {
  std::ostringstream o;
  o << "{\"frequencyKhz\":" << FrequencyKhz(s) << ",\"frequency\":" << s.Frequency
    << ",\"rasterSteps\":" << s.RasterSteps << ",\"rasterDivisor\":" << s.RasterDivisor
    << ",\"bandwidth\":" << s.Bandwidth << ",\"fftMode\":" << s.FftMode
    << ",\"guardInterval\":" << s.GuardInterval << ",\"powerOn\":" << s.PowerOn
    << ",\"constellation\":" << s.Constellation << ",\"pulseKiller\":" << s.PulseKiller
    << ",\"hierarchy\":" << s.Hierarchy << ",\"spectrum\":" << s.Spectrum
    << ",\"useTps\":" << s.UseTps << ",\"outputStream\":" << s.OutputStream
    << ",\"hpCodeRate\":" << s.HpCodeRate << ",\"lpCodeRate\":" << s.LpCodeRate << "}";
  return o.str();
}

// Received against programmed, as the memo's " TPS differs: " line names them; empty when alike.
std::string TpsMismatch(const DemodStatus& st) {
  // An empty mismatch list gives "[]". Each element holds the field's name and both values as the
  // texts TpsValueText gives.
  std::string out = "[";
  const std::vector<TpsDifference> differences = FindTpsMismatch(st);
  for (std::size_t i = 0; i < differences.size(); ++i) {
    const TpsDifference& d = differences[i];
    // Only the first element goes without a leading comma.
    out += (i ? ",{\"field\":" : "{\"field\":") + JsonString(std::string(TpsFieldName(d.field))) +
           ",\"received\":" + JsonString(TpsValueText(d.field, d.received)) +
           ",\"programmed\":" + JsonString(TpsValueText(d.field, d.programmed)) + "}";
  }
  return out + "]";
}

// Only called for a present, powered demodulator, so an absent one carries just demod, present and
// powered. int{} makes the stream write lockFlags as a number even when its type is
// character-sized.
void DecodedValues(std::ostringstream& o, const DemodStatus& st) {
  o << ",\"lockFlags\":" << int{st.lockFlags} << ",\"carrierOffsetCode\":" << st.carrierOffsetCode
    << ",\"berEstimateCode\":" << st.berEstimateCode << ",\"snrDb\":" << Number(st.snrDb);
  // Where the unit puts the received hierarchy is not known: the decoder reads it from the guard
  // interval's bits, which would pass the guard's code off as a hierarchy.
  o << ",\"tps\":{\"constellation\":" << st.tps.constellation
    << ",\"guardInterval\":" << st.tps.guardInterval << ",\"hierarchy\":null"
    << ",\"mode8k\":" << Bool(st.tps.mode8k) << ",\"hpCodeRate\":" << st.tps.hpCodeRate
    << ",\"lpCodeRate\":" << st.tps.lpCodeRate << "}"
    << ",\"programmed\":" << Programmed(st.programmed) << ",\"tpsMismatch\":" << TpsMismatch(st)
    << ",\"channelName\":" << JsonString(WithoutTrailingBlanks(Cp1252ToUtf8(st.channelName)))
    << ",\"programmingTime\":" << Number(st.programmingTime)
    << ",\"programmingTimeLocal\":" << IsoLocalTime(st.programmingTime);
  // The window keys are left out, not set to null, when the read brought no measuring-window data.
  if (st.window) {
    o << ",\"viterbiBer\":" << Number(st.window->viterbiBer)
      << ",\"reedSolomonCount\":" << st.window->reedSolomonCount
      << ",\"digitalGainDb\":" << Number(st.window->digitalGainDb)
      << ",\"timeErrorPpm\":" << Number(st.window->timeErrorPpm)
      << ",\"frequencyErrorHz\":" << Number(st.window->frequencyErrorHz);
  }
}

// The panel, looked up by demodulator number, is added whenever a view is given, even for a
// demodulator that is absent or unpowered.
std::string Demodulator(const DemodStatus& st, const CliView* view) {
  std::ostringstream o;
  o << "{\"demod\":" << st.demodulator << ",\"present\":" << Bool(st.present)
    << ",\"powered\":" << Bool(st.powered);
  if (st.present && st.powered) DecodedValues(o, st);
  if (view != nullptr) {
    const CliPanel& p = view->Panel(st.demodulator);
    o << ",\"memo\":" << StringArray(p.memo) << ",\"lock\":" << JsonString(p.lockCaption)
      << ",\"power\":" << JsonString(p.powerCaption) << ",\"boxes\":"
      << StringArray(std::vector<std::string>(p.boxTexts.begin(), p.boxTexts.end()))
      << ",\"identifier\":" << JsonString(WithoutTrailingBlanks(p.identifier));
  }
  o << "}";
  return o.str();
}

// The figures of the measuring window's statistics lines; null while they read "Erased".
// `lastCount` is the Reed-Solomon count this read added, if it added a sample.
std::string BerFigures(int demod, const quadctl::BerStatistics& s,
                       std::optional<std::uint32_t> lastCount) {
  // With no samples yet, every figure is null, matching the window's "Erased" state.
  const bool any = s.sample_counter() > 0;
  auto figure = [any](double value) { return any ? Number(value) : std::string("null"); };
  std::string lastRs = "null";
  std::string lastViterbi = "null";
  // Last values come only when this read added a sample. A Reed-Solomon count of 0 is written as
  // "0" directly instead of the series' last point.
  if (any && lastCount) {
    lastRs = *lastCount == 0 ? "0" : Number(s.series1().back().y);
    lastViterbi = Number(s.series2().back().y);
  }
  std::ostringstream o;
  o << "{\"demod\":" << demod << ",\"sampleNumber\":" << s.sample_counter()
    << ",\"viterbiBer\":" << lastViterbi << ",\"viterbiBerMax\":" << figure(s.viterbi_max())
    << ",\"viterbiBerMin\":" << figure(s.viterbi_min()) << ",\"reedSolomonBer\":" << lastRs
    << ",\"reedSolomonBerMax\":" << figure(s.reed_solomon_max()) << ",\"reedSolomonBerMin\":"
    << figure(s.reed_solomon_min() < kReedSolomonFloorLimit ? 0 : s.reed_solomon_min())
    << ",\"reedSolomonBerAverage\":" << figure(s.average()) << "}";
  return o.str();
}

void ReadFields(std::ostringstream& o, const Outcome& outcome, const JsonExtras& extras) {
  if (outcome.read) {
    o << ",\"presenceMask\":" << int{outcome.read->presenceMask} << ",\"demodulators\":[";
    for (std::size_t i = 0; i < outcome.read->demods.size(); ++i) {
      o << (i ? "," : "") << Demodulator(outcome.read->demods[i], extras.panels);
    }
    o << "]";
  }
  if (extras.berStats != nullptr) {
    std::optional<std::uint32_t> lastCount;
    // A berDemod of 0 means no --demod was given. The range check keeps the index D-1 inside the
    // four demodulators.
    if (outcome.read && extras.berDemod >= 1 && extras.berDemod <= 4) {
      const DemodStatus& st = outcome.read->demods[static_cast<std::size_t>(extras.berDemod - 1)];
      // Statistics are still written without a read or a window, but with lastCount unset, so the
      // last-sample figures stay null.
      if (st.window) lastCount = st.window->reedSolomonCount;
    }
    o << ",\"berStatistics\":" << BerFigures(extras.berDemod, *extras.berStats, lastCount);
  }
}

void IdentificationFields(std::ostringstream& o, const Identification& id) {
  o << ",\"deviceType\":" << id.deviceType << ",\"type\":" << JsonString(id.type)
    << ",\"name\":" << JsonString(id.name)
    << ",\"controllerVersion\":" << JsonString(id.controllerVersion)
    << ",\"asiOutputs\":" << Bool(id.asiOutputs)
    << ",\"output\":" << (id.output ? std::to_string(*id.output) : "null");
}

void ProgrammingFields(std::ostringstream& o, const ProgrammingResult& p) {
  o << ",\"demodulators\":[";
  for (std::size_t i = 0; i < p.demods.size(); ++i) {
    const ProgrammingResult::Demod& d = p.demods[i];
    o << (i ? "," : "") << "{\"demod\":" << d.demod << ",\"slot\":" << d.slot
      << ",\"storeSettings\":" << Bool(d.storeSettings) << ",\"standby\":" << Bool(d.standby)
      << "}";
  }
  o << "],\"commandsSent\":" << StringArray(p.commandsSent);
}

// points is the number of decoded samples, so it can differ from the byte count.
void CaptureFields(std::ostringstream& o, const CaptureResult& c, const JsonExtras& extras) {
  o << ",\"demod\":" << c.demod << ",\"bytes\":" << c.bytes
    << ",\"points\":" << c.decoded.samples.size();
  if (extras.pngPath) o << ",\"png\":" << JsonString(*extras.pngPath);
  // The MER keys appear only when a measurement was passed in, and png only when a file was
  // written.
  if (extras.mer) {
    // Without enough points the figures are null; merPoints says how many there were.
    const quadctl::ModulationError& e = extras.mer->error;
    o << ",\"merDb\":" << (e.mer_db ? Number(*e.mer_db) : "null")
      << ",\"evmPercent\":" << (e.evm_percent ? Number(*e.evm_percent) : "null")
      << ",\"merPoints\":" << e.points << ",\"merMask\":" << JsonString(quadctl::MaskName(e.mask))
      << ",\"merMaskSource\":" << JsonString(MerMaskSourceName(extras.mer->source));
  }
}

}  // namespace

// Keys follow a fixed order: an optional read number, ok, command, outcome and status, then each
// kind's fields in turn.
std::string OutcomeJson(const Outcome& outcome, const JsonExtras& extras) {
  std::ostringstream o;
  o << "{";
  // "read" leads a read's object, as it always has, so a reader keyed on it keeps working.
  if (extras.readNumber) o << "\"read\":" << *extras.readNumber << ",";
  std::vector<std::string> status;
  for (const std::string& text : outcome.statusTexts) {
    // Empty status texts are dropped so the array holds no blank entries.
    if (!text.empty()) status.push_back(text);
  }
  o << "\"ok\":" << Bool(outcome.Ok()) << ",\"command\":" << JsonString(CycleName(outcome.cycle))
    << ",\"outcome\":" << JsonString(OutcomeName(outcome.kind))
    << ",\"status\":" << StringArray(status);
  if (outcome.identification) IdentificationFields(o, *outcome.identification);
  if (outcome.selectedOutput) o << ",\"selectedOutput\":" << *outcome.selectedOutput;
  // This is keyed on the cycle kind, not on whether a read result exists, so a failed read still
  // gets berStatistics when asked for.
  if (outcome.cycle == CycleKind::Read) ReadFields(o, outcome, extras);
  if (outcome.programming) ProgrammingFields(o, *outcome.programming);
  if (outcome.capture) CaptureFields(o, *outcome.capture, extras);
  o << "}";
  return o.str();
}

}  // namespace quadctl::link
