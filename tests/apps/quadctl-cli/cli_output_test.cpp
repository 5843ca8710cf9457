// What quadctl-cli prints for an outcome: the JSON object of each command and the human lines.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/quadctl-cli/cli_json.h"
#include "apps/quadctl-cli/cli_options.h"
#include "apps/quadctl-cli/cli_text.h"
#include "apps/quadctl-cli/cli_view.h"
#include "common/date_time.h"
#include "measuring/ber_statistics.h"

namespace quadctl::link {
namespace {

// True when `part` occurs anywhere in `text`. The checks are substring checks, so the order and
// neighbours of other keys are left free.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Builds the JsonExtras that OutcomeJson takes. Without a read number, panels or statistics, the
// JSON carries no "read" key, no panel fields and no "berStatistics" object.
JsonExtras Extras(std::optional<int> readNumber, const CliView* panels, int berDemod = 0,
                  const quadctl::BerStatistics* ber = nullptr) {
  JsonExtras e;
  e.readNumber = readNumber;
  e.panels = panels;
  e.berDemod = berDemod;
  e.berStats = ber;
  return e;
}

Outcome QueryOutcome() {
  Outcome o;
  o.cycle = CycleKind::Query;
  // The leading empty status text is dropped both from the text lines and from the JSON status
  // array, which holds only the one non-empty entry.
  o.statusTexts = {"", "Query Command to 127.0.0.2"};
  o.identification = Identification{.deviceType = 7316,
                                    .type = "NQ-7316  FTA",
                                    .name = "E2E \"unit\"",
                                    .controllerVersion = "2.10",
                                    .asiOutputs = true,
                                    .output = 3};
  return o;
}

DemodStatus LockedDemod(int d) {
  DemodStatus st;
  st.demodulator = d;
  st.present = true;
  st.powered = true;
  st.lockFlags = 15;
  st.snrDb = 27.5;
  st.programmed.Frequency = 47;
  st.programmed.RasterSteps = 24;
  // The name ends in a single non-ASCII byte followed by blanks. The JSON expects that byte as a
  // two-byte UTF-8 sequence with the blanks trimmed.
  st.channelName = "Chan\xE9   ";
  st.programmingTime = ToDayCount(LocalDateTime{2026, 12, 7, 12, 30, 15, 0});
  WindowValues w;
  w.viterbiBer = 2e-4;
  w.reedSolomonCount = 5;
  w.frequencyErrorHz = -120;
  st.window = w;
  return st;
}

TEST(CliOutput, QueryGivesEachLabelOnceWithItsFinalValue) {
  std::ostringstream events;
  CliView view(events);
  view.BeginCommand();
  view.SetConnectionLabels({.type = "Type:", .name = "Name:", .controller = std::nullopt});
  // The labels are set twice, and the text prints each one once, with the second value.
  view.SetConnectionLabels({.type = "Type: NQ-7316  FTA",
                            .name = "Name: E2E",
                            .controller = "NQ-Net Controller:  2.10"});
  // The selector supplies only the ASI line. The output line reads "Out 3", taken from the
  // outcome's identification, not "Out 2" from the pressed selector.
  view.SetOutputSelector({.asiVisible = true, .pressedOutput = 2});
  std::ostringstream text;
  PrintOutcomeText(text, QueryOutcome(), view);
  EXPECT_EQ(text.str(),
            "status: Query Command to 127.0.0.2\n"
            "type: Type: NQ-7316  FTA\n"
            "name: Name: E2E\n"
            "controller: NQ-Net Controller:  2.10\n"
            "output-selector: ASI\n"
            "output: Out 3\n");

  // With empty extras the object starts at "ok". The quotes inside the name come out escaped.
  const std::string json = OutcomeJson(QueryOutcome(), {});
  for (const char* part :
       {"\"ok\":true", "\"command\":\"query\"", "\"outcome\":\"ok\"",
        "\"status\":[\"Query Command to 127.0.0.2\"]", "\"type\":\"NQ-7316  FTA\"",
        "\"name\":\"E2E \\\"unit\\\"\"", "\"controllerVersion\":\"2.10\"", "\"output\":3"}) {
    EXPECT_TRUE(Has(json, part)) << part << " in " << json;
  }
}

TEST(CliOutput, ReadKeysAreCamelCaseWithoutThePadding) {
  Outcome o;
  o.cycle = CycleKind::Read;
  o.read = ReadResult{};
  o.read->presenceMask = 11;
  // Every demodulator gets its number, so the absent ones are still listed as demodulators 2 to 4,
  // with present false.
  for (int d = 1; d <= 4; ++d) o.read->demods[static_cast<std::size_t>(d - 1)].demodulator = d;
  o.read->demods[0] = LockedDemod(1);
  std::ostringstream events;
  CliView view(events);
  PanelReport report;
  report.identifier = "E2E channel      ";
  view.ShowPanelReport(1, report);

  const std::string json = OutcomeJson(o, Extras(2, &view));
  // rfind(prefix, 0) == 0 is a starts-with check. The read number must come before "ok".
  EXPECT_EQ(json.rfind("{\"read\":2,\"ok\":true,\"command\":\"read\"", 0), 0u) << json;
  for (const char* part :
       {"\"presenceMask\":11", "\"programmed\":{\"frequencyKhz\":", "\"frequency\":47,",
        "\"rasterSteps\":24", "\"snrDb\":27.5", "\"frequencyErrorHz\":-120",
        "\"channelName\":\"Chan\xC3\xA9\"", "\"programmingTimeLocal\":\"2026-12-07T12:30:15\"",
        "\"identifier\":\"E2E channel\"", "{\"demod\":2,\"present\":false"}) {
    EXPECT_TRUE(Has(json, part)) << part << " in " << json;
  }
  // The programmed fields' own member names are renamed to camelCase. None of them may leak into
  // the JSON unchanged.
  for (const char* pascal : {"\"Frequency\"", "\"RasterSteps\"", "\"PowerOn\"", "\"UseTps\""}) {
    EXPECT_FALSE(Has(json, pascal)) << pascal;
  }

  std::ostringstream text;
  PrintOutcomeText(text, o, view);
  EXPECT_TRUE(Has(text.str(), "demodulator 4\n"));
  // The text keeps the identifier's trailing blanks, which the JSON trims.
  EXPECT_TRUE(Has(text.str(), "  identifier: E2E channel      \n"));
}

TEST(CliOutput, ReadGivesTheTpsMismatchOfEachDecodedDemodulator) {
  Outcome o;
  o.cycle = CycleKind::Read;
  o.read = ReadResult{};
  o.read->demods[0] = LockedDemod(1);  // receives QPSK, HP 1/2; programmed 64QAM, HP 5/6
  o.read->demods[1] = LockedDemod(2);
  // Demodulator 2's received values are set to agree with what is programmed, so its mismatch list
  // is the empty one checked on the last line.
  o.read->demods[1].tps.constellation = 2;
  o.read->demods[1].tps.hpCodeRate = 3;
  const std::string json = OutcomeJson(o, {});
  EXPECT_TRUE(Has(json,
                  "\"tpsMismatch\":[{\"field\":\"constellation\",\"received\":\"QPSK\","
                  "\"programmed\":\"64QAM\"},{\"field\":\"hpCodeRate\",\"received\":"
                  "\"HP 1/2\",\"programmed\":\"HP 5/6\"}]"))
      << json;
  EXPECT_TRUE(Has(json, "\"tpsMismatch\":[]")) << json;
}

// The programmed hierarchy is known and stays; the received one is not.
TEST(CliOutput, ReadGivesTheReceivedGuardIntervalAndNoHierarchyWhileItsBitsAreUnknown) {
  Outcome o;
  o.cycle = CycleKind::Read;
  o.read = ReadResult{};
  o.read->demods[0] = LockedDemod(1);
  o.read->demods[0].tps.guardInterval = 3;
  o.read->demods[0].tps.hierarchy = 1;
  o.read->demods[0].programmed.GuardInterval = 2;
  o.read->demods[0].programmed.Hierarchy = 1;
  const std::string json = OutcomeJson(o, {});
  // The received hierarchy comes out as null even though it was set to 1, while the received guard
  // interval 3 is shown as set.
  EXPECT_TRUE(Has(json, "\"tps\":{\"constellation\":0,\"guardInterval\":3,\"hierarchy\":null,"))
      << json;
  EXPECT_TRUE(Has(json, "\"guardInterval\":2,\"powerOn\":")) << json;
  EXPECT_TRUE(Has(json, "\"hierarchy\":1,\"spectrum\":")) << json;
}

TEST(CliOutput, ReadDemodGivesTheWindowsBerFigures) {
  Outcome o;
  o.cycle = CycleKind::Read;
  o.read = ReadResult{};
  o.read->demods[2] = LockedDemod(3);
  quadctl::BerStatistics ber;
  // Statistics with no samples give a sample number of 0 and null figures.
  const std::string erased = OutcomeJson(o, Extras(std::nullopt, nullptr, 3, &ber));
  EXPECT_TRUE(Has(erased, "\"berStatistics\":{\"demod\":3,\"sampleNumber\":0,\"viterbiBer\":null"))
      << erased;
  ber.AddSample(1e-4, 0);
  ber.AddSample(2e-4, 5);
  // The samples had Reed-Solomon counts 0 and 5. The average counts the 0 as one, so (1 + 5) / 2 =
  // 3 gives 3e-07. The current 5e-07 comes from the demodulator's own window count of 5.
  const std::string json = OutcomeJson(o, Extras(std::nullopt, nullptr, 3, &ber));
  // The window's minimum shows a Reed-Solomon figure under one count as zero; its average
  // starts from one error.
  EXPECT_TRUE(Has(json,
                  "\"berStatistics\":{\"demod\":3,\"sampleNumber\":2,\"viterbiBer\":0.0002,"
                  "\"viterbiBerMax\":0.0002,\"viterbiBerMin\":0.0001,\"reedSolomonBer\":5e-07,"
                  "\"reedSolomonBerMax\":5e-07,\"reedSolomonBerMin\":0,"
                  "\"reedSolomonBerAverage\":3e-07}"))
      << json;
  o.read->demods[2].window->reedSolomonCount = 0;
  ber.AddSample(1e-4, 0);
  // A current count of 0 is shown as 0 and is not raised to one like the average.
  EXPECT_TRUE(Has(OutcomeJson(o, Extras(std::nullopt, nullptr, 3, &ber)), "\"reedSolomonBer\":0,"));

  // Two counts are the least the window's min line shows as a figure, and so does the JSON.
  quadctl::BerStatistics two;
  two.AddSample(1e-4, 3);
  two.AddSample(1e-4, 2);
  // With counts 3 and 2 the minimum is 2, so the min label shows a figure instead of the zero
  // text, and the JSON minimum is 2e-07.
  EXPECT_NE(two.labels().label23, "Reed-S. BER min:   \t0.0 E-7");
  EXPECT_TRUE(
      Has(OutcomeJson(o, Extras(std::nullopt, nullptr, 3, &two)), "\"reedSolomonBerMin\":2e-07,"));

  std::ostringstream events;
  CliView view(events);
  std::ostringstream text;
  PrintOutcomeText(text, o, view, &ber);
  // The text prints the statistics passed to it, and by this point `ber` holds three samples.
  EXPECT_TRUE(Has(text.str(), "ber: Sample number: 3\n")) << text.str();
}

TEST(CliOutput, ProgramAndCaptureFields) {
  Outcome program;
  program.cycle = CycleKind::Programming;
  program.programming = ProgrammingResult{
      .demods = {{.demod = 1, .slot = 3, .storeSettings = false, .standby = true}},
      .commandsSent = {"Enable On", "Load Data"}};
  // With no status texts the array is still present, empty.
  EXPECT_TRUE(Has(OutcomeJson(program, {}),
                  "\"command\":\"program\",\"outcome\":\"ok\",\"status\":[],\"demodulators\":"
                  "[{\"demod\":1,\"slot\":3,\"storeSettings\":false,\"standby\":true}],"
                  "\"commandsSent\":[\"Enable On\",\"Load Data\"]}"));

  Outcome empty;
  empty.cycle = CycleKind::Capture;
  empty.kind = OutcomeKind::NoSamples;
  empty.statusTexts = {"Capture: no bytes"};
  empty.capture = CaptureResult{.demod = 2, .bytes = 0, .decoded = {}};
  std::ostringstream events;
  CliView view(events);
  std::ostringstream text;
  PrintOutcomeText(text, empty, view);
  // For a NoSamples outcome the status text is printed as "comment:", followed by the zero counts.
  EXPECT_EQ(text.str(), "comment: Capture: no bytes\ncaptured: 0 bytes\npoints: 0\n");
}

TEST(CliOutput, ReadDemodOptionAndTheHelpOnJsonLinesAndSignals) {
  EXPECT_EQ(ParseCliArguments({"read", "--demod", "3"}).commands.at(0).berDemod, 3);
  // read's --demod takes a single demodulator; a list is refused.
  EXPECT_FALSE(ParseCliArguments({"read", "--demod", "1,2"}).error.empty());
  // --json given before the commands applies to each of them.
  const CliOptions all = ParseCliArguments({"--json", "query", "capture", "--demod", "1"});
  ASSERT_EQ(all.commands.size(), 2u);
  EXPECT_TRUE(all.commands[0].json && all.commands[1].json);
  const std::string help = CliHelpText();
  // The help names the exit codes for SIGINT and SIGTERM, 130 and 143.
  for (const char* part : {"JSON Lines", "130", "143", "slot 0"}) {
    EXPECT_TRUE(Has(help, part)) << part;
  }
}

}  // namespace
}  // namespace quadctl::link
