/*
 * Formats per-channel scan results for people and for other tools. kColumns lists each exported
 * field once, with a function that turns a ChannelResult into a Value. JSON and CSV walk that list
 * and differ only in how they print a Value; the text line, the summary table and the dvbv5 file
 * reuse its TPS helpers. A missing TPS or an unnamed code becomes Nothing: null in JSON, an empty
 * CSV cell, "?" in the identifier and AUTO in the dvbv5 file. FillSlots takes the found
 * multiplexes that have TPS, keeps the best by S/N and writes them into the record's slots in
 * frequency order.
 */
#include "scan/scan_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/json_text.h"
#include "protocol/tps_codes.h"

namespace quadctl::scan {

namespace {

using protocol::TpsField;

// A column's value: text, a number, a flag, or nothing (null in JSON, empty in CSV).
struct Value {
  // The kind decides the printing: only Text is escaped or quoted, while Number and Flag print
  // their text as is.
  enum class Kind { Text, Number, Flag, Nothing } kind = Kind::Nothing;
  std::string text;
};

Value Text(std::string_view text) {
  return {Value::Kind::Text, std::string(text)};
}

// Numbers keep `decimals` places at most (trailing zeros dropped), whole numbers none.
Value Number(double value, int decimals = 6) {
  // A non-finite value becomes Nothing, so a NaN S/N prints null in JSON and an empty CSV cell.
  if (!std::isfinite(value)) return {};
  char text[64];
  const double scale = std::pow(10.0, decimals);
  // The value is rounded at the given place, then %.10g prints at most ten significant digits and
  // no trailing zeros: 12.3456 with decimals 2 prints 12.35.
  std::snprintf(text, sizeof text, "%.10g", std::round(value * scale) / scale);
  return {Value::Kind::Number, text};
}

Value Flag(bool value) {
  return {Value::Kind::Flag, value ? "true" : "false"};
}

// The code is read through a member pointer, so one function serves all five TPS fields. No TPS,
// or a code without a table name, gives Nothing.
Value TpsName(const ChannelResult& r, TpsField field, int ScanTps::*code) {
  if (!r.tps) return {};
  const std::optional<std::string_view> name = protocol::TpsCodeName(field, (*r.tps).*code);
  return name ? Text(*name) : Value{};
}

struct Column {
  const char* key;
  bool inTps;  // JSON: inside the "tps" object
  // The captureless lambdas in kColumns convert to this plain function pointer.
  Value (*value)(const ChannelResult&);
};

// The one list of per-channel fields, in JSON and CSV order.
const Column kColumns[] = {
    {"channel", false, [](const ChannelResult& r) { return Text(r.channel.name); }},
    {"frequencyKhz", false,
     [](const ChannelResult& r) {
       // This column gives the channel's nominal centre in whole kHz, not the found centre.
       return Number(static_cast<double>(RoundedKhzOfSteps(r.channel.centreSteps)));
     }},
    {"bandwidthMhz", false, [](const ChannelResult& r) { return Number(r.channel.bandwidthMhz); }},
    {"demod", false, [](const ChannelResult& r) { return Number(r.demod); }},
    {"found", false, [](const ChannelResult& r) { return Flag(r.found); }},
    {"lockStage", false, [](const ChannelResult& r) { return Text(LockStageName(r.lockStage)); }},
    {"offsetKhz", false, [](const ChannelResult& r) { return Number(r.OffsetKhz(), 3); }},
    {"snrDb", false, [](const ChannelResult& r) { return Number(r.snrDb, 2); }},
    {"berViterbi", false, [](const ChannelResult& r) { return Number(r.berViterbi, 12); }},
    {"berReedSolomon", false, [](const ChannelResult& r) { return Number(r.berReedSolomon, 12); }},
    {"digitalGainDb", false, [](const ChannelResult& r) { return Number(r.digitalGainDb, 2); }},
    {"frequencyErrorHz", false, [](const ChannelResult& r) { return Number(r.frequencyErrorHz); }},
    {"timeErrorPpm", false, [](const ChannelResult& r) { return Number(r.timeErrorPpm, 3); }},
    {"constellation", true,
     [](const ChannelResult& r) {
       return TpsName(r, TpsField::Constellation, &ScanTps::constellation);
     }},
    {"codeRateHp", true,
     [](const ChannelResult& r) { return TpsName(r, TpsField::CodeRate, &ScanTps::codeRateHp); }},
    {"codeRateLp", true,
     [](const ChannelResult& r) { return TpsName(r, TpsField::CodeRate, &ScanTps::codeRateLp); }},
    {"guardInterval", true,
     [](const ChannelResult& r) {
       return TpsName(r, TpsField::GuardInterval, &ScanTps::guardInterval);
     }},
    {"transmissionMode", true,
     [](const ChannelResult& r) {
       return TpsName(r, TpsField::TransmissionMode, &ScanTps::transmissionMode);
     }},
    {"seconds", false, [](const ChannelResult& r) { return Number(r.seconds, 3); }},
};

// Text is escaped by JsonString; numbers and flags print unquoted.
std::string Json(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Text:
      return JsonString(v.text);
    case Value::Kind::Nothing:
      return "null";
    default:
      return v.text;
  }
}

std::string Csv(const Value& v) {
  // Non-text values are never quoted, and Nothing gives an empty cell.
  if (v.kind != Value::Kind::Text) return v.kind == Value::Kind::Nothing ? "" : v.text;
  // Text is quoted only when it holds a comma, a quote or a newline. Inside the quotes each quote
  // is doubled, so a"b becomes "a""b".
  if (v.text.find_first_of(",\"\n") == std::string::npos) return v.text;
  std::string quoted = "\"";
  for (char c : v.text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Mhz(int steps) {
  char text[32];
  // The value is MHz with three decimals: 3469 steps print 578.167.
  std::snprintf(text, sizeof text, "%.3f", KhzOfSteps(steps) / 1000.0);
  return text;
}

std::string Fixed(double value, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The TPS columns are walked in table order with the LP rate skipped, giving constellation, HP
// rate, guard and mode. An unnamed code shows as "?".
std::string TpsWords(const ChannelResult& r) {
  std::string words;
  for (const Column& c : kColumns) {
    if (!c.inTps || c.key == std::string_view("codeRateLp")) continue;
    const Value v = c.value(r);
    words += (words.empty() ? "" : " ") + (v.kind == Value::Kind::Text ? v.text : "?");
  }
  return words;
}

// The dvbv5 names of the received codes.
const char* Dvbv5Modulation(int code) {
  return code == 0 ? "QPSK" : code == 1 ? "QAM/16" : "QAM/64";
}

// The table name is upper-cased ("8k" becomes "8K", "2/3" stays); AUTO is returned when the TPS or
// the name is missing.
std::string Dvbv5Name(const ChannelResult& r, TpsField field, int ScanTps::*code) {
  const Value v = TpsName(r, field, code);
  if (v.kind != Value::Kind::Text) return "AUTO";
  std::string name = v.text;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

}  // namespace

std::string ChannelIdentifier(const std::string& bandLabel, const ChannelResult& result) {
  // A found result is named at its CentreSteps, and one not found at the channel's nominal centre.
  const int steps = result.found ? result.CentreSteps() : result.channel.centreSteps;
  std::string id = bandLabel + " " + result.channel.name + " " + Mhz(steps) + " MHz";
  if (result.tps) id += " " + TpsWords(result);
  return id;
}

std::string ChannelLine(const std::string& bandLabel, const ChannelResult& r) {
  // The two-character lead keeps found and not-found lines aligned.
  std::string line = r.found ? "* " : "  ";
  line += ChannelIdentifier(bandLabel, r);
  line += "  demod " + std::to_string(r.demod);
  // Only a found channel reports S/N and offset; any other shows its lock stage.
  if (r.found) {
    line +=
        "  S/N " + Fixed(r.snrDb, "%.1f") + " dB  offset " + Fixed(r.OffsetKhz(), "%+.1f") + " kHz";
  } else {
    line += "  nothing (lock stage " + std::string(LockStageName(r.lockStage)) + ")";
  }
  return line + "  " + Fixed(r.seconds, "%.1f") + " s";
}

std::string SummaryTable(const std::string& bandLabel, const std::vector<ChannelResult>& results) {
  std::vector<ChannelResult> found;
  std::copy_if(results.begin(), results.end(), std::back_inserter(found),
               [](const ChannelResult& r) { return r.found; });
  // The total counts every result passed in, found or not.
  if (found.empty())
    return "No multiplex found in " + std::to_string(results.size()) + " channels.\n";
  // Rows are ordered by centre, not by scan order; std::sort leaves the order of equal centres
  // unspecified.
  std::sort(found.begin(), found.end(), [](const ChannelResult& a, const ChannelResult& b) {
    return a.CentreSteps() < b.CentreSteps();
  });
  std::string table = "Found " + std::to_string(found.size()) + " of " +
                      std::to_string(results.size()) + " channels:\n";
  // One buffer serves the header and every row, and snprintf cuts a row at 159 characters.
  char row[160];
  std::snprintf(row, sizeof row, "%-8s %-6s %11s %10s %8s %-6s %-4s %-4s %-5s %-3s %5s\n", "band",
                "ch", "MHz", "offset kHz", "S/N dB", "const", "HP", "LP", "guard", "mode", "demod");
  table += row;
  for (const ChannelResult& r : found) {
    const std::string mhz = Mhz(r.CentreSteps());
    // TPS cells go through Csv, so a missing name becomes a blank cell rather than null or "?".
    auto cell = [&r](TpsField field, int ScanTps::*code) { return Csv(TpsName(r, field, code)); };
    std::snprintf(row, sizeof row, "%-8s %-6s %11s %10.1f %8.1f %-6s %-4s %-4s %-5s %-3s %5d\n",
                  bandLabel.c_str(), r.channel.name.c_str(), mhz.c_str(), r.OffsetKhz(), r.snrDb,
                  cell(TpsField::Constellation, &ScanTps::constellation).c_str(),
                  cell(TpsField::CodeRate, &ScanTps::codeRateHp).c_str(),
                  cell(TpsField::CodeRate, &ScanTps::codeRateLp).c_str(),
                  cell(TpsField::GuardInterval, &ScanTps::guardInterval).c_str(),
                  cell(TpsField::TransmissionMode, &ScanTps::transmissionMode).c_str(), r.demod);
    table += row;
  }
  return table;
}

std::string ChannelJson(const ChannelResult& result) {
  std::string json = "{\"command\":\"scan\"";
  // TPS items are gathered apart from the others and emitted as one nested object.
  std::string tps;
  for (const Column& c : kColumns) {
    const std::string item = JsonString(c.key) + ":" + Json(c.value(result));
    if (c.inTps) {
      tps += (tps.empty() ? "" : ",") + item;
    } else {
      json += "," + item;
    }
    // The TPS object sits where its first field is in the table.
    if (c.key == std::string_view("transmissionMode")) {
      // transmissionMode is the last TPS column, so the object is complete here. A result without
      // TPS gets "tps":null, and the gathered items are dropped.
      json += ",\"tps\":" + (result.tps ? "{" + tps + "}" : std::string("null"));
    }
  }
  return json + "}";
}

std::string SummaryJson(const ScanSummary& summary) {
  // restored is written as a JSON array of its numbers, in stored order.
  std::string restored = "[";
  for (std::size_t i = 0; i < summary.restored.size(); ++i) {
    restored += (i ? "," : "") + std::to_string(summary.restored[i]);
  }
  // seconds goes through Number, so it has at most three decimals, and a non-finite value prints
  // null.
  return "{\"command\":\"scan\",\"ok\":" + std::string(summary.Ok() ? "true" : "false") +
         ",\"outcome\":" + JsonString(ScanOutcomeName(summary.outcome)) +
         ",\"tried\":" + std::to_string(summary.tried) +
         ",\"found\":" + std::to_string(summary.found) +
         ",\"seconds\":" + Json(Number(summary.seconds, 3)) + ",\"restored\":" + restored + "]}";
}

std::string CsvHeader() {
  std::string header;
  // The header walks the same table as CsvRow, so its column order matches every row.
  for (const Column& c : kColumns) header += (header.empty() ? "" : ",") + std::string(c.key);
  return header + "\n";
}

std::string CsvRow(const ChannelResult& result) {
  std::string row;
  bool first = true;
  for (const Column& c : kColumns) {
    row += (first ? "" : ",") + Csv(c.value(result));
    first = false;
  }
  return row + "\n";
}

std::string Dvbv5Text(const std::vector<ChannelResult>& results) {
  std::string text;
  for (const ChannelResult& r : results) {
    // Only found channels with TPS get a [CHANNEL] section.
    if (!r.found || !r.tps) continue;
    // The frequency is in Hz from the found centre: 3469 steps give 578166666.67, which rounds to
    // 578166667.
    const long long hz = std::llround(KhzOfSteps(r.CentreSteps()) * 1000.0);
    text += "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBT\n";
    text += "\tFREQUENCY = " + std::to_string(hz) + "\n";
    text += "\tBANDWIDTH_HZ = " + std::to_string(r.channel.bandwidthMhz * 1000000) + "\n";
    // The modulation maps the raw constellation code, not the table name, to the dvbv5 spelling.
    text += "\tMODULATION = " + std::string(Dvbv5Modulation(r.tps->constellation)) + "\n";
    text += "\tCODE_RATE_HP = " + Dvbv5Name(r, TpsField::CodeRate, &ScanTps::codeRateHp) + "\n";
    text += "\tCODE_RATE_LP = " + Dvbv5Name(r, TpsField::CodeRate, &ScanTps::codeRateLp) + "\n";
    text += "\tGUARD_INTERVAL = " + Dvbv5Name(r, TpsField::GuardInterval, &ScanTps::guardInterval) +
            "\n";
    text += "\tTRANSMISSION_MODE = " +
            Dvbv5Name(r, TpsField::TransmissionMode, &ScanTps::transmissionMode) + "\n";
    // Hierarchy and inversion are always written as AUTO.
    text += "\tHIERARCHY = AUTO\n\tINVERSION = AUTO\n\n";
  }
  return text;
}

std::vector<ChannelResult> FillSlots(ConfigRecord& record, const std::string& bandLabel,
                                     const std::vector<ChannelResult>& results) {
  std::vector<ChannelResult> found;
  // Only found results with TPS qualify, since each slot is given their codes.
  std::copy_if(results.begin(), results.end(), std::back_inserter(found),
               [](const ChannelResult& r) { return r.found && r.tps; });
  // stable_sort keeps scan order among equal S/N, so ties go to the earlier channel.
  std::stable_sort(found.begin(), found.end(), [](const ChannelResult& a, const ChannelResult& b) {
    return a.snrDb > b.snrDb;
  });
  // keep is at most kFillSlotCount; when fewer are found, all of them are kept and rest is empty.
  const auto keep =
      static_cast<std::ptrdiff_t>(std::min<std::size_t>(found.size(), kFillSlotCount));
  // The leftovers are copied before the erase and stay in descending S/N order.
  std::vector<ChannelResult> rest(found.begin() + keep, found.end());
  found.erase(found.begin() + keep, found.end());
  // The kept results are reordered by centre, so the slots run from lowest to highest frequency.
  std::sort(found.begin(), found.end(), [](const ChannelResult& a, const ChannelResult& b) {
    return a.CentreSteps() < b.CentreSteps();
  });
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ChannelResult& r = found[i];
    // Slot numbers start at kFirstFillSlot, which leaves slot 0 untouched.
    ChannelSlot& slot = record.slots[static_cast<std::size_t>(kFirstFillSlot) + i];
    TuneSlot(slot, r.CentreSteps(), r.channel.bandwidthMhz);
    // The TPS codes are copied as raw numbers; hierarchy is set to 0, and TPS use and power are
    // switched on.
    slot.FftMode = r.tps->transmissionMode;
    slot.GuardInterval = r.tps->guardInterval;
    slot.Constellation = r.tps->constellation;
    slot.HpCodeRate = r.tps->codeRateHp;
    slot.LpCodeRate = r.tps->codeRateLp;
    slot.Hierarchy = 0;
    slot.UseTps = 1;
    slot.PowerOn = 1;
    slot.ChannelName = CutChannelName(ChannelIdentifier(bandLabel, r));
  }
  return rest;
}

}  // namespace quadctl::scan
