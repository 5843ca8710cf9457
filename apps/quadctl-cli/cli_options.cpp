/*
 * Turns the argument list into a sequence of commands and builds the --help text, both from the
 * one command table. ParseCliArguments reads the words once. A command name opens a new command
 * and takes its own argument if its row has one. Every later word, up to the next command name, is
 * looked up among that command's options, so an option belongs to the command before it. Only when
 * all words are read does CheckCommands apply the rules that span commands, and the help text sets
 * each synopsis and its help lines in fixed columns.
 */
#include "apps/quadctl-cli/cli_options.h"

#include <algorithm>

#include "apps/quadctl-cli/cli_option_table.h"
#include "monitoring/log_file.h"

namespace quadctl::link {

namespace {

const char* const kIntro = R"(Usage: quadctl-cli [--json] COMMAND [OPTIONS] [COMMAND [OPTIONS]]...

Talks to the four-demodulator unit like the quadctl window does, without a window. Run it from
the folder that holds Settings/VQ7316a.ini (the unit's address and the ports come from there).
Commands run in order and share one controller state: a query first sets the device type that
decides the message family of the later commands.

Commands:
)";

const char* const kClosing =
    R"(Output: after each command, its status-line texts in order ("status: ...", "comment: ..." for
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
or the picture is not written; 2 when --from is not before --to. scan: 0 when it completed
(also with nothing found), 1 when the unit stopped answering (after what was done is printed
and the restore attempted) or a file could not be written, 2 for an unknown band, a range
outside it or a bad band file (its line and field), 130 / 143 after the restore.

Environment: QUADCTL_LOOPBACK_ONLY=1 refuses every destination outside 127.0.0.0/8 (a refused
address is named on standard error).
)";

// A command's help begins in this column, beside a short synopsis or below a long one.
constexpr std::size_t kHelpColumn = 29;
// A synopsis that would run past this column goes on below its command's name.
constexpr std::size_t kSynopsisWidth = 95;

// Exact-name search; null means the word is not a command, and the parser treats it as an option
// or an error.
const CliCommandRow* FindCommand(const std::string& name) {
  for (const CliCommandRow& row : CliCommandTable()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Each parsed command's kind was copied from a table row, so the search finds the row the command
// came from.
const CliCommandRow& CommandOfKind(CliCommandKind kind) {
  const auto& table = CliCommandTable();
  return *std::find_if(table.begin(), table.end(),
                       [kind](const CliCommandRow& row) { return row.kind == kind; });
}

const CliOptionRow* FindOption(const CliCommandRow& command, const std::string& name) {
  for (const CliOptionRow& row : command.options) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Reads the option at args[i] (and its value) into the command; an error text on failure.
std::string ApplyOption(CliCommand& c, const std::vector<std::string>& args, std::size_t& i) {
  const std::string& name = args[i];
  // Options are looked up only in the last command's row, so an option that belongs to another
  // command is refused here.
  const CliOptionRow* option = FindOption(CommandOfKind(c.kind), name);
  if (option == nullptr) return "unknown option " + name;
  const std::string* value = nullptr;
  // A value is taken whenever a word follows, even one beginning with "--". At the end of the
  // arguments it stays null and the row's apply decides whether that is refused. Advancing i keeps
  // the parser's loop from reading the value again.
  if (*option->argument != '\0' && i + 1 < args.size()) value = &args[++i];
  if (!option->apply(c, value)) return "invalid or missing value for " + name;
  return {};
}

// A window that ends where or before it begins holds no reading: the times were mixed up.
std::string ReportWindowError(const CliCommand& c) {
  // A missing bound leaves that side open and is never an error; from 1000 and to 1000 give an
  // empty window, and the text names both times.
  if (!c.fromMs || !c.toMs || *c.fromMs < *c.toMs) return {};
  return "--from " + monitoring::IsoUtcTime(*c.fromMs) + " is not before --to " +
         monitoring::IsoUtcTime(*c.toMs);
}

// What the commands need beyond their own options, once all are read.
std::string CheckCommands(const std::vector<CliCommand>& commands) {
  for (const CliCommand& c : commands) {
    if ((c.kind == CliCommandKind::Program || c.kind == CliCommandKind::Capture) &&
        c.demods.empty()) {
      return "--demod is required";
    }
  }
  const bool report = std::any_of(commands.begin(), commands.end(), [](const CliCommand& c) {
    return c.kind == CliCommandKind::Report;
  });
  if (commands.empty()) return "no command given";
  // report and scan must each be the only command, so commands.front() is then the report; an
  // empty text from ReportWindowError means no error.
  if (report && commands.size() > 1) return "report runs alone";
  if (report && commands.front().logDir.empty()) return "--log-dir is required";
  if (report) return ReportWindowError(commands.front());
  const bool scan = std::any_of(commands.begin(), commands.end(),
                                [](const CliCommand& c) { return c.kind == CliCommandKind::Scan; });
  if (scan && commands.size() > 1) return "scan runs alone";
  return {};
}

std::string Synopsis(const CliCommandRow& command) {
  std::string text = std::string("  ") + command.name;
  if (*command.argument != '\0') text += std::string(" ") + command.argument;
  std::size_t lineStart = 0;
  for (const CliOptionRow& option : command.options) {
    if (option.shown == CliShown::Hidden) continue;
    std::string word = option.name;
    if (*option.argument != '\0') word += std::string(" ") + option.argument;
    if (option.shown == CliShown::Optional) word = "[" + word + "]";
    // The width is measured from lineStart, the start of the current line. A word that would end
    // past column 95 wraps onto a line indented by two plus the name's length: for "program", 9
    // spaces, so its options start under the first option. lineStart then points just past the new
    // '\n'.
    if (text.size() - lineStart + 1 + word.size() > kSynopsisWidth) {
      lineStart = text.size() + 1;
      text += "\n" + std::string(2 + std::char_traits<char>::length(command.name), ' ');
    }
    text += " " + word;
  }
  return text;
}

void AppendCommand(std::string& text, const CliCommandRow& command) {
  const std::string synopsis = Synopsis(command);
  // rfind gives npos when there is no line break, and npos + 1 wraps to 0, so width is the length
  // of the last line.
  const std::size_t lastLine = synopsis.rfind('\n') + 1;  // 0 when on one line
  const std::size_t width = synopsis.size() - lastLine;
  text += synopsis;
  // A last line of 7 characters ("  reset") gets 22 spaces to reach column 29; a last line of 29
  // or more puts the help on its own line.
  text += width < kHelpColumn ? std::string(kHelpColumn - width, ' ')
                              : "\n" + std::string(kHelpColumn, ' ');
  for (const char* c = command.help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += '\n';
}

}  // namespace

CliOptions ParseCliArguments(const std::vector<std::string>& args) {
  CliOptions options;
  bool globalJson = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help wins wherever it stands, even after words that would be errors; the rest is not read.
    if (a == "--help" || a == "-h") {
      options.help = true;
      return options;
    }
    if (const CliCommandRow* row = FindCommand(a)) {
      CliCommand c;
      c.kind = row->kind;
      // --json is caught here only before the first command; after that the word goes to the last
      // command's option lookup.
      c.json = globalJson;
      if (row->applyArgument != nullptr) {
        // The next word is offered even if it is a command name; it is consumed only when the row
        // accepts it.
        if (!row->applyArgument(c, i + 1 < args.size() ? &args[i + 1] : nullptr)) {
          options.error = row->argumentError;
          return options;
        }
        ++i;
      }
      options.commands.push_back(c);
      continue;
    }
    if (options.commands.empty()) {
      if (a == "--json") {
        globalJson = true;
        continue;
      }
      options.error = "unknown command " + a;
      return options;
    }
    if (std::string e = ApplyOption(options.commands.back(), args, i); !e.empty()) {
      options.error = e;
      return options;
    }
  }
  // Reached only when every word was accepted; an empty error means the commands may run.
  options.error = CheckCommands(options.commands);
  return options;
}

std::string CliHelpText() {
  std::string text = kIntro;
  for (const CliCommandRow& command : CliCommandTable()) AppendCommand(text, command);
  return text + "\n" + kClosing;
}

}  // namespace quadctl::link
