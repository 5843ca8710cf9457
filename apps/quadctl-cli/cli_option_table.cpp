/*
 * Defines quadctl-cli's command table, where each row gives a name, a kind, an optional positional
 * argument with its handler and error text, the options, and the help text. Each option row pairs
 * a flag and its synopsis placeholder with a handler that parses the value into a CliCommand
 * field. Every handler takes a pointer to the value, which is null for a flag or when the line
 * ends, and returns whether the value was accepted. Templates over pointers to members let one
 * parser serve many fields. CliCommandTable builds the table once and returns it by reference.
 */
#include "apps/quadctl-cli/cli_option_table.h"

#include <charconv>
#include <sstream>

#include "monitoring/utc_time.h"
#include "scan/band_plan.h"
#include "scan/scan_session.h"

namespace quadctl::link {
namespace {

std::optional<int> ToInt(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr != end rejects trailing text such as "3x". from_chars takes no leading blank or '+', so
  // empty text fails and values past int's range fail too. Bounds are inclusive.
  if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::vector<int>> ToDemodList(const std::string& text) {
  std::vector<int> demods;
  std::stringstream in(text);
  std::string item;
  // "1,3" gives {1,3}, and duplicates such as "2,2" are kept. An empty item, as in "1,,3", fails
  // in ToInt. A single trailing comma yields no extra item, so "1,3," is accepted.
  while (std::getline(in, item, ',')) {
    const std::optional<int> d = ToInt(item, 1, 4);
    if (!d) return std::nullopt;
    demods.push_back(*d);
  }
  // Empty text yields no items and is rejected.
  if (demods.empty()) return std::nullopt;
  return demods;
}

// "30s", "10m", "2h" or plain seconds; at least one second.
std::optional<long long> ToDuration(const std::string& text) {
  if (text.empty()) return std::nullopt;
  long long unit = 1;
  std::string number = text;
  // The suffix is stripped and scales the number, so "10m" gives 600, "2h" gives 7200 and "45"
  // gives 45. A bare "s" leaves an empty number that ToInt rejects.
  if (const char last = text.back(); last == 's' || last == 'm' || last == 'h') {
    unit = last == 'h' ? 3600 : last == 'm' ? 60 : 1;
    number.pop_back();
  }
  const std::optional<int> n = ToInt(number, 1, 1000000000);
  if (!n) return std::nullopt;
  // The int is promoted to long long before multiplying, so 1000000000 hours still fits.
  return *n * unit;
}

std::optional<int> ToMask(const std::string& text) {
  // Only these exact lowercase names are taken. They map to the constellation index 0..2 that the
  // capture's mask choice uses.
  if (text == "qpsk") return 0;
  if (text == "16qam") return 1;
  if (text == "64qam") return 2;
  return std::nullopt;
}

// Each handler takes the option's value (null when the command line ends before it, and for a
// flag) and says whether it was accepted.

bool SetJson(CliCommand& c, const std::string*) {
  c.json = true;
  return true;
}

// An integer option in [low, high] into field.
template <int CliCommand::*field, int low, int high>
bool SetInt(CliCommand& c, const std::string* v) {
  // A missing value fails, and a failed parse leaves the field unchanged.
  const auto n = v ? ToInt(*v, low, high) : std::nullopt;
  if (n) c.*field = *n;
  return n.has_value();
}

// A file or folder name into field; an empty one names nothing.
template <std::string CliCommand::*field>
bool SetName(CliCommand& c, const std::string* v) {
  // A missing or empty value is rejected, so no field is ever set to "".
  if (!v || v->empty()) return false;
  c.*field = *v;
  return true;
}

template <long long CliCommand::*field>
bool SetDuration(CliCommand& c, const std::string* v) {
  const auto d = v ? ToDuration(*v) : std::nullopt;
  if (d) c.*field = *d;
  return d.has_value();
}

// An ISO 8601 UTC time or date ("2026-12-08T09:58:01Z", "2026-12-08") in milliseconds.
template <std::optional<long long> CliCommand::*field>
bool SetUtcTime(CliCommand& c, const std::string* v) {
  // Whatever monitoring::ParseUtcTime accepts is stored in milliseconds, and a failure leaves the
  // field unset.
  const auto ms = v ? monitoring::ParseUtcTime(*v) : std::nullopt;
  if (ms) c.*field = *ms;
  return ms.has_value();
}

bool SetInterval(CliCommand& c, const std::string* v) {
  const auto n = v ? ToInt(*v, 1, 3) : std::nullopt;
  // The range 1..3 is checked first, then 2 is refused, so only 1 or 3 get through.
  if (!n || *n == 2) return false;
  c.intervalSeconds = *n;
  return true;
}

// program --demod 1,3 and capture --demod D: the list, and its first for a capture.
template <bool one>
bool SetDemods(CliCommand& c, const std::string* v) {
  const auto list = v ? ToDemodList(*v) : std::nullopt;
  // With one set, as for capture, the list must hold exactly one demodulator, so "1,3" fails
  // there.
  if (!list || (one && list->size() != 1)) return false;
  c.demods = *list;
  // demod always gets the list's first entry, so a single-demodulator user reads it without
  // looking at the list.
  c.demod = list->front();
  return true;
}

bool SetCaptureDemods(CliCommand& c, const std::string* v) {
  const auto list = v ? ToDemodList(*v) : std::nullopt;
  if (list) c.captureDemods = *list;
  return list.has_value();
}

bool SetOffsets(CliCommand& c, const std::string* v) {
  const auto list = v ? scan::ParseOffsets(*v) : std::nullopt;
  if (list) c.offsets = *list;
  return list.has_value();
}

// Seconds with up to three decimals, from half a second to a minute.
bool SetDwell(CliCommand& c, const std::string* v) {
  if (!v) return false;
  double seconds = 0;
  const char* end = v->data() + v->size();
  const auto [ptr, ec] = std::from_chars(v->data(), end, seconds);
  // The empty check keeps from_chars off an empty range. The negated comparison also refuses NaN,
  // which would fail both bounds. Accepted values run from 0.5 to 60 inclusive.
  if (v->empty() || ec != std::errc() || ptr != end || !(seconds >= 0.5 && seconds <= 60)) {
    return false;
  }
  // This rounds to whole milliseconds: 1.5 gives 1500, and 1.2345 gives 1235.
  c.dwellMs = static_cast<int>(seconds * 1000 + 0.5);
  return true;
}

bool SetFillSlots(CliCommand& c, const std::string*) {
  c.fillSlots = true;
  return true;
}

bool ClearStore(CliCommand& c, const std::string*) {
  c.store = false;
  return true;
}

bool SetStandby(CliCommand& c, const std::string*) {
  c.standby = true;
  return true;
}

bool SetMask(CliCommand& c, const std::string* v) {
  const auto m = v ? ToMask(*v) : std::nullopt;
  if (!m) return false;
  c.mask = *m;
  // maskGiven tells a chosen mask apart from the field's value when no --mask came.
  c.maskGiven = true;
  return true;
}

bool SetOutput(CliCommand& c, const std::string* v) {
  const auto n = v ? ToInt(*v, 1, 4) : std::nullopt;
  if (n) c.output = *n;
  return n.has_value();
}

// Every command takes --json; the synopsis shows it where it changes what the command prints
// most.
constexpr CliOptionRow kJson{"--json", "", CliShown::Optional, SetJson};
// Still parsed like kJson, but left out of the synopsis.
constexpr CliOptionRow kQuietJson{"--json", "", CliShown::Hidden, SetJson};

// For commands with no positional argument and no options but the hidden --json.
CliCommandRow Plain(const char* name, CliCommandKind kind, const char* help) {
  return {name, kind, "", nullptr, "", {kQuietJson}, help};
}

// --demod here fills berDemod, which stays 0 without it, and that is what JSON output checks
// before adding statistics.
CliCommandRow Read() {
  return {"read",
          CliCommandKind::Read,
          "",
          nullptr,
          "",
          {{"--count", "N", CliShown::Optional, SetInt<&CliCommand::count, 1, 1000000>},
           {"--interval", "1|3", CliShown::Optional, SetInterval},
           {"--demod", "D", CliShown::Optional, SetInt<&CliCommand::berDemod, 1, 4>},
           kJson},
          "read all four demodulators N times (default 1), one read every\n"
          "1 or 3 seconds; prints each demodulator's report; a failed read\n"
          "is reported and the reads go on. --demod D adds the measuring\n"
          "window's bit-error statistics of demodulator D over these reads.\n"
          "With --json and --count N: JSON Lines, one object per read"};
}

// The demodulator list is required, and --slot accepts 0 through 9.
CliCommandRow Program() {
  return {"program",
          CliCommandKind::Program,
          "",
          nullptr,
          "",
          {{"--demod", "1,3", CliShown::Required, SetDemods<false>},
           {"--slot", "N", CliShown::Optional, SetInt<&CliCommand::slot, 0, 9>},
           {"--no-store", "", CliShown::Optional, ClearStore},
           {"--standby", "", CliShown::Optional, SetStandby},
           kQuietJson},
          "put those demodulators in Programming Mode with slot N (0..9,\n"
          "default 0) of the settings file and load the program; slot 0\n"
          "is not a slot of the file: it holds the settings the last read\n"
          "brought back, with the channel name replaced by the last-read\n"
          "marker. --no-store clears \"Store Settings\", --standby\n"
          "programs them to standby. They return to Read Only afterwards."};
}

// Both --duration and --capture-interval go through ToDuration, so each takes a suffix and must be
// at least one second.
CliCommandRow Monitor() {
  return {"monitor",
          CliCommandKind::Monitor,
          "",
          nullptr,
          "",
          {{"--interval", "1|3", CliShown::Optional, SetInterval},
           {"--duration", "D", CliShown::Optional, SetDuration<&CliCommand::durationSeconds>},
           {"--log-dir", "DIR", CliShown::Optional, SetName<&CliCommand::logDir>},
           kJson,
           {"--capture", "1,3", CliShown::Optional, SetCaptureDemods},
           {"--capture-interval", "D", CliShown::Optional,
            SetDuration<&CliCommand::captureIntervalSeconds>}},
          "read every 1 (default) or 3 seconds for D (30s, 10m, 2h or\n"
          "plain seconds; default: until SIGINT or SIGTERM), writing each\n"
          "read's four rows to DIR/quadctl-<address>-<UTC date>.csv and\n"
          "its events to ...-events.jsonl beside it (DIR defaults to\n"
          "Logs in the current folder; a new file each UTC day); prints\n"
          "one line per event (a JSON object each with --json) and at the\n"
          "end a summary of each demodulator's availability. A log that\n"
          "cannot be written is named on standard error and the reads go\n"
          "on. SIGINT or SIGTERM ends it after the running read, exit 0.\n"
          "--capture 1,3: after the first read and then every\n"
          "--capture-interval D (default 60s), a constellation capture of\n"
          "each of those demodulators, whose MER and EVM (against the\n"
          "constellation the read received, else 64QAM) go in the columns\n"
          "mer_db and evm_percent of its row; a capture moves the unit's\n"
          "ASI output, so it is off by default"};
}

// --from and --to take UTC times parsed to milliseconds, and --log-dir is required.
CliCommandRow Report() {
  return {"report",
          CliCommandKind::Report,
          "",
          nullptr,
          "",
          {{"--log-dir", "DIR", CliShown::Required, SetName<&CliCommand::logDir>},
           {"--from", "T", CliShown::Optional, SetUtcTime<&CliCommand::fromMs>},
           {"--to", "T", CliShown::Optional, SetUtcTime<&CliCommand::toMs>},
           {"--unit", "A", CliShown::Optional, SetName<&CliCommand::unit>},
           kJson,
           {"--png", "FILE", CliShown::Optional, SetName<&CliCommand::png>}},
          "the availability of each demodulator from the logs in DIR\n"
          "(those monitor and \"Log Readings\" write): the period monitored,\n"
          "monitored, unavailable and degraded time, availability in\n"
          "percent, lock losses, the longest outage and its start, S/N\n"
          "minimum, median and maximum; each unit address apart. T is an\n"
          "ISO 8601 UTC time (2026-12-08T06:00:00Z or 2026-12-08): readings\n"
          "from --from up to before --to. --unit A: that unit only.\n"
          "Lines that are no log rows are skipped and counted. --json: one\n"
          "JSON object; --png: the chart of the four demodulators. Reads\n"
          "files only: no settings file, nothing sent; runs alone"};
}

// SetDemods<true> limits capture to exactly one demodulator while still filling demods and demod.
CliCommandRow Capture() {
  return {"capture",
          CliCommandKind::Capture,
          "",
          nullptr,
          "",
          {{"--demod", "D", CliShown::Required, SetDemods<true>},
           {"--mask", "qpsk|16qam|64qam", CliShown::Optional, SetMask},
           {"--png", "FILE", CliShown::Optional, SetName<&CliCommand::png>},
           kQuietJson},
          "constellation capture of demodulator D: prints the bytes captured\n"
          "and the points plotted, then their MER and EVM (\"mer: ...\") and\n"
          "the mask they were measured against (\"mer-mask: ...\"): --mask, else\n"
          "the constellation D received in an earlier read of this run, else\n"
          "64QAM; --png writes the 300 x 300 canvas with that mask (not\n"
          "when no bytes came: that capture fails)"};
}

// --band, --channels, --csv and --dvbv5 are stored as raw names here. --offsets is parsed by
// scan::ParseOffsets.
CliCommandRow Scan() {
  return {"scan",
          CliCommandKind::Scan,
          "",
          nullptr,
          "",
          {{"--band", "uhf|vhf|FILE", CliShown::Optional, SetName<&CliCommand::band>},
           {"--channels", "A-B", CliShown::Optional, SetName<&CliCommand::channels>},
           {"--demod", "LIST", CliShown::Optional, SetDemods<false>},
           {"--offsets", "LIST", CliShown::Optional, SetOffsets},
           {"--dwell", "SECONDS", CliShown::Optional, SetDwell},
           kJson,
           {"--csv", "FILE", CliShown::Optional, SetName<&CliCommand::csv>},
           {"--dvbv5", "FILE", CliShown::Optional, SetName<&CliCommand::dvbv5>},
           {"--fill-slots", "", CliShown::Optional, SetFillSlots}},
          "find the DVB-T multiplexes of a band (uhf: channels 21-69, 8 MHz;\n"
          "vhf: 5-12, 7 MHz; FILE: one channel a line, \"NAME CENTRE_KHZ\n"
          "BANDWIDTH_MHZ\", centres on the 166.67 kHz raster), --channels A-B\n"
          "of it, with the demodulators of LIST (default: every present,\n"
          "powered one) in parallel. Each channel is tried at the --offsets\n"
          "(raster steps of 1/6 MHz, default 0) in their order until one\n"
          "locks with its TPS decoded within the dwell (default 1.5 s);\n"
          "each used demodulator is programmed back as it was at the end,\n"
          "on SIGINT or SIGTERM and when the unit stops answering. Prints a\n"
          "line per channel and a table of those found (--json: an object\n"
          "per channel and a last one with \"restored\"); --csv and --dvbv5\n"
          "write them to files; --fill-slots stores the found ones in slots\n"
          "1-9 of each scanned demodulator in the settings file. Exit 1 when\n"
          "the unit stops answering; runs alone"};
}

}  // namespace

const std::vector<CliCommandRow>& CliCommandTable() {
  // The function-local static is built on the first call and shared after that. Row order is the
  // order commands are listed in.
  static const std::vector<CliCommandRow> table = {
      Plain("query", CliCommandKind::Query,
            "identify the unit: type, name, controller version, ASI output"),
      Read(),
      Program(),
      Plain("reset", CliCommandKind::Reset, "reset the unit (takes 6.5 seconds)"),
      Plain("ts-off", CliCommandKind::TsOff, "stop the unit's transport-stream sender(s)"),
      {"output",
       CliCommandKind::Output,
       "N",
       SetOutput,
       "output needs a number 1..4",
       {kQuietJson},
       "select demodulator N (1..4) for the ASI output"},
      Plain("store", CliCommandKind::Store, "make the unit keep the output selection"),
      Monitor(),
      Report(),
      Capture(),
      Scan()};
  return table;
}

}  // namespace quadctl::link
