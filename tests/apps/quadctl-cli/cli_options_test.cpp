// quadctl-cli's command line, its failure detection and JSON strings.
#include "apps/quadctl-cli/cli_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/quadctl-cli/cli_json.h"
#include "apps/quadctl-cli/cli_view.h"
#include "cli_words.h"

namespace quadctl::link {
namespace {

TEST(CliOptions, SequenceOfCommandsWithTheirOptions) {
  // Options attach to the command before them, so this line gives eight commands, numbered 0 to 7:
  // query, program, read, output, capture, ts-off, store and reset.
  const CliOptions o = ParseCliArguments(
      Split("query program --demod 1,3 --slot 4 --no-store --standby read --count 3 --interval 3 "
            "--json output 2 capture --demod 4 --mask qpsk --png x.png ts-off store reset"));
  ASSERT_TRUE(o.error.empty()) << o.error;
  ASSERT_EQ(o.commands.size(), 8u);
  const CliCommand& p = o.commands[1];
  EXPECT_EQ(p.demods, (std::vector<int>{1, 3}));
  EXPECT_EQ(p.slot, 4);
  EXPECT_FALSE(p.store);
  EXPECT_TRUE(p.standby);
  EXPECT_EQ(o.commands[2].count, 3);
  EXPECT_EQ(o.commands[2].intervalSeconds, 3);
  EXPECT_TRUE(o.commands[2].json);
  EXPECT_EQ(o.commands[3].output, 2);
  EXPECT_EQ(o.commands[4].demod, 4);
  // "qpsk" parses to mask 0.
  EXPECT_EQ(o.commands[4].mask, 0);
  EXPECT_EQ(o.commands[4].png, "x.png");
  // A --json before any command goes to the first command.
  EXPECT_TRUE(ParseCliArguments(Split("--json read")).commands[0].json);
}

TEST(CliOptions, UsageErrors) {
  // Each line holds one mistake, such as a value out of range (demodulator 5, output 5, slot 10),
  // an empty list item, an option the command does not take, a missing value or an unknown command
  // or mask.
  for (const char* line :
       {"", "bogus", "read --interval 2", "read --count 0", "program", "program --demod 5",
        "program --demod 1,,2", "capture --demod 1,2", "output", "output 5", "query --slot 1",
        "program --demod 1 --slot 10", "capture --demod 1 --mask 256qam", "read --count"}) {
    EXPECT_FALSE(ParseCliArguments(Split(line)).error.empty()) << line;
  }
  // --help sets the help flag instead of counting as an error.
  EXPECT_TRUE(ParseCliArguments(Split("read --help")).help);
}

TEST(CliOptions, MonitorDurationIntervalAndLogFolder) {
  const CliOptions o =
      ParseCliArguments(Split("monitor --interval 3 --duration 10m --log-dir /tmp/l --json"));
  ASSERT_TRUE(o.error.empty()) << o.error;
  EXPECT_EQ(o.commands[0].kind, CliCommandKind::Monitor);
  EXPECT_EQ(o.commands[0].intervalSeconds, 3);
  // The m suffix multiplies by 60 and h by 3600; a bare number means seconds.
  EXPECT_EQ(o.commands[0].durationSeconds, 600);
  EXPECT_EQ(o.commands[0].logDir, "/tmp/l");
  EXPECT_TRUE(o.commands[0].json);
  EXPECT_EQ(ParseCliArguments(Split("monitor --duration 2h")).commands[0].durationSeconds, 7200);
  EXPECT_EQ(ParseCliArguments(Split("monitor --duration 45")).commands[0].durationSeconds, 45);
  // Without --duration the duration stays 0.
  EXPECT_EQ(ParseCliArguments(Split("monitor")).commands[0].durationSeconds, 0);
  // These lines are refused: a zero duration, an unknown suffix, a suffix without a number, an
  // interval of 2, a missing folder and --count.
  for (const char* line : {"monitor --duration 0s", "monitor --duration 5d", "monitor --duration s",
                           "monitor --interval 2", "monitor --log-dir", "monitor --count 3"}) {
    EXPECT_FALSE(ParseCliArguments(Split(line)).error.empty()) << line;
  }
}

TEST(CliOptions, JsonAfterCaptureIsThatCapturesOnly) {
  const CliOptions o = ParseCliArguments(Split("read capture --demod 1 --mask 64qam --json"));
  ASSERT_TRUE(o.error.empty()) << o.error;
  // A --json at the end goes only to the command just before it.
  EXPECT_FALSE(o.commands[0].json);
  EXPECT_TRUE(o.commands[1].json);
}

TEST(CliOptions, JsonIsTakenAfterEveryCommand) {
  for (const char* line :
       {"query --json", "reset --json", "ts-off --json", "output 2 --json", "store --json",
        "program --demod 1 --json", "read --json", "monitor --json", "report --log-dir x --json"}) {
    const CliOptions o = ParseCliArguments(Split(line));
    ASSERT_TRUE(o.error.empty()) << line << ": " << o.error;
    // Each line is checked on its last command, so every kind of command must accept --json.
    EXPECT_TRUE(o.commands.back().json) << line;
  }
}

TEST(CliOptions, MonitorCapturesChosenDemodulatorsEveryMinuteUnlessToldOtherwise) {
  const CliOptions o = ParseCliArguments(Split("monitor --capture 1,3 --capture-interval 5m"));
  EXPECT_EQ(o.commands[0].captureDemods, (std::vector<int>{1, 3}));
  EXPECT_EQ(o.commands[0].captureIntervalSeconds, 300);
  // Without --capture-interval the interval is 60 s.
  EXPECT_EQ(ParseCliArguments(Split("monitor")).commands[0].captureIntervalSeconds, 60);
  for (const char* line :
       {"monitor --capture 5", "monitor --capture-interval 0", "read --capture 1"}) {
    EXPECT_FALSE(ParseCliArguments(Split(line)).error.empty()) << line;
  }
}

TEST(CliOptions, ReportReadsAFolderAloneInAUtcWindow) {
  const CliOptions o = ParseCliArguments(
      Split("--json report --log-dir logs --from 2026-12-08 --to 2026-12-08T06:30:00.500Z "
            "--unit 127.0.0.3 --png night.png"));
  ASSERT_TRUE(o.error.empty()) << o.error;
  const CliCommand& r = o.commands[0];
  EXPECT_EQ(r.kind, CliCommandKind::Report);
  EXPECT_TRUE(r.json);
  EXPECT_EQ(r.logDir, "logs");
  // A bare date means midnight UTC, in milliseconds since the epoch.
  EXPECT_EQ(r.fromMs, 1'796'688'000'000);
  // 6 h 30 min and 0.5 s after that midnight is 23,400,500 ms.
  EXPECT_EQ(r.toMs, 1'796'688'000'000 + (6 * 3600 + 30 * 60) * 1000 + 500);
  EXPECT_EQ(r.unit, "127.0.0.3");
  EXPECT_EQ(r.png, "night.png");
  for (const char* line :
       {"report", "report --log-dir", "report --log-dir x --from 08.12.2026",
        "report --log-dir x --to 2026-12-08T06:30:00+01:00", "report --log-dir x --count 2",
        "query report --log-dir x", "report --log-dir x read"}) {
    EXPECT_FALSE(ParseCliArguments(Split(line)).error.empty()) << line;
  }
  // A window that ends before it begins, or where it begins, is a mix-up, not an empty report.
  EXPECT_EQ(ParseCliArguments(Split("report --log-dir x --from 2026-12-08T07:00:00Z --to "
                                    "2026-12-08T06:00:00Z"))
                .error,
            "--from 2026-12-08T07:00:00.000Z is not before --to 2026-12-08T06:00:00.000Z");
  // From and to at the same moment are refused, but a window of one whole day is accepted.
  EXPECT_FALSE(ParseCliArguments(Split("report --log-dir x --from 2026-12-08 --to 2026-12-08"))
                   .error.empty());
  EXPECT_TRUE(ParseCliArguments(Split("report --log-dir x --from 2026-12-08 --to 2026-12-09"))
                  .error.empty());
}

// The whole --help text, byte for byte: it is built from the command table, and a row moved, a
// wrapped synopsis or a changed column would otherwise pass unnoticed.
TEST(CliOptions, HelpTextIsTheCommittedText) {
  // CLI_HELP_GOLDEN names the committed file. Reading it in binary keeps line endings as they are,
  // so they are compared too.
  std::ifstream in(CLI_HELP_GOLDEN, std::ios::binary);
  ASSERT_TRUE(in) << CLI_HELP_GOLDEN;
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(CliHelpText(), golden.str());
}

TEST(CliView, LabelsKeepTheirFinalValueAndPanelsAccumulate) {
  std::ostringstream events;
  CliView view(events);
  view.BeginCommand();
  view.SetConnectionLabels({.type = "Type:", .name = "Name:", .controller = std::nullopt});
  // The second call replaces the first; both set an empty controller, so it stays empty.
  view.SetConnectionLabels({.type = "Type: NQ-7316  FTA", .name = "Name: E2E", .controller = {}});
  view.SetOutputSelector({.asiVisible = true, .pressedOutput = 0});
  // The second call changes the pressed output, and the test checks that 2 is what remains.
  view.SetOutputSelector({.asiVisible = {}, .pressedOutput = 2});
  EXPECT_EQ(view.Labels().type, "Type: NQ-7316  FTA");
  EXPECT_EQ(view.Labels().name, "Name: E2E");
  EXPECT_FALSE(view.Labels().controller.has_value());
  EXPECT_EQ(view.Labels().pressedOutput, 2);
  // Starting a new command clears the labels.
  view.BeginCommand();
  EXPECT_FALSE(view.Labels().type.has_value());

  PanelReport first;
  first.memoLines = std::vector<std::string>{"a"};
  first.lockIndicator.caption = "PGM";
  view.ShowPanelReport(2, first);
  PanelReport second;
  // This report sets only the colour, and the caption and memo from the first report remain.
  second.lockIndicator.colour = kProgrammedColour;
  view.ShowPanelReport(2, second);
  // Only the report with the programmed colour writes an event line.
  EXPECT_EQ(events.str(), "programmed: demodulator 2\n");
  EXPECT_EQ(view.Panel(2).lockCaption, "PGM");
  EXPECT_EQ(view.Panel(2).memo, std::vector<std::string>{"a"});
}

TEST(CliJson, StringsAreEscaped) {
  EXPECT_EQ(JsonString("a\"b\\c\td\x01\xC3\x97"), "\"a\\\"b\\\\c\\td\\u0001\xC3\x97\"");
}

}  // namespace
}  // namespace quadctl::link
