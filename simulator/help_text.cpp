/*
 * Assembles the --help text: the fixed introduction, then each option group's title, its rows
 * aligned to a help column and its note, then the exit-status paragraph.
 */
#include "option_table.h"

namespace unitsim {
namespace {

const char* const kIntro =
    R"(unitsim - a simulated four-demodulator unit on UDP, for loopback use only

Usage: unitsim [options]

The unit answers every command of the controller protocol on its port, replying to the source
address and port of each command, and streams constellation samples after Send TS (or the Zentap
stream start) to the command's source address and the port carried in the message. Every
datagram received and sent is logged as one line:
  <seconds> <RX|TX> <peer> <length> <name> <first 16 bytes in hex> [# what the unit did]
Lines starting with '#' are events ("# listening on 127.0.0.2:56925" comes first).
)";

const char* const kClosing =
    R"(Exit status: 0 after --run-seconds or a signal, 1 on a usage or socket error, 2 when an
address outside 127.0.0.0/8 would be bound or sent to, or an --at or --repeat value is refused.
)";

// Help lines begin in this column; a longer name and argument puts them on the next line.
constexpr std::size_t kHelpColumn = 21;

// With kHelpColumn 21, a name and argument of 10 characters get 11 spaces before the help; a head
// of 21 or more characters moves the help to the next line, indented 21. Each newline inside the
// help is followed by the same indent, so continuation lines stay aligned.
void AppendRow(std::string& text, const OptionRow& row) {
  std::string head = std::string("  ") + row.name;
  if (*row.argument != '\0') head += std::string(" ") + row.argument;
  text += head.size() < kHelpColumn ? head + std::string(kHelpColumn - head.size(), ' ')
                                    : head + "\n" + std::string(kHelpColumn, ' ');
  for (const char* c = row.help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += '\n';
}

}  // namespace

std::string HelpText() {
  std::string text = kIntro;
  for (const OptionGroup& group : OptionGroups()) {
    text += std::string("\n") + group.title + "\n";
    for (const OptionRow& row : group.rows) AppendRow(text, row);
    // The note is appended as written, so it carries its own line ends.
    if (*group.note != '\0') text += std::string("\n") + group.note;
  }
  return text + "\n" + kClosing;
}

}  // namespace unitsim
