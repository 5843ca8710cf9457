/*
 * Turns the command-line arguments into an ordered list of commands with their options, or into a
 * help flag or an error text. ParseCliArguments walks the arguments once. A command name starts a
 * new CliCommand, and each option after it is applied to the most recent command by ApplyOption.
 * ApplyOption hands report options and monitor's capture options to their own helpers. The first
 * error in the walk stops parsing. After the walk, the checks that span commands run: a required
 * --demod, and report running alone with a log folder and an ordered time window.
 */
#include "link/qt/cli_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "monitoring/log_file.h"
#include "monitoring/utc_time.h"

namespace quadctl::link {

namespace {

// Names match exactly and are case-sensitive. Any other word before the first command is an error,
// and after one it is tried as an option.
const std::map<std::string, CliCommandKind> kCommands = {
    {"query", CliCommandKind::Query},     {"read", CliCommandKind::Read},
    {"program", CliCommandKind::Program}, {"reset", CliCommandKind::Reset},
    {"ts-off", CliCommandKind::TsOff},    {"output", CliCommandKind::Output},
    {"store", CliCommandKind::Store},     {"capture", CliCommandKind::Capture},
    {"monitor", CliCommandKind::Monitor}, {"report", CliCommandKind::Report}};

// Accepts the text only when all of it is one decimal number in [low, high]. from_chars takes no
// leading spaces or plus sign, and leftover characters fail the ptr check. So "3x", "" and "+3"
// all give nullopt, as does 5 for the range 1..4.
std::optional<int> ToInt(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::vector<int>> ToDemodList(const std::string& text) {
  std::vector<int> demods;
  std::stringstream in(text);
  std::string item;
  // Items are split on commas and each must be 1..4, so "1,,3" fails on its empty item. Duplicates
  // such as "2,2" are kept.
  while (std::getline(in, item, ',')) {
    const std::optional<int> d = ToInt(item, 1, 4);
    if (!d) return std::nullopt;
    demods.push_back(*d);
  }
  // Empty text yields no items and is rejected here.
  if (demods.empty()) return std::nullopt;
  return demods;
}

// "30s", "10m", "2h" or plain seconds; at least one second.
std::optional<long long> ToDuration(const std::string& text) {
  if (text.empty()) return std::nullopt;
  long long unit = 1;
  std::string number = text;
  // A trailing s, m or h sets the unit and is cut off before the number is read, so "10m" gives 10
  // × 60 = 600 seconds. A lone "m" leaves an empty number and fails.
  if (const char last = text.back(); last == 's' || last == 'm' || last == 'h') {
    unit = last == 'h' ? 3600 : last == 'm' ? 60 : 1;
    number.pop_back();
  }
  // The lower bound of 1 is what keeps every duration at least one second; 0 and negative values
  // fail.
  const std::optional<int> n = ToInt(number, 1, 1000000000);
  if (!n) return std::nullopt;
  // The int is promoted to long long before the multiplication, so the largest input, 1000000000h,
  // gives 3.6e12 seconds without overflow.
  return *n * unit;
}

// An ISO 8601 UTC time or date ("2026-12-08T09:58:01Z", "2026-12-08") in milliseconds.
std::optional<long long> ToUtcMs(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // A missing value and an unreadable time both give nullopt, so callers report them with the same
  // message.
  const std::optional<std::int64_t> ms = monitoring::ParseUtcTime(*text);
  if (!ms) return std::nullopt;
  return *ms;
}

// The options of report; an error text on failure, "-" when the option is none of them.
std::string ApplyReportOption(CliCommand& c, const std::string& name,
                              const std::function<std::optional<std::string>()>& value) {
  const std::string bad = "invalid or missing value for " + name;
  if (name == "--json") {
    c.json = true;
  } else if (name == "--log-dir" || name == "--unit" || name == "--png") {
    const auto v = value();
    // An empty path counts as missing.
    if (!v || v->empty()) return bad;
    (name == "--log-dir" ? c.logDir : name == "--unit" ? c.unit : c.png) = *v;
  } else if (name == "--from" || name == "--to") {
    const auto ms = ToUtcMs(value());
    if (!ms) return bad;
    (name == "--from" ? c.fromMs : c.toMs) = ms;
  } else {
    // "-" lets ApplyOption tell an option that report does not know apart from success, which is
    // the empty string, and from a bad value.
    return "-";
  }
  return {};
}

// monitor's capture options; an error text on failure, "-" when the option is neither.
std::string ApplyCaptureOption(CliCommand& c, const std::string& name,
                               const std::function<std::optional<std::string>()>& value) {
  const std::string bad = "invalid or missing value for " + name;
  // --capture takes the same comma list as program's --demod, such as "1,3".
  if (name == "--capture") {
    const auto v = value();
    const auto list = v ? ToDemodList(*v) : std::nullopt;
    if (!list) return bad;
    c.captureDemods = *list;
  } else if (name == "--capture-interval") {
    const auto v = value();
    const auto d = v ? ToDuration(*v) : std::nullopt;
    if (!d) return bad;
    c.captureIntervalSeconds = *d;
  } else {
    return "-";
  }
  return {};
}

// A window that ends where or before it begins holds no reading: the times were mixed up.
std::string ReportWindowError(const CliCommand& c) {
  // This check runs only when both bounds are given. Equal bounds fail too, since the window runs
  // from --from up to before --to.
  if (!c.fromMs || !c.toMs || *c.fromMs < *c.toMs) return {};
  return "--from " + monitoring::IsoUtcTime(*c.fromMs) + " is not before --to " +
         monitoring::IsoUtcTime(*c.toMs);
}

std::optional<int> ToMask(const std::string& text) {
  if (text == "qpsk") return 0;
  if (text == "16qam") return 1;
  if (text == "64qam") return 2;
  return std::nullopt;
}

// Reads the option at args[i] (and its value) into the command; an error text on failure.
std::string ApplyOption(CliCommand& c, const std::vector<std::string>& args, std::size_t& i) {
  const std::string& name = args[i];
  // Takes the next argument, whatever it is, and moves the caller's index past it; at the end of
  // the list it returns nullopt without moving. So "--count --json" reads "--json" as the count
  // and fails.
  auto value = [&]() -> std::optional<std::string> {
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
  };
  auto bad = [&] { return "invalid or missing value for " + name; };
  const bool read = c.kind == CliCommandKind::Read;
  const bool program = c.kind == CliCommandKind::Program;
  const bool capture = c.kind == CliCommandKind::Capture;
  const bool monitor = c.kind == CliCommandKind::Monitor;
  // Report accepts only its own options, which ApplyReportOption applies; its "-" result becomes
  // an unknown-option error.
  if (c.kind == CliCommandKind::Report) {
    const std::string e = ApplyReportOption(c, name, value);
    return e == "-" ? "unknown option " + name : e;
  }
  if (monitor) {
    // Monitor's capture options are tried first, and "-" falls through to the options shared with
    // other commands.
    if (const std::string e = ApplyCaptureOption(c, name, value); e != "-") return e;
  }
  // --json is accepted after any command kind and marks only that command.
  if (name == "--json") {
    c.json = true;
  } else if (read && name == "--count") {
    const auto v = value();
    const auto n = v ? ToInt(*v, 1, 1000000) : std::nullopt;
    if (!n) return bad();
    c.count = *n;
  } else if (monitor && name == "--duration") {
    const auto v = value();
    const auto d = v ? ToDuration(*v) : std::nullopt;
    if (!d) return bad();
    c.durationSeconds = *d;
  } else if (monitor && name == "--log-dir") {
    const auto v = value();
    if (!v || v->empty()) return bad();
    c.logDir = *v;
  } else if ((read || monitor) && name == "--interval") {
    const auto v = value();
    const auto n = v ? ToInt(*v, 1, 3) : std::nullopt;
    // The range 1..3 with 2 rejected leaves exactly 1 or 3 seconds.
    if (!n || *n == 2) return bad();
    c.intervalSeconds = *n;
  } else if (read && name == "--demod") {
    const auto v = value();
    const auto n = v ? ToInt(*v, 1, 4) : std::nullopt;
    if (!n) return bad();
    c.berDemod = *n;
  } else if ((program || capture) && name == "--demod") {
    const auto v = value();
    const auto list = v ? ToDemodList(*v) : std::nullopt;
    // Program takes a list such as "1,3", while capture needs a list of exactly one.
    if (!list || (capture && list->size() != 1)) return bad();
    c.demods = *list;
    // demod keeps the first entry, which for a capture is its only one.
    c.demod = list->front();
  } else if (program && name == "--slot") {
    const auto v = value();
    // Slots run from 0 to 9, and the help text gives slot 0 its own meaning.
    const auto n = v ? ToInt(*v, 0, 9) : std::nullopt;
    if (!n) return bad();
    c.slot = *n;
  } else if (program && name == "--no-store") {
    c.store = false;
  } else if (program && name == "--standby") {
    c.standby = true;
  } else if (capture && name == "--mask") {
    const auto v = value();
    const auto m = v ? ToMask(*v) : std::nullopt;
    if (!m) return bad();
    c.mask = *m;
    // maskGiven records that the mask was chosen explicitly, so a default mask value can still be
    // told apart from a chosen one.
    c.maskGiven = true;
  } else if (capture && name == "--png") {
    const auto v = value();
    if (!v || v->empty()) return bad();
    c.png = *v;
  } else {
    // An option that the command kind does not take also lands here, such as --slot after read.
    return "unknown option " + name;
  }
  return {};
}

}  // namespace

CliOptions ParseCliArguments(const std::vector<std::string>& args) {
  CliOptions options;
  bool globalJson = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help, as --help or -h, returns at once and ignores everything after it; any error before it
    // has already returned.
    if (a == "--help" || a == "-h") {
      options.help = true;
      return options;
    }
    if (const auto it = kCommands.find(a); it != kCommands.end()) {
      CliCommand c;
      c.kind = it->second;
      c.json = globalJson;
      // output takes its number as the next argument, not as an option, and fails unless that
      // number is 1..4, as with "output 5".
      if (c.kind == CliCommandKind::Output) {
        const auto n = i + 1 < args.size() ? ToInt(args[i + 1], 1, 4) : std::nullopt;
        if (!n) {
          options.error = "output needs a number 1..4";
          return options;
        }
        c.output = *n;
        // Skips the number so the loop does not read it as an option.
        ++i;
      }
      options.commands.push_back(c);
      continue;
    }
    // Before the first command only --json is allowed, and it becomes the default of every command
    // that follows.
    if (options.commands.empty()) {
      if (a == "--json") {
        globalJson = true;
        continue;
      }
      options.error = "unknown command " + a;
      return options;
    }
    // An option belongs to the most recent command, and ApplyOption may move i past the option's
    // value.
    if (std::string e = ApplyOption(options.commands.back(), args, i); !e.empty()) {
      options.error = e;
      return options;
    }
  }
  // --demod can be checked only once every option has been applied, since it may come anywhere
  // after its command.
  for (const CliCommand& c : options.commands) {
    if ((c.kind == CliCommandKind::Program || c.kind == CliCommandKind::Capture) &&
        c.demods.empty()) {
      options.error = "--demod is required";
      return options;
    }
  }
  const bool report =
      std::any_of(options.commands.begin(), options.commands.end(),
                  [](const CliCommand& c) { return c.kind == CliCommandKind::Report; });
  // Report must be the only command, so front() below is that report.
  if (report && options.commands.size() > 1) {
    options.error = "report runs alone";
  } else if (report && options.commands.front().logDir.empty()) {
    options.error = "--log-dir is required";
  } else if (report) {
    // The result is empty when the window is fine, so a valid report leaves no error.
    options.error = ReportWindowError(options.commands.front());
  }
  // This is checked last; with no commands, none of the checks above can have set an error.
  if (options.commands.empty()) options.error = "no command given";
  return options;
}

// The limits stated here, such as slot 0..9, interval 1 or 3 and output 1..4, are the ones the
// parser enforces, so they must change together.
std::string CliHelpText() {
  return R"(Usage: quadctl-cli [--json] COMMAND [OPTIONS] [COMMAND [OPTIONS]]...

Talks to the four-demodulator unit like the quadctl window does, without a window. Run it from
the folder that holds Settings/VQ7316a.ini (the unit's address and the ports come from there).
Commands run in order and share one controller state: a query first sets the device type that
decides the message family of the later commands.

Commands:
  query                      identify the unit: type, name, controller version, ASI output
  read [--count N] [--interval 1|3] [--demod D] [--json]
                             read all four demodulators N times (default 1), one read every
                             1 or 3 seconds; prints each demodulator's report; a failed read
                             is reported and the reads go on. --demod D adds the measuring
                             window's bit-error statistics of demodulator D over these reads.
                             With --json and --count N: JSON Lines, one object per read
  program --demod 1,3 [--slot N] [--no-store] [--standby]
                             put those demodulators in Programming Mode with slot N (0..9,
                             default 0) of the settings file and load the program; slot 0
                             is not a slot of the file: it holds the settings the last read
                             brought back, with the channel name replaced by the last-read
                             marker. --no-store clears "Store Settings", --standby
                             programs them to standby. They return to Read Only afterwards.
  reset                      reset the unit (takes 6.5 seconds)
  ts-off                     stop the unit's transport-stream sender(s)
  output N                   select demodulator N (1..4) for the ASI output
  store                      make the unit keep the output selection
  monitor [--interval 1|3] [--duration D] [--log-dir DIR] [--json] [--capture 1,3]
          [--capture-interval D]
                             read every 1 (default) or 3 seconds for D (30s, 10m, 2h or
                             plain seconds; default: until SIGINT or SIGTERM), writing each
                             read's four rows to DIR/quadctl-<address>-<UTC date>.csv and
                             its events to ...-events.jsonl beside it (DIR defaults to
                             Logs in the current folder; a new file each UTC day); prints
                             one line per event (a JSON object each with --json) and at the
                             end a summary of each demodulator's availability. A log that
                             cannot be written is named on standard error and the reads go
                             on. SIGINT or SIGTERM ends it after the running read, exit 0.
                             --capture 1,3: after the first read and then every
                             --capture-interval D (default 60s), a constellation capture of
                             each of those demodulators, whose MER and EVM (against the
                             constellation the read received, else 64QAM) go in the columns
                             mer_db and evm_percent of its row; a capture moves the unit's
                             ASI output, so it is off by default
  report --log-dir DIR [--from T] [--to T] [--unit A] [--json] [--png FILE]
                             the availability of each demodulator from the logs in DIR
                             (those monitor and "Log Readings" write): the period monitored,
                             monitored, unavailable and degraded time, availability in
                             percent, lock losses, the longest outage and its start, S/N
                             minimum, median and maximum; each unit address apart. T is an
                             ISO 8601 UTC time (2026-12-08T06:00:00Z or 2026-12-08): readings
                             from --from up to before --to. --unit A: that unit only.
                             Lines that are no log rows are skipped and counted. --json: one
                             JSON object; --png: the chart of the four demodulators. Reads
                             files only: no settings file, nothing sent; runs alone
  capture --demod D [--mask qpsk|16qam|64qam] [--png FILE]
                             constellation capture of demodulator D: prints the bytes captured
                             and the points plotted, then their MER and EVM ("mer: ...") and
                             the mask they were measured against ("mer-mask: ..."): --mask, else
                             the constellation D received in an earlier read of this run, else
                             64QAM; --png writes the 300 x 300 canvas with that mask (not
                             when no bytes came: that capture fails)

Output: after each command, its status-line texts in order ("status: ...", "comment: ..." for
a capture), each label it set with its final value ("type: ...", "name: ...",
"controller: ...", "output: ..."), then the command's results.
--json (before the first command: every command; after a command: that command) prints one
JSON object per command on one line (JSON Lines) with "command", "ok", "outcome", "status" and
the command's own fields (README lists them with their units); the running text then goes to
standard error. monitor prints each event as the event log's object and ends with one object
of its own; report prints one object.

Exit status: 0 when every exchange succeeded, 1 when one failed (no answer, communication
error, unknown message, a capture without samples; later commands are not run), 2 for a
usage or settings error, 130 after SIGINT and 143 after SIGTERM (a running capture's stream
is stopped first). monitor ends with 0 whatever its reads brought, after SIGINT or SIGTERM too.
report: 0 when printed, 1 when the log folder cannot be read, --unit A has no readings there
or the picture is not written; 2 when --from is not before --to.

Environment: QUADCTL_LOOPBACK_ONLY=1 refuses every destination outside 127.0.0.0/8 (a refused
address is named on standard error).
)";
}

}  // namespace quadctl::link
